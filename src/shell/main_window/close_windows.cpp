#include "shell/main_window/close_windows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include "shell/rate_update/rates_update_wnd.h"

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

TShutdownWindows ShutdownWindowsOf(QMdiArea* area) {
    TShutdownWindows windows;
    windows.endDownloads = CancelRateDownloads;
    if (area == nullptr)
        return windows;
    const QPointer<QMdiArea> children(area);
    windows.count = [children] {
        return children.isNull() ? 0 : static_cast<int>(children->subWindowList().size());
    };
    windows.close = [children](int index) {
        if (children.isNull())
            return;
        const auto list = children->subWindowList();
        if (index >= 0 && index < list.size())
            list[index]->close();
    };
    return windows;
}
