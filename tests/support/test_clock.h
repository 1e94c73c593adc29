#pragma once

// The clock a test hands to what it tests, and the one of the test's run
// that the services of its windows hold (TestWindowServices()). It reads the
// system's clock until the test sets it, then stands at the moment set, so
// a test that dates nothing sees the real day and one that does gets the
// same values on every machine and every day.

#include <optional>

#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "platform/context/application_context.h"

class TTestClock final : public TClock {
  public:
    TTestClock() = default;
    explicit TTestClock(TDateTime moment) : FMoment(moment) {}

    // Stands at `moment` from now on (Day() its whole day).
    void Set(TDateTime moment) { FMoment = moment; }
    // Reads the system's clock again.
    void Unset() { FMoment.reset(); }
    // The moment it stands at; none while it reads the system's clock.
    std::optional<TDateTime> Standing() const { return FMoment; }

    TDateTime Day() const override { return FMoment ? TFixedClock(*FMoment).Day() : FSystem.Day(); }
    TDateTime Moment() const override { return FMoment ? *FMoment : FSystem.Moment(); }

  private:
    std::optional<TDateTime> FMoment;
    TProgramClock FSystem;
};

// Sets `clock` to `moment` for a scope and puts back what it read before
// (the moment it stood at, or the system's clock).
class TClockAt {
  public:
    TClockAt(TTestClock& clock, TDateTime moment) : FClock(clock), FBefore(clock.Standing()) {
        clock.Set(moment);
    }
    ~TClockAt() {
        if (FBefore)
            FClock.Set(*FBefore);
        else
            FClock.Unset();
    }
    TClockAt(const TClockAt&) = delete;
    TClockAt& operator=(const TClockAt&) = delete;

  private:
    TTestClock& FClock;
    std::optional<TDateTime> FBefore;
};

// The clock of the test's run: a part of the test's own application context,
// so every test starts with one that reads the system's clock and no test
// puts it back by hand.
inline TTestClock& TestClock() {
    struct TTestRunClock {
        TTestClock clock;
    };
    return ApplicationContext().Part<TTestRunClock>().clock;
}
