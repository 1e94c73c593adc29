#pragma once

// Helpers of the window tests: answering modal windows that the code under
// test opens, and saving screenshots.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

// Runs `action` on the next modal window that comes up (polled every 10 ms
// from the event loop, for at most ten seconds). Schedule it before the call
// that opens the window.
void WhenModalShows(std::function<void(QWidget*)> action);

// Runs `action` once on the next modal window that comes up while the
// returned timer lives (polled every 10 ms from the event loop): for a
// window that may never come, or may be gone before it is looked at.
std::unique_ptr<QTimer> OnNextModal(std::function<void(QWidget*)> action);

// Saves `widget->grab()` as <screenshot folder>/<name>.png; the path.
QString SaveScreenshot(QWidget* widget, const QString& name);

// Processes events until `condition` holds or `milliseconds` passed; whether
// it holds. The limit is only for a condition that never comes: generous,
// so that a loaded machine cannot reach it first.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 30000);

// The window system's time now, for keys a test sends as if typed:
// milliseconds from a high start, as an X server's time stamps are, and
// one clock for the whole run, as the window system's is.
uint64_t TypingTime();
// Moves TypingTime on by `milliseconds` at once: the user paused that long
// (the program's own clock does not move).
void LetTypingTimePass(int milliseconds);

// Presses and releases `key` (its text `text`) in `widget` now, with the
// time stamp `stamp`, as the window system delivers a key typed at that time.
void SendTypedKey(QWidget* widget, Qt::Key key, uint64_t stamp, const QString& text = {});
// The same key queued behind the events already queued, as keys typed while
// the program is busy wait: when the event loop gets to it, it goes to the
// focused control of the modal window then shown, or else to `typingInto`.
void QueueTypedKey(QWidget* typingInto, Qt::Key key, uint64_t stamp, const QString& text = {});
