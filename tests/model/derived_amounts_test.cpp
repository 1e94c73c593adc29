// The bound of every amount a document derives: what lies beyond the
// largest amount the program keeps, by kind; the exchange rate and the
// fund's rate per unit a document takes, found exactly at the edge; and a
// printout's leaving out of the part that cannot be computed.

#include "model/derived_amounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "framework/core/number_field.h"
#include "invoice_builder.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/money_arithmetic.h"
#include "model/number_fields.h"
#include "model/receipt.h"
#include "model/rr_invoice.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "support/in_process_server.h"
#include "support/refusing_server.h"

namespace derived_amounts_test {
namespace {

// The order of the two currencies decides the direction of conversion: from euro to złoty an
// amount is multiplied by the rate, from złoty to euro it is divided.
constexpr uint32_t kPln = 1;
constexpr uint32_t kEur = 2;

// 1000 x 99 999 999 999.00 net at 23 %: 99 999 999 999 000.00 net,
// 122 999 999 998 770.00 gross, within the limit in its own currency.
void AddLargestLines(TRegularInvoice& invoice) {
    // Any more than about 7.5 times this gross no longer fits, which lets the tests find a limit
    // among ordinary exchange rates.
    AddLine(invoice, {23, "99999999999", "122999999998.77", kBasisNet, 1000});
}

// Gives the document's conversion settings with another rate. The document itself is not changed,
// so a rate can be tried without putting anything back.
TConversionSettings AtRate(const TBasicInvoice& document, double rate) {
    TConversionSettings settings = ConversionSettingsOf(document);
    settings.ExchangeRate = rate;
    return settings;
}

TEST(DerivedAmounts, AForeignInvoiceAtATooLargeRateIsBeyondInItsSecondCurrencyOnly) {
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    AddLargestLines(invoice);
    SetSecondCurrency(invoice, kEur, kPln, 4.3, 1, kRecalcEachAmount);
    // At 4.3 the gross comes to about 528.9 million million, still under the limit of 922 337 203
    // 685 477.
    EXPECT_EQ(DocumentAmountsBeyond(invoice), TAmountsBeyond::None);
    // At 100 000 the converted amounts are far past the limit, while the amounts in the invoice's
    // own currency are as before. The answer therefore names the conversion and not the document.
    invoice.GetData()->ExchangeRate = 100000.0;
    EXPECT_EQ(DocumentAmountsBeyond(invoice), TAmountsBeyond::Converted);
    EXPECT_EQ(ConvertedOrFundBeyond(invoice), TAmountsBeyond::Converted);
    // Not recalculated, the same lines are within.
    invoice.GetData()->Recalculate = false;
    EXPECT_EQ(DocumentAmountsBeyond(invoice), TAmountsBeyond::None);
}

TEST(DerivedAmounts, TheGreatestRateIsTheLastOfFourPlacesWithin) {
    // The limit must hold however the second currency is worked out: from each amount, from the
    // net or from the gross.
    for (const uint32_t mode : {kRecalcEachAmount, kRecalcFromNet, kRecalcFromGross}) {
        SCOPED_TRACE(mode);
        TRegularInvoice invoice;
        SetCalcMode(invoice, kCalcNet);
        AddLargestLines(invoice);
        SetSecondCurrency(invoice, kEur, kPln, 100000.0, 1, mode);
        const TConversionSettings typed = ConversionSettingsOf(invoice);
        EXPECT_FALSE(ConvertedAmountsWithin(invoice, typed));
        // Set to the opposite of the expected answer, so the check also shows that the call writes
        // it. False means the limit is the greatest rate allowed.
        bool least = true;
        const double limit = ConvertedRateLimit(invoice, typed, least);
        EXPECT_FALSE(least);
        // 922 337 203 685 477 / 122 999 999 998 770 is about 7.4987.
        EXPECT_GT(limit, 7.49);
        EXPECT_LT(limit, 7.50);
        // The two checks together fix the limit to one step of the fourth decimal place: it fits
        // itself, and the next rate up does not. With each amount converted, 7.4986 gives a gross
        // of about 922 327 800 million and 7.4987 about 922 340 100 million.
        EXPECT_TRUE(ConvertedAmountsWithin(invoice, AtRate(invoice, limit)));
        EXPECT_FALSE(ConvertedAmountsWithin(invoice, AtRate(invoice, limit + 0.0001)));
        // The trials leave the document's own rate.
        EXPECT_EQ(invoice.GetData()->ExchangeRate.GetValue(), 100000.0);
        EXPECT_TRUE(invoice.GetData()->Recalculate.GetValue());
    }
}

TEST(DerivedAmounts, OutOfTheHomeCurrencyTheLeastRateIsTheLimit) {
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    AddLargestLines(invoice);
    // Złoty into euro: each amount is divided by the rate.
    SetSecondCurrency(invoice, kPln, kEur, 0.0001, 1, kRecalcEachAmount);
    // Dividing by 0.0001 multiplies the amounts by ten thousand, so here a small rate is the one
    // that goes too far.
    EXPECT_EQ(DocumentAmountsBeyond(invoice), TAmountsBeyond::Converted);
    bool least = false;
    const double limit = ConvertedRateLimit(invoice, ConversionSettingsOf(invoice), least);
    EXPECT_TRUE(least);
    // 122 999 999 998 770 / 922 337 203 685 477 is about 0.13336. Dividing by 0.1334 gives about
    // 922.04 million million, which fits; dividing by 0.1333 gives about 922.73, which does not.
    EXPECT_GT(limit, 0.1333);
    EXPECT_LT(limit, 0.1335);
    EXPECT_TRUE(ConvertedAmountsWithin(invoice, AtRate(invoice, limit)));
    // The neighbour that must fail lies below the limit this time, since a smaller divisor gives a
    // larger amount.
    EXPECT_FALSE(ConvertedAmountsWithin(invoice, AtRate(invoice, limit - 0.0001)));
}

TEST(DerivedAmounts, AReceiptsSecondCurrencyIsBoundedToo) {
    TReceipt receipt;
    // The line has only a gross price; its basis is gross, so the net price of 0 is not what the
    // total starts from.
    AddLineTo<TReceiptRecord>(*receipt.GetRecords(),
                              {23, "0", "99999999999.99", kBasisGross, 9000});
    // 899 999 999 999 910.00 gross: a rate of 1 keeps it, 1.1 does not.
    SetSecondCurrency(receipt, kEur, kPln, 1.0, 1, kRecalcEachAmount);
    EXPECT_EQ(DocumentAmountsBeyond(receipt), TAmountsBeyond::None);
    receipt.GetData()->ExchangeRate = 1.1;
    EXPECT_EQ(DocumentAmountsBeyond(receipt), TAmountsBeyond::Converted);
}

TEST(DerivedAmounts, AnInvoiceWhoseOwnTotalIsBeyondIsTheDocumentsFault) {
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    // Each line is kept; their sum is not.
    for (int i = 0; i < 10; ++i)
        AddLine(invoice, {0, "99999999999", "99999999999", kBasisNet, 1000});
    // A line is worth 99 999 999 999 000.00. Nine of them come to 899 999 999 991 000 and fit; the
    // tenth takes the sum to 999 999 999 990 000, past the limit.
    EXPECT_EQ(DocumentAmountsBeyond(invoice), TAmountsBeyond::Document);
    // The second currency is not asked about then.
    EXPECT_EQ(ConvertedOrFundBeyond(invoice), TAmountsBeyond::None);
}

TEST(DerivedAmounts, TheFundPerUnitIsBoundedByTheInvoicesUnits) {
    TRRInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(), {7, "1.00", "1.07", kBasisNet, 999999999});
    TRRInvoiceData& data = *invoice.GetRRData();
    data.CompensateFund = true;
    data.FundMethod = kFundPerUnit;
    data.FundApproximate = false;
    // On 999 999 999 units this rate gives a contribution of about 10 to the power of 20, beyond
    // the largest amount kept as well as past the gross.
    data.FundPerUnitRate = Amount("99999999999.9999");
    EXPECT_EQ(DocumentAmountsBeyond(invoice), TAmountsBeyond::Fund);
    const TFundSettings settings = FundSettingsOf(invoice);
    EXPECT_FALSE(FundWithin(invoice, settings));
    const Money greatest = GreatestFundPerUnit(invoice, settings);
    // Only the settings copy is changed in the trials below; the invoice keeps the rate that is
    // too large.
    TFundSettings trial = settings;
    trial.PerUnitRate = greatest;
    EXPECT_TRUE(FundWithin(invoice, trial));
    // The next value up that Money can hold must already fail, so the limit found is exact and not
    // merely a rate that happens to fit.
    trial.PerUnitRate = greatest + 1;
    EXPECT_FALSE(FundWithin(invoice, trial));
    // Long before the largest amount the contribution passes the gross,
    // 1 069 999 998,93 on 999 999 999 units: 1,07 a unit takes it all.
    EXPECT_EQ(greatest, Amount("1.07"));
    // A percentage of the net value never takes it past: at most the net.
    trial.Method = kFundNetPercent;
    trial.Percent = 1.0;
    EXPECT_TRUE(FundWithin(invoice, trial));
    // With the fund switched off its rate is not looked at, although the rate that is too large is
    // still stored.
    data.CompensateFund = false;
    EXPECT_EQ(DocumentAmountsBeyond(invoice), TAmountsBeyond::None);
}

// A contribution past the gross would leave a negative amount payable: it is
// refused however it comes about, by the rate per unit, by the percentage of
// the net rounded up to whole units, or by a line changed after the fund was
// set; a negative invoice keeps a payable of its own sign.
class FundPastTheGross : public ::testing::Test {
  protected:
    // The refusals are built from translated texts, so a language has to be active before one is
    // asked for. A test may switch to another later.
    void SetUp() override { UseGuiLanguage(translation::kLangEnglish); }

    // The run's GUI languages loaded once, `code` loaded and active.
    static void UseGuiLanguage(int code) {
        // The language list is shared by the whole run, so it is filled only when the code is not
        // yet in it. The ASSERT macros below need a function returning void, and a failure there
        // leaves this helper, not the calling test.
        if (translation::GUILanguages().FindByCode(code) == nullptr)
            translation::LoadEmbeddedGUILanguages();
        ASSERT_TRUE(translation::GUILanguages().FindByCode(code)->Load());
        ASSERT_TRUE(translation::ActivateGUILang(code));
    }
};

TEST_F(FundPastTheGross, IsRefusedWithBothAmounts) {
    // One invoice line, the fund's settings and the expected verdict. The label goes into the
    // failure message.
    struct Case {
        const char* what;
        const char* net;
        const char* gross;
        double quantity;
        uint32_t method;
        const char* perUnit;
        double percent;
        bool approximate;
        bool refused;
    };
    // Three units at 2.14 gross make 6.42. A rate of 2.14 takes exactly that and is allowed;
    // 2.1434 gives 6.4302, rounded to 6.43, and is refused. With whole units, 0.40 comes to 0 and
    // passes, while 0.50 comes to 1, past a gross of 0.50. On minus three units the gross is
    // -6.42: a fund of -6.00 stays inside it, -7.50 does not.
    const Case cases[] = {
        {"per unit, equal to the gross", "2.00", "2.14", 3, kFundPerUnit, "2.14", 0, false, false},
        {"per unit, a grosz past the gross", "2.00", "2.14", 3, kFundPerUnit, "2.1434", 0, false,
         true},
        {"per unit, rounded up to whole units", "0.40", "0.40", 1, kFundPerUnit, "0.40", 0, true,
         false},
        {"per unit, rounded up past the gross", "0.50", "0.50", 1, kFundPerUnit, "0.50", 0, true,
         true},
        {"the whole net at 0 %", "10.00", "10.00", 1, kFundNetPercent, "0", 1.0, false, false},
        {"the net rounded up past the gross", "0.50", "0.50", 1, kFundNetPercent, "0", 1.0, true,
         true},
        {"a negative invoice, less than its gross", "2.00", "2.14", -3, kFundPerUnit, "2.00", 0,
         false, false},
        {"a negative invoice, past its gross", "2.00", "2.14", -3, kFundPerUnit, "2.50", 0, false,
         true},
    };
    for (const Case& c : cases) {
        TRRInvoice invoice;
        SetCalcMode(invoice, kCalcNet);
        // The tax rate follows from the prices: equal net and gross mean 0 %, the other rows are
        // at 7 %. Comparing through std::string compares the text and not the pointers.
        const double rate = std::string(c.net) == c.gross ? 0.0 : 7.0;
        AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(),
                                    {rate, c.net, c.gross, kBasisNet, c.quantity});
        TRRInvoiceData& data = *invoice.GetRRData();
        data.CompensateFund = true;
        data.FundMethod = c.method;
        data.FundPerUnitRate = Amount(c.perUnit);
        data.FundPercent = c.percent;
        data.FundApproximate = c.approximate;
        // The check of the settings and the check of the whole document must agree, since a value
        // can be refused on entry or when the document is looked at as a whole.
        EXPECT_EQ(FundWithin(invoice, FundSettingsOf(invoice)), !c.refused) << c.what;
        EXPECT_EQ(DocumentAmountsBeyond(invoice),
                  c.refused ? TAmountsBeyond::Fund : TAmountsBeyond::None)
            << c.what;
        if (!c.refused) {
            const Money payable = invoice.GetPayableAmount();
            // What is left to pay may reach zero but must not change sign: -6.42 less -6.00 leaves
            // -0.42 on the negative invoice.
            EXPECT_TRUE(c.quantity > 0 ? payable >= 0 : payable <= 0) << c.what;
            continue;
        }
        const std::string refusal = FundRefusal(invoice, FundSettingsOf(invoice));
        // Formatted by the same function that shows amounts to the user, so the search does not
        // depend on the separators in force.
        const std::string fund = FormatCurrencyValue(invoice.GetFundAmount(), 2, true);
        const std::string gross = FormatCurrencyValue(invoice.GetGrossValue(), 2, true);
        EXPECT_NE(refusal.find(fund), std::string::npos) << c.what << ": " << refusal;
        EXPECT_NE(refusal.find(gross), std::string::npos) << c.what << ": " << refusal;
        // The largest amount kept has no place in these texts: the sums here are small, and the
        // gross is the bound that was passed.
        EXPECT_EQ(refusal.find(LargestKeptAmountText()), std::string::npos) << refusal;
    }
}

TEST_F(FundPastTheGross, ALineChangedAfterTheFundIsRefusedInEitherLanguage) {
    for (const int language : {translation::kLangEnglish, translation::kLangPolish}) {
        UseGuiLanguage(language);
        TRRInvoice invoice;
        SetCalcMode(invoice, kCalcNet);
        TRRInvoiceRecord& line = AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(),
                                                             {7, "10.00", "10.70", kBasisNet, 100});
        TRRInvoiceData& data = *invoice.GetRRData();
        data.CompensateFund = true;
        data.FundMethod = kFundPerUnit;
        data.FundApproximate = false;
        data.FundPerUnitRate = Amount("5");
        // 100 units at 10.70 gross make 1070.00, well above the fund of 500.00, so the invoice
        // starts out valid.
        EXPECT_EQ(ConvertedOrFundBeyond(invoice), TAmountsBeyond::None);
        // The price lowered in the grid: 100 x 4,00 net, 428,00 gross, fund 500,00.
        line.GetProduct()->NetPrice = Amount("4.00");
        line.GetProduct()->GrossPrice = Amount("4.28");
        EXPECT_EQ(ConvertedOrFundBeyond(invoice), TAmountsBeyond::Fund);
        // The fund's texts name no currency: no server is read.
        const std::string refusal =
            TypedValueRefusal(RefusingServer(), "4", invoice, TAmountsBeyond::Fund);
        // The typed value is quoted with the marks of the active language, low and high in Polish
        // and straight in English.
        EXPECT_NE(refusal.find(language == translation::kLangPolish ? "„4”" : "\"4\""),
                  std::string::npos)
            << refusal;
        EXPECT_NE(refusal.find(FormatCurrencyValue(Amount("500"), 2, true)), std::string::npos)
            << refusal;
        EXPECT_NE(refusal.find(FormatCurrencyValue(Amount("428"), 2, true)), std::string::npos)
            << refusal;
        // A stored invoice kept so prints without the deduction, saying why.
        const TAmountsLeftOut leftOut(RefusingServer(), invoice);
        EXPECT_EQ(leftOut.What(), TAmountsBeyond::Fund);
        EXPECT_NE(leftOut.Warning().find(FormatCurrencyValue(Amount("428"), 2, true)),
                  std::string::npos)
            << leftOut.Warning();
        EXPECT_EQ(invoice.GetPayableAmount(), invoice.GetGrossValue());
    }
}

// The warning names the second currency: the currency list is asked.
class DerivedAmountsLeftOut : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCurrencyClasses();
        // The currency list starts with its column descriptions and no rows; the loop adds a row
        // for each currency.
        server.Tables[kCurrenciesQuery] = {{"321", "326"}, {"ID", "ISO code"}, {"3", "6"}, {}};
        for (const auto& [id, code] : {std::pair{kPln, u"PLN"}, std::pair{kEur, u"EUR"}}) {
            auto currency = std::make_unique<TCurrency>();
            currency->Id = id;
            currency->IsoCode = code;
            // The server takes ownership, so the object is not used after this. Each currency is
            // entered twice, as a stored object and as a list row, and the id and code must agree
            // in both.
            server.Stored[{ObjectType::kCurrency, id}] = std::move(currency);
            server.Tables[kCurrenciesQuery].Rows.push_back(
                {std::to_string(id), textconv::Utf16ToUtf8(code)});
        }
    }
    TInProcessServer server;
};

// Leaving out works by scope: the object changes the invoice when it is made and restores it when
// it goes. Anything computed for the printout has to be read while it is alive.
TEST_F(DerivedAmountsLeftOut, APrintoutLeavesOutTheConversionOrTheFundAndPutsThemBack) {
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    AddLargestLines(invoice);
    SetSecondCurrency(invoice, kEur, kPln, 100000.0, 1, kRecalcEachAmount);
    {
        const TAmountsLeftOut leftOut(server, invoice);
        EXPECT_EQ(leftOut.What(), TAmountsBeyond::Converted);
        // The conversion is switched off, not altered: the rate is found unchanged after the
        // block, and with the conversion gone no amount is beyond the limit.
        EXPECT_FALSE(invoice.IsRecalculated());
        EXPECT_EQ(DocumentAmountsBeyond(invoice), TAmountsBeyond::None);
    }
    EXPECT_TRUE(invoice.IsRecalculated());
    EXPECT_EQ(invoice.GetData()->ExchangeRate.GetValue(), 100000.0);

    TRRInvoice rr;
    SetCalcMode(rr, kCalcNet);
    AddLineTo<TRRInvoiceRecord>(*rr.GetRecords(), {7, "1.00", "1.07", kBasisNet, 999999999});
    rr.GetRRData()->CompensateFund = true;
    // The method is not set here, and the rate per unit counts by default. On 999 999 999 units
    // this rate gives a contribution too large to keep.
    rr.GetRRData()->FundPerUnitRate = Amount("99999999999.9999");
    {
        const TAmountsLeftOut leftOut(server, rr);
        EXPECT_EQ(leftOut.What(), TAmountsBeyond::Fund);
        // Without the fund the payable amount can be worked out. After the block the fund is back
        // and the same call throws EMathError, which is what a printout would meet without the
        // guard.
        EXPECT_NO_THROW(rr.GetPayableAmount());
    }
    EXPECT_TRUE(rr.GetCompensateFund());
    EXPECT_THROW(rr.GetPayableAmount(), EMathError);

    TRegularInvoice within;
    SetCalcMode(within, kCalcNet);
    AddLine(within, {23, "100", "123"});
    // For a document within the limits the object may still be made; it leaves nothing out and has
    // no warning, so a caller need not check first.
    const TAmountsLeftOut nothing(server, within);
    EXPECT_EQ(nothing.What(), TAmountsBeyond::None);
    EXPECT_TRUE(nothing.Warning().empty());
}

}  // namespace
}  // namespace derived_amounts_test

namespace derived_amounts_test {
namespace {

// The user's separators of a Polish or an English desktop.
class TUserNumbers : public TNumberConventions {
  public:
    TUserNumbers(std::string decimal, std::string thousands)
        : FDecimal(std::move(decimal)), FThousands(std::move(thousands)) {}
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return FDecimal; }
    std::string UserThousandSeparator() const override { return FThousands; }

  private:
    std::string FDecimal;
    std::string FThousands;
};

// The text without what the user typed (quoted as typed) and without a
// document's number (FV/1 and the like).
std::string WithoutQuotedParts(std::string text) {
    for (const auto& [open, close] :
         {std::pair<std::string, std::string>{"\"", "\""}, {"„", "”"}}) {
        // The search goes on from the same position after a cut, because the erased text is
        // replaced by what followed it. A mark without its partner ends the search and leaves the
        // rest as it is.
        for (size_t start = text.find(open); start != std::string::npos;
             start = text.find(open, start)) {
            // Starts after the opening mark, since the straight quote is its own partner and would
            // otherwise find itself. The sizes are taken from the strings because the Polish marks
            // are several bytes long in UTF-8.
            const size_t end = text.find(close, start + open.size());
            if (end == std::string::npos)
                break;
            text.erase(start, end + close.size() - start);
        }
    }
    return text;
}

// The longest run of digits with nothing between them in the whole part of
// a number (decimals, after `decimal`, are never grouped).
size_t LongestWholeDigitRun(const std::string& text, char decimal) {
    // For "12 345,6789" with a decimal comma the runs are 2 and 3, and the four decimals are
    // passed over, giving 3. Without the blank it would be 5, which shows a number that was not
    // grouped.
    size_t longest = 0, run = 0;
    bool fraction = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            ++run;
            if (!fraction)
                longest = std::max(longest, run);
        } else {
            // A decimal mark opens a fraction only right after a digit. Any other character ends
            // it, so in "12, 34567" the blank after the comma makes the second number count in
            // full.
            fraction = c == decimal && run > 0;
            run = 0;
        }
    }
    return longest;
}

class NumbersInRefusals : public DerivedAmountsLeftOut {
  protected:
    // Sets the language and the separators together. Texts are built with whatever is in force
    // when they are asked for, so EveryText has to be called again after each switch.
    void Use(int language, const TUserNumbers& numbers) {
        if (translation::GUILanguages().FindByCode(language) == nullptr)
            translation::LoadEmbeddedGUILanguages();
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        ASSERT_TRUE(translation::ActivateGUILang(language));
        SetNumberConventions(&numbers);
    }

    // Every refusal, question and warning of the derived amounts that names
    // a number, made from documents that call for each.
    std::vector<std::pair<std::string, std::string>> EveryText() {
        // Pairs of a label and a text. The test below takes the text at index 5 by position, the
        // first fund refusal, so a new entry must not be put in before it.
        std::vector<std::pair<std::string, std::string>> texts;
        TRegularInvoice converted;
        SetCalcMode(converted, kCalcNet);
        AddLargestLines(converted);
        SetSecondCurrency(converted, kEur, kPln, 100000.0, 1, kRecalcEachAmount);
        converted.GetData()->Number = u"FV/1";
        texts.emplace_back("rate refused", ConvertedAmountsRefusal(
                                               server, converted, ConversionSettingsOf(converted)));
        texts.emplace_back("save refused, converted",
                           DocumentAmountsRefusal(server, converted, TAmountsBeyond::Converted));
        texts.emplace_back("cell refused, converted",
                           TypedValueRefusal(server, "2000", converted, TAmountsBeyond::Converted));
        // The temporary lives until the end of this statement, so the invoice has its conversion
        // back before the next step.
        texts.emplace_back("printout without the conversion",
                           TAmountsLeftOut(server, converted).Warning());

        TRegularInvoice total;
        SetCalcMode(total, kCalcNet);
        // The same ten lines as in the test of a total past the limit: each fits alone, their sum
        // does not.
        for (int i = 0; i < 10; ++i)
            AddLine(total, {0, "99999999999", "99999999999", kBasisNet, 1000});
        texts.emplace_back("save refused, document",
                           DocumentAmountsRefusal(server, total, TAmountsBeyond::Document));

        // Two different reasons for a refusal: the first rate makes a contribution too large to
        // keep, the second makes 1 999 999 998, which fits but passes the gross of 1 069 999
        // 998.93.
        for (const char* perUnit : {"99999999999.9999", "2"}) {
            TRRInvoice rr;
            SetCalcMode(rr, kCalcNet);
            AddLineTo<TRRInvoiceRecord>(*rr.GetRecords(),
                                        {7, "1.00", "1.07", kBasisNet, 999999999});
            rr.GetData()->Number = u"RR/1";
            rr.GetRRData()->CompensateFund = true;
            rr.GetRRData()->FundApproximate = false;
            rr.GetRRData()->FundPerUnitRate = Amount(perUnit);
            const std::string what = std::string(" at ") + perUnit + " a unit";
            texts.emplace_back("fund refused" + what, FundRefusal(rr, FundSettingsOf(rr)));
            texts.emplace_back("save refused, fund" + what,
                               DocumentAmountsRefusal(server, rr, TAmountsBeyond::Fund));
            texts.emplace_back("cell refused, fund" + what,
                               TypedValueRefusal(server, "5", rr, TAmountsBeyond::Fund));
            texts.emplace_back("printout without the fund" + what,
                               TAmountsLeftOut(server, rr).Warning());
        }
        // These texts state a field's own limits. The fault is handed in, so it does not matter
        // that the typed "1" is not itself too large.
        for (const auto& [name, field] :
             {std::pair<const char*, TNumberField>{"quantity", kQuantityField},
              {"exchange rate", kExchangeRateField},
              {"fund per unit", kFundPerUnitField}}) {
            texts.emplace_back(std::string("field ") + name,
                               NumberRefusalText("1", TTypedNumberFault::Above, field));
        }
        return texts;
    }
};

TEST_F(NumbersInRefusals, AreGroupedWithTheUsersSeparators) {
    const TUserNumbers polish(",", " ");
    Use(translation::kLangPolish, polish);
    for (const auto& [what, text] : EveryText()) {
        // An empty text has no digits and would pass the grouping check below unnoticed.
        ASSERT_FALSE(text.empty()) << what;
        // Every number of more than three digits has its thousands apart.
        EXPECT_LE(LongestWholeDigitRun(WithoutQuotedParts(text), ','), 3u) << what << ": " << text;
    }
    const auto texts = EveryText();
    // The refusal for the rate that is too large: it names the quantity and the largest amount
    // kept, so it shows grouping both in a count of units and in an amount with decimals.
    const std::string& fund = texts[5].second;
    EXPECT_NE(fund.find("999 999 999"), std::string::npos) << fund;
    EXPECT_NE(fund.find("922 337 203 685 477,00"), std::string::npos) << fund;

    // An English desktop groups with commas; a whole number of one group
    // ("100000") stays ungrouped as its field shows it, since "100,000"
    // would read back as a hundred in a field.
    const TUserNumbers english(".", ",");
    Use(translation::kLangEnglish, english);
    // Built anew under the English settings. Here two known numbers are looked for in place of the
    // run check, which the ungrouped 100000 would not pass with its six digits.
    const auto englishTexts = EveryText();
    EXPECT_NE(englishTexts[5].second.find("999,999,999 units"), std::string::npos)
        << englishTexts[5].second;
    EXPECT_NE(englishTexts[5].second.find("922,337,203,685,477.00"), std::string::npos)
        << englishTexts[5].second;
}

}  // namespace
}  // namespace derived_amounts_test
