/*
 * Builds a table of sales totals per tax rate and splices it into a finished report.
 * AddToRateItems gathers the amounts, SortRateItems orders them, SalesSummaryLines turns them into
 * text lines and InsertBeforeBody puts such lines in front of the closing body tag. HTML and page
 * markup differ in their tag sets but share one row builder, so both get the same rows and
 * columns. Nothing is kept between calls: the item list and the report lines belong to the caller.
 */
#include "output/sales_register_summary.h"

#include <string_view>
#include <utility>

#include "framework/core/display_numbers.h"
#include "layout/doc_renderer_script_base.h"
#include "layout/unbroken_text.h"
#include "platform/textconv/unicode.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::string RateText(double rate) {
    return StrForRenderA(TaxRateToText(rate, false, true));
}

// In page markup an amount never breaks across lines.
std::string AmountText(const TMoneyTotal& amount, TTableScriptType kind) {
    const std::string text = FormatMoneyTotal(amount, 2, true);
    return StrForRenderA(kind == tsHTML ? text : KeptTogether(text));
}

// The tags of one output kind.
struct TSummaryTags {
    std::string Opening;      // up to the header text
    std::string AfterHeader;  // from the header text to the first row
    std::string HeadingRow;   // opening of the bold rows
    std::string Row;          // opening of the other rows
    std::string FirstCell;    // after the row opening, before the first text
    std::string NextCell;     // between two cells
    std::string RowEnd;
};

TSummaryTags HtmlTags() {
    // The values follow the field order of TSummaryTags. All fields are strings, so a swapped pair
    // would still compile; a new field needs its value at the same place in both tag functions.
    return {"<p><strong>",
            "</strong></p><table width=\"50%\" border=\"1\" cellspacing=\"1\" cellpadding=\"1\">",
            "<tr style=\"font-weight:bold\">",
            "<tr>",
            "<td style=\"text-align:center\">",
            "</td><td style=\"text-align:right\">",
            "</td></tr>"};
}

TSummaryTags MarkupTags() {
    // Widths and alignment are declared once for the four columns, matching the four cells Line
    // writes, so the cell tags carry no style as the HTML ones do.
    return {
        "<p fontbold=\"on\" margin-top=\"4ln\">",
        std::string("</p><table width=\"50%\" border-top=\"0.1mm\" border-left=\"0.1mm\" "
                    "cellborder-bottom=\"0.1mm\" cellborder-right=\"0.1mm\" "
                    "cellpadding=\"2pt\" ") +
            kKeptWholeWithPrevious +
            "><columns>"
            "<col width=\"25%\" textalign=\"center\" /><col width=\"25%\" textalign=\"right\" />"
            "<col width=\"25%\" textalign=\"right\" /><col width=\"25%\" textalign=\"right\" />"
            "</columns>",
        "<trow fontbold=\"on\">",
        "<trow>",
        "<tcell>",
        "</tcell><tcell>",
        "</tcell></trow>"};
}

// Adds the cells unchanged, so they must already be prepared for the output kind. The array
// reference makes the compiler insist on exactly four.
std::string Line(const TSummaryTags& tags, const std::string& opening,
                 const std::string (&cells)[4]) {
    return opening + tags.FirstCell + cells[0] + tags.NextCell + cells[1] + tags.NextCell +
           cells[2] + tags.NextCell + cells[3] + tags.RowEnd;
}

}  // namespace

void AddToRateItems(std::vector<TSalesRateItem>& items, double rate, Money net, Money tax,
                    Money gross) {
    TSalesRateItem* item = nullptr;
    for (TSalesRateItem& candidate : items) {
        // Rates are matched by exact equality, so two calls with the same value and nets of 100
        // and 50 leave one item with net 150, while the slightest difference in the rate starts
        // another row.
        if (candidate.Rate == rate) {
            item = &candidate;
            break;
        }
    }
    if (item == nullptr)
        item = &items.emplace_back(TSalesRateItem{rate, 0, 0, 0});
    item->Net += net;
    item->Tax += tax;
    item->Gross += gross;
}

void SortRateItems(std::vector<TSalesRateItem>& items) {
    // An exchange sort: a register holds a handful of rates.
    for (size_t i = 0; i < items.size(); ++i) {
        // Each pass brings the highest remaining rate to position i, so the order is descending:
        // 5, 23, 8 becomes 23, 5, 8 and then 23, 8, 5.
        for (size_t k = i + 1; k < items.size(); ++k) {
            if (items[k].Rate > items[i].Rate)
                std::swap(items[i], items[k]);
        }
    }
}

std::vector<std::string> SalesSummaryLines(const std::vector<TSalesRateItem>& items,
                                           TTableScriptType kind, const TSalesSummaryTexts& texts) {
    std::vector<std::string> lines;
    // Any other kind gets an empty list, without even a header.
    if (kind != tsHTML && kind != tsDocRender && kind != tsPDF)
        return lines;
    const TSummaryTags tags = kind == tsHTML ? HtmlTags() : MarkupTags();
    lines.push_back(tags.Opening + StrForRenderW(texts.Header) + tags.AfterHeader);
    const std::string heading[4] = {StrForRenderW(texts.Rate), StrForRenderW(texts.Net),
                                    StrForRenderW(texts.Tax), StrForRenderW(texts.Gross)};
    lines.push_back(Line(tags, tags.HeadingRow, heading));
    TSalesRateItem total;
    // With no items the table still gets its heading row and its totals row.
    for (const TSalesRateItem& item : items) {
        const std::string cells[4] = {RateText(item.Rate), AmountText(item.Net, kind),
                                      AmountText(item.Tax, kind), AmountText(item.Gross, kind)};
        lines.push_back(Line(tags, tags.Row, cells));
        total.Net += item.Net;
        total.Tax += item.Tax;
        total.Gross += item.Gross;
    }
    const std::string totals[4] = {StrForRenderW(texts.Total), AmountText(total.Net, kind),
                                   AmountText(total.Tax, kind), AmountText(total.Gross, kind)};
    lines.push_back(Line(tags, tags.HeadingRow, totals));
    lines.push_back("</table>");
    return lines;
}

// Leaves the whole report as a single element of `output`, even when no tag is found; the result
// tells whether the summary went in. An empty `output` stays empty.
bool InsertBeforeBody(std::vector<std::string>& output, const std::vector<std::string>& summary) {
    if (output.empty())
        return false;
    // A report is tens of megabytes: the text is written once, at its final
    // size, with the summary put in on the way. No "</body>" spans a line
    // break, so the first line holding one holds the first in the text.
    size_t bodyLine = output.size();
    size_t bodyAt = std::string::npos;
    // One break between neighbouring lines. The subtraction is unsigned and would wrap round for
    // an empty list, which the early return rules out.
    size_t size = (output.size() - 1) * kLineBreak.size();
    for (size_t i = 0; i < output.size(); ++i) {
        size += output[i].size();
        // bodyLine equal to output.size() means "not found yet"; after the first match the later
        // lines only add their length.
        if (bodyLine == output.size()) {
            bodyAt = output[i].find("</body>");
            if (bodyAt != std::string::npos)
                bodyLine = i;
        }
    }
    const bool found = bodyLine < output.size();
    // Lines "ab" and "c</body>" need 2 + 2 + 8 = 12 bytes; a summary line "x" with its break makes
    // 15.
    if (found)
        for (const std::string& line : summary)
            size += line.size() + kLineBreak.size();
    std::string text;
    // With room for the file's last line break (JoinLines).
    text.reserve(size + kLineBreak.size());
    for (size_t i = 0; i < output.size(); ++i) {
        if (i > 0)
            text += kLineBreak;
        // Without a match bodyLine lies past the last index, so every line is copied whole here.
        if (i != bodyLine) {
            text += output[i];
            continue;
        }
        // A view lets both halves be appended without temporary strings. It points into `output`,
        // which therefore must not be cleared before the loop ends.
        const std::string_view line = output[i];
        text += line.substr(0, bodyAt);
        for (const std::string& inserted : summary) {
            text += inserted;
            text += kLineBreak;
        }
        text += line.substr(bodyAt);
    }
    output.clear();
    output.push_back(std::move(text));
    return found;
}
