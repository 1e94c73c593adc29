/*
 * Checks a context that makes its parts on request, by type, and a scope that makes a context
 * current until the scope ends. The tests ask for parts through ApplicationContext() and compare
 * addresses, values and a shared log of constructor and destructor calls. They cover nested
 * contexts, the order in which parts are destroyed, and eight threads asking for the same part.
 */
#include "platform/context/application_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Parts that note their making and destruction in a log of the test's.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

struct TCounter {
    int Value = 0;
};

struct TFirst {
    TFirst() { Log().push_back("make first"); }
    ~TFirst() { Log().push_back("destroy first"); }
};

struct TSecond {
    // Made after the first, which it uses: it goes before it.
    TSecond() : First(ApplicationContext().Part<TFirst>()) { Log().push_back("make second"); }
    ~TSecond() {
        // The first is still there while the second goes.
        (void)ApplicationContext().Part<TFirst>();
        // Logged after the lookup above, so a first made anew there would put its line before this
        // one and fail the comparison.
        Log().push_back("destroy second");
    }
    TFirst& First;
};

TEST(ApplicationContext, APartIsMadeOnceAContextAndAFreshContextHasItsOwn) {
    TApplicationContext& process = ApplicationContext();
    ++process.Part<TCounter>().Value;
    // Read back, not taken to be 1: the process's context outlives this test, so a repeated run
    // starts from a higher count.
    const int inProcess = process.Part<TCounter>().Value;
    {
        const TApplicationContextScope scope;
        EXPECT_NE(&ApplicationContext(), &process);
        EXPECT_EQ(ApplicationContext().Part<TCounter>().Value, 0);
        ApplicationContext().Part<TCounter>().Value = 7;
        EXPECT_EQ(&ApplicationContext().Part<TCounter>(), &ApplicationContext().Part<TCounter>());
        {
            // Declared before the scope that uses it, so it is destroyed after that scope has
            // ended.
            TApplicationContext other;
            const TApplicationContextScope inner(other);
            EXPECT_EQ(&ApplicationContext(), &other);
            EXPECT_EQ(ApplicationContext().Part<TCounter>().Value, 0);
        }
        EXPECT_EQ(ApplicationContext().Part<TCounter>().Value, 7);
    }
    // The process's own context is back, as it was.
    EXPECT_EQ(&ApplicationContext(), &process);
    EXPECT_EQ(process.Part<TCounter>().Value, inProcess);
}

TEST(ApplicationContext, PartsGoInTheReverseOrderOfTheirMakingWhileTheContextIsCurrent) {
    // The log is one static for the whole run and may hold lines from an earlier run.
    Log().clear();
    {
        const TApplicationContextScope scope;
        (void)ApplicationContext().Part<TSecond>();
        (void)ApplicationContext().Part<TFirst>();
    }
    // TSecond's constructor asks for TFirst before logging, hence "make first" leads; the later
    // request for TFirst adds no line.
    EXPECT_EQ(Log(), (std::vector<std::string>{"make first", "make second", "destroy second",
                                               "destroy first"}));
}

TEST(ApplicationContext, ThreadsThatAskAtOnceGetTheOnePart) {
    const TApplicationContextScope scope;
    struct TShared {
        std::atomic<int> Made{0};
        TShared() { ++Made; }
    };
    // Sized before the threads start: each writes only its own slot, so no lock is needed.
    std::vector<TShared*> seen(8, nullptr);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Holds the early threads back until all are started, so that their requests come
            // close together.
            while (!go) {
            }
            seen[i] = &ApplicationContext().Part<TShared>();
        });
    go = true;
    // Joined before the slots are read and before the scope ends.
    for (std::thread& thread : threads)
        thread.join();
    for (TShared* part : seen)
        EXPECT_EQ(part, seen[0]);
    EXPECT_EQ(seen[0]->Made, 1);
}

}  // namespace
