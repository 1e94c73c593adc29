// Printouts checked on their laid-out lines, not by eye: no word, number or
// bank account breaks across lines, and no text reaches the border of its
// ruled cell (whole_words_check.h). The German VAT invoice of the reviewed
// printouts, every kind of item table with large amounts, and every
// reviewed printout there is.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "invoice_script_fixture.h"
#include "layout/table_script_writer.h"
#include "layout/unbroken_text.h"
#include "model/correction_invoice.h"
#include "model/margin_invoice.h"
#include "model/money_arithmetic.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "support/test_paths.h"
#include "whole_words_check.h"

namespace {

using layouttest::LayoutFaults;

class WholeWords : public layouttest::TInvoiceScriptTest {
  protected:
    static void Head(TBasicInvoice& document, TDocumentKind kind, int language) {
        SetNumberAndLanguage(document, u"FV 16/2026", language);
        document.GetData()->Kind = StoredKind(kind);
        document.GetData()->IssueDate = ISOTextToDate("2026-03-02");
    }

    // The German invoice's four lines (23, 8, 0 % and exempt), as the
    // reviewed printout has them.
    static void FourRates(TRegularInvoice& invoice) {
        TRegInvoiceRecord& laptop = AddLine(
            invoice, {23, "1250.00", "1537.50", kBasisNet, 2.0, u"Laptop 14\" „Kruk”", u"szt."});
        laptop.GetProduct()->StatSymbol = u"  26.20.11.0 ";
        AddLine(invoice,
                {8, "35.50", "38.34", kBasisGross, 12.5, u"Mąka żytnia typ 720 <worek>", u"kg"});
        AddLine(invoice,
                {0, "420.00", "420.00", kBasisNet, 1.0, u"Transport wewnątrzwspólnotowy", u"usł."});
        TRegInvoiceRecord& training = AddLine(
            invoice, {-1, "150.00", "150.00", kBasisNet, 1.5, u"Szkolenie BHP & ppoż.", u"godz."});
        training.GetQuantity()->Decimal = false;
    }

    // Amounts of five and six figures: 25 615,67 gross, a price of 2 099,99.
    static void LargeAmounts(TRegularInvoice& invoice) {
        AddLine(invoice, {23, "20825.75", "25615.67", kBasisNet, 1.0, u"Serwer rackowy z montażem",
                          u"szt."});
        AddLine(invoice, {8, "2099.99", "2267.99", kBasisNet, 12.0, u"Mąka", u"worek"});
        AddLine(invoice, {-1, "150000.00", "150000.00", kBasisNet, 1.0, u"Szkolenie", u"usł."});
    }
};

TEST_F(WholeWords, TheGermanInvoiceKeepsItsCaptionsRatesAndAmountsWhole) {
    TRegularInvoice invoice;
    Head(invoice, kDocVat, translation::kLangGerman);
    FourRates(invoice);
    EXPECT_EQ(LayoutFaults(Make(invoice)), std::vector<std::string>{});
}

// Every item table in each language, with amounts up to six figures and in
// two currencies.
TEST_F(WholeWords, EveryItemTableKeepsWordsAndAmountsWhole) {
    struct TCase {
        const char* name;
        TDocumentKind kind;
        TCalcMode mode;
        bool euro;
    };
    const TCase cases[] = {
        {"VAT mixed", kDocVat, kCalcMixed, false},     {"VAT net", kDocVat, kCalcNet, false},
        {"VAT gross", kDocVat, kCalcGross, false},     {"EUR mixed", kDocVat, kCalcMixed, true},
        {"EUR net", kDocVat, kCalcNet, true},          {"EUR gross", kDocVat, kCalcGross, true},
        {"pro forma", kDocProForma, kCalcMixed, true},
    };
    for (const int language :
         {translation::kLangPolish, translation::kLangEnglish, translation::kLangGerman}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", language " + std::to_string(language));
            TRegularInvoice invoice;
            Head(invoice, c.kind, language);
            SetCalcMode(invoice, c.mode);
            if (c.euro)
                SetSecondCurrency(invoice, 2, 1, 4.3217, 1, kRecalcEachAmount);
            invoice.GetInvoiceData()->DiscountType = kDiscountDocument;
            invoice.GetInvoiceData()->Discount = 0.05;
            LargeAmounts(invoice);
            FourRates(invoice);
            EXPECT_EQ(LayoutFaults(Make(invoice)), std::vector<std::string>{});
        }
        SCOPED_TRACE("language " + std::to_string(language));
        TReceipt receipt;
        Head(receipt, kDocReceipt, language);
        AddLineTo<TReceiptRecord>(*receipt.GetRecords(),
                                  {23, "0", "25615.67", kBasisGross, 3.0, u"Ekspres", u"szt."});
        EXPECT_EQ(LayoutFaults(Make(receipt)), std::vector<std::string>{});
        TMarginInvoice margin;
        Head(margin, kDocMargin, language);
        AddLineTo<TMarginInvoiceRecord>(
            *margin.GetRecords(),
            {23, "0", "125615.67", kBasisGross, 1.0, u"Samochód osobowy, używany", u"szt."});
        EXPECT_EQ(LayoutFaults(Make(margin)), std::vector<std::string>{});
        TRRInvoice rr;
        Head(rr, kDocVatRR, language);
        AddLineTo<TRRInvoiceRecord>(*rr.GetRecords(),
                                    {7, "1.85", "1.98", kBasisNet, 12500.0, u"Mleko", u"l"});
        EXPECT_EQ(LayoutFaults(Make(rr)), std::vector<std::string>{});
        for (const TCalcMode mode : {kCalcMixed, kCalcNet}) {
            TRegularInvoice invoice;
            Head(invoice, kDocVat, language);
            SetCalcMode(invoice, mode);
            LargeAmounts(invoice);
            TCrtInvoice correction;
            Head(correction, kDocCorrectionInvoice, language);
            invoice.FillCorrectionInvoice(correction, false);
            TCrtInvoiceRecord& server = *correction.GetRecords()->GetRecord(0);
            server.GetAfter()->GetQuantity()->Quantity = 0.0;
            server.GetAfter()->Recalculate();
            EXPECT_EQ(LayoutFaults(Make(correction)), std::vector<std::string>{}) << mode;
        }
    }
}

// A euro invoice with zloty lines of eight and nine figures, a product named
// by a 40-digit number, web and e-mail addresses in the remarks, in each
// language at 10, 12 and 14 pt: no amount with its currency, number, date,
// code, address or e-mail breaks inside, at a hyphen of its own or
// anywhere else.
TEST_F(WholeWords, AmountsNumbersAndAddressesStayWholeAtEveryFontSize) {
    for (const int language :
         {translation::kLangPolish, translation::kLangEnglish, translation::kLangGerman}) {
        for (const int size : {10, 12, 14}) {
            SCOPED_TRACE("language " + std::to_string(language) + ", " + std::to_string(size) +
                         " pt");
            settings_.DocumentFont.BaseSize = size;
            TRegularInvoice invoice;
            Head(invoice, kDocVat, language);
            SetSecondCurrency(invoice, 2, 1, 4.2694, 1, kRecalcEachAmount);
            AddLine(invoice, {23, "99999999.99", "122999999.99", kBasisNet, 1.0,
                              u"Kontener ubezpieczeniowo-inwestycyjny", u"szt."});
            AddLine(invoice, {8, "2099.99", "2267.99", kBasisNet, 1.0,
                              u"Karta 1234567890123456789012345678901234567890", u"szt."});
            invoice.GetData()->Remarks =
                u"Wersja: https://firma-przykladowa.pl/faktury/wersja-ostateczna, pytania: "
                u"biuro-handlowe@firma-przykladowa.pl, NIP 526-104-08-28, termin 02.03.2026.";
            EXPECT_EQ(LayoutFaults(Make(invoice)), std::vector<std::string>{});
        }
    }
}

// The check itself finds a break inside a word that must stay whole, as the
// page engine made them at 14 pt, and lets a compound broken at its hyphen
// pass, with the hyphen repeated or not.
TEST(WholeWordsCheck, ABreakInsideAnAmountNumberCodeOrAddressIsAFault) {
    const auto page = [](const std::string& body) {
        return std::string(
                   "<document><page width=\"210mm\" height=\"297mm\" fontface=\"Arial\" "
                   "fontsize=\"10pt\" lang=\"pl\"/><body>") +
               body + "</body></document>";
    };
    struct TCase {
        const char* text;
        QString first, second;  // the two lines as a faulty engine made them
        const char* fault;      // empty: no fault
    };
    const TCase cases[] = {
        {"Razem 99\xC2\xA0"
         "999\xC2\xA0"
         "999,99\xC2\xA0"
         "EUR",
         "Razem 99\u00A0999\u00A0999,99\u00A0E-", "UR",
         "page 1: \"99\u00A0999\u00A0999,99\u00A0EUR\" broken at \"Razem "
         "99\u00A0999\u00A0999,99\u00A0"
         "E-|UR\""},
        {"Suma 203.703.481,35 EUR", "Suma 203.703.481,-", "35 EUR",
         "page 1: \"203.703.481,35\" broken at \"Suma 203.703.481,-|35 EUR\""},
        {"Numer 1234567890123456789012345678901234567890",
         "Numer 12345678901234567890123456789012345678-", "90",
         "page 1: \"1234567890123456789012345678901234567890\" broken at \"Numer "
         "12345678901234567890123456789012345678-|90\""},
        {"Faktura FV/1/12/2026", "Faktura FV/", "1/12/2026",
         "page 1: \"FV/1/12/2026\" broken at \"Faktura FV/|1/12/2026\""},
        {"Zob. https://firma.pl/wersja-ostateczna", "Zob. https://firma.pl/wersja-", "ostateczna",
         "page 1: \"https://firma.pl/wersja-ostateczna\" broken at \"Zob. "
         "https://firma.pl/wersja-|ostateczna\""},
        {"Pisz: biuro-handlowe@firma.pl", "Pisz: biuro-", "handlowe@firma.pl",
         "page 1: \"biuro-handlowe@firma.pl\" broken at \"Pisz: biuro-|handlowe@firma.pl\""},
        {"Fundusz ubezpieczeniowo-inwestycyjny", "Fundusz ubezpieczeniowo-", "-inwestycyjny", ""},
        {"Fundusz ubezpieczeniowo-inwestycyjny", "Fundusz ubezpieczeniowo-", "inwestycyjny", ""},
    };
    EnsureGuiApp();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string markup =
            page(std::string("<p width=\"150mm\">") + c.text + "</p><p>Druga</p>");
        pagemarkup::TLayoutResult layout =
            pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup));
        ASSERT_EQ(LayoutFaults({markup}, layout), std::vector<std::string>{});
        pagemarkup::TBox* body = &layout.pages.at(0).sheet;
        while (body->children.size() == 1 && body->lines.empty())
            body = &body->children.front();
        ASSERT_GE(body->children.size(), 2u);
        pagemarkup::TBox& first = body->children[0];
        ASSERT_EQ(first.lines.size(), 1u);
        ASSERT_EQ(first.lines[0].runs.size(), 1u);
        first.lines.push_back(first.lines[0]);
        first.lines[0].runs[0].text = c.first;
        first.lines[1].runs[0].text = c.second;
        const std::vector<std::string> expected =
            *c.fault == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.fault};
        EXPECT_EQ(LayoutFaults({markup}, layout), expected);
    }
}

// A seller's bank account in the narrow column beside the buyer: the bank's
// name may break off, the number never.
TEST_F(WholeWords, ABankAccountNeverSplits) {
    TInvoiceMatrix matrix;
    TMySettings::GetFirstRunInvoiceMatrix(matrix);
    settings_.SetInvoiceMatrix(matrix);
    for (const char16_t* account :
         {u"PKO BP 12 1020 2892 0000 5102 0123 4567", u"PL 12 1020 2892 0000 5102 0123 4567",
          u"Bank Spółdzielczy w Wieliczce 12 1020 2892 0000 5102 0123 4567"}) {
        TRegularInvoice invoice;
        Head(invoice, kDocVat, translation::kLangPolish);
        invoice.GetIssuer()->Name = u"Piekarnia \"Pod Kłosem\" Spółka Cywilna Anna i Piotr";
        invoice.GetIssuer()->BankAccount = account;
        AddLine(invoice, {23, "100.00", "123.00"});
        const TMarkupLines lines = Make(invoice);
        EXPECT_NE(layouttest::Joined(lines).find(KeptTogether("12 1020 2892 0000 5102 0123 4567")),
                  std::string::npos);
        EXPECT_EQ(LayoutFaults(lines), std::vector<std::string>{});
    }
}

// A list report of many narrow columns, as the sales register prints it:
// captions such as "Stawka VAT", "exempt", amounts with a comma or a blank
// between the thousands, in a column too narrow for them at its share.
TEST(WholeWordsLists, AListReportKeepsCaptionsAndAmountsWhole) {
    for (const char* thousands : {",", " "}) {
        SCOPED_TRACE(std::string("thousands \"") + thousands + "\"");
        TTableScriptParams params;
        params.Kind = tsPDF;
        InitTableScriptParams(A4Sheet(), params);
        params.FontSize = 10;
        params.ColCount = 8;
        params.HeaderRow = true;
        params.Title = "Rejestr sprzedaży VAT";
        params.ColWidths = {0.2, 0.2, 0.2, 0.04, 0.09, 0.09, 0.09, 0.09};
        params.ColTypes = {0, 0, 0, 0, 5, 5, 5, 5};
        params.ColAligns = {kTableAlignLeft,  kTableAlignLeft,  kTableAlignLeft,  kTableAlignCenter,
                            kTableAlignRight, kTableAlignRight, kTableAlignRight, kTableAlignRight};
        params.Cells = {"Numer", "Kontrahent", "Adres",  "Stawka VAT",
                        "Netto", "VAT",        "Brutto", "Razem brutto"};
        const std::string big = std::string("25") + thousands + "615.67";
        const std::string price = std::string("2") + thousands + "099.99";
        for (int i = 1; i <= 12; ++i)
            params.Cells.insert(params.Cells.end(),
                                {"FV " + std::to_string(i) + "/2011", "Przedsiębiorstwo Handlowe",
                                 "ul. Długa 5", i % 3 == 0 ? "exempt" : "23%", price, "483.00", big,
                                 std::string("125") + thousands + "615.67"});
        ASSERT_TRUE(MakeTableScript(params));
        EXPECT_EQ(LayoutFaults(params.Output), std::vector<std::string>{});
    }
}

// The check itself: a word broken with a hyphen at a line's end though it
// would have fitted its line whole is a fault; a word too wide for its
// line, a compound broken at its own hyphen or after a slash, words joined
// by no-break spaces too wide for a line, and a soft hyphen in a word that
// fits (the page engine leaves it whole) are not.
TEST(WholeWordsCheck, AHyphenatedWordThatWouldHaveFittedIsAFault) {
    const auto page = [](const std::string& body) {
        return std::string(
                   "<document><page width=\"210mm\" height=\"297mm\" fontface=\"Arial\" "
                   "fontsize=\"10pt\" lang=\"de\"/><body>") +
               body + "</body></document>";
    };
    for (const char* body : {
             "<p width=\"20mm\">Landwirtschaftliches</p>",
             "<p width=\"25mm\">Ab Landwirtschaftliches</p>",
             "<p width=\"22mm\">Handlowo-Usługowe</p>",
             "<p width=\"30mm\">Erzeugnisse/Produktionsmittel</p>",
             "<p width=\"40mm\">Spółdzielnia\xC2\xA0Mleczarska\xC2\xA0Mlekovita</p>",
             "<p width=\"36mm\">Spółdzielnia Mleczar\xC2\xADska Mlekovita</p>",
             "<table width=\"36mm\"><columns><col width=\"100%\"/></columns><trow><tcell>"
             "Spółdzielnia Mleczar\xC2\xADska Mlekovita</tcell></trow></table>",
         }) {
        SCOPED_TRACE(body);
        EXPECT_EQ(LayoutFaults({page(body)}), std::vector<std::string>{});
    }

    // "Spółdzielnia" | "Mleczarska Mlekovita" made "Spółdzielnia Mleczar-" |
    // "ska Mlekovita": "Mleczarska" fits 36 mm whole.
    for (const char* body :
         {"<p width=\"36mm\">Spółdzielnia Mleczarska Mlekovita</p>",
          "<table width=\"36mm\"><columns><col width=\"100%\"/></columns><trow><tcell>"
          "Spółdzielnia Mleczarska Mlekovita</tcell></trow></table>"}) {
        SCOPED_TRACE(body);
        const TMarkupLines lines = {page(body)};
        EnsureGuiApp();
        pagemarkup::TLayoutResult layout =
            pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(page(body)));
        ASSERT_EQ(LayoutFaults(lines, layout), std::vector<std::string>{});
        pagemarkup::TBox* paragraph = &layout.pages.at(0).sheet;
        while (paragraph->lines.empty() && !paragraph->children.empty())
            paragraph = &paragraph->children.front();
        ASSERT_EQ(paragraph->lines.size(), 2u);
        ASSERT_EQ(paragraph->lines[0].runs.size(), 1u);
        ASSERT_EQ(paragraph->lines[1].runs.size(), 1u);
        EXPECT_EQ(paragraph->lines[0].runs[0].text.trimmed(), QStringLiteral("Spółdzielnia"));
        paragraph->lines[0].runs[0].text = QStringLiteral("Spółdzielnia Mleczar-");
        paragraph->lines[1].runs[0].text = QStringLiteral("ska Mlekovita");
        EXPECT_EQ(LayoutFaults(lines, layout),
                  std::vector<std::string>{"page 1: \"Mleczar-|ska\" would fit its line whole"});
        // Narrowed to 15 mm, the word no longer fits its line: it may break.
        paragraph->width = 1500.0;
        EXPECT_EQ(LayoutFaults(lines, layout), std::vector<std::string>{});
    }
}

// Every reviewed printout, of the document scripts, the list reports and the
// sales register, as laid out from its golden markup.
TEST(WholeWordsGoldens, NoReviewedPrintoutBreaksAWordOrTouchesABorder) {
    int checked = 0;
    for (const char* folder : {"tests/layout/golden", "tests/output/golden"}) {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(ZELMORA_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".markup")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            EXPECT_EQ(LayoutFaults({text.str()}), std::vector<std::string>{})
                << entry.path().filename().string();
            ++checked;
        }
    }
    EXPECT_GE(checked, 30);
}

}  // namespace
