#pragma once

// Helpers of the window tests: answering modal windows that the code under
// test opens, and saving screenshots.

#include <QString>
#include <QWidget>
#include <functional>

// Runs `action` on the next modal window that comes up (polled every 10 ms
// from the event loop, for at most ten seconds). Schedule it before the call
// that opens the window.
void WhenModalShows(std::function<void(QWidget*)> action);

// Saves `widget->grab()` as <screenshot folder>/<name>.png; the path.
QString SaveScreenshot(QWidget* widget, const QString& name);

// Processes events until `condition` holds or `milliseconds` passed; whether
// it holds. The limit is only for a condition that never comes: generous,
// so that a loaded machine cannot reach it first.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 30000);
