#include "shell/toolkit/window_opening.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <utility>
#include <vector>

#include "shell/toolkit/window_activation.h"

namespace {

class TWindowOpeningState : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a showing the program asked for: a window the window system
        // shows again (after it was minimised) keeps its state.
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!IsOrdinaryWindow(window))
            return false;
        const auto seen = FFirst.find(window);
        if (seen == FFirst.end()) {
            TFirstShowing first;
            first.focus = window->focusWidget();
            for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
                if (tabs->window() == window)
                    first.tabs.emplace_back(tabs, tabs->currentIndex());
            FFirst.insert(window, first);
            connect(window, &QObject::destroyed, this, [this, window] { FFirst.remove(window); });
            return false;
        }
        // The tabs first, as a page shown may move the focus.
        for (const auto& [tabs, page] : seen->tabs)
            if (tabs != nullptr && page < tabs->count())
                tabs->setCurrentIndex(page);
        QWidget* first = seen->focus;
        if (first != nullptr && first->window() == window && first->isEnabled()) {
            first->setFocus(Qt::OtherFocusReason);
        } else if (QWidget* left = window->focusWidget()) {
            left->clearFocus();
        }
        return false;
    }

  private:
    // What a window had at its first showing: the focus widget (none:
    // null) and the page of each of its tab controls.
    struct TFirstShowing {
        QPointer<QWidget> focus;
        std::vector<std::pair<QPointer<QTabWidget>, int>> tabs;
    };
    QHash<QWidget*, TFirstShowing> FFirst;
};

}  // namespace

void InstallWindowOpeningState() {
    static QPointer<TWindowOpeningState> installed;
    if (installed || QCoreApplication::instance() == nullptr)
        return;
    installed = new TWindowOpeningState;
    installed->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}
