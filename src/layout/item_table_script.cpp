// The item tables of the invoice script: the column model shared by the VAT
// and correction tables, the VAT table (with the daily report's sale block),
// the receipt and margin tables and the correction table.
//
// Every table is one `table` element. Cells carry no link to their columns
// but their order, so each table writes its captions and cells under exactly
// the conditions under which it appended the columns. In net and gross mode
// the summary by VAT rate is a separate right-aligned table whose columns
// get the shares of the body width they would have as the item table's last
// four columns, so the two tables line up.

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/text_utils.h"
#include "layout/invoice_script.h"
#include "layout/unbroken_text.h"
#include "model/amount_text.h"
#include "model/calc_mode.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/item_line.h"
#include "model/margin_invoice.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/geometry/rect_geometry.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"

namespace {

using TColumnList = TInvoiceScript::TColumnList;

constexpr int8_t kLeft = 0;
constexpr int8_t kRight = 1;
constexpr int8_t kCenter = 2;

// Thresholds of the largest total, in ten-thousandths.
constexpr Money kSmallFontAbove = 9'999'999'000;  // 999,999.90
constexpr Money kWideAbove = 999'999'900;         // 99,999.99
constexpr Money kWideRecalcAbove = 9'999'900;     // 999.99
constexpr Money kReceiptWideAbove = 9'999'000;    // 999.90
constexpr Money kMarginWideAbove = 99'999'000;    // 9,999.90

// A caption of the document language: a "||" in the text breaks the line.
WideString Caption(const std::string& section, const char* key) {
    return GLS_LngLinesW(section, key, kMarkupLineBreak);
}

std::string Escaped(const std::string& text) {
    return StrForRender(text);
}
std::string Escaped(const WideString& text) {
    return StrForRender(text);
}

std::string Cell(const std::string& content) {
    return "<tcell>" + content + "</tcell>";
}
std::string CenteredCell(const std::string& content) {
    return "<tcell textalign=\"center\">" + content + "</tcell>";
}
std::string SpacerCell(int span) {
    return "<tcell border=\"0\" transparent=\"on\" colspan=\"" + std::to_string(span) +
           "\"></tcell>";
}

// A quantity, its thousands grouped, in one piece.
std::string QuantityText(const TProductQuantity& quantity) {
    return KeptTogether(quantity.GetQuantityText());
}
std::string RateText(double rate) {
    return TaxRateToText(rate, false, true);
}
std::string DiscountText(double fraction) {
    return RateToPercentText(fraction) + "%";
}
// The escaped amount and, when `second` is set, CR LF and the escaped
// amount in the recalculation currency.
std::string WithSecondLine(const std::string& first, const std::string& second) {
    return second.empty() ? Escaped(first) : Escaped(first) + "\r\n" + Escaped(second);
}

// The product's name, with its statistical symbol in parentheses when the
// symbol is not blank.
WideString NameWithSymbol(const TProduct& product) {
    WideString name = product.Name.GetValue();
    const WideString symbol = TrimBlanksW(product.StatSymbol.GetValue());
    if (!symbol.empty())
        name += u" (" + symbol + u")";
    return name;
}

// The lines of a list not flagged deleted, in order, by position: the n-th
// active line of a list is a walk of its own.
template <class TLine, class TList, class TVisit>
void ForEachLine(const TList* list, TVisit visit) {
    if (list == nullptr)
        return;
    int index = 0;
    for (int32_t position = 0; position < list->GetCount(); ++position) {
        auto* line = dynamic_cast<TLine*>(list->GetItem(position));
        if (line != nullptr && !line->IsDeleted)
            visit(*line, index++);
    }
}

// The working values every table with a second currency fixes first, and
// the server whose currencies name the amounts (the script's).
struct TCurrencies {
    bool Converted = false;  // the document's conversion test
    uint32_t Base = 0;
    uint32_t Recalc = 0;
    Network::TRequestServer& Server;

    TCurrencies(const TBasicInvoice& document, Network::TRequestServer& server) : Server(server) {
        Converted = document.IsRecalculated();
        Base = document.GetData()->Currency.GetValue();
        Recalc = document.GetData()->RecalcCurrency.GetValue();
    }
    // An amount with 2 decimals and the ISO code of `currency` (none for 0),
    // in one piece: "25 615,67 PLN" never breaks across lines.
    std::string Amount(Money value, uint32_t currency) const {
        return KeptTogether(FormatAmountDocEx(Server, value, currency, false, 2));
    }
    // A unit price with the product's decimals, 0 counting as 2, in one
    // piece.
    std::string Price(Money value, int decimals, uint32_t currency) const {
        return KeptTogether(
            FormatAmountDoc(Server, value, decimals == 0 ? 2 : decimals, currency, false));
    }
    // The code of the totals and the rate rows: the base currency when
    // converted.
    uint32_t Totals() const { return Converted ? Base : 0; }
    // The second line of a value: empty when not converted.
    std::string SecondLine(Money value) const {
        return Converted ? Amount(value, Recalc) : std::string();
    }
};

}  // namespace

// --- Column model ---

void TInvoiceScript::FitColumnWidths(const TColumnList& columns, std::vector<double>& summaryWidths,
                                     double& summaryShare) {
    if (summaryWidths.empty())
        return;
    double own = summaryShare;
    for (double width : summaryWidths)
        own += width;
    double all = 0.0;
    for (const TColumnDescription& column : columns)
        all += column.Width;
    summaryWidths[0] = all - own;
    geometry::NormalizeDoublePrecisionSet(summaryWidths, 1.0);
    summaryWidths.erase(summaryWidths.begin());
    summaryShare = 0.0;
    for (double width : summaryWidths)
        summaryShare += width;
}

void TInvoiceScript::WriteColumns(TColumnList& columns) {
    std::vector<double> widths;
    widths.reserve(columns.size());
    for (const TColumnDescription& column : columns)
        widths.push_back(column.Width);
    geometry::NormalizeDoublePrecisionSet(widths, 1.0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i].Width = widths[i];
        const char* align = columns[i].Alignment == kCenter  ? "center"
                            : columns[i].Alignment == kRight ? "right"
                                                             : "left";
        AppendMarkup("<col width=\"" + FloatToCanonicalText(columns[i].Width * 100.0) +
                     "%\" textalign=\"" + align + "\" />");
    }
}

namespace {

// The rows and cells every item table writes, in the script's colours and
// fonts.
class TTableFrame {
  public:
    explicit TTableFrame(const TInvoiceScript& script)
        : Lines(VCLColorToHTMLColorStr(script.Colors.Lines)),
          CellBackground(VCLColorToHTMLColorStr(script.Colors.CellBackground)),
          HeaderBackground(VCLColorToHTMLColorStr(script.Colors.HeaderBackground)),
          CellFont(script.CellTextFont),
          HeaderFont(script.HeaderTextFont) {}

    // The borders, colours and padding shared by the item and summary tables.
    std::string BorderAttributes() const {
        return "border-top=\"0.1mm\" border-right=\"0.1mm\" cellborder-left=\"0.1mm\" "
               "cellborder-bottom=\"0.1mm\" bordercolor=\"" +
               Lines + "\" cellbordercolor=\"" + Lines + "\" cellpadding=\"0.15ln\"";
    }
    // `fontAttribute` is empty or a complete attribute.
    std::string TableOpening(const std::string& fontAttribute, double marginLines) const {
        return "<table transparent=\"on\" " + Prefixed(fontAttribute) + BorderAttributes() +
               " margin-bottom=\"" + FloatToCanonicalText(marginLines) + "ln\">";
    }
    // The column captions' row, repeated on every page the table runs on to.
    std::string ColumnCaptionRow() const { return Repeated(HeaderRow()); }
    std::string ColumnCaptionRowBackgroundFirst() const {
        return Repeated(HeaderRowBackgroundFirst());
    }
    std::string HeaderRow() const {
        return "<trow transparent=\"off\" " + HeaderFont + " bcgcolor=\"" + HeaderBackground +
               "\">";
    }
    std::string ItemRow() const {
        return "<trow transparent=\"off\" " + CellFont + " bcgcolor=\"" + CellBackground + "\">";
    }
    // A row with the background first, as the summary rows and every row of
    // the correction table have it.
    std::string HeaderRowBackgroundFirst() const {
        return "<trow transparent=\"off\" bcgcolor=\"" + HeaderBackground + "\" " + HeaderFont +
               ">";
    }
    std::string ValueRow() const {
        return "<trow transparent=\"off\" bcgcolor=\"" + CellBackground + "\" " + CellFont + ">";
    }
    // The caption cell over the summary columns (`span` 0: no colspan).
    std::string CaptionCell(const std::string& caption, int span) const {
        return "<tcell textalign=\"center\"" +
               (span > 0 ? " colspan=\"" + std::to_string(span) + "\"" : std::string()) +
               " bcgcolor=\"" + HeaderBackground + "\" " + HeaderFont + ">" + caption + "</tcell>";
    }

    static std::string Repeated(const std::string& row) {
        return "<trow header=\"on\"" + row.substr(5);
    }
    // A row that never ends a page: a caption never stays behind without
    // the rows it heads.
    static std::string KeptWithNext(const std::string& row) {
        return "<trow keepwithnext=\"on\"" + row.substr(5);
    }
    // The caption row that opens the summary closing an item table: it never
    // ends a page, and never opens one either, so that the last item row
    // goes along with the summary and a page never shows the repeated
    // column captions over the summary and no item row.
    static std::string SummaryCaptionRow() {
        return "<trow keepwithprevious=\"on\" keepwithnext=\"on\" transparent=\"off\">";
    }

    std::string Lines;
    std::string CellBackground;
    std::string HeaderBackground;
    std::string CellFont;
    std::string HeaderFont;

  private:
    static std::string Prefixed(const std::string& attribute) {
        return attribute.empty() ? std::string() : attribute + " ";
    }
};

// The values of one summary row: a rate's, or the totals (rate unused).
using TSummaryValues = TRateTotals;

// The summary by VAT rate of a VAT or correction table and its total row,
// written where the calculation mode puts them.
struct TRateSummary {
    std::string Section;
    const char* TotalKey = "TotalSummary";  // caption of the total row
    TCalcMode Mode = kCalcMixed;
    std::string HeaderRow;       // the opening of the summary's caption row
    int Spacer = 0;              // columns left of the summary columns
    std::string FontAttribute;   // the tables' font size, or empty
    std::vector<double> Widths;  // the fitted summary widths
    double Share = 0.0;
    std::vector<TSummaryValues> Rates;
    TSummaryValues Totals;
};

void WriteRateSummary(const TTableFrame& frame, const TCurrencies& currencies,
                      const TRateSummary& summary, double verticalSpacing,
                      const std::function<void(std::string)>& out) {
    const bool mixed = summary.Mode == kCalcMixed;
    const bool gross = summary.Mode == kCalcGross;
    const uint32_t code = currencies.Totals();
    const auto amount = [&](Money value, Money converted) {
        return Cell(
            WithSecondLine(currencies.Amount(value, code), currencies.SecondLine(converted)));
    };
    // Four cells in the mode's order: gross first and net last in gross mode.
    const auto fourCells = [&](const TSummaryValues& v, const std::string& rate) {
        const std::string net = amount(v.Net, v.RecalcNet);
        const std::string tax = amount(v.Tax, v.RecalcTax);
        const std::string grossCell = amount(v.Gross, v.RecalcGross);
        return gross ? grossCell + Cell(rate) + tax + net : net + Cell(rate) + tax + grossCell;
    };
    const std::string spacer = SpacerCell(summary.Spacer);

    // The summary stays in one piece: its captions with every rate, the
    // rates with the total. A total row that went on to the next page alone
    // would stand under no captions (or, in mixed mode, under nothing but
    // the item table's repeated header), its amounts not told apart.
    const std::string captionRow = TTableFrame::KeptWithNext("<trow transparent=\"off\">");
    const auto rateRow = [&](std::size_t) { return TTableFrame::KeptWithNext(frame.ValueRow()); };
    if (mixed) {
        // Mixed mode lists the rates inside the item table.
        out(TTableFrame::SummaryCaptionRow() + spacer +
            frame.CaptionCell(Escaped(Caption(summary.Section, "RatesSummary")), 4) + "</trow>");
        for (std::size_t i = 0; i < summary.Rates.size(); ++i) {
            const TSummaryValues& rate = summary.Rates[i];
            out(rateRow(i));
            out(spacer);
            out(fourCells(rate, Escaped(RateText(rate.Rate))) + "</trow>");
        }
        out(captionRow + spacer +
            frame.CaptionCell(Escaped(Caption(summary.Section, summary.TotalKey)), 4) + "</trow>");
        out(frame.ValueRow());
        out(spacer);
        out(fourCells(summary.Totals, std::string()) + "</trow>");
        return;
    }

    // A separate table at the right edge. Its width is a share of the body
    // width, as the item table's is, so its columns stand under the item
    // table's last four.
    std::string opening =
        "</table><table width=\"" + FloatToCanonicalText(summary.Share * 100.0) +
        "%\" align=\"right\" transparent=\"on\" " +
        (summary.FontAttribute.empty() ? std::string() : summary.FontAttribute + " ") +
        frame.BorderAttributes() + " margin-bottom=\"" + FloatToCanonicalText(verticalSpacing) +
        "ln\"><columns>";
    static const char* const kAlign[] = {"right", "center", "right", "right"};
    for (std::size_t i = 0; i < summary.Widths.size() && i < 4; ++i)
        opening += "<col width=\"" + FloatToCanonicalText(summary.Widths[i] * 100.0) +
                   "%\" textalign=\"" + kAlign[i] + "\" />";
    opening += "</columns>" + captionRow +
               frame.CaptionCell(Escaped(Caption(summary.Section, "RatesSummary")), 4) + "</trow>";
    out(opening);
    if (summary.Mode == kCalcNet || gross) {
        const std::string net = CenteredCell(Escaped(Caption(summary.Section, "SummaryNetAmount")));
        const std::string rate = CenteredCell(Escaped(Caption(summary.Section, "SummaryTaxRate")));
        const std::string tax = CenteredCell(Escaped(Caption(summary.Section, "SummaryTaxAmount")));
        const std::string total =
            CenteredCell(Escaped(Caption(summary.Section, "SummaryGrossAmount")));
        out(TTableFrame::KeptWithNext(summary.HeaderRow) +
            (gross ? total + rate + tax + net : net + rate + tax + total) + "</trow>");
    }
    for (std::size_t i = 0; i < summary.Rates.size(); ++i) {
        const TSummaryValues& rate = summary.Rates[i];
        out(rateRow(i));
        out(fourCells(rate, Escaped(RateText(rate.Rate))) + "</trow>");
    }
    out(captionRow + frame.CaptionCell(Escaped(Caption(summary.Section, summary.TotalKey)), 4) +
        "</trow>");
    out(frame.ValueRow());
    out(fourCells(summary.Totals, std::string()) + "</trow>");
}

}  // namespace

// --- VAT item table ---

void TInvoiceScript::MakeVatItemsTable(TRegularInvoiceRecordsListBase* records) {
    WriteCurrency();
    const std::string section = GetDocLangSection(Document->GetKind());
    const TBasicInvoiceData& invoiceData = *Document->GetInvoiceData();
    const TCurrencies currencies(*Document, Server());
    const bool recalcFlag = Document->GetData()->Recalculate.GetValue();
    const TCalcMode mode = CalcModeOf(invoiceData.CalcMode.GetValue());
    const bool mixed = mode == kCalcMixed;
    const bool gross = mode == kCalcGross;
    const bool discount = invoiceData.DiscountType.GetValue() != kDiscountOff;
    const Money largest = Document->GetLargestAmount();
    const uint32_t lineCurrency = currencies.Converted && mixed ? currencies.Base : 0;
    const std::string fontAttribute = recalcFlag || largest > kSmallFontAbove
                                          ? "fontsize=\"" + std::to_string(CellFontSize) + "pt\""
                                          : std::string();
    const bool wide = recalcFlag ? largest > kWideRecalcAbove : largest > kWideAbove;
    const int spacer = discount ? 6 : 5;
    const TTableFrame frame(*this);

    AppendMarkup(frame.TableOpening(fontAttribute, mixed ? Spacing.VerticalSpacing : 1.0));
    AppendMarkup("<columns>");
    const double amountWidth = wide ? 0.12 : 0.10;
    const double rateWidth = wide ? 0.08 : 0.09;
    TColumnList columns;
    columns.push_back({0.05, kCenter});
    columns.push_back({wide ? (discount ? 0.21 : 0.25) : (discount ? 0.28 : 0.32), kLeft});
    columns.push_back({0.07, kCenter});
    columns.push_back({0.07, kCenter});
    if (discount)
        columns.push_back({0.07, kCenter});
    columns.push_back({amountWidth, kRight});
    columns.push_back({amountWidth, kRight});
    columns.push_back({rateWidth, kCenter});
    if (mixed) {
        columns.push_back({amountWidth, kRight});
        columns.push_back({amountWidth, kRight});
    }
    std::vector<double> summaryWidths;
    if (!mixed)
        summaryWidths = {0.0, amountWidth, rateWidth, amountWidth, amountWidth};
    double summaryShare = 0.0;
    FitColumnWidths(columns, summaryWidths, summaryShare);
    WriteColumns(columns);
    AppendMarkup("</columns>");

    const auto caption = [&](const char* key) { return Escaped(Caption(section, key)); };
    AppendMarkup(frame.ColumnCaptionRow() + Cell(caption("ItemNo")) +
                 CenteredCell(caption("ProductName")) + Cell(caption("Measurement")) +
                 Cell(caption("Quantity")));
    if (discount)
        AppendMarkup(Cell(caption("Discount")));
    AppendMarkup(CenteredCell(caption(gross ? "GrossPrice" : "NetPrice")) +
                 CenteredCell(caption(gross ? "GrossAmount" : "NetAmount")) +
                 Cell(caption("TaxRate")));
    if (mixed)
        AppendMarkup(CenteredCell(caption("TaxAmount")) + CenteredCell(caption("GrossAmount")));
    AppendMarkup("</trow>");

    const TLineCalcContext context = TLineCalcContext::Of(Document);
    const bool secondLines = currencies.Converted && mixed;
    ForEachLine<TRegInvoiceRecordBase>(records, [&](const TRegInvoiceRecordBase& line, int index) {
        const TProduct* product = line.GetProduct();
        const TProductQuantity* quantity = line.GetQuantity();
        if (product == nullptr || quantity == nullptr)
            throw std::logic_error("an item line without its product or quantity");
        const TLineAmounts amounts = line.ComputeAmounts(context, secondLines);
        const int decimals = product->PriceDecimals.GetValue();
        const auto second = [&](Money value) {
            return secondLines ? currencies.Amount(value, currencies.Recalc) : std::string();
        };
        AppendMarkup(frame.ItemRow() + Cell(std::to_string(index + 1)) +
                     Cell(Escaped(NameWithSymbol(*product))) +
                     Cell(Escaped(product->Unit.GetValue())) +
                     Cell(Escaped(QuantityText(*quantity))));
        if (discount)
            AppendMarkup(Cell(Escaped(DiscountText(line.DiscountIn(context)))));
        const Money price =
            gross ? line.GrossPriceAfterDiscountIn(context) : line.NetPriceAfterDiscountIn(context);
        const std::string secondPrice =
            secondLines ? currencies.Price(line.GetRecalcNetPriceAfterDiscount(), decimals,
                                           currencies.Recalc)
                        : std::string();
        AppendMarkup(
            Cell(WithSecondLine(currencies.Price(price, decimals, lineCurrency), secondPrice)) +
            Cell(
                WithSecondLine(currencies.Amount(gross ? amounts.Gross : amounts.Net, lineCurrency),
                               second(gross ? amounts.RecalcGross : amounts.RecalcNet))) +
            Cell(Escaped(RateText(product->TaxRate.GetValue()))));
        if (mixed)
            AppendMarkup(Cell(WithSecondLine(currencies.Amount(amounts.Tax, lineCurrency),
                                             second(amounts.RecalcTax))) +
                         Cell(WithSecondLine(currencies.Amount(amounts.Gross, lineCurrency),
                                             second(amounts.RecalcGross))));
        AppendMarkup("</trow>");
    });

    TRateSummary summary;
    summary.Section = section;
    summary.Mode = mode;
    summary.HeaderRow = frame.HeaderRow();
    summary.Spacer = spacer;
    summary.FontAttribute = fontAttribute;
    summary.Widths = summaryWidths;
    summary.Share = summaryShare;
    if (records != nullptr)
        summary.Rates = records->ComputeRateTotals(currencies.Converted);
    summary.Totals.Net = SumOverRates(summary.Rates, &TRateTotals::Net);
    summary.Totals.Tax = SumOverRates(summary.Rates, &TRateTotals::Tax);
    summary.Totals.Gross = SumOverRates(summary.Rates, &TRateTotals::Gross);
    summary.Totals.RecalcNet = SumOverRates(summary.Rates, &TRateTotals::RecalcNet);
    summary.Totals.RecalcTax = SumOverRates(summary.Rates, &TRateTotals::RecalcTax);
    summary.Totals.RecalcGross = SumOverRates(summary.Rates, &TRateTotals::RecalcGross);
    WriteRateSummary(frame, currencies, summary, Spacing.VerticalSpacing,
                     [this](std::string line) { AppendMarkup(std::move(line)); });
    AppendMarkup("</table>");
}

void TInvoiceScript::MakeDailyReportSale() {
    if (DailyReport == nullptr)
        throw std::logic_error("the sale block of a document that is no daily report");
    AppendMarkup("<p transparent=\"on\" " + OuterHeaderTextFont + " " + ParagraphSpacing + ">" +
                 Escaped(GLS_LngStrW("DAILYREPORT", "Sale")) + "</p>");
    if (DailyReport->GetReportType() == kDailyDetailed) {
        MakeVatItemsTable(DailyReport->GetRecords());
        return;
    }
    const uint32_t base = DailyReport->GetData()->Currency.GetValue();
    const auto total = [&](const char* key, Money value) {
        return Escaped(GLS_LngStrW(
                   "DAILYREPORT", key,
                   textconv::Utf8ToUtf16(FormatAmountDocEx(Server(), value, base, base == 1, 2)))) +
               "\r\n";
    };
    const TBasicInvoice::TTotals totals = DailyReport->GetTotals();
    AppendMarkup("<text>" + total("TotalNet", totals.Net) + total("TotalTax", totals.Tax) +
                 total("TotalGross", totals.Gross) + "</text>");
}

// --- Receipt and margin item tables ---

namespace {

std::string FixedColumn(int percent, const char* align) {
    return "<col width=\"" + std::to_string(percent) + "%\" textalign=\"" + align + "\" />";
}

// The receipt table (with a unit price column and the name alone) or the
// margin table (the name with its symbol): fixed columns, no font size, the
// wider set only for a document with the recalculation flag and a large
// total, one total row under the amount column.
template <class TLine, class TList>
void WriteGrossPricedTable(const TInvoiceScript& script, const TList* records, bool receipt,
                           const std::function<void(std::string)>& out) {
    const TBasicInvoice& document = *script.Document;
    const std::string section = TInvoiceScript::GetDocLangSection(document.GetKind());
    const TCurrencies currencies(document, script.Server());
    const bool discount = document.GetInvoiceData()->DiscountType.GetValue() != kDiscountOff;
    const bool wide =
        document.GetData()->Recalculate.GetValue() &&
        document.GetLargestAmount() > (receipt ? kReceiptWideAbove : kMarginWideAbove);
    const uint32_t code = currencies.Totals();
    const TTableFrame frame(script);
    const auto caption = [&](const char* key) { return Escaped(Caption(section, key)); };

    out(frame.TableOpening(std::string(), script.Spacing.VerticalSpacing));
    out("<columns>");
    if (receipt)
        out(FixedColumn(6, "center") + FixedColumn(wide ? 42 : 46, "left") +
            FixedColumn(9, "center") + FixedColumn(9, "center"));
    else
        out(FixedColumn(5, "center") + FixedColumn(wide ? 59 : 61, "left") +
            FixedColumn(9, "center") + FixedColumn(9, "center"));
    if (discount)
        out(FixedColumn(9, "center"));
    if (receipt)
        out(FixedColumn(wide ? 17 : 15, "right") + FixedColumn(wide ? 17 : 15, "right"));
    else
        out(FixedColumn(16, "right"));
    out("</columns>");
    out(frame.ColumnCaptionRow() + Cell(caption("ItemNo")) + CenteredCell(caption("ProductName")) +
        Cell(caption("Measurement")) + Cell(caption("Quantity")));
    if (discount)
        out(Cell(caption("Discount")));
    out((receipt ? CenteredCell(caption("UnitPrice")) : std::string()) +
        CenteredCell(caption("Amount")) + "</trow>");

    ForEachLine<TLine>(records, [&](const TLine& line, int index) {
        const TProduct* product = line.GetProduct();
        const TProductQuantity* quantity = line.GetQuantity();
        if (product == nullptr || quantity == nullptr)
            throw std::logic_error("an item line without its product or quantity");
        out(frame.ItemRow() + Cell(std::to_string(index + 1)) +
            Cell(Escaped(receipt ? product->Name.GetValue() : NameWithSymbol(*product))) +
            Cell(Escaped(product->Unit.GetValue())) + Cell(Escaped(QuantityText(*quantity))));
        if (discount)
            out(Cell(Escaped(DiscountText(line.GetDiscount()))));
        std::string price;
        if constexpr (std::is_same_v<TLine, TReceiptRecord>) {
            const int decimals = product->PriceDecimals.GetValue();
            const std::string second = currencies.Converted
                                           ? currencies.Price(line.GetRecalcPriceAfterDiscount(),
                                                              decimals, currencies.Recalc)
                                           : std::string();
            price = Cell(WithSecondLine(
                currencies.Price(line.GetPriceAfterDiscount(), decimals, code), second));
        }
        out(price +
            Cell(WithSecondLine(currencies.Amount(line.GetAmount(), code),
                                currencies.SecondLine(line.GetRecalcAmount()))) +
            "</trow>");
    });

    const Money total = records != nullptr ? records->GetTotal() : 0;
    const Money recalcTotal = records != nullptr ? records->GetRecalcTotal() : 0;
    // The spacer covers every column left of the amount.
    const std::string spacer = SpacerCell((receipt ? 5 : 4) + (discount ? 1 : 0));
    // The caption goes to a new page with the total it heads and the last
    // item row.
    out(TTableFrame::SummaryCaptionRow() + spacer + frame.CaptionCell(caption("TotalSummary"), 0) +
        "</trow>");
    out(frame.ValueRow() + spacer +
        Cell(WithSecondLine(currencies.Amount(total, code), currencies.SecondLine(recalcTotal))) +
        "</trow>");
    out("</table>");
}

}  // namespace

void TInvoiceScript::MakeReceiptItemsTable(TReceiptRecordsList* records) {
    WriteCurrency();
    WriteGrossPricedTable<TReceiptRecord>(
        *this, records, true, [this](std::string line) { AppendMarkup(std::move(line)); });
}

void TInvoiceScript::MakeMarginItemsTable(TMarginInvoiceRecordsList* records) {
    WriteCurrency();
    WriteGrossPricedTable<TMarginInvoiceRecord>(
        *this, records, false, [this](std::string line) { AppendMarkup(std::move(line)); });
}

// --- Correction item table ---

void TInvoiceScript::MakeCrtItemsTable(TCrtInvoiceRecordsList* records) {
    if (CrtInvoice == nullptr)
        throw std::logic_error("the correction table of a document that is no correction invoice");
    const std::string section = GetDocLangSection(Document->GetKind());
    const TCrtDocumentData* corrected = CrtInvoice->GetCorrectedData();
    if (corrected == nullptr)
        throw std::logic_error("a correction invoice without its corrected-document part");

    WideString reference =
        GLS_LngStrW(section, "ReSequentialNo", corrected->Number.GetValue()) + u"\r\n";
    reference +=
        GLS_LngStrW(section, "ReIssueDate", DateToDocText(corrected->IssueDate.GetValue(), false)) +
        u"\r\n";
    reference += GLS_LngStrW(section, "ReTransactionDate",
                             DateToDocText(corrected->SaleDate.GetValue(),
                                           corrected->ContinuousSale.GetValue())) +
                 u"\r\n";
    AppendMarkup("<p transparent=\"on\" " + OuterHeaderTextFont + " " + ParagraphSpacing + ">" +
                 Escaped(GLS_LngStrW(section, "RefersTo")) + "</p><p transparent=\"on\" " +
                 ParagraphSpacing + ">" + Escaped(reference) + "</p>");
    WriteCurrency();

    const TBasicInvoiceData& invoiceData = *Document->GetInvoiceData();
    const TCurrencies currencies(*Document, Server());
    const TCalcMode mode = CalcModeOf(invoiceData.CalcMode.GetValue());
    const bool mixed = mode == kCalcMixed;
    const bool gross = mode == kCalcGross;
    const bool discount = invoiceData.DiscountType.GetValue() != kDiscountOff;
    const uint32_t lineCurrency = currencies.Converted && mixed ? currencies.Base : 0;
    const std::string fontAttribute = currencies.Converted
                                          ? "fontsize=\"" + std::to_string(CellFontSize) + "pt\""
                                          : std::string();
    const TTableFrame frame(*this);

    AppendMarkup(frame.TableOpening(fontAttribute, mixed ? Spacing.VerticalSpacing : 1.0));
    AppendMarkup("<columns>");
    TColumnList columns;
    columns.push_back({0.05, kCenter});
    columns.push_back({discount ? 0.18 : 0.22, kLeft});
    columns.push_back({0.09, kCenter});
    columns.push_back({0.07, kCenter});
    columns.push_back({0.08, kCenter});
    if (discount)
        columns.push_back({0.08, kCenter});
    columns.push_back({0.10, kRight});
    columns.push_back({0.10, kRight});
    columns.push_back({0.08, kCenter});
    if (mixed) {
        columns.push_back({0.10, kRight});
        columns.push_back({0.10, kRight});
    }
    std::vector<double> summaryWidths;
    if (!mixed)
        summaryWidths = {0.0, 0.10, 0.08, 0.10, 0.10};
    double summaryShare = 0.0;
    FitColumnWidths(columns, summaryWidths, summaryShare);
    WriteColumns(columns);
    AppendMarkup("</columns>");

    const auto caption = [&](const char* key) {
        return CenteredCell(Escaped(Caption(section, key)));
    };
    AppendMarkup(frame.ColumnCaptionRowBackgroundFirst() + caption("ItemNo") +
                 caption("ProductName") + "<tcell></tcell>" + caption("Measurement") +
                 caption("Quantity"));
    if (discount)
        AppendMarkup(caption("Discount"));
    AppendMarkup(caption(gross ? "GrossPrice" : "NetPrice") +
                 caption(gross ? "GrossAmount" : "NetAmount") + caption("TaxRate"));
    if (mixed)
        AppendMarkup(caption("TaxAmount") + caption("GrossAmount"));
    AppendMarkup("</trow>");

    ForEachLine<TCrtInvoiceRecord>(records, [&](TCrtInvoiceRecord& line, int index) {
        const TCrtSubrecord* before = line.GetBefore();
        const TCrtSubrecord* after = line.GetAfter();
        if (before == nullptr || after == nullptr || before->GetProduct() == nullptr ||
            after->GetProduct() == nullptr || before->GetQuantity() == nullptr ||
            after->GetQuantity() == nullptr)
            throw std::logic_error("a correction line without its two states");
        // The prompt a new line is given never reaches paper as a reason.
        const WideString reason =
            IsCorrectionReasonMissing(line.Title.GetValue()) ? WideString() : line.Title.GetValue();
        AppendMarkup(frame.ValueRow() + "<tcell rowspan=\"3\">" + std::to_string(index + 1) +
                     "</tcell><tcell rowspan=\"3\">" +
                     Escaped(line.Name.GetValue() + u"\r\n" + reason) + "</tcell>");

        // The before and after rows: one state each, dotted below.
        const auto stateRow = [&](const TCrtSubrecord& state, const char* label, bool isBefore) {
            const TProduct& product = *state.GetProduct();
            const auto cell = [](const std::string& content) {
                return "<tcell borderstyle-bottom=\"dot\">" + content + "</tcell>";
            };
            AppendMarkup(cell(Escaped(Caption(section, label))) +
                         cell(Escaped(product.Unit.GetValue())) +
                         cell(Escaped(QuantityText(*state.GetQuantity()))));
            if (discount)
                AppendMarkup(cell(Escaped(DiscountText(state.GetDiscount()))));
            Money price = 0;
            if (isBefore)
                price = gross ? product.GrossPrice.GetValue() : product.NetPrice.GetValue();
            else
                price =
                    gross ? state.GetGrossPriceAfterDiscount() : state.GetNetPriceAfterDiscount();
            AppendMarkup(cell(
                Escaped(currencies.Price(price, product.PriceDecimals.GetValue(), lineCurrency))));
            const std::string rate = cell(Escaped(RateText(product.TaxRate.GetValue())));
            if (mixed)
                AppendMarkup(
                    cell(Escaped(currencies.Amount(state.NetAmount.GetValue(), lineCurrency))) +
                    rate +
                    cell(Escaped(currencies.Amount(state.TaxAmount.GetValue(), lineCurrency))) +
                    cell(Escaped(currencies.Amount(state.GrossAmount.GetValue(), lineCurrency))));
            else
                AppendMarkup(cell(Escaped(currencies.Amount(
                                 gross ? state.GrossAmount.GetValue() : state.NetAmount.GetValue(),
                                 lineCurrency))) +
                             rate);
            AppendMarkup("</trow>" + frame.ValueRow());
        };
        stateRow(*before, "BeforeRow", true);
        stateRow(*after, "AfterRow", false);

        // The difference row: quantity and amounts only, a solid line below.
        const auto cell = [](const std::string& content) {
            return "<tcell borderstyle-bottom=\"solid\">" + content + "</tcell>";
        };
        const std::string empty = cell(std::string());
        AppendMarkup(cell(Escaped(Caption(section, "DiffRow"))) + empty +
                     cell(Escaped(QuantityText(*line.GetQuantityDifference()))));
        if (discount)
            AppendMarkup(empty);
        AppendMarkup(empty);
        // Each difference, and in mixed mode of a converted document its
        // converted value on a second line, escaped as one text.
        const auto difference = [&](Money value, Money converted) {
            WideString text = textconv::Utf8ToUtf16(currencies.Amount(value, lineCurrency));
            if (mixed && currencies.Converted)
                text += u"\r\n" +
                        textconv::Utf8ToUtf16(currencies.Amount(converted, currencies.Recalc));
            return cell(Escaped(text));
        };
        if (mixed)
            AppendMarkup(difference(line.GetNetDifference(), line.GetRecalcNetDifference()) +
                         empty +
                         difference(line.GetTaxDifference(), line.GetRecalcTaxDifference()) +
                         difference(line.GetGrossDifference(), line.GetRecalcGrossDifference()));
        else if (gross)
            AppendMarkup(difference(line.GetGrossDifference(), line.GetRecalcGrossDifference()) +
                         empty);
        else
            AppendMarkup(difference(line.GetNetDifference(), line.GetRecalcNetDifference()) +
                         empty);
        AppendMarkup("</trow>");
    });

    TRateSummary summary;
    summary.Section = section;
    summary.TotalKey = "TotalDiff";
    summary.Mode = mode;
    summary.HeaderRow = frame.HeaderRowBackgroundFirst();
    summary.Spacer = discount ? 7 : 6;
    summary.FontAttribute = fontAttribute;
    summary.Widths = summaryWidths;
    summary.Share = summaryShare;
    if (records != nullptr) {
        // Every mode lists the corrections of net and VAT by rate, mixed mode
        // inside the item table, the others in the table beside it.
        summary.Rates = records->ComputeRateTotals(currencies.Converted);
        summary.Totals.Net = records->GetNetValue();
        summary.Totals.Tax = records->GetTaxAmount();
        summary.Totals.Gross = records->GetGrossValue();
        summary.Totals.RecalcNet = records->GetRecalcNetValue();
        summary.Totals.RecalcTax = records->GetRecalcTaxAmount();
        summary.Totals.RecalcGross = records->GetRecalcGrossValue();
    }
    WriteRateSummary(frame, currencies, summary, Spacing.VerticalSpacing,
                     [this](std::string line) { AppendMarkup(std::move(line)); });
    AppendMarkup("</table>");
}

// --- The body of a page ---

void TInvoiceScript::WriteItemsTable() {
    switch (Document->GetKind()) {
        case kDocVat:
        case kDocVatMp:
        case kDocProForma:
        case kDocInternal:
            if (RegularInvoice != nullptr)
                MakeVatItemsTable(RegularInvoice->GetRecords());
            break;
        case kDocVatRR:
            if (RRInvoice != nullptr)
                MakeVatItemsTable(RRInvoice->GetRecords());
            break;
        case kDocReceipt:
            if (Receipt != nullptr)
                MakeReceiptItemsTable(Receipt->GetRecords());
            break;
        case kDocMargin:
            if (MarginInvoice != nullptr)
                MakeMarginItemsTable(MarginInvoice->GetRecords());
            break;
        case kDocCorrectionInvoice:
            if (CrtInvoice != nullptr)
                MakeCrtItemsTable(CrtInvoice->GetRecords());
            break;
        case kDocDailyReport:
            if (DailyReport != nullptr)
                MakeDailyReportSale();
            break;
        case kDocCorrectionNote:  // WriteCrtNoteContent instead
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            break;
    }
}
