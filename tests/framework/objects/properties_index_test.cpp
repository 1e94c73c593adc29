#include "framework/objects/properties_index.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The index is one table per process: these tests use field ids that no other
// test of this binary registers (3000..3010 and both ends of the range).

TEST(PropertiesIndex, FirstRegistrationWins) {
    auto& index = TObjectPropertiesIndex::Instance();
    EXPECT_EQ(index.Entry(3001), nullptr);
    const TObjectMetaProperty& first = index.Register(3001, 5, "FV191VRK11");
    const TObjectMetaProperty& again = index.Register(3001, 4, "");
    EXPECT_EQ(&first, &again);
    ASSERT_NE(index.Entry(3001), nullptr);
    EXPECT_EQ(index.Entry(3001)->TypeCode, 5);
    EXPECT_EQ(index.Entry(3001)->SinceId, "FV191VRK11");
    EXPECT_EQ(&TObjectPropertiesIndex::Instance(), &index);
}

TEST(PropertiesIndex, BothEndsOfTheRangeHaveRoom) {
    auto& index = TObjectPropertiesIndex::Instance();
    index.Register(0, 3, "");
    index.Register(kMaxFieldId, 10, "FV192VRK11");
    ASSERT_NE(index.Entry(0), nullptr);
    ASSERT_NE(index.Entry(4096), nullptr);
    EXPECT_EQ(index.Entry(0)->TypeCode, 3);
    EXPECT_EQ(index.Entry(4096)->TypeCode, 10);
    EXPECT_EQ(index.Entry(4096)->SinceId, "FV192VRK11");
}

TEST(PropertiesIndex, FieldIdsAboveTheRangeAreRefused) {
    auto& index = TObjectPropertiesIndex::Instance();
    EXPECT_THROW(index.Register(4097, 2, ""), std::out_of_range);
    EXPECT_EQ(index.Entry(4097), nullptr);
    EXPECT_EQ(index.Entry(65535), nullptr);
}

}  // namespace
