#include "shell/date_formats.h"

#include <QLocale>
#include <algorithm>
#include <utility>
#include <vector>

#include "shell/interface_locale.h"

namespace {

// The runs of one repeated letter outside quoted literal text, in order:
// the letter and how often it stands.
std::vector<std::pair<QChar, qsizetype>> LetterRuns(const QString& format) {
    std::vector<std::pair<QChar, qsizetype>> runs;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (!quoted && c != u'\'' && i + run < format.size() && format[i + run] == c)
            ++run;
        runs.emplace_back(quoted && c != u'\'' ? QChar() : c, run);
        if (c == u'\'')
            quoted = !quoted;
        i += run;
    }
    return runs;
}

// An all-numeric date format with a lone day or month ("d", "M") written with
// two digits, so that the dates of a list column line up ("d.MM.yyyy" ->
// "dd.MM.yyyy"). A format with the month's name stays as it is: its dates
// cannot line up anyway.
QString TwoDigitDayAndMonth(const QString& format) {
    const auto runs = LetterRuns(format);
    const bool numericMonth = std::any_of(runs.begin(), runs.end(), [](const auto& run) {
        return run.first == u'M' && run.second <= 2;
    });
    if (!numericMonth)
        return format;
    QString result;
    qsizetype at = 0;
    for (const auto& [letter, length] : runs) {
        result += format.mid(at, length);
        if (length == 1 && (letter == u'd' || letter == u'M'))
            result += letter;
        at += length;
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
