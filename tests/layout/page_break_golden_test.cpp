// Printouts that run over pages compared with reviewed files under golden/
// page by page: repeated table headers, page numbers on continuation pages,
// the footer and signatures kept with the content, and the page texts of
// list reports on every page.

#include <gtest/gtest.h>

#include <optional>

#include <QString>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "invoice_script_fixture.h"
#include "layout/table_script_writer.h"
#include "model/daily_report.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "printed_area_check.h"
#include "printout_text_check.h"
#include "shell/services/table_script.h"
#include "whole_words_check.h"

namespace {

using layouttest::ExpectGolden;
using layouttest::Has;
using layouttest::Joined;

pagemarkup::TLayoutResult Layout(const TMarkupLines& lines) {
    EnsureGuiApp();
    return pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(Joined(lines)));
}

class PageBreakGolden : public layouttest::TInvoiceScriptTest {
  protected:
    // A seller as a real one fills the settings in: name, address, tax
    // number, phone, e-mail and bank account.
    static void RealisticParties(TRegularInvoice& invoice) {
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

    static void Head(TRegularInvoice& invoice, const char16_t* number) {
        SetNumberAndLanguage(invoice, number, translation::kLangPolish);
        invoice.GetData()->Kind = StoredKind(kDocVat);
        invoice.GetData()->IssueDate = ISOTextToDate("2026-03-02");
        invoice.GetData()->Currency = 1;
        TPaymentTerms& terms = *invoice.GetPaymentTerms();
        terms.Mode = kPayTransfer;
        terms.Kind = kTermDays;
        terms.Count = 14;
    }

    // The original and one copy, as the program prints by default.
    TMarkupLines MakeWithCopy(TBasicInvoice& document) {
        layouttest::MadeUnder(document, settings_, madeOn_);
        TInvoiceScript script(A4Sheet(), Server());
        script.Document = &document;
        script.ApplySettings(settings_);
        script.PrintMode = 0;
        script.Copies = 1;
        TMarkupLines lines;
        script.Make(lines);
        return lines;
    }
};

// What a box at the top of a page stands for, from the markup line it
// starts on: the signatures' table, the footer or the page numbers, or
// content.
enum class TPart { Content, Signatures, Footer, PageNumbers };

class TPageParts {
  public:
    explicit TPageParts(const TMarkupLines& lines) {
        const std::string text = Joined(lines);
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            lines_.push_back(text.substr(start, end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
    }

    TPart Of(const pagemarkup::TBox& box) const {
        const std::string& line = lines_.at(static_cast<std::size_t>(box.sourceLine - 1));
        const auto starts = [&](const char* prefix) { return line.rfind(prefix, 0) == 0; };
        if (starts("<table transparent=\"on\" breakable=\"off\" keepwithprevious=\"on\""))
            return TPart::Signatures;
        if (starts("<div transparent=\"on\" position=\"absolute\" onpages=\"several\""))
            return TPart::PageNumbers;
        if (starts("<div transparent=\"on\" position=\"absolute\" left="))
            return TPart::Footer;
        return TPart::Content;
    }

    // The pages (from 1) whose top-level boxes are all signatures, footer or
    // page numbers.
    std::vector<int> PagesWithoutContent(const pagemarkup::TLayoutResult& layout) const {
        std::vector<int> pages;
        for (const pagemarkup::TLayoutPage& page : layout.pages) {
            bool content = false;
            for (const pagemarkup::TBox& box : page.sheet.children)
                content = content || Of(box) == TPart::Content;
            if (!content)
                pages.push_back(page.number);
        }
        return pages;
    }

  private:
    std::vector<std::string> lines_;
};

// Every text a page shows, fields filled in, joined by blanks.
std::string PageText(const pagemarkup::TLayoutResult& layout, int page) {
    std::string text;
    const std::function<void(const pagemarkup::TBox&)> walk = [&](const pagemarkup::TBox& box) {
        for (const pagemarkup::TTextLine& line : box.lines) {
            for (const pagemarkup::TTextRun& run : line.runs)
                text += pagemarkup::RunText(run, layout, page).toStdString();
            text += ' ';
        }
        for (const pagemarkup::TBox& child : box.children)
            walk(child);
    };
    walk(layout.pages.at(static_cast<std::size_t>(page - 1)).sheet);
    return text;
}

void AddNumberedLines(TRegularInvoice& invoice, int count) {
    for (int i = 1; i <= count; ++i)
        AddLine(invoice, {i % 3 == 0 ? 8.0 : 23.0, std::to_string(i) + ".25", "0", kBasisNet,
                          static_cast<double>(i % 7 + 1),
                          u"Towar nr " + textconv::Utf8ToUtf16(std::to_string(i)), u"szt."});
}

// 120 lines, original and copy: each copy numbers its own pages, every page
// after a copy's first starts with the column captions, the totals, the
// signatures and the footer end each copy, and no page holds them alone.
TEST_F(PageBreakGolden, ALongInvoiceRepeatsItsCaptionsAndNumbersItsPages) {
    TRegularInvoice invoice;
    Head(invoice, u"FV 18/2026");
    RealisticParties(invoice);
    AddNumberedLines(invoice, 120);
    const TMarkupLines lines = MakeWithCopy(invoice);
    const pagemarkup::TLayoutResult layout = Layout(lines);
    const int pages = static_cast<int>(layout.pages.size());
    ASSERT_EQ(pages % 2, 0);
    const int perCopy = pages / 2;
    ASSERT_GE(perCopy, 3);
    for (int page = 1; page <= pages; ++page) {
        const std::string text = PageText(layout, page);
        const int n = (page - 1) % perCopy + 1;
        // Every page names its copy in its running line.
        EXPECT_TRUE(Has(text, std::string("FV 18/2026 \xE2\x80\x93 ") +
                                  (page <= perCopy ? "oryginał" : "kopia") +
                                  " \xE2\x80\x93 strona " + std::to_string(n) + " z " +
                                  std::to_string(perCopy)))
            << "page " << page << ": " << text.substr(0, 200);
        EXPECT_TRUE(Has(text, "Nazwa towaru / usługi")) << "page " << page;
        const bool last = n == perCopy;
        EXPECT_EQ(Has(text, "Do zapłaty"), last) << "page " << page;
        EXPECT_EQ(Has(text, "sprzedawca (podpis)"), last) << "page " << page;
        EXPECT_EQ(Has(text, "Wydruk z programu Zelmora"), last) << "page " << page;
        EXPECT_EQ(Has(text, "FAKTURA VAT nr FV 18/2026"), n == 1) << "page " << page;
        if (n == 1) {
            EXPECT_TRUE(Has(text, page == 1 ? "oryginał" : "kopia")) << "page " << page;
        }
    }
    EXPECT_TRUE(TPageParts(lines).PagesWithoutContent(layout).empty());
    ExpectGolden(lines, "vat_120_lines_with_copy.markup");
}

// The running line of a page: its text boxes' runs, laid out.
const pagemarkup::TTextLine* RunningLine(const pagemarkup::TLayoutPage& page,
                                         const std::string& start) {
    std::vector<const pagemarkup::TBox*> boxes{&page.sheet};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (const pagemarkup::TTextLine& line : boxes[i]->lines)
            if (!line.runs.empty() && line.runs.front().text.toStdString().rfind(start, 0) == 0)
                return &line;
        for (const pagemarkup::TBox& child : boxes[i]->children)
            boxes.push_back(&child);
    }
    return nullptr;
}

// 340 lines with a copy: ten pages a copy or more. "strona 1 z 10" is spaced as
// "strona 10 z 10": the number takes its own width on each page, one blank
// on either side, and the line still ends at the right margin.
TEST_F(PageBreakGolden, PageNumbersAreEvenlySpacedOnEveryPageOfEachCopy) {
    TRegularInvoice invoice;
    Head(invoice, u"FV 19/2026");
    RealisticParties(invoice);
    AddNumberedLines(invoice, 340);
    const TMarkupLines lines = MakeWithCopy(invoice);
    const pagemarkup::TLayoutResult layout = Layout(lines);
    ASSERT_EQ(layout.pages.size() % 2, 0u);
    const int perCopy = static_cast<int>(layout.pages.size()) / 2;
    ASSERT_GE(perCopy, 10);
    std::optional<double> rightEdge;
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        SCOPED_TRACE(page.number);
        const pagemarkup::TTextLine* line = RunningLine(page, "FV 19/2026");
        ASSERT_NE(line, nullptr);
        QString text;
        for (const pagemarkup::TTextRun& run : line->runs)
            text += pagemarkup::RunText(run, layout, page.number);
        const int n = (page.number - 1) % perCopy + 1;
        EXPECT_EQ(text.toStdString(), std::string("FV 19/2026 \xE2\x80\x93 ") +
                                          (page.number <= perCopy ? "oryginał" : "kopia") +
                                          " \xE2\x80\x93 strona " + std::to_string(n) + " z " +
                                          std::to_string(perCopy));
        // Each run starts where the one before it ends: no room is kept for
        // digits the number does not have.
        for (std::size_t r = 1; r < line->runs.size(); ++r)
            EXPECT_NEAR(line->runs[r].x, line->runs[r - 1].x + line->runs[r - 1].width, 0.5) << r;
        const double right = line->x + line->width;
        if (!rightEdge)
            rightEdge = right;
        EXPECT_NEAR(right, *rightEdge, 0.5);
    }
    EXPECT_EQ(layouttest::LayoutFaults(lines), std::vector<std::string>{});
    ExpectGolden(lines, "vat_340_lines_with_copy.markup");
}

// A German invoice in euro of 40 lines whose goods are long compounds: no
// word is cut without a hyphen, the unit "Pauschale" stays whole, and a
// compound too wide for its column breaks at a syllable.
TEST_F(PageBreakGolden, GermanCompoundsBreakAtSyllablesWithAHyphen) {
    TRegularInvoice invoice;
    SetNumberAndLanguage(invoice, u"RE 7/2026", translation::kLangGerman);
    invoice.GetData()->Kind = StoredKind(kDocVat);
    invoice.GetData()->IssueDate = ISOTextToDate("2026-03-02");
    invoice.GetData()->Currency = 2;
    RealisticParties(invoice);
    const char16_t* kGoods[] = {
        u"Rindfleischetikettierungsüberwachungsaufgabenübertragungsgesetz-Beratung",
        u"Grundstücksverkehrsgenehmigungszuständigkeitsübertragungsverordnung",
        u"Umsatzsteuervoranmeldungsrückerstattungsprüfung",
        u"Kraftfahrzeughaftpflichtversicherungsbeitragsberechnung",
    };
    for (int i = 1; i <= 40; ++i)
        AddLine(invoice, {19.0, std::to_string(100 + i) + ".50", "0", kBasisNet, 1.0, kGoods[i % 4],
                          i % 2 == 0 ? u"Pauschale" : u"Stunde"});
    layouttest::MadeUnder(invoice, settings_, madeOn_);
    TInvoiceScript script(A4Sheet(), Server());
    script.Document = &invoice;
    script.ApplySettings(settings_);
    script.PrintMode = 1;
    TMarkupLines lines;
    script.Make(lines);
    ASSERT_NE(Joined(lines).find("lang=\"de\""), std::string::npos);
    EXPECT_EQ(layouttest::LayoutFaults(lines), std::vector<std::string>{});
    const pagemarkup::TLayoutResult layout = Layout(lines);
    int hyphenated = 0;
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        const std::string text = PageText(layout, page.number);
        EXPECT_EQ(text.find("Pauschal "), std::string::npos) << page.number;
        for (std::size_t at = text.find("- "); at != std::string::npos;
             at = text.find("- ", at + 1))
            ++hyphenated;
    }
    EXPECT_GT(hyphenated, 0);
    ExpectGolden(lines, "vat_de_compounds.markup");
}

// Three lines and a seller with every detail, in the layout a new data
// folder starts with: the original and the copy take one page each, with no
// page numbers.
// The kinds no reviewed printout shows over several pages, 70 lines each in
// every document language: every page of every copy names the document, its
// copy (the daily report has none) and its page of how many.
TEST_F(PageBreakGolden, EveryKindNamesItsDocumentCopyAndPageOnEveryPage) {
    for (const int language :
         {translation::kLangPolish, translation::kLangEnglish, translation::kLangGerman}) {
        const auto check = [&](TBasicInvoice& document, TDocumentKind kind) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", language " +
                         std::to_string(language));
            document.GetData()->Kind = StoredKind(kind);
            document.GetData()->IssueDate = ISOTextToDate("2026-03-02");
            document.GetData()->Currency = 1;
            const TMarkupLines lines = MakeWithCopy(document);
            const pagemarkup::TLayoutResult layout = Layout(lines);
            // Two pages or more a copy; the daily report is printed once.
            EXPECT_GE(layout.pages.size(), kind == kDocDailyReport ? 2u : 4u);
            EXPECT_EQ(layouttest::PrintoutTextFaults(lines, layout), std::vector<std::string>{});
        };
        TRRInvoice rr;
        SetNumberAndLanguage(rr, u"RR 4/2026", language);
        for (int i = 1; i <= 70; ++i)
            AddLineTo<TRRInvoiceRecord>(
                *rr.GetRecords(),
                {7, "1.85", "1.98", kBasisNet, 10.0,
                 u"Mleko partia " + textconv::Utf8ToUtf16(std::to_string(i)), u"l"});
        check(rr, kDocVatRR);
        for (const TDocumentKind kind : {kDocProForma, kDocInternal}) {
            TRegularInvoice invoice;
            SetNumberAndLanguage(invoice, u"PF 5/2026", language);
            AddNumberedLines(invoice, 70);
            check(invoice, kind);
        }
        TDailyReport report;
        SetNumberAndLanguage(report, u"ZS 2026-03-02", language);
        for (int i = 1; i <= 70; ++i)
            AddLineTo<TDailyRecord>(
                *report.GetRecords(),
                {23, "8.13", "10.00", kBasisGross, 1.0,
                 u"Obiad nr " + textconv::Utf8ToUtf16(std::to_string(i)), u"szt."});
        check(report, kDocDailyReport);
    }
}

TEST_F(PageBreakGolden, AShortInvoiceWithAFullSellerTakesOnePagePerCopy) {
    TInvoiceMatrix matrix;
    TMySettings::GetFirstRunInvoiceMatrix(matrix);
    settings_.SetInvoiceMatrix(matrix);
    TRegularInvoice invoice;
    Head(invoice, u"FV 21/2026");
    RealisticParties(invoice);
    AddLine(invoice,
            {23, "1250.00", "1537.50", kBasisNet, 2.0, u"Chleb żytni na zakwasie", u"szt."});
    AddLine(invoice, {8, "35.50", "38.34", kBasisNet, 12.5, u"Mąka żytnia typ 720", u"kg"});
    AddLine(invoice, {23, "420.00", "516.60", kBasisNet, 1.0, u"Transport", u"usł."});
    const TMarkupLines lines = MakeWithCopy(invoice);
    const pagemarkup::TLayoutResult layout = Layout(lines);
    ASSERT_EQ(layout.pages.size(), 2u);
    for (int page = 1; page <= 2; ++page) {
        const std::string text = PageText(layout, page);
        EXPECT_TRUE(Has(text, page == 1 ? "oryginał" : "kopia")) << "page " << page;
        EXPECT_TRUE(Has(text, "nr konta: PKO BP")) << "page " << page;
        EXPECT_TRUE(Has(text, "sprzedawca (podpis)")) << "page " << page;
        EXPECT_TRUE(Has(text, "Wydruk z programu Zelmora")) << "page " << page;
        EXPECT_FALSE(Has(text, "strona")) << "page " << page;
    }
    ExpectGolden(lines, "vat_3_lines_full_seller.markup");
}

// The running line of an invoice over two pages stands in the top margin,
// clear of a printer's unprintable strip and of the content, whatever the
// top margin and the font size: a margin too small to hold it grows on the
// printout, and the setting stays as it was.
TEST_F(PageBreakGolden, TheRunningLineStandsClearOfThePrintersStrip) {
    for (const int size : {10, 14})
        for (const int margin : {0, 5, 10, 12, 15, 25}) {
            SCOPED_TRACE("font " + std::to_string(size) + " pt, top margin " +
                         std::to_string(margin) + " mm");
            settings_.DocumentFont.BaseSize = size;
            settings_.DocumentSpacing.MarginTop = margin;
            TRegularInvoice invoice;
            Head(invoice, u"FV 22/2026");
            RealisticParties(invoice);
            AddNumberedLines(invoice, 30);
            layouttest::MadeUnder(invoice, settings_, madeOn_);
            TInvoiceScript script(A4Sheet(), Server());
            script.Document = &invoice;
            script.ApplySettings(settings_);
            TMarkupLines lines;
            script.Make(lines);
            const pagemarkup::TLayoutResult layout = Layout(lines);
            ASSERT_GE(layout.pages.size(), 2u);
            for (const pagemarkup::TLayoutPage& page : layout.pages)
                EXPECT_NE(RunningLine(page, "FV 22/2026"), nullptr) << "page " << page.number;
            EXPECT_EQ(layouttest::PrintedAreaFaults(lines, layouttest::TPrintedArea::PrinterStrips),
                      std::vector<std::string>{});
            EXPECT_GE(script.PaddingTop, margin);
            EXPECT_EQ(settings_.DocumentSpacing.MarginTop, margin);
            if (size == 10 && margin == 10)
                ExpectGolden(lines, "vat_two_pages_top_margin_10.markup");
        }
}

// Wherever the content ends, the signatures and the footer never make a page
// of their own: in the stacked and the side-by-side layouts, in Polish,
// English and German, for lengths from one that fits one page to ones that
// run the table onto the next page.
TEST_F(PageBreakGolden, NoPageHoldsOnlyTheSignaturesOrTheFooter) {
    TInvoiceMatrix compact;
    TMySettings::GetFirstRunInvoiceMatrix(compact);
    TInvoiceMatrix stacked;
    TMySettings::GetDefaultInvoiceMatrix(stacked);
    for (const TInvoiceMatrix& matrix : {stacked, compact}) {
        settings_.SetInvoiceMatrix(matrix);
        for (const int language :
             {translation::kLangPolish, translation::kLangEnglish, translation::kLangGerman}) {
            std::set<std::size_t> pageCounts;
            for (int count = 1; count <= 34; ++count) {
                TRegularInvoice invoice;
                Head(invoice, u"FV 30/2026");
                invoice.GetData()->Language = static_cast<uint32_t>(language);
                RealisticParties(invoice);
                AddNumberedLines(invoice, count);
                const TMarkupLines lines = Make(invoice);
                const pagemarkup::TLayoutResult layout = Layout(lines);
                EXPECT_EQ(TPageParts(lines).PagesWithoutContent(layout), std::vector<int>{})
                    << count << " lines, language " << language
                    << (matrix == compact ? ", side by side" : ", stacked");
                // The footer is on the page of the signatures, in the
                // document's language.
                const std::string last = PageText(layout, static_cast<int>(layout.pages.size()));
                const char* footer =
                    language == translation::kLangPolish    ? "Wydruk z programu Zelmora"
                    : language == translation::kLangEnglish ? "Printed with Zelmora"
                                                            : "Gedruckt mit Zelmora";
                EXPECT_TRUE(Has(last, footer)) << count;
                // Page numbers in the document's language, on several pages only.
                const std::string of = std::to_string(layout.pages.size());
                const std::string pageOf =
                    language == translation::kLangPolish    ? "strona " + of + " z " + of
                    : language == translation::kLangEnglish ? "page " + of + " of " + of
                                                            : "Seite " + of + " von " + of;
                EXPECT_EQ(Has(last, " \xE2\x80\x93 " + pageOf), layout.pages.size() > 1)
                    << count << " lines, language " << language;
                pageCounts.insert(layout.pages.size());
            }
            // The lengths run the end of the content across the page's foot.
            EXPECT_EQ(pageCounts, (std::set<std::size_t>{1, 2})) << language;
        }
    }
}

// The texts of a row's cells, joined by blanks.
std::string RowText(const pagemarkup::TBox& row) {
    std::string text;
    const std::function<void(const pagemarkup::TBox&)> walk = [&](const pagemarkup::TBox& box) {
        for (const pagemarkup::TTextLine& line : box.lines)
            for (const pagemarkup::TTextRun& run : line.runs)
                text += run.text.toStdString() + " ";
        for (const pagemarkup::TBox& child : box.children)
            walk(child);
    };
    walk(row);
    return text;
}

// Where the rows of the summary by rate stand: for each page, the rows of
// its tables in order.
std::vector<std::vector<std::string>> RowsByPage(const pagemarkup::TLayoutResult& layout) {
    std::vector<std::vector<std::string>> pages;
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        std::vector<std::string> rows;
        for (const pagemarkup::TBox& box : page.sheet.children)
            if (box.kind == pagemarkup::TBoxKind::Table)
                for (const pagemarkup::TBox& row : box.children)
                    rows.push_back(RowText(row));
        pages.push_back(rows);
    }
    return pages;
}

// The pages (from 1) where a caption of the summary by rate ("Razem według
// stawek VAT", "Razem") is the last row.
std::vector<int> PagesEndingInACaption(const pagemarkup::TLayoutResult& layout) {
    std::vector<int> pages;
    const auto rows = RowsByPage(layout);
    for (std::size_t p = 0; p < rows.size(); ++p)
        if (!rows[p].empty() &&
            (rows[p].back() == "Razem według stawek VAT " || rows[p].back() == "Razem "))
            pages.push_back(static_cast<int>(p) + 1);
    return pages;
}

// The markup with no row kept with the next, as the summary was written
// before it kept with its captions.
TMarkupLines WithoutKeptRows(TMarkupLines lines) {
    const std::string kept = " keepwithnext=\"on\"";
    for (std::string& line : lines)
        for (std::size_t at = line.find(kept); at != std::string::npos; at = line.find(kept, at))
            line.erase(at, kept.size());
    return lines;
}

// Whatever the length, a caption of the summary by rate never ends a page:
// when the amounts and the signatures take the end of the table to the next
// page, a caption goes along with the rows it heads. Mixed mode writes the
// summary inside the item table, net mode as a table of its own. The
// lengths include ones where, the rows not kept together, a caption stays
// behind alone; the first of those in mixed mode is compared page by page.
TEST_F(PageBreakGolden, TheSummaryCaptionsGoToTheNextPageWithTheirRows) {
    std::vector<std::string> leftBehind;  // the cases a caption ends a page in when not kept
    TMarkupLines golden;
    for (const TCalcMode mode : {kCalcMixed, kCalcNet}) {
        for (int count = 30; count <= 56; ++count) {
            TRegularInvoice invoice;
            Head(invoice, u"FV 31/2026");
            RealisticParties(invoice);
            invoice.GetInvoiceData()->CalcMode = StoredCalcMode(mode);
            AddNumberedLines(invoice, count);
            const TMarkupLines lines = Make(invoice);
            EXPECT_EQ(PagesEndingInACaption(Layout(lines)), std::vector<int>{})
                << count << " lines, mode " << mode;
            if (PagesEndingInACaption(Layout(WithoutKeptRows(lines))).empty())
                continue;
            leftBehind.push_back(std::to_string(count) + " lines, mode " +
                                 std::to_string(StoredCalcMode(mode)));
            if (golden.empty() && mode == kCalcMixed)
                golden = lines;
        }
    }
    EXPECT_GE(leftBehind.size(), 2u);
    ASSERT_FALSE(golden.empty());
    ExpectGolden(golden, "vat_summary_on_next_page.markup");
}

// A list report over several pages: both page texts on every page, the
// page number counting on.
TEST_F(PageBreakGolden, AListReportPrintsItsPageTextsOnEveryPage) {
    TTableScriptParams params;
    params.Kind = tsPDF;
    InitTableScriptParams(A4Sheet(), params);
    params.ColCount = 3;
    params.HeaderRow = true;
    params.Title = "Klienci";
    params.ColWidths = {0.5, 0.25, 0.25};
    params.FirstPageText = u"#pagenum#";
    params.SecondPageText = u"Wydruk z programu Zelmora";
    params.Cells = {"Nazwa", "NIP", "Kwota"};
    for (int i = 1; i <= 150; ++i)
        params.Cells.insert(params.Cells.end(), {"Klient nr " + std::to_string(i),
                                                 "676-000-" + std::to_string(10 + i % 90) + "-00",
                                                 std::to_string(i * 7) + ",50"});
    ASSERT_TRUE(MakeTableScript(params));
    const pagemarkup::TLayoutResult layout = Layout(params.Output);
    ASSERT_GE(layout.pages.size(), 3u);
    for (int page = 1; page <= static_cast<int>(layout.pages.size()); ++page) {
        const std::string text = PageText(layout, page);
        EXPECT_TRUE(Has(text, "Wydruk z programu Zelmora")) << "page " << page;
        // The page number: a field on the sheet itself, showing the page.
        std::vector<std::string> numbers;
        for (const pagemarkup::TBox& box :
             layout.pages[static_cast<std::size_t>(page - 1)].sheet.children)
            for (const pagemarkup::TTextLine& line : box.lines)
                for (const pagemarkup::TTextRun& run : line.runs)
                    if (run.field == pagemarkup::TFillType::PageNum)
                        numbers.push_back(pagemarkup::RunText(run, layout, page).toStdString());
        EXPECT_EQ(numbers, std::vector<std::string>{std::to_string(page)}) << "page " << page;
    }
    ExpectGolden(params.Output, "table_list_pages.markup");
}

// The lines of a cell's text as laid out.
std::size_t CellLines(const pagemarkup::TBox& cell) {
    std::size_t lines = 0;
    for (const pagemarkup::TBox& paragraph : cell.children)
        lines += paragraph.lines.size();
    return lines;
}

// A customers list as the list window hands it over (name, address, NIP,
// PESEL) on portrait A4 as a PDF, its captions in Cells and no rows yet.
TTableScriptParams CustomersListParams(int fontSize) {
    TTableScriptParams params;
    params.Kind = tsPDF;
    InitTableScriptParams(A4Sheet(), params);
    params.ColCount = 4;
    params.HeaderRow = true;
    params.Title = "Zapisani kontrahenci";
    params.PageWidthMm = 210;
    params.PageHeightMm = 297;
    params.FontSize = fontSize;
    params.ColWidths = {0.35, 0.35, 0.15, 0.15};
    params.ColTypes = {0, 0, 0, 0};
    params.Cells = {"Nazwa", "Adres", "NIP", "PESEL"};
    return params;
}

// A customers list as the list window hands it over (name, address on two
// lines in the store, NIP, PESEL), on portrait A4 at 10 pt, sized to its
// texts: every address prints on one line, and so does every row whose
// name is not one of the long ones; the columns take the page's width.
TEST_F(PageBreakGolden, ACustomersListSizesItsColumnsToItsTexts) {
    TTableScriptParams params = CustomersListParams(10);
    params.MarginLeft = params.MarginRight = params.MarginTop = params.MarginBottom = 10;
    params.PageNumberText = u"Strona %s z %s";
    const std::string names[] = {"Przedsiębiorstwo Handlowo-Usługowe \"Kowalski\" Jan Kowalski",
                                 "Alfa sp. z o.o.", "Zakład Stolarski Jan Nowak",
                                 "Hurtownia Spożywcza Żuraw s.c."};
    const std::string cities[] = {"31-147 Kraków", "80-180 Gdańsk", "90-001 Łódź"};
    for (int r = 0; r < 90; ++r)
        params.Cells.insert(params.Cells.end(),
                            {names[r % 4] + " " + std::to_string(r + 1),
                             "ul. Długa " + std::to_string(r + 1) + "/3\r\n" + cities[r % 3],
                             r % 3 != 0 ? "PL8567346215" : "", r % 3 != 0 ? "" : "44051401359"});
    FitTableToPaper(params);
    ASSERT_TRUE(MakeTableScript(params));
    const pagemarkup::TLayoutResult layout = Layout(params.Output);
    // Per column, the cells (header rows among them) over one line.
    std::vector<std::size_t> overOneLine(4, 0);
    for (const pagemarkup::TLayoutPage& page : layout.pages)
        for (const pagemarkup::TBox& table : page.sheet.children) {
            if (table.kind != pagemarkup::TBoxKind::Table)
                continue;
            EXPECT_NEAR(table.width, 190 * pagemarkup::kUnitsPerMm, 1.0);
            for (const pagemarkup::TBox& row : table.children) {
                ASSERT_EQ(row.children.size(), 4u);
                for (std::size_t c = 0; c < 4; ++c)
                    if (CellLines(row.children[c]) > 1)
                        ++overOneLine[c];
            }
        }
    // Only the 23 long names take two lines.
    EXPECT_EQ(overOneLine, (std::vector<std::size_t>{23, 0, 0, 0}));
    EXPECT_EQ(layout.pages.size(), 2u);
    ExpectGolden(params.Output, "customers_list_pages.markup");
}

// A customers list whose every name is over 60 characters, as companies
// register them, beside short addresses: the names' column is not squeezed
// to its caption's width with each name on six lines while the address
// column stands half empty; a name takes three lines at most, its address
// two, and no word is set smaller to fit.
TEST_F(PageBreakGolden, NamesOverSixtyCharactersKeepAColumnOfTheirOwn) {
    TTableScriptParams params = CustomersListParams(9);
    params.Cells.insert(params.Cells.end(),
                        {"Przedsiębiorstwo Handlowo-Usługowe Kowalski i Wspólnicy Sp. z o.o.",
                         "ul. Długa 15/3\r\n00-950 Warszawa", "7740001454", "",
                         "Zakłady Mechaniczne Wielkopolska Spółka Produkcyjna Sp. z o.o.",
                         "ul. Poznańska 124\r\n62-035 Kórnik", "5260250274", ""});
    FitTableToPaper(params);
    EXPECT_GT(params.ColWidths[0], params.ColWidths[1]);
    ASSERT_TRUE(MakeTableScript(params));
    const pagemarkup::TLayoutResult layout = Layout(params.Output);
    EXPECT_EQ(layouttest::LayoutFaults(params.Output), std::vector<std::string>{});
    ASSERT_EQ(layout.pages.size(), 1u);
    for (const pagemarkup::TBox& table : layout.pages[0].sheet.children) {
        if (table.kind != pagemarkup::TBoxKind::Table)
            continue;
        for (std::size_t r = 1; r < table.children.size(); ++r) {
            const pagemarkup::TBox& row = table.children[r];
            ASSERT_EQ(row.children.size(), 4u);
            EXPECT_LE(CellLines(row.children[0]), 3u) << "row " << r;
            EXPECT_LE(CellLines(row.children[1]), 2u) << "row " << r;
        }
    }
}

// The document register and the customers list as the list windows hand
// them over, in each interface language at 10, 12 and 14 pt: the seller
// and, for the register, the month under the title, numbers such as
// "FV/12/12/2026" and amounts each on one line, the columns sized to their
// texts across the page. The captions and heading are the interface
// language's (a list report follows the interface, which speaks Polish and
// English).
TEST_F(PageBreakGolden, ListReportsInEachInterfaceLanguageAtEverySize) {
    struct TLanguageCase {
        int language;
        const char* code;
        const char* month;
        const char* registerTitle;
        std::vector<std::string> registerCaptions;
        const char* customersTitle;
        std::vector<std::string> customersCaptions;
    };
    const TLanguageCase languages[] = {
        {translation::kLangPolish,
         "pl",
         "grudzień 2026",
         "Zapisane faktury VAT",
         {"Numer", "Data wystawienia", "Kontrahent", "Netto", "VAT", "Brutto", "Waluta"},
         "Zapisani kontrahenci",
         {"Nazwa", "Adres", "NIP", "PESEL"}},
        {translation::kLangEnglish,
         "en",
         "December 2026",
         "Saved VAT invoices",
         {"Number", "Date of issue", "Customer", "Net", "VAT", "Gross", "Currency"},
         "Saved customers",
         {"Name", "Address", "VAT ID", "PESEL"}},
    };
    const std::string names[] = {"Przedsiębiorstwo Handlowo-Usługowe \"Kowalski\" Jan Kowalski",
                                 "Alfa sp. z o.o.", "Zakład Stolarski Jan Nowak",
                                 "Hurtownia Spożywcza Żuraw s.c."};
    const std::string cities[] = {"31-147 Kraków", "80-180 Gdańsk", "90-001 Łódź"};
    const std::string amounts[][3] = {
        {"20\u00A0825,75", "4\u00A0789,92", "25\u00A0615,67"},
        {"1\u00A0944,44", "155,55", "2\u00A0099,99"},
        {"7,32", "1,68", "9,00"},
        {"4\u00A0555\u00A0555,51", "1\u00A0047\u00A0777,77", "5\u00A0603\u00A0333,28"}};
    const auto paper = [](TTableScriptParams& params, int size) {
        params.Kind = tsPDF;
        InitTableScriptParams(A4Sheet(), params);
        params.HeaderRow = true;
        params.PageWidthMm = 210;
        params.PageHeightMm = 297;
        params.FontSize = size;
        params.MarginLeft = params.MarginRight = params.MarginTop = params.MarginBottom = 10;
    };
    // The interface speaks a language once its texts are loaded: only then
    // do the captions, the heading and the page's language follow it.
    const auto speak = [](int language) {
        translation::TLanguageRecord* record = translation::GUILanguages().FindByCode(language);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->Load());
        ASSERT_TRUE(translation::ActivateGUILang(language));
    };
    for (const TLanguageCase& language : languages) {
        speak(language.language);
        const std::string seller =
            GLS_LngStr("BASEOBJECTLISTWND", "ReportSeller", "Zelmora Sp. z o.o.") + ", " +
            GLS_LngStr("BASEOBJECTLISTWND", "ReportNIP", "768-000-24-66");
        const std::u16string pageOf = GLS_LngStrW("BASEOBJECTLISTWND", "ReportPageOf");
        for (const int size : {10, 12, 14}) {
            const std::string suffix =
                std::string("_") + language.code + "_" + std::to_string(size) + ".markup";
            SCOPED_TRACE(suffix);
            TTableScriptParams documents;
            paper(documents, size);
            documents.ColCount = 7;
            documents.Title = language.registerTitle;
            documents.HeadingLines = {
                seller, GLS_LngStr("BASEOBJECTLISTWND", "ReportPeriod", language.month)};
            documents.PageNumberText = pageOf;
            documents.ColWidths = {0.12, 0.12, 0.34, 0.1, 0.1, 0.1, 0.12};
            documents.ColTypes = {0, 0, 0, 5, 5, 5, 0};
            documents.ColAligns = {kTableAlignLeft,  kTableAlignCenter, kTableAlignLeft,
                                   kTableAlignRight, kTableAlignRight,  kTableAlignRight,
                                   kTableAlignCenter};
            documents.Cells = language.registerCaptions;
            for (int r = 0; r < 24; ++r) {
                const std::string(&amount)[3] = amounts[r == 17 ? 3 : r % 3];
                documents.Cells.insert(
                    documents.Cells.end(),
                    {"FV/" + std::to_string(r + 1) + "/12/2026",
                     "2026-12-" + std::string(r < 9 ? "0" : "") + std::to_string(r + 1),
                     names[r % 4], amount[0], amount[1], amount[2], "PLN"});
            }
            FitTableToPaper(documents);
            ASSERT_TRUE(MakeTableScript(documents));

            TTableScriptParams customers;
            paper(customers, size);
            customers.ColCount = 4;
            customers.Title = language.customersTitle;
            customers.HeadingLines = {seller};
            customers.PageNumberText = pageOf;
            customers.ColWidths = {0.35, 0.35, 0.15, 0.15};
            customers.ColTypes = {0, 0, 0, 0};
            customers.Cells = language.customersCaptions;
            for (int r = 0; r < 24; ++r)
                customers.Cells.insert(
                    customers.Cells.end(),
                    {names[r % 4] + " " + std::to_string(r + 1),
                     "ul. Długa " + std::to_string(r + 1) + "/3\r\n" + cities[r % 3],
                     r % 3 != 0 ? "PL8567346215" : "", r % 3 != 0 ? "" : "44051401359"});
            FitTableToPaper(customers);
            ASSERT_TRUE(MakeTableScript(customers));

            for (const auto& [params, golden] :
                 {std::pair{&documents, "sized_documents_list" + suffix},
                  std::pair{&customers, "sized_customers_list" + suffix}}) {
                SCOPED_TRACE(golden);
                const pagemarkup::TLayoutResult layout = Layout(params->Output);
                EXPECT_EQ(layouttest::LayoutFaults(params->Output), std::vector<std::string>{});
                const std::size_t columns = static_cast<std::size_t>(params->ColCount);
                for (const pagemarkup::TLayoutPage& page : layout.pages) {
                    for (const pagemarkup::TBox& table : page.sheet.children) {
                        if (table.kind != pagemarkup::TBoxKind::Table)
                            continue;
                        // Across the page between its margins.
                        EXPECT_NEAR(table.width, 190 * pagemarkup::kUnitsPerMm, 1.0);
                        // Numbers, dates, tax numbers and amounts on one line
                        // (the captions' row, first on each page, may wrap).
                        for (std::size_t r = 1; r < table.children.size(); ++r) {
                            const pagemarkup::TBox& row = table.children[r];
                            ASSERT_EQ(row.children.size(), columns);
                            for (std::size_t c = 0; c < columns; ++c) {
                                if (params == &customers ? c >= 2 : c != 2) {
                                    EXPECT_LE(CellLines(row.children[c]), 1u)
                                        << "page " << page.number << " column " << c;
                                }
                            }
                        }
                    }
                }
                const std::string first = PageText(layout, 1);
                for (const std::string& line : params->HeadingLines)
                    EXPECT_TRUE(Has(first, line)) << line;
                // The page in the interface's language.
                EXPECT_NE(
                    Joined(params->Output).find(std::string(" lang=\"") + language.code + "\""),
                    std::string::npos);
                ExpectGolden(params->Output, golden);
            }
        }
    }
    speak(translation::kLangPolish);
}

}  // namespace
