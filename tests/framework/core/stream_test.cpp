// The memory stream's writes: appending at the end, overwriting inside and
// filling a gap past the end must give the same content whichever way the
// stream takes them.

#include "framework/core/stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TWrite {
    uint64_t Position;
    std::string Bytes;
};

TEST(MemoryStream, WritesAppendOverwriteAndFillGaps) {
    struct Case {
        std::string Initial;
        std::vector<TWrite> Writes;
        std::string Content;
        uint64_t Position;  // after the last write
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"", {{0, "ab"}, {2, "cd"}, {4, "e"}}, "abcde", 5},
        {"", {{0, ""}}, "", 0},
        {"xyz", {{3, "12"}}, "xyz12", 5},
        {"xyz", {{1, "Q"}}, "xQz", 2},
        {"xyz", {{2, "QRS"}}, "xyQRS", 5},
        {"xyz", {{0, "abcd"}}, "abcd", 4},
        {"xy", {{4, "Z"}}, "xy\0\0Z"s, 5},
        {"", {{0, "abc"}, {1, "B"}, {3, "d"}}, "aBcd", 4},
    };
    for (const Case& c : cases) {
        for (const bool reserved : {false, true}) {
            TMemoryStream stream(c.Initial);
            if (reserved)
                stream.Reserve(64);
            EXPECT_EQ(stream.Bytes(), c.Initial);
            for (const TWrite& write : c.Writes) {
                stream.Seek(write.Position);
                stream.Write(write.Bytes.data(), write.Bytes.size());
            }
            EXPECT_EQ(stream.Bytes(), c.Content) << c.Initial << " reserved " << reserved;
            EXPECT_EQ(stream.Size(), c.Content.size());
            EXPECT_EQ(stream.Position(), c.Position);
        }
    }
}

}  // namespace
