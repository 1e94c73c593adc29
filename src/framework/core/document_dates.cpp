/*
 * Tests dates by whole days, cutting off the time first: 2958465.75 still counts as the last shown
 * day.
 */
#include "framework/core/document_dates.h"

#include <cmath>

bool IsShownDate(TDateTime value) {
    return std::isfinite(value) && std::trunc(value) >= kFirstShownDate &&
           std::trunc(value) <= kLastShownDate;
}

bool IsAllPeriod(TDateTime from, TDateTime to) {
    return from == kAllPeriodFrom && to == kAllPeriodTo;
}

bool WithinPeriod(TDateTime date, TDateTime from, TDateTime to) {
    // Must precede the finiteness check: "all" takes even a NaN date.
    if (IsAllPeriod(from, to))
        return true;
    if (!std::isfinite(date))
        return false;
    const double day = std::trunc(date);
    return day >= std::trunc(from) && day <= std::trunc(to);
}
