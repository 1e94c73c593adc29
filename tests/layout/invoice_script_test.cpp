#include "layout/invoice_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "invoice_script_support.h"
#include "layout/cash_voucher_script.h"
#include "layout/remittance_form_script.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/money_arithmetic.h"
#include "model/payment_document.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/settings/my_settings.h"
#include "support/in_process_server.h"
#include "test_currencies.h"

namespace {

using layouttest::TFakePrinter;

// The script's environment (Polish GUI active, the settings' defaults).
class InvoiceScript : public layouttest::InvoiceScriptTest {
  protected:
    static std::string GuiText() { return GLS_LngStr("ERRORS", "ErrorSlipPaperSize"); }
};

// Records the copy type of every page and the page breaks between them, and
// the header text of the kind in the language active while a page is written.
class TRecordingScript : public TInvoiceScript {
  public:
    explicit TRecordingScript(Network::TRequestServer& server,
                              const TPrinterPage& sheet = A4Sheet())
        : TInvoiceScript(sheet, server) {}
    std::vector<std::string> events;
    bool throwOnPage = false;

  protected:
    void WritePage(int copyType) override {
        events.push_back("page " + std::to_string(copyType) + " " +
                         GLS_LngStr(GetDocLangSection(Document->GetKind()), "Drawer"));
        if (throwOnPage)
            throw std::runtime_error("model failure");
        TInvoiceScript::WritePage(copyType);
    }
};

std::vector<std::string> Breaks(const TMarkupLines& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line == "<pagebreak />")
            kept.push_back("break");
    return kept;
}

TEST_F(InvoiceScript, CopiesFollowThePrintMode) {
    struct TCase {
        int mode;
        unsigned copies;
        std::vector<int> pages;
    };
    const std::vector<TCase> cases = {
        {0, 2, {1, 2, 2}}, {0, 0, {1}}, {1, 3, {1}},    {2, 0, {2}},    {3, 0, {3}},
        {4, 0, {3, 3}},    {5, 0, {4}}, {6, 0, {4, 4}}, {7, 5, {4, 4}},
    };
    for (const TCase& c : cases) {
        TCrtNote note;
        TRecordingScript script(Server());
        script.Document = &note;
        script.PrintMode = c.mode;
        script.Copies = c.copies;
        script.ApplySettings(settings_);
        TMarkupLines lines;
        script.Make(lines);
        std::vector<std::string> expected;
        for (int copyType : c.pages)
            expected.push_back("page " + std::to_string(copyType) + " WYSTAWCA");
        EXPECT_EQ(script.events, expected) << "mode " << c.mode;
        // A break between pages, none after the last (not even in mode 0
        // without copies).
        EXPECT_EQ(Breaks(lines).size(), c.pages.size() - 1) << "mode " << c.mode;
        EXPECT_EQ(lines.back(), "</body></document>");
    }
}

TEST_F(InvoiceScript, ADailyReportIsOneOriginalPageWhateverTheMode) {
    for (int mode : {0, 2, 4, 6}) {
        TDailyReport report;
        TRecordingScript script(Server());
        script.Document = &report;
        script.PrintMode = mode;
        script.Copies = 3;
        TMarkupLines lines;
        script.Make(lines);
        ASSERT_EQ(script.events.size(), 1u) << "mode " << mode;
        EXPECT_EQ(script.events[0].substr(0, 6), "page 1");
        EXPECT_TRUE(Breaks(lines).empty());
    }
}

TEST_F(InvoiceScript, TheDocumentLanguageLastsForMakeOnly) {
    const std::string polishGui = GuiText();
    ASSERT_FALSE(polishGui.empty());
    for (bool throws : {false, true}) {
        TCrtNote note;
        note.GetData()->Language = translation::kLangEnglish;
        TRecordingScript script(Server());
        script.Document = &note;
        script.PrintMode = 1;
        script.throwOnPage = throws;
        TMarkupLines lines;
        if (throws)
            EXPECT_THROW(script.Make(lines), std::runtime_error);
        else
            script.Make(lines);
        ASSERT_EQ(script.events.size(), 1u);
        EXPECT_EQ(script.events[0], "page 1 ISSUER");
        EXPECT_EQ(GuiText(), polishGui) << "after a Make that threw: " << throws;
    }
}

TEST_F(InvoiceScript, TheHeaderCarriesTheSettingsAndTheNumber) {
    settings_.DocumentFont.Name = "DejaVu Sans";
    settings_.DocumentFont.BaseSize = 10;
    settings_.DocumentFont.OuterText = fsItalic;
    settings_.DocumentColors.OuterText = 0x0000FF;
    settings_.DocumentSpacing = {10, 12, 14, 16, 2.0, 0.29};
    TCrtNote note;
    note.GetData()->Number = u"NK 3/2026 <&>";
    TInvoiceScript script(A4Sheet(), Server());
    script.Document = &note;
    script.PrintMode = 1;
    script.ApplySettings(settings_);
    TMarkupLines lines{"dropped"};
    script.Make(lines);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "</body></document>");
    // The 10 mm top margin grows to hold the running line of a document of
    // several pages clear of the printer's strip (7 mm), 8 pt at 129 %.
    EXPECT_EQ(lines[0],
              "<document><head><title>NK 3/2026 &lt;&amp;&gt;</title></head><page "
              "autodimensions=\"on\" adjustpadding=\"on\" width=\"210mm\" height=\"297mm\" "
              "padding-left=\"14mm\" padding-top=\"13mm\" padding-right=\"16mm\" "
              "padding-bottom=\"12mm\" interln=\"129%\" fontface=\"DejaVu Sans\" fontsize=\"10\" "
              "fontcolor=\"#ff0000\" fontbold=\"off\" fontitalic=\"on\" "
              "fontunderline=\"off\" lang=\"pl\"/><body>");
    EXPECT_EQ(script.ParagraphSpacing, "margin-bottom=\"0.29ln\"");
    EXPECT_EQ(script.OuterTextFont,
              "fontcolor=\"#ff0000\" fontbold=\"off\" fontitalic=\"on\" fontunderline=\"off\"");
    EXPECT_EQ(script.HeaderTextFont,
              "fontcolor=\"#000000\" fontbold=\"on\" fontitalic=\"off\" fontunderline=\"off\"");
    EXPECT_NE(script.CrtNote, nullptr);
    EXPECT_EQ(script.RegularInvoice, nullptr);
    EXPECT_EQ(script.SaleDocument, nullptr);
}

TEST_F(InvoiceScript, FontSizesFollowTheBaseSize) {
    struct TCase {
        int base, cell, small, large;
    };
    for (const TCase& c : std::vector<TCase>{
             {10, 9, 8, 12}, {7, 7, 6, 9}, {6, 6, 5, 7}, {8, 7, 7, 10}, {20, 19, 17, 23}}) {
        TInvoiceScript script(A4Sheet(), Server());
        script.Font.BaseSize = c.base;
        script.SetMetrics();
        EXPECT_EQ(script.FontSize, c.base);
        EXPECT_EQ(script.CellFontSize, c.cell) << c.base;
        EXPECT_EQ(script.SmallFontSize, c.small) << c.base;
        EXPECT_EQ(script.LargeFontSize, c.large) << c.base;
    }
}

TEST_F(InvoiceScript, AMakeOnPaperBelowA5LeavesTheOutputAlone) {
    const TFakePrinter small = TFakePrinter::Mm(105, 148);
    TCrtNote note;
    TRecordingScript script(Server(), small);
    script.Document = &note;
    TMarkupLines lines{"kept"};
    script.Make(lines);
    EXPECT_EQ(lines, TMarkupLines{"kept"});
    EXPECT_TRUE(script.events.empty());
}

class TRecordingBoxes : public translation::TMessageBoxes {
  public:
    std::vector<std::u16string> shown;
    int MsgBox(const std::u16string& text, int) override {
        shown.push_back(text);
        return 1;
    }
};

TEST_F(InvoiceScript, PaperChecksTellInTheGuiLanguage) {
    TRecordingBoxes boxes;
    translation::SetMessageBoxes(&boxes);
    ASSERT_TRUE(translation::ActivateGUILang(translation::kLangEnglish));
    translation::GUILanguages().getPointer(translation::GUILanguages().Count() - 1)->Load();
    {
        const TFakePrinter a5 = TFakePrinter::Mm(148, 210);
        EXPECT_TRUE(TInvoiceScript::CheckInvoicePaperSize(a5));
        EXPECT_FALSE(TInvoiceScript::CheckSlipPaperSize(a5));
    }
    {
        const TFakePrinter a6 = TFakePrinter::Mm(105, 148);
        EXPECT_FALSE(TInvoiceScript::CheckInvoicePaperSize(a6));
    }
    translation::SetMessageBoxes(nullptr);
    EXPECT_EQ(boxes.shown, (std::vector<std::u16string>{
                               u"Select A4 or larger paper size to print a payment document.",
                               u"Select A5 or larger paper size to print an invoice."}));
}

// A document an earlier version kept with a rate that takes its second
// currency past the largest amount, or an RR fund that does the same: the
// printout is made, as the document would print without that conversion
// or deduction, after a warning that names the document; the document
// keeps its own values.
TEST_F(InvoiceScript, ADocumentKeptBeyondTheLimitPrintsWithoutThatPartAfterAWarning) {
    TRegularInvoice invoice;
    invoice.GetData()->Number = u"FV/5/2026";
    SetCalcMode(invoice, kCalcNet);
    AddLine(invoice, {23, "99999999999", "122999999998.77", kBasisNet, 1000});
    SetSecondCurrency(invoice, 2, 1, 100000.0, 1, kRecalcEachAmount);
    invoice.GetData()->Recalculate = false;
    const TMarkupLines plain = layouttest::MakeDocument(Server(), invoice, settings_, madeOn_);
    invoice.GetData()->Recalculate = true;

    TRRInvoice rr;
    rr.GetData()->Number = u"RR/5/2026";
    rr.GetData()->Currency = 1;
    SetCalcMode(rr, kCalcNet);
    AddLineTo<TRRInvoiceRecord>(*rr.GetRecords(), {7, "1.00", "1.07", kBasisNet, 999999999});
    rr.GetRRData()->FundPerUnitRate = Amount("99999999999.9999");
    const TMarkupLines withoutFund = layouttest::MakeDocument(Server(), rr, settings_, madeOn_);
    rr.GetRRData()->CompensateFund = true;

    TRecordingBoxes boxes;
    translation::SetMessageBoxes(&boxes);
    TMarkupLines converted;
    TMarkupLines funded;
    EXPECT_NO_THROW(converted = layouttest::MakeDocument(Server(), invoice, settings_, madeOn_));
    EXPECT_NO_THROW(funded = layouttest::MakeDocument(Server(), rr, settings_, madeOn_));
    translation::SetMessageBoxes(nullptr);
    EXPECT_EQ(converted, plain);
    EXPECT_EQ(funded, withoutFund);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[0].find(u"FV/5/2026"), std::u16string::npos);
    EXPECT_NE(boxes.shown[0].find(u"PLN"), std::u16string::npos);
    EXPECT_NE(boxes.shown[1].find(u"RR/5/2026"), std::u16string::npos);
    EXPECT_TRUE(invoice.IsRecalculated());
    EXPECT_TRUE(rr.GetCompensateFund());
}

TEST_F(InvoiceScript, ANoteContentKeepsEveryLineAndEscapesTheTexts) {
    TCrtNote note;
    note.GetData()->Language = translation::kLangEnglish;
    TCrtDocumentData& corrected = *note.GetCorrectedData();
    corrected.Number = u"A&B/1";
    corrected.SaleDate = kNullDate;
    corrected.GetSeller()->Name = u"S<1>";
    *note.GetCorrectedContent() = u"x\r\ny";
    TInvoiceScript script(A4Sheet(), Server());
    script.Document = &note;
    script.PrintMode = 1;
    script.ApplySettings(settings_);
    TMarkupLines lines;
    script.Make(lines);
    // The note's five lines follow the upper area.
    const auto begin = std::find(lines.begin(), lines.end(),
                                 "<table transparent=\"on\" cellpadding-bottom=\"2ln\"><columns>"
                                 "<col width=\"50%\"/><col width=\"50%\"/></columns>");
    ASSERT_GE(std::distance(begin, lines.end()), 5) << "no note content";
    const auto content = [&](int i) { return *(begin + i); };
    // No sale date: the caption with nothing after it.
    EXPECT_NE(content(1).find("Invoice no: A&amp;B/1"), std::string::npos) << content(1);
    EXPECT_NE(content(1).find("Date of sale: </text>"), std::string::npos) << content(1);
    // Every party line is present, also a blank tax id.
    EXPECT_NE(content(2).find("S&lt;1&gt;"), std::string::npos) << content(2);
    EXPECT_NE(content(2).find("VAT ID: </tcell>"), std::string::npos) << content(2);
    EXPECT_EQ(content(4), "</table>");
}

// Every script names the currencies of the server it is handed, the one its
// document is read from: two servers hold currency 2 under codes and names of
// their own (neither the fixture's euro), and a script of each kind made with
// either names that server's currency only, though the second server is the
// one installed last.
TEST_F(InvoiceScript, EveryScriptNamesTheCurrencyOfTheServerItIsHanded) {
    using layouttest::TTestCurrency;
    const TTestCurrency koruna{2, u"korona", u"korony", u"koron", u"koruna", u"CZK", u"Kč"};
    const TTestCurrency franc{2, u"frank", u"franki", u"franków", u"franc", u"CHF", u"Fr."};
    TInProcessServer first;
    TInProcessServer second;
    for (const auto& [server, currency] :
         {std::pair{&first, &koruna}, std::pair{&second, &franc}}) {
        layouttest::ServeNoCurrencies(*server);
        layouttest::AddCurrency(*server, layouttest::kZloty);
        layouttest::AddCurrency(*server, *currency);
    }
    const auto make = [](TDocRendererScriptBase& script) {
        TMarkupLines lines;
        script.Make(lines);
        std::string joined;
        for (const std::string& line : lines)
            joined += line + "\n";
        return joined;
    };
    const struct {
        const char* script;
        // What names the currency on it: the code of the figures, or the
        // name of the Polish words (of 2 to 4 units: 1 234,56).
        const char16_t* TTestCurrency::*naming;
        std::function<std::string(Network::TRequestServer&)> markup;
    } cases[] = {
        {"invoice", &TTestCurrency::iso,
         [&](Network::TRequestServer& server) {
             TRegularInvoice invoice;
             layouttest::FillSale(invoice, kDocVat);
             invoice.GetData()->Currency = 2;
             AddLine(invoice, {23, "1000.00", "1230.00"});
             layouttest::MadeUnder(invoice, settings_, madeOn_);
             TInvoiceScript script(A4Sheet(), server);
             script.Document = &invoice;
             script.PrintMode = 1;
             script.ApplySettings(settings_);
             return make(script);
         }},
        {"cash voucher", &TTestCurrency::iso,
         [&](Network::TRequestServer& server) {
             TPaymentReceipt voucher;
             voucher.GetData()->Kind = StoredKind(kDocKP);
             voucher.GetData()->Number = u"KP 7/2026";
             voucher.GetData()->IssueDate = madeOn_;
             voucher.GetData()->Language = translation::kLangPolish;
             voucher.SetCurrency(2);
             voucher.SetRecipientText(u"Piekarnia, ul. Długa 5, 31-147 Kraków");
             voucher.SetRemitterText(u"Jan Nowak, Rynek 1, 00-001 Warszawa");
             voucher.SetAmount(12345600);
             TPaymentReceiptScript script(A4Sheet(), server);
             script.Document = &voucher;
             script.ApplySettings(settings_);
             return make(script);
         }},
        // A cash deposit writes the amount in words besides the code's boxes.
        {"remittance form", &TTestCurrency::pl24,
         [&](Network::TRequestServer& server) {
             TRemittanceForm form;
             form.GetData()->Language = translation::kLangPolish;
             form.SetCurrency(2);
             form.SetRecipientText(u"Piekarnia\r\nul. Długa 5, 31-147 Kraków");
             form.SetRemitterText(u"Jan Nowak\r\nRynek 1, 00-001 Warszawa");
             form.SetAmount(12345600);
             form.SetPaymentMode(kPaymentModeCash);
             form.SetTransactionType(kTransactionIncoming);
             form.SetPurpose(kPurposeCustomer);
             form.SetRecipientAccount(u"PL 61 1090 1014 0000 0712 1981 2874");
             TRemittanceFormScript script(A4Sheet(), server);
             script.Document = &form;
             script.ApplySettings(settings_);
             return make(script);
         }},
    };
    const struct {
        TInProcessServer& server;
        const TTestCurrency& own;
        const TTestCurrency& other;
    } servers[] = {{first, koruna, franc}, {second, franc, koruna}};
    for (const auto& c : cases) {
        for (const auto& s : servers) {
            const std::string own = textconv::Utf16ToUtf8(s.own.*c.naming);
            SCOPED_TRACE(std::string(c.script) + " made with the server of " + own);
            const std::string markup = c.markup(s.server);
            EXPECT_NE(markup.find(own), std::string::npos);
            for (const TTestCurrency* absent : {&s.other, &layouttest::kEuro})
                EXPECT_EQ(markup.find(textconv::Utf16ToUtf8(absent->*c.naming)), std::string::npos)
                    << textconv::Utf16ToUtf8(absent->*c.naming);
        }
    }
}

TEST(InvoiceScriptTexts, SectionsAndLines) {
    EXPECT_EQ(TInvoiceScript::GetDocLangSection(kDocVat), "VAT");
    EXPECT_EQ(TInvoiceScript::GetDocLangSection(kDocCorrectionNote), "CRTNOTE");
    EXPECT_EQ(TInvoiceScript::GetDocLangSection(kDocDailyReport), "DAILYREPORT");
    EXPECT_EQ(TInvoiceScript::GetDocLangSection(static_cast<TDocumentKind>(0)), "");
    EXPECT_EQ(TInvoiceScript::GetDocLangSection(kDocKP), "");
    WideString text;
    TInvoiceScript::AppendLine(text, u"a");
    EXPECT_EQ(text, u"a");
    TInvoiceScript::AppendLine(text, u"b");
    EXPECT_EQ(text, u"a\r\nb");
    TInvoiceScript::AppendLine(text, u"");
    EXPECT_EQ(text, u"a\r\nb\r\n");
}

}  // namespace
