/*
 * An event filter on the whole application keeps the ordinary windows in the order they were last
 * activated. When one hides, a single check is queued for the next turn of the event loop; it does
 * nothing while a visible window is active, and otherwise raises the modal window or the most
 * recently used one still on screen. The filter lets every event through, so windows behave as
 * they would without it.
 */
#include "shell/toolkit/window_activation.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

class TActivationReturn : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            auto* window = qobject_cast<QWidget*>(watched);
            if (IsOrdinaryWindow(window))
                Remember(window);
        } else if (event->type() == QEvent::Hide) {
            auto* window = qobject_cast<QWidget*>(watched);
            if (IsOrdinaryWindow(window) && !FPending) {
                // Checked once the hiding is over: the window may close
                // right after, and the platform may move the activation
                // on its own meanwhile.
                FPending = true;
                QTimer::singleShot(0, this, [this] { ActivateIfNoneIs(); });
            }
        }
        return false;
    }

  private:
    void Remember(QWidget* window) {
        // Moves the window to the end and drops destroyed ones: with A, B remembered, activating A
        // again leaves B, A.
        FOrder.erase(std::remove_if(FOrder.begin(), FOrder.end(),
                                    [window](const QPointer<QWidget>& seen) {
                                        return seen.isNull() || seen == window;
                                    }),
                     FOrder.end());
        FOrder.emplace_back(window);
    }

    void ActivateIfNoneIs() {
        // Cleared before anything is activated, so that a later hide can queue a new check.
        FPending = false;
        const QWidget* active = QApplication::activeWindow();
        // An active window that is already hidden counts as none.
        if (active != nullptr && active->isVisible())
            return;
        QWidget* next = QApplication::activeModalWidget();
        for (auto it = FOrder.rbegin(); next == nullptr && it != FOrder.rend(); ++it) {
            QWidget* candidate = *it;
            if (candidate != nullptr && candidate->isVisible() && !candidate->isMinimized())
                next = candidate;
        }
        if (next == nullptr)
            return;
        next->raise();
        next->activateWindow();
    }

    // Least recently active first; a QPointer turns null when its window is destroyed.
    std::vector<QPointer<QWidget>> FOrder;
    bool FPending = false;
};

}  // namespace

bool IsOrdinaryWindow(const QWidget* widget) {
    if (widget == nullptr || !widget->isWindow())
        return false;
    switch (widget->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
        case Qt::SubWindow:
            return false;
        default:
            return true;
    }
}

void InstallWindowActivationReturn() {
    // The application owns the filter; once both are gone this is null, and a new application can
    // get its own.
    static QPointer<TActivationReturn> activation;
    QCoreApplication* app = QCoreApplication::instance();
    if (activation || app == nullptr)
        return;
    activation = new TActivationReturn;
    activation->setParent(app);
    app->installEventFilter(activation);
}
