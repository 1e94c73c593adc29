#pragma once

// The program's one source of the current date. Objects that default a date
// to "today" ask Today(), so tests can fix the day and get repeatable values.

#include <functional>

#include "framework/core/canonical_text.h"

using TTodayFunction = std::function<TDateTime()>;

// The current local date as whole days (no time of day), from the installed
// function; the system clock when none is installed.
TDateTime Today();

// Installs `today` (an empty function puts the system clock back) and returns
// the function installed before.
TTodayFunction SetTodayFunction(TTodayFunction today);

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
