// The import format read from a date pattern, date cells read by it, and the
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

// A date cell is read in its pattern's form alone: as long as the pattern,
// digits where it has letters, its own characters elsewhere; whether the
// parts make a day is for the date reader to say.
TEST(CsvImportFormat, DateCellsAreReadInThePatternsFormOnly) {
    struct Case {
        const char* pattern;
        const char* cell;
        bool read;
        int year, month, day;
    };
    const std::vector<Case> cases = {
        {"DD.MM.YYYY", "31.12.2024", true, 2024, 12, 31},
        {"DD.MM.YYYY", "31.02.2024", true, 2024, 2, 31},  // the parts: no day
        {"DD.MM.YYYY", "1.2.2024", false, 0, 0, 0},       // no zeros
        {"DD.MM.YYYY", "31-12-2024", false, 0, 0, 0},     // another separator
        {"DD.MM.YYYY", " 31.12.2024", false, 0, 0, 0},
        {"DD.MM.YYYY", "31.12.2024x", false, 0, 0, 0},
        {"DD.MM.YYYY", "3a.12.2024", false, 0, 0, 0},
        {"DD.MM.YYYY", "", false, 0, 0, 0},
        {"YYYYMMDD", "202403", false, 0, 0, 0},
        {"YYYYMMDD", "20240305", true, 2024, 3, 5},
        {"DD.MM.YY", "31.12.24", true, 2024, 12, 31},  // a window's two-digit year
        {"YYMMDD", "990101", true, 2099, 1, 1},
        {"MM-YYYY", "03-2024", false, 0, 0, 0},  // a pattern without a day
    };
    for (const Case& c : cases) {
        int year = 0;
        int month = 0;
        int day = 0;
        const bool read = Network::CsvDateParts(
            c.cell, MakeCsvImportFormat(',', ',', false, c.pattern), year, month, day);
        EXPECT_EQ(read, c.read) << c.pattern << " " << c.cell;
        if (read && c.read) {
            EXPECT_EQ(std::vector<int>({year, month, day}),
                      std::vector<int>({c.year, c.month, c.day}))
                << c.pattern << " " << c.cell;
        }
    }
}

}  // namespace
