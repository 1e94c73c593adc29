#include "platform/textconv/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using textconv::CsvDecodeRecord;
using textconv::CsvEncodeRecord;
using Values = std::vector<std::string>;

// Splits a text into lines at CR LF, as a file is read.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

TEST(Csv, EncodesWithMinimalQuoting) {
    const struct {
        Values values;
        char separator;
        const char* line;
    } cases[] = {
        {{"a", "b", ""}, ',', "a,b,"},
        {{"1,5", "x"}, ',', "\"1,5\",x"},
        {{"1,5", "x"}, ';', "1,5;x"},
        {{"say \"hi\""}, ';', "\"say \"\"hi\"\"\""},
        {{"two\r\nlines", "z"}, ';', "\"two\r\nlines\";z"},
        {{"lf\nonly"}, ';', "\"lf\nonly\""},
        {{""}, ',', ""},
        {{"Łódź", "ąę"}, '\t', "Łódź\tąę"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvEncodeRecord(c.values, c.separator), c.line);
}

TEST(Csv, RoundTripsRecordsSpanningLinesAndReportsTheLastLine) {
    const std::vector<Values> records = {
        {"1", "Jan \"Kowal\" Kowalski", "ul. Długa 5;\r\n00-001 Warszawa", ""},
        {"2", "", "\r\n", "a;b"},
        {"3", "x", "y", "\"\""},
        {"4", "first\r\n\r\nthird", "", "end"},
    };
    std::string file;
    for (const Values& r : records)
        file += CsvEncodeRecord(r, ';') + "\r\n";
    std::vector<std::string> lines = Lines(file);
    lines.pop_back();  // the empty text after the last line break

    const int expectedLastLines[] = {1, 3, 4, 7};
    std::vector<Values> decoded;
    int index = 0;
    for (; index < static_cast<int>(lines.size()); ++index) {
        Values values = {"stale"};
        ASSERT_TRUE(CsvDecodeRecord(lines, index, values, ';'));
        EXPECT_EQ(index, expectedLastLines[decoded.size()]);
        decoded.push_back(values);
    }
    EXPECT_EQ(decoded, records);
}

TEST(Csv, ReadsTheUsualFormsOfForeignFiles) {
    const struct {
        std::vector<std::string> lines;
        Values values;
        int lastLine;
    } cases[] = {
        // Quoted texts, bare numbers and empty values, as in a currency list.
        {{"\"EUR\",\"euro\",4.5,,\"Unia Europejska\""},
         {"EUR", "euro", "4.5", "", "Unia Europejska"},
         0},
        // Lines split at LF only keep their CR: it belongs to the line break.
        {{"\"a\r", "b\",c\r"}, {"a\r\nb", "c"}, 1},
        {{""}, {""}, 0},
        {{","}, {"", ""}, 0},
        {{"\"\""}, {""}, 0},
        {{"\"ab\"cd,e"}, {"abcd", "e"}, 0},
        {{"a\"b,c"}, {"a\"b", "c"}, 0},
        // A quote never closed runs to the last line.
        {{"x,\"open", "still", "end"}, {"x", "open\r\nstill\r\nend"}, 2},
    };
    for (const auto& c : cases) {
        Values values;
        int index = 0;
        ASSERT_TRUE(CsvDecodeRecord(c.lines, index, values, ','));
        EXPECT_EQ(values, c.values) << c.lines[0];
        EXPECT_EQ(index, c.lastLine) << c.lines[0];
    }
}

TEST(Csv, AnIndexOutsideTheLinesChangesNothing) {
    Values values = {"kept"};
    for (const int start : {0, -1, 3}) {
        int index = start;
        const std::vector<std::string> lines =
            start == 0 ? std::vector<std::string>{} : std::vector<std::string>{"a", "b"};
        EXPECT_FALSE(CsvDecodeRecord(lines, index, values, ','));
        EXPECT_EQ(index, start);
        EXPECT_EQ(values, Values{"kept"});
    }
}

// A spreadsheet takes a text cell starting with = + - @ TAB or CR for a
// formula; such cells get a "'" in front, numbers never, and the "'" comes
// off again only where the guard put it.
TEST(Csv, FormulaLikeCellsAreGuardedAndUnguardedBack) {
    struct Case {
        std::string cell;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+48 600", "'+48 600"},
        {"-abc", "'-abc"},
        {"@x", "'@x"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        {"-", "'-"},
        {"'=already", "''=already"},
        {"''@x", "'''@x"},
        // Numbers and ordinary texts stay as they are.
        {"-12,50", "-12,50"},
        {"-12.50", "-12.50"},
        {"+48600", "+48600"},
        {"-5", "-5"},
        {"", ""},
        {"'", "'"},
        {"'quoted", "'quoted"},
        {"'-12,50", "'-12,50"},
        {"a=b", "a=b"},
        {" =x", " =x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textconv::CsvGuardCell(c.cell), c.written) << c.cell;
        EXPECT_EQ(textconv::CsvUnguardCell(c.written), c.cell) << c.cell;
    }
    // A "'" that the export cannot have written stays on import.
    for (const std::string cell : {"'abc", "'-12,50", "'", "x'=y"})
        EXPECT_EQ(textconv::CsvUnguardCell(cell), cell) << cell;
    // A long run of quotes costs no stack.
    const std::string many = std::string(100000, '\'') + "=x";
    EXPECT_EQ(textconv::CsvUnguardCell(textconv::CsvGuardCell(many)), many);
}

}  // namespace

// Lines met one at a time end their record where the decoder of the whole
// list ends it, for quotes opened, doubled, closed mid-value, spread over
// lines, or never closed.
TEST(Csv, RecordLinesEndWhereTheDecoderEndsTheRecord) {
    const std::vector<std::vector<std::string>> texts = {
        {"a,b", "c"},
        {"\"a", "b\",c", "d"},
        {"\"a\"\"", "\"\"b\"", "x"},
        {"\"a\"x\"y,\"b", "c\"", "z"},
        {"a,\"b", "", "c\",\"d\r", "e\"\r", "f"},
        {"\"\"", "\"\"\"", "\"", "g"},
        {",\",\",\"", "\",", "h"},
        {"\"never", "closed", "at all"},
        {"", "\"\r", "\r"},
    };
    for (const auto& lines : texts) {
        for (char separator : {',', ';'}) {
            SCOPED_TRACE(::testing::PrintToString(lines) + " " + separator);
            // The records' last lines as the decoder of the list walks it.
            std::vector<int> ends;
            std::vector<std::string> values;
            for (int index = 0; index < static_cast<int>(lines.size()); ++index) {
                ASSERT_TRUE(textconv::CsvDecodeRecord(lines, index, values, separator));
                ends.push_back(index);
            }
            // And as the gatherer sees them, line by line.
            std::vector<int> gathered;
            textconv::TCsvRecordLines record(separator);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (record.Add(lines[i])) {
                    gathered.push_back(static_cast<int>(i));
                    record.Clear();
                }
            }
            if (!record.Empty())
                gathered.push_back(static_cast<int>(lines.size()) - 1);
            EXPECT_EQ(gathered, ends);
        }
    }
}
