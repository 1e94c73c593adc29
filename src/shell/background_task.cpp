#include "shell/background_task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

void RunInBackground(const std::function<void()>& work, std::atomic<bool>& cancel) {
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
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The loop also ends when the application quits; the worker is then
        // asked to stop rather than waited for to the end of its time limit.
        if (!done)
            cancel = true;
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
