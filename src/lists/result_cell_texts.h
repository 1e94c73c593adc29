#pragma once

// The texts a result list makes from cell values: the display forms of
// numbers, dates and times, and numbers for CSV files. Every list uses these,
// so numbers and dates look alike in all of them.

#include <QLocale>
#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/number_conventions.h"
#include "framework/core/wide_string.h"

// A canonical number text with the user's separators (number_conventions.h): thousands
// grouped, `decimals` places (rounded half away from zero); with decimals
// below 0 as many places as the text has after its first "." (none without
// one). Text that is not a number shows as 0; an empty text (no value)
// shows as nothing.
WideString FormatNumberText(const WideString& numberText, int decimals);
// The same with the separators given (one UTF-8 character each, the
// thousands separator may be empty), written into `shown`: a list that shows
// many numbers reads the user's separators once.
void FormatNumberText(std::u16string_view numberText, int decimals,
                      const std::string& decimalSeparator, const std::string& thousandSeparator,
                      WideString& shown);

// The display texts of stored date, date-and-time and time cells in the
// interface language's short formats (shell/toolkit/date_formats.h), the formats read once. A
// list holds many cells of the same day, so each stored date and time is
// read and formatted once.
class TDateDisplayTexts {
  public:
    TDateDisplayTexts();
    // The text of a stored date ("yyyy-mm-dd"), date-and-time ("yyyy-mm-dd",
    // optionally " hh:nn" or " hh:nn:ss") or time ("hh:nn", "hh:nn:ss");
    // null when it holds no value: a date no date field shows (IsShownDate:
    // the null date, one before 1900), or midnight for a time. The
    // text lives until the next call of the same function.
    const WideString* Date(const WideString& stored);
    const WideString* DateTime(const WideString& stored);
    const WideString* Time(const WideString& stored);

  private:
    struct TShown {
        bool Null = true;
        WideString Text;
    };
    QLocale FLocale;
    QString FDate, FDateTime, FTime;
    std::unordered_map<WideString, TShown> FDates, FTimes;
    WideString FMoment;
};

// For its lifetime the number display functions take the user locale's
// separators as they were when it was made, instead of reading them for
// every number; the language texts still come from the conventions in force.
class TFixedUserSeparators : public TNumberConventions {
  public:
    TFixedUserSeparators();
    ~TFixedUserSeparators() override;
    TFixedUserSeparators(const TFixedUserSeparators&) = delete;
    TFixedUserSeparators& operator=(const TFixedUserSeparators&) = delete;

    std::string LanguageText(const std::string& key) const override;
    std::string UserDecimalSeparator() const override { return FDecimal; }
    std::string UserThousandSeparator() const override { return FThousand; }

  private:
    const TNumberConventions* FPrevious;
    const TNumberConventions& FBase;
    std::string FDecimal, FThousand;
};

// A number for a CSV file: plain decimal notation (never an exponent), up to
// 15 significant digits, no grouping, trailing zeros and a bare separator
// dropped, `decimalSeparator` between the integer and the fraction
// (1234.5 -> "1234,5", 0.00001 -> "0,00001", 12 -> "12"). A value that is not
// finite gives "".
std::string FloatToCsvText(double value, char decimalSeparator);
