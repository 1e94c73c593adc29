// The record heap: records keep their bytes through additions, replacements
// and compactions; freed bytes are counted and given back by a compaction.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/storage/record_heap.h"

namespace {

using Dbstorage::TRecordHeap;
using Dbstorage::TRecordRef;

std::string RecordNumber(size_t n, size_t length) {
    std::string record(length, static_cast<char>('a' + n % 26));
    record[0] = static_cast<char>(n);
    return record;
}

TEST(RecordHeap, KeepsEveryRecordWhileTheHeapGrowsAndChanges) {
    TRecordHeap heap;
    std::vector<std::string> expected;
    std::vector<TRecordRef> refs;
    // Enough records to fill several blocks, one longer than a block.
    for (size_t n = 0; n < 30000; ++n) {
        const size_t length = n == 777 ? TRecordHeap::kBlockBytes + 10 : 4 + n % 97;
        expected.push_back(RecordNumber(n, length));
        refs.push_back(heap.Add(expected.back()));
    }
    uint64_t live = 0;
    for (const std::string& record : expected)
        live += record.size();
    EXPECT_EQ(heap.LiveBytes(), live);
    for (size_t n = 0; n < expected.size(); n += 3) {
        // Same length: in place; other lengths: moved.
        const size_t length = n % 2 == 0 ? expected[n].size() : expected[n].size() + 5;
        const TRecordRef before = refs[n];
        expected[n] = RecordNumber(n + 1, length);
        refs[n] = heap.Replace(refs[n], expected[n]);
        if (length == before.Length) {
            EXPECT_EQ(refs[n].Block, before.Block);
            EXPECT_EQ(refs[n].Offset, before.Offset);
        }
    }
    for (size_t n = 0; n < expected.size(); ++n)
        ASSERT_EQ(heap.View(refs[n]), expected[n]) << n;
    EXPECT_GT(heap.FreeBytes(), 0u);
}

TEST(RecordHeap, CompactionKeepsTheRecordsInTheGivenOrderAndDropsFreedBytes) {
    TRecordHeap heap;
    std::vector<std::string> expected;
    std::vector<TRecordRef> refs;
    for (size_t n = 0; n < 20000; ++n) {
        expected.push_back(RecordNumber(n, 60 + n % 50));
        refs.push_back(heap.Add(expected.back()));
    }
    // Every other record deleted, every fourth grown: more freed than live.
    std::vector<TRecordRef> kept;
    std::vector<std::string> keptRecords;
    for (size_t n = 0; n < expected.size(); ++n) {
        if (n % 2 == 1) {
            heap.Release(refs[n]);
            continue;
        }
        if (n % 4 == 0) {
            expected[n] += "grown record";
            refs[n] = heap.Replace(refs[n], expected[n]);
        }
        kept.push_back(refs[n]);
        keptRecords.push_back(expected[n]);
    }
    kept.push_back({});  // an empty ref stays empty
    const uint64_t live = heap.LiveBytes();
    EXPECT_TRUE(heap.WantsCompaction());

    std::vector<TRecordRef> missingOne(kept.begin() + 1, kept.end());
    EXPECT_THROW(heap.Compact(missingOne), std::invalid_argument);
    EXPECT_EQ(heap.View(kept[0]), keptRecords[0]) << "a refused compaction changes nothing";

    heap.Compact(kept);
    EXPECT_EQ(heap.LiveBytes(), live);
    EXPECT_EQ(heap.FreeBytes(), 0u);
    EXPECT_FALSE(heap.WantsCompaction());
    EXPECT_TRUE(kept.back().Empty());
    for (size_t i = 0; i + 1 < kept.size(); ++i)
        ASSERT_EQ(heap.View(kept[i]), keptRecords[i]) << i;
    // In the given order, one after another.
    EXPECT_EQ(kept[1].Offset, kept[0].Offset + kept[0].Length);
}

TEST(RecordHeap, RefusesRecordsWithoutBytes) {
    TRecordHeap heap;
    EXPECT_THROW(heap.Add(""), std::invalid_argument);
    const TRecordRef added = heap.Replace({}, "abcd");
    EXPECT_EQ(heap.View(added), "abcd");
    heap.Release({});
    EXPECT_EQ(heap.LiveBytes(), 4u);
    heap.Clear();
    EXPECT_EQ(heap.LiveBytes(), 0u);
    EXPECT_EQ(heap.View(heap.Add("wxyz")), "wxyz");
}

// A store names a record's block in 16 bits: the heap refuses a block more
// than that, adopted or its own, and keeps what it holds. One byte of an
// image adopted again and again makes the blocks cheaply.
TEST(RecordHeap, RefusesMoreBlocksThanAStoreCanName) {
    auto image = std::make_shared<Dbstorage::TLoadedImage>(16);
    std::memcpy(image->Data(), "0123456789abcdef", 16);
    TRecordHeap heap;
    const TRecordRef first = heap.Add("first record");
    uint32_t last = 0;
    for (size_t n = 1; n < TRecordHeap::kMaxBlocks; ++n)
        last = heap.AdoptBlock(image, image->Data() + n % 16, 1);
    EXPECT_EQ(last, TRecordHeap::kMaxBlocks - 1);
    EXPECT_LT(last, uint32_t{UINT16_MAX});
    EXPECT_THROW(heap.AdoptBlock(image, image->Data(), 1), std::length_error);
    EXPECT_THROW(heap.Add("no room in the last block"), std::length_error);
    EXPECT_THROW(heap.Replace(first, "a longer first record"), std::length_error);
    EXPECT_EQ(heap.View(first), "first record");
    EXPECT_EQ(heap.View({last, 0, 1}), std::string(1, "0123456789abcdef"[last % 16]));
    EXPECT_EQ(heap.LiveBytes(), 12u + (TRecordHeap::kMaxBlocks - 1));

    // A compaction gathers the records into few blocks: room again.
    std::vector<TRecordRef> refs{first};
    for (uint32_t block = 1; block <= last; ++block)
        refs.push_back({block, 0, 1});
    heap.Compact(refs);
    EXPECT_EQ(heap.View(refs[0]), "first record");
    EXPECT_EQ(heap.View(refs.back()), std::string(1, "0123456789abcdef"[last % 16]));
    EXPECT_EQ(heap.View(heap.Add("fits again")), "fits again");
}

// Arrays in huge-page memory: small and large requests hold what is written
// to them, a large one lies on a huge-page boundary, and growing across the
// threshold keeps the elements.
TEST(HugePagedArrayTest, KeepsItsElementsAcrossTheHugePageThreshold) {
    std::vector<uint32_t, Dbstorage::THugePageAllocator<uint32_t>> values;
    const size_t large = Dbstorage::kHugePageBytes / sizeof(uint32_t) + 3;
    for (uint32_t i = 0; i < large; ++i)
        values.push_back(i * 7);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % Dbstorage::kHugePageBytes, 0u);
    for (uint32_t i = 0; i < large; i += 4099)
        ASSERT_EQ(values[i], i * 7) << i;
    EXPECT_EQ(values.back(), static_cast<uint32_t>(large - 1) * 7);
    values.resize(5);
    values.shrink_to_fit();
    EXPECT_EQ(values,
              (std::vector<uint32_t, Dbstorage::THugePageAllocator<uint32_t>>{0, 7, 14, 21, 28}));
}

}  // namespace
