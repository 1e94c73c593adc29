#include "shell/typed_number_field.h"

#include <QComboBox>
#include <QLineEdit>

#include "framework/core/display_numbers.h"
#include "shell/message_boxes.h"

namespace {

void ShowRefusal(const ETypedNumber& error, QWidget* control) {
    ErrorMsg(QString::fromStdString(error.what()));
    if (control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

}  // namespace

bool TaxRateAccepted(QComboBox* combo) {
    if (combo == nullptr)
        return true;
    try {
        TextToTaxRate(combo->currentText().toStdString());
        return true;
    } catch (const ETypedNumber& error) {
        ShowRefusal(error, combo);
        if (combo->lineEdit() != nullptr)
            combo->lineEdit()->selectAll();
        return false;
    }
}

bool TypedNumberAccepted(QLineEdit* edit, bool percent) {
    if (edit == nullptr)
        return true;
    const std::string text = edit->text().toStdString();
    try {
        if (percent)
            ReadTypedPercent(text);
        else
            ReadTypedFloat(text);
        return true;
    } catch (const ETypedNumber& error) {
        ShowRefusal(error, edit);
        edit->selectAll();
        return false;
    }
}
