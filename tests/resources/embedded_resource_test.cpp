#include "resources/embedded_resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "support/test_paths.h"

namespace {

std::string SourceFile(std::string_view name) {
    std::ifstream in(std::string(ZELMORA_SOURCE_DIR) + "/resources/" + std::string(name),
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(EmbeddedResource, EveryListedFileIsEmbeddedByteForByte) {
    const std::vector<std::string_view> names = resources::EmbeddedResourceNames();
    ASSERT_FALSE(names.empty());
    for (std::string_view name : names) {
        const std::optional<std::string_view> bytes = resources::EmbeddedResource(name);
        ASSERT_TRUE(bytes.has_value()) << name;
        const std::string source = SourceFile(name);
        ASSERT_FALSE(source.empty()) << name;
        EXPECT_EQ(*bytes, source) << name;
    }
}

TEST(EmbeddedResource, UnknownNamesAreAbsentNotEmpty) {
    EXPECT_EQ(resources::EmbeddedResource("lang/xx.lng"), std::nullopt);
    EXPECT_EQ(resources::EmbeddedResource(""), std::nullopt);
    EXPECT_EQ(resources::EmbeddedResource("LANG/PL.LNG"), std::nullopt);
    EXPECT_TRUE(resources::EmbeddedResource("lang/pl.lng").has_value());
}

}  // namespace
