#include "printed_area_check.h"

#include <QLineF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

#include "golden_support.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/markup_values.h"
#include "platform/pagemarkup/page_layout.h"

namespace layouttest {

namespace {

using pagemarkup::kUnitsPerMm;
using pagemarkup::TAttr;
using pagemarkup::TBox;

struct TItem {
    QRectF rect;  // logical units, on the sheet
    std::string text;
    // A rule's ends on the sheet; null for a text.
    QLineF rule;
};

// A rule's half thickness: a rule counts as 0.2 mm thick.
constexpr double kRuleHalf = 10.0;
// Lines set close touch at their edges: what they share must be wider and
// taller than this to count.
constexpr double kHairWidth = 10.0;
constexpr double kHairHeight = 5.0;

// Two rules that cross rather than run along each other: they share no
// more than their thickness where they meet (a cross drawn into a box, cut
// lines at a slip's corner).
bool Crossing(const QLineF& a, const QLineF& b) {
    if (a.length() <= 0.0 || b.length() <= 0.0)
        return false;
    const double sine = std::abs(a.dx() * b.dy() - a.dy() * b.dx()) / (a.length() * b.length());
    return sine > 0.1;
}

// `toParent` takes the box's parent's coordinates to the sheet's. A turned
// box turns about its centre, as the painter turns it.
void Collect(const TBox& box, const QTransform& toParent, const pagemarkup::TLayoutResult& layout,
             int page, std::vector<TItem>& items) {
    QTransform turn;
    if (box.rotation != 0.0) {
        const QPointF centre(box.x + box.width / 2, box.y + box.height / 2);
        turn.translate(centre.x(), centre.y());
        turn.rotate(box.rotation);
        turn.translate(-centre.x(), -centre.y());
    }
    const QTransform toSheet = QTransform::fromTranslate(box.x, box.y) * turn * toParent;
    if (box.kind == pagemarkup::TBoxKind::Rule) {
        const QLineF rule = toSheet.map(QLineF(box.x1, box.y1, box.x2, box.y2));
        const QRectF ends = QRectF(rule.p1(), rule.p2()).normalized();
        items.push_back(
            {ends.adjusted(-kRuleHalf, -kRuleHalf, kRuleHalf, kRuleHalf), "rule", rule});
    }
    for (const pagemarkup::TTextLine& line : box.lines) {
        QString text;
        for (const pagemarkup::TTextRun& run : line.runs)
            text += pagemarkup::RunText(run, layout, page);
        if (text.trimmed().isEmpty())
            continue;
        // The ink of the line: its text's width, where alignment put it.
        items.push_back({toSheet.mapRect(QRectF(line.x, line.y, line.width, line.height)),
                         text.trimmed().toStdString(), QLineF()});
    }
    for (const TBox& child : box.children)
        Collect(child, toSheet, layout, page, items);
}

// The page element's padding on one side, in logical units.
double Padding(const pagemarkup::TMarkupNode* page, TAttr side) {
    if (page == nullptr)
        return 0.0;
    std::optional<pagemarkup::TLength> length = page->Length(side);
    if (!length)
        length = page->Length(TAttr::Padding);
    return length ? pagemarkup::ToUnits(*length, {}) : 0.0;
}

std::string Mm(double units) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", units / kUnitsPerMm);
    return text;
}

}  // namespace

std::vector<std::string> PrintedAreaFaults(const TMarkupLines& lines,
                                           const pagemarkup::TLayoutResult& layout,
                                           TPrintedArea area) {
    const pagemarkup::TMarkupDocument document = pagemarkup::TMarkupDocument::Parse(Joined(lines));
    const pagemarkup::TMarkupNode* pageNode = document.Page();
    const bool margins = area == TPrintedArea::Margins;
    const double strip = area == TPrintedArea::Paper ? 0.0 : kPrinterStripMm * kUnitsPerMm;
    const double left = margins ? Padding(pageNode, TAttr::PaddingLeft) : strip;
    const double top = margins ? Padding(pageNode, TAttr::PaddingTop) : strip;
    const double right = margins ? Padding(pageNode, TAttr::PaddingRight) : strip;
    const double bottom = margins ? Padding(pageNode, TAttr::PaddingBottom) : strip;
    std::vector<std::string> faults;
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        std::vector<TItem> items;
        Collect(page.sheet, QTransform(), layout, page.number, items);
        const std::string on = "page " + std::to_string(page.number) + ": ";
        const QRectF printable(left, top, page.sheet.width - left - right,
                               page.sheet.height - top - bottom);
        // A hair's breadth of tolerance for rounding at the edges.
        const QRectF tolerated =
            printable.adjusted(-kHairHeight, -kHairHeight, kHairHeight, kHairHeight);
        for (const TItem& item : items) {
            const QRectF ink = item.text == "rule" ? item.rect.adjusted(kRuleHalf, kRuleHalf,
                                                                        -kRuleHalf, -kRuleHalf)
                                                   : item.rect;
            // Edges compared one by one: a rule's ink has no height, and a
            // rectangle without height contains nothing and is in nothing.
            if (ink.left() >= tolerated.left() && ink.right() <= tolerated.right() &&
                ink.top() >= tolerated.top() && ink.bottom() <= tolerated.bottom())
                continue;
            std::string where;
            if (ink.left() < tolerated.left())
                where = Mm(ink.left()) + " mm from the left edge";
            else if (ink.right() > tolerated.right())
                where = Mm(page.sheet.width - ink.right()) + " mm from the right edge";
            else if (ink.top() < tolerated.top())
                where = Mm(ink.top()) + " mm from the top edge";
            else
                where = Mm(page.sheet.height - ink.bottom()) + " mm from the bottom edge";
            faults.push_back(on + "\"" + item.text + "\" outside the printable area (" + where +
                             ")");
        }
        for (std::size_t a = 0; a < items.size(); ++a)
            for (std::size_t b = a + 1; b < items.size(); ++b) {
                if (!items[a].rule.isNull() && !items[b].rule.isNull() &&
                    Crossing(items[a].rule, items[b].rule))
                    continue;
                const QRectF common = items[a].rect.intersected(items[b].rect);
                if (common.width() > kHairWidth && common.height() > kHairHeight)
                    faults.push_back(on + "\"" + items[a].text + "\" over \"" + items[b].text +
                                     "\"");
            }
    }
    return faults;
}

std::vector<std::string> PrintedAreaFaults(const TMarkupLines& lines, TPrintedArea area) {
    EnsureGuiApp();
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(Joined(lines)));
    return PrintedAreaFaults(lines, layout, area);
}

std::vector<std::string> PagesOpeningWithBareCaptions(const TMarkupLines& lines) {
    EnsureGuiApp();
    const pagemarkup::TMarkupDocument document = pagemarkup::TMarkupDocument::Parse(Joined(lines));
    const pagemarkup::TLayoutResult layout = pagemarkup::LayoutDocument(document);
    // The markup lines of the rows repeated at the top of every page their
    // table continues on: a table cut between the lines of a row opens the
    // next page with the rest of that row instead.
    std::set<int> captionLines;
    const std::function<void(const pagemarkup::TMarkupNode&)> find =
        [&](const pagemarkup::TMarkupNode& node) {
            if (node.element == pagemarkup::TElement::TRow &&
                node.Switch(TAttr::Header).value_or(false))
                captionLines.insert(node.sourceLine);
            for (const auto& child : node.children)
                find(*child);
        };
    find(document.Body());
    std::vector<std::string> faults;
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        if (page.sectionNumber == 1)
            continue;
        // The blocks of the flow, top down, without the running header and
        // footer (divs). A repeated caption row is a table box of its own,
        // the rows that follow it the next one.
        std::vector<const TBox*> flow;
        for (const TBox& box : page.sheet.children)
            if (box.kind != pagemarkup::TBoxKind::Div)
                flow.push_back(&box);
        std::sort(flow.begin(), flow.end(),
                  [](const TBox* a, const TBox* b) { return a->y < b->y; });
        if (flow.empty() || flow[0]->kind != pagemarkup::TBoxKind::Table ||
            flow[0]->children.empty() || captionLines.count(flow[0]->children[0].sourceLine) == 0)
            continue;
        const std::size_t captions = flow[0]->children[0].children.size();
        const TBox* next = nullptr;
        if (flow[0]->children.size() > 1)
            next = &flow[0]->children[1];
        else if (flow.size() > 1 && flow[1]->kind == pagemarkup::TBoxKind::Table &&
                 !flow[1]->children.empty())
            next = &flow[1]->children[0];
        if (next == nullptr || next->children.size() < captions)
            faults.push_back("page " + std::to_string(page.number) + ": captions over no row");
    }
    return faults;
}

}  // namespace layouttest
