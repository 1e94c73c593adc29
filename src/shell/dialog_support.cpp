/*
 * Runs a dialog over another window for one showing, then restores its former parent and window
 * flags.
 */
#include "shell/dialog_support.h"

#include <QPointer>

int ExecOver(QDialog& dialog, QWidget* owner) {
    if (owner == nullptr)
        return dialog.exec();
    QWidget* const previous = dialog.parentWidget();
    const Qt::WindowFlags flags = dialog.windowFlags();
    dialog.setParent(owner->window(), flags);
    // The dialog may be destroyed while it runs, for instance together with its temporary parent;
    // it is then left untouched.
    QPointer<QDialog> alive(&dialog);
    const int result = dialog.exec();
    if (alive)
        dialog.setParent(previous, flags);
    return result;
}
