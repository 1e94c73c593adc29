#include "shell/toolkit/background_task.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <thread>

void RunInBackground(const std::function<void()>& work, std::atomic<bool>& cancel,
                     QWidget* waitWindow) {
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    QEventLoop loop;
    const bool pumping = QCoreApplication::instance() != nullptr;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // Queued to the loop's (GUI) thread; a quit that arrives before the
        // loop runs is kept until it does.
        if (pumping)
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (pumping) {
        bool showWait = false;
        QTimer showTimer;
        if (waitWindow != nullptr) {
            showTimer.setSingleShot(true);
            QObject::connect(&showTimer, &QTimer::timeout, &loop, [&] {
                showWait = true;
                loop.quit();
            });
            showTimer.start(kBackgroundWaitShownAfter);
        }
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        showTimer.stop();
        if (showWait && !done) {
            // The wait window is the one that takes input: the others are
            // blocked by its modality, so still no command can start. The
            // wait cursor of the caller would hide that its Cancel works.
            waitWindow->setWindowModality(Qt::ApplicationModal);
            waitWindow->show();
            waitWindow->raise();
            waitWindow->activateWindow();
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
            // The worker's quit may have come between the two loops.
            if (!done)
                loop.exec();
            QApplication::restoreOverrideCursor();
            waitWindow->hide();
        }
        // The loop also ends when the application quits; the worker is then
        // asked to stop rather than waited for to the end of its time limit.
        if (!done)
            cancel = true;
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
