/*
 * Draws the editors' button pictures as vector strokes at whatever size Qt asks for. EditorIcon
 * wraps a TEditorIconEngine in a QIcon; Qt then calls paint for a live painter or pixmap for an
 * image, and both end in Draw, which works in a square from the origin to s. Draw leaves the
 * painter's pen, brush and font changed, so paint saves and restores the painter around it.
 */
#include "editors/editor_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace {

const QColor kIconInk(40, 60, 110);
const QColor kAccent(255, 128, 0);

// Draws the picture into a square of side `s` at the origin.
void Draw(TEditorIcon kind, QPainter& p, qreal s) {
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the picture but stays at least one unit wide: side 28 gives 2, side 10
    // gives 1 instead of 0.71.
    const qreal w = std::max<qreal>(1.0, s / 14.0);
    p.setPen(QPen(kIconInk, w));
    switch (kind) {
        case TEditorIcon::Calendar:
        case TEditorIcon::Continuous: {
            const QRectF sheet(s * 0.14, s * 0.2, s * 0.72, s * 0.66);
            p.setBrush(Qt::white);
            p.drawRect(sheet);
            p.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), s * 0.16), kIconInk);
            p.drawLine(QPointF(s * 0.32, s * 0.12), QPointF(s * 0.32, s * 0.26));
            p.drawLine(QPointF(s * 0.68, s * 0.12), QPointF(s * 0.68, s * 0.26));
            if (kind == TEditorIcon::Calendar) {
                // Nine day cells; at s = 100 the middle one starts at x 42, y 57 and alone takes
                // the accent colour.
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 3; ++col)
                        p.fillRect(QRectF(s * (0.24 + col * 0.18), s * (0.44 + row * 0.13),
                                          s * 0.12, s * 0.08),
                                   row == 1 && col == 1 ? kAccent : kIconInk);
            } else {
                // A span over the whole month: a double-headed arrow.
                p.setPen(QPen(kAccent, w * 1.6));
                const qreal y = s * 0.6;
                p.drawLine(QPointF(s * 0.24, y), QPointF(s * 0.76, y));
                p.drawLine(QPointF(s * 0.24, y), QPointF(s * 0.34, y - s * 0.1));
                p.drawLine(QPointF(s * 0.24, y), QPointF(s * 0.34, y + s * 0.1));
                p.drawLine(QPointF(s * 0.76, y), QPointF(s * 0.66, y - s * 0.1));
                p.drawLine(QPointF(s * 0.76, y), QPointF(s * 0.66, y + s * 0.1));
            }
            break;
        }
        case TEditorIcon::Hint: {
            p.setBrush(kAccent);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
            QFont font;
            font.setBold(true);
            font.setPixelSize(static_cast<int>(s * 0.6));
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "?");
            break;
        }
        case TEditorIcon::Close: {
            p.setPen(QPen(QColor(90, 90, 90), w * 2.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
            p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
            break;
        }
    }
}

class TEditorIconEngine : public QIconEngine {
  public:
    explicit TEditorIconEngine(TEditorIcon kind) : FKind(kind) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        const qreal side = std::min(rect.width(), rect.height());
        // Centres the square in an oblong rectangle: 40 x 20 gives side 20 and a shift of 10 to
        // the right. Dividing by 2.0 keeps half pixels.
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        Draw(FKind, *painter, side);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        // A new pixmap has undefined content, so it is cleared before painting; otherwise stray
        // pixels would show around the picture.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }
    // cppcheck-suppress unusedFunction ; Qt calls it as the icon engine's override
    QIconEngine* clone() const override { return new TEditorIconEngine(FKind); }

  private:
    TEditorIcon FKind;
};

}  // namespace

QIcon EditorIcon(TEditorIcon kind) {
    // The QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new TEditorIconEngine(kind));
}
