#include "shell/toolkit/date_formats.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "shell/toolkit/interface_locale.h"

namespace {

// Day 0 of TDateTime; a function, so that callers in static initialisers of
// other files find it made.
QDate DayZero() {
    return QDate(1899, 12, 30);
}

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

QDate DateTimeToQDate(TDateTime value) {
    return DayZero().addDays(static_cast<qint64>(std::floor(value)));
}

TDateTime QDateToDateTime(const QDate& date) {
    return date.isValid() ? static_cast<TDateTime>(DayZero().daysTo(date)) : 0.0;
}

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

QString FormatMonthAndYear(const QDate& date) {
    if (!date.isValid())
        return QString();
    return InterfaceLocale().standaloneMonthName(date.month(), QLocale::LongFormat) + ' ' +
           QString::number(date.year());
}

QDate ParseShortDate(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    // "d" and "M" read one digit or two, so the format with single letters
    // takes "1.2.2027" and "01.02.2027" alike.
    QString format = ShortDateFormat();
    format.replace(QStringLiteral("dd"), QStringLiteral("d"));
    format.replace(QStringLiteral("MM"), QStringLiteral("M"));
    const bool shortYear = !format.contains(QStringLiteral("yyyy"));
    QDate date = QDate::fromString(typed, format);
    if (!date.isValid() && shortYear) {
        // A format with a two-digit year still takes a year of four.
        QString full = format;
        full.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        return QDate::fromString(typed, full);
    }
    if (date.isValid() && shortYear)
        date = date.addYears(100);  // "yy" reads as 19yy
    if (date.isValid())
        return date;
    // Day, month and year with dots, and the ISO order, cannot be mistaken
    // for another order whatever the interface language.
    for (const char* numeric : {"d.M.yyyy", "yyyy-M-d"}) {
        date = QDate::fromString(typed, QString::fromLatin1(numeric));
        if (date.isValid())
            return date;
    }
    return {};
}

TDateTime DateOf(int year, int month, int day) {
    TDateTime date = kNullDate;
    TryEncodeDate(year, month, day, date);
    return date;
}
