#pragma once

// The short date, date-and-time and time formats of the interface language
// (InterfaceLocale(), interface_locale.h), never the desktop's. Every window
// and list that shows a date uses these, so dates look alike everywhere. An
// all-numeric date has two-digit day and month ("01.02.2027"), so that the
// dates of a list column line up. Formats are QDate/QTime format strings.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "framework/core/canonical_text.h"

// Day numbers and dates: the date part of a TDateTime, and a date as a day
// number (an invalid date gives 0). Day 0 is 30 December 1899.
QDate DateTimeToQDate(TDateTime value);
TDateTime QDateToDateTime(const QDate& date);

QString ShortDateFormat();
QString ShortDateTimeFormat();
QString ShortTimeFormat();

// The value in its format; an empty text for an invalid value.
QString FormatShortDate(const QDate& date);
QString FormatShortDateTime(const QDateTime& dateTime);

// A date typed in the short date format (the day and the month may also
// have one digit, a two-digit year is one of 2000..2099), or as day, month
// and year with dots ("15.12.2026"), or in the ISO order ("2026-12-15").
// An invalid date for any other text ("31.02.2026", "15-12", "").
QDate ParseShortDate(const QString& text);

// The month's name as it stands on its own (nominative: "grudzień", not the
// "grudnia" of a full date), a space and the year ("grudzień 2026");
// an empty text for an invalid date.
QString FormatMonthAndYear(const QDate& date);

// The day as a stored date; kNullDate when there is no such day.
TDateTime DateOf(int year, int month, int day);
