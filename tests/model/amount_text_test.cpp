// Amounts and percentages as text: typed in the user's locale (a decimal
// comma here), written on documents in each document language with the
// currency's sign or code, and in canonical form; the currencies list and
// the currency dictionary behind them.

#include "model/amount_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "framework/network/database_error.h"
#include "model/currency.h"
#include "model_test_support.h"
#include "platform/textconv/unicode.h"
#include "support/in_process_server.h"

namespace {

// Turns amounts, percentages and currency ids into text and back against a fake server held in
// memory. SetUp selects the document language and fills that server, and each test then calls the
// free functions, which fetch the currencies through one query and keep them. Tests that change
// the table afterwards therefore have to reload or release to see the change. Queries counts the
// round trips and shows what was served from memory. The language is set outside the fixture, so a
// test that switches it does so before formatting.
class AmountTextTest : public ::testing::Test {
  protected:
    // The table is assigned with its headings and no rows, and AddCurrency then appends to it.
    // Assigning it after the currencies would wipe their rows.
    void SetUp() override {
        UseDocumentLanguage(translation::kLangPolish);
        RegisterCurrencyClasses();
        server.Tables[kCurrenciesQuery] = {{"321", "326"}, {"ID", "ISO code"}, {"3", "6"}, {}};
        AddCurrency(1, u"PLN", u"zł");
        AddCurrency(2, u"EUR", u"€");
        AddCurrency(3, u"USD", u"");
    }
    // Puts a currency in two places that must agree on the id: the full object under its type and
    // id, and a row of the currencies query. The row carries only the id and the ISO code, so the
    // sign can come only from the stored object.
    void AddCurrency(uint32_t id, const char16_t* iso, const char16_t* sign) {
        auto currency = std::make_unique<TCurrency>();
        currency->Id = id;
        currency->IsoCode = iso;
        currency->Sign = sign;
        server.Stored[{ObjectType::kCurrency, id}] = std::move(currency);
        // Rows are appended, so the order of the calls is the order in which the query returns the
        // currencies.
        server.Tables[kCurrenciesQuery].Rows.push_back(
            {std::to_string(id), textconv::Utf16ToUtf8(iso)});
    }

    TInProcessServer server;
};

TEST_F(AmountTextTest, PercentagesBothWays) {
    // A discount is kept as typed or refused: never made positive, rounded
    // or cut to 100 %.
    for (const char* text : {"-5", "12,345", "100,01", "1e3", "abc"})
        EXPECT_THROW(PercentTextToFraction(text), ETypedNumber) << text;
    // Compared bit for bit: 12.34 % has to give exactly the double written 0.1234. The cases with
    // a percent sign allow the few units of rounding of EXPECT_DOUBLE_EQ.
    EXPECT_EQ(PercentTextToFraction("12,34"), 0.1234);
    EXPECT_EQ(PercentTextToFraction("7"), 0.07);
    EXPECT_DOUBLE_EQ(PercentTextToFraction("15 %"), 0.15);
    // An empty field means no discount, while the lone percent sign further down is refused.
    EXPECT_EQ(PercentTextToFraction(""), 0.0);
    // A dot is read as the decimal mark too, although the locale uses a comma.
    EXPECT_DOUBLE_EQ(PercentTextToFraction("2.5%"), 0.025);
    EXPECT_THROW(PercentTextToFraction("5 procent"), ETypedNumber);
    EXPECT_THROW(PercentTextToFraction("%"), ETypedNumber);
    const struct {
        double fraction;
        const char* text;
    } cases[] = {{0.15, "15"}, {0.125, "12,5"}, {0.12345, "12,345"}, {0.0, "0"},
                 {0.07, "7"},  {1.0, "100"},    {12.5, "1 250"},     {-0.05, "-5"}};
    // Writing is wider than reading: -0.05 is written as "-5", which is refused when typed.
    // Trailing zeros are dropped, so 0.125 gives "12,5", and 12.5 is 1250 %, written with a
    // thousands gap.
    for (const auto& c : cases)
        EXPECT_EQ(RateToPercentText(c.fraction), c.text) << c.fraction;
    // Money counts ten-thousandths, so 12345000 is 1234.50. Zero decimals stand for two here.
    EXPECT_EQ(CurrencyToText(12345000, 0), "1 234,50");
    EXPECT_EQ(CurrencyToText(123456, 4), "12,3456");
    EXPECT_EQ(CurrencyToText(-50000, 2), "-5,00");
}

TEST_F(AmountTextTest, DocumentConventionsOfEachLanguage) {
    const struct {
        int language;
        const char* decimal;
        const char* thousand;
        const char* dateSeparator;
        const char* datePattern;
    } cases[] = {
        {translation::kLangPolish, ",", " ", "-", "dd-mm-yyyy"},
        {translation::kLangEnglish, ".", " ", "/", "dd/mm/yyyy"},
        {translation::kLangGerman, ",", ".", ".", "dd.mm.yyyy"},
    };
    for (const auto& c : cases) {
        // The settings are read from the active document language, so it has to be switched before
        // they are filled.
        UseDocumentLanguage(c.language);
        TDocumentFormatSettings settings;
        settings.TimeSeparator = "x";  // every member is filled afresh
        FillDocumentFormatSettings(settings);
        EXPECT_EQ(settings.DecimalSeparator, c.decimal) << c.language;
        EXPECT_EQ(settings.ThousandSeparator, c.thousand) << c.language;
        EXPECT_EQ(settings.DateSeparator, c.dateSeparator) << c.language;
        EXPECT_EQ(settings.ShortDatePattern, c.datePattern) << c.language;
        // No language here has a time pattern or a time separator, so both come back empty, even
        // the separator that was preset.
        EXPECT_EQ(settings.LongTimePattern, "") << c.language;
        EXPECT_EQ(settings.TimeSeparator, "") << c.language;
    }
}

TEST_F(AmountTextTest, AmountsOnDocumentsCarryTheCurrencyAsTheLanguageSays) {
    const struct {
        int language;
        uint32_t currency;
        bool useSign;
        const char* text;
    } cases[] = {
        {translation::kLangPolish, 1, true, "1 234,50 zł"},
        {translation::kLangEnglish, 1, true, "1 234.50 PLN"},  // "zł" only in Polish
        {translation::kLangGerman, 1, true, "1.234,50 PLN"},
        {translation::kLangPolish, 1, false, "1 234,50 PLN"},
        {translation::kLangEnglish, 2, true, "€ 1 234.50"},  // the sign goes first in English
        {translation::kLangEnglish, 2, false, "1 234.50 EUR"},
        {translation::kLangGerman, 2, true, "1.234,50 €"},
        {translation::kLangEnglish, 3, true, "1 234.50 USD"},  // no sign: the code
        {translation::kLangPolish, 0, true, "1 234,50"},
        {translation::kLangPolish, 99, true, "1 234,50"},  // no such currency
    };
    for (const auto& c : cases) {
        UseDocumentLanguage(c.language);
        // The zero after the amount is the number of decimals and means two. FormatAmountDocEx
        // takes the same values in another order, with the decimals last.
        EXPECT_EQ(FormatAmountDoc(server, 12345000, 0, c.currency, c.useSign), c.text)
            << c.language << " " << c.currency << " " << c.useSign;
    }
    // The list was loaded once for all of them.
    EXPECT_EQ(server.Queries.size(), 1u);
}

TEST_F(AmountTextTest, DocumentAmountsRoundHalfAwayFromZero) {
    // At no decimals 1234.5000 goes up to 1 235 and 1234.4999 down to 1 234; -1.2350 goes away
    // from zero to -1,24. The last two rows guard the ends of the 64-bit range: the smallest value
    // has no positive counterpart, and adding half a unit to the largest before dividing would
    // overflow.
    const struct {
        Money value;
        int decimals;
        const char* polish;
    } cases[] = {
        {12345000, 0, "1 235"},
        {12344999, 0, "1 234"},
        {-12350, 2, "-1,24"},
        {-12349, 2, "-1,23"},
        {-49, 2, "0,00"},  // nothing left to carry the sign
        {123456, 4, "12,3456"},
        {123456, 6, "12,345600"},
        {100000000000, 2, "10 000 000,00"},
        {std::numeric_limits<Money>::min(), 4, "-922 337 203 685 477,5808"},
        {std::numeric_limits<Money>::max(), 0, "922 337 203 685 478"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAmountDocEx(server, c.value, 0, false, c.decimals), c.polish) << c.value;
    // Decimals 0 mean 2 for FormatAmountDoc only.
    EXPECT_EQ(FormatAmountDoc(server, -12350, 0, 0, false), "-1,24");
    UseDocumentLanguage(translation::kLangGerman);
    EXPECT_EQ(FormatAmountDocEx(server, -12345678900, 2, true, 2), "-1.234.567,89 €");
}

TEST_F(AmountTextTest, CanonicalTextsForTheCatalogue) {
    EXPECT_EQ(CurrencyToStorageText(12345000, 0), "1234.50");
    EXPECT_EQ(CurrencyToStorageText(123456, 4), "12.3456");
    // A negative number of decimals also gives two: 125 is 0.0125, written "0.01".
    EXPECT_EQ(CurrencyToStorageText(125, -1), "0.01");
    EXPECT_EQ(CurrencyToStorageText(-49, 2), "0.00");
    // Rates of zero and above are divided by a hundred, so 7.5 becomes "0.075". The negative ones
    // are marks rather than percentages and are written as they stand: -1 gives "-1", not "-0.01".
    const struct {
        double rate;
        const char* text;
    } cases[] = {{23, "0.23"}, {8, "0.08"}, {7.5, "0.075"}, {0, "0"},
                 {-1, "-1"},   {-2, "-2"},  {-3, "-3"}};
    for (const auto& c : cases)
        EXPECT_EQ(HundredthsToText(c.rate), c.text) << c.rate;
}

TEST_F(AmountTextTest, DictionaryMapsIdsAndCodesInQueryOrder) {
    AddCurrency(5, u"EUR", u"");  // a second EUR: the first one wins
    EXPECT_EQ(CurrencyIdByCaption(server, "EUR"), 2);
    // Codes are matched by exact case, and 0 is the answer for a code that is not found.
    EXPECT_EQ(CurrencyIdByCaption(server, "eur"), 0);
    EXPECT_EQ(CurrencyIdByCaption(server, ""), 0);
    EXPECT_EQ(CurrencyCaptionById(server, 5), "EUR");
    EXPECT_EQ(CurrencyCaptionById(server, 1), "PLN");
    EXPECT_EQ(CurrencyCaptionById(server, 9), "");
    const TSmartListDictionary& dictionary = GetCurrencyDictionary(server);
    ASSERT_EQ(dictionary.GetCount(), 4);
    // The second EUR keeps its own entry. Only the search by code stops at the first one.
    EXPECT_EQ(dictionary.GetIds(3), 5);
    EXPECT_EQ(server.Queries.size(), 1u);
    EXPECT_EQ(server.Queries[0].Kind, kCurrenciesQuery);

    // Built once; a reload reads the table again.
    server.Tables[kCurrenciesQuery].Rows.pop_back();
    // The row of currency 5 is gone from the table, yet the dictionary in memory still answers
    // until it is reloaded.
    EXPECT_EQ(CurrencyCaptionById(server, 5), "EUR");
    ReloadCurrencyDictionary(server);
    EXPECT_EQ(CurrencyCaptionById(server, 5), "");
    EXPECT_EQ(server.Queries.size(), 2u);

    // No dictionary, no reload.
    ReleaseCurrencyDictionary(server);
    // After the release a reload neither builds a dictionary nor sends a query; the next lookup
    // would have to build it.
    ReloadCurrencyDictionary(server);
    EXPECT_EQ(server.Queries.size(), 2u);
}

TEST_F(AmountTextTest, AFailedQueryLeavesNothingBehind) {
    server.Tables.erase(kCurrenciesQuery);
    EXPECT_THROW(GetCurrencyDictionary(server), Network::EDatabaseError);
    EXPECT_THROW(GetCurrencies(server), Network::EDatabaseError);
    // The same calls succeed once the table is back, so the failure was not remembered. Currency 1
    // is still stored from SetUp, since only the table had been erased.
    server.Tables[kCurrenciesQuery] = {{"321", "326"}, {"", ""}, {"3", "6"}, {{"1", "PLN"}}};
    EXPECT_EQ(CurrencyIdByCaption(server, "PLN"), 1);
    EXPECT_EQ(GetCurrencies(server).GetCount(), 1);
}

TEST_F(AmountTextTest, CurrenciesListIsLoadedOnceAndReloadedOnDemand) {
    // A reload refreshes a list that exists and does not create one, so no query is sent.
    ReloadCurrencies(server);  // nothing to reload yet
    EXPECT_TRUE(server.Queries.empty());

    TCurrenciesList& list = GetCurrencies(server);
    EXPECT_EQ(&GetCurrencies(server), &list);
    ASSERT_EQ(server.Queries.size(), 1u);
    EXPECT_EQ(server.Queries[0].Kind, kCurrenciesQuery);
    EXPECT_TRUE(server.Queries[0].Params.empty());  // no owner, no conditions
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetCurrency(1)->IsoCode.GetUTF8Text(), "EUR");
    EXPECT_EQ(list.GetCurrency(1)->Sign.GetText(), u"€");
    // An index past the last currency gives null.
    EXPECT_EQ(list.GetCurrency(3), nullptr);

    AddCurrency(4, u"CHF", u"");
    // AddCurrency changes only the server. The list in memory learns of the fourth currency
    // through this second query.
    ReloadCurrencies(server);
    EXPECT_EQ(server.Queries.size(), 2u);
    EXPECT_EQ(GetCurrencies(server).GetCount(), 4);
}

}  // namespace
