#include "shell/toolkit/typed_number_field.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include "framework/core/display_numbers.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_value_field.h"

namespace {

// The dynamic properties an edit keeps its description and the program's
// text and value in.
constexpr const char* kNumberField = "zelmoraNumberField";
constexpr const char* kShownText = "zelmoraShownNumberText";
constexpr const char* kShownNumber = "zelmoraShownNumber";
constexpr const char* kShownAmount = "zelmoraShownAmount";
// Set while the edit's refusal is shown.
constexpr const char* kRefusing = "zelmoraRefusing";

// What an edit marked with no description takes: any number.
TNumberField AnyNumber() {
    return TNumberField{-1e300, 1e300, 15, TNumberUnit::Plain, TEmptyNumber::Zero};
}

TNumberField FieldOf(const QLineEdit* edit) {
    TNumberField field;
    return NumberFieldOf(edit, field) ? field : AnyNumber();
}

bool TakesRateWords(const QLineEdit* edit) {
    return FieldOf(edit).Words == TNumberWords::TaxRates;
}

// The typed text read by the edit's field; throws ETypedNumber.
TFieldNumber ReadEdit(const QLineEdit* edit) {
    return ReadFieldNumber(edit->text().toStdString(), FieldOf(edit));
}

// The refused edit takes the focus with its text selected before the box
// comes, so that the box gives the focus back to it and what is typed
// after the box replaces the refused text; again after the box, which may
// have moved it.
// While the box is shown the edit is not refused again: the box taking the
// focus ends the edit a second time (a line edit's editingFinished), and
// one typed value gets one refusal.
void ShowRefusal(QLineEdit* edit, QWidget* control, const std::string& message) {
    ShowPagesHolding(control);
    const QPointer<QLineEdit> kept(edit);
    const QPointer<QWidget> owner(control);
    const auto focus = [kept, owner] {
        if (kept == nullptr || owner == nullptr)
            return;
        if (owner->isVisible() && owner->isEnabled())
            owner->setFocus(Qt::OtherFocusReason);
        kept->selectAll();
    };
    focus();
    edit->setProperty(kRefusing, true);
    ErrorMsg(QString::fromStdString(message));
    if (kept != nullptr)
        kept->setProperty(kRefusing, QVariant());
    focus();
    // A refusal made while the focus leaves the field (a rate confirmed when
    // it is left) ends before the field hears of it, and the field then
    // drops its selection: it is selected again once that is over, unless
    // something was typed meanwhile.
    const QString refused = edit->text();
    QTimer::singleShot(0, edit, [kept, refused, focus] {
        if (kept != nullptr && kept->text() == refused && kept->selectedText() != refused)
            focus();
    });
}

bool BeingRefused(const QLineEdit* edit) {
    return edit->property(kRefusing).toBool();
}

// Whether the text the field shows for `value` reads back as it.
bool ShowsExactly(const std::string& text, const TNumberField& field, double value) {
    try {
        return ReadFieldNumber(text, field).Value == value;
    } catch (const ETypedNumber&) {
        return false;
    }
}

QWidget* ControlOf(QLineEdit* edit) {
    if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget());
        combo && combo->lineEdit() == edit)
        return combo;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
        return spin;
    return edit;
}

}  // namespace

void SetNumberField(QLineEdit* edit, const TNumberField& field) {
    if (!edit->property(kNumberField).isValid())
        RefuseReturnWhileUnread(edit, [](QLineEdit* typed) { return TypedNumberAccepted(typed); });
    edit->setProperty(
        kNumberField,
        QVariantList{field.Min, field.Max, field.Places, static_cast<int>(field.Unit),
                     static_cast<int>(field.Empty), static_cast<int>(field.Words), field.Grouped});
}

void SetNumberField(QComboBox* combo, const TNumberField& field) {
    if (combo->lineEdit() == nullptr)
        return;
    SetNumberField(combo->lineEdit(), field);
    // A typed number is never completed to an item of the list: "7" would
    // become 72, "1" 10.
    combo->setCompleter(nullptr);
}

void SetTaxRateField(QComboBox* combo) {
    if (combo->lineEdit() == nullptr)
        return;
    SetNumberField(combo, kTaxRateField);
}

QLineEdit* NumberFieldEdit(QWidget* control) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        edit = combo->lineEdit();
    return edit != nullptr && edit->property(kNumberField).isValid() ? edit : nullptr;
}

bool NumberFieldOf(const QLineEdit* edit, TNumberField& field) {
    if (edit == nullptr)
        return false;
    // A spin box's edit takes a whole number of the box's range.
    if (const auto* spin = qobject_cast<const QSpinBox*>(edit->parentWidget())) {
        field =
            TNumberField{static_cast<double>(spin->minimum()), static_cast<double>(spin->maximum()),
                         0, TNumberUnit::Plain, TEmptyNumber::Refused};
        return true;
    }
    const QVariantList parts = edit->property(kNumberField).toList();
    if (parts.size() != 7)
        return false;
    field.Min = parts[0].toDouble();
    field.Max = parts[1].toDouble();
    field.Places = parts[2].toInt();
    field.Unit = static_cast<TNumberUnit>(parts[3].toInt());
    field.Empty = static_cast<TEmptyNumber>(parts[4].toInt());
    field.Words = static_cast<TNumberWords>(parts[5].toInt());
    field.Grouped = parts[6].toBool();
    return true;
}

bool ShowsProgramText(const QLineEdit* edit) {
    const QVariant shown = edit->property(kShownText);
    return shown.isValid() && shown.toString() == edit->text();
}

void ShowNumber(QLineEdit* edit, const std::string& text, double value) {
    const QString shown = QString::fromStdString(text);
    edit->setText(shown);
    edit->setProperty(kShownText, shown);
    edit->setProperty(kShownNumber, value);
    edit->setProperty(kShownAmount, QVariant());
}

void ShowFieldNumber(QLineEdit* edit, double value, bool allPlaces) {
    const TNumberField field = FieldOf(edit);
    std::string text = FieldNumberText(value, field);
    // Only a value the field keeps exactly has no more places than it.
    if (allPlaces && field.Places > 0 && ShowsExactly(text, field, value))
        text = FormatNumber(value, field.Places, true);
    // A rate box shows the special rates by their words.
    if (TakesRateWords(edit) && value < 0)
        text = TaxRateToText(value, true, false);
    ShowNumber(edit, text, value);
}

void ShowAmount(QLineEdit* edit, const std::string& text, Money value) {
    const QString shown = QString::fromStdString(text);
    edit->setText(shown);
    edit->setProperty(kShownText, shown);
    // Divided, not multiplied by 0.0001: the double nearest the decimal.
    edit->setProperty(kShownNumber, static_cast<double>(value) / 10000.0);
    edit->setProperty(kShownAmount, static_cast<qlonglong>(value));
}

double FieldNumber(const QLineEdit* edit) {
    if (ShowsProgramText(edit))
        return edit->property(kShownNumber).toDouble();
    return ReadEdit(edit).Value;
}

double FieldNumberOr(const QLineEdit* edit, double otherwise) {
    try {
        return FieldNumber(edit);
    } catch (const ETypedNumber&) {
        return otherwise;
    }
}

Money FieldAmount(const QLineEdit* edit) {
    const QVariant amount = edit->property(kShownAmount);
    if (amount.isValid() && ShowsProgramText(edit))
        return static_cast<Money>(amount.toLongLong());
    TNumberField field;
    if (!NumberFieldOf(edit, field))
        return ReadTypedCurrency(edit->text().toStdString());
    return ReadEdit(edit).Amount;
}

bool FieldReads(const QLineEdit* edit) {
    if (ShowsProgramText(edit))
        return true;
    try {
        ReadEdit(edit);
        return true;
    } catch (const ETypedNumber&) {
        return false;
    }
}

bool FieldGiven(const QLineEdit* edit) {
    return ShowsProgramText(edit) || ReadEdit(edit).Given;
}

bool TypedNumberAccepted(QLineEdit* edit) {
    if (edit == nullptr || ShowsProgramText(edit))
        return true;
    if (BeingRefused(edit))
        return false;
    try {
        ReadEdit(edit);
        return true;
    } catch (const ETypedNumber& error) {
        return RefuseNumber(edit, error.what());
    }
}

bool TypedNumberAccepted(QComboBox* combo) {
    return combo == nullptr || TypedNumberAccepted(combo->lineEdit());
}

bool TaxRateAccepted(QComboBox* combo) {
    if (combo == nullptr || combo->lineEdit() == nullptr)
        return true;
    if (!TakesRateWords(combo->lineEdit()))
        SetTaxRateField(combo);
    return TypedNumberAccepted(combo->lineEdit());
}

bool NumberFieldsAccepted(QWidget* window) {
    if (window == nullptr)
        return true;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        TNumberField field;
        if (NumberFieldOf(edit, field) && TypableIn(edit, window) && !TypedNumberAccepted(edit))
            return false;
    }
    // The dates, accounts, identifiers and addresses typed in it too.
    return ValueFieldsAccepted(window);
}

bool RefuseNumber(QLineEdit* edit, const std::string& message) {
    if (!BeingRefused(edit))
        ShowRefusal(edit, ControlOf(edit), message);
    return false;
}
