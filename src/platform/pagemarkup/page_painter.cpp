#include "platform/pagemarkup/page_painter.h"

#include "platform/pagemarkup/measuring_device.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace pagemarkup {

namespace {

// Dots and dashes are sized on paper, not in pen widths: the hairlines the
// documents use (0.1 mm) would otherwise make dots so fine that a cut line
// prints as a grey solid line. A dot is at least 0.3 mm with a gap of the
// same; a dash 1.5 mm with a 1 mm gap, longer for thick pens.
QPen PenOf(const TBorderEdge& e) {
    QPen pen(e.color);
    pen.setWidthF(e.width);
    pen.setCapStyle(Qt::FlatCap);
    if (e.style != TLineStyle::Solid && e.width > 0) {
        const bool dot = e.style == TLineStyle::Dot;
        const double on = std::max(e.width * (dot ? 1.0 : 3.0), dot ? 30.0 : 150.0);
        const double off = std::max(e.width * 2.0, dot ? 30.0 : 100.0);
        pen.setDashPattern({on / e.width, off / e.width});
    }
    return pen;
}

void Edge(QPainter& p, const TBorderEdge& e, QPointF a, QPointF b) {
    if (e.width <= 0)
        return;
    p.setPen(PenOf(e));
    p.drawLine(a, b);
}

}  // namespace

const TPagePainter::TShaped& TPagePainter::Shaped(int font, const QString& text) {
    const auto key = std::make_pair(font, text);
    auto it = shaped_.find(key);
    if (it != shaped_.end())
        return it->second;
    // Texts that come again (dates, rates, names on every page of a
    // register) are shaped once; the store is emptied now and then, so a
    // long job holds no more than a few pages' worth.
    if (shaped_.size() >= kShapedTexts)
        shaped_.clear();
    TShaped shaped;
    QTextLayout layout(text, result_.fonts[font].font, const_cast<QImage*>(&MeasuringDevice()));
    // The glyphs shaped for the line are kept past endLayout(); else
    // glyphRuns() shapes the whole text a second time.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine ql = layout.createLine();
    layout.endLayout();
    if (ql.isValid()) {
        shaped.valid = true;
        shaped.ascent = ql.ascent();
        shaped.glyphs = ql.glyphRuns();
    }
    return shaped_.emplace(key, std::move(shaped)).first->second;
}

void TPagePainter::PaintText(QPainter& p, int pageNumber, const TBox& box, QPointF at) {
    for (const TTextLine& line : box.lines) {
        for (const TTextRun& run : line.runs) {
            const QString text = RunText(run, result_, pageNumber);
            if (text.isEmpty())
                continue;
            const TFontEntry& font = result_.fonts[run.font];
            // The glyphs the layout shaped, else the text shaped here.
            double ascent = 0.0;
            if (run.glyphs >= 0 && !run.field && result_.glyphs &&
                result_.glyphs->Fill(run.glyphs, kept_, ascent, scratch_)) {
                p.setPen(run.color);
                const QPointF origin(at.x() + line.x + run.x,
                                     at.y() + line.y + line.ascent - ascent);
                for (const QGlyphRun& glyphs : kept_)
                    p.drawGlyphRun(origin, glyphs);
            } else {
                const TShaped& shaped = Shaped(run.font, text);
                if (!shaped.valid)
                    continue;
                p.setPen(run.color);
                const QPointF origin(at.x() + line.x + run.x,
                                     at.y() + line.y + line.ascent - shaped.ascent);
                for (const QGlyphRun& glyphs : shaped.glyphs)
                    p.drawGlyphRun(origin, glyphs);
            }
            if (font.font.underline()) {
                const double y = at.y() + line.y + line.ascent + font.descent / 3;
                const double x = at.x() + line.x + run.x;
                p.setPen(QPen(run.color, font.descent / 6));
                p.drawLine(QPointF(x, y), QPointF(x + run.width, y));
            }
        }
    }
}

void TPagePainter::PaintBox(QPainter& p, int pageNumber, const TBox& box, TPass pass, QPointF at) {
    // A turned box saves the painter's state and turns it about its centre;
    // what it holds is drawn from its own origin then.
    const bool turned = box.rotation != 0.0;
    at += QPointF(box.x, box.y);
    const QRectF rect(at, QSizeF(box.width, box.height));
    if (turned) {
        DrawEdges(p);
        p.save();
        p.translate(rect.center());
        p.rotate(box.rotation);
        p.translate(-rect.center());
    }
    if (pass == TPass::Content) {
        if (box.background)
            p.fillRect(rect, *box.background);
        if (box.kind == TBoxKind::Rule) {
            Edge(p, box.pen, at + QPointF(box.x1, box.y1), at + QPointF(box.x2, box.y2));
        } else if (box.kind == TBoxKind::Ellipse) {
            if (box.pen.width > 0) {
                p.setPen(PenOf(box.pen));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QRectF(at + QPointF(box.x1, box.y1), at + QPointF(box.x2, box.y2)));
            }
        } else if (box.kind == TBoxKind::Image && !box.imagePath.isEmpty()) {
            Picture(box.imagePath).DrawScaled(p, rect, box.smoothScaling);
        }
        PaintText(p, pageNumber, box, at);
    }
    for (const TBox& child : box.children)
        PaintBox(p, pageNumber, child, pass, at);
    if (pass == TPass::Borders) {
        AddEdge(p, box.left, rect.topLeft(), rect.bottomLeft());
        AddEdge(p, box.top, rect.topLeft(), rect.topRight());
        AddEdge(p, box.right, rect.topRight(), rect.bottomRight());
        AddEdge(p, box.bottom, rect.bottomLeft(), rect.bottomRight());
    }
    if (turned) {
        DrawEdges(p);
        p.restore();
    }
}

const imaging::TPicture& TPagePainter::Picture(const QString& path) {
    auto it = pictures_.find(path);
    if (it == pictures_.end())
        it = pictures_.emplace(path, imaging::TPicture::FromFile(path)).first;
    return it->second;
}

void TPagePainter::Paint(QPainter& painter, int page) {
    PaintPage(painter, result_.pages.at(static_cast<std::size_t>(page)));
}

void TPagePainter::PaintPage(QPainter& painter, const TLayoutPage& laid) {
    for (const TPass pass : {TPass::Content, TPass::Borders})
        for (const TBox& child : laid.sheet.children)
            PaintBox(painter, laid.number, child, pass, QPointF(0.0, 0.0));
    DrawEdges(painter);
}

void TPagePainter::AddEdge(QPainter& p, const TBorderEdge& e, QPointF a, QPointF b) {
    if (e.width <= 0)
        return;
    if (!edges_.empty() &&
        !(edgePen_.width == e.width && edgePen_.color == e.color && edgePen_.style == e.style))
        DrawEdges(p);
    edgePen_ = e;
    edges_.emplace_back(a, b);
}

void TPagePainter::DrawEdges(QPainter& p) {
    if (edges_.empty())
        return;
    p.setPen(PenOf(edgePen_));
    p.drawLines(edges_.data(), static_cast<int>(edges_.size()));
    edges_.clear();
}

void TPagePainter::PaintScaled(QPainter& painter, int page, double pixelsPerMm) {
    painter.save();
    painter.scale(pixelsPerMm / kUnitsPerMm, pixelsPerMm / kUnitsPerMm);
    Paint(painter, page);
    painter.restore();
}

void PaintPage(QPainter& painter, const TLayoutResult& result, const TLayoutPage& page) {
    TPagePainter(result).PaintPage(painter, page);
}

QImage RenderPageImage(const TLayoutResult& result, const TLayoutPage& page, double dpi) {
    const double scale = dpi / 2540.0;
    // Whole pixels that fit on the paper, as a canvas of mm * dpi / 25.4 is
    // sized; the tolerance keeps 25.4 mm at 100 dpi at 100 pixels.
    QImage image(static_cast<int>(std::floor(page.sheet.width * scale + 1e-6)),
                 static_cast<int>(std::floor(page.sheet.height * scale + 1e-6)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    PaintPage(painter, result, page);
    return image;
}

}  // namespace pagemarkup
