#include "shell/main_window/close_windows.h"

#include <QApplication>
#include <QWidget>

namespace {

// A window of the program that is open and can be closed by the user.
bool IsOpenWindow(const QWidget* widget, const QWidget* main) {
    if (widget == nullptr || widget == main || !widget->isWindow() || !widget->isVisible())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

QWidget* NextToClose(const QWidget* main) {
    // A modal window blocks the others: it goes first.
    if (QWidget* modal = QApplication::activeModalWidget(); IsOpenWindow(modal, main))
        return modal;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (IsOpenWindow(widget, main))
            return widget;
    return nullptr;
}

}  // namespace

bool CloseEveryWindowBut(const QWidget* main) {
    // Each pass closes one window; one that stays open ends the walk.
    while (QWidget* window = NextToClose(main)) {
        window->close();
        if (window->isVisible())
            return false;
    }
    return true;
}
