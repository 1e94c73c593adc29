#pragma once

// The program's sources of the current date and time. What defaults a date
// to "today" or stamps the moment (a saved image) is handed a TClock (below)
// by whoever owns it for the run, so a test hands in a clock of its own and
// gets repeatable values. What measures how long ago something happened (a
// pause in typing) reads the steady clock it is handed (TSteadyClock), so a
// test hands one it moves on itself, independent of how fast the machine
// runs it.

#include <cstdint>

#include "framework/core/canonical_text.h"

// The system's date and time, read afresh on each call, for what holds no
// clock of its own: a test or benchmark that needs a real date. The program
// reads the TClock it is handed (below), so that a test can hand it another.
//
// The current local date as whole days (no time of day).
TDateTime Today();

// The current local date and time, the time of day as the fraction to the
// millisecond.
TDateTime Now();

// Milliseconds of a clock that never goes back and has nothing to do with
// the date (its start is arbitrary): only differences of two readings mean
// anything. The program's start-up makes the system's one and hands it to
// what measures pauses; a test hands a driven one.
class TSteadyClock {
  public:
    virtual ~TSteadyClock() = default;
    virtual int64_t Ms() const = 0;
};

// The system's steady clock.
class TSystemSteadyClock final : public TSteadyClock {
  public:
    int64_t Ms() const override;
};

// A steady clock that moves only when told. Tests hand it to what measures
// pauses and move it by Advance, so what they check does not depend on the
// machine's speed.
class TDrivenSteadyClock final : public TSteadyClock {
  public:
    explicit TDrivenSteadyClock(int64_t startMs = 0) : FNow(startMs) {}

    // Moves the clock on by `ms` (not below 0).
    void Advance(int64_t ms);
    int64_t Ms() const override { return FNow; }

  private:
    int64_t FNow;
};

// The date and time as a piece a caller is handed, so that its signature says
// that it reads the clock and a test hands in a clock of its own instead of
// installing one for the whole run.
// Its readings have names of their own, apart from the functions above, so
// that a search for those finds any code that reads the system's clock
// unasked.
class TClock {
  public:
    virtual ~TClock() = default;
    // The current local date as whole days (no time of day).
    virtual TDateTime Day() const = 0;
    // The current local date and time, the time of day as the fraction to
    // the millisecond.
    virtual TDateTime Moment() const = 0;
};

// The program's clock: the system's. The
// start-up makes one for the run and hands it down.
class TProgramClock final : public TClock {
  public:
    TDateTime Day() const override;
    TDateTime Moment() const override;
};

// A clock that stands at one moment: Moment() that moment, Day() its day.
class TFixedClock final : public TClock {
  public:
    explicit TFixedClock(TDateTime moment) : FMoment(moment) {}
    TDateTime Day() const override;
    TDateTime Moment() const override { return FMoment; }

  private:
    TDateTime FMoment;
};
