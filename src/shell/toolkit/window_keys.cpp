#include "shell/toolkit/window_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

namespace {

// Return, or the keypad's Enter, with no other modifier: the keys QDialog
// presses its default button by.
bool IsReturnKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Takes `button` out of Qt's choice of a default when it lies in a window
// of the program.
void SwitchOffAutoDefault(QPushButton& button) {
    const QDialog* dialog = DialogOfButton(button);
    if (dialog != nullptr && IsProgramDialog(*dialog) && button.autoDefault())
        button.setAutoDefault(false);
}

// Presses what Return presses in `dialog`: the focused button, else the
// declared default, else nothing.
void PressChosenButton(QDialog& dialog) {
    // The window's own focus: the key came to it from there, also while
    // another window is the active one for a moment.
    auto* focused = qobject_cast<QAbstractButton*>(dialog.focusWidget());
    if (focused != nullptr && !focused->isCheckable() && focused->isVisible() &&
        focused->isEnabled() && dialog.isAncestorOf(focused)) {
        const auto* push = qobject_cast<QPushButton*>(focused);
        const QDialog* own = push != nullptr ? DialogOfButton(*push) : nullptr;
        if (push == nullptr || own == &dialog) {
            focused->click();
            return;
        }
    }
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible() && DialogOfButton(*button) == &dialog) {
            if (button->isEnabled())
                button->click();
            return;
        }
}

// Return in the program's windows, and their push buttons taken out of
// Qt's choice of a default. Installed before every other filter of the
// application, so that it runs after them: a key they drop (typed ahead of
// a question, or while a window opens) presses nothing.
class TReturnRule : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every push button of a program's window is polished before it is
        // first shown, and the window's buttons once more as it is shown
        // (before Qt picks a default of its own), whatever the order in
        // which they were made and put into it.
        if (event->type() == QEvent::Polish) {
            if (auto* button = qobject_cast<QPushButton*>(watched))
                SwitchOffAutoDefault(*button);
            return QObject::eventFilter(watched, event);
        }
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched);
                dialog != nullptr && IsProgramDialog(*dialog))
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    SwitchOffAutoDefault(*button);
            return QObject::eventFilter(watched, event);
        }
        if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget() != nullptr)
            return QObject::eventFilter(watched, event);
        // Return that no control of the window took comes to the window
        // itself, where QDialog would press its own pick.
        if (IsReturnKey(*static_cast<QKeyEvent*>(event)))
            if (auto* dialog = qobject_cast<QDialog*>(watched);
                dialog != nullptr && IsProgramDialog(*dialog)) {
                PressChosenButton(*dialog);
                return true;
            }
        return QObject::eventFilter(watched, event);
    }
};

class TWindowKeys : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto& key = *static_cast<QKeyEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        // An open menu keeps its own keys.
        if (target == nullptr || QApplication::activePopupWidget() != nullptr)
            return QObject::eventFilter(watched, event);
        if (IsContextMenuKey(key)) {
            if (target->isEnabled()) {
                const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
                QContextMenuEvent request(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at),
                                          Qt::NoModifier);
                QApplication::sendEvent(target, &request);
            }
            return true;
        }
        // No shortcut of the window took the key (it would have come as a
        // shortcut, not as a key press).
        QWidget* modal = QApplication::activeModalWidget();
        if (IsCloseWindowKey(key) && modal != nullptr && target->window() == modal) {
            modal->close();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

bool IsContextMenuKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_F10 &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

bool IsCloseWindowKey(const QKeyEvent& event) {
    // Both keys on every platform: the platform's own close key differs
    // (the X11 key scheme has only Ctrl+W, the Windows one only Ctrl+F4).
    const bool control = (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    return event.matches(QKeySequence::Close) ||
           (control && (event.key() == Qt::Key_W || event.key() == Qt::Key_F4));
}

bool IsProgramDialog(const QDialog& dialog) {
    // Qt's own dialogs have a class of Qt's between them and QDialog
    // (QMessageBox, QFileDialog, QAbstractPrintDialog...), also when the
    // program derives from them; a window of the program derives from
    // QDialog itself.
    for (const QMetaObject* meta = dialog.metaObject();
         meta != nullptr && meta != &QDialog::staticMetaObject; meta = meta->superClass())
        if (meta->className()[0] == 'Q')
            return false;
    return true;
}

QDialog* DialogOfButton(const QPushButton& button) {
    for (QWidget* parent = button.parentWidget(); parent != nullptr;
         parent = parent->parentWidget())
        if (auto* dialog = qobject_cast<QDialog*>(parent))
            return dialog;
    return nullptr;
}

void InstallReturnRule() {
    static QPointer<TReturnRule> rule;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (rule || app == nullptr)
        return;
    rule = new TReturnRule;
    rule->setParent(app);
    app->installEventFilter(rule);
}

void InstallWindowKeys() {
    static QPointer<TWindowKeys> keys;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (keys || app == nullptr)
        return;
    keys = new TWindowKeys;
    keys->setParent(app);
    app->installEventFilter(keys);
}
