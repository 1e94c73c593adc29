#include <gtest/gtest.h>

#include "framework/core/canonical_text.h"
#include "framework/core/document_dates.h"
#include "model/typed_values.h"

namespace {

TDateTime Serial(const TTypedDay& day) {
    TDateTime serial = kNullDate;
    EXPECT_TRUE(TryEncodeDate(day.Year, day.Month, day.Day, serial));
    return serial;
}

// A date a field takes is a date every list shows, and the other way round:
// were the two ends to part, a typed day could be stored and then shown as
// no date, or a shown date refused when typed back.
TEST(TypedDayBounds, TheDaysAFieldTakesAreTheDaysAListShows) {
    EXPECT_EQ(Serial(kEarliestTypedDay), kFirstShownDate);
    EXPECT_EQ(Serial(kLatestTypedDay), kLastShownDate);
    EXPECT_TRUE(IsShownDate(Serial(kEarliestTypedDay)));
    EXPECT_TRUE(IsShownDate(Serial(kLatestTypedDay)));
    EXPECT_FALSE(IsShownDate(Serial(kEarliestTypedDay) - 1.0));
}

}  // namespace
