#pragma once

// The registry of the program's windows by class name ("TSettingsWnd"). Each
// layer registers a factory for every window it builds (one registration
// function per layer, called at start-up); callers ask for a window by its
// class name and never include the layer that builds it. A command whose
// window nobody registered is shown disabled (IsWindowRegistered).
//
// A window the registry makes is translated at once (GLS_UpdateMe) and, when
// it is a TBaseForm, given its OnShellLoaded; a factory that leaves the
// objectName empty gets the component name (the class name without its
// leading "T"), which is where window translation finds its texts. Later GUI
// language loads retranslate it with every other window.
//
// GUI thread only. Factories may throw; the exception reaches the caller.

#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct TApplicationServices;

// Makes one window; never answers null.
using TWindowFactory = std::function<std::unique_ptr<QWidget>()>;
// Makes one window that reads the run's services (saves the data file,
// writes the settings, starts a new document): it is handed the services of
// whoever asks for the window, and keeps them. Never answers null.
using TServicesWindowFactory =
    std::function<std::unique_ptr<QWidget>(const TApplicationServices& services)>;

// Asked for a window whose class nobody registered.
class EWindowNotRegistered : public std::runtime_error {
  public:
    explicit EWindowNotRegistered(const std::string& className);
};

// A window that reads the services was asked for without them: its maker
// must hand them on (a fault of the program, never of the user).
class EWindowNeedsServices : public std::logic_error {
  public:
    explicit EWindowNeedsServices(const std::string& className);
};

// Registers the factory of a class, replacing an earlier one (a window
// already made stays as it is).
void RegisterWindow(const std::string& className, TWindowFactory factory);
// The same for a window that reads the services (another name, so that a
// test's RegisterWindow(name, {}), which unregisters, stays plain).
void RegisterServicesWindow(const std::string& className, TServicesWindowFactory factory);
bool IsWindowRegistered(const std::string& className);
// Whether the class was registered with a factory that takes the services
// (false for a class nobody registered).
bool WindowReadsServices(const std::string& className);
// The class names of every registered window, in name order.
// Tests walk every registered window with it.
std::vector<std::string> RegisteredWindowClasses();

// The window of that class that the registry keeps for the whole process:
// made (hidden) on first use, the same object afterwards. The registry owns
// it until the application ends; a kept window that was destroyed elsewhere
// is made anew. Throws EWindowNotRegistered, and EWindowNeedsServices for a
// window that reads the services, whether it was made already or not.
QWidget* GetWindow(const std::string& className);
// The same for any window: one that reads the services is made with these
// (a kept one keeps those it was made with); the others ignore them.
QWidget* GetWindow(const std::string& className, const TApplicationServices& services);
// GetWindow cast to the window's class; null when it is of another class.
template <typename TWindow>
TWindow* GetWindowAs(const std::string& className) {
    return dynamic_cast<TWindow*>(GetWindow(className));
}
template <typename TWindow>
TWindow* GetWindowAs(const std::string& className, const TApplicationServices& services) {
    return dynamic_cast<TWindow*>(GetWindow(className, services));
}

// The kept window when it was made and still lives, else null; never makes
// one.
QWidget* FindKeptWindow(const std::string& className);

// A new window of that class that the registry does not keep (the window
// manager's list windows): translated and given its OnShellLoaded like a
// kept one; the caller owns it. Throws EWindowNotRegistered, and
// EWindowNeedsServices for a window that reads the services.
std::unique_ptr<QWidget> CreateRegisteredWindow(const std::string& className);
// The same for any window, handing these services to one that reads them.
std::unique_ptr<QWidget> CreateRegisteredWindow(const std::string& className,
                                                const TApplicationServices& services);

// The component name of a class name: "TSettingsWnd" -> "SettingsWnd"; a
// name without the leading "T" stays as it is.
std::string ComponentName(const std::string& className);

// Destroys every kept window (the application's end does it; tests too).
void DestroyKeptWindows();
// Forgets every factory and destroys every kept window. Tests only: each
// registers the windows it needs and leaves none behind.
void ResetWindowRegistry();
