/*
 * Keeps the process-wide list of live forms and gives the forms their shared services: activation
 * and text look-up. Constructor and destructor enter and remove a form by its address, so the list
 * order is the order of construction. Walks over the forms go through a copy and look each pointer
 * up in the real list before using it.
 */
#include "shell/toolkit/base_form.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>
#include <array>
#include <string>

#include "platform/translation/lookup.h"

namespace {

std::vector<TBaseForm*>& Forms() {
    static std::vector<TBaseForm*> forms;
    return forms;
}

void BringUp(QWidget* window) {
    if (window->isMinimized() || window->isMaximized()) {
        window->showNormal();
    } else if (!window->isVisible()) {
        window->show();
    }
    window->raise();
    window->activateWindow();
}

}  // namespace

TBaseForm::TBaseForm(QWidget* self) : FWidget(self) {
    Forms().push_back(this);
}

TBaseForm::~TBaseForm() {
    std::vector<TBaseForm*>& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void TBaseForm::MakeActive() {
    // Inside an MDI area the sub-window is what gets raised and restored, so the form itself is
    // only made visible within it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(FWidget->parentWidget())) {
        if (!FWidget->isVisible()) {
            FWidget->show();
        }
        BringUp(sub);
        if (QMdiArea* area = sub->mdiArea()) {
            area->setActiveSubWindow(sub);
        }
        return;
    }
    BringUp(FWidget);
}

QString TBaseForm::SectionText(const char* section, const char* key) {
    return QString::fromStdU16String(GLS_LngStrW(section, key));
}

QString TBaseForm::SectionText(const char* section, const char* key,
                               std::initializer_list<QString> arguments) {
    // Slots without an argument stay empty: two arguments fill texts[0] and texts[1] and pass a
    // count of 2. A tenth argument is dropped.
    std::array<std::u16string, 9> texts;
    size_t count = 0;
    for (const QString& argument : arguments) {
        if (count == texts.size())
            break;
        texts[count++] = argument.toStdU16String();
    }
    const translation::TGlsArgsW& args = GLS_StrArgsW(
        texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8]);
    return QString::fromStdU16String(GLS_LngStrW(section, key, args, static_cast<int>(count)));
}

std::vector<TBaseForm*> LiveForms() {
    return Forms();
}

bool IsLiveForm(const TBaseForm* form) {
    const std::vector<TBaseForm*>& forms = Forms();
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

void ForEachLiveForm(void (TBaseForm::*hook)()) {
    // A form made by a hook is not in this copy and is not called in this round.
    for (TBaseForm* form : LiveForms()) {
        if (IsLiveForm(form)) {
            (form->*hook)();
        }
    }
}
