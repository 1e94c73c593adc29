// The (id, caption) list behind pick lists: order kept, repeats allowed,
// reads outside the list harmless.

#include "framework/core/smart_list_dictionary.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Id 7 goes in twice with different captions and both pairs stay, so Add neither merges nor
// replaces.
TEST(SmartListDictionary, KeepsPairsInOrderWithRepeats) {
    TSmartListDictionary dictionary;
    EXPECT_EQ(dictionary.GetCount(), 0);
    dictionary.Add(7, "EUR");
    dictionary.Add(-2, "");
    dictionary.Add(7, "zł");
    ASSERT_EQ(dictionary.GetCount(), 3);
    const int32_t ids[] = {7, -2, 7};
    const char* captions[] = {"EUR", "", "zł"};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dictionary.GetIds(i), ids[i]);
        EXPECT_EQ(dictionary.GetCaptions(i), captions[i]);
    }
    // The 0 and the empty caption returned for a bad index can also be stored values, so only a
    // comparison with GetCount() tells a missing entry from a real one.
    EXPECT_EQ(dictionary.GetIds(3), 0);
    EXPECT_EQ(dictionary.GetIds(-1), 0);
    EXPECT_EQ(dictionary.GetCaptions(3), "");
}

TEST(SmartListDictionary, DeleteIndexOfClearAndCopyTakeTheFirstMatch) {
    TSmartListDictionary dictionary;
    dictionary.Add(1, "a");
    dictionary.Add(2, "b");
    dictionary.Add(1, "c");
    EXPECT_EQ(dictionary.IndexOf(1), 0);
    EXPECT_EQ(dictionary.IndexOf(9), -1);
    // Delete takes an id, not an index: of (1, a), (2, b), (1, c) the first pair goes, and the
    // other 1 moves up from index 2 to 1.
    dictionary.Delete(1);
    ASSERT_EQ(dictionary.GetCount(), 2);
    EXPECT_EQ(dictionary.GetCaptions(0), "b");
    EXPECT_EQ(dictionary.IndexOf(1), 1);
    dictionary.Delete(9);
    EXPECT_EQ(dictionary.GetCount(), 2);

    TSmartListDictionary copy;
    // This entry shows that Copy replaces what its target held; appending would give a count of 3.
    copy.Add(5, "x");
    copy.Copy(dictionary);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetIds(1), 1);
    EXPECT_EQ(copy.GetCaptions(1), "c");
    // Emptying the source after the copy shows that the two lists share no entries.
    dictionary.Clear();
    EXPECT_EQ(dictionary.GetCount(), 0);
    EXPECT_EQ(copy.GetCount(), 2);
}

TEST(SmartListDictionary, BitSetCaptionJoinsTheCaptionsOfTheSetBitsUpwards) {
    TSmartListDictionary dictionary;
    dictionary.Add(4, "cztery");
    dictionary.Add(1, "jeden");
    dictionary.Add(2, "dwa");
    // The smallest int32_t has only bit 31 set, so the sign bit can have a caption like the other
    // bits. The ids are added out of order to show that captions follow the bits, not the order of
    // adding.
    dictionary.Add(std::numeric_limits<int32_t>::min(), "bit31");
    EXPECT_EQ(dictionary.GetBitSetCaption(0), "");
    EXPECT_EQ(dictionary.GetBitSetCaption(5), "jeden;cztery");
    EXPECT_EQ(dictionary.GetBitSetCaption(8 | 2), "dwa");  // bit 3 has no entry
    EXPECT_EQ(dictionary.GetBitSetCaption(std::numeric_limits<int32_t>::min() | 1), "jeden;bit31");

    TSmartListDictionary onlyTwo;
    onlyTwo.Add(2, "dwa");
    // 3 sets bits 0 and 1, and bit 0 has no entry here: it must leave no separator in front of the
    // caption.
    EXPECT_EQ(onlyTwo.GetBitSetCaption(3), "dwa");
    // An empty caption still takes its place in the list.
    TSmartListDictionary blank;
    blank.Add(1, "");
    blank.Add(2, "b");
    EXPECT_EQ(blank.GetBitSetCaption(3), ";b");
}

TEST(SmartListDictionary, IdTexts) {
    EXPECT_EQ(IntToAnsiString(0), "0");
    EXPECT_EQ(IntToAnsiString(-45), "-45");
    EXPECT_EQ(IntToAnsiString(1234567), "1234567");
    // This value has no positive counterpart in int32_t, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(IntToAnsiString(std::numeric_limits<int32_t>::min()), "-2147483648");
}

}  // namespace
