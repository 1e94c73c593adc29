#pragma once

// The part of a window that reads the run's services (writes the data file
// or the settings, starts a new document): the services its maker handed it
// (the main window, the window that opened it, a test), kept for the
// window's life. It reads them from here only, never from the run, so the
// window writes where its maker's services say.

#include <QWidget>
#include <stdexcept>

#include "shell/services/application_services.h"

class TServicesWindow {
  public:
    explicit TServicesWindow(const TApplicationServices& services) : FServices(services) {}
    virtual ~TServicesWindow() = default;
    TServicesWindow(const TServicesWindow&) = delete;
    TServicesWindow& operator=(const TServicesWindow&) = delete;

    const TApplicationServices& Services() const { return FServices; }

  private:
    const TApplicationServices FServices;
};

// The services of the window `widget` is part of: its own, or those of the
// nearest window above it that holds services. A frame inside an editor
// opens its pick windows with them. Throws std::logic_error when no window
// above it holds services (a frame placed where nothing handed them).
inline const TApplicationServices& ServicesOfWindow(const QWidget& widget) {
    for (const QWidget* at = &widget; at != nullptr; at = at->parentWidget()) {
        if (const auto* holder = dynamic_cast<const TServicesWindow*>(at))
            return holder->Services();
    }
    throw std::logic_error("no window above " + widget.objectName().toStdString() +
                           " holds the services");
}

// The services of the window a kept dialog runs for, while it runs. A kept
// dialog serves every window that opens it, so what it does for one (the
// printer of its output, the check of a certificate) reads that window's
// run, never another's. Null while the dialog does not run.
class TOpenerServices {
  public:
    const TApplicationServices* Services() const { return FServices; }
    // The opener's services while the dialog runs for one; otherwise
    // `made`, the services the dialog was made with (a dialog shown on its
    // own, as a test shows it).
    const TApplicationServices& Or(const TApplicationServices& made) const {
        return FServices != nullptr ? *FServices : made;
    }

    // Runs `run` (the dialog's modal loop) with the services of `opener`'s
    // window held, and answers what it answers. Throws std::logic_error as
    // ServicesOfWindow when no window above `opener` holds services.
    template <typename TRun>
    auto While(const QWidget& opener, TRun&& run) {
        struct TRelease {
            const TApplicationServices*& held;
            ~TRelease() { held = nullptr; }
        };
        FServices = &ServicesOfWindow(opener);
        const TRelease release{FServices};
        return run();
    }

  private:
    const TApplicationServices* FServices = nullptr;
};
