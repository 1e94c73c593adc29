#pragma once

// Draws laid-out pages with QPainter. The painter's coordinates are taken as
// the logical unit (0.01 mm) unless a scale is given. Drawing adds nothing to
// the layout: text is shaped with the same fonts on the same measuring device
// and placed where the layout put it.

#include "platform/imaging/picture.h"
#include "platform/pagemarkup/layout_tree.h"

#include <QGlyphRun>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

class QPainter;

namespace pagemarkup {

// Draws the pages of one laid-out document. Pictures are read from their
// files once, on first use, and kept for the painter's life, so a logo on
// every page of a long job is decoded once. A picture that cannot be read is
// left out; the rest of the page is drawn.
class TPagePainter {
  public:
    explicit TPagePainter(const TLayoutResult& result) : result_(result) {}

    // Page `page` (0-based index into the result's pages) in logical units,
    // its paper's top left corner at the painter's origin. Paints no paper.
    void Paint(QPainter& painter, int page);
    // The same for a page of the result given by itself.
    void PaintPage(QPainter& painter, const TLayoutPage& page);

    // The same at `pixelsPerMm` device pixels per millimetre (the preview's
    // zoom, or dpi / 25.4); the painter's state is restored afterwards.
    void PaintScaled(QPainter& painter, int page, double pixelsPerMm);

  private:
    // A page is drawn in two passes: backgrounds, shapes, pictures and text
    // first, then every box's border. A border lies centred on its box's
    // edge, so half of it reaches into the next box; drawn in one pass, the
    // next row's background would paint over that half, and viewers that
    // snap fills to whole pixels would lose the hairline altogether.
    enum class TPass { Content, Borders };
    // `at` is where the box's parent has its origin in the painter's
    // coordinates: a box is drawn in its place without moving the painter,
    // as every change of the transform made the PDF engine write the
    // graphics state (matrix, pen, brush) again before the next thing drawn,
    // for each cell of a long table. Only a turned box turns the painter.
    void PaintBox(QPainter& p, int pageNumber, const TBox& box, TPass pass, QPointF at);
    void PaintText(QPainter& p, int pageNumber, const TBox& box, QPointF at);
    const imaging::TPicture& Picture(const QString& path);
    // Border lines of one pen that follow one another are drawn together,
    // as one path: one call into the paint engine instead of one a line.
    void AddEdge(QPainter& p, const TBorderEdge& e, QPointF a, QPointF b);
    void DrawEdges(QPainter& p);

    // A run's text shaped alone in its font, as it is drawn.
    struct TShaped {
        bool valid = false;
        double ascent = 0.0;
        QList<QGlyphRun> glyphs;
    };
    const TShaped& Shaped(int font, const QString& text);
    static constexpr std::size_t kShapedTexts = 4096;

    const TLayoutResult& result_;
    // The glyph runs of a text the layout shaped, while it is drawn.
    std::vector<QGlyphRun> kept_;
    TGlyphStore::TScratch scratch_;
    // The border lines waiting to be drawn, and their pen.
    std::vector<QLineF> edges_;
    TBorderEdge edgePen_;
    std::map<QString, imaging::TPicture> pictures_;
    std::map<std::pair<int, QString>, TShaped> shaped_;
};

void PaintPage(QPainter& painter, const TLayoutResult& result, const TLayoutPage& page);

// The page drawn on white at the given resolution.
QImage RenderPageImage(const TLayoutResult& result, const TLayoutPage& page, double dpi);

}  // namespace pagemarkup
