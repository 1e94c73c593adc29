#include "layout/markup_height.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <utility>

#include "framework/core/canonical_text.h"
#include "platform/pagemarkup/layout_tree.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/markup_values.h"
#include "platform/pagemarkup/page_layout.h"

namespace {

// The lowest edge below the box's parent's top of anything the box holds.
double LowestEdge(const pagemarkup::TBox& box) {
    double lowest = box.y + box.height;
    for (const pagemarkup::TTextLine& line : box.lines)
        lowest = std::max(lowest, box.y + line.y + line.height);
    if (box.kind == pagemarkup::TBoxKind::Rule)
        lowest = std::max(lowest, box.y + std::max(box.y1, box.y2));
    for (const pagemarkup::TBox& child : box.children)
        lowest = std::max(lowest, box.y + LowestEdge(child));
    return lowest;
}

// The layout of `body` on one page `widthMm` wide, far taller than any
// sheet; nothing without a QGuiApplication.
std::optional<pagemarkup::TLayoutResult> LayOutAlone(const std::string& pageAttributes,
                                                     const std::string& body, double widthMm) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return std::nullopt;
    const std::string markup = "<document><page width=\"" + FloatToCanonicalText(widthMm) +
                               "mm\" height=\"10000mm\" padding=\"0mm\" " + pageAttributes +
                               "/><body>" + body + "</body></document>";
    return pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup));
}

// Each line's text, with the line's top below the sheet's, of the box and
// what it holds.
void CollectLines(const pagemarkup::TBox& box, double top, const pagemarkup::TLayoutResult& layout,
                  int page, std::vector<std::pair<double, std::string>>& lines) {
    top += box.y;
    for (const pagemarkup::TTextLine& line : box.lines) {
        QString text;
        for (const pagemarkup::TTextRun& run : line.runs)
            text += pagemarkup::RunText(run, layout, page);
        lines.emplace_back(top + line.y, text.toStdString());
    }
    for (const pagemarkup::TBox& child : box.children)
        CollectLines(child, top, layout, page, lines);
}

}  // namespace

std::optional<double> MarkupHeightMm(const std::string& pageAttributes, const std::string& body,
                                     double widthMm) {
    // A page far taller than any sheet: the body stays on one page.
    const std::optional<pagemarkup::TLayoutResult> layout =
        LayOutAlone(pageAttributes, body, widthMm);
    if (!layout)
        return std::nullopt;
    double lowest = 0.0;
    for (const pagemarkup::TLayoutPage& page : layout->pages)
        for (const pagemarkup::TBox& child : page.sheet.children)
            lowest = std::max(lowest, LowestEdge(child));
    return lowest / pagemarkup::kUnitsPerMm;
}

std::optional<std::vector<std::string>> MarkupLineTexts(const std::string& pageAttributes,
                                                        const std::string& body, double widthMm) {
    const std::optional<pagemarkup::TLayoutResult> layout =
        LayOutAlone(pageAttributes, body, widthMm);
    if (!layout)
        return std::nullopt;
    std::vector<std::pair<double, std::string>> lines;
    for (const pagemarkup::TLayoutPage& page : layout->pages)
        CollectLines(page.sheet, 0.0, *layout, page.number, lines);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& line : lines)
        texts.push_back(std::move(line.second));
    return texts;
}
