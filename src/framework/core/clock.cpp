/*
 * Reads the system's local date and time as TDateTime values, and its steady clock as
 * milliseconds. Today, Now and TProgramClock share the same two helpers, so both ways of asking
 * agree. TFixedClock answers from its stored moment instead.
 */
#include "framework/core/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

TDateTime SystemToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TDateTime result = kNullDate;
    // std::tm counts years from 1900 and months from 0.
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, result);
    return result;
}

TDateTime SystemNow() {
    using namespace std::chrono;
    const auto moment = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(moment);
    // Taken from the same reading as the seconds, so the two cannot straddle a change of second.
    const auto millis =
        duration_cast<milliseconds>(moment - system_clock::from_time_t(seconds)).count();
    std::tm local{};
    localtime_r(&seconds, &local);
    TDateTime day = kNullDate;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, day);
    const double ms = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 +
                      static_cast<double>(millis);
    // A day has 86400000 ms: 06:00 is 21600000 ms, which adds 0.25.
    return day + ms / 86400000.0;
}

}  // namespace

int64_t TSystemSteadyClock::Ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TDrivenSteadyClock::Advance(int64_t ms) {
    // A step of zero or less is ignored, so the clock cannot go back.
    if (ms > 0)
        FNow += ms;
}

TDateTime Now() {
    return SystemNow();
}

TDateTime Today() {
    return SystemToday();
}

TDateTime TProgramClock::Day() const {
    return SystemToday();
}

TDateTime TProgramClock::Moment() const {
    return SystemNow();
}

TDateTime TFixedClock::Day() const {
    // Dates before 1899-12-30 are negative: their day is still the whole
    // part towards zero, as the time of day counts away from it.
    return std::trunc(FMoment);
}
