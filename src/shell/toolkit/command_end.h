#pragma once

// The end of a command: the moment a command the user gave (a click, a key,
// a menu item) has done what it does. The program writes what the command
// changed in the stored data and in the settings there (WriteChangedData
// and WriteChangedSettings of the services), in this one place, so that no window has to remember
// it and none can forget it.
//
// A command ends when the event that started it has been handled (the
// outermost event the GUI thread's event loop hands the application), when
// an event loop is about to wait for the user's next input (a modal window
// or question opened by a command waits there, so what the command changed
// before is written before the user may answer), and before any message box
// of the program is shown (nothing is told while a change exists only in
// memory). GUI thread only.

#include <functional>

struct TApplicationServices;

// The work of the end of a command in the current application context;
// empty for none. Gives the work it replaces.
std::function<void()> SetCommandEndWork(std::function<void()> work);

// Runs the work once. Never throws: what the work throws is shown
// (ShowCurrentException). A call while the work runs (a message box it
// shows) does nothing. Does nothing on any other thread than the GUI's.
// `settles`: the command has settled, so that what is costly to compare
// is compared too (CommandEndSettles): after the user's own input (a key,
// a click, a closed window), before the loop waits and before a message
// box; not after every other event the loop hands over (a paint, a timer).
void EndOfCommand(bool settles = true) noexcept;
// Whether the end of a command the work runs for has settled (false
// outside the work).
bool CommandEndSettles();
// Whether an event of this type is the user's own input, whose handling
// settles a command.
bool IsUserInputEvent(int type);

// Has the end of every command write what changed in the data of
// `services` to their data file (WriteChangedData) and, once the command
// has settled, what changed in their settings to their settings file
// (WriteChangedSettings), for its life, besides
// the work from before (the data file of other services, each its own),
// which stays alone when it ends. `services` outlive it.
class TDataFileWritesAtCommandEnd {
  public:
    explicit TDataFileWritesAtCommandEnd(const TApplicationServices& services);
    ~TDataFileWritesAtCommandEnd();
    TDataFileWritesAtCommandEnd(const TDataFileWritesAtCommandEnd&) = delete;
    TDataFileWritesAtCommandEnd& operator=(const TDataFileWritesAtCommandEnd&) = delete;

  private:
    std::function<void()> FPrevious;
};
