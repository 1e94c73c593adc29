#include "platform/pagemarkup/page_painter.h"

#include "platform/pagemarkup/measuring_device.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace pagemarkup {

namespace {

QPen PenOf(const TBorderEdge& e) {
    QPen pen(e.color);
    pen.setWidthF(e.width);
    pen.setCapStyle(Qt::FlatCap);
    if (e.style == TLineStyle::Dot)
        pen.setStyle(Qt::DotLine);
    else if (e.style == TLineStyle::Dash)
        pen.setStyle(Qt::DashLine);
    return pen;
}

void Edge(QPainter& p, const TBorderEdge& e, QPointF a, QPointF b) {
    if (e.width <= 0)
        return;
    p.setPen(PenOf(e));
    p.drawLine(a, b);
}

void PaintText(QPainter& p, const TLayoutResult& result, int pageNumber, const TBox& box) {
    for (const TTextLine& line : box.lines) {
        for (const TTextRun& run : line.runs) {
            const QString text = RunText(run, result, pageNumber);
            if (text.isEmpty())
                continue;
            const TFontEntry& font = result.fonts[run.font];
            QTextLayout layout(text, font.font, const_cast<QImage*>(&MeasuringDevice()));
            layout.beginLayout();
            QTextLine ql = layout.createLine();
            layout.endLayout();
            if (!ql.isValid())
                continue;
            p.setPen(run.color);
            const QPointF origin(line.x + run.x, line.y + line.ascent - ql.ascent());
            for (const QGlyphRun& glyphs : ql.glyphRuns())
                p.drawGlyphRun(origin, glyphs);
            if (font.font.underline()) {
                const double y = line.y + line.ascent + font.descent / 3;
                p.setPen(QPen(run.color, font.descent / 6));
                p.drawLine(QPointF(line.x + run.x, y), QPointF(line.x + run.x + run.width, y));
            }
        }
    }
}

void PaintBox(QPainter& p, const TLayoutResult& result, int pageNumber, const TBox& box) {
    p.save();
    p.translate(box.x, box.y);
    const QRectF rect(0, 0, box.width, box.height);
    if (box.rotation != 0.0) {
        p.translate(rect.center());
        p.rotate(box.rotation);
        p.translate(-rect.center());
    }
    if (box.background)
        p.fillRect(rect, *box.background);
    if (box.kind == TBoxKind::Rule) {
        Edge(p, box.pen, QPointF(box.x1, box.y1), QPointF(box.x2, box.y2));
    } else if (box.kind == TBoxKind::Ellipse) {
        p.setPen(PenOf(box.pen));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(QPointF(box.x1, box.y1), QPointF(box.x2, box.y2)));
    } else if (box.kind == TBoxKind::Image && !box.imagePath.isEmpty()) {
        const QImage image(box.imagePath);
        if (!image.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform, box.smoothScaling);
            p.drawImage(rect, image);
        }
    }
    PaintText(p, result, pageNumber, box);
    for (const TBox& child : box.children)
        PaintBox(p, result, pageNumber, child);
    Edge(p, box.left, rect.topLeft(), rect.bottomLeft());
    Edge(p, box.top, rect.topLeft(), rect.topRight());
    Edge(p, box.right, rect.topRight(), rect.bottomRight());
    Edge(p, box.bottom, rect.bottomLeft(), rect.bottomRight());
    p.restore();
}

}  // namespace

void PaintPage(QPainter& painter, const TLayoutResult& result, const TLayoutPage& page) {
    for (const TBox& child : page.sheet.children)
        PaintBox(painter, result, page.number, child);
}

QImage RenderPageImage(const TLayoutResult& result, const TLayoutPage& page, double dpi) {
    const double scale = dpi / 2540.0;
    QImage image(static_cast<int>(std::ceil(page.sheet.width * scale)),
                 static_cast<int>(std::ceil(page.sheet.height * scale)), QImage::Format_RGB32);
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
