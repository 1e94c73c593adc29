// The main of the test binaries that have none of their own: each test in a
// run of its own (fresh_run.h).

#include <gtest/gtest.h>

#include "support/fresh_run.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    RunEachTestInAFreshRun();
    return RUN_ALL_TESTS();
}
