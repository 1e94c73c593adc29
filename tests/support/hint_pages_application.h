#pragma once

// A scratch application that shows the program's own hint pages, for tests of
// what the hints offer and when.

#include <string>

#include "support/scratch_application.h"
#include "support/test_paths.h"

class THintPagesApplication : public TScratchApplication {
  public:
    using TScratchApplication::TScratchApplication;
    std::string GetHintsDirectory() const override {
        return std::string(ZELMORA_SOURCE_DIR) + "/resources/hints/";
    }
};
