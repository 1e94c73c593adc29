// The import format read from a date pattern, date cells cut by it, and the
// CSV text cut into lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/storage/csv_import_format.h"

namespace {

using Network::MakeCsvImportFormat;

TEST(CsvImportFormat, DatePositionsFromThePattern) {
    struct Case {
        const char* pattern;
        int32_t year, month, day, yearLength;
    };
    const std::vector<Case> cases = {
        {"", 1, 6, 9, 4},         {"yyyy-mm-dd", 1, 6, 9, 4}, {"DD.MM.YYYY", 7, 4, 1, 4},
        {"mm/dd/yy", 7, 1, 4, 2}, {"YYMMDD", 1, 3, 5, 2},     {"DDMMYYYY", 5, 3, 1, 4},
        {"MM-YYYY", 4, 1, 0, 4},
    };
    for (const Case& c : cases) {
        const auto format = MakeCsvImportFormat(';', ',', true, c.pattern);
        EXPECT_EQ(format.YearPosition, c.year) << c.pattern;
        EXPECT_EQ(format.MonthPosition, c.month) << c.pattern;
        EXPECT_EQ(format.DayPosition, c.day) << c.pattern;
        EXPECT_EQ(format.YearLength, c.yearLength) << c.pattern;
        EXPECT_EQ(format.FieldSeparator, ';');
        EXPECT_EQ(format.DecimalSeparator, ',');
        EXPECT_TRUE(format.HasHeaders);
    }
}

TEST(CsvImportFormat, DateCellsAreCutByPosition) {
    struct Case {
        const char* pattern;
        const char* cell;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"DD.MM.YYYY", "31.12.2024", "2024-12-31"},
        {"DD.MM.YYYY", "1.2.2024", "24-.2-1."},  // no padding: not a date
        {"YYYYMMDD", "202403", "2024-03-"},
        {"DD.MM.YY", "31.12.24", "24-12-31"},
        {"MM-YYYY", "03-2024", "2024-03-03"},  // no day: read from the start
        {"DD.MM.YYYY", "", "--"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            Network::CsvDateToCanonical(c.cell, MakeCsvImportFormat(',', ',', false, c.pattern)),
            c.text)
            << c.pattern << " " << c.cell;
    }
}

}  // namespace
