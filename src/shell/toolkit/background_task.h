#pragma once

// Work that would block the GUI thread (a download) runs on a worker thread
// while the GUI thread waits in a local event loop: windows keep painting and
// timers keep firing, but user input is held back until the work is done, so
// no command can start meanwhile. The worker never touches a widget and is
// never killed: it is asked to stop through a cancel flag that it watches.
//
// A wait that lasts can show a window of the caller's (with a Cancel that
// sets the flag): it is then the one window that takes user input.

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// How long a wait runs before its window shows.
inline constexpr std::chrono::milliseconds kBackgroundWaitShownAfter{300};

// Runs `work` on a new worker thread and returns once it has ended,
// rethrowing on the calling thread whatever `work` threw. The calling (GUI)
// thread meanwhile runs a local event loop that excludes user input events.
// When the work still runs after kBackgroundWaitShownAfter and `waitWindow`
// is given, that window is shown application-modal and takes user input (the
// caller makes its Cancel set `cancel`) until the work ends; it is hidden
// again before the return. When the loop is ended from outside (the
// application quits), sets `cancel` and waits for the worker; `work` must
// then end soon. Without a QCoreApplication it just waits. Call from the GUI
// thread.
void RunInBackground(const std::function<void()>& work, std::atomic<bool>& cancel,
                     QWidget* waitWindow = nullptr);
