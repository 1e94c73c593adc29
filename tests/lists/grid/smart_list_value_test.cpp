// Grid values: kinds compare by kind and value, and date-times cross to Qt's
// dates and back on the program's day count.

#include "lists/grid/smart_list_value.h"

#include <gtest/gtest.h>

#include "user_locale_numbers.h"

namespace {

TEST(SmartListValue, EqualOnlyForTheSameKindAndValue) {
    EXPECT_EQ(TSmartListValue(int32_t{5}), TSmartListValue(int32_t{5}));
    // The kind takes part in the comparison, so an integer 5 and a double 5.0 differ.
    EXPECT_NE(TSmartListValue(int32_t{5}), TSmartListValue(5.0));
    EXPECT_NE(TSmartListValue(QString("5")), TSmartListValue(int32_t{5}));
    EXPECT_EQ(TSmartListValue(TSmartListCurrency{123}), TSmartListValue(TSmartListCurrency{123}));
    EXPECT_TRUE(IsEmptyValue(TSmartListValue()));
}

TEST(SmartListValue, StandardTexts) {
    TUserLocaleNumbers locale(",", " ");
    EXPECT_EQ(ValueToText({}), "");
    EXPECT_EQ(ValueToText(true), "True");
    EXPECT_EQ(ValueToText(int32_t{-42}), "-42");
    EXPECT_EQ(ValueToText(12.5), "12,5");
    // Currency counts ten-thousandths: 123456700 is 12345,67, written without the locale's
    // thousand separator.
    EXPECT_EQ(ValueToText(TSmartListCurrency{123456700}), "12345,67");
    EXPECT_EQ(ValueToText(QString("a\nb")), "a\nb");
}

TEST(SmartListValue, ConversionsBetweenKinds) {
    // The leading x is skipped and the minus kept.
    EXPECT_EQ(ValueToInt(QString("x-12")), -12);
    EXPECT_EQ(ValueToInt(7.9), 7);
    // 1e12 does not fit 32 bits and gives 0 instead of a cut-off number.
    EXPECT_EQ(ValueToInt(1e12), 0);
    // -25000 ten-thousandths are -2.5, which gives -2 and not -3.
    EXPECT_EQ(ValueToInt(TSmartListCurrency{-25000}), -2);
    EXPECT_TRUE(ValueToBool(int32_t{3}));
    EXPECT_FALSE(ValueToBool(QString("True")));
    EXPECT_EQ(ValueToMoney(12.345), 123450);
    EXPECT_EQ(ValueToMoney(1e300), 0);
}

TEST(SmartListValue, DateTimesUseTheProgramsDayCount) {
    // Zero means no date in both directions, so an invalid QDateTime comes back as 0.0.
    EXPECT_FALSE(DateTimeToQDateTime(0.0).isValid());
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0.0);
    const QDateTime newYear(QDate(2000, 1, 1), QTime(0, 0));
    // Whole days are the integer part and the time is the fraction: 36526 is 1 January 2000, and
    // .75 of a day is 18:00.
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(newYear), 36526.0);
    const QDateTime noon(QDate(2012, 3, 5), QTime(12, 30));
    const TDateTime value = QDateTimeToDateTime(noon);
    EXPECT_EQ(DateTimeToQDateTime(value), noon);
    EXPECT_EQ(DateTimeToQDateTime(36526.75), QDateTime(QDate(2000, 1, 1), QTime(18, 0)));
}

}  // namespace
