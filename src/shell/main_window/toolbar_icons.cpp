#include "shell/main_window/toolbar_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {

const QColor kInk(0x1f, 0x4e, 0x79);
const QColor kAccent(0x5b, 0x9b, 0xd5);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kWarm(0xe0, 0x8a, 0x1e);

// A sheet of paper with a folded corner in the 0..100 box, with text lines.
void Sheet(QPainter& p, QRectF r, int lines) {
    const qreal fold = r.width() * 0.28;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kInk, 4));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    p.setPen(QPen(kAccent, 4));
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + fold + 8 + i * 10;
        if (y > r.bottom() - 6)
            break;
        p.drawLine(QPointF(r.left() + 8, y), QPointF(r.right() - 8, y));
    }
}

void Plus(QPainter& p, QPointF c) {
    p.setPen(Qt::NoPen);
    p.setBrush(kWarm);
    p.drawEllipse(c, 15, 15);
    p.setPen(QPen(kPaper, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-8, 0), c + QPointF(8, 0));
    p.drawLine(c + QPointF(0, -8), c + QPointF(0, 8));
}

void Draw(QPainter& p, TToolbarIcon kind) {
    switch (kind) {
        case TToolbarIcon::NewDocument:
            Sheet(p, QRectF(14, 6, 60, 80), 5);
            Plus(p, QPointF(74, 76));
            break;
        case TToolbarIcon::NewOtherDocument:
            Sheet(p, QRectF(14, 6, 60, 80), 2);
            p.setPen(QPen(kInk, 4));
            p.setBrush(kAccent);
            p.drawEllipse(QPointF(44, 56), 12, 12);
            Plus(p, QPointF(74, 76));
            break;
        case TToolbarIcon::Invoices:
            Sheet(p, QRectF(30, 4, 56, 72), 0);
            Sheet(p, QRectF(22, 12, 56, 72), 0);
            Sheet(p, QRectF(14, 20, 56, 76), 5);
            break;
        case TToolbarIcon::OtherDocuments:
            Sheet(p, QRectF(30, 4, 56, 72), 0);
            Sheet(p, QRectF(14, 20, 56, 76), 1);
            p.setPen(QPen(kInk, 4));
            p.setBrush(kAccent);
            p.drawEllipse(QPointF(42, 66), 14, 14);
            break;
        case TToolbarIcon::SalesRegister: {
            p.setPen(QPen(kInk, 4));
            p.setBrush(kPaper);
            p.drawRect(QRectF(10, 12, 80, 76));
            p.setPen(QPen(kAccent, 3));
            for (int y = 30; y < 88; y += 14)
                p.drawLine(12, y, 88, y);
            p.drawLine(40, 14, 40, 86);
            p.drawLine(64, 14, 64, 86);
            break;
        }
        case TToolbarIcon::Customers:
            p.setPen(QPen(kInk, 4));
            p.setBrush(kAccent);
            p.drawEllipse(QPointF(50, 32), 18, 18);
            p.drawChord(QRectF(18, 56, 64, 64), 0, 180 * 16);
            break;
        case TToolbarIcon::Products:
            p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(QColor(0xd9, 0xb3, 0x82));
            p.drawPolygon(QPolygonF() << QPointF(50, 10) << QPointF(88, 28) << QPointF(88, 72)
                                      << QPointF(50, 90) << QPointF(12, 72) << QPointF(12, 28));
            p.drawPolyline(QPolygonF() << QPointF(12, 28) << QPointF(50, 46) << QPointF(88, 28));
            p.drawLine(50, 46, 50, 90);
            break;
        case TToolbarIcon::Currencies:
            p.setPen(QPen(kInk, 4));
            p.setBrush(QColor(0xf2, 0xc9, 0x4c));
            p.drawEllipse(QPointF(38, 58), 26, 26);
            p.drawEllipse(QPointF(62, 40), 26, 26);
            p.setFont(QFont("Liberation Sans", 22, QFont::Bold));
            p.drawText(QRectF(36, 14, 52, 52), Qt::AlignCenter, QStringLiteral("z\u0142"));
            break;
        case TToolbarIcon::Backup:
            p.setPen(QPen(kInk, 4));
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(12, 12, 76, 76), 8, 8);
            p.setBrush(kPaper);
            p.drawRect(QRectF(26, 12, 48, 28));
            p.drawRect(QRectF(24, 56, 52, 32));
            break;
        case TToolbarIcon::Exchange:
            p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(14, 34, 82, 34);
            p.drawPolyline(QPolygonF() << QPointF(66, 20) << QPointF(84, 34) << QPointF(66, 48));
            p.setPen(QPen(kWarm, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(86, 68, 18, 68);
            p.drawPolyline(QPolygonF() << QPointF(34, 54) << QPointF(16, 68) << QPointF(34, 82));
            break;
        case TToolbarIcon::Settings: {
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            const QPointF c(50, 50);
            for (int i = 0; i < 8; ++i) {
                p.save();
                p.translate(c);
                p.rotate(i * 45);
                p.drawRect(QRectF(-8, -44, 16, 20));
                p.restore();
            }
            p.drawEllipse(c, 30, 30);
            p.setBrush(kPaper);
            p.drawEllipse(c, 12, 12);
            break;
        }
        case TToolbarIcon::About:
            p.setPen(QPen(kInk, 4));
            p.setBrush(kAccent);
            p.drawEllipse(QPointF(50, 50), 40, 40);
            p.setPen(Qt::NoPen);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(50, 29), 6, 6);
            p.drawRoundedRect(QRectF(44, 42, 12, 36), 4, 4);
            break;
        case TToolbarIcon::Calculators: {
            p.setPen(QPen(kInk, 4));
            p.setBrush(QColor(0xe8, 0xee, 0xf4));
            p.drawRoundedRect(QRectF(18, 6, 64, 88), 8, 8);
            p.setBrush(QColor(0xc6, 0xe0, 0xb4));
            p.drawRect(QRectF(28, 16, 44, 18));
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    p.drawRect(QRectF(28 + col * 16, 44 + row * 15, 11, 10));
            break;
        }
    }
}

// Draws the picture at the size asked for; disabled pictures are grey.
class TToolbarIconEngine : public QIconEngine {
  public:
    explicit TToolbarIconEngine(TToolbarIcon kind) : FKind(kind) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPixmap picture = pixmap(rect.size(), mode, QIcon::Off);
        painter->drawPixmap(rect, picture);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = qMax(1, qMin(size.width(), size.height()));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(side / 100.0, side / 100.0);
            Draw(p, FKind);
        }
        if (mode == QIcon::Disabled) {
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const int grey = qGray(line[x]);
                    const int alpha = qAlpha(line[x]) / 3;
                    line[x] = qPremultiply(qRgba(grey, grey, grey, alpha));
                }
            }
        }
        return QPixmap::fromImage(image);
    }
    QIconEngine* clone() const override { return new TToolbarIconEngine(FKind); }

  private:
    TToolbarIcon FKind;
};

}  // namespace

QIcon ToolbarIcon(TToolbarIcon kind) {
    return QIcon(new TToolbarIconEngine(kind));
}
