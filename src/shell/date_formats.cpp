#include "shell/date_formats.h"

#include <QLocale>

QString ShortDateFormat() {
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString ShortDateTimeFormat() {
    return QLocale::system().dateTimeFormat(QLocale::ShortFormat);
}

QString ShortTimeFormat() {
    return QLocale::system().timeFormat(QLocale::ShortFormat);
}

QString FormatShortDate(const QDate& date) {
    return date.isValid() ? QLocale::system().toString(date, ShortDateFormat()) : QString();
}

QString FormatShortDateTime(const QDateTime& dateTime) {
    return dateTime.isValid() ? QLocale::system().toString(dateTime, ShortDateTimeFormat())
                              : QString();
}

QString FormatShortTime(const QTime& time) {
    return time.isValid() ? QLocale::system().toString(time, ShortTimeFormat()) : QString();
}
