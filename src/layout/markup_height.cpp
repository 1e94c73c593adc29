#include "layout/markup_height.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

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

}  // namespace

std::optional<double> MarkupHeightMm(const std::string& pageAttributes, const std::string& body,
                                     double widthMm) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return std::nullopt;
    // A page far taller than any sheet: the body stays on one page.
    const std::string markup = "<document><page width=\"" + FloatToCanonicalText(widthMm) +
                               "mm\" height=\"10000mm\" padding=\"0mm\" " + pageAttributes +
                               "/><body>" + body + "</body></document>";
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup));
    double lowest = 0.0;
    for (const pagemarkup::TLayoutPage& page : layout.pages)
        for (const pagemarkup::TBox& child : page.sheet.children)
            lowest = std::max(lowest, LowestEdge(child));
    return lowest / pagemarkup::kUnitsPerMm;
}
