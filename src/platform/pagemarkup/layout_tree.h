#pragma once

// The laid-out pages: a tree of boxes in the engine's logical unit (a
// hundredth of a millimetre), computed once on a fixed 2540-dpi measuring
// device with hinting off, so preview, printer and PDF get the same pages.
// Every box is positioned relative to its parent box; a page's root box is
// the whole sheet. Painting walks this tree and adds nothing to the layout.

#include "platform/pagemarkup/glyph_store.h"
#include "platform/pagemarkup/markup_tree.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pagemarkup {

enum class TBoxKind : std::uint8_t {
    Page,
    Paragraph,  // a `p`, or text that stands loose in a cell, box or body
    TextBox,    // a `text` element outside a paragraph, or a placed `textfield`
    Table,
    Row,
    Cell,
    Div,
    Rule,  // the `line` element
    Ellipse,
    Image,
};

struct TBorderEdge {
    double width = 0.0;  // 0: no line
    QColor color = Qt::black;
    TLineStyle style = TLineStyle::Solid;
};

// A stretch of one line in one font.
struct TTextRun {
    QString text;
    int font = 0;  // index into TLayoutResult::fonts
    QColor color = Qt::black;
    double x = 0.0;  // from the line's left edge
    double width = 0.0;
    std::optional<TFillType> field;  // filled in per page when set
    // The run's glyphs as the layout shaped them, in the result's glyph
    // store; -1: the painter shapes the text itself.
    int glyphs = -1;
};

struct TTextLine {
    double x = 0.0;  // within the box, after alignment
    double y = 0.0;
    double width = 0.0;  // of the text
    double height = 0.0;
    double ascent = 0.0;  // baseline below the line's top
    // Where the text stands in the room the line leaves free: 0 at the
    // left, 0.5 centred, 1 at the right; a page field's text moves it.
    double align = 0.0;
    std::vector<TTextRun> runs;
};

struct TBox {
    TBoxKind kind = TBoxKind::Paragraph;
    int sourceLine = 0;
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    std::vector<TBox> children;
    std::vector<TTextLine> lines;
    std::optional<QColor> background;
    TBorderEdge left, top, right, bottom;
    // Rule and ellipse: end points (corners) inside the box, and the pen.
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    TBorderEdge pen;
    double rotation = 0.0;  // degrees, for text boxes
    QString imagePath;
    bool smoothScaling = false;
};

struct TFontEntry {
    QFont font;  // sized for the 2540-dpi measuring device
    double ascent = 0.0;
    double descent = 0.0;
    double lineSpacing = 0.0;
};

struct TLayoutPage {
    int number = 1;
    // The page's place in its section (the pages between explicit page
    // breaks), from 1, and the number of pages of the section.
    int sectionNumber = 1, sectionCount = 1;
    TBox sheet;  // kind Page, at 0,0 with the page size
};

struct TLayoutResult {
    std::vector<TFontEntry> fonts;
    // The pages, in order; a page-by-page layout hands over one at a time.
    std::vector<TLayoutPage> pages;
    QString dateText, timeText;  // what date and time fields show
    // The number of pages of the whole document; 0: as many as `pages` holds.
    int pageCount = 0;
    // The glyphs that runs refer to, shared by the pages of one layout.
    std::shared_ptr<TGlyphStore> glyphs;
};

// The text a run shows on a given page (its number in the document): a
// field's value, else its text. The page is looked up among the result's
// pages by its number.
QString RunText(const TTextRun& run, const TLayoutResult& result, int pageNumber);

}  // namespace pagemarkup
