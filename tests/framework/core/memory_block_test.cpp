// Blocks of memory for tables that grow in blocks: small ones from the heap,
// large ones from the system with their pages made at once; every byte of
// either is writable and readable, and a move hands the block over whole.
// The last large blocks freed, up to 16 MB, are taken again by the next
// blocks of their sizes; the rest go back to the system.

#include "framework/core/memory_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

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

TEST(MemoryBlockTest, AFreedLargeBlockIsTakenAgainByTheNextOfItsSizeUpToTheBound) {
    // A size no other test uses, so that only this test's blocks are kept
    // for it. The system gives new pages cleared and may give a freed
    // block's addresses again, so a block taken again shows by its bytes:
    // they are kept as they were.
    const size_t bytes = (size_t{1} << 20) + 3 * 4096;
    {
        TMemoryBlock block(bytes);
        std::memset(block.Data(), 'k', bytes);
    }
    {
        TMemoryBlock other(bytes + 4096);  // another size does not take it
        EXPECT_EQ(other.Data()[0], 0);
    }
    {
        TMemoryBlock again(bytes);
        EXPECT_EQ(again.Data()[0], 'k');
        EXPECT_EQ(again.Data()[bytes - 1], 'k');
        EXPECT_EQ(again.Bytes(), bytes);
        std::memset(again.Data(), 0, bytes);
    }

    // Thirty such blocks freed: at most 16 MB of them are kept (less what
    // other blocks freed before hold of the bound), and those are taken
    // first.
    {
        std::vector<TMemoryBlock> blocks;
        for (int i = 0; i < 30; ++i) {
            blocks.emplace_back(bytes);
            std::memset(blocks.back().Data(), 'm', bytes);
        }
    }
    std::vector<TMemoryBlock> taken;
    size_t reused = 0;
    for (int i = 0; i < 30; ++i) {
        taken.emplace_back(bytes);
        const bool kept = taken.back().Data()[0] == 'm';
        EXPECT_EQ(kept, static_cast<size_t>(i) < reused + (kept ? 1 : 0)) << i;
        reused += kept ? 1 : 0;
        std::memset(taken.back().Data(), 0, bytes);  // every byte still writable
    }
    EXPECT_GE(reused, 8u);
    EXPECT_LE(reused * bytes, size_t{16} << 20);
}

}  // namespace
