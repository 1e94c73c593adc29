/*
 * Registers the toolkit's dialogs by class name and runs a dialog modally over the window it was
 * opened from. ExecOver lends the dialog a parent for the length of the call, asking OpenerWindow
 * when the caller names none.
 */
#include "shell/toolkit/dialog_support.h"

#include <QApplication>
#include <QPointer>

#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/progress_wnd.h"
#include "shell/toolkit/save_file_wnd.h"
#include "shell/toolkit/value_wnd.h"

namespace {

template <typename TWindow>
void Register(const std::string& className) {
    RegisterWindow(className, [] { return std::make_unique<TWindow>(); });
}

}  // namespace

void RegisterDialogWindows() {
    Register<TValueWnd>("TValueWnd");
    Register<TCalendarWnd>("TCalendarWnd");
    Register<TSaveFileWnd>("TSaveFileWnd");
    Register<TSendEmailProgressWnd>("TSendEmailProgressWnd");
    Register<TSaveDocsProgressWnd>("TSaveDocsProgressWnd");
    Register<TPrintDocsProgressWnd>("TPrintDocsProgressWnd");
}

QWidget* OpenerWindow(const QWidget& opened) {
    // The modal window comes first; a hidden candidate or the dialog itself is passed over.
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (candidate != nullptr && candidate->isVisible() && candidate->window() != &opened &&
            !opened.isAncestorOf(candidate))
            return candidate->window();
    return nullptr;
}

int ExecOver(QDialog& dialog, const QWidget* owner) {
    if (owner == nullptr)
        owner = OpenerWindow(dialog);
    if (owner == nullptr || owner->window() == &dialog)
        return dialog.exec();
    QWidget* const previous = dialog.parentWidget();
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The flags are passed along because setParent without them would turn the dialog into an
    // embedded child widget.
    dialog.setParent(owner->window(), flags);
    QPointer<QDialog> alive(&dialog);
    const int result = dialog.exec();
    // The dialog may be destroyed while its loop runs, for instance along with its temporary
    // parent.
    if (alive)
        dialog.setParent(previous, flags);
    return result;
}
