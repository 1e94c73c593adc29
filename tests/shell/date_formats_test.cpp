/*
 * Compares the three formatters with what QLocale itself gives for the running system's locale, so
 * no fixed text is expected.
 */
#include "shell/date_formats.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TEST(DateFormats, ValuesInTheUserLocalesShortFormats) {
    const QLocale locale = QLocale::system();
    const QDate date(2012, 2, 29);
    const QTime time(13, 5, 0);
    EXPECT_EQ(FormatShortDate(date), locale.toString(date, QLocale::ShortFormat));
    EXPECT_EQ(FormatShortTime(time), locale.toString(time, QLocale::ShortFormat));
    EXPECT_EQ(FormatShortDateTime(QDateTime(date, time)),
              locale.toString(QDateTime(date, time), QLocale::ShortFormat));
    // Neither 2012 nor month 2 holds a 29, so a match can only be the day.
    EXPECT_TRUE(FormatShortDate(date).contains("29"));
}

TEST(DateFormats, InvalidValuesGiveAnEmptyText) {
    EXPECT_EQ(FormatShortDate(QDate()), "");
    EXPECT_EQ(FormatShortTime(QTime()), "");
    EXPECT_EQ(FormatShortDateTime(QDateTime()), "");
}

}  // namespace
