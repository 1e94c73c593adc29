// The (id, caption) list behind pick lists: order kept, repeats allowed,
// reads outside the list harmless.

#include "framework/core/smart_list_dictionary.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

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
    EXPECT_EQ(dictionary.GetIds(3), 0);
    EXPECT_EQ(dictionary.GetIds(-1), 0);
    EXPECT_EQ(dictionary.GetCaptions(3), "");
}

TEST(SmartListDictionary, IdTexts) {
    EXPECT_EQ(IntToAnsiString(0), "0");
    EXPECT_EQ(IntToAnsiString(-45), "-45");
    EXPECT_EQ(IntToAnsiString(1234567), "1234567");
    EXPECT_EQ(IntToAnsiString(std::numeric_limits<int32_t>::min()), "-2147483648");
}

}  // namespace
