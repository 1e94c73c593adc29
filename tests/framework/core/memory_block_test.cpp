// Blocks of memory for tables that grow in blocks: small ones from the heap,
// large ones from the system with their pages made at once; every byte of
// either is writable and readable, and a move hands the block over whole.

#include "framework/core/memory_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

TEST(MemoryBlockTest, BlocksOfEverySizeHoldWhatIsWritten) {
    const size_t sizes[] = {2, 4096, TMemoryBlock::kSystemBytes - 1, TMemoryBlock::kSystemBytes,
                            (size_t{1} << 20) + 4096};
    for (const size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        TMemoryBlock block(bytes);
        ASSERT_NE(block.Data(), nullptr);
        EXPECT_EQ(block.Bytes(), bytes);
        std::memset(block.Data(), 0x5A, bytes);
        block.Data()[bytes - 1] = 'z';
        EXPECT_EQ(block.Data()[0], 0x5A);
        EXPECT_EQ(block.Data()[bytes - 1], 'z');

        TMemoryBlock moved(std::move(block));
        EXPECT_EQ(block.Data(), nullptr);
        EXPECT_EQ(block.Bytes(), 0u);
        EXPECT_EQ(moved.Bytes(), bytes);
        EXPECT_EQ(moved.Data()[bytes - 1], 'z');
        TMemoryBlock other(64);
        other = std::move(moved);  // the small block is freed, the large one kept
        EXPECT_EQ(other.Bytes(), bytes);
        EXPECT_EQ(other.Data()[0], 0x5A);
        other = TMemoryBlock();
        EXPECT_EQ(other.Data(), nullptr);
    }
}

}  // namespace
