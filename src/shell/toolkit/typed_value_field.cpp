#include "shell/toolkit/typed_value_field.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVariant>
#include <QVariantList>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/clock.h"
#include "model/typed_values.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_number_field.h"

namespace {

// The dynamic properties an edit keeps its kind and a date's example in.
constexpr const char* kValueField = "zelmoraValueField";
constexpr const char* kValueExample = "zelmoraValueExample";
// Set while a save hands the field's text on (ValueFieldsAccepted).
constexpr const char* kHandingOn = "zelmoraValueHandedOn";
// Set while the field shows empty a stored value it could not show.
constexpr const char* kUnshownValue = "zelmoraValueUnshown";

constexpr const char* kValuesSection = "TYPEDVALUES";

QString ValuesText(const char* key, const QString& typed) {
    return QString::fromStdU16String(GLS_LngStrW(kValuesSection, key, typed.toStdU16String()));
}

// The text as a message quotes it: control characters as blanks, so that
// a pasted line break does not break the box.
QString QuotedValue(const QString& text) {
    QString shown = text;
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return shown;
}

// The short date format as the kind's reader takes a date's form.
std::optional<TTypedDay> ShortDateForm(std::string_view text) {
    const QDate date =
        ParseShortDate(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (!date.isValid())
        return std::nullopt;
    return TTypedDay{date.year(), date.month(), date.day()};
}

// The filter of RefuseReturnWhileUnread.
class TReturnRefuses : public QObject {
  public:
    TReturnRefuses(QLineEdit* edit, bool (*reads)(QLineEdit*)) : QObject(edit), FReads(reads) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit == nullptr || FReads(edit))
            return false;
        event->accept();
        return true;
    }

  private:
    bool (*FReads)(QLineEdit*);
};

QWidget* ValueControlOf(QLineEdit* edit) {
    if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget());
        combo && combo->lineEdit() == edit)
        return combo;
    return edit;
}

}  // namespace

QDate EarliestTypedDate() {
    return {kEarliestTypedDay.Year, kEarliestTypedDay.Month, kEarliestTypedDay.Day};
}

QDate LatestTypedDate() {
    return {kLatestTypedDay.Year, kLatestTypedDay.Month, kLatestTypedDay.Day};
}

TValueReading ReadTypedValue(TValueKind kind, const QString& text, bool emptyAllowed,
                             TDateTime example) {
    // Blanks of every kind around the text are no part of it.
    const QString trimmed = text.trimmed();
    const TValueCheck check =
        CheckTypedValue(kind, trimmed.toStdString(), emptyAllowed, ShortDateForm);
    TValueReading reading;
    reading.Verdict = check.Verdict;
    if (check.Verdict != TValueVerdict::Refused)
        reading.Text = QString::fromStdString(check.Text);
    reading.Date = check.Date;
    const QString typed = QuotedValue(trimmed);
    switch (check.Fault) {
        case TValueFault::None:
            break;
        case TValueFault::Empty:
            reading.Message = ValuesText("ErrorEmpty", QString());
            break;
        case TValueFault::NotADate: {
            // Any day shows the form; the field's own (its clock's day) reads best.
            const QDate sample = example > 0.0 ? DateTimeToQDate(example) : LatestTypedDate();
            reading.Message = QString::fromStdU16String(GLS_LngStrW("DATEFRAME", "ErrorNotADate"))
                                  .arg(typed, FormatShortDate(sample));
            break;
        }
        case TValueFault::DateOutOfRange:
            reading.Message =
                QString::fromStdU16String(GLS_LngStrW("DATEFRAME", "ErrorDateOutOfRange"))
                    .arg(typed, FormatShortDate(EarliestTypedDate()),
                         FormatShortDate(LatestTypedDate()));
            break;
        case TValueFault::CheckDigits:
            switch (kind) {
                case TValueKind::BankAccount:
                    reading.Message = QString::fromStdU16String(GLS_LngStrW(
                        "ACCOUNTWND", "SuspectedAccountPrompt", typed.toStdU16String()));
                    break;
                case TValueKind::VatId:
                    reading.Message = ValuesText("VatIdDoubt", typed);
                    break;
                default:
                    reading.Message = ValuesText("PeselDoubt", typed);
                    break;
            }
            break;
        case TValueFault::NotAnEmail:
            reading.Message = ValuesText("ErrorEmail", typed);
            break;
    }
    return reading;
}

void RefuseReturnWhileUnread(QLineEdit* edit, bool (*reads)(QLineEdit*)) {
    edit->installEventFilter(new TReturnRefuses(edit, reads));
}

bool TypableIn(QLineEdit* edit, const QWidget* window) {
    if (!edit->isEnabled() || edit->isReadOnly() || edit->window() != window->window())
        return false;
    for (const QWidget* at = edit; at != nullptr && at != window; at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        const bool page =
            parent != nullptr && (qobject_cast<const QStackedWidget*>(parent) != nullptr ||
                                  qobject_cast<const QStackedLayout*>(parent->layout()) != nullptr);
        if (at->isHidden() && !page)
            return false;
    }
    return true;
}

void SetValueField(QLineEdit* edit, TValueKind kind, bool emptyAllowed) {
    if (edit == nullptr)
        return;
    if (!edit->property(kValueField).isValid())
        RefuseReturnWhileUnread(edit, TypedValueReads);
    edit->setProperty(kValueField, QVariantList{static_cast<int>(kind), emptyAllowed});
}

void SetValueField(QComboBox* combo, TValueKind kind, bool emptyAllowed) {
    if (combo != nullptr)
        SetValueField(combo->lineEdit(), kind, emptyAllowed);
}

bool ValueFieldOf(const QLineEdit* edit, TValueKind& kind, bool& emptyAllowed) {
    if (edit == nullptr)
        return false;
    const QVariantList parts = edit->property(kValueField).toList();
    if (parts.size() != 2)
        return false;
    kind = static_cast<TValueKind>(parts[0].toInt());
    emptyAllowed = parts[1].toBool();
    return true;
}

void SetValueFieldUnshown(QLineEdit* edit, bool unshown) {
    if (edit != nullptr)
        edit->setProperty(kUnshownValue, unshown ? QVariant(true) : QVariant());
}

void SetValueFieldExample(QLineEdit* edit, TDateTime example) {
    if (edit != nullptr)
        edit->setProperty(kValueExample, example);
}

TValueReading ReadValueField(const QLineEdit* edit) {
    TValueKind kind = TValueKind::Date;
    bool emptyAllowed = true;
    if (!ValueFieldOf(edit, kind, emptyAllowed)) {
        TValueReading reading;
        reading.Text = edit != nullptr ? edit->text().trimmed() : QString();
        return reading;
    }
    TValueReading reading =
        ReadTypedValue(kind, edit->text(), emptyAllowed, edit->property(kValueExample).toDouble());
    // What the program showed (a stored value, or none where none was
    // stored) is the user's to correct, never a refusal; a doubtful one is
    // still asked about. A field that must hold a value and shows empty a
    // stored one it could not show is refused until one is typed.
    const bool unshown = edit->property(kUnshownValue).toBool() && edit->text().trimmed().isEmpty();
    if (reading.Verdict == TValueVerdict::Refused && !edit->isModified() && !unshown) {
        reading.Verdict = TValueVerdict::Kept;
        reading.Text = edit->text().trimmed();
    }
    return reading;
}

bool TypedValueReads(QLineEdit* edit) {
    if (edit == nullptr)
        return true;
    const TValueReading reading = ReadValueField(edit);
    if (reading.Verdict != TValueVerdict::Refused)
        return true;
    return RefuseNumber(edit, reading.Message.toStdString());
}

bool TypedValueAccepted(QLineEdit* edit, const QString& question) {
    if (!TypedValueReads(edit))
        return false;
    const TValueReading reading = ReadValueField(edit);
    if (reading.Verdict != TValueVerdict::Doubtful)
        return true;
    const QString text = question.isEmpty() ? reading.Message : question;
    // Going back to the field is the default: Enter never keeps a number
    // whose check fails without a look at it.
    return AskAboutField(text, kMbYesNo | kMbIconExclamation | kMbDefButton2,
                         TFieldPlace(ValueControlOf(edit)), kIdYes) == kIdYes;
}

bool TypedValueAccepted(QComboBox* combo, const QString& question) {
    return combo == nullptr || TypedValueAccepted(combo->lineEdit(), question);
}

bool ValueFieldsAccepted(QWidget* window) {
    if (window == nullptr)
        return true;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        TValueKind kind = TValueKind::Date;
        bool emptyAllowed = true;
        if (!ValueFieldOf(edit, kind, emptyAllowed) || !TypableIn(edit, window))
            continue;
        if (!TypedValueReads(edit))
            return false;
        // A date typed and saved at once (Ctrl+S in the field) is taken as
        // leaving the field takes it.
        if (edit->isModified()) {
            edit->setProperty(kHandingOn, true);
            emit edit->editingFinished();
            edit->setProperty(kHandingOn, QVariant());
        }
    }
    return true;
}

bool FocusLeftForAnotherWindow(const QWidget* field) {
    if (field == nullptr)
        return true;
    if (field->property(kHandingOn).toBool())
        return false;
    // A box or a window over the field's own took the focus, or the
    // field's window is closing.
    const QWidget* own = field->window();
    const QWidget* modal = QApplication::activeModalWidget();
    // Another window made active (a box coming or going) takes the focus
    // after it is made the active one.
    const QWidget* active = QApplication::activeWindow();
    return (modal != nullptr && modal != own && modal->isVisible()) ||
           (active != nullptr && active != own) || !own->isVisible() || own->isHidden();
}
