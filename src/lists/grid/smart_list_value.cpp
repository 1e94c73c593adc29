/*
 * Converts a grid cell's value between its kinds and to text, number, money and date. Text,
 * integer and double each visit the variant with one lambda per kind, and a kind that no lambda
 * accepts breaks the build. Boolean, date-time and money handle the kinds that need special care
 * and leave the rest to ValueToDouble, so a change there reaches all three. The last two functions
 * translate between day counts and QDateTime and have to stay each other's inverse.
 */
#include "lists/grid/smart_list_value.h"

#include <cmath>
#include <limits>

#include "framework/core/display_numbers.h"
#include "shell/toolkit/date_formats.h"

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMillisecondsPerDay = 86400000;

// Inherits from all the lambdas and joins their call operators into one overload set, so
// std::visit picks the one whose parameter fits the kind held. The deduction guide below spares
// naming the lambda types.
template <class... Ts>
struct TOverloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
TOverloaded(Ts...) -> TOverloaded<Ts...>;

int32_t DoubleToInt(double value) {
    // Converting a double outside the range of int32_t is undefined, so it is tested first. The
    // cut is towards zero, hence the limits: 2147483647.9 still gives 2147483647 and -2147483648.9
    // gives -2147483648, while 2147483648.0, NaN and infinity give 0.
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) {
        return 0;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

// Only the variant's empty kind counts; an empty text, a zero or false is a value.
bool IsEmptyValue(const TSmartListValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

QString ValueToText(const TSmartListValue& value) {
    return std::visit(
        TOverloaded{
            [](std::monostate) { return QString(); },
            [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); },
            [](int32_t i) { return QString::number(i); },
            [](double d) { return QString::fromStdString(FormatNumber(d, -1, true)); },
            [](const TSmartListCurrency& c) {
                return QString::fromStdString(FormatCurrencyValue(c.Value, -1, true));
            },
            [](const TSmartListDateTime& d) {
                const QDateTime moment = DateTimeToQDateTime(d.Value);
                if (!moment.isValid()) {
                    return QString();
                }
                QString text = FormatShortDate(moment.date());
                // The comparison is exact to the millisecond, so 0.4 seconds past midnight still
                // adds " 00:00:00".
                if (moment.time() != QTime(0, 0)) {
                    text += moment.time().toString(QStringLiteral(" hh:mm:ss"));
                }
                return text;
            },
            [](const QString& s) { return s; },
            [](const TSmartListNumber& n) { return n.Text; },
        },
        value);
}

// Fractions are dropped, not rounded: a currency of 19999 ten-thousandths gives 1. Text is parsed
// here, unlike in ValueToDouble, so "5" is 5 here but 0.0 there.
int32_t ValueToInt(const TSmartListValue& value) {
    return std::visit(TOverloaded{
                          [](std::monostate) { return int32_t{0}; },
                          [](bool b) { return int32_t{b ? 1 : 0}; },
                          [](int32_t i) { return i; },
                          [](double d) { return DoubleToInt(d); },
                          [](const TSmartListCurrency& c) {
                              return DoubleToInt(static_cast<double>(c.Value / kMoneyPerUnit));
                          },
                          [](const TSmartListDateTime& d) { return DoubleToInt(d.Value); },
                          [](const QString& s) { return SafeStrToInt(s.toStdString()); },
                          [](const TSmartListNumber& n) { return DoubleToInt(n.Number.Value); },
                      },
                      value);
}

bool ValueToBool(const TSmartListValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) {
        return *b;
    }
    // Text is false whatever it says, even "True" or "1".
    if (std::holds_alternative<std::monostate>(value) || std::holds_alternative<QString>(value)) {
        return false;
    }
    return ValueToDouble(value) != 0.0;
}

double ValueToDouble(const TSmartListValue& value) {
    return std::visit(
        TOverloaded{
            [](std::monostate) { return 0.0; },
            [](bool b) { return b ? 1.0 : 0.0; },
            [](int32_t i) { return static_cast<double>(i); },
            [](double d) { return d; },
            [](const TSmartListCurrency& c) { return static_cast<double>(MoneyToFloat(c.Value)); },
            [](const TSmartListDateTime& d) { return d.Value; },
            [](const QString&) { return 0.0; },
            [](const TSmartListNumber& n) { return n.Number.Value; },
        },
        value);
}

TDateTime ValueToDateTime(const TSmartListValue& value) {
    if (const auto* d = std::get_if<TSmartListDateTime>(&value)) {
        return d->Value;
    }
    // A number is taken as days unchanged, so 1.5 is noon on 1899-12-31; empty and text arrive as
    // 0.0.
    return ValueToDouble(value);
}

// Amounts already held as a money count are returned as they are, because a detour through double
// could lose digits. Only the other kinds are rounded, and one that RoundToMoney rejects with
// EMathError gives 0.
Money ValueToMoney(const TSmartListValue& value) {
    if (const auto* c = std::get_if<TSmartListCurrency>(&value)) {
        return c->Value;
    }
    if (const auto* n = std::get_if<TSmartListNumber>(&value); n != nullptr && n->AmountKept) {
        return n->Number.Amount;
    }
    try {
        return RoundToMoney(ValueToDouble(value));
    } catch (const EMathError&) {
        return 0;
    }
}

QDateTime DateTimeToQDateTime(TDateTime value) {
    if (value == kNullDate || !std::isfinite(value) || std::fabs(value) > 3.0e6) {
        return QDateTime();
    }
    const double days = std::trunc(value);
    // The fraction counts forward from midnight even before day zero: -1.25 is 1899-12-29 at
    // 06:00, not 18:00 the day before.
    const double fraction = std::fabs(value - days);
    qint64 milliseconds = std::llround(fraction * static_cast<double>(kMillisecondsPerDay));
    // A time within half a millisecond of midnight rounds up to 24:00, which QTime does not
    // accept; it is held at 23:59:59.999 of the same day.
    if (milliseconds >= kMillisecondsPerDay) {
        milliseconds = kMillisecondsPerDay - 1;
    }
    const QDate date = kDayZero.addDays(static_cast<qint64>(days));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)));
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
    if (!value.isValid()) {
        return kNullDate;
    }
    const double days = static_cast<double>(kDayZero.daysTo(value.date()));
    const double fraction = static_cast<double>(value.time().msecsSinceStartOfDay()) /
                            static_cast<double>(kMillisecondsPerDay);
    // Before day zero the time is subtracted, to match the reading above: 1899-12-29 06:00 becomes
    // -1.25. Adding it would give -0.75, which reads back as 1899-12-30 18:00.
    return days >= 0 ? days + fraction : days - fraction;
}
