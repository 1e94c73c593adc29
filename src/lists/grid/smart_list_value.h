#pragma once

// The kinds of the editable grid (data types, edit modes, navigation modes)
// and the value a grid cell holds: empty, boolean, 32-bit integer, double,
// currency (fixed-point money), date-time (days as a double) or text.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>
#include <variant>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/core/number_field.h"

enum TDataType {
    dtStr,   // one-line text
    dtText,  // multi-line text
    dtBool,
    dtInt,     // an integer, or an id shown through the column's dictionary
    dtBitSet,  // a sum of dictionary ids that are powers of two
    dtFloat,
    dtCurr,  // a money amount
    dtDateTime,
    dtDate,
    dtTime,
    dtActions,  // row action buttons; holds no value
};

enum TEditMode { emEdit, emCombo, emComboList, emCheckBox, emDateTime };

enum TNavigationMode { nmControls, nmGrid };

// A currency value: a count of ten-thousandths.
struct TSmartListCurrency {
    Money Value = 0;
    bool operator==(const TSmartListCurrency&) const = default;
};

// A date-time value: days since 1899-12-30, the fraction the time of day.
struct TSmartListDateTime {
    TDateTime Value = 0;
    bool operator==(const TSmartListDateTime&) const = default;
};

// The value of a cell of a number column (TSmartListColumn::NumberField):
// the text the cell shows and the number it stands for. A number the
// program writes comes with its text (Typed false) and stays exactly the
// number written, however the text shows it (rounded, or grouped as typing
// would be refused). A text typed into the cell (Typed true) was read once,
// by the column's description: Number is what it reads as, or Fault and
// Refusal say why it is none.
struct TSmartListNumber {
    QString Text;
    TFieldNumber Number;
    bool Typed = false;
    // Number.Amount holds the number in ten-thousandths (a field of at most
    // four places, no hours); else ValueToMoney rounds Number.Value.
    bool AmountKept = false;
    TTypedNumberFault Fault = TTypedNumberFault::None;
    std::string Refusal;

    bool Refused() const { return Fault != TTypedNumberFault::None; }
    bool operator==(const TSmartListNumber&) const = default;
};

// Two values are equal when they are of the same kind and hold the same value.
using TSmartListValue = std::variant<std::monostate, bool, int32_t, double, TSmartListCurrency,
                                     TSmartListDateTime, QString, TSmartListNumber>;

bool IsEmptyValue(const TSmartListValue& value);

// The standard text of a value: "" for empty, "True"/"False", the integer in
// decimal, a double in its general form and a currency with at most four
// decimals (both with the user locale's decimal separator, no grouping), a
// date-time as the short date followed by " hh:mm:ss" when it has a time of
// day, a text as it is, a number cell's text as shown or typed.
QString ValueToText(const TSmartListValue& value);

// The value read as an integer: a boolean as 0/1, a double or currency cut
// towards zero (0 beyond 32 bits), a text through its digits and leading
// minus (0 when unreadable); empty and date-time give their whole days / 0.
int32_t ValueToInt(const TSmartListValue& value);
// True for the boolean true and for a non-zero number; false otherwise.
bool ValueToBool(const TSmartListValue& value);
// The value as a date-time (a number taken as days); the null date otherwise.
TDateTime ValueToDateTime(const TSmartListValue& value);
// The value as a double (a currency in units, a number cell's number); 0 for
// empty, text and a refused number.
double ValueToDouble(const TSmartListValue& value);
// The value as a money count (a double rounded to ten-thousandths; 0 when it
// does not fit); 0 for empty and text.
Money ValueToMoney(const TSmartListValue& value);

// The date-time as local time; an invalid QDateTime for the null date.
QDateTime DateTimeToQDateTime(TDateTime value);
// The local date and time to the millisecond as a date-time; the null date
// for an invalid value.
TDateTime QDateTimeToDateTime(const QDateTime& value);
