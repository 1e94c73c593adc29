// The schema pictures of the three calculation modes: what an invoice's
// lines give, what is summed per VAT rate and what makes the totals. Drawn
// here rather than shipped as bitmaps, in the GUI language.

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <array>

#include "editors/invoice_mode_windows.h"
#include "platform/translation/lookup.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 386;
const QColor kChartInk(30, 45, 90);
const QColor kBoxFill(240, 244, 252);
const QColor kEmphasis(255, 236, 214);

// Heading and lines of one stage, from a ";" list of the language.
QStringList Stage(const QString& key) {
    QStringList items;
    for (int i = 0;; ++i) {
        const std::u16string item = GLS_GetListItemW2("INVOICEMODECHARTS", key.toStdString(), i);
        if (item.empty())
            break;
        items << QString::fromStdU16String(item);
    }
    return items;
}

void DrawArrow(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(kModeHighlight, 3));
    p.drawLine(from, to);
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to.x() - 10, to.y() - 7);
    head.lineTo(to.x() - 10, to.y() + 7);
    head.closeSubpath();
    p.fillPath(head, kModeHighlight);
}

// One stage: a box with its heading on top and its lines below; the line
// where the stage's calculation happens (`emphasised`, -1 for none) is
// shaded.
void DrawStage(QPainter& p, const QRectF& box, const QStringList& items, int emphasised) {
    p.setPen(QPen(kChartInk, 2));
    p.setBrush(kBoxFill);
    p.drawRoundedRect(box, 8, 8);
    if (items.isEmpty())
        return;
    QFont heading("Liberation Sans");
    heading.setPixelSize(15);
    heading.setBold(true);
    p.setFont(heading);
    const QRectF title(box.left() + 8, box.top() + 8, box.width() - 16, 40);
    p.drawText(title, Qt::AlignCenter | Qt::TextWordWrap, items.front());
    QFont body("Liberation Sans");
    body.setPixelSize(13);
    p.setFont(body);
    const qreal lineHeight = 52;
    for (int i = 1; i < items.size(); ++i) {
        const QRectF line(box.left() + 10, box.top() + 56 + (i - 1) * lineHeight, box.width() - 20,
                          lineHeight - 8);
        p.setPen(Qt::NoPen);
        p.setBrush(i - 1 == emphasised ? kEmphasis : QColor(Qt::white));
        p.drawRoundedRect(line, 4, 4);
        p.setPen(kChartInk);
        p.drawText(line.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, items[i]);
    }
}

}  // namespace

QImage InvoiceModeChart(const QString& name) {
    // The stage where each mode rounds: the lines for mixed invoices, the
    // sums per rate for net and gross ones.
    QString prefix;
    int computedAt = 0;
    if (name == kNetInvoiceChart) {
        prefix = "Net";
        computedAt = 1;
    } else if (name == kGrossInvoiceChart) {
        prefix = "Gross";
        computedAt = 1;
    } else if (name == kMixedInvoiceChart) {
        prefix = "Mixed";
        computedAt = 0;
    } else {
        return {};
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    constexpr qreal boxWidth = 164;
    constexpr qreal gap = 34;
    constexpr qreal left = 20;
    const std::array<QRectF, 3> boxes = {
        QRectF(left, 78, boxWidth, 230),
        QRectF(left + boxWidth + gap, 78, boxWidth, 230),
        QRectF(left + 2 * (boxWidth + gap), 78, boxWidth, 230),
    };
    for (int stage = 0; stage < 3; ++stage) {
        const QStringList items = Stage(prefix + "Stage" + QString::number(stage + 1));
        DrawStage(p, boxes[stage], items, stage == computedAt ? 1 : -1);
    }
    for (int stage = 0; stage < 2; ++stage) {
        const qreal y = boxes[stage].center().y();
        DrawArrow(p, QPointF(boxes[stage].right() + 4, y), QPointF(boxes[stage + 1].left() - 4, y));
    }
    p.end();
    return image;
}

void DrawPictureFrame(QImage& picture, bool highlighted) {
    if (picture.width() < 2 || picture.height() < 2)
        return;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect outer(0, 0, picture.width() - 1, picture.height() - 1);
    p.setPen(highlighted ? kModeHighlight : QColor(Qt::black));
    p.drawRect(outer);
    p.setPen(highlighted ? kModeHighlight : QColor(Qt::white));
    p.drawRect(outer.adjusted(1, 1, -1, -1));
}
