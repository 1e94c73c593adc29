/*
 * Exercises a text holder of one pointer's size that keeps up to seven bytes inside itself and
 * puts longer texts in a heap block of its own. A shared set of samples around that switch drives
 * the copies, moves and assignments, so both forms meet as source and as target. Texts are
 * compared byte by byte, and NULs or cut characters must survive. The end of the file sends the
 * same samples through the records of text properties, where a failed read must leave the old
 * value in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/storage_errors.h"
#include "framework/objects/compact_text.h"
#include "framework/objects/typed_properties.h"
#include "property_test_support.h"

namespace {

using namespace std::string_literals;

// Texts on both sides of each boundary: empty, the inline limit (7), the
// first heap lengths and the two record limits, with non-ASCII and NUL bytes.
std::vector<std::string> SampleTexts() {
    // 65535 is the longest text that the two-byte length of a record can state. Because 131 is
    // odd, any 256 bytes in a row hold every byte value once, NUL included: the text starts with
    // 7, 138, 13.
    std::string big(65535, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 131 + 7);
    return {
        "",
        "a",
        "\0"s,
        "abcdefg",
        "a\0b\0c\0d"s,
        "\xC4\x85\xC5\xBC\xF0\x9F\x98",  // 7 bytes, the last character cut
        "abcdefgh",
        "\0\0\0\0\0\0\0\0"s,
        "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7\xF6\xF5\xF4\xF3\xF2\xF1",
        "0123456789abcdef",
        std::string(255, 'x'),
        big,
    };
}

// Tells the two forms apart by address: a view that starts within the object itself means the
// bytes are in the word, not in a block.
bool HeldInTheWord(const TCompactText& text) {
    const char* data = text.View().data();
    const char* self = reinterpret_cast<const char*>(&text);
    return data >= self && data < self + sizeof text;
}

TEST(CompactText, HoldsEveryTextExactly) {
    for (const std::string& sample : SampleTexts()) {
        SCOPED_TRACE(sample.size());
        const TCompactText text(sample);
        EXPECT_EQ(text.View(), sample);
        EXPECT_EQ(text.Str(), sample);
        EXPECT_EQ(text.Size(), sample.size());
        EXPECT_EQ(text.Empty(), sample.empty());
        EXPECT_TRUE(text == sample);
        // Up to seven bytes take no heap block.
        if (!sample.empty()) {
            EXPECT_EQ(HeldInTheWord(text), sample.size() <= TCompactText::kInlineBytes);
        }
    }
}

TEST(CompactText, CopiesAreDeepAndMovesLeaveEmpty) {
    for (const std::string& sample : SampleTexts()) {
        SCOPED_TRACE(sample.size());
        TCompactText original(sample);
        TCompactText copy(original);
        EXPECT_EQ(copy.View(), sample);
        // Only heap texts could share storage by mistake, so the addresses are compared for them
        // alone.
        if (sample.size() > TCompactText::kInlineBytes) {
            EXPECT_NE(copy.View().data(), original.View().data());
        }
        original.Clear();
        EXPECT_TRUE(original.Empty());
        EXPECT_EQ(copy.View(), sample);  // the copy keeps its own bytes

        // This target starts with a heap block and the one for the move below starts inline, so
        // each sample replaces both forms.
        TCompactText assigned("old text, long enough for the heap");
        assigned = copy;
        EXPECT_EQ(assigned.View(), sample);

        TCompactText moved(std::move(copy));
        EXPECT_EQ(moved.View(), sample);
        EXPECT_TRUE(copy.Empty());  // NOLINT(bugprone-use-after-move): moved from is empty

        TCompactText target("xy");
        target = std::move(moved);
        EXPECT_EQ(target.View(), sample);
        EXPECT_TRUE(moved.Empty());  // NOLINT(bugprone-use-after-move)
    }
}

TEST(CompactText, SelfAssignmentKeepsTheText) {
    for (const std::string& sample : SampleTexts()) {
        SCOPED_TRACE(sample.size());
        TCompactText text(sample);
        TCompactText& alias = text;
        text = alias;
        EXPECT_EQ(text.View(), sample);
        text = std::move(alias);
        EXPECT_EQ(text.View(), sample);
        // The view points into the text being assigned, so its bytes must be taken before the old
        // storage is freed or overwritten.
        text.Assign(text.View());
        EXPECT_EQ(text.View(), sample);
        // A part of its own bytes, crossing the inline / heap boundary too.
        if (!sample.empty()) {
            // With "abcdefgh" the remaining seven bytes move from the block into the word while
            // the source still lies in that block. When the form stays the same, source and target
            // overlap by all but one byte.
            text.Assign(text.View().substr(1));
            EXPECT_EQ(text.View(), sample.substr(1));
        }
    }
}

TEST(CompactText, AssignOverEveryOtherText) {
    const std::vector<std::string> samples = SampleTexts();
    for (const std::string& before : samples) {
        for (const std::string& after : samples) {
            TCompactText text(before);
            text.Assign(after);
            EXPECT_EQ(text.View(), after) << before.size() << " -> " << after.size();
            EXPECT_EQ(text == TCompactText(before), before == after);
        }
    }
}

// A long text that fits in the block held goes into it; a longer one gets a
// new block; a short one goes into the word.
TEST(CompactText, ALongTextReusesTheBlockItFitsIn) {
    TCompactText text(std::string(40, 'a'));
    const char* block = text.View().data();
    // The block keeps its room for 40 bytes while it holds 20, which is why the next text of 40
    // goes back into it without a new one.
    text.Assign(std::string(20, 'b'));
    EXPECT_EQ(text.View(), std::string(20, 'b'));
    EXPECT_EQ(text.View().data(), block);
    text.Assign(std::string(40, 'c'));
    EXPECT_EQ(text.View(), std::string(40, 'c'));
    EXPECT_EQ(text.View().data(), block);
    text.Assign(std::string(1000, 'd'));
    EXPECT_EQ(text.View(), std::string(1000, 'd'));
    text.Assign("short");
    EXPECT_EQ(text.View(), "short");
    EXPECT_EQ(TCompactText(text), text);
}

TEST(CompactText, AssignZerosGivesBytesToFill) {
    for (size_t length : {0u, 1u, 7u, 8u, 300u}) {
        TCompactText text("previous");
        // The pointer leads into the text itself, so bytes written through it change the text
        // while its size stays as asked. Even length 0 gives a pointer that is not null. For 300
        // the last byte is 'a' + 299 % 26, which is 'n'.
        char* bytes = text.AssignZeros(length);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(text.View(), std::string(length, '\0'));
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>('a' + i % 26);
        EXPECT_EQ(text.Size(), length);
        if (length > 0) {
            EXPECT_EQ(text.View().back(), static_cast<char>('a' + (length - 1) % 26));
        }
    }
}

TEST(CompactText, EqualityComparesBytes) {
    EXPECT_TRUE(TCompactText("") == TCompactText());
    EXPECT_TRUE(TCompactText("abcdefgh") == TCompactText("abcdefgh"));
    EXPECT_FALSE(TCompactText("abcdefgh") == TCompactText("abcdefgi"));
    // The s suffix keeps the NUL, so this is three bytes against four. The lengths must count,
    // since the texts differ in nothing but a zero byte at the end.
    EXPECT_FALSE(TCompactText("abc") == TCompactText("abc\0"s));
    EXPECT_FALSE(TCompactText("abcdefg") == TCompactText("abcdefgh"));
}

TEST(CompactText, TextPropertiesTakeThreeWords) {
    EXPECT_EQ(sizeof(TCompactText), sizeof(void*));
    if constexpr (sizeof(void*) == 8) {
        EXPECT_EQ(sizeof(TVarcharProperty), 24u);
        EXPECT_EQ(sizeof(TTextProperty), 24u);
    }
}

TEST(CompactText, TextPropertyRecordsKeepEveryByte) {
    constexpr TFieldId kNotes = 3402;
    for (const std::string& sample : SampleTexts()) {
        SCOPED_TRACE(sample.size());
        TTextProperty written(nullptr, u"", kNotes);
        written.SetUTF8Text(sample);
        const std::string bytes = BytesOf(written);
        // A record is a two-byte length followed by the raw bytes, so an empty text still takes
        // two.
        EXPECT_EQ(bytes.size(), 2 + sample.size());

        TTextProperty read(nullptr, u"a text long enough for a heap block", kNotes);
        TMemoryStream stream(bytes);
        read.ReadValue(stream, "");
        EXPECT_EQ(read.GetUTF8Text(), sample);

        // A record cut one byte short leaves the value as it was.
        if (!sample.empty()) {
            // The length now promises one byte more than the stream holds. ReadValue must notice
            // that before it gives up the old value. An empty text is left out because the cut
            // would fall in the length itself.
            TMemoryStream cut(bytes.substr(0, bytes.size() - 1));
            EXPECT_THROW(read.ReadValue(cut, ""), Dbstorage::ECorruptedStorage);
            EXPECT_EQ(read.GetUTF8Text(), sample);
        }
    }
}

}  // namespace
