// The item tables of the invoice script: the column model (widths as shares
// of their sum, the summary table fitted under the last four columns), the
// column sets and width classes of each table, the tables of documents
// without lines, and where the engine puts the summary table's columns.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "invoice_script_fixture.h"
#include "model/margin_invoice.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"

namespace {

// A width as the markup writes it, with a dot whatever the C locale (the
// Qt application object takes the environment's, where std::stod would read
// "4.85" as 4 under pl_PL).
double WidthNumber(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

using layouttest::Joined;
using layouttest::TInvoiceScriptTest;
using layouttest::TOpenInvoiceScript;
using TColumnList = TInvoiceScript::TColumnList;

// The `width` texts (without "%") of the col elements of the n-th `columns`
// element of the markup.
std::vector<std::string> ColumnWidths(const TMarkupLines& lines, int table = 0) {
    const std::string markup = Joined(lines);
    std::size_t start = 0;
    for (int i = 0; i <= table; ++i) {
        start = markup.find("<columns>", start);
        if (start == std::string::npos)
            return {};
        start += 9;
    }
    const std::string columns = markup.substr(start, markup.find("</columns>", start) - start);
    std::vector<std::string> widths;
    static const std::regex width("<col width=\"([^\"%]*)%\"");
    for (auto it = std::sregex_iterator(columns.begin(), columns.end(), width);
         it != std::sregex_iterator(); ++it)
        widths.push_back((*it)[1]);
    return widths;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// --- Column model ---

class ColumnModel : public TInvoiceScriptTest {
  protected:
    void SetUp() override {
        TInvoiceScriptTest::SetUp();
        script_.emplace(Server());
    }
    TMarkupLines Written(TColumnList columns) {
        TMarkupLines lines;
        script_->Script = &lines;
        script_->WriteColumns(columns);
        return lines;
    }
    std::optional<TOpenInvoiceScript> script_;
};

TEST_F(ColumnModel, WidthsAreWrittenAsPercentagesOfTheirSum) {
    const struct {
        std::vector<double> widths;
        std::vector<double> percent;
    } cases[] = {
        // Sum 1.00: written as they stand.
        {{0.05, 0.25, 0.07, 0.07, 0.12, 0.12, 0.08, 0.12, 0.12}, {5, 25, 7, 7, 12, 12, 8, 12, 12}},
        // Sum 1.03: in proportion to it.
        {{0.05, 0.21, 0.07, 0.07, 0.07, 0.12, 0.12, 0.08, 0.12, 0.12},
         {4.854, 20.388, 6.796, 6.796, 6.796, 11.650, 11.650, 7.767, 11.650, 11.650}},
        // Net mode, normal class, no discount: sum 0.80.
        {{0.05, 0.32, 0.07, 0.07, 0.10, 0.10, 0.09}, {6.25, 40, 8.75, 8.75, 12.5, 12.5, 11.25}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        TColumnList columns;
        for (double width : c.widths)
            columns.push_back({width, 1});
        const TMarkupLines lines = Written(columns);
        ASSERT_EQ(lines.size(), c.percent.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string written = ColumnWidths({"<columns>", lines[i], "</columns>"}).at(0);
            EXPECT_NEAR(WidthNumber(written), c.percent[i], 0.0005) << lines[i];
            // Canonical number text: a point, no exponent, no run of zeros.
            EXPECT_EQ(written.find_first_of(",eE"), std::string::npos) << written;
            EXPECT_EQ(written.find("0000"), std::string::npos) << written;
        }
    }
    // The exact texts of the two round sets.
    EXPECT_EQ(Written({{0.05, 2}, {0.25, 0}, {0.7, 1}})[1],
              "<col width=\"25%\" textalign=\"left\" />");
    const TMarkupLines net =
        Written({{0.05, 2}, {0.32, 0}, {0.07, 2}, {0.07, 2}, {0.10, 1}, {0.10, 1}, {0.09, 2}});
    EXPECT_EQ(net[0], "<col width=\"6.25%\" textalign=\"center\" />");
    EXPECT_EQ(net[6], "<col width=\"11.25%\" textalign=\"center\" />");
}

TEST_F(ColumnModel, AnAlignmentOutsideTheThreeIsWrittenLeft) {
    const TMarkupLines lines = Written({{0.25, 0}, {0.25, 1}, {0.25, 2}, {0.25, 3}});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "<col width=\"25%\" textalign=\"left\" />");
    EXPECT_EQ(lines[1], "<col width=\"25%\" textalign=\"right\" />");
    EXPECT_EQ(lines[2], "<col width=\"25%\" textalign=\"center\" />");
    EXPECT_EQ(lines[3], "<col width=\"25%\" textalign=\"left\" />");
}

TEST_F(ColumnModel, TheSummaryGetsTheSharesItsColumnsWouldHaveInTheItemTable) {
    const struct {
        std::vector<double> columns;
        std::vector<double> summary;
        std::vector<double> fitted;
        double share;
    } cases[] = {
        {{0.05, 0.21, 0.07, 0.07, 0.07, 0.12, 0.12, 0.08},
         {0, 0.12, 0.08, 0.12, 0.12},
         {0.12 / 0.79, 0.08 / 0.79, 0.12 / 0.79, 0.12 / 0.79},
         0.44 / 0.79},
        {{0.05, 0.32, 0.07, 0.07, 0.10, 0.10, 0.09},
         {0, 0.10, 0.09, 0.10, 0.10},
         {0.125, 0.1125, 0.125, 0.125},
         0.4875},
        // No separate summary: the list stays empty and the share as given.
        {{0.05, 0.95}, {}, {}, 0.0},
    };
    for (const auto& c : cases) {
        TColumnList columns;
        for (double width : c.columns)
            columns.push_back({width, 1});
        std::vector<double> summary = c.summary;
        double share = 0.0;
        script_->FitColumnWidths(columns, summary, share);
        ASSERT_EQ(summary.size(), c.fitted.size());
        for (std::size_t i = 0; i < summary.size(); ++i)
            EXPECT_NEAR(summary[i], c.fitted[i], 1e-12) << i;
        EXPECT_NEAR(share, c.share, 1e-12);
        // The item columns themselves are left as they were.
        EXPECT_EQ(columns.size(), c.columns.size());
    }
}

// --- Column sets and width classes ---

struct TVatCase {
    TCalcMode Mode;
    uint32_t DiscountType;
    bool RecalcFlag;
    const char* Amount;  // the one line's price and so the largest total
    std::vector<double> Widths;
    bool SmallFont;
    int Spacer;  // columns left of the summary columns in the item table; 0: none
};

const double kNormalName = 0.32, kNormalNameDisc = 0.28, kWideName = 0.25, kWideNameDisc = 0.21;

const TVatCase kVatCases[] = {
    {kCalcNet, 0, false, "99999.99", {0.05, kNormalName, 0.07, 0.07, 0.10, 0.10, 0.09}, false, 0},
    {kCalcNet, 0, false, "100000.00", {0.05, kWideName, 0.07, 0.07, 0.12, 0.12, 0.08}, false, 0},
    {kCalcNet, 0, false, "1000000.00", {0.05, kWideName, 0.07, 0.07, 0.12, 0.12, 0.08}, true, 0},
    {kCalcGross,
     kDiscountDocument,
     false,
     "100.00",
     {0.05, kNormalNameDisc, 0.07, 0.07, 0.07, 0.10, 0.10, 0.09},
     false,
     0},
    {kCalcMixed,
     kDiscountProduct,
     false,
     "100.00",
     {0.05, kNormalNameDisc, 0.07, 0.07, 0.07, 0.10, 0.10, 0.09, 0.10, 0.10},
     false,
     6},
    {kCalcMixed,
     0,
     false,
     "100000.00",
     {0.05, kWideName, 0.07, 0.07, 0.12, 0.12, 0.08, 0.12, 0.12},
     false,
     5},
    {kCalcMixed,
     kDiscountCustomer,
     false,
     "100000.00",
     {0.05, kWideNameDisc, 0.07, 0.07, 0.07, 0.12, 0.12, 0.08, 0.12, 0.12},
     false,
     6},
    // The recalculation flag (here without a second currency) always asks
    // for the smaller font and makes the class wide above 999.99.
    {kCalcMixed,
     0,
     true,
     "999.99",
     {0.05, kNormalName, 0.07, 0.07, 0.10, 0.10, 0.09, 0.10, 0.10},
     true,
     5},
    {kCalcMixed,
     0,
     true,
     "1000.00",
     {0.05, kWideName, 0.07, 0.07, 0.12, 0.12, 0.08, 0.12, 0.12},
     true,
     5},
};

class VatColumns : public TInvoiceScriptTest, public ::testing::WithParamInterface<TVatCase> {};

TEST_P(VatColumns, ModeDiscountAndSizeChooseTheColumns) {
    const TVatCase& c = GetParam();
    TRegularInvoice invoice;
    SetNumberAndLanguage(invoice, u"FV 1/2026", translation::kLangPolish);
    SetCalcMode(invoice, c.Mode);
    invoice.GetInvoiceData()->DiscountType = c.DiscountType;
    invoice.GetData()->Recalculate = c.RecalcFlag;
    AddLine(invoice, {0, c.Amount, c.Amount, c.Mode == kCalcGross ? kBasisGross : kBasisNet, 1.0});
    ASSERT_EQ(invoice.GetLargestAmount(), Amount(c.Amount));

    const TMarkupLines lines = ItemTable(invoice);
    const std::vector<std::string> widths = ColumnWidths(lines);
    ASSERT_EQ(widths.size(), c.Widths.size());
    const double sum = std::accumulate(c.Widths.begin(), c.Widths.end(), 0.0);
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_NEAR(WidthNumber(widths[i]), c.Widths[i] / sum * 100.0, 1e-9) << i;

    const std::string markup = Joined(lines);
    EXPECT_EQ(Count(markup, "fontsize=\""), c.SmallFont ? (c.Mode == kCalcMixed ? 1 : 2) : 0);
    if (c.Spacer > 0) {
        // Summary caption, one rate row, total caption and total row.
        EXPECT_EQ(Count(markup, "<tcell border=\"0\" transparent=\"on\" colspan=\"" +
                                    std::to_string(c.Spacer) + "\">"),
                  4);
    } else {
        EXPECT_EQ(Count(markup, "border=\"0\""), 0);
        // The summary table: four columns of the item table's units, its
        // width their share of the body.
        const std::vector<std::string> summary = ColumnWidths(lines, 1);
        ASSERT_EQ(summary.size(), 4u);
        const double amount = c.Widths[c.Widths.size() - 2];
        const double rate = c.Widths.back();
        EXPECT_NEAR(WidthNumber(summary[0]), amount / sum * 100.0, 1e-9);
        EXPECT_NEAR(WidthNumber(summary[1]), rate / sum * 100.0, 1e-9);
        const std::regex width("<table width=\"([0-9.]+)%\" align=\"right\"");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(markup, match, width));
        EXPECT_NEAR(WidthNumber(match[1]), (3 * amount + rate) / sum * 100.0, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VatColumns, ::testing::ValuesIn(kVatCases));

struct TGrossPricedCase {
    bool Receipt;
    uint32_t DiscountType;
    bool RecalcFlag;
    const char* Amount;
    std::vector<std::string> Widths;
    int Spacer;
};

const TGrossPricedCase kGrossPricedCases[] = {
    {true, 0, true, "999.90", {"6", "46", "9", "9", "15", "15"}, 5},
    {true, 0, true, "1000.00", {"6", "42", "9", "9", "17", "17"}, 5},
    {true, 0, false, "5000.00", {"6", "46", "9", "9", "15", "15"}, 5},
    {true, kDiscountProduct, false, "10.00", {"6", "46", "9", "9", "9", "15", "15"}, 6},
    {false, 0, false, "10000.00", {"5", "61", "9", "9", "16"}, 4},
    {false, 0, true, "9999.90", {"5", "61", "9", "9", "16"}, 4},
    {false, 0, true, "10000.00", {"5", "59", "9", "9", "16"}, 4},
    {false, kDiscountDocument, false, "10.00", {"5", "61", "9", "9", "9", "16"}, 5},
};

class GrossPricedColumns : public TInvoiceScriptTest,
                           public ::testing::WithParamInterface<TGrossPricedCase> {};

TEST_P(GrossPricedColumns, FixedSetsByKindDiscountAndFlag) {
    const TGrossPricedCase& c = GetParam();
    const TLineInput line{0, c.Amount, c.Amount, kBasisGross, 1.0};
    TReceipt receipt;
    TMarginInvoice margin;
    TBasicInvoice& document = c.Receipt ? static_cast<TBasicInvoice&>(receipt) : margin;
    if (c.Receipt)
        AddLineTo<TReceiptRecord>(*receipt.GetRecords(), line);
    else
        AddLineTo<TMarginInvoiceRecord>(*margin.GetRecords(), line);
    SetNumberAndLanguage(document, u"R 1/2026", translation::kLangPolish);
    document.GetInvoiceData()->DiscountType = c.DiscountType;
    document.GetData()->Recalculate = c.RecalcFlag;

    const TMarkupLines lines = ItemTable(document);
    EXPECT_EQ(ColumnWidths(lines), c.Widths);
    const std::string markup = Joined(lines);
    EXPECT_EQ(Count(markup, "fontsize="), 0);
    EXPECT_EQ(Count(markup, "<tcell border=\"0\" transparent=\"on\" colspan=\"" +
                                std::to_string(c.Spacer) + "\">"),
              2);
}

INSTANTIATE_TEST_SUITE_P(Cases, GrossPricedColumns, ::testing::ValuesIn(kGrossPricedCases));

// A correction line of the invoice's one line, its after quantity changed.
void FillCorrection(TCrtInvoice& correction, TCalcMode mode, uint32_t discountType) {
    TRegularInvoice invoice;
    SetCalcMode(invoice, mode);
    invoice.GetInvoiceData()->DiscountType = discountType;
    AddLine(invoice, {23, "100.00", "123.00", kBasisNet, 2.0});
    invoice.FillCorrectionInvoice(correction, false);
    TCrtSubrecord& after = *correction.GetRecords()->GetRecord(0)->GetAfter();
    after.GetQuantity()->Quantity = 1.0;
    after.Recalculate();
}

class CorrectionColumns : public TInvoiceScriptTest {};

TEST_F(CorrectionColumns, LabelColumnDiscountAndSpacer) {
    const struct {
        TCalcMode Mode;
        uint32_t DiscountType;
        std::vector<double> Widths;
        int Spacer;
    } cases[] = {
        {kCalcMixed, 0, {0.05, 0.22, 0.09, 0.07, 0.08, 0.10, 0.10, 0.08, 0.10, 0.10}, 6},
        {kCalcMixed,
         kDiscountDocument,
         {0.05, 0.18, 0.09, 0.07, 0.08, 0.08, 0.10, 0.10, 0.08, 0.10, 0.10},
         7},
        {kCalcNet, 0, {0.05, 0.22, 0.09, 0.07, 0.08, 0.10, 0.10, 0.08}, 0},
    };
    for (const auto& c : cases) {
        TCrtInvoice correction;
        SetNumberAndLanguage(correction, u"FK 1/2026", translation::kLangPolish);
        FillCorrection(correction, c.Mode, c.DiscountType);
        const TMarkupLines lines = ItemTable(correction);
        const std::vector<std::string> widths = ColumnWidths(lines);
        ASSERT_EQ(widths.size(), c.Widths.size()) << c.Mode;
        const double sum = std::accumulate(c.Widths.begin(), c.Widths.end(), 0.0);
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(WidthNumber(widths[i]), c.Widths[i] / sum * 100.0, 1e-9) << i;
        const std::string markup = Joined(lines);
        // Mixed mode: the caption and row of the one rate, the caption and
        // row of the total, each led by the spacer.
        if (c.Spacer > 0)
            EXPECT_EQ(Count(markup, "<tcell border=\"0\" transparent=\"on\" colspan=\"" +
                                        std::to_string(c.Spacer) + "\">"),
                      4);
        else
            EXPECT_EQ(ColumnWidths(lines, 1).size(), 4u);
        // Three rows per line: the number and name span them.
        EXPECT_EQ(Count(markup, "rowspan=\"3\""), 2);
        EXPECT_EQ(Count(markup, "borderstyle-bottom=\"dot\""), 2 * (widths.size() - 2));
        EXPECT_EQ(Count(markup, "borderstyle-bottom=\"solid\""), widths.size() - 2);
    }
}

// The prompt text of a new correction line is printed as no reason at all:
// the line's cell is the same as for an empty reason, in either interface
// language's prompt; a typed reason is printed under the name.
TEST_F(CorrectionColumns, ThePromptIsPrintedAsAnEmptyReason) {
    const auto nameCell = [this](const std::u16string& title) {
        TCrtInvoice correction;
        SetNumberAndLanguage(correction, u"FK 1/2026", translation::kLangPolish);
        FillCorrection(correction, kCalcMixed, 0);
        correction.GetRecords()->GetRecord(0)->Title = title;
        return Joined(ItemTable(correction));
    };
    const std::string empty = nameCell(u"");
    for (const std::u16string title :
         {u"<przyczyna korekty>", u"<reason for correction>", u" <przyczyna korekty> "}) {
        const std::string markup = nameCell(title);
        EXPECT_EQ(markup, empty);
        EXPECT_EQ(markup.find("korekty&gt;"), std::string::npos);
        EXPECT_EQ(markup.find("correction&gt;"), std::string::npos);
    }
    const std::string typed = nameCell(u"Zwrot 1 szt.");
    EXPECT_NE(typed, empty);
    EXPECT_NE(typed.find("Zwrot 1 szt."), std::string::npos);
}

// --- The summary table on the page ---

struct TPlacedCell {
    double Left;
    double Right;
};

// The cells of row `row` of each top-level table of the first page, in
// hundredths of a millimetre from the sheet's left edge.
std::vector<std::vector<TPlacedCell>> TableRows(const TMarkupLines& lines, std::size_t row) {
    EnsureGuiApp();
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(Joined(lines)));
    std::vector<std::vector<TPlacedCell>> tables;
    const std::function<void(const pagemarkup::TBox&, double)> walk =
        [&](const pagemarkup::TBox& box, double x) {
            if (box.kind == pagemarkup::TBoxKind::Table) {
                std::vector<const pagemarkup::TBox*> rows;
                for (const pagemarkup::TBox& child : box.children)
                    if (child.kind == pagemarkup::TBoxKind::Row)
                        rows.push_back(&child);
                std::vector<TPlacedCell> cells;
                if (row < rows.size())
                    for (const pagemarkup::TBox& cell : rows[row]->children)
                        cells.push_back({x + box.x + rows[row]->x + cell.x,
                                         x + box.x + rows[row]->x + cell.x + cell.width});
                tables.push_back(cells);
                return;
            }
            for (const pagemarkup::TBox& child : box.children)
                walk(child, x + box.x);
        };
    walk(layout.pages.at(0).sheet, 0.0);
    return tables;
}

class SummaryTablePlace : public TInvoiceScriptTest {};

// In net and gross mode the separate summary table stands at the right edge
// under the item table, and each of its columns is as wide as the item
// table's amount and rate columns: the columns it would have as the item
// table's last four.
TEST_F(SummaryTablePlace, ItsColumnsAreAsWideAsTheItemTablesAmountAndRateColumns) {
    const struct {
        bool Correction;
        TCalcMode Mode;
        uint32_t DiscountType;
        bool RecalcFlag;
    } cases[] = {
        {false, kCalcNet, 0, false},
        {false, kCalcGross, kDiscountDocument, false},
        {false, kCalcNet, 0, true},
        {true, kCalcNet, 0, false},
        {true, kCalcGross, kDiscountProduct, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Correction) + " " + std::to_string(StoredCalcMode(c.Mode)));
        TRegularInvoice invoice;
        TCrtInvoice correction;
        TBasicInvoice* document = &invoice;
        if (c.Correction) {
            SetNumberAndLanguage(correction, u"FK 1/2026", translation::kLangPolish);
            FillCorrection(correction, c.Mode, c.DiscountType);
            document = &correction;
        } else {
            SetNumberAndLanguage(invoice, u"FV 1/2026", translation::kLangPolish);
            SetCalcMode(invoice, c.Mode);
            invoice.GetInvoiceData()->DiscountType = c.DiscountType;
            AddLine(invoice,
                    {23, "100.00", "123.00", c.Mode == kCalcGross ? kBasisGross : kBasisNet, 3.0});
        }
        document->GetData()->Recalculate = c.RecalcFlag;
        // The caption row of the summary table is one cell; its second row
        // has the four captions.
        // The whole page has the upper area's table first and the
        // signatures' table last; the item and summary tables lie between.
        auto header = TableRows(Make(*document), 0);
        auto captions = TableRows(Make(*document), 1);
        ASSERT_EQ(header.size(), 4u);
        header = {header[1], header[2]};
        captions = {captions[1], captions[2]};
        const std::vector<TPlacedCell>& items = header[0];
        const std::vector<TPlacedCell>& summary = captions[1];
        ASSERT_GE(items.size(), 7u);
        ASSERT_EQ(summary.size(), 4u);
        const TPlacedCell& amount = items[items.size() - 2];
        const TPlacedCell& rate = items.back();
        const double amountWidth = amount.Right - amount.Left;
        EXPECT_NEAR(summary[3].Right, rate.Right, 1.0);
        EXPECT_NEAR(summary[0].Right - summary[0].Left, amountWidth, 2.0);
        EXPECT_NEAR(summary[1].Right - summary[1].Left, rate.Right - rate.Left, 2.0);
        EXPECT_NEAR(summary[2].Right - summary[2].Left, amountWidth, 2.0);
        EXPECT_NEAR(summary[3].Right - summary[3].Left, amountWidth, 2.0);
        // Adjacent: the four columns fill the table without gaps.
        for (std::size_t i = 1; i < summary.size(); ++i)
            EXPECT_NEAR(summary[i].Left, summary[i - 1].Right, 1.0);
    }
}

// --- Documents without lines ---

class EmptyDocument : public TInvoiceScriptTest {};

TEST_F(EmptyDocument, HeaderSummaryCaptionsAndATotalOfZeros) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<TBasicInvoice>()> make;
        std::vector<std::string> captions;  // beside the header's "Lp."
        int zeros;                          // total cells of 0,00
        int tables = 1;                     // 2: a separate summary table
    } cases[] = {
        {"VAT mixed",
         [] { return std::make_unique<TRegularInvoice>(); },
         {"Razem według stawek VAT", "Razem"},
         3},
        {"VAT net",
         [] {
             auto invoice = std::make_unique<TRegularInvoice>();
             SetCalcMode(*invoice, kCalcNet);
             return invoice;
         },
         {"Razem według stawek VAT", "Kwota&#13;&#10;VAT", "Razem"},
         3,
         2},
        {"receipt", [] { return std::make_unique<TReceipt>(); }, {"Razem"}, 1},
        {"margin", [] { return std::make_unique<TMarginInvoice>(); }, {"Razem"}, 1},
        {"correction mixed", [] { return std::make_unique<TCrtInvoice>(); }, {"Razem korekta"}, 3},
        {"correction gross",
         [] {
             auto correction = std::make_unique<TCrtInvoice>();
             SetCalcMode(*correction, kCalcGross);
             return correction;
         },
         {"Razem według stawek VAT", "Kwota&#13;&#10;VAT", "Razem korekta"},
         3,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TBasicInvoice> document = c.make();
        SetNumberAndLanguage(*document, u"X 1/2026", translation::kLangPolish);
        if (document->GetData()->Kind.GetValue() == 0)
            document->GetData()->Kind = StoredKind(kDocVat);
        const std::string markup = Joined(ItemTable(*document));
        EXPECT_EQ(Count(markup, ">Lp.</tcell>"), 1);
        EXPECT_EQ(Count(markup, "<tcell>1</tcell>"), 0);
        EXPECT_EQ(Count(markup, "rowspan"), 0);
        for (const std::string& caption : c.captions)
            EXPECT_EQ(Count(markup, ">" + caption + "</tcell>"), 1) << caption;
        EXPECT_EQ(Count(markup, "<tcell>0,00</tcell>"), c.zeros);
        EXPECT_EQ(Count(markup, "</table>"), c.tables);
    }
}

// --- Odd inputs ---

class VatContent : public TInvoiceScriptTest {};

// A calculation mode outside 1 to 3 is laid out as net mode, without the
// caption row of the summary table; a symbol of blanks prints no
// parentheses.
TEST_F(VatContent, AnUnknownModeAndABlankSymbol) {
    TRegularInvoice invoice;
    SetNumberAndLanguage(invoice, u"FV 1/2026", translation::kLangPolish);
    invoice.GetData()->Kind = StoredKind(kDocVat);
    SetCalcMode(invoice, CalcModeOf(7));
    AddLine(invoice, {23, "10.00", "12.30", kBasisNet, 1.0, u"Śruba", u"szt."})
        .GetProduct()
        ->StatSymbol = u"   ";
    const std::string markup = Joined(ItemTable(invoice));
    EXPECT_EQ(ColumnWidths(ItemTable(invoice)).size(), 7u);
    EXPECT_EQ(ColumnWidths(ItemTable(invoice), 1).size(), 4u);
    EXPECT_EQ(Count(markup, "Razem według stawek VAT"), 1);
    EXPECT_EQ(Count(markup, "Kwota&#13;&#10;VAT"), 0);
    EXPECT_EQ(Count(markup, "<tcell>Śruba</tcell>"), 1);
}

}  // namespace
