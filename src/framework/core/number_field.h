#pragma once

// What a stored number is, and the one reader of typed and imported text
// against it. Every line edit, grid cell, settings page and CSV column that
// takes a number describes what it keeps by a TNumberField: the least and
// greatest value, how many decimal places, whether it is typed as a
// percentage (and stored as a fraction), and what an empty text means. A
// text is read exactly in decimal and either kept as it stands or refused
// with ETypedNumber, whose message gives the reason and the form the field
// takes: nothing here rounds, clamps or drops a sign.

#include <cstdint>
#include <string>

#include "framework/core/display_numbers.h"
#include "framework/core/money.h"

// What an empty text (blanks only) stands for.
enum class TEmptyNumber : uint8_t {
    Refused,   // nothing: a number must be given
    Zero,      // 0 (a discount left empty is no discount)
    NotGiven,  // no value: the caller derives it (a price from the other one)
};

// How the number is typed and kept.
enum class TNumberUnit : uint8_t {
    Plain,
    Percent,            // typed as a percentage, a '%' after it allowed; kept as typed (23)
    PercentOfFraction,  // typed as a percentage, a '%' after it allowed; kept as a fraction (0.23)
};

// Texts a field takes besides a number.
enum class TNumberWords : uint8_t {
    None,
    // The language's words for the rates that are no number
    // (TaxRateOfWord of display_numbers.h), read as their codes.
    TaxRates,
    // Hours and minutes: a text of exactly one ':' between two whole
    // numbers not below 0 and not above the field's greatest value ("2:30");
    // minutes of 60 and more carry into the hours ("2:75" is 3.25); read as
    // the hours (h + m / 60).
    HoursAndMinutes,
};

struct TNumberField {
    // The least and greatest values, in the unit typed (percent for both
    // percentage units).
    double Min = 0.0;
    double Max = 0.0;
    // Decimal places kept, in the unit typed; 0 for a whole number. Zeros
    // that end the typed decimals are not counted ("12,3400" has 2).
    int Places = 0;
    TNumberUnit Unit = TNumberUnit::Plain;
    TEmptyNumber Empty = TEmptyNumber::Refused;
    TNumberWords Words = TNumberWords::None;
    // Whether its thousands are shown grouped ("1 150,00"); false for a
    // number that names something (a port), which is shown as it is typed.
    bool Grouped = true;
};

// A VAT rate (also the RR rate): a percentage from 0 to 100 of at most four
// places, kept as typed, or one of the language's words for the rates that
// are no number (their codes).
inline constexpr TNumberField kTaxRateField{
    0.0, 100.0, 4, TNumberUnit::Percent, TEmptyNumber::Refused, TNumberWords::TaxRates};

// A number read for a field.
struct TFieldNumber {
    // False only for an empty text of a NotGiven field; Value and Amount are
    // then 0.
    bool Given = false;
    // The number as the field keeps it: a fraction for PercentOfFraction
    // (12,5 gives 0.125, the double nearest the exact fraction), else the
    // typed number.
    double Value = 0.0;
    // The typed number in ten-thousandths, exact for fields of at most four
    // places (what money fields keep).
    Money Amount = 0;
    // How many digits followed the decimal separator as typed, zeros that
    // end them included ("12,500" 3).
    int TypedDecimals = 0;
    // Typed as hours and minutes (TNumberWords::HoursAndMinutes); Amount is
    // then 0.
    bool Hours = false;

    bool operator==(const TFieldNumber&) const = default;
};

// Reads `text` by the typed-number rule of display_numbers.h against the
// field: blanks around it and, for a percentage unit, one '%' at its end
// are dropped; the field's words (a rate word: Value its code, Amount 0;
// hours and minutes) are read first. Throws ETypedNumber when the text is no
// number, has more decimal places than the field keeps, lies outside its
// range, or is empty where the field refuses that; the message names the
// text, the reason and the form the field takes (TypedNumberFormText), and
// for a field of rate words the words it also takes.
TFieldNumber ReadFieldNumber(const std::string& text, const TNumberField& field);

// A rate typed or imported as text: ReadFieldNumber(text, kTaxRateField)'s
// value ("23 %" -> 23, the language's "zw" -> kTaxExempt). Throws
// ETypedNumber.
double TextToTaxRate(const std::string& text);

// The same for a number another reader took apart (a CSV cell read with the
// file's decimal separator); `empty` says the text was blank; `text` is
// what the messages name.
TFieldNumber FieldNumberOf(const TTypedNumber& number, bool empty, const std::string& text,
                           const TNumberField& field);

// The message of a refusal of `text` for `fault`: the reason
// (TypedNumberFaultText) and the form the field takes.
std::string NumberRefusalText(const std::string& text, TTypedNumberFault fault,
                              const TNumberField& field);

// The form the field takes, in the active language: "Type a number from 0
// to 100 with at most 2 decimal places." (a whole number, a percentage, as
// the field is).
std::string TypedNumberFormText(const TNumberField& field);

// The value's shortest plain decimal text that reads back as it ("." and
// no grouping, never an exponent), its point moved `shift` places (to the
// right when positive) exactly: 7 and -2 give "0.07", 0.001 and -2
// "0.00001".
std::string PlainDecimalText(double value, int shift = 0);

// The value a field keeps shown as the field reads it back: FormatNumber
// with the field's places in the user's conventions, zeros that end the
// decimals dropped, in the unit typed (a fraction of PercentOfFraction times
// 100). A value that cannot be shown exactly so (more places than the field
// keeps) gives its general form, so that it is never shown rounded.
std::string FieldNumberText(double value, const TNumberField& field);
