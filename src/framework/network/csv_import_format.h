#pragma once

// What an import of CSV rows into a store was told about the text: built once
// per import and handed to the server's import hooks.

#include <cstdint>

namespace Network {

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
};

}  // namespace Network
