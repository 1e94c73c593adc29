#include "shell/date_formats.h"

#include <QLocale>

#include "shell/interface_locale.h"

QString ShortDateFormat() {
    return InterfaceLocale().dateFormat(QLocale::ShortFormat);
}

QString ShortDateTimeFormat() {
    return InterfaceLocale().dateTimeFormat(QLocale::ShortFormat);
}

QString ShortTimeFormat() {
    return InterfaceLocale().timeFormat(QLocale::ShortFormat);
}

QString FormatShortDate(const QDate& date) {
    return date.isValid() ? InterfaceLocale().toString(date, ShortDateFormat()) : QString();
}

QString FormatShortDateTime(const QDateTime& dateTime) {
    return dateTime.isValid() ? InterfaceLocale().toString(dateTime, ShortDateTimeFormat())
                              : QString();
}

QString FormatShortTime(const QTime& time) {
    return time.isValid() ? InterfaceLocale().toString(time, ShortTimeFormat()) : QString();
}

QString FormatMonthAndYear(const QDate& date) {
    if (!date.isValid())
        return QString();
    return InterfaceLocale().standaloneMonthName(date.month(), QLocale::LongFormat) + ' ' +
           QString::number(date.year());
}
