// Short documents in the stacked parties layout (the issuer above the
// recipient, the grid of a settings file that sets none) and side by side:
// each takes one page, and every page is compared with its reviewed file
// under golden/. The daily report in English and German speaks its
// language.

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "invoice_script_fixture.h"
#include "model/daily_report.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"

namespace {

using layouttest::ExpectGolden;
using layouttest::Joined;
using layouttest::PageCount;

// Every text of a page, joined by blanks.
std::string PageText(const pagemarkup::TLayoutResult& layout, std::size_t page) {
    std::string text;
    const std::function<void(const pagemarkup::TBox&)> walk = [&](const pagemarkup::TBox& box) {
        for (const pagemarkup::TTextLine& line : box.lines) {
            for (const pagemarkup::TTextRun& run : line.runs)
                text += run.text.toStdString();
            text += ' ';
        }
        for (const pagemarkup::TBox& child : box.children)
            walk(child);
    };
    walk(layout.pages.at(page).sheet);
    return text;
}

class StackedParties : public layouttest::TInvoiceScriptTest {
  protected:
    void UseSideBySide() {
        TInvoiceMatrix matrix;
        TMySettings::GetFirstRunInvoiceMatrix(matrix);
        settings_.SetInvoiceMatrix(matrix);
    }

    // A seller with every detail a real one fills in, and a buyer.
    static void Parties(TBasicInvoice& invoice) {
        TCustomer& seller = *invoice.GetIssuer();
        seller.Name = u"Piekarnia \"Pod Kłosem\" Spółka Cywilna Anna i Piotr Nowakowie";
        seller.Address = u"ul. Długa 5 lok. 2\r\n31-147 Kraków";
        seller.VatId = u"676-000-00-00";
        seller.Phone = u"+48 12 345 67 89";
        seller.Email = u"biuro@podklosem.example";
        seller.BankAccount = u"PKO BP 12 1020 2892 0000 5102 0123 4567";
        TCustomer& buyer = *invoice.GetRecipient();
        buyer.Name = u"Hurtownia Spożywcza „Zbożex” Sp. z o.o.";
        buyer.Address = u"ul. Przemysłowa 12\r\n30-701 Kraków";
        buyer.VatId = u"679-000-00-00";
    }

    // Three lines at 23, 8 and 5 %, paid by transfer in 14 days.
    static void ThreeLines(TRegularInvoice& invoice, TDocumentKind kind, TCalcMode mode,
                           int language) {
        SetNumberAndLanguage(invoice, u"FV 21/2026", language);
        invoice.GetData()->Kind = StoredKind(kind);
        invoice.GetData()->IssueDate = ISOTextToDate("2026-03-02");
        invoice.GetData()->Currency = 1;
        invoice.GetInvoiceData()->CalcMode = StoredCalcMode(mode);
        TPaymentTerms& terms = *invoice.GetPaymentTerms();
        terms.Mode = kPayTransfer;
        terms.Kind = kTermDays;
        terms.Count = 14;
        Parties(invoice);
        const uint32_t basis = mode == kCalcGross ? kBasisGross : kBasisNet;
        AddLine(invoice, {23, "125.00", "153.75", basis, 2.0, u"Chleb żytni na zakwasie", u"szt."});
        AddLine(invoice, {8, "3.55", "3.83", basis, 12.5, u"Mąka żytnia typ 720", u"kg"});
        AddLine(invoice, {5, "42.00", "44.10", basis, 1.0, u"Transport", u"usł."});
    }

    // One line of milk bought from a farmer, with every optional text: the
    // agreement, remarks, the fund deducted, payment, ownership clause.
    static void OneLineRR(TRRInvoice& invoice, int language) {
        SetNumberAndLanguage(invoice, u"RR 5/2026", language);
        invoice.GetData()->Kind = StoredKind(kDocVatRR);
        invoice.GetData()->IssueDate = ISOTextToDate("2026-03-02");
        invoice.GetData()->PrintedBy = kPrintedByPurchaser;
        invoice.GetData()->Agreement = u"K/12/2026";
        invoice.GetData()->Remarks = u"Ref. 12/B";
        SetCalcMode(invoice, kCalcNet);
        invoice.GetSaleData()->DelayedOwnershipTransfer = true;
        invoice.GetPaymentTerms()->Mode = kPayTransfer;
        invoice.GetPaymentTerms()->DueDate = ISOTextToDate("2026-03-16");
        TCustomer& farmer = *invoice.GetSupplier();
        farmer.Name = u"Jan Kowalski";
        farmer.Address = u"Zawada 12\r\n32-400 Myślenice";
        farmer.Pesel = u"80010112345";
        farmer.IdNumber = u"ABC123456";
        farmer.IdIssuer = u"Wójt Gminy Myślenice";
        farmer.IdDate = ISOTextToDate("2021-05-04");
        farmer.BankAccount = u"12 1020 0000 0000 0000 0000 0000";
        TCustomer& dairy = *invoice.GetPurchaser();
        dairy.Name = u"Mleczarnia \"Zdrój\" Sp. z o.o.";
        dairy.Address = u"ul. Polna 3\r\n32-400 Myślenice";
        dairy.VatId = u"681-000-00-00";
        invoice.GetRRData()->CompensateFund = true;
        invoice.GetRRData()->FundMethod = kFundPerUnit;
        invoice.GetRRData()->Fund = 0;
        AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(),
                                    {7, "1.85", "1.98", kBasisNet, 1250.0, u"Mleko surowe", u"l"});
    }
};

struct TShortCase {
    const char* Golden;
    TDocumentKind Kind;
    TCalcMode Mode;
    int Language = translation::kLangPolish;
};

const std::vector<TShortCase> kShortCases = {
    {"stacked_vat_net.markup", kDocVat, kCalcNet},
    {"stacked_vat_gross.markup", kDocVat, kCalcGross},
    {"stacked_vat_mixed.markup", kDocVat, kCalcMixed},
    {"stacked_proforma.markup", kDocProForma, kCalcNet},
    {"stacked_vatmp.markup", kDocVatMp, kCalcNet},
    {"stacked_vat_net_en.markup", kDocVat, kCalcNet, translation::kLangEnglish},
    {"stacked_vat_net_de.markup", kDocVat, kCalcNet, translation::kLangGerman},
};

// A three-line invoice, pro forma and VAT MP take one page in either
// layout; in the stacked one the parties then stand side by side, as the
// stacked blocks alone would send the end on to a second page.
TEST_F(StackedParties, AShortDocumentTakesOnePageInEitherLayout) {
    for (const TShortCase& c : kShortCases) {
        SCOPED_TRACE(c.Golden);
        TRegularInvoice stacked;
        ThreeLines(stacked, c.Kind, c.Mode, c.Language);
        const TMarkupLines lines = Make(stacked);
        EXPECT_EQ(PageCount(lines), 1);
        ExpectGolden(lines, c.Golden);
    }
    UseSideBySide();
    for (const TShortCase& c : kShortCases) {
        SCOPED_TRACE(c.Golden);
        TRegularInvoice invoice;
        ThreeLines(invoice, c.Kind, c.Mode, c.Language);
        EXPECT_EQ(PageCount(Make(invoice)), 1);
    }
}

// A stacked document that fits its page keeps the parties stacked.
TEST_F(StackedParties, AStackedDocumentThatFitsStaysStacked) {
    TRegularInvoice invoice;
    SetNumberAndLanguage(invoice, u"FV 22/2026", translation::kLangPolish);
    invoice.GetData()->Kind = StoredKind(kDocVat);
    invoice.GetData()->IssueDate = ISOTextToDate("2026-03-02");
    Parties(invoice);
    AddLine(invoice, {23, "125.00", "153.75", kBasisNet, 2.0, u"Chleb żytni", u"szt."});
    const TMarkupLines lines = Make(invoice);
    ASSERT_EQ(PageCount(lines), 1);
    const std::string markup = Joined(lines);
    const std::size_t seller = markup.find(">SPRZEDAWCA</p>");
    const std::size_t buyer = markup.find(">NABYWCA</p>");
    ASSERT_NE(seller, std::string::npos);
    ASSERT_NE(buyer, std::string::npos);
    // Stacked: the two blocks in rows of their own.
    EXPECT_NE(markup.find("</trow>", seller), markup.find("</trow>", buyer));
}

TEST_F(StackedParties, AOneLineRRInvoiceWithEveryTextTakesOnePage) {
    for (const auto& [language, golden] :
         {std::pair{translation::kLangPolish, "stacked_rr_pl.markup"},
          std::pair{translation::kLangEnglish, "stacked_rr_en.markup"}}) {
        SCOPED_TRACE(golden);
        TRRInvoice invoice;
        OneLineRR(invoice, language);
        const TMarkupLines lines = Make(invoice);
        EXPECT_EQ(PageCount(lines), 1);
        ExpectGolden(lines, golden);
    }
}

// However the summary by rate falls at a page's foot, the page holding its
// total row also holds the summary's column captions above it: the total's
// amounts are never shown under no captions. Net and gross mode write the
// summary as a table of its own, mixed mode inside the item table.
TEST_F(StackedParties, TheTotalRowStandsUnderItsCaptionsOnEveryLength) {
    for (const TCalcMode mode : {kCalcNet, kCalcGross, kCalcMixed}) {
        for (int count = 1; count <= 40; ++count) {
            TRegularInvoice invoice;
            ThreeLines(invoice, kDocVat, mode, translation::kLangPolish);
            for (int i = 4; i <= count; ++i)
                AddLine(invoice,
                        {23, "10.00", "12.30", mode == kCalcGross ? kBasisGross : kBasisNet, 1.0,
                         u"Towar nr " + textconv::Utf8ToUtf16(std::to_string(i)), u"szt."});
            const pagemarkup::TLayoutResult layout = pagemarkup::LayoutDocument(
                pagemarkup::TMarkupDocument::Parse(Joined(Make(invoice))));
            for (std::size_t page = 0; page < layout.pages.size(); ++page) {
                const std::string text = PageText(layout, page);
                // The total's caption is the last "Razem" of the page, the
                // rates' caption ("Razem według stawek VAT") the first.
                const std::size_t total = text.rfind(" Razem ");
                const std::size_t captions = text.find("Razem według stawek VAT");
                if (total == std::string::npos || total + 1 == captions)
                    continue;
                EXPECT_LT(captions, total)
                    << count << " lines, mode " << mode << ", page " << page + 1;
                EXPECT_NE(text.find("Kwota"), std::string::npos)
                    << count << " lines, mode " << mode << ", page " << page + 1;
            }
        }
    }
}

// The English and German daily reports carry no Polish but the report's
// title, and the footer the program proposes speaks their language.
TEST_F(StackedParties, TheDailyReportInEnglishAndGerman) {
    struct TReportCase {
        int Language;
        const char* Golden;
        std::vector<std::string> Expected;
    };
    for (const TReportCase& c :
         {TReportCase{translation::kLangEnglish,
                      "daily_report_en.markup",
                      {"ISSUER", "SALES", "issuer (signature)", "Printed with Zelmora"}},
          TReportCase{
              translation::kLangGerman,
              "daily_report_de.markup",
              {"AUSSTELLER", "UMSATZ", "Aussteller (Unterschrift)", "Gedruckt mit Zelmora"}}}) {
        SCOPED_TRACE(c.Golden);
        TDailyReport report;
        SetNumberAndLanguage(report, u"ZS 2026-03-02", c.Language);
        report.GetData()->Kind = StoredKind(kDocDailyReport);
        report.GetData()->IssueDate = ISOTextToDate("2026-03-02");
        report.GetData()->Currency = 1;
        report.GetReportData()->ReportType = kDailyDetailed;
        TCustomer& issuer = *report.GetIssuer();
        issuer.Name = u"Sklep \"Pod Kłosem\"";
        issuer.Address = u"ul. Długa 5\r\n31-147 Kraków";
        AddLineTo<TDailyRecord>(*report.GetRecords(),
                                {23, "81.30", "100.00", kBasisGross, 4.0, u"Obiad dnia", u"szt."});
        const TMarkupLines lines = Make(report);
        const std::string markup = Joined(lines);
        for (const std::string& text : c.Expected)
            EXPECT_NE(markup.find(text), std::string::npos) << text;
        for (const char* polish : {"WYSTAWCA", "SPRZEDAŻ<", "wystawca (podpis)",
                                   "Wydruk z programu", "Wartość netto", "Kwota VAT"})
            EXPECT_EQ(markup.find(polish), std::string::npos) << polish;
        ExpectGolden(lines, c.Golden);
    }
}

// A footer of the user's own prints as written, in every language.
TEST_F(StackedParties, AFooterOfTheUsersOwnPrintsAsWritten) {
    settings_.AdFooter = "Piekarnia Pod Kłosem";
    for (const int language : {translation::kLangPolish, translation::kLangEnglish}) {
        TRegularInvoice invoice;
        ThreeLines(invoice, kDocVat, kCalcNet, language);
        const std::string markup = Joined(Make(invoice));
        EXPECT_NE(markup.find(">Piekarnia Pod Kłosem</text>"), std::string::npos);
        EXPECT_EQ(markup.find("Zelmora"), std::string::npos);
    }
}

}  // namespace
