#include "shell/date_formats.h"

#include <QLocale>

#include "shell/interface_locale.h"

namespace {

// The format with a lone day or month ("d", "M") written with two digits, so
// that the dates of a list column line up ("d.MM.yyyy" -> "dd.MM.yyyy");
// quoted literal text is left as it is.
QString TwoDigitDayAndMonth(const QString& format) {
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            result += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        result += format.mid(i, run);
        if (!quoted && run == 1 && (c == u'd' || c == u'M'))
            result += c;
        i += run;
    }
    return result;
}

}  // namespace

QString ShortDateFormat() {
    return TwoDigitDayAndMonth(InterfaceLocale().dateFormat(QLocale::ShortFormat));
}

QString ShortDateTimeFormat() {
    return TwoDigitDayAndMonth(InterfaceLocale().dateTimeFormat(QLocale::ShortFormat));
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
