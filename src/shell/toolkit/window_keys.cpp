#include "shell/toolkit/window_keys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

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

void InstallWindowKeys() {
    static QPointer<TWindowKeys> keys;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (keys || app == nullptr)
        return;
    keys = new TWindowKeys;
    keys->setParent(app);
    app->installEventFilter(keys);
}
