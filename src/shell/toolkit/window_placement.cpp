#include "shell/toolkit/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

bool IsPlacedWindow(const QWidget* widget) {
    if (widget == nullptr || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

QMargins Wider(const QMargins& one, const QMargins& other) {
    return {std::max(one.left(), other.left()), std::max(one.top(), other.top()),
            std::max(one.right(), other.right()), std::max(one.bottom(), other.bottom())};
}

// The frame the window manager draws around `window`: its own when known,
// else the widest of the program's shown windows.
QMargins FrameOf(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins own = handle->frameMargins();
        if (!own.isNull())
            return own;
    }
    QMargins widest;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !IsPlacedWindow(other))
            continue;
        const QRect frame = other->frameGeometry(), inner = other->geometry();
        widest =
            Wider(widest, QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                   frame.right() - inner.right(), frame.bottom() - inner.bottom()));
    }
    return widest;
}

class TWindowPlacement : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (IsPlacedWindow(widget))
                FitWindowToScreen(widget);
        }
        return false;
    }
};

}  // namespace

QRect ScreenRoomFor(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    return screen->availableGeometry().marginsRemoved(FrameOf(window));
}

void FitWindowToScreen(QWidget* window) {
    if (window == nullptr ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0)
        return;
    const QRect room = ScreenRoomFor(window);
    if (room.isEmpty())
        return;
    const QRect was = window->geometry();
    QRect client = was;
    client.setSize(was.size().boundedTo(room.size()).expandedTo(window->minimumSize()));
    // Past the right or bottom edge: in; past the left or top (also a window
    // larger than the room): to that edge, so that its title stays on it.
    if (client.right() > room.right())
        client.moveRight(room.right());
    if (client.bottom() > room.bottom())
        client.moveBottom(room.bottom());
    if (client.left() < room.left())
        client.moveLeft(room.left());
    if (client.top() < room.top())
        client.moveTop(room.top());
    if (client == was)
        return;
    // A window the program has not placed is placed by the window manager,
    // inside the screen when it fits.
    if (window->testAttribute(Qt::WA_Moved))
        window->setGeometry(client);
    else
        window->resize(client.size());
}

void InstallWindowPlacement() {
    static QPointer<TWindowPlacement> placement;
    QCoreApplication* app = QCoreApplication::instance();
    if (placement || app == nullptr)
        return;
    placement = new TWindowPlacement;
    placement->setParent(app);
    app->installEventFilter(placement);
}
