#include "shell/toolkit/number_spin_box.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "framework/core/display_numbers.h"
#include "framework/core/number_field.h"
#include "shell/toolkit/typed_number_field.h"

namespace {

// The whole number the text reads as, by the description the box's edit
// carries (its range); false for a text it refuses.
bool ReadWhole(const QSpinBox& box, const QString& text, int& value) {
    TNumberField field;
    if (!NumberFieldOf(box.findChild<QLineEdit*>(), field))
        return false;
    try {
        value = static_cast<int>(ReadFieldNumber(text.toStdString(), field).Value);
        return true;
    } catch (const ETypedNumber&) {
        return false;
    }
}

}  // namespace

TNumberSpinBox::TNumberSpinBox(QWidget* parent) : QSpinBox(parent) {}

bool TNumberSpinBox::TextTaken() const {
    int value = 0;
    return ReadWhole(*this, lineEdit()->text(), value);
}

QValidator::State TNumberSpinBox::validate(QString& text, int&) const {
    int value = 0;
    return ReadWhole(*this, text, value) ? QValidator::Acceptable : QValidator::Intermediate;
}

int TNumberSpinBox::valueFromText(const QString& text) const {
    int value = 0;
    return ReadWhole(*this, text, value) ? value : this->value();
}

void TNumberSpinBox::fixup(QString&) const {}

void TNumberSpinBox::focusOutEvent(QFocusEvent* event) {
    if (TextTaken()) {
        QSpinBox::focusOutEvent(event);
        return;
    }
    // The spin box would show its last value again: only the edit hears
    // that the focus left.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
}

void TNumberSpinBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !TextTaken()) {
        // Not taken back to the last value, and refused here, as every
        // number field refuses on Return: the key goes no further, so a
        // window's default button never refuses the same text again and a
        // window without one never lets it pass unseen.
        if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            event->ignore();
            return;
        }
        TypedNumberAccepted(lineEdit());
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}
