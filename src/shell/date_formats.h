#pragma once

// The user locale's short date, date-and-time and time formats
// (QLocale::system(), as the number display reads the user locale). Every
// window and list that shows "the system's" date uses these, so dates look
// alike everywhere. Formats are QDate/QTime format strings.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

QString ShortDateFormat();
QString ShortDateTimeFormat();
QString ShortTimeFormat();

// The value in its format; an empty text for an invalid value.
QString FormatShortDate(const QDate& date);
QString FormatShortDateTime(const QDateTime& dateTime);
QString FormatShortTime(const QTime& time);
