#include "framework/core/clock.h"

#include <ctime>
#include <utility>

namespace {

TTodayFunction& InstalledToday() {
    static TTodayFunction today;
    return today;
}

TDateTime SystemToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TDateTime result = kNullDate;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, result);
    return result;
}

}  // namespace

TDateTime Today() {
    const TTodayFunction& today = InstalledToday();
    return today ? today() : SystemToday();
}

TTodayFunction SetTodayFunction(TTodayFunction today) {
    return std::exchange(InstalledToday(), std::move(today));
}

TFixedToday::TFixedToday(TDateTime day) : FPrevious(SetTodayFunction([day] { return day; })) {}

TFixedToday::~TFixedToday() {
    SetTodayFunction(std::move(FPrevious));
}
