#pragma once

// A spin box of a whole number the program keeps (a margin, a count of
// copies, a number of days): what is typed stays in it as typed. A plain
// spin box drops each key that would not make a number of its range, so
// that "1e3" becomes 13 and "-7" becomes 7 while the user types, and puts
// its last value back when the edit ends on a text it cannot take. This one
// takes every key; a text that is no whole number from its minimum to its
// maximum is left as typed for the window's OK to refuse where it was typed
// (typed_number_field.h: TypedNumberAccepted, NumberFieldsAccepted).

#include <QSpinBox>
#include <QString>
#include <QValidator>

class QFocusEvent;
class QKeyEvent;
class QWidget;

class TNumberSpinBox : public QSpinBox {
    Q_OBJECT

  public:
    explicit TNumberSpinBox(QWidget* parent = nullptr);

    // Whether the text shown reads as a whole number of the box's range.
    bool TextTaken() const;

  protected:
    // Acceptable for a whole number of the range, else Intermediate: never
    // Invalid, so that no typed key is dropped.
    QValidator::State validate(QString& text, int& position) const override;
    int valueFromText(const QString& text) const override;
    // Never rewrites the text.
    void fixup(QString& text) const override;
    // A text the box cannot take stays as typed when the edit ends.
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
