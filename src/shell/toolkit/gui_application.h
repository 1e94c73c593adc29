#pragma once

// The program's QApplication: the boundary where an exception that leaves a
// command stops. Qt must not unwind an exception through its event loop, so
// notify() catches whatever a slot or event handler run by the loop throws,
// shows its message with ErrorMsg (an exception without a message shows
// EXCEPTIONS/UnknownException of the GUI language) and lets the loop go on.
// Nothing is swallowed without a message. Exceptions of code that runs
// outside the loop (before exec(), or in the caller of a modal exec() that
// rethrows) are the caller's to catch.
//
// A key pressed with Alt that no menu command, mnemonic or shortcut took
// types nothing: notify() drops it before any control sees it.
//
// Keys typed before a question box was shown do not answer it
// (InstallTypedAheadGuard, from its construction on), and keys typed while
// a window opens go to that window (InstallKeysForOpeningWindow). The focus
// shows wherever it is, and the arrows move a radio group's check with the
// focus (InstallKeyboardFocusAids). Every window opens inside the screen's
// free area (InstallWindowPlacement). Ctrl+W closes the modal window it is
// pressed in, Shift+F10 opens the focused control's context menu as the
// Menu key does, and Return presses only the focused button or the
// window's declared default (InstallWindowKeys, InstallReturnRule).
//
// When it is destroyed it first runs the clean-ups registered with
// AtGuiShutdown, newest first, while widgets can still be destroyed.

#include <QApplication>
#include <exception>
#include <functional>

class QKeyEvent;
class TSteadyClock;

// Whether the key press is Alt (without Ctrl or Meta) with a key whose own
// printable ASCII character it carries ("d" of Alt+D, "D" of Alt+Shift+D):
// what TGuiApplication drops. A third-level character ("ą") is no such key.
bool IsUnclaimedAltCharacter(const QKeyEvent& event);

class TGuiApplication : public QApplication {
  public:
    // `steady` (not owned) times the pauses of typing for what the
    // application installs; it outlives the application.
    TGuiApplication(int& argc, char** argv, const TSteadyClock& steady);
    ~TGuiApplication() override;

    // Ends a command (EndOfCommand, command_end.h) when the outermost event
    // of the GUI thread has been handled.
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    // How deep the GUI thread is in notify.
    int FDepth = 0;
};

// Shows the message of the exception in flight (call only inside a catch
// block) with ErrorMsg. Never throws; a failure to show it goes to the
// standard error stream.
void ShowCurrentException() noexcept;

// Runs `cleanUp` when the TGuiApplication is destroyed (windows kept for the
// whole process, menus without a parent). Without a TGuiApplication it never
// runs.
void AtGuiShutdown(std::function<void()> cleanUp);
