/*
 * Writes a laid-out document as indented text by walking each page's box tree depth first.
 * DumpLayout writes a page's heading and hands its top boxes to DumpBox, which prints a box, then
 * its text lines, then its children. Box positions are relative to the parent, so the absolute
 * origin is passed down the recursion.
 */
#include "platform/pagemarkup/layout_dump.h"

#include <cmath>

namespace pagemarkup {

namespace {

const char* KindName(TBoxKind kind) {
    switch (kind) {
        case TBoxKind::Page:
            return "page";
        case TBoxKind::Paragraph:
            return "p";
        case TBoxKind::TextBox:
            return "textbox";
        case TBoxKind::Table:
            return "table";
        case TBoxKind::Row:
            return "row";
        case TBoxKind::Cell:
            return "cell";
        case TBoxKind::Div:
            return "div";
        case TBoxKind::Rule:
            return "rule";
        case TBoxKind::Ellipse:
            return "ellipse";
        case TBoxKind::Image:
            return "img";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new kind.
    return "?";
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
std::string N(double v) {
    return std::to_string(std::lround(v));
}

void DumpBox(const TBox& box, double ox, double oy, int depth, int page,
             const TLayoutResult& result, std::string& out) {
    // The sums stay unrounded on the way down, so rounding errors do not pile up: offsets of 0.4
    // and 0.4 print as 1, not 0.
    const double x = ox + box.x, y = oy + box.y;
    out.append(depth * 2, ' ');
    out += KindName(box.kind);
    out += ' ' + N(x) + ',' + N(y) + ' ' + N(box.width) + 'x' + N(box.height);
    // One visible edge is enough to list all four, the others as 0.
    if (box.left.width > 0 || box.top.width > 0 || box.right.width > 0 || box.bottom.width > 0)
        out += " edges=" + N(box.left.width) + ',' + N(box.top.width) + ',' + N(box.right.width) +
               ',' + N(box.bottom.width);
    if (box.background)
        out += " bg=" + box.background->name().toStdString();
    // The end points are printed as the box holds them, without the origin added.
    if (box.kind == TBoxKind::Rule || box.kind == TBoxKind::Ellipse)
        out += " from=" + N(box.x1) + ',' + N(box.y1) + " to=" + N(box.x2) + ',' + N(box.y2);
    out += '\n';
    for (const TTextLine& line : box.lines) {
        // Text lines are indented like child boxes; the bar tells them apart.
        out.append(depth * 2 + 2, ' ');
        QString text;
        for (const TTextRun& run : line.runs)
            text += RunText(run, result, page);
        out += "| " + N(x + line.x) + ',' + N(y + line.y) + ' ' + N(line.width) + 'x' +
               N(line.height) + " \"" + text.toStdString() + "\"\n";
    }
    for (const TBox& child : box.children)
        DumpBox(child, x, y, depth + 1, page, result, out);
}

}  // namespace

std::string DumpLayout(const TLayoutResult& result) {
    std::string out;
    for (const TLayoutPage& page : result.pages) {
        out += "page " + std::to_string(page.number) + ' ' + N(page.sheet.width) + 'x' +
               N(page.sheet.height) + '\n';
        // The sheet's own position is not added: its children start from 0,0 at depth 1.
        for (const TBox& child : page.sheet.children)
            DumpBox(child, 0.0, 0.0, 1, page.number, result, out);
    }
    return out;
}

}  // namespace pagemarkup
