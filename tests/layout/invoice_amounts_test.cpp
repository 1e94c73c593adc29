// The amounts block under a sales document's body: the amount due in
// figures and words, the RR invoice's fund deduction, the margin invoice's
// zero-rate amount, payment, the correction invoice's difference and the
// remarks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "invoice_script_support.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/invoice_builder.h"
#include "model/margin_invoice.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"

namespace {

using layouttest::FillSale;
using layouttest::InvoiceScriptTest;
using layouttest::TOpenScript;

// The amounts' blanks are no-break spaces ("\xC2\xA0"): an amount never breaks
// across lines.
constexpr char kBold[] =
    "<p transparent=\"on\" fontcolor=\"#000000\" fontbold=\"on\" fontitalic=\"off\" "
    "fontunderline=\"off\" margin-bottom=\"0.25ln\">";
// Opening of the lines that follow the amount. It names no font attribute, while kBold spells out
// colour and weight, so a line written in the wrong style fails the comparison even when its words
// match.
constexpr char kPlain[] = "<p transparent=\"on\" margin-bottom=\"0.25ln\">";

// The text goes in as it stands. Markup characters have to be given as entities by the caller, as
// the settlement expectation does with &lt; and &gt;.
std::string Bold(const std::string& text) {
    return kBold + text + "</p>";
}

std::string Plain(const std::string& text) {
    return kPlain + text + "</p>";
}

// Sets all that the payment lines depend on in one call. The ownership flag is part of the sale
// data and not of the payment terms, hence the second object. With kTermDays the count is a number
// of days, so 14 prints as "14 days".
void SetPayment(TSaleDocument& document, uint32_t mode, uint32_t termKind, int32_t count,
                bool delayedOwnership) {
    TPaymentTerms& terms = *document.GetPaymentTerms();
    terms.Mode = mode;
    terms.Kind = termKind;
    terms.Count = count;
    document.GetSaleData()->DelayedOwnershipTransfer = delayedOwnership;
}

class Amounts : public InvoiceScriptTest {
  protected:
    // Runs the amounts block alone on a new script, so Lines holds nothing from an earlier call or
    // from other areas of the page. The document and settings are handed over by Ready, so a test
    // has to finish changing both before it calls this.
    TMarkupLines Write(TBasicInvoice& document) {
        TOpenScript script(Server());
        script.Ready(document, settings_);
        script.WriteAmounts(1);
        return script.Lines;
    }
};

TEST_F(Amounts, AnInvoiceInFiguresAndWordsWithItsPayment) {
    // The literal is cut after \xA0 because a hex escape takes in all the hex digits that follow
    // it. Written in one piece, "\xA0230" would be read as one escape too large for a char.
    const std::string due = Bold(
        "Total amount due: 1\xC2\xA0"
        "230.00\xC2\xA0"
        "PLN (one thousand two hundred and thirty PLN 00/100)");
    struct TCase {
        const char* name;
        TDocumentKind kind;
        uint32_t mode;
        bool asDate;
        bool delayed;
        TMarkupLines lines;
    };
    // The table covers the ways the payment lines drop out. A mode that counts as paid keeps its
    // own line but loses the term and the clause, kPaySkip leaves the amount alone, and the
    // internal invoice changes the caption and ignores both its transfer mode and the ownership
    // flag.
    const std::vector<TCase> cases = {
        {"transfer in 14 days",
         kDocVat,
         kPayTransfer,
         false,
         false,
         {due, Plain("Payable by bank transfer"), Plain("Payment due: 14 days")}},
        {"transfer, the term as its date",
         kDocVat,
         kPayTransfer,
         true,
         false,
         {due, Plain("Payable by bank transfer"), Plain("Payment due: 16/03/2026")}},
        {"cash with the ownership clause",
         kDocProForma,
         kPayCash,
         false,
         true,
         {due, Plain("Payable in cash"), Plain("Payment due: 14 days"),
          Plain("The seller retains ownership of the goods until the full amount due has been "
                "paid")}},
        // Paid already: no term and no clause, even with the flag on.
        {"paid in cash", kDocVat, kPaidInCash, false, true, {due, Plain("Paid in cash")}},
        {"by card", kDocVatMp, kPayCreditCard, false, false, {due, Plain("Paid with credit card")}},
        {"skip", kDocVat, kPaySkip, false, true, {due}},
        {"internal invoice",
         kDocInternal,
         kPayTransfer,
         false,
         true,
         {Bold("Total transaction value: 1\xC2\xA0"
               "230.00\xC2\xA0"
               "PLN (one thousand two hundred and thirty PLN "
               "00/100)")}},
    };
    for (const TCase& c : cases) {
        // The settings belong to the fixture and outlive a pass of the loop, so the flag is
        // written for every case. Without that, the date form switched on by the second case would
        // stay on and the third would not print "14 days".
        settings_.PaymentTimingAsDate = c.asDate;
        // A new invoice for each pass: lines added to a shared one would pile up, and the second
        // case would total 2460.00 instead of 1230.00.
        TRegularInvoice invoice;
        FillSale(invoice, c.kind);
        AddLine(invoice, {23, "1000.00", "1230.00"});
        SetPayment(invoice, c.mode, kTermDays, 14, c.delayed);
        EXPECT_EQ(Write(invoice), c.lines) << c.name;
    }
}

// The language decides more than the words. The decimal point of the English figures becomes a
// comma, the PLN sign becomes zł, and the amount in words follows Polish inflection.
TEST_F(Amounts, PolishTextsAndTheZlotySign) {
    TRegularInvoice invoice;
    FillSale(invoice, kDocVat);
    invoice.GetData()->Language = translation::kLangPolish;
    AddLine(invoice, {23, "1000.00", "1230.00"});
    SetPayment(invoice, kPayTransfer, kTermDays, 14, false);
    const TMarkupLines lines = Write(invoice);
    // Stops the test before lines[2] is read from a shorter vector. The middle line, the way of
    // payment, is counted here but its text is not compared.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Bold("Do zapłaty: 1\xC2\xA0"
                             "230,00\xC2\xA0"
                             "zł (słownie: tysiąc dwieście trzydzieści złotych 00/100)"));
    EXPECT_EQ(lines[2], Plain("Termin płatności: 14 dni"));
}

// With a deduction the single total becomes three lines: the gross value, the sentence about the
// fund, and what is left to pay. Ten units at 100.00 net and 107.00 gross give 1000.00 net and
// 1070.00 gross, and a fund of 1.00 leaves 1069.00.
TEST_F(Amounts, TheRRFundDeductionReplacesTheAmountDue) {
    struct TCase {
        const char* name;
        bool compensate;
        uint32_t method;
        uint32_t fund;
        TMarkupLines lines;
    };
    const std::string gross = Bold(
        "Total gross value: 1\xC2\xA0"
        "070.00\xC2\xA0"
        "PLN (one thousand seventy PLN 00/100)");
    const std::string payable = Bold(
        "Amount due after the deduction: 1\xC2\xA0"
        "069.00\xC2\xA0"
        "PLN (one thousand sixty nine PLN 00/100)");
    // Both methods are tuned to the same 1.00, so the last line is shared and just the wording in
    // brackets differs. The first case still has a percentage set, which shows that the flag and
    // not the rate switches the deduction on.
    const std::vector<TCase> cases = {
        {"no deduction",
         false,
         kFundNetPercent,
         0,
         {Bold("Total amount due: 1\xC2\xA0"
               "070.00\xC2\xA0"
               "PLN (one thousand seventy PLN 00/100)")}},
        {"a share of the net value",
         true,
         kFundNetPercent,
         0,
         {gross,
          Plain(
              "The purchaser has charged and collected from the supplier the amount of 1.00\xC2\xA0"
              "PLN "
              "(0.1% of the total net value) as the contribution to the Dairy Promotion Fund; "
              "this amount has been deducted from the amount due to the supplier"),
          payable}},
        // A fund index outside the list names no fund.
        {"per unit, no such fund",
         true,
         kFundPerUnit,
         9,
         {gross,
          Plain(
              "The purchaser has charged and collected from the supplier the amount of 1.00\xC2\xA0"
              "PLN "
              "(0.100\xC2\xA0"
              "PLN per unit of measure) as the contribution to the ; this amount has "
              "been deducted from the amount due to the supplier"),
          payable}},
    };
    for (const TCase& c : cases) {
        TRRInvoice invoice;
        FillSale(invoice, kDocVatRR);
        AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(), {7, "100.00", "107.00", kBasisNet, 10});
        TRRInvoiceData& fund = *invoice.GetRRData();
        fund.CompensateFund = c.compensate;
        fund.FundMethod = c.method;
        fund.Fund = c.fund;
        // A fraction, printed as 0.1%. Of the net value of 1000.00 it makes 1.00. The rate per
        // unit below comes to the same: 0.10 times ten units.
        fund.FundPercent = 0.001;
        fund.FundPerUnitRate = 1000;  // 0.10 a unit, ten units
        fund.FundApproximate = false;
        EXPECT_EQ(Write(invoice), c.lines) << c.name;
    }
}

// The flag alone does not bring the three lines of a deduction. An invoice without lines has no
// units, so the fund comes to zero and one line with the usual caption is left, its zero amount
// also written in words.
TEST_F(Amounts, AnRRFundOfZeroPrintsTheOrdinaryLine) {
    TRRInvoice invoice;
    FillSale(invoice, kDocVatRR);
    invoice.GetRRData()->CompensateFund = true;
    invoice.GetRRData()->FundMethod = kFundPerUnit;  // no lines: no units
    const TMarkupLines lines = Write(invoice);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Bold("Total amount due: 0.00\xC2\xA0"
                             "PLN (zero PLN 00/100)"));
}

// The extra line needs both the switch and a line taxed at 0%; either one alone leaves just the
// total.
TEST_F(Amounts, TheMarginInvoicesZeroRateLine) {
    struct TCase {
        const char* name;
        bool flag;
        double secondRate;
        size_t lines;
    };
    const TCase cases[] = {
        {"flag and a zero-rate line", true, 0, 2},
        {"flag but no zero-rate line", true, 23, 1},
        {"zero-rate line without the flag", false, 0, 1},
    };
    for (const TCase& c : cases) {
        TMarginInvoice invoice;
        FillSale(invoice, kDocMargin);
        invoice.GetMarginData()->ZeroRateSummary = c.flag;
        AddLineTo<TMarginInvoiceRecord>(*invoice.GetRecords(),
                                        {23, "0", "100.00", kBasisGross, 1.0});
        // The first line is at 23% and worth 100.00 gross, so the 25.50 expected below can come
        // from this line only. A sum over the whole invoice would print 125.50.
        AddLineTo<TMarginInvoiceRecord>(*invoice.GetRecords(),
                                        {c.secondRate, "0", "25.50", kBasisGross, 1.0});
        const TMarkupLines lines = Write(invoice);
        // Has to be an assertion that ends the test, as lines[1] is read next and would not exist
        // in a shorter result.
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        if (c.lines == 2) {
            EXPECT_EQ(lines[1], Plain("Of which taxed at 0%: 25.50\xC2\xA0"
                                      "PLN (twenty "
                                      "five PLN 50/100)"));
        }
    }
}

// The correction has no lines, so its difference is zero and is still printed. The settlement text
// is escaped on its way into the markup, and the remarks come last, here without the caption that
// the correction note gives them.
TEST_F(Amounts, ACorrectionInvoiceGivesItsDifferenceAndSettlement) {
    TCrtInvoice correction;
    TBasicDocumentData& data = *correction.GetData();
    data.Kind = StoredKind(kDocCorrectionInvoice);
    data.Language = translation::kLangEnglish;
    // This currency prints as EUR, so the amount line cannot match by falling back on the PLN of
    // the other tests.
    data.Currency = 2;
    data.Remarks = u"See the letter of 1 March";
    correction.GetCorrectionData()->Settlement = u"set off <against> the next invoice";
    EXPECT_EQ(Write(correction),
              (TMarkupLines{Bold("Correction of the amount due: 0.00\xC2\xA0"
                                 "EUR (zero EUR 00/100)"),
                            Plain("Settlement of the difference: set off &lt;against&gt; the "
                                  "next invoice"),
                            Plain("See the letter of 1 March")}));
}

TEST_F(Amounts, RemarksPrintUnlessBlank) {
    struct TCase {
        const char16_t* remarks;
        TMarkupLines lines;
    };
    // Remarks made up of blanks, tabs and line breaks count as empty and give no paragraph at all,
    // not an empty one. A line break inside real remarks is written as character references, so
    // two lines of text remain one entry of the markup, and the two bars pass through unchanged.
    const std::vector<TCase> cases = {
        {u"", {}},
        {u" \r\n\t\r\n ", {}},
        {u"Line one\r\nline || two",
         {"<p transparent=\"on\" margin-top=\"1ln\" margin-bottom=\"0.25ln\">Remarks: Line "
          "one&#13;&#10;line || two</p>"}},
    };
    for (const TCase& c : cases) {
        // A correction note prints nothing but its remarks, captioned and a
        // line below its content.
        TCrtNote note;
        note.GetData()->Language = translation::kLangEnglish;
        note.GetData()->Remarks = c.remarks;
        EXPECT_EQ(Write(note), c.lines);
    }
}

// An invoice whose total cannot be worked out.
class TOverflowingInvoice : public TRegularInvoice {
  public:
    // The total is virtual, so the script meets this error through its ordinary call, part of the
    // way through Make.
    Money GetGrossValue() const override { throw EMathError("overflow"); }
};

TEST_F(Amounts, AModelErrorLeavesMakeWithTheGuiLanguageBack) {
    // Taken before Make as the measure of the active language: the same key is looked up again at
    // the end and has to give the same text.
    const std::string gui = GLS_LngStr("ERRORS", "ErrorInvoicePaperSize");
    // Two failed look-ups would both give an empty text and compare equal, so the last check would
    // prove nothing without this one.
    ASSERT_FALSE(gui.empty());
    TOverflowingInvoice invoice;
    FillSale(invoice, kDocVat);
    TInvoiceScript script(A4Sheet(), Server());
    // The script is given the address of a local object. The invoice is declared first and so is
    // destroyed after the script that points to it.
    script.Document = &invoice;
    script.ApplySettings(settings_);
    TMarkupLines lines;
    // The lines are passed by reference, so what Make wrote before the error can still be examined
    // after it.
    EXPECT_THROW(script.Make(lines), EMathError);
    // The upper area was written in English before the error.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("VAT INVOICE no FV 12/2026") != std::string::npos;
    }));
    EXPECT_EQ(GLS_LngStr("ERRORS", "ErrorInvoicePaperSize"), gui);
}

}  // namespace
