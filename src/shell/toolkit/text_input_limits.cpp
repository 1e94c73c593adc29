#include "shell/toolkit/text_input_limits.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QToolTip>
#include <QValidator>
#include <QVariant>

#include <limits>
#include <string>

#include "platform/translation/lookup.h"

namespace {

constexpr char kLimitProperty[] = "zelmoraTextLimit";

size_t Utf8Bytes(const QString& text) {
    return static_cast<size_t>(text.toUtf8().size());
}

// Says beside the field why what was typed or pasted was not taken, without
// a box that the next typed keys could answer; the field keeps its text and
// the cursor stays where it was.
void SayLimitReached(QWidget* edit, size_t bytes) {
    QApplication::beep();
    const std::u16string text =
        GLS_LngStrW("GENERAL", "TextLimitReached",
                    std::u16string_view(QString::number(bytes).toStdU16String()));
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                       QString::fromStdU16String(text), edit);
}

// Refuses an edit that would leave the text longer than the limit and
// longer than it was: a text over the limit can still be shortened. The
// line edit has its new text already when it asks, so the length it had
// is kept here from every change it made (setText too).
class TByteLengthValidator : public QValidator {
  public:
    TByteLengthValidator(QLineEdit* edit, size_t bytes)
        : QValidator(edit), FEdit(edit), FBytes(bytes), FLast(Utf8Bytes(edit->text())) {
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { FLast = Utf8Bytes(text); });
    }

    // cppcheck-suppress unusedFunction ; Qt calls it as the validator's override
    State validate(QString& input, int&) const override {
        const size_t size = Utf8Bytes(input);
        if (size <= FBytes || size <= FLast)
            return Acceptable;
        SayLimitReached(FEdit, FBytes);
        return Invalid;
    }

  private:
    QLineEdit* FEdit;
    size_t FBytes;
    size_t FLast;
};

}  // namespace

void LimitTextInput(QLineEdit* edit, size_t bytes) {
    if (edit == nullptr)
        return;
    edit->setProperty(kLimitProperty, QVariant::fromValue<qulonglong>(bytes));
    // A line edit cuts what it is given at 32767 characters on its own,
    // before any validator sees it: a longer stored text would be shown cut
    // and saved so, and a long paste cut instead of refused. The bytes are
    // the only limit.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new TByteLengthValidator(edit, bytes));
}

void LimitTextInput(QPlainTextEdit* edit, size_t bytes) {
    if (edit == nullptr)
        return;
    const bool limited = edit->property(kLimitProperty).isValid();
    edit->setProperty(kLimitProperty, QVariant::fromValue<qulonglong>(bytes));
    if (limited)
        return;  // the connection reads the property
    QObject::connect(edit->document(), &QTextDocument::contentsChange, edit,
                     [edit](int position, int, int added) {
                         if (added <= 0)
                             return;
                         const size_t limit = edit->property(kLimitProperty).toULongLong();
                         const QString text = edit->toPlainText();
                         const size_t size = Utf8Bytes(text);
                         if (size <= limit)
                             return;
                         // Takes back the end of what was just typed or
                         // pasted, a whole character at a time, until the
                         // text fits; a text longer before keeps its length.
                         size_t excess = size - limit;
                         int end = position + added;
                         if (end > text.size())
                             end = static_cast<int>(text.size());
                         int start = end;
                         size_t removed = 0;
                         while (start > position && removed < excess) {
                             int step = 1;
                             if (start - 2 >= position && text.at(start - 1).isLowSurrogate() &&
                                 text.at(start - 2).isHighSurrogate())
                                 step = 2;
                             removed += Utf8Bytes(text.mid(start - step, step));
                             start -= step;
                         }
                         if (start == end)
                             return;
                         QTextCursor cursor(edit->document());
                         cursor.setPosition(start);
                         cursor.setPosition(end, QTextCursor::KeepAnchor);
                         cursor.removeSelectedText();
                         SayLimitReached(edit, limit);
                     });
}

void LimitTextInputs(QWidget* root) {
    if (root == nullptr)
        return;
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        if (edit->property(kLimitProperty).isValid() || edit->validator() != nullptr ||
            edit->isReadOnly() || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) != nullptr)
            continue;
        LimitTextInput(edit, TextLimits::kShortText);
    }
    for (QPlainTextEdit* edit : root->findChildren<QPlainTextEdit*>()) {
        if (!edit->property(kLimitProperty).isValid() && !edit->isReadOnly())
            LimitTextInput(edit, TextLimits::kLongText);
    }
}
