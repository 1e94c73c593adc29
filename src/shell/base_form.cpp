/*
 * Keeps one list of the forms that exist and brings a form's window to the front. A form enters
 * the list in its constructor and leaves it in its destructor, so being listed means being alive;
 * the walk over all forms depends on that. The list has no lock.
 */
#include "shell/base_form.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>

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
    // Inside an MDI area the form is wrapped in a subwindow, and that wrapper is what must be
    // raised and activated.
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

std::vector<TBaseForm*> LiveForms() {
    return Forms();
}

bool IsLiveForm(const TBaseForm* form) {
    const std::vector<TBaseForm*>& forms = Forms();
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

void ForEachLiveForm(void (TBaseForm::*hook)()) {
    // LiveForms returns a copy, so a hook may create or destroy forms during the walk; the check
    // skips those already gone.
    for (TBaseForm* form : LiveForms()) {
        if (IsLiveForm(form)) {
            (form->*hook)();
        }
    }
}
