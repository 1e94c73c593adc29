#pragma once

// The program's one source of the current date and time. Objects that default
// a date to "today" ask Today(), and what is stamped with the moment (a saved
// image) asks Now(), so tests can fix them and get repeatable values.

#include <functional>

#include "framework/core/canonical_text.h"

using TTodayFunction = std::function<TDateTime()>;

// The current local date as whole days (no time of day), from the installed
// function; the system clock when none is installed.
TDateTime Today();

// Installs `today` (an empty function puts the system clock back) and returns
// the function installed before.
TTodayFunction SetTodayFunction(TTodayFunction today);

using TNowFunction = std::function<TDateTime()>;

// The current local date and time, the time of day as the fraction to the
// millisecond, from the installed function; the system clock when none is
// installed.
TDateTime Now();

// Installs `now` (an empty function puts the system clock back) and returns
// the function installed before.
TNowFunction SetNowFunction(TNowFunction now);

// Fixes Today() for a scope and restores the previous function on leaving it.
class TFixedToday {
  public:
    explicit TFixedToday(TDateTime day);
    ~TFixedToday();
    TFixedToday(const TFixedToday&) = delete;
    TFixedToday& operator=(const TFixedToday&) = delete;

  private:
    TTodayFunction FPrevious;
};

// Fixes Now() for a scope and restores the previous function on leaving it.
class TFixedNow {
  public:
    explicit TFixedNow(TDateTime moment);
    ~TFixedNow();
    TFixedNow(const TFixedNow&) = delete;
    TFixedNow& operator=(const TFixedNow&) = delete;

  private:
    TNowFunction FPrevious;
};
