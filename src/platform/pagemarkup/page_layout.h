#pragma once

// Flow layout and pagination of a page-markup document.
//
// Box model, as the document writers rely on it:
// - Everything is measured in hundredths of a millimetre on a fixed
//   2540-dpi device with hinting off; output devices only scale the result.
// - `ln` is the line height of the element's own font (ascent + descent +
//   leading) times its `interln`; `%` is of the enclosing width (of the
//   normal line spacing for `interln`); a bare length counts as millimetres.
// - The font, `interln` and `textalign` inherit from `page` down; a column's
//   `textalign` is its cells' default; cell padding comes from the table's
//   `cellpadding*`, then the row's, then the cell's own `padding-*`.
// - Borders take no room: each line is drawn centred on its box's edge.
// - A cell's `height` is the least height of its content (inside padding).
// - Table columns are shares of the table width; shares that do not add up to
//   100 are scaled to do so, columns without a share split what is left.
//   A column is never narrower than the widest word of its cells (a run of
//   text joined by no-break spaces counts as one word, and a number never
//   breaks at the comma or point between its digits): it takes the room
//   from the columns that have some to spare. When the words do not fit the
//   table's width, the table (and only it) is set up to three steps of 10 %
//   smaller; only then do the columns that ask most beyond their shares
//   give up: every other column gets the width of its widest word, and
//   those share what is left.
// - A word too wide for its line (in a table, only once the table has given
//   up as above) breaks between syllables with a hyphen, by the hyphenation
//   patterns of the language `lang` names (inherited from `page` down, "pl",
//   "de", "en"); without patterns for it, between any two letters, and a
//   piece still too wide breaks where the line ends, with a hyphen too. A
//   word that fits its line never breaks. Under `hyphenate="off"`
//   (inherited like `lang`) a word too wide breaks where its line ends and
//   no hyphen is added or repeated: the lines together are the text.
//   A form's fields and the values a reader copies are set so.
//
// Absolute positions (`position="absolute"`): an element so placed takes no
// room in the flow and is positioned against its container:
// - in `body`, the container is the whole sheet: `left` and `top` count from
//   the paper's top left corner, not from inside the page padding. This is
//   how every writer computes them: the cash voucher puts its halves at
//   `top` = padding and at 148 mm with the cut line at 148 mm, and the
//   invoice footer goes to `top` = page height - bottom margin;
// - inside a `div`, `tcell` or other box, the container is that box's
//   content area (`%` of its width);
// - a negative `left` or `top` counts back from the container's right or
//   bottom edge (the voucher's signature line at `-2.75ln` sits 2.75 lines
//   above the bottom of its half), unless `negativecoordinatesmode` is
//   "crossing", when the box simply crosses the container's near edge (the
//   fill-in slip at -0.5 mm, the slip's turned caption at -46.5 mm).
// An absolute element in `body` lands on the page where the flow stands
// when it is read; with `onpages="all"` it is drawn on that page and on every
// later page of its section (a section ends at each `pagebreak`), with
// `onpages="several"` so too, but only when its section has more than one
// page. Fields `sectionpagenum` and `sectionpagecount` count the pages of the
// section they stand in, `pagenum` and `pagecount` those of the document.
//
// Pagination: blocks flow down the content area; a paragraph splits between
// lines, a table between rows, never inside a group of rows joined by
// `rowspan`, nor below a row marked `keepwithnext="on"` (a caption row goes
// with the rows it heads), nor above a row marked `keepwithprevious="on"`
// (a summary closing a table goes with its last row); `breakable="off"`
// moves a table whole to the next page when it fits on an empty one;
// `pagebreak` starts a new page. A piece that would open a page and is
// taller than a page (a row, a group of rows, a block without breaks) is
// cut between its lines of text instead, from where the flow stands: the
// page keeps what of it fits, and a cell cut so keeps its background and
// borders on both pages. Only what no line break divides (a line, a
// picture, a rule, a turned box) taller than a page is placed anyway and
// overruns it.
// The leading rows of a table marked `header="on"` are repeated at the top of
// every page the table continues on, and never end a page without a row
// below them. A block marked `keepwithprevious="on"` never starts a page
// alone: when it, with the blocks after it that keep with it too, does not
// fit below the block before it, that block's last part (its last row or
// line, or the whole block when it does not split) goes along to the next
// page.
// Page-number and page-count fields are sized in a second pass, once the
// number of pages is known; on each page a field then takes the width of the
// number it shows there, the text after it on its line closing up.

#include "platform/pagemarkup/hyphenation.h"
#include "platform/pagemarkup/layout_tree.h"
#include "platform/pagemarkup/markup_tree.h"

#include <QDateTime>

#include <exception>
#include <functional>
#include <optional>

namespace pagemarkup {

struct TLayoutOptions {
    // The output device's paper in mm; used when the page asks for
    // `autodimensions="on"`. Without it the page's own size holds.
    std::optional<double> devicePageWidthMm, devicePageHeightMm;
    // The unprintable strips of the device in mm (left, top, right, bottom);
    // with `adjustpadding="on"` no page padding is smaller than its strip.
    double deviceMarginMm[4] = {0, 0, 0, 0};
    // What date and time fields show; the current time when not set.
    std::optional<QDateTime> now;
    // Asked every twentieth of a second or so while the pages are laid out
    // (not at all when not set); false cancels the layout, which then throws
    // ELayoutCancelled.
    std::function<bool()> keepGoing;
    // The patterns words too wide for their lines break by; null: the
    // system's (SystemHyphenation()). Must outlive the layout.
    const THyphenation* hyphenation = nullptr;
};

// A layout that `TLayoutOptions::keepGoing` cancelled.
class ELayoutCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "The layout was cancelled."; }
};

// Lays the document out into pages. Needs a QGuiApplication (fonts). Throws
// EPageMarkupError for a value that cannot be resolved (a font size in `ln`).
TLayoutResult LayoutDocument(const TMarkupDocument& document, const TLayoutOptions& options = {});

// Receives one finished page: `result.pages` holds that page alone, with the
// fonts, the date and time texts and the document's `pageCount`. It is the
// same result object for every page of one layout; the sink may take the
// page out of it.
using TPageSink = std::function<void(TLayoutResult& result)>;

// Lays the document out as LayoutDocument does, the same pages, but hands
// each page to `sink` as soon as it is finished and then drops it: what is
// held is a few pages and a few numbers per table row, however long the
// document. A document of more than a few pages is laid out twice, first
// only to count its pages (the page numbers and counts need them), the
// tables of its flow measured once for both. Throws as LayoutDocument, and
// what the sink throws.
void LayoutDocumentPages(const TMarkupDocument& document, const TLayoutOptions& options,
                         const TPageSink& sink);

// The face installed in place of a face that documents name: the five faces
// the scripts use map to their metric-compatible free faces.
QString InstalledFace(const QString& face);

}  // namespace pagemarkup
