#pragma once

// The part of a window that reads the run's services (writes the data file
// or the settings, starts a new document): the services its maker handed it
// (the main window, the window that opened it, a test), kept for the
// window's life. It reads them from here only, never from the run, so the
// window writes where its maker's services say.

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
