// The compact cells of a query result: what goes in comes out, in order and
// byte for byte, whatever the texts hold and however many there are. (The
// select answer the server writes from them is tested with the server.)

#include "framework/network/query_cells.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/network/query_request.h"

namespace {

using Strings = std::vector<std::string>;

TQueryCells CellsOf(const Strings& texts) {
    TQueryCells cells;
    for (const std::string& text : texts)
        cells.push_back(text);
    return cells;
}

struct CellsCase {
    const char* name;
    Strings texts;
};

const CellsCase kCellsCases[] = {
    {"none", {}},
    {"one empty", {""}},
    {"empty ones around a text", {"", "x", "", ""}},
    {"a row of a list", {"17", "FV/1/2026", "2026-03-31", "Łódź & Spółka", "1230.5"}},
    {"zero bytes inside", {std::string("a\0b", 3), std::string(1, '\0')}},
    {"line breaks kept as they are", {"a\r\nb", "c\nd", "e\rf"}},
    {"a long text", {std::string(100000, 'x'), "after"}},
};

TEST(QueryCellsTest, EveryCellComesBackAsItWentIn) {
    for (const CellsCase& c : kCellsCases) {
        SCOPED_TRACE(c.name);
        const TQueryCells cells = CellsOf(c.texts);
        ASSERT_EQ(cells.size(), c.texts.size());
        EXPECT_EQ(cells.empty(), c.texts.empty());
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(cells[i], c.texts[i]) << i;
        EXPECT_EQ(static_cast<Strings>(cells), c.texts);
        EXPECT_TRUE(cells == c.texts);
        EXPECT_EQ(static_cast<size_t>(cells.end() - cells.begin()), c.texts.size());
        if (!c.texts.empty()) {
            EXPECT_EQ(cells.front(), c.texts.front());
            EXPECT_EQ(cells.back(), c.texts.back());
        }
        TQueryCells assigned;
        assigned.push_back("dropped");
        assigned = c.texts;
        EXPECT_TRUE(assigned == cells);
    }
}

TEST(QueryCellsTest, CellsThatDifferInTextOrBoundariesAreNotEqual) {
    EXPECT_FALSE(CellsOf({"ab", "c"}) == CellsOf({"a", "bc"}));
    EXPECT_FALSE(CellsOf({"ab", "c"}) == (Strings{"a", "bc"}));
    EXPECT_FALSE(CellsOf({"a"}) == (Strings{"a", ""}));
    EXPECT_FALSE(CellsOf({"a", "b"}) == (Strings{"a", "c"}));
    EXPECT_TRUE(CellsOf({"", ""}) == (TQueryCells{"", ""}));
}

TEST(QueryCellsTest, ManyCellsSurviveGrowingAndReserving) {
    Strings texts;
    for (int i = 0; i < 200000; ++i)
        texts.push_back(std::string(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26)) +
                        std::to_string(i));
    TQueryCells grown;
    TQueryCells reserved;
    reserved.reserve(1000, 4);  // far too little: the cells still grow
    for (size_t i = 0; i < texts.size(); ++i) {
        grown.push_back(texts[i]);
        reserved.emplace_back(texts[i]);
        if (i == 500)
            reserved.reserve(texts.size(), 40);
    }
    EXPECT_TRUE(grown == texts);
    EXPECT_TRUE(reserved == texts);
    EXPECT_TRUE(grown == reserved);
}

// Texts are kept in chunks of 64 KB; a text that does not fit after the one
// before starts a chunk of its own, and a longer one gets a chunk its size.
TEST(QueryCellsTest, TextsAroundTheChunkSizeKeepTheirBytes) {
    constexpr size_t kChunk = 65536;
    const size_t lengths[] = {kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 7, 1, 0, kChunk - 2};
    Strings texts;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        std::string text(lengths[i], static_cast<char>('a' + i));
        if (!text.empty())
            text.back() = 'Z';
        texts.push_back("<" + std::to_string(i) + ">");
        texts.push_back(text);
        texts.push_back("");
    }
    const TQueryCells cells = CellsOf(texts);
    EXPECT_TRUE(cells == texts);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(cells[i].size(), texts[i].size()) << i;
    // Copies and moves hold the same texts; the moved-from cells are empty.
    TQueryCells copy(cells);
    EXPECT_TRUE(copy == texts);
    TQueryCells moved(std::move(copy));
    EXPECT_TRUE(moved == texts);
    EXPECT_TRUE(copy.empty());
    copy = moved;
    EXPECT_TRUE(copy == moved);
}

// The ends are kept in blocks that double up to a size and then stay at it;
// cells on either side of every block's edge read back as they went in.
TEST(QueryCellsTest, CellsAtTheEdgesOfTheEndBlocks) {
    TQueryCells cells;
    const size_t count = 1100000;
    for (size_t i = 0; i < count; ++i)
        cells.push_back(i % 1024 == 0 || i % 1024 == 1023 ? std::to_string(i) : std::string());
    ASSERT_EQ(cells.size(), count);
    for (size_t edge = 1024; edge < count; edge += 1024) {
        ASSERT_EQ(cells[edge], std::to_string(edge)) << edge;
        ASSERT_EQ(cells[edge - 1], std::to_string(edge - 1)) << edge;
        ASSERT_EQ(cells[edge + 1], "") << edge;
    }
}

TEST(QueryCellsTest, ACellMayBeAppendedFromAnother) {
    TQueryCells cells{"abc", std::string(70000, 'x')};
    for (int i = 0; i < 3; ++i) {
        cells.push_back(cells[0]);
        cells.push_back(cells[1]);
    }
    ASSERT_EQ(cells.size(), 8u);
    for (size_t i = 2; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], cells[i % 2]) << i;
}

// A reader that is done with the first cells gives their memory back; the
// later cells read as before, and more may still be appended.
TEST(QueryCellsTest, ReleasedCellsGiveTheirMemoryBackAndTheRestStays) {
    Strings texts;
    for (int i = 0; i < 400000; ++i)
        texts.push_back(i % 5 == 0 ? std::string() : "cell " + std::to_string(int64_t{i} * 7919));
    TQueryCells cells = CellsOf(texts);
    const size_t whole = cells.HeldBytes();
    EXPECT_GE(whole, cells.TextBytes() + 4 * texts.size());

    size_t held = whole;
    for (const size_t position :
         {size_t{0}, size_t{1}, size_t{1024}, size_t{16385}, size_t{150000}, size_t{399999}}) {
        SCOPED_TRACE(position);
        cells.ReleaseBefore(position);
        EXPECT_LE(cells.HeldBytes(), held);
        held = cells.HeldBytes();
        EXPECT_EQ(cells.size(), texts.size());
        for (size_t i = position; i < texts.size(); i += 997)
            ASSERT_EQ(cells[i], texts[i]) << i;
        EXPECT_EQ(cells[texts.size() - 1], texts.back());
        if (position != 0) {
            EXPECT_EQ(cells[position], texts[position]);
        }
    }
    // What is left is the chunk and the block of ends of the last cells.
    EXPECT_LT(cells.HeldBytes(), whole / 2);
    cells.ReleaseBefore(cells.size() + 10);  // past the end: all of it
    EXPECT_LT(cells.HeldBytes(), whole / 2);
    cells.push_back("more");
    EXPECT_EQ(cells.back(), "more");
    cells.clear();
    EXPECT_EQ(cells.HeldBytes(), 0u);
    cells.push_back("again");
    EXPECT_TRUE(cells == (Strings{"again"}));
}

TEST(QueryCellsTest, IteratorsReadRowsAsRangesOfCells) {
    const TQueryCells cells{"1", "Alfa", "Łódź", "2", "Beta", "Kraków"};
    const size_t columns = 3;
    std::vector<Strings> rows;
    for (auto it = cells.begin(); it != cells.end(); it += static_cast<std::ptrdiff_t>(columns))
        rows.emplace_back(it, it + static_cast<std::ptrdiff_t>(columns));
    EXPECT_EQ(rows, (std::vector<Strings>{{"1", "Alfa", "Łódź"}, {"2", "Beta", "Kraków"}}));
    EXPECT_EQ(cells.begin()[4], "Beta");
    EXPECT_EQ(*(cells.end() - 1), "Kraków");
    EXPECT_TRUE(cells.begin() < cells.end());
}

TEST(QueryCellsTest, InsertAppendsAtTheEndOnly) {
    TQueryCells cells{"a"};
    Strings more{"b", "", "c"};
    cells.insert(cells.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
    EXPECT_TRUE(cells == (Strings{"a", "b", "", "c"}));

    const Strings other{"x"};
    EXPECT_THROW(cells.insert(cells.begin(), other.begin(), other.end()), std::logic_error);
    EXPECT_TRUE(cells == (Strings{"a", "b", "", "c"}));
    cells.clear();
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(cells.TextBytes(), 0u);
}

}  // namespace
