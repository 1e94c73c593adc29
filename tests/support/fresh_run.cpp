#include "support/fresh_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/context/application_context.h"

namespace {

// What the binary's own files added (AddToEachFreshRun).
std::vector<void (*)()>& Preparations() {
    static std::vector<void (*)()> preparations;
    return preparations;
}

class TFreshRunPerTest : public testing::EmptyTestEventListener {
  public:
    // Before the fixture is made: its SetUp finds a fresh run.
    void OnTestStart(const testing::TestInfo&) override {
        FContext = std::make_unique<TApplicationContextScope>();
        for (void (*prepare)() : Preparations())
            prepare();
    }
    // After the fixture is gone: what the test left goes with its context.
    void OnTestEnd(const testing::TestInfo&) override { FContext.reset(); }

  private:
    std::unique_ptr<TApplicationContextScope> FContext;
};

}  // namespace

void RunEachTestInAFreshRun() {
    testing::UnitTest::GetInstance()->listeners().Append(new TFreshRunPerTest);
}

void AddToEachFreshRun(void (*prepare)()) {
    Preparations().push_back(prepare);
}
