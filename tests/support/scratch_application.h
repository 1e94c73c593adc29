#pragma once

// An application object whose program and data folders are one given folder
// (a scratch folder of a test, a temporary folder of a benchmark), so that
// the settings and data files are really written there.

#include <string>

#include "framework/core/my_application.h"

class TScratchApplication : public TMyApplication {
  public:
    // `folder` without its trailing slash.
    explicit TScratchApplication(std::string folder) : FFolder(std::move(folder) + "/") {}
    std::string GetDirectory() const override { return FFolder; }
    std::string GetDataDirectory() const override { return FFolder; }

  private:
    std::string FFolder;
};
