// The printouts of these tests are laid out on the A4 sheet the program uses
// without a printer, whatever printers the machine running them has: a
// local default printer's sheet (its size floored to whole millimetres) would
// move every golden page by a millimetre. Each test's run is told so (the
// setting lives in the run, which is fresh per test); tests that want a
// printer set one.
#include <gtest/gtest.h>

#include "layout/printer_page.h"
#include "support/fresh_run.h"

namespace {

void NoSystemPrinter() {
    ForceSystemHasPrinter(false);
}

[[maybe_unused]] const bool kNoSystemPrinterInEachRun = (AddToEachFreshRun(&NoSystemPrinter), true);

// Two runs of one test: each finds no printer whatever the other set, in
// either order.
class EachRun : public ::testing::TestWithParam<int> {};

TEST_P(EachRun, HasNoSystemPrinterWhateverAnEarlierTestSet) {
    EXPECT_FALSE(SystemHasPrinter());
    ForceSystemHasPrinter(true);
    EXPECT_TRUE(SystemHasPrinter());
}

INSTANTIATE_TEST_SUITE_P(TwoRuns, EachRun, ::testing::Values(1, 2));

}  // namespace
