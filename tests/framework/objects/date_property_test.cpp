/*
 * Checks a date property that keeps a whole number of days in a double, so the constructor,
 * assignment, stream reads and comparisons all have to drop the time of day. Input that is no date
 * ends as the null date, which prints as 1899-12-30, while a read that runs short throws and
 * leaves the old value. The tests build their inputs with a small encoder and add a fraction of a
 * day where they need a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/core/storage_errors.h"
#include "framework/objects/typed_properties.h"
#include "property_test_support.h"

namespace {

constexpr TFieldId kDate = 3301;

// A date that cannot be encoded is reported here, but the calling test goes on with whatever value
// then holds.
TDateTime Day(int y, int m, int d) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, value));
    return value;
}

TEST(DateProperty, HoldsWholeDays) {
    const TDateTime evening = Day(2012, 2, 15) + 18.5 / 24.0;
    TDateProperty date(nullptr, evening, kDate);
    EXPECT_EQ(date.GetValue(), 40954.0);
    date = evening + 1.0;
    EXPECT_EQ(date.GetValue(), 40955.0);
    EXPECT_EQ(date.GetUTF8Text(), "2012-02-16");
    EXPECT_EQ(date.GetText(), u"2012-02-16");
    // The bytes are the little-endian double 40955.0, with no trace of the 18:30 that was
    // assigned.
    EXPECT_EQ(Hex(BytesOf(date)), "0000000060FFE340");
}

TEST(DateProperty, TextForms) {
    struct Case {
        const char* in;
        const char* out;
    };
    // An incomplete date, an impossible one and an empty text all reset the property to the null
    // date instead of leaving it as it was.
    const Case cases[] = {{"2012-02-15", "2012-02-15"}, {"2012-02", "1899-12-30"},
                          {"2012-02-30", "1899-12-30"}, {"", "1899-12-30"},
                          {"0001-01-01", "0001-01-01"}, {"9999-12-31", "9999-12-31"}};
    for (const Case& c : cases) {
        // Starting from 2000-01-01 makes a refused text visible, as it must replace this date and
        // not just be ignored.
        TDateProperty date(nullptr, Day(2000, 1, 1), kDate);
        date.SetUTF8Text(c.in);
        EXPECT_EQ(date.GetUTF8Text(), c.out) << c.in;
        date.SetText(AsciiToWide(c.in));
        EXPECT_EQ(date.GetUTF8Text(), c.out) << c.in;
    }
}

TEST(DateProperty, ReadCutsTheTimeOfDay) {
    {
        // 40954.75: 2012-02-15 18:00 as another program might have stored it.
        TMemoryStream source(FromHex("0000000058FFE340"));
        TDateProperty date(nullptr, 0, kDate);
        date.ReadValue(source, "");
        EXPECT_EQ(date.GetValue(), 40954.0);
    }
    // A value that is no date at all (not a number) reads as the null date.
    TMemoryStream nan(FromHex("000000000000F87F"));
    // A real date is set first, so the null date found afterwards must come from the read.
    TDateProperty date(nullptr, Day(2020, 5, 5), kDate);
    date.ReadValue(nan, "");
    EXPECT_EQ(date.GetValue(), kNullDate);
    // Two bytes cannot fill the eight-byte value. The read has to throw before it touches the
    // property, so the date set on the next line survives.
    TMemoryStream truncated(FromHex("0000"));
    date = Day(2020, 5, 5);
    EXPECT_THROW(date.ReadValue(truncated, ""), Dbstorage::ECorruptedStorage);
    EXPECT_EQ(date.GetUTF8Text(), "2020-05-05");
}

// The day taken directly must be the day that decoding the value and encoding
// it again gives, bit for bit (a -0.0 would change the stored bytes).
TEST(DateProperty, TruncationMatchesDecodingAndEncoding) {
    const double inf = std::numeric_limits<double>::infinity();
    // The cases sit around zero and at both ends of the calendar: -693593 is 0001-01-01 and
    // 2958465 is 9999-12-31, with values just inside and just outside each.
    const double cases[] = {0.0,
                            -0.0,
                            0.25,
                            -0.25,
                            -0.999,
                            -1.0,
                            -1.5,
                            40954.75,
                            40954.999999999,
                            -693593.0,
                            -693593.9,
                            -693594.0,
                            -693594.5,
                            2958465.0,
                            2958465.99,
                            2958466.0,
                            1e300,
                            -1e300,
                            inf,
                            -inf,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min()};
    for (const double value : cases) {
        int year = 0, month = 0, day = 0;
        DecodeDate(value, year, month, day);
        TDateTime expected = kNullDate;
        // Setting the null date again keeps the expectation independent of what a failed encode
        // leaves in its output.
        if (!TryEncodeDate(year, month, day, expected))
            expected = kNullDate;
        TDateTime got = value;
        TDateProperty::TruncateToDate(got);
        // The sign needs its own check because 0.0 == -0.0 holds, so the comparison below would
        // miss a negative zero.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << value;
        EXPECT_EQ(got, expected) << value;
    }
}

TEST(DateProperty, ComparisonsUseTheArgumentsDate) {
    TDateProperty date(nullptr, Day(2012, 2, 15), kDate);
    // This is 40954.75 against a stored 40954. Compared as plain numbers the property would be
    // smaller; with the argument cut to its day they are equal.
    const TDateTime sameDayLater = Day(2012, 2, 15) + 0.75;
    EXPECT_FALSE(date < sameDayLater);
    EXPECT_TRUE(date >= sameDayLater);
    EXPECT_TRUE(date <= sameDayLater);
    EXPECT_TRUE(date > Day(2012, 2, 14) + 0.99);
    EXPECT_FALSE(date > Day(2012, 2, 15) + 0.99);
    EXPECT_TRUE(date < Day(2012, 2, 16));
}

TEST(DateProperty, AssignFromAnotherDateCopiesTheValue) {
    TDateProperty source(nullptr, Day(1999, 12, 31), kDate);
    TDateProperty target(nullptr, 0, kDate);
    target.Assign(source);
    EXPECT_EQ(target.GetUTF8Text(), "1999-12-31");
    // The constructor applies the same rule as a read, so infinity becomes the null date.
    TDateProperty outside(nullptr, std::numeric_limits<double>::infinity(), kDate);
    EXPECT_EQ(outside.GetValue(), kNullDate);
}

}  // namespace
