// The printouts of these tests are laid out on the A4 sheet the program uses
// without a printer, whatever printers the machine running them has: a
// local default printer's sheet (its size floored to whole millimetres) would
// move every golden page by a millimetre. Tests that want a printer set one.
#include <gtest/gtest.h>

#include <optional>

#include "layout/printer_page.h"

namespace {

class TNoSystemPrinter : public ::testing::Environment {
  public:
    void SetUp() override { previous_ = ForceSystemHasPrinter(false); }
    void TearDown() override { ForceSystemHasPrinter(previous_); }

  private:
    std::optional<bool> previous_;
};

[[maybe_unused]] ::testing::Environment* const kNoSystemPrinter =
    ::testing::AddGlobalTestEnvironment(new TNoSystemPrinter);

}  // namespace
