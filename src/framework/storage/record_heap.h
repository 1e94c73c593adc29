#pragma once

// Where a store keeps the records of its objects (record_layout.h): their
// bytes lie one after another in large blocks, so a loaded store costs a few
// allocations and its records' bytes, not a heap block per object. A record
// is known by the place it was given (TRecordRef); replacing it by one of
// another length moves it, and the bytes left behind are reused when the
// heap is compacted.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Dbstorage {

// Memory of huge pages for large arrays that a load fills at once (a
// store's slots and id table): a request of at least kHugePageBytes lies on
// huge-page boundaries, fills whole huge pages and asks the kernel to back
// them with huge pages, so that writing them costs a fault per 2 MB rather
// than per 4 KB; smaller requests are ordinary allocations. Where the kernel
// declines, the hint changes nothing. Throws std::bad_alloc when no memory
// is given.
void* AllocateHugePaged(size_t bytes);
// Frees what AllocateHugePaged gave for the same number of bytes.
void FreeHugePaged(void* memory, size_t bytes) noexcept;
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

template <class T>
struct THugePageAllocator {
    using value_type = T;
    THugePageAllocator() = default;
    template <class U>
    THugePageAllocator(const THugePageAllocator<U>&) noexcept {}
    T* allocate(size_t count) { return static_cast<T*>(AllocateHugePaged(count * sizeof(T))); }
    void deallocate(T* memory, size_t count) noexcept { FreeHugePaged(memory, count * sizeof(T)); }
    template <class U>
    bool operator==(const THugePageAllocator<U>&) const noexcept {
        return true;
    }
};

// The bytes of a whole data file read at once, in memory of its own, for
// the stores to keep the records of the current form where they lie
// (TRecordHeap::AdoptBlock) instead of copying each. A store that gives up
// its part (a compaction, a clear) hands the part's pages back to the
// system; the memory goes when the last store holding a part lets go.
class TLoadedImage {
  public:
    // Room for `size` bytes, not yet read. Throws std::bad_alloc.
    explicit TLoadedImage(size_t size);
    ~TLoadedImage();
    TLoadedImage(const TLoadedImage&) = delete;
    TLoadedImage& operator=(const TLoadedImage&) = delete;

    char* Data() const { return FData; }
    size_t Size() const { return FSize; }
    // The bytes read are fewer than the room: the file ended early.
    void Shorten(size_t size) { FSize = std::min(size, FSize); }
    // The whole pages within the bytes go back to the system; what they held
    // is no longer read.
    void Discard(const char* from, size_t length) const noexcept;

  private:
    char* FData;
    size_t FSize;
    size_t FRoom;
};

// Where a record lies in its heap; a Length of 0 is no record (every record
// holds at least its 4-byte id).
struct TRecordRef {
    uint32_t Block = 0;
    uint32_t Offset = 0;
    uint32_t Length = 0;

    bool Empty() const { return Length == 0; }
};

class TRecordHeap {
  public:
    // Bytes of a full block (a huge page of the processor); a longer record
    // gets a block of its own. A heap's first blocks are smaller, from
    // kFirstBlockBytes on, each as large as the records held before it, so
    // that the many small stores of a database take little room.
    static constexpr size_t kBlockBytes = size_t{2} << 20;
    static constexpr size_t kFirstBlockBytes = size_t{64} << 10;
    // Blocks a heap holds at most: a store names a record's block in 16
    // bits, one value of which marks an object kept whole. Blocks are added
    // 2 MB at a time, so this is 128 GB of records.
    static constexpr size_t kMaxBlocks = 0xFFFF;

    TRecordHeap() = default;
    TRecordHeap(TRecordHeap&&) noexcept = default;
    TRecordHeap& operator=(TRecordHeap&&) noexcept = default;
    TRecordHeap(const TRecordHeap&) = delete;
    TRecordHeap& operator=(const TRecordHeap&) = delete;

    // Keeps a copy of the bytes and answers where they lie. Throws
    // std::invalid_argument for an empty record or one of 4 GiB or more, and
    // std::length_error when the heap would hold more than kMaxBlocks
    // blocks.
    TRecordRef Add(std::string_view record);
    // Makes `length` bytes of the image at `data` (records one after another,
    // filled in by the caller) the heap's next block, held in place, and
    // answers its number; they count as held by records until TrimAdopted.
    // Later records go to blocks of their own. Throws std::invalid_argument
    // for an empty block, one of 4 GiB or more, or bytes outside the image,
    // and std::length_error as Add does.
    uint32_t AdoptBlock(std::shared_ptr<const TLoadedImage> image, char* data, size_t length);
    // The last block, adopted, holds records in its first `length` bytes
    // only; the rest is not the heap's.
    void TrimAdopted(size_t length);
    // Whether a block of the heap lies in the image.
    bool Holds(const TLoadedImage& image) const;
    // The bytes of a record this heap gave; valid until the heap changes.
    std::string_view View(TRecordRef ref) const {
        return {FBlocks[ref.Block].get() + ref.Offset, ref.Length};
    }
    // Puts `record` in the place of the one at `ref` and answers its place:
    // the same place for a record of the same length, else a new one (the
    // old bytes become free). An empty `ref` is an Add.
    TRecordRef Replace(TRecordRef ref, std::string_view record);
    // The record's bytes become free; an empty ref changes nothing.
    void Release(TRecordRef ref);

    // Bytes held by records, and bytes freed since the last compaction.
    uint64_t LiveBytes() const { return FLiveBytes; }
    uint64_t FreeBytes() const { return FFreeBytes; }
    // True when freed bytes are worth a compaction: more than the live bytes
    // and at least a first block.
    bool WantsCompaction() const {
        return FFreeBytes > FLiveBytes && FFreeBytes >= kFirstBlockBytes;
    }
    // Copies the records in `refs` (every live record of the heap, in the
    // order to keep) into fresh blocks and rewrites the refs; the freed bytes
    // are returned to the system. Empty refs stay empty. Throws
    // std::invalid_argument, changing nothing, when the refs do not cover
    // every live byte.
    void Compact(std::span<TRecordRef> refs);
    // Drops every record and block.
    void Clear();

  private:
    // Room for `length` bytes at the end of the current block, or in a new
    // block; where they go.
    TRecordRef Reserve(size_t length);

    // A block of the heap's own is freed; one of an image gives its pages
    // back and lets go of the image.
    struct TBlockRelease {
        std::shared_ptr<const TLoadedImage> Image;
        size_t Length = 0;
        void operator()(char* block) const;
    };
    using TBlock = std::unique_ptr<char[], TBlockRelease>;
    // A block of at least `size` bytes.
    static TBlock NewBlock(size_t size);

    std::vector<TBlock> FBlocks;
    size_t FTailUsed = 0;  // bytes used of the last block
    size_t FTailSize = 0;  // bytes of the last block
    uint64_t FLiveBytes = 0;
    uint64_t FFreeBytes = 0;
};

}  // namespace Dbstorage
