/*
 * Hands out places for records inside large blocks and counts the bytes that are live and freed.
 * Add and Replace get room from Reserve, which cuts it from the end of the last block and opens a
 * new block when that is too short. Release only moves bytes from one count to the other, and
 * Compact copies the live records into a fresh heap. A block is either the heap's own or a range
 * of a loaded image, and its deleter knows which; an adopted block counts as full, so Reserve does
 * not write into it.
 */
#include "framework/storage/record_heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace Dbstorage {

void* AllocateHugePaged(size_t bytes) {
    if (bytes < kHugePageBytes) {
        // malloc(0) may answer null, which would be taken for a lack of memory.
        void* memory = std::malloc(bytes != 0 ? bytes : 1);
        if (memory == nullptr)
            throw std::bad_alloc();
        return memory;
    }
    // Rounding up could wrap a size near the top of size_t to a small one, so such sizes are
    // refused first.
    if (bytes > std::numeric_limits<size_t>::max() - kHugePageBytes)
        throw std::bad_alloc();
    // aligned_alloc is given a multiple of the alignment: 3 MB becomes 4 MB, 2 MB stays 2 MB.
    const size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* memory = std::aligned_alloc(kHugePageBytes, rounded);
    if (memory == nullptr)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

void FreeHugePaged(void* memory, size_t) noexcept {
    std::free(memory);
}

// FRoom keeps the size allocated, as Shorten may lower FSize.
TLoadedImage::TLoadedImage(size_t size)
    : FData(static_cast<char*>(AllocateHugePaged(size))), FSize(size), FRoom(size) {}

TLoadedImage::~TLoadedImage() {
    FreeHugePaged(FData, FRoom);
}

// Rounds the start up and the end down, so a page shared with neighbouring bytes is kept. With
// 4096-byte pages, 10000 bytes at address 5000 give back only the page from 8192 to 12288.
void TLoadedImage::Discard(const char* from, size_t length) const noexcept {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(from);
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t end = (start + length) / page * page;
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

void TRecordHeap::TBlockRelease::operator()(char* block) const {
    if (Image != nullptr)
        Image->Discard(block, Length);
    else
        std::free(block);
}

uint32_t TRecordHeap::AdoptBlock(std::shared_ptr<const TLoadedImage> image, char* data,
                                 size_t length) {
    // The offset is compared by subtraction, which cannot wrap once length is known to fit: in an
    // image of 100 bytes, a block of 40 starts at 60 at the latest.
    if (image == nullptr || length == 0 || length > std::numeric_limits<uint32_t>::max() ||
        data < image->Data() || length > image->Size() ||
        static_cast<size_t>(data - image->Data()) > image->Size() - length)
        throw std::invalid_argument("an adopted block of " + std::to_string(length) + " bytes");
    if (FBlocks.size() >= kMaxBlocks)
        throw std::length_error("a record heap of more than " + std::to_string(kMaxBlocks) +
                                " blocks");
    // Room first: a block that could not be filed would give back the
    // image's pages that it spans. The room grows as push_back's would, so
    // that many adoptions do not copy the list each time.
    if (FBlocks.size() == FBlocks.capacity())
        FBlocks.reserve(std::max<size_t>(1, FBlocks.capacity() * 2));
    FBlocks.push_back(TBlock(data, TBlockRelease{std::move(image), length}));
    FTailSize = length;
    FTailUsed = length;
    FLiveBytes += length;
    return static_cast<uint32_t>(FBlocks.size() - 1);
}

bool TRecordHeap::Holds(const TLoadedImage& image) const {
    return std::any_of(FBlocks.begin(), FBlocks.end(), [&](const TBlock& block) {
        return block.get_deleter().Image.get() == &image;
    });
}

void TRecordHeap::TrimAdopted(size_t length) {
    if (FBlocks.empty() || FBlocks.back().get_deleter().Image == nullptr || length > FTailSize)
        throw std::logic_error("only the last block, adopted, can be trimmed");
    FLiveBytes -= FTailSize - length;
    // The deleter must not discard pages beyond the part kept.
    FBlocks.back().get_deleter().Length = length;
    FTailSize = length;
    FTailUsed = length;
}

TRecordHeap::TBlock TRecordHeap::NewBlock(size_t size) {
    // Full blocks lie on huge-page boundaries and fill whole huge pages: a
    // load writes every page of the records once, and a fault per 4 KB page
    // cost about a third of a load into a fresh process.
    static_assert(kBlockBytes == kHugePageBytes);
    return TBlock(static_cast<char*>(AllocateHugePaged(size)));
}

// Neither writes the record nor counts it in FLiveBytes; Add does both.
TRecordRef TRecordHeap::Reserve(size_t length) {
    if (length == 0 || length > std::numeric_limits<uint32_t>::max())
        throw std::invalid_argument("a stored record of " + std::to_string(length) + " bytes");
    if (!FBlocks.empty() && FTailSize - FTailUsed >= length) {
        const TRecordRef ref{static_cast<uint32_t>(FBlocks.size() - 1),
                             static_cast<uint32_t>(FTailUsed), static_cast<uint32_t>(length)};
        FTailUsed += length;
        return ref;
    }
    if (FBlocks.size() >= kMaxBlocks)
        throw std::length_error("a record heap of more than " + std::to_string(kMaxBlocks) +
                                " blocks");
    // A long record takes a block of its own size; the room left in the
    // current block stays unused, as the end of a block always may.
    const size_t size =
        std::max(length, std::clamp<size_t>(FLiveBytes, kFirstBlockBytes, kBlockBytes));
    // With 10 KB live the block takes 64 KB, with 300 KB live 300 KB, with 50 MB live 2 MB. The
    // tail fields change only after push_back succeeds.
    FBlocks.push_back(NewBlock(size));
    FTailSize = size;
    FTailUsed = length;
    return {static_cast<uint32_t>(FBlocks.size() - 1), 0, static_cast<uint32_t>(length)};
}

TRecordRef TRecordHeap::Add(std::string_view record) {
    const TRecordRef ref = Reserve(record.size());
    // Growing FBlocks moves only pointers, so a record viewed in this heap can still be read.
    std::memcpy(FBlocks[ref.Block].get() + ref.Offset, record.data(), record.size());
    FLiveBytes += record.size();
    return ref;
}

TRecordRef TRecordHeap::Replace(TRecordRef ref, std::string_view record) {
    if (!ref.Empty() && ref.Length == record.size()) {
        // memmove: the new record may be a view of the old one.
        std::memmove(FBlocks[ref.Block].get() + ref.Offset, record.data(), record.size());
        return ref;
    }
    // Added first: if Add throws, the old record stays counted and in place.
    const TRecordRef added = Add(record);
    Release(ref);
    return added;
}

// The ref is not reset, so releasing it twice would subtract its length twice.
void TRecordHeap::Release(TRecordRef ref) {
    if (ref.Empty())
        return;
    FLiveBytes -= ref.Length;
    FFreeBytes += ref.Length;
}

void TRecordHeap::Compact(std::span<TRecordRef> refs) {
    uint64_t covered = 0;
    for (const TRecordRef& ref : refs)
        covered += ref.Length;
    if (covered != FLiveBytes)
        throw std::invalid_argument("a compaction must be given every live record");
    TRecordHeap fresh;
    std::vector<TRecordRef> moved;
    moved.reserve(refs.size());
    for (const TRecordRef& ref : refs)
        moved.push_back(ref.Empty() ? ref : fresh.Add(View(ref)));
    // The refs change only once every copy has succeeded; the old blocks, which View read from, go
    // with the assignment below.
    for (size_t i = 0; i < refs.size(); ++i)
        refs[i] = moved[i];
    *this = std::move(fresh);
}

void TRecordHeap::Clear() {
    FBlocks.clear();
    FBlocks.shrink_to_fit();
    FTailUsed = 0;
    FTailSize = 0;
    FLiveBytes = 0;
    FFreeBytes = 0;
}

}  // namespace Dbstorage
