#pragma once

// The window the user worked in before is active again when the window over
// it closes. A window manager gives the activation back when the active
// window closes, but not when a box is answered and its owner closes in the
// same turn of the event loop (an editor closed by "Discard changes", or
// after a warning that its save could not be written): the box was the
// active window, the owner never became active again, and nothing is
// active, so the main window's keys (Ctrl+F, Alt+D) do nothing until the
// user clicks it. After a top-level window hides, the visible window of
// this program that was active last is activated when no window is (a
// modal window first, as the toolkit itself would).
//
// GUI thread only.

class QWidget;

// Whether `widget` is a window the user works in: a top-level window that
// is no pop-up, tool tip, splash screen or sub-window.
bool IsOrdinaryWindow(const QWidget* widget);

// Installs it on the application (once; later calls do nothing). Call once
// the QApplication exists.
void InstallWindowActivationReturn();
