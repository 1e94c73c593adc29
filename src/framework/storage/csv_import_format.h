#pragma once

// What an import of CSV rows into a store was told about the text: built once
// per import and handed to the server's import hooks.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Network {

// A cell an import hook refuses; what() says what is wrong with it in the
// GUI language, and the import names the cell's line and column around it.
// A hook that refuses a row when its last value is set names the field
// whose cell it blames.
class ECsvCellRefused : public std::runtime_error {
  public:
    explicit ECsvCellRefused(const std::string& what, uint32_t fieldId = 0)
        : std::runtime_error(what), FFieldId(fieldId) {}
    uint32_t FieldId() const { return FFieldId; }

  private:
    uint32_t FFieldId;
};

struct TCsvImportFormat {
    char FieldSeparator = ';';
    char DecimalSeparator = ',';
    bool HasHeaders = false;
    // 1-based positions of the first "YY", "MM" and "DD" in the upper-cased
    // date format; 0 when absent.
    int32_t YearPosition = 0;
    int32_t MonthPosition = 0;
    int32_t DayPosition = 0;
    // 4 when the date format holds "YYYY", else 2.
    int32_t YearLength = 2;
    // The date format, upper-cased ("DD.MM.YYYY").
    std::string DatePattern = "YYYY-MM-DD";
};

// The format of an import: the separators as given, the date positions read
// from the date pattern (letter case ignored; "YYYY-MM-DD" when empty).
TCsvImportFormat MakeCsvImportFormat(char fieldSeparator, char decimalSeparator, bool hasHeaders,
                                     std::string_view datePattern);

// The parts of a date cell written in the format's date pattern: the cell
// is as long as the pattern, with a digit where the pattern has Y, M or D
// and the pattern's own character elsewhere ("31.12.2024" for
// "DD.MM.YYYY"); a two-digit year is one of 2000..2099, as a date typed in
// a window. Whether the parts make a day of the calendar is the date
// reader's to say. False for a cell of another form and for a pattern
// without a year, a month or a day.
bool CsvDateParts(std::string_view cell, const TCsvImportFormat& format, int& year, int& month,
                  int& day);

// A cell of a number column as canonical number text ("-12.5"), or nothing
// when the cell is no plain decimal number. Blanks around it are dropped;
// then only an optional minus, digits and at most one decimal separator (the
// format's, or a point) with a digit on at least one side are a number:
// "abc", "NaN", "inf", "1e400", "0x1p-1", "1 000" and "12 %" are not. An
// empty cell (blanks only) is none either: callers that take it as 0 check
// for it first.
std::optional<std::string> CsvPlainNumber(std::string_view cell, char decimalSeparator);

}  // namespace Network
