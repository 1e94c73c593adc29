#include "shell/toolkit/unsaved_changes.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/translation/lookup.h"
#include "shell/toolkit/message_boxes.h"

namespace {

// Where a control stands in its window: the names of its parents and its
// own, which do not change when a page of a tab control or a stack comes to
// the front (that reorders the pages among their siblings).
std::string PlaceOf(const QWidget& control, const QWidget* window) {
    std::string place;
    for (const QWidget* at = &control; at != nullptr && at != window; at = at->parentWidget())
        place = at->objectName().toStdString() + "/" + place;
    return place;
}

// One value, its length first: no value can pass for the end of another.
void Append(std::vector<std::string>& values, const QWidget& control, const QString& value) {
    const std::string bytes = value.toStdString();
    values.push_back(PlaceOf(control, control.window()) + ':' + std::to_string(bytes.size()) + ':' +
                     bytes + '\n');
}

void AppendCells(std::vector<std::string>& text, const QAbstractItemView& list) {
    const QAbstractItemModel* model = list.model();
    if (model == nullptr)
        return;
    QString cells =
        QString::number(model->rowCount()) + ":" + QString::number(model->columnCount());
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString cell = model->index(row, column).data().toString();
            cells += "|" + QString::number(cell.size()) + ":" + cell;
        }
    Append(text, list, cells);
}

}  // namespace

std::string ControlValuesText(const QWidget* window) {
    std::vector<std::string> text;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        // A combo box's pop-up list and edit, a spin box's edit and a
        // list's headers are parts of the control that holds them.
        const QWidget* parent = control->parentWidget();
        if (qobject_cast<const QHeaderView*>(control) != nullptr || control->window() != window ||
            (parent != nullptr && (qobject_cast<const QComboBox*>(parent) != nullptr ||
                                   qobject_cast<const QAbstractSpinBox*>(parent) != nullptr)))
            continue;
        if (const auto* line = qobject_cast<const QLineEdit*>(control))
            Append(text, *control, line->text());
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
            Append(text, *control, plain->toPlainText());
        else if (const auto* rich = qobject_cast<const QTextEdit*>(control))
            Append(text, *control, rich->toPlainText());
        else if (const auto* combo = qobject_cast<const QComboBox*>(control))
            // A box the user types into holds its text (the item it matches
            // is found again when the focus leaves it); a list of choices
            // holds the choice.
            Append(text, *control,
                   combo->isEditable()
                       ? combo->currentText()
                       : QString::number(combo->currentIndex()) + combo->currentText());
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
            Append(text, *control, spin->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control);
                 button != nullptr && button->isCheckable())
            Append(text, *control, button->isChecked() ? "1" : "0");
        else if (const auto* list = qobject_cast<const QAbstractItemView*>(control))
            AppendCells(text, *list);
    }
    // In the order of the controls' places, not of the widget tree: showing
    // another page moves the pages within it, and is no change.
    std::stable_sort(text.begin(), text.end());
    std::string joined;
    for (const std::string& value : text)
        joined += value;
    return joined;
}

void TShownValues::Remember(const QWidget* window) {
    FValues = ControlValuesText(window);
}

bool TShownValues::Changed(const QWidget* window) const {
    return FValues.has_value() && ControlValuesText(window) != *FValues;
}

int AskToSaveChanges(const char* promptKey) {
    const auto text = [](const char* key) {
        return QString::fromStdU16String(GLS_LngStrW("EDITORCLOSE", key));
    };
    return AskSaveChanges(text(promptKey), text("BSave"), text("BDiscard"), text("BCancel"));
}

std::optional<int> CloseResultAfterAsking(int result, bool unsavedChanges, const char* promptKey) {
    if (result == QDialog::Accepted || !unsavedChanges)
        return result;
    switch (AskToSaveChanges(promptKey)) {
        case kIdYes:
            return QDialog::Accepted;
        case kIdNo:
            return result;
        default:
            return std::nullopt;
    }
}

bool MayCloseWithoutSaving(const QDialog& window, int result, const TShownValues& shown,
                           QAbstractButton* save) {
    const std::optional<int> decided = CloseResultAfterAsking(
        result, result != QDialog::Accepted && shown.Changed(&window), "WindowChangesPrompt");
    if (!decided)
        return false;
    if (*decided == QDialog::Accepted && result != QDialog::Accepted) {
        // Saving is what the window's own save button does.
        if (save != nullptr)
            save->click();
        return false;
    }
    return true;
}
