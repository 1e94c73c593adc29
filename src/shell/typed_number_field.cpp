/*
 * Keeps, beside the text the program writes into an edit, the value it stands for. ShowNumber and
 * ShowAmount store both as dynamic properties; FieldNumber and FieldAmount answer the stored value
 * while the text is unchanged and otherwise parse what was typed, throwing on a refusal. The two
 * Accepted functions do a trial reading first and turn that exception into a message and false.
 */
#include "shell/typed_number_field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

#include "framework/core/display_numbers.h"
#include "shell/message_boxes.h"

namespace {

// The dynamic properties an edit keeps the program's text and value in.
constexpr const char* kShownText = "zelmoraShownNumberText";
constexpr const char* kShownNumber = "zelmoraShownNumber";
constexpr const char* kShownAmount = "zelmoraShownAmount";
constexpr const char* kTypedPlaces = "zelmoraTypedPlaces";

bool ShowsWrittenText(const QLineEdit* edit) {
    // Without the isValid test a blank edit never written to would match, as an invalid QVariant
    // converts to an empty string, and FieldNumber would answer 0.
    const QVariant shown = edit->property(kShownText);
    return shown.isValid() && shown.toString() == edit->text();
}

// Throws ETypedNumber for a typed text of more places than the edit keeps.
void CheckPlaces(const QLineEdit* edit, const std::string& text) {
    const QVariant places = edit->property(kTypedPlaces);
    if (places.isValid())
        CheckTypedDecimals(text, places.toInt());
}

void ShowRefusal(const ETypedNumber& error, QWidget* control) {
    ErrorMsg(QString::fromStdString(error.what()));
    if (control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void SetTypedPlaces(QLineEdit* edit, int places) {
    edit->setProperty(kTypedPlaces, places);
}

void ShowNumber(QLineEdit* edit, const std::string& text, double value) {
    const QString shown = QString::fromStdString(text);
    edit->setText(shown);
    edit->setProperty(kShownText, shown);
    edit->setProperty(kShownNumber, value);
    // Drops the amount of an earlier ShowAmount, which FieldAmount would otherwise return for the
    // new text; it now parses the text instead.
    edit->setProperty(kShownAmount, QVariant());
}

void ShowAmount(QLineEdit* edit, const std::string& text, Money value) {
    const QString shown = QString::fromStdString(text);
    edit->setText(shown);
    edit->setProperty(kShownText, shown);
    // Money counts ten-thousandths, so 12345600 becomes 1234.56 here. The integer is stored as
    // well, so that FieldAmount returns it without a trip through floating point.
    edit->setProperty(kShownNumber, static_cast<double>(value) * 0.0001);
    edit->setProperty(kShownAmount, static_cast<qlonglong>(value));
}

double FieldNumber(const QLineEdit* edit, bool percent) {
    if (ShowsWrittenText(edit))
        return edit->property(kShownNumber).toDouble();
    const std::string text = edit->text().toStdString();
    CheckPlaces(edit, text);
    return percent ? ReadTypedPercent(text) : ReadTypedFloat(text);
}

Money FieldAmount(const QLineEdit* edit) {
    const QVariant amount = edit->property(kShownAmount);
    if (amount.isValid() && ShowsWrittenText(edit))
        return static_cast<Money>(amount.toLongLong());
    const std::string text = edit->text().toStdString();
    CheckPlaces(edit, text);
    return ReadTypedCurrency(text);
}

bool TaxRateAccepted(QComboBox* combo) {
    if (combo == nullptr)
        return true;
    try {
        // The rate itself is dropped; only whether the reading throws matters.
        TextToTaxRate(combo->currentText().toStdString());
        return true;
    } catch (const ETypedNumber& error) {
        ShowRefusal(error, combo);
        // Only an editable combo box has a line edit.
        if (combo->lineEdit() != nullptr)
            combo->lineEdit()->selectAll();
        return false;
    }
}

bool TypedNumberAccepted(QLineEdit* edit, bool percent) {
    if (edit == nullptr || ShowsWrittenText(edit))
        return true;
    const std::string text = edit->text().toStdString();
    try {
        if (percent)
            ReadTypedPercent(text);
        else
            ReadTypedFloat(text);
        // Reached only once the text has read as a number; a refusal here ends in the same
        // handler.
        CheckPlaces(edit, text);
        return true;
    } catch (const ETypedNumber& error) {
        ShowRefusal(error, edit);
        edit->selectAll();
        return false;
    }
}
