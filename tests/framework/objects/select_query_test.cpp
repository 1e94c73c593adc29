// Select queries against an in-process peer that answers as the catalogue
// executor does, and the two readers that turn an answer into the table.

#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "framework/network/database_error.h"
#include "framework/network/query_request.h"
#include "framework/network/reply.h"
#include "framework/objects/select_query.h"
#include "platform/textconv/latin2.h"
#include "platform/textconv/unicode.h"
#include "support/in_process_server.h"

namespace {

using Network::EDatabaseError;
using Strings = std::vector<std::string>;

// The first row whose cell in the field's column holds exactly the value;
// null when there is none.
const TSelectRecord* FindRecord(const TSelectResult& result, uint32_t fieldId,
                                const std::u16string& value) {
    const int32_t column = result.IndexOfColumn(fieldId);
    for (int32_t r = 0; column >= 0 && r < result.GetRecordCount(); ++r) {
        if (result.GetRecord(r)->GetField(column).ValueString() == value)
            return result.GetRecord(r);
    }
    return nullptr;
}

TQueryRequest Lists(Strings ids, Strings captions, Strings types, Strings values) {
    TQueryRequest request;
    request.IdList = std::move(ids);
    request.CaptionList = std::move(captions);
    request.TypeList = std::move(types);
    request.ValueList = std::move(values);
    return request;
}

// Every cell of the table, row by row, as UTF-8.
std::vector<Strings> Cells(const TSelectResult& result) {
    std::vector<Strings> rows;
    for (int32_t r = 0; r < result.GetRecordCount(); ++r) {
        Strings row;
        const TSelectRecord* record = result.GetRecord(r);
        for (int32_t c = 0; c < record->Count(); ++c)
            row.push_back(textconv::Utf16ToUtf8(record->GetField(c).ValueString()));
        rows.push_back(row);
    }
    return rows;
}

// A customer table: id, name, town.
TQueryRequest Customers() {
    return Lists({"421", "422", "424"}, {"Id", "Nazwa", "Miejscowość"}, {"3", "6", "6"},
                 {"1", "Alfa", "Łódź", "2", "Beta", "Kraków"});
}

TEST(SelectResultTest, ReadsTheCatalogueListsIntoColumnsAndRows) {
    TSelectResult result;
    result.ReadQueryLists(Customers());

    EXPECT_EQ(result.ColumnIds, (std::vector<uint32_t>{421, 422, 424}));
    EXPECT_EQ(result.ColumnAliases, (std::vector<WideString>{u"Id", u"Nazwa", u"Miejscowość"}));
    EXPECT_EQ(result.ColumnTypes, (std::vector<uint32_t>{3, 6, 6}));
    EXPECT_EQ(Cells(result),
              (std::vector<Strings>{{"1", "Alfa", "Łódź"}, {"2", "Beta", "Kraków"}}));
    const TSelectField town = result.GetRecord(1)->GetField(2);
    EXPECT_EQ(town.GetColumn(), 424u);
    EXPECT_EQ(town.GetColumnType(), 6u);
    EXPECT_EQ(town.Record()->GetIndex(), 1);
}

TEST(SelectResultTest, InconsistentListsRaiseAndKeepThePreviousTable) {
    struct Case {
        const char* name;
        TQueryRequest lists;
    };
    const Case cases[] = {
        {"values not filling rows", Lists({"1", "2", "3"}, {"a", "b", "c"}, {"3", "3", "3"},
                                          {"1", "2", "3", "4", "5", "6", "7"})},
        {"no columns", Lists({}, {}, {}, {})},
        {"caption missing", Lists({"1", "2"}, {"a"}, {"3", "3"}, {})},
        {"type too many", Lists({"1"}, {"a"}, {"3", "3"}, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSelectResult result;
        result.ReadQueryLists(Customers());
        try {
            result.ReadQueryLists(c.lists);
            FAIL() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), Network::kMalformedReplyText);
        }
        EXPECT_EQ(result.ColumnIds, (std::vector<uint32_t>{421, 422, 424}));
        EXPECT_EQ(result.ColumnAliases.size(), 3u);
        EXPECT_EQ(result.ColumnTypes.size(), 3u);
        EXPECT_EQ(Cells(result),
                  (std::vector<Strings>{{"1", "Alfa", "Łódź"}, {"2", "Beta", "Kraków"}}));
    }
}

TEST(SelectResultTest, ColumnsWithoutValuesGiveAnEmptyTable) {
    TSelectResult result;
    result.ReadQueryLists(Customers());
    result.ReadQueryLists(Lists({"1", "2", "3"}, {"a", "b", "c"}, {"3", "6", "8"}, {}));
    EXPECT_EQ(result.GetColumnCount(), 3);
    EXPECT_EQ(result.GetRecordCount(), 0);
    EXPECT_EQ(result.ColumnIds, (std::vector<uint32_t>{1, 2, 3}));
}

TEST(SelectResultTest, LineBreaksBecomeCrLfOnlyInTextColumns) {
    const std::string raw = "a\nb\rc\r\nd\n\re";
    struct Case {
        const char* type;
        std::string expected;
    };
    const Case cases[] = {
        {"6", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"10", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"4", raw},
        {"12", raw},
        {"3", raw},
        {"0", raw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TSelectResult result;
        result.ReadQueryLists(Lists({"383"}, {"Tekst"}, {c.type}, {raw}));
        EXPECT_EQ(textconv::Utf16ToUtf8(result.GetRecord(0)->GetField(0).ValueString()),
                  c.expected);
    }
}

// Texts whose breaks are all CR LF pairs are read as they are; any lone CR
// or LF is made a pair, wherever it stands.
TEST(SelectResultTest, OnlyLoneLineBreaksChangeInATextColumn) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"ul. Długa 5\r\n00-001 Łódź", "ul. Długa 5\r\n00-001 Łódź"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"a\r", "a\r\n"},
        {"\r", "\r\n"},
        {"\na", "\r\na"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"a\r\n\nb", "a\r\n\r\nb"},
        {"a\n\r\nb", "a\r\n\r\nb"},
        {"a\r\nb\r", "a\r\nb\r\n"},
    };
    for (const auto& [raw, expected] : cases) {
        SCOPED_TRACE(raw);
        TSelectResult result;
        // Two rows: the second reads the first's text anew.
        result.ReadQueryLists(
            Lists({"1", "383"}, {"Id", "Tekst"}, {"3", "10"}, {"1", raw, "2", raw}));
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(textconv::Utf16ToUtf8(result.GetRecord(row)->GetField(1).ValueString()),
                      expected);
    }
}

TEST(SelectResultTest, FieldsAreFoundByTheirColumnsFieldId) {
    TSelectResult result;
    result.ReadQueryLists(Customers());
    const TSelectRecord* row = result.GetRecord(0);

    EXPECT_EQ(row->FieldByColumn(424), row->GetField(2));
    EXPECT_EQ(row->FieldByColumn(423), nullptr);
}

TEST(SelectResultTest, OutOfRangePositionsAnswerNothing) {
    TSelectResult result;
    result.ReadQueryLists(Customers());
    EXPECT_EQ(result.GetColumnType(5), 0u);
    EXPECT_EQ(result.GetColumn(3), 0u);
    EXPECT_EQ(result.GetColumn(-1), 0u);
    EXPECT_EQ(result.GetColumnAlias(3), u"");
    EXPECT_EQ(result.GetRecord(2), nullptr);
    EXPECT_EQ(result.GetRecord(0)->GetField(3), nullptr);
}

TEST(SelectFieldTest, TheDisplayTextIsShownOnlyOnceSetAndTheReadersKeepTheValue) {
    TSelectResult result;
    const TSelectField field = result.AddRecord()->AddField(u"1234.5");
    EXPECT_TRUE(field.DisplayString().empty());
    EXPECT_EQ(field.ShownString(), u"1234.5");
    field.SetDisplayText(u"1 234,50");
    EXPECT_EQ(field.ShownString(), u"1 234,50");
    EXPECT_DOUBLE_EQ(field.GetAsFloat(), 1234.5);
    field.SetDisplayText({});
    EXPECT_EQ(field.ShownString(), u"1234.5");
}

TEST(SelectFieldTest, ViewsOfCellsStayValidWhileMoreTextsAreWritten) {
    // Far more text than one of the result's blocks holds, in both forms of
    // the texts, with one text longer than the largest block in the middle:
    // every view taken early into the result (a text kept in UTF-16) must
    // still read its text at the end, and every cell its own.
    TSelectResult result;
    result.ColumnIds = {1, 2};
    result.ColumnAliases = {u"a", u"b"};
    result.ColumnTypes = {6, 6};
    const WideString longText(600000, u'Ж');
    const auto numberText = [](int r) { return u"№" + AsciiToWide(std::to_string(r)); };
    std::vector<std::u16string_view> early;
    constexpr int kRows = 150000;
    for (int r = 0; r < kRows; ++r) {
        TSelectRecord* record = result.AddRecord();
        const TSelectField number = record->AddField(numberText(r));
        record->AddField(r == kRows / 2 ? std::u16string_view(longText) : u"Łódź");
        if (r % 3 == 0)
            number.SetDisplayText(AsciiToWide("#" + std::to_string(r)));
        if (r < 10) {
            WideString unused;
            early.push_back(number.Value(unused));
            EXPECT_TRUE(unused.empty());
        }
    }
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(early[static_cast<size_t>(r)], numberText(r));
    WideString buffer;
    for (int r = 0; r < kRows; ++r) {
        const TSelectRecord* record = result.GetRecord(r);
        ASSERT_EQ(record->Count(), 2);
        ASSERT_EQ(record->ValueAt(0, buffer), numberText(r));
        ASSERT_EQ(record->GetField(0).ShownString(),
                  r % 3 == 0 ? AsciiToWide("#" + std::to_string(r)) : numberText(r));
        ASSERT_EQ(record->ValueAt(1, buffer),
                  r == kRows / 2 ? std::u16string_view(longText) : u"Łódź");
    }
}

TEST(SelectFieldTest, AnEarlierRowGrowsWithoutDisturbingTheRowsAfterIt) {
    TSelectResult result;
    TSelectRecord* first = result.AddRecord();
    TSelectRecord* second = result.AddRecord();
    first->AddField(u"a1");
    second->AddField(u"b1");
    const TSelectField a2 = first->AddField(u"a2");
    a2.SetDisplayText(u"shown a2");
    second->AddField(u"b2");
    first->AddField(u"a3");
    EXPECT_EQ(first->Count(), 3);
    EXPECT_EQ(second->Count(), 2);
    EXPECT_EQ(first->GetField(0).ValueString(), u"a1");
    EXPECT_EQ(first->GetField(1).ValueString(), u"a2");
    EXPECT_EQ(first->GetField(1).DisplayString(), u"shown a2");
    EXPECT_EQ(first->GetField(2).ValueString(), u"a3");
    EXPECT_EQ(second->GetField(0).ValueString(), u"b1");
    EXPECT_EQ(second->GetField(1).ValueString(), u"b2");
    EXPECT_EQ(a2, first->GetField(1));
    EXPECT_EQ(a2.ValueString(), u"a2");
}

TEST(SelectFieldTest, WritesTakeViewsOfOtherCellsAndShareTexts) {
    TSelectResult result;
    TSelectRecord* record = result.AddRecord();
    const TSelectField name = record->AddField(u"Biurko");
    const TSelectField copy = record->AddField(u"x");
    const TSelectField shared = record->AddField(u"y");

    WideString buffer;
    copy.SetValue(name.Value(buffer));
    name.SetDisplayText(name.Value(buffer));  // equal to the value
    copy.SetDisplayText(copy.DisplayString());
    EXPECT_EQ(copy.ValueString(), u"Biurko");
    EXPECT_EQ(name.DisplayString(), u"Biurko");
    EXPECT_TRUE(copy.DisplayString().empty());

    const TSelectText yes = result.KeepText(u"tak");
    EXPECT_TRUE(result.Keeps(yes));
    copy.ShowKeptText(yes);
    shared.ShowKeptText(yes);
    EXPECT_EQ(shared.ShownString(), u"tak");
    EXPECT_EQ(shared.ValueString(), u"y");
    copy.SetDisplayText(u"nie");  // the other cell keeps what it was given
    EXPECT_EQ(shared.DisplayString(), u"tak");

    name.SetValue({});
    EXPECT_TRUE(name.ValueString().empty());
    EXPECT_EQ(name.ShownString(), u"Biurko");

    const TSelectField none = record->GetField(3);
    EXPECT_FALSE(none);
    none.SetValue(u"z");
    none.SetDisplayText(u"z");
    EXPECT_TRUE(none.ValueString().empty());
    EXPECT_TRUE(none.ShownString().empty());
    EXPECT_EQ(none.GetColumn(), 0u);
    EXPECT_EQ(record->Count(), 3);
    WideString stale = u"stale";
    EXPECT_TRUE(record->ValueAt(-1, stale).empty());
    EXPECT_TRUE(record->ValueAt(3, stale).empty());
}

TEST(SelectResultTest, ReadingAgainReplacesEveryCell) {
    TSelectResult result;
    result.ReadQueryLists(Customers());
    result.GetRecord(0)->GetField(1).SetDisplayText(u"shown");
    result.ReadQueryLists(Lists({"1", "2"}, {"Id", "Nazwa"}, {"3", "10"},
                                {"7", "Zażółć gęślą", "8", "plain", "9", ""}));
    EXPECT_EQ(Cells(result),
              (std::vector<Strings>{{"7", "Zażółć gęślą"}, {"8", "plain"}, {"9", ""}}));
    EXPECT_TRUE(result.GetRecord(0)->GetField(1).DisplayString().empty());
    // A text kept before the result was read again gives nothing.
    const TSelectText early = result.KeepText(u"early");
    result.ReadQueryLists(Customers());
    EXPECT_FALSE(result.Keeps(early));
    result.GetRecord(0)->GetField(1).ShowKeptText(early);
    EXPECT_TRUE(result.GetRecord(0)->GetField(1).DisplayString().empty());
    result.Clear();
    EXPECT_EQ(result.GetRecordCount(), 0);
    EXPECT_EQ(result.GetColumnCount(), 0);
}

// Taking the lists builds the same table as reading them and leaves the
// request without values; malformed lists change nothing in either.
TEST(SelectResultTest, TakingTheListsReadsThemAndEmptiesTheValues) {
    // Enough rows that the answer's memory is given back while it is read.
    Strings values;
    for (int i = 0; i < 5000; ++i) {
        values.push_back(std::to_string(i));
        values.push_back(i % 3 == 0 ? "Łódź\nPolna " + std::to_string(i) : "Kraków");
        values.push_back(i % 7 == 0 ? "" : "2026-03-" + std::to_string(10 + i % 2));
    }
    TQueryRequest request =
        Lists({"421", "424", "94"}, {"Id", "Adres", "Data"}, {"3", "10", "8"}, values);
    TSelectResult read;
    read.ReadQueryLists(request);
    TSelectResult taken;
    taken.TakeQueryLists(request);
    EXPECT_TRUE(request.ValueList.empty());
    EXPECT_EQ(request.IdList.size(), 3u);
    EXPECT_EQ(Cells(taken), Cells(read));
    EXPECT_EQ(taken.ColumnAliases, read.ColumnAliases);
    EXPECT_EQ(textconv::Utf16ToUtf8(taken.GetRecord(3)->GetField(1).ValueString()),
              "Łódź\r\nPolna 3");
    EXPECT_TRUE(taken.GetRecord(7)->GetField(2).ValueString().empty());

    TQueryRequest malformed = Lists({"1", "2"}, {"a", "b"}, {"3", "3"}, {"1", "2", "3"});
    EXPECT_THROW(taken.TakeQueryLists(malformed), EDatabaseError);
    EXPECT_EQ(malformed.ValueList.size(), 3u);
    EXPECT_EQ(Cells(taken), Cells(read));
}

// A cell equal to the one above it shares its text; writing either cell
// afterwards leaves the other as it was. Text equal only byte for byte (a
// UTF-8 sequence read as UTF-16 units) is not the same text.
TEST(SelectResultTest, CellsEqualToTheOneAboveShareTheirTextButAreWrittenApart) {
    TSelectResult result;
    result.ReadQueryLists(
        Lists({"1", "2"}, {"a", "b"}, {"3", "6"},
              {"12", "\xC3\x83\xC2\xA9", "12", "\xC3\xA9", "12", "\xC3\xA9", "7", "", "7", "x"}));
    EXPECT_EQ(Cells(result), (std::vector<Strings>{
                                 {"12", "Ã©"}, {"12", "é"}, {"12", "é"}, {"7", ""}, {"7", "x"}}));
    const TSelectField first = result.GetRecord(0)->GetField(0);
    const TSelectField second = result.GetRecord(1)->GetField(0);
    second.SetValue(u"13");
    first.SetDisplayText(u"twelve");
    EXPECT_EQ(first.ValueString(), u"12");
    EXPECT_EQ(second.ValueString(), u"13");
    EXPECT_EQ(result.GetRecord(2)->GetField(0).ValueString(), u"12");
    EXPECT_TRUE(second.DisplayString().empty());
    EXPECT_TRUE(result.GetRecord(2)->GetField(0).DisplayString().empty());
}

// A large result keeps a text repeated further down a column (a customer's
// name, a town) once; every cell still reads its own text, and a cell given
// a new value leaves the others sharing its old text as they were.
TEST(SelectResultTest, TextsRepeatedFarApartAreKeptOnceInALargeResult) {
    const Strings towns = {"Łódź", "Kraków", "Opole", "Zielona Góra", "Radom", "Gdańsk", "Lublin"};
    constexpr int kRows = 20000;
    const auto read = [&](bool repeat) {
        Strings values;
        for (int r = 0; r < kRows; ++r) {
            values.push_back(std::to_string(r + 1));
            const std::string& town = towns[static_cast<size_t>(r) % towns.size()];
            if (repeat) {
                values.push_back(town);
                continue;
            }
            // A distinct text as many units long as the town it stands for:
            // the row number in letters.
            std::string letters(textconv::Utf8ToUtf16(town).size(), 'a');
            for (int n = r, at = 0; n > 0; n /= 26, ++at)
                letters[static_cast<size_t>(at)] = static_cast<char>('a' + n % 26);
            values.push_back(letters);
        }
        auto result = std::make_unique<TSelectResult>();
        result->ReadQueryLists(Lists({"1", "2"}, {"Id", "Miejscowość"}, {"3", "6"}, values));
        return result;
    };
    const std::unique_ptr<TSelectResult> repeated = read(true);
    const std::unique_ptr<TSelectResult> distinct = read(false);
    const std::vector<Strings> cells = Cells(*repeated);
    ASSERT_EQ(cells.size(), static_cast<size_t>(kRows));
    for (int r = 0; r < kRows; ++r)
        ASSERT_EQ(cells[static_cast<size_t>(r)][1], towns[static_cast<size_t>(r) % towns.size()]);
    // 20,000 texts of 4 to 12 characters (a byte each, and a byte of length),
    // written apart, against seven.
    EXPECT_LT(repeated->CellBytes() + 100'000, distinct->CellBytes());

    repeated->GetRecord(7)->GetField(1).SetValue(u"Sopot");
    const std::vector<Strings> after = Cells(*repeated);
    EXPECT_EQ(after[7][1], "Sopot");
    EXPECT_EQ(after[0][1], "Łódź");
    EXPECT_EQ(after[14][1], "Łódź");
    EXPECT_EQ(after[7000][1], "Łódź");
}

// A column of few distinct texts in a large result keeps a byte per row; one
// that passes 255 distinct texts, or a cell written later, gets its positions
// back, and every cell reads as it was read.
TEST(SelectResultTest, ColumnsOfFewTextsTakeAByteARow) {
    constexpr int kRows = 20000;
    const Strings kinds = {"Faktura VAT", "Paragon", "", "Korekta"};
    Strings values;
    for (int r = 0; r < kRows; ++r) {
        values.push_back(kinds[static_cast<size_t>(r * 7 / 3) % kinds.size()]);
        // Few texts at first, then a new one every row from row 15,000.
        values.push_back(r < 15000 ? std::to_string(r % 200) : "n" + std::to_string(r));
    }
    TSelectResult result;
    result.ReadQueryLists(Lists({"1", "2"}, {"Rodzaj", "Numer"}, {"6", "6"}, values));
    ASSERT_EQ(Cells(result).size(), static_cast<size_t>(kRows));
    const std::vector<Strings> cells = Cells(result);
    for (int r = 0; r < kRows; ++r) {
        ASSERT_EQ(cells[static_cast<size_t>(r)][0], values[static_cast<size_t>(2 * r)]);
        ASSERT_EQ(cells[static_cast<size_t>(r)][1], values[static_cast<size_t>(2 * r + 1)]);
    }
    // The kinds: a byte a row, not four.
    TSelectResult kindsOnly;
    Strings column;
    for (int r = 0; r < kRows; ++r)
        column.push_back(values[static_cast<size_t>(2 * r)]);
    kindsOnly.ReadQueryLists(Lists({"1"}, {"Rodzaj"}, {"6"}, column));
    EXPECT_LT(kindsOnly.CellBytes(), static_cast<size_t>(kRows) * 2);
    // A cell written gives its column positions; the others read as before.
    kindsOnly.GetRecord(5)->GetField(0).SetValue(u"Nota");
    const std::vector<Strings> after = Cells(kindsOnly);
    for (int r = 0; r < kRows; ++r)
        ASSERT_EQ(after[static_cast<size_t>(r)][0],
                  r == 5 ? "Nota" : column[static_cast<size_t>(r)]);
    EXPECT_EQ(FindRecord(kindsOnly, 1, u"Korekta"), kindsOnly.GetRecord(3));  // 3 * 7 / 3 = 7
}

// A column whose first rows hold distinct texts stops looking for repeats;
// its later repeats read back all the same.
TEST(SelectResultTest, AColumnOfDistinctFirstRowsReadsItsLaterRepeatsWhole) {
    Strings values;
    for (int r = 0; r < 12000; ++r)
        values.push_back(r < 6000 ? "Nr " + std::to_string(r)
                                  : std::string(r % 2 ? "Łask" : "Ełk"));
    TSelectResult result;
    result.ReadQueryLists(Lists({"1"}, {"a"}, {"6"}, values));
    const std::vector<Strings> cells = Cells(result);
    ASSERT_EQ(cells.size(), values.size());
    for (size_t r = 0; r < values.size(); ++r)
        ASSERT_EQ(cells[r][0], values[r]);
}

// A text's length is kept in front of it: one byte below 64 characters, four
// from there on; a text Latin-2 holds takes a byte per character, any other
// UTF-16 units. Texts of every length around those limits, around the blocks'
// sizes (4 KB to 1 MB) and longer than the largest block read back whole in
// each form, read from the lists or written cell by cell.
TEST(SelectResultTest, TextsOfEveryLengthReadBackWhole) {
    const size_t lengths[] = {0,     1,     63,     64,     65,      2047,    2048,   4093,
                              4094,  4095,  4096,   4097,   32767,   32768,   32769,  65535,
                              65536, 65537, 131072, 524288, 1048575, 1048576, 1048577};
    const struct {
        const char* name;
        char16_t unit;
    } forms[] = {{"ASCII", u'a'}, {"Polish", u'ż'}, {"outside Latin-2", u'Ж'}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        Strings values;
        for (size_t i = 0; i < std::size(lengths); ++i) {
            values.push_back(std::to_string(i));
            values.push_back(textconv::Utf16ToUtf8(WideString(lengths[i], form.unit)));
        }
        TSelectResult result;
        result.ReadQueryLists(Lists({"1", "2"}, {"a", "b"}, {"3", "10"}, values));
        TSelectResult added;
        for (size_t i = 0; i < std::size(lengths); ++i) {
            TSelectRecord* record = added.AddRecord();
            record->AddField(AsciiToWide(std::to_string(i)));
            record->AddField(WideString(lengths[i], form.unit));
        }
        WideString buffer;
        for (const TSelectResult* table : {&result, &added}) {
            for (size_t i = 0; i < std::size(lengths); ++i) {
                SCOPED_TRACE(lengths[i]);
                const TSelectRecord* record = table->GetRecord(static_cast<int32_t>(i));
                EXPECT_EQ(record->GetField(0).ValueString(), AsciiToWide(std::to_string(i)));
                const std::u16string_view text = record->ValueAt(1, buffer);
                ASSERT_EQ(text.size(), lengths[i]);
                EXPECT_EQ(text.find_first_not_of(form.unit), std::u16string_view::npos);
                const std::u16string shown(lengths[i], u'z');
                record->GetField(1).SetDisplayText(shown);
                EXPECT_EQ(record->GetField(1).ShownString(),
                          lengths[i] == 0 ? std::u16string() : shown);
            }
        }
    }
}

// Texts of every kind of character read back as they were given through
// every reader, whichever way they came into the result.
TEST(SelectResultTest, TextsOfEveryCharacterReadBackThroughEveryReader) {
    std::u16string latin2;  // every character Latin-2 holds but NUL
    for (unsigned byte = 1; byte < 0x100; ++byte)
        latin2 += textconv::Latin2ToUnicode(static_cast<uint8_t>(byte));
    const struct {
        const char* name;
        std::u16string text;
    } cases[] = {
        {"empty", u""},
        {"ASCII", u"FV/12/2026"},
        {"Polish letters", u"Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ"},
        {"all of Latin-2", latin2},
        {"line breaks", u"ul. Długa 2\r\n90-001 Łódź"},
        {"the euro sign", u"12,50 €"},
        {"Cyrillic", u"Жук"},
        {"Latin-1 outside Latin-2", u"Año"},
        {"an emoji", u"ok 😀"},
        {"one letter outside among Polish", u"Łódź\r\nŁódź Ж Łódź"},
    };
    constexpr uint32_t kField = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string utf8 = textconv::Utf16ToUtf8(c.text);
        const Strings values = {"1", "x", "2", utf8};
        // Lone CRs and LFs among the characters stay as they are.
        TSelectResult read;
        read.KeepLineBreaks = true;
        read.ReadQueryLists(Lists({"1", "2"}, {"a", "b"}, {"3", "10"}, values));
        TSelectResult taken;
        taken.KeepLineBreaks = true;
        TQueryRequest request = Lists({"1", "2"}, {"a", "b"}, {"3", "10"}, values);
        taken.TakeQueryLists(request);
        TSelectResult added;
        added.ReadQueryLists(Lists({"1", "2"}, {"a", "b"}, {"3", "10"}, {"1", "x"}));
        TSelectRecord* addedRow = added.AddRecord();
        addedRow->AddField(u"2");
        addedRow->AddField(c.text);
        TSelectResult written;
        written.KeepLineBreaks = true;
        written.ReadQueryLists(Lists({"1", "2"}, {"a", "b"}, {"3", "10"}, values));
        written.GetRecord(1)->GetField(1).SetValue(u"other");
        written.GetRecord(1)->GetField(1).SetValue(c.text);
        TSelectResult copied;
        copied.ReadQueryLists(Lists({"1", "2"}, {"a", "b"}, {"3", "10"}, {"1", "x"}));
        copied.PutCopyOf(*read.GetRecord(1), 1, false);

        for (TSelectResult* result : {&read, &taken, &added, &written, &copied}) {
            const TSelectRecord* row = result->GetRecord(1);
            const TSelectField cell = row->GetField(1);
            WideString buffer = u"stale";
            EXPECT_EQ(cell.Value(buffer), c.text);
            EXPECT_EQ(row->ValueAt(1, buffer), c.text);
            EXPECT_EQ(cell.ValueString(), c.text);
            EXPECT_EQ(cell.ShownText(buffer), c.text);
            EXPECT_TRUE(cell.DisplayText(buffer).empty());
            EXPECT_EQ(FindRecord(*result, kField, c.text), row);

            cell.SetDisplayText(c.text);  // equal to the value
            EXPECT_EQ(cell.DisplayText(buffer), c.text);
            EXPECT_EQ(cell.ShownString(), c.text);
            cell.SetDisplayText(u"#");
            EXPECT_EQ(cell.ShownString(), u"#");
            const TSelectText kept = result->KeepText(c.text);
            result->GetRecord(0)->GetField(1).ShowKeptText(kept);
            EXPECT_EQ(result->GetRecord(0)->GetField(1).DisplayString(), c.text);
            EXPECT_EQ(result->GetRecord(0)->GetField(1).ValueString(), u"x");
        }
    }
}

// A view kept from one cell stays its text while other cells are read with
// other buffers, in either form.
TEST(SelectFieldTest, AViewKeptWhileOtherCellsAreReadKeepsItsText) {
    TSelectResult result;
    result.ReadQueryLists(Lists({"1"}, {"a"}, {"6"}, {"Łódź", "Kraków", "Жук", "12 €"}));
    for (int32_t kept = 0; kept < 4; ++kept) {
        WideString keptBuffer;
        const std::u16string_view first = result.GetRecord(kept)->GetField(0).Value(keptBuffer);
        const WideString expected = result.GetRecord(kept)->GetField(0).ValueString();
        WideString buffer;
        for (int32_t r = 0; r < 4; ++r) {
            EXPECT_EQ(result.GetRecord(r)->GetField(0).Value(buffer) == first, r == kept);
            EXPECT_EQ(result.GetRecord(r)->GetField(0).ShownText(buffer) == first, r == kept);
        }
        EXPECT_EQ(first, expected);
    }
}

// A text Latin-2 holds takes a byte per character, any other two: the bytes
// the cells take grow by that much for each character more in every row,
// read from the lists or added cell by cell.
TEST(SelectResultTest, TextsLatin2HoldsTakeAByteACharacter) {
    constexpr int kRows = 20000;
    constexpr size_t kShort = 100;
    constexpr size_t kLong = 600;
    const auto bytesOf = [&](char16_t first, size_t length, bool fromLists) {
        const std::u16string pattern = u"Zażółć gęślą jaźń, Łódź ";
        std::u16string name;
        while (name.size() < length)
            name += pattern;
        name.resize(length);
        name[0] = first;
        TSelectResult result;
        Strings values;
        for (int r = 0; r < kRows; ++r) {
            // Each row's text its own, none shared with the row above.
            const std::u16string text = name + AsciiToWide(std::to_string(r));
            if (fromLists)
                values.push_back(textconv::Utf16ToUtf8(text));
            else
                result.AddRecord()->AddField(text);
        }
        if (fromLists)
            result.ReadQueryLists(Lists({"1"}, {"a"}, {"6"}, values));
        return static_cast<double>(result.CellBytes());
    };
    const struct {
        const char* name;
        char16_t first;
        double bytes;  // for each character
    } cases[] = {{"Polish", u'Ż', 1.0}, {"one letter outside", u'Ж', 2.0}};
    for (const auto& c : cases) {
        for (const bool fromLists : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fromLists ? ", from the lists" : ", cell by cell"));
            const double grown =
                bytesOf(c.first, kLong, fromLists) - bytesOf(c.first, kShort, fromLists);
            EXPECT_NEAR(grown / (kRows * double(kLong - kShort)), c.bytes, 0.15);
        }
    }
}

// Rows live in the result's blocks: one taken out stays readable until the
// result is read again, and the others keep their places and cells.
TEST(SelectResultTest, RowsTakenOutStayValidAndTheOthersKeepTheirCells) {
    TSelectResult result;
    for (int i = 0; i < 10000; ++i)
        result.AddRecord()->AddField(textconv::Utf8ToUtf16(std::to_string(i)));
    TSelectRecord* gone = result.GetRecord(4096);
    EXPECT_TRUE(result.Delete(gone));
    EXPECT_TRUE(result.Remove(result.GetRecord(0)));
    EXPECT_EQ(result.GetRecordCount(), 9998);
    // Hints for cells in and out of range change nothing.
    for (const int32_t position : {-1, 0, 1, 99}) {
        gone->PrefetchCell(position);
        gone->PrefetchValue(position);
    }
    EXPECT_EQ(gone->GetField(0).ValueString(), u"4096");
    EXPECT_EQ(gone->GetIndex(), -1);
    EXPECT_EQ(result.GetRecord(0)->GetField(0).ValueString(), u"1");
    EXPECT_EQ(result.GetRecord(4095)->GetField(0).ValueString(), u"4097");
    EXPECT_EQ(result.GetRecord(9997)->GetField(0).ValueString(), u"9999");
    result.SetOwnsItems(true);  // rows are never destroyed one by one
    EXPECT_FALSE(result.OwnsItems());
    EXPECT_TRUE(result.Delete(uint32_t{0}));
    EXPECT_EQ(result.GetRecordCount(), 9997);
}

// Rows read from the lists keep their cells column by column, and a column
// takes room only once one of its cells has a text: wherever that text lies,
// every cell reads as it was given, and a column empty in every row costs
// nothing.
TEST(SelectResultTest, AColumnTakesRoomOnlyWithItsFirstText) {
    constexpr int kRows = 1000;
    struct Case {
        const char* name;
        int textRow;  // the only row whose middle column has a text; -1 none
    };
    const Case cases[] = {{"none", -1}, {"first row", 0}, {"middle row", 517}, {"last row", 999}};
    size_t emptyBytes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings values;
        std::vector<Strings> expected;
        for (int r = 0; r < kRows; ++r) {
            const std::string middle = r == c.textRow ? "Żółw " + std::to_string(r) : "";
            expected.push_back({std::to_string(r), middle, ""});
            values.insert(values.end(), expected.back().begin(), expected.back().end());
        }
        TSelectResult result;
        result.ReadQueryLists(Lists({"1", "2", "3"}, {"a", "b", "c"}, {"3", "6", "10"}, values));
        EXPECT_EQ(Cells(result), expected);
        for (const int32_t position : {0, 1, 2}) {
            result.GetRecord(0)->PrefetchCell(position);
            result.GetRecord(0)->PrefetchValue(position);
        }
        if (c.textRow < 0) {
            emptyBytes = result.CellBytes();
            // Writing nothing into an empty column takes no room either.
            result.GetRecord(3)->GetField(2).SetValue(u"");
            result.GetRecord(3)->GetField(2).SetDisplayText(u"");
            EXPECT_EQ(result.CellBytes(), emptyBytes);
        } else {
            // One column of positions more than with the column empty.
            EXPECT_GE(result.CellBytes(), emptyBytes + kRows * sizeof(uint32_t));
        }
        // A text written into the column empty in every row lands in its
        // cell alone.
        const TSelectField written = result.GetRecord(kRows - 1)->GetField(2);
        written.SetValue(u"Gdańsk");
        result.GetRecord(5)->GetField(2).SetDisplayText(u"pokazany");
        EXPECT_EQ(written.ValueString(), u"Gdańsk");
        EXPECT_EQ(result.GetRecord(5)->GetField(2).ShownString(), u"pokazany");
        EXPECT_TRUE(result.GetRecord(5)->GetField(2).ValueString().empty());
        expected[kRows - 1][2] = "Gdańsk";
        EXPECT_EQ(Cells(result), expected);
        for (int r = 0; r < kRows; ++r) {
            if (r != 5) {
                ASSERT_TRUE(result.GetRecord(r)->GetField(2).DisplayString().empty()) << r;
            }
        }
    }
}

// A row read from the lists that is given one more cell keeps its cells and
// their display texts; the rows beside it keep theirs.
TEST(SelectResultTest, ARowReadFromTheListsGrowsWithItsCells) {
    TSelectResult result;
    result.ReadQueryLists(Customers());
    TSelectRecord* second = result.GetRecord(1);
    second->GetField(1).SetDisplayText(u"BETA");
    const TSelectField added = second->AddField(u"nowa");
    EXPECT_EQ(second->Count(), 4);
    EXPECT_EQ(added.ValueString(), u"nowa");
    second->GetField(0).SetValue(u"20");
    EXPECT_EQ(Cells(result),
              (std::vector<Strings>{{"1", "Alfa", "Łódź"}, {"20", "Beta", "Kraków", "nowa"}}));
    EXPECT_EQ(second->GetField(1).DisplayString(), u"BETA");
    EXPECT_TRUE(second->GetField(2).DisplayString().empty());
    EXPECT_TRUE(result.GetRecord(0)->GetField(1).DisplayString().empty());
    EXPECT_EQ(result.GetRecord(0)->Count(), 3);

    // A copy of a read row, put before the first, holds its values.
    TSelectRecord* copy = result.PutCopyOf(*result.GetRecord(0), 0, false);
    EXPECT_EQ(copy->GetIndex(), 0);
    EXPECT_EQ(Cells(result),
              (std::vector<Strings>{
                  {"1", "Alfa", "Łódź"}, {"1", "Alfa", "Łódź"}, {"20", "Beta", "Kraków", "nowa"}}));
}

// A column's display format makes the display text of every cell that has
// none of its own when the cell is read; nothing is kept per cell.
TEST(SelectFieldTest, AColumnDisplayFormatMakesTheTextsOfCellsWithoutTheirOwn) {
    const std::string longValue(100, '7');  // past the array values are widened into
    TSelectResult result;
    result.ReadQueryLists(Lists({"1", "2"}, {"a", "b"}, {"3", "6"},
                                {"1", "12.5", "2", "Żółw", "3", "Жук", "4", "", "5", longValue, "6",
                                 "own", "7", "left", "8", "old"}));
    std::vector<std::u16string> given;
    result.SetColumnDisplayFormat(1, [&](std::u16string_view value, WideString& display) {
        given.emplace_back(value);
        display = u"<" + WideString(value) + u">";
    });
    const auto cell = [&](int row) { return result.GetRecord(row)->GetField(1); };
    cell(5).SetDisplayText(u"mine");
    cell(6).LeaveUnformatted();
    cell(7).SetValue(u"new");    // the display text stays the old value's
    cell(5).LeaveUnformatted();  // a display text of its own stays
    EXPECT_FALSE(result.HasColumnDisplayFormat(0));
    EXPECT_TRUE(result.HasColumnDisplayFormat(1));

    const std::u16string longWide(longValue.begin(), longValue.end());
    const std::u16string shown[] = {u"<12.5>", u"<Żółw>", u"<Жук>", u"<>", u"<" + longWide + u">",
                                    u"mine",   u"",       u"<old>"};
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        WideString buffer;
        EXPECT_EQ(cell(row).DisplayText(buffer), shown[row]);
        EXPECT_EQ(cell(row).DisplayString(), shown[row]);
        EXPECT_EQ(cell(row).ShownString(),
                  shown[row].empty() ? cell(row).ValueString() : shown[row]);
        EXPECT_TRUE(result.GetRecord(row)->GetField(0).DisplayString().empty());
    }
    EXPECT_EQ(cell(7).ValueString(), u"new");
    EXPECT_EQ(cell(6).ShownString(), u"left");
    EXPECT_NE(std::find(given.begin(), given.end(), u"Жук"), given.end());
    EXPECT_NE(std::find(given.begin(), given.end(), longWide), given.end());

    // Rows added later are formatted too.
    TSelectRecord* added = result.AddRecord();
    added->AddField(u"9");
    added->AddField(u"1 000");
    EXPECT_EQ(added->GetField(1).DisplayString(), u"<1 000>");

    // Reading anew drops the format.
    result.ReadQueryLists(Lists({"1", "2"}, {"a", "b"}, {"3", "6"}, {"1", "12.5"}));
    EXPECT_FALSE(result.HasColumnDisplayFormat(1));
    EXPECT_TRUE(cell(0).DisplayString().empty());
}

// Texts of several lines whose lines repeat in other rows (a document's
// products) are kept as the indexes of their lines in a large result; every
// reader gives them back whole.
TEST(SelectResultTest, TextsOfRepeatedLinesReadBackWholeAndTakeLessRoom) {
    // Fifty product names, some Polish, one outside the code page, one empty
    // and one with a lone LF (a break of its own once line breaks are made
    // CR LF).
    Strings names;
    for (int n = 0; n < 50; ++n)
        names.push_back("Towar " + std::to_string(n) + (n % 4 == 1 ? " żółty" : ""));
    names[7] = "Жук";
    names[8] = "";
    names[9] = "Sok\n1 l";
    constexpr int kRows = 6000;
    // Row r lists the names of three digits of r in base 50, so no two rows
    // are alike as a whole; some rows have one line more or less, or end in
    // a line break. Without repeated lines, each line is replaced by distinct
    // letters of its length.
    const auto text = [&](int r, bool lines) {
        std::string joined;
        const int count = 2 + r % 3;
        for (int k = 0, digits = r; k < count; ++k, digits /= 50) {
            std::string line = names[static_cast<size_t>(digits % 50)];
            if (!lines)
                line = std::string(textconv::Utf8ToUtf16(line).size(), 'a' + k);
            if (!lines && line.size() >= 4)
                line.replace(0, 4, std::to_string(1000 + r % 9000).substr(0, 4));
            joined += (k == 0 ? "" : "\r\n") + line;
        }
        if (r % 7 == 0)
            joined += "\r\n";
        if (r % 11 == 0)
            joined = "Jedna linia " + std::to_string(r);
        return joined;
    };
    const auto read = [&](bool lines, bool keepBreaks) {
        Strings values;
        for (int r = 0; r < kRows; ++r) {
            values.push_back(std::to_string(r));
            values.push_back(text(r, lines));
        }
        auto result = std::make_unique<TSelectResult>();
        result->KeepLineBreaks = keepBreaks;
        result->ReadQueryLists(Lists({"1", "2"}, {"Id", "Towary"}, {"3", "10"}, values));
        return result;
    };
    for (const bool keepBreaks : {false, true}) {
        SCOPED_TRACE(keepBreaks);
        const std::unique_ptr<TSelectResult> result = read(true, keepBreaks);
        WideString buffer;
        for (int r = 0; r < kRows; ++r) {
            SCOPED_TRACE(r);
            std::string expected = text(r, true);
            if (!keepBreaks) {
                LoneLFToCRLF(expected);
                LoneCRToCRLF(expected);
            }
            const std::u16string wide = textconv::Utf8ToUtf16(expected);
            const TSelectField cell = result->GetRecord(r)->GetField(1);
            ASSERT_EQ(cell.Value(buffer), wide);
            ASSERT_EQ(result->GetRecord(r)->ValueAt(1, buffer), wide);
        }
        // Found by their whole text, the first row holding it.
        const WideString third = result->GetRecord(3)->GetField(1).ValueString();
        const TSelectRecord* found = FindRecord(*result, 2, third);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetField(1).ValueString(), third);
        EXPECT_LE(found->GetIndex(), 3);
    }
    // About 6,000 texts of 20 to 40 characters against a few bytes each and
    // fifty names.
    EXPECT_LT(read(true, false)->CellBytes() + 100'000, read(false, false)->CellBytes());
}

TEST(SelectFieldTest, TypedReadersTakeTheCanonicalForms) {
    struct Case {
        WideString value;
        int32_t integer;
        uint32_t unsignedValue;
        double number;
        bool boolean;
        TDateTime date;
    };
    const Case cases[] = {
        {u"42", 42, 42, 42.0, true, kNullDate},
        {u"-1", -1, 4294967295u, -1.0, true, kNullDate},
        {u"0", 0, 0, 0.0, false, kNullDate},
        {u"12.5", 125, 125, 12.5, true, kNullDate},
        {u"1.5E-7", 157, 157, 1.5e-7, true, kNullDate},
        {u"abc", 0, 0, 0.0, false, kNullDate},
        {u"2024-02-29", 20240229, 20240229, 0.0, true, 45351.0},
        {u"18:00", 1800, 1800, 1800.0, true, kNullDate},
        {u"2024-02-29 06:00", 0, 0, 0.0, false, 45351.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UnicodeToUTF8_2(c.value));
        TSelectResult result;
        const TSelectField field = result.AddRecord()->AddField(c.value);
        EXPECT_EQ(field.GetAsInteger(), c.integer);
        EXPECT_EQ(field.GetAsUnsigned(), c.unsignedValue);
        EXPECT_EQ(field.GetAsBoolean(), c.boolean);
        EXPECT_DOUBLE_EQ(field.GetAsFloat(), c.number);
        EXPECT_DOUBLE_EQ(field.GetAsDate(), c.date);
    }
}

// --- The query ---

class SelectQueryTest : public ::testing::Test {
  protected:
    TInProcessServer server;
};

// A query runs on the server its owner hands it and on no other: made
// without one it refuses to run, though the run's client has a server (the
// fixture's), and asks nothing of that server.
TEST_F(SelectQueryTest, AQueryWithoutAServerRefusesToRun) {
    server.Tables[7] = {{"321"}, {"Id"}, {"3"}, {{"1"}}};
    TSelectQuery query;
    query.SetQuery(7);
    EXPECT_EQ(query.Server(), nullptr);
    EXPECT_THROW(query.Run(), std::logic_error);
    EXPECT_TRUE(server.Queries.empty());
    EXPECT_EQ(query.Result->GetRecordCount(), 0);
}

TEST_F(SelectQueryTest, ANewQueryOrdersByTheSecondColumn) {
    TSelectQuery query;
    query.SetServer(&server);
    EXPECT_EQ(query.GetOrderMode(), 2);
    EXPECT_EQ(query.GetOrderValue(), 1);
    query.SetOrderColumn(421);
    EXPECT_EQ(query.GetOrderMode(), 1);
    EXPECT_EQ(query.GetOrderValue(), 421);
    query.SetOrderMode(2);
    EXPECT_EQ(query.GetOrderValue(), 1);
    query.SetOrderMode(0);
    EXPECT_EQ(query.GetOrderValue(), 0);
    query.OrderIndex = 3;
    query.SetOrderMode(2);
    EXPECT_EQ(query.GetOrderMode(), 2);
    EXPECT_EQ(query.GetOrderValue(), 3);
}

TEST_F(SelectQueryTest, ResetClearsTheViewButKeepsTheQueryAndItsConditions) {
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(7);
    const Strings conditions = {"2024-01-01"};
    query.SetConditions(&conditions);
    query.OptionC = 5;
    query.OptionA = 1;
    query.OptionB = 2;
    query.Ascending = false;
    query.AddColumn(326, u"Kod");
    query.FilterText = u"PLN";
    query.Reset();

    EXPECT_EQ(query.GetOrderMode(), 0);
    EXPECT_EQ(query.GetOrderValue(), 0);
    EXPECT_EQ(query.IndexOfColumn(326), -1);
    EXPECT_TRUE(query.FilterText.empty());
    EXPECT_EQ(query.OptionA, 0);
    EXPECT_EQ(query.OptionB, 0);
    EXPECT_TRUE(query.Ascending);
    EXPECT_EQ(query.QueryId, 7);
    EXPECT_EQ(query.OptionC, 5);
    EXPECT_EQ(query.GetConditions(), conditions);
}

TEST_F(SelectQueryTest, RunSendsKindOptionsAndAConditionsCopyAndReadsTheAnswer) {
    server.Tables[7] = {{"321", "326"}, {"Id", "Kod"}, {"3", "12"}, {{"1", "PLN"}, {"2", "EUR"}}};
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(7);
    query.OptionA = 3;
    query.OptionB = 4;
    query.Ascending = false;
    Strings conditions = {"15", "15"};
    query.SetConditions(&conditions);
    conditions[0] = "changed after the copy";
    std::vector<std::string> calls;
    query.OnBeforeExecute = [&](TSelectQuery& q) {
        calls.push_back("before " + std::to_string(q.Result->GetRecordCount()));
    };
    query.OnAfterExecute = [&](TSelectQuery& q) {
        calls.push_back("after " + std::to_string(q.Result->GetRecordCount()));
    };
    query.Run();

    ASSERT_EQ(server.Queries.size(), 1u);
    const TQueryRequest& sent = server.Queries[0];
    EXPECT_EQ(sent.Kind, 7);
    EXPECT_FALSE(sent.Ascending);
    EXPECT_EQ(sent.OptionA, 3);
    EXPECT_EQ(sent.OptionB, 4);
    EXPECT_EQ(sent.Params, (Strings{"15", "15"}));
    EXPECT_TRUE(sent.IdList.empty() && sent.ValueList.empty());
    EXPECT_EQ(calls, (Strings{"before 0", "after 2"}));
    EXPECT_EQ(FindRecord(*query.Result, 326, u"EUR"), query.Result->GetRecord(1));

    query.SetConditions(nullptr);
    query.Run(true);
    EXPECT_TRUE(server.Queries[1].Params.empty());
}

TEST_F(SelectQueryTest, AnEngineErrorPassesThroughAndKeepsTheTable) {
    server.Tables[7] = {{"321"}, {"Id"}, {"3"}, {{"1"}, {"2"}}};
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(7);
    query.Run();
    int after = 0;
    query.OnAfterExecute = [&](TSelectQuery&) { ++after; };

    query.SetQuery(99);  // a kind the peer does not know
    EXPECT_THROW(query.Run(), EDatabaseError);
    server.QueryAnswer = [](TQueryRequest& r) { r.IdList = {"1", "2"}; };  // captions missing
    EXPECT_THROW(query.Run(), EDatabaseError);

    EXPECT_EQ(after, 0);
    EXPECT_EQ(Cells(*query.Result), (std::vector<Strings>{{"1"}, {"2"}}));
}

// The table reads a large answer while the query writes it: the answer's
// memory goes back as its rows are read, so the two never lie whole side by
// side.
TEST_F(SelectQueryTest, ALargeAnswerIsReadWhileItIsWritten) {
    constexpr int kRows = 300000;
    const auto row = [](int r) {
        return Strings{std::to_string(r), "Klient " + std::to_string(r % 977) + " żółty"};
    };
    size_t heldAtEnd = 0;
    size_t textAtEnd = 0;
    server.QueryAnswer = [&](TQueryRequest& request) {
        request.IdList = {"421", "422"};
        request.CaptionList = {"Id", "Nazwa"};
        request.TypeList = {"3", "6"};
        request.ValueList.reserve(2 * kRows);
        for (int r = 0; r < kRows; ++r) {
            for (const std::string& cell : row(r))
                request.ValueList.push_back(cell);
        }
        heldAtEnd = request.ValueList.HeldBytes();
        textAtEnd = request.ValueList.TextBytes();
    };
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(7);
    query.Run();
    ASSERT_EQ(query.Result->GetRecordCount(), kRows);
    const std::vector<Strings> cells = Cells(*query.Result);
    for (int r = 0; r < kRows; r += 4999)
        EXPECT_EQ(cells[static_cast<size_t>(r)], row(r));
    EXPECT_EQ(cells.back(), row(kRows - 1));
    // About 7.5 MB of texts written; at the end the answer holds only the
    // rows written since the last reading, in the blocks of their texts and
    // ends (1 MB each at most).
    EXPECT_GT(textAtEnd, 7'000'000u);
    EXPECT_LE(heldAtEnd, size_t{4} << 20);
}

// An error of the query after rows were read, a malformed answer or column
// lists changed midway leave the table as it was, its rows where they were.
TEST_F(SelectQueryTest, AFailedAnswerReadWhileWrittenLeavesTheTableAsItWas) {
    server.Tables[7] = {{"321", "326"}, {"Id", "Kod"}, {"3", "12"}, {{"1", "PLN"}, {"2", "EUR"}}};
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(7);
    query.Run();
    const TSelectRecord* first = query.Result->GetRecord(0);
    const std::vector<Strings> before = Cells(*query.Result);
    const auto write = [](TQueryRequest& request, int rows) {
        request.IdList = {"1", "2"};
        request.CaptionList = {"a", "b"};
        request.TypeList = {"3", "10"};
        for (int r = 0; r < rows; ++r) {
            request.ValueList.push_back(std::to_string(r));
            request.ValueList.push_back("Towar\r\nTowar " + std::to_string(r % 50));
        }
    };
    struct Case {
        const char* name;
        std::function<void(TQueryRequest&)> answer;
    };
    const Case cases[] = {{"an engine error",
                           [&](TQueryRequest& r) {
                               write(r, 50000);
                               throw EDatabaseError("Dysk pełny.");
                           }},
                          {"a row cut short",
                           [&](TQueryRequest& r) {
                               write(r, 50000);
                               r.ValueList.push_back("50000");
                           }},
                          {"a column added midway",
                           [&](TQueryRequest& r) {
                               write(r, 50000);
                               r.IdList.push_back("3");
                               r.CaptionList.push_back("c");
                               r.TypeList.push_back("3");
                           }},
                          {"captions missing", [&](TQueryRequest& r) {
                               write(r, 50000);
                               r.CaptionList.pop_back();
                           }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.QueryAnswer = c.answer;
        EXPECT_THROW(query.Run(), EDatabaseError);
        EXPECT_EQ(query.Result->GetRecord(0), first);
        EXPECT_EQ(Cells(*query.Result), before);
        EXPECT_EQ(query.Result->GetColumnCount(), 2);
        EXPECT_EQ(FindRecord(*query.Result, 326, u"EUR"), query.Result->GetRecord(1));
    }
    // Values written before their columns are read at the end.
    server.QueryAnswer = [&](TQueryRequest& r) {
        for (int i = 0; i < 100000; ++i)
            r.ValueList.push_back(std::to_string(i));
        r.IdList = {"1"};
        r.CaptionList = {"a"};
        r.TypeList = {"3"};
    };
    query.Run();
    ASSERT_EQ(query.Result->GetRecordCount(), 100000);
    EXPECT_EQ(query.Result->GetRecord(99999)->GetField(0).ValueString(), u"99999");
}

// --- Cells given by the query's cell source ---

// A source of the cells of keyed rows, changed as a test likes; it gives
// every column but `kept`.
class TTableSource final : public TQueryCellSource {
  public:
    std::map<uint32_t, Strings> Rows;
    size_t Key = 0;
    size_t Kept = SIZE_MAX;
    mutable int Reads = 0;

    size_t KeyColumn() const override { return Key; }
    bool Gives(size_t column) const override { return column != Kept; }
    void ReadCell(uint32_t key, size_t column, std::string& text) const override {
        ++Reads;
        const auto row = Rows.find(key);
        text = row != Rows.end() ? row->second.at(column) : std::string();
    }
};

// Lists of rows of the keys, as a query with the source writes them: the
// key cells, empty cells in the columns it gives, `kept` texts elsewhere.
TQueryRequest GivenLists(const std::shared_ptr<TTableSource>& source, Strings ids, Strings types,
                         const std::vector<uint32_t>& keys) {
    TQueryRequest request;
    request.IdList = ids;
    request.CaptionList = ids;
    request.TypeList = std::move(types);
    for (const uint32_t key : keys) {
        for (size_t c = 0; c < ids.size(); ++c) {
            if (c == source->Key)
                request.ValueList.push_back(std::to_string(key));
            else if (!source->Gives(c))
                request.ValueList.push_back("kept " + std::to_string(key));
            else
                request.ValueList.push_back("");
        }
    }
    request.CellSource = source;
    return request;
}

// Every reader of a given cell reads it from the source when asked: with
// the line breaks a reading writes, in every script, through the column's
// display format or on one line, and as the source has it then.
TEST(SelectResultGivenCellsTest, EveryReaderReadsTheSourceWhenAsked) {
    auto source = std::make_shared<TTableSource>();
    source->Key = 1;
    source->Kept = 3;
    const std::string bad = "z\xC5\x82y \xF0\x9F\x98\x80 \xC3 \xE2\x82";  // a cut sequence
    source->Rows[7] = {"Łódź\nPiotrkowska 1", "7", "12.5", "", "Alfa\rBeta"};
    source->Rows[9] = {"Жовква 3", "9", "-0.01", "", bad};
    source->Rows[11] = {"", "11", "", "", ""};
    TQueryRequest lists = GivenLists(source, {"424", "421", "466", "438", "422"},
                                     {"10", "3", "5", "10", "6"}, {7, 9, 11, 404});
    TSelectResult result;
    result.TakeQueryLists(lists);
    ASSERT_EQ(result.GetRecordCount(), 4);
    EXPECT_EQ(
        Cells(result),
        (std::vector<Strings>{
            {"Łódź\r\nPiotrkowska 1", "7", "12.5", "kept 7", "Alfa\r\nBeta"},
            {"Жовква 3", "9", "-0.01", "kept 9", textconv::Utf16ToUtf8(textconv::Utf8ToUtf16(bad))},
            {"", "11", "", "kept 11", ""},
            {"", "", "", "kept 404", ""}}));
    const TSelectRecord& first = *result.GetRecord(0);
    WideString buffer;
    EXPECT_EQ(first.ValueAt(0, buffer), u"Łódź\r\nPiotrkowska 1");
    EXPECT_EQ(first.GetField(1).GetAsInteger(), 7);
    EXPECT_EQ(first.GetField(2).GetAsFloat(), 12.5);
    EXPECT_EQ(first.GetField(0).DisplayText(buffer), u"");
    EXPECT_EQ(first.GetField(0).ShownText(buffer), u"Łódź\r\nPiotrkowska 1");
    result.SetColumnDisplayFormat(2, [](std::u16string_view value, WideString& display) {
        display = u"[" + WideString(value) + u" zł]";
    });
    EXPECT_EQ(result.GetRecord(1)->GetField(2).ShownText(buffer), u"[-0.01 zł]");
    EXPECT_EQ(result.GetRecord(2)->GetField(2).DisplayText(buffer), u"[ zł]");
    EXPECT_EQ(FindRecord(result, 466, u"-0.01"), result.GetRecord(1));
    EXPECT_EQ(FindRecord(result, 421, u"11"), result.GetRecord(2));
    EXPECT_EQ(FindRecord(result, 438, u"kept 9"), result.GetRecord(1));

    // As the source has it now.
    source->Rows[7][0] = "Kraków";
    source->Rows.erase(9);
    EXPECT_EQ(first.GetField(0).ShownText(buffer), u"Kraków");
    EXPECT_EQ(result.GetRecord(1)->GetField(4).ValueString(), u"");
    EXPECT_EQ(result.GetRecord(1)->GetField(3).ValueString(), u"kept 9");

    // An export that keeps line breaks as stored gets them so.
    TSelectResult kept;
    kept.KeepLineBreaks = true;
    TQueryRequest again =
        GivenLists(source, {"424", "421", "466", "438", "422"}, {"10", "3", "5", "10", "6"}, {7});
    kept.TakeQueryLists(again);
    EXPECT_EQ(kept.GetRecord(0)->GetField(4).ValueString(), u"Alfa\rBeta");
}

// A cell written keeps what was written; the row's other cells, and the
// other rows, are still read from the source. A row that grows keeps its
// given cells as they are then.
TEST(SelectResultGivenCellsTest, WrittenCellsKeepWhatWasWritten) {
    auto source = std::make_shared<TTableSource>();
    for (uint32_t key = 1; key <= 3; ++key)
        source->Rows[key] = {std::to_string(key), "Nazwa " + std::to_string(key),
                             "ul. Polna " + std::to_string(key) + "\r\nGdańsk"};
    TQueryRequest lists = GivenLists(source, {"421", "422", "424"}, {"3", "6", "10"}, {1, 2, 3});
    TSelectResult result;
    result.TakeQueryLists(lists);
    TSelectRecord& first = *result.GetRecord(0);
    TSelectRecord& second = *result.GetRecord(1);
    first.GetField(1).SetValue(u"Nowa nazwa");
    second.GetField(2).SetDisplayText(second.GetField(2).ValueString());
    second.GetField(1).SetDisplayText(u"Nazwa 2");
    // The address column shown on one line, as a one-line list shows it.
    result.SetColumnDisplayFormat(2, [](std::u16string_view value, WideString& display) {
        display = ReplaceLineBreaksW(WideString(value), u" ");
    });
    source->Rows[1][1] = "Zmieniona 1";
    source->Rows[2] = {"2", "Zmieniona 2", "Zmieniony adres"};
    source->Rows[1][2] = "Inny\r\nadres";
    WideString buffer;
    EXPECT_EQ(first.GetField(1).ValueString(), u"Nowa nazwa");
    EXPECT_EQ(first.GetField(2).ShownText(buffer), u"Inny adres");
    EXPECT_EQ(second.GetField(1).ValueString(), u"Zmieniona 2");
    EXPECT_EQ(second.GetField(1).ShownText(buffer), u"Nazwa 2");
    EXPECT_EQ(second.GetField(2).ShownText(buffer), u"ul. Polna 2\r\nGdańsk");
    EXPECT_EQ(second.GetField(2).ValueString(), u"Zmieniony adres");
    EXPECT_EQ(result.GetRecord(2)->GetField(1).ValueString(), u"Nazwa 3");

    // A value shown on one line that is replaced keeps the display text
    // it had.
    first.GetField(2).SetValue(u"Trzeci");
    EXPECT_EQ(first.GetField(2).ShownText(buffer), u"Inny adres");

    TSelectRecord& third = *result.GetRecord(2);
    third.AddField(u"dodana");
    source->Rows[3][1] = "Po dodaniu";
    EXPECT_EQ(Cells(result)[2], (Strings{"3", "Nazwa 3", "ul. Polna 3\r\nGdańsk", "dodana"}));

    TSelectResult copies;
    TQueryRequest other = Lists({"421", "422", "424"}, {"a", "b", "c"}, {"3", "6", "10"}, {});
    copies.TakeQueryLists(other);
    copies.PutCopyOf(second, 0, false);
    source->Rows[2][1] = "Po kopii";
    EXPECT_EQ(Cells(copies)[0], (Strings{"2", "Zmieniona 2", "Zmieniony adres"}));
}

// A large result keeps no text of a given column: the rows' keys alone.
TEST(SelectResultGivenCellsTest, AResultOfGivenCellsKeepsOnlyTheKeys) {
    constexpr uint32_t kRows = 20000;
    auto source = std::make_shared<TTableSource>();
    std::vector<uint32_t> keys;
    for (uint32_t key = 1; key <= kRows; ++key) {
        source->Rows[key * 3] = {std::to_string(key * 3), "Klient numer " + std::to_string(key),
                                 "ul. Długa " + std::to_string(key) + "\r\n00-001 Warszawa"};
        keys.push_back(key * 3);
    }
    TQueryRequest lists = GivenLists(source, {"421", "422", "424"}, {"3", "6", "10"}, keys);
    TSelectResult result;
    result.TakeQueryLists(lists);
    ASSERT_EQ(result.GetRecordCount(), static_cast<int32_t>(kRows));
    EXPECT_EQ(source->Reads, 0);
    EXPECT_LE(result.CellBytes(), kRows * sizeof(uint32_t) + 4096);
    EXPECT_EQ(result.GetRecord(kRows - 1)->GetField(1).ValueString(), u"Klient numer 20000");
    EXPECT_EQ(result.GetRecord(kRows - 1)->GetField(0).GetAsUnsigned(), kRows * 3);
}

// A source whose key column it does not give, or lies beyond the columns,
// and a key that is no number are malformed answers.
TEST(SelectResultGivenCellsTest, AnUnusableSourceOrKeyIsAMalformedAnswer) {
    TSelectResult result;
    TQueryRequest good = Customers();
    result.TakeQueryLists(good);
    const std::vector<Strings> before = Cells(result);
    for (const size_t key : {size_t{0}, size_t{3}}) {
        auto source = std::make_shared<TTableSource>();
        source->Key = key;
        source->Kept = 0;
        TQueryRequest lists = Customers();
        lists.CellSource = source;
        EXPECT_THROW(result.TakeQueryLists(lists), EDatabaseError);
        EXPECT_EQ(Cells(result), before);
    }
    for (const char* key : {"", "12a", "4294967296", "-1"}) {
        SCOPED_TRACE(key);
        auto source = std::make_shared<TTableSource>();
        TQueryRequest lists = Lists({"421", "422"}, {"a", "b"}, {"3", "6"}, {"1", "", key, ""});
        lists.CellSource = source;
        EXPECT_THROW(result.TakeQueryLists(lists), EDatabaseError);
    }
}

// A query read while it is written keeps the keys of every part; a source
// set after the first rows were read is refused with the table kept.
TEST_F(SelectQueryTest, AnAnswerOfGivenCellsIsReadWhileItIsWritten) {
    constexpr uint32_t kRows = 100000;
    auto source = std::make_shared<TTableSource>();
    bool asked = false;
    server.QueryAnswer = [&](TQueryRequest& request) {
        asked = request.CellsOnDemand;
        request.IdList = {"421", "422"};
        request.CaptionList = {"Id", "Nazwa"};
        request.TypeList = {"3", "6"};
        request.CellSource = source;
        for (uint32_t r = 0; r < kRows; ++r) {
            request.ValueList.push_back(std::to_string(r + 5));
            request.ValueList.push_back("");
        }
    };
    source->Rows[5] = {"5", "Pierwszy"};
    source->Rows[kRows + 4] = {"x", "Ostatni"};
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(7);
    query.Run();
    EXPECT_TRUE(asked);
    ASSERT_EQ(query.Result->GetRecordCount(), static_cast<int32_t>(kRows));
    EXPECT_EQ(query.Result->GetRecord(0)->GetField(1).ValueString(), u"Pierwszy");
    EXPECT_EQ(query.Result->GetRecord(kRows - 1)->GetField(1).ValueString(), u"Ostatni");
    EXPECT_EQ(query.Result->GetRecord(1)->GetField(1).ValueString(), u"");

    const std::vector<Strings> before = Cells(*query.Result);
    server.QueryAnswer = [&](TQueryRequest& request) {
        request.IdList = {"421", "422"};
        request.CaptionList = {"Id", "Nazwa"};
        request.TypeList = {"3", "6"};
        for (uint32_t r = 0; r < kRows; ++r) {
            if (r == kRows / 2)
                request.CellSource = source;
            request.ValueList.push_back(std::to_string(r + 5));
            request.ValueList.push_back("");
        }
    };
    EXPECT_THROW(query.Run(), EDatabaseError);
    EXPECT_EQ(Cells(*query.Result), before);
}

}  // namespace
