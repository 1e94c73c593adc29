#include "shell/toolkit/text_widths.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

// The line edit's own space between its frame and its text on each side.
constexpr int kLineEditInnerMargin = 2;

}  // namespace

int LineEditWidthFor(const QLineEdit& edit, const QString& sample) {
    const QFontMetrics metrics = edit.fontMetrics();
    const QMargins text = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    // The text, the inner margins, the margins set on the edit and a pixel
    // for the cursor after the last character.
    const int width = metrics.horizontalAdvance(sample) + 2 * kLineEditInnerMargin + text.left() +
                      text.right() + contents.left() + contents.right() + 1;
    const int height =
        metrics.height() + text.top() + text.bottom() + contents.top() + contents.bottom();
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = QRect(0, 0, width, height);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return edit.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), &edit)
        .width();
}

int ComboBoxWidthFor(const QComboBox& combo, const QString& sample) {
    const QFontMetrics metrics = combo.fontMetrics();
    // The text, a pixel for the cursor of an editable box, and the style's
    // frame, margins and arrow.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QSize text(metrics.horizontalAdvance(sample) + 2 * kLineEditInnerMargin + 1,
                     metrics.height());
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &combo).width();
}

QString LongestTaxIdSample() {
    // Digits are the widest characters of a tax id in common fonts (wider
    // than its dashes); thirteen of them cover every 13-character form.
    return QString(13, QChar('0'));
}

QString LongestAccountSample() {
    QString sample = QStringLiteral("WW00");
    for (int group = 0; group < 6; ++group)
        sample += QStringLiteral(" 0000");
    return sample;
}

void FitButtonsToTexts(QWidget& parent) {
    for (QPushButton* button : parent.findChildren<QPushButton*>()) {
        if (button->text().isEmpty())
            continue;
        QStyle* style = button->style();
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                           style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + margin / 2;
        const int needed =
            button->fontMetrics().horizontalAdvance(button->text()) + iconWidth + 2 * margin;
        button->setMinimumWidth(std::max(needed, button->minimumWidth()));
    }
}
