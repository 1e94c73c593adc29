/*
 * Stores cell texts in one run of 32-bit positions, which the slot table maps to memory chunks and
 * the end blocks divide into cells. push_back makes room for the cell's end, asks NewChunk for
 * space when the text does not fit in the current chunk, copies the bytes, records the end and may
 * then call the reader. The reader can answer with ReleaseBefore, which frees pages but keeps the
 * table entries, so later positions still resolve. Copying appends into fresh cells, so a copy's
 * chunks may be laid out differently from its source's.
 */
#include "framework/network/query_cells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

// --- TQueryCells ---

namespace {

// Room for `more` entries, so that appending them cannot fail half way; the
// room grows by doubling.
template <class Vector>
void RoomFor(Vector& vector, size_t more) {
    // With size 3 and capacity 4, asking for 2 reserves max(8, 5) = 8 entries.
    if (vector.capacity() - vector.size() < more)
        vector.reserve(std::max(vector.capacity() * 2, vector.size() + more));
}

}  // namespace

TQueryCells::TQueryCells(std::initializer_list<std::string_view> cells) {
    for (std::string_view cell : cells)
        push_back(cell);
}

TQueryCells::TQueryCells(const TQueryCells& other) {
    for (std::string_view cell : other)
        push_back(cell);
}

TQueryCells& TQueryCells::operator=(const TQueryCells& other) {
    if (this != &other) {
        // The copy is finished before anything here changes, so running out of memory leaves the
        // old cells intact.
        TQueryCells copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The reader stays behind with the source: the new cells start without one.
TQueryCells::TQueryCells(TQueryCells&& other) noexcept
    : FChunks(std::move(other.FChunks)),
      FSlots(std::move(other.FSlots)),
      FEndBlocks(std::move(other.FEndBlocks)),
      FSize(std::exchange(other.FSize, 0)),
      FTextBytes(std::exchange(other.FTextBytes, 0)),
      FNext(std::exchange(other.FNext, 0)),
      FChunkEnd(std::exchange(other.FChunkEnd, 0)),
      FReleasedChunks(std::exchange(other.FReleasedChunks, 0)),
      FReleasedEndBlocks(std::exchange(other.FReleasedEndBlocks, 0)),
      FReservedCells(std::exchange(other.FReservedCells, 0)) {
    other.clear();
}

TQueryCells& TQueryCells::operator=(TQueryCells&& other) noexcept {
    if (this != &other) {
        FChunks = std::move(other.FChunks);
        FSlots = std::move(other.FSlots);
        FEndBlocks = std::move(other.FEndBlocks);
        FSize = std::exchange(other.FSize, 0);
        FTextBytes = std::exchange(other.FTextBytes, 0);
        FNext = std::exchange(other.FNext, 0);
        FChunkEnd = std::exchange(other.FChunkEnd, 0);
        FReleasedChunks = std::exchange(other.FReleasedChunks, 0);
        FReleasedEndBlocks = std::exchange(other.FReleasedEndBlocks, 0);
        FReservedCells = std::exchange(other.FReservedCells, 0);
        other.clear();
    }
    return *this;
}

TQueryCells::~TQueryCells() = default;

TQueryCells& TQueryCells::operator=(const std::vector<std::string>& cells) {
    // The texts go into a temporary without a reader, so this object's reader is not called for
    // them, and a failure midway leaves the old cells in place.
    TQueryCells taken;
    for (const std::string& cell : cells)
        taken.push_back(cell);
    *this = std::move(taken);
    return *this;
}

void TQueryCells::reserve(size_t cells, size_t bytesPerCell) {
    if (cells == 0)
        return;
    FReservedCells = std::max(FReservedCells, cells);
    // The block index of the last announced cell, plus one, is the number of blocks: 1,000 cells
    // need 1, 1,025 need 2.
    FEndBlocks.reserve(EndBlockOf(cells - 1) + 1);
    // Dividing instead of multiplying keeps the test itself from overflowing; a hint too large for
    // 32-bit positions merely sizes no text tables. For 1,000 cells of 12 bytes, 12,000 / 4,096 +
    // 1 gives room for 3 slots.
    if (bytesPerCell != 0 && cells <= std::numeric_limits<uint32_t>::max() / bytesPerCell) {
        const size_t bytes = cells * bytesPerCell;
        FSlots.reserve(bytes / kSlotBytes + 1);
        FChunks.reserve(bytes / kLargestChunk + 12);
    }
}

void TQueryCells::clear() {
    FChunks.clear();
    FSlots.clear();
    FEndBlocks.clear();
    FSize = 0;
    FTextBytes = 0;
    FNext = 0;
    FChunkEnd = 0;
    FReleasedChunks = 0;
    FReleasedEndBlocks = 0;
    FReservedCells = 0;
}

void TQueryCells::SetReader(size_t every, TReader reader) {
    FReader = std::move(reader);
    FReadEvery = std::max<size_t>(every, 1);
    // Counted from the present size, so cells already written do not trigger the reader at once.
    FNextRead = FSize + FReadEvery;
}

void TQueryCells::ReleaseBefore(size_t position) {
    position = std::min(position, FSize);
    if (position == 0)
        return;
    // The first cell still read needs the end of the cell before it.
    const size_t keptEnds = EndBlockOf(position - 1);
    // The counter resumes where the last release stopped. Releasing before 1,024 still keeps block
    // 0, which holds the end of cell 1,023; releasing before 1,025 frees it.
    for (; FReleasedEndBlocks < keptEnds; ++FReleasedEndBlocks)
        FEndBlocks[FReleasedEndBlocks] = TPages();
    // No later cell starts before that end, so the chunks ending by it hold
    // only cells given up.
    const uint64_t used = EndAt(position - 1);
    // The chunk entry survives its pages because NewChunk sizes the next chunk from the last
    // entry's Bytes.
    for (; FReleasedChunks < FChunks.size() && FChunks[FReleasedChunks].End <= used;
         ++FReleasedChunks)
        FChunks[FReleasedChunks].Pages = TPages();
}

void TQueryCells::NewChunk(size_t length) {
    // Each chunk twice the one before, up to the largest size, and always
    // large enough for the text.
    const uint64_t grown =
        FChunks.empty() ? kSlotBytes : std::min<uint64_t>(kLargestChunk, FChunks.back().Bytes * 2);
    // The text's length is rounded up to whole slots: a first text of 10,000 bytes gets 3 slots
    // (12,288 bytes) rather than 1, and the next chunk then doubles from that size.
    const uint64_t slots =
        std::max<uint64_t>(grown / kSlotBytes, (length + kSlotBytes - 1) / kSlotBytes);
    // Positions count whole slots, so the unused tail of the previous chunk is skipped and never
    // filled later.
    const uint64_t start = static_cast<uint64_t>(FSlots.size()) * kSlotBytes;
    // Every end must fit in 32 bits.
    if (slots > (uint64_t{1} << 32) / kSlotBytes ||
        start + slots * kSlotBytes > std::numeric_limits<uint32_t>::max())
        throw std::length_error("query cells: the texts pass 4 GB");
    // Both tables get their room and the pages are allocated before the first entry is added, so a
    // failed allocation cannot leave slots without their chunk.
    RoomFor(FChunks, 1);
    RoomFor(FSlots, static_cast<size_t>(slots));
    TPages pages(slots * kSlotBytes);
    // Each slot repeats the chunk's start, which lets operator[] find where a text begins from its
    // end alone when it opened a new chunk.
    for (uint64_t i = 0; i < slots; ++i)
        FSlots.push_back(TSlot{pages.Data() + i * kSlotBytes, static_cast<uint32_t>(start)});
    FChunks.push_back(TChunk{std::move(pages), start + slots * kSlotBytes, slots * kSlotBytes});
    FNext = start;
    FChunkEnd = start + slots * kSlotBytes;
}

void TQueryCells::push_back(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max())
        throw std::length_error("query cells: the texts pass 4 GB");
    // Room for the end first, so that a failure leaves nothing half done.
    const size_t block = EndBlockOf(FSize);
    // A block added before a failure in NewChunk stays and is used by the next append, which is
    // why the table is checked by size.
    if (block >= FEndBlocks.size()) {
        RoomFor(FEndBlocks, 1);
        FEndBlocks.emplace_back(EndBlockSize(block) * sizeof(uint32_t));
    }
    // An empty text takes no bytes and gets the same end as the cell before: "ab", "", "cde" in
    // one chunk have ends 2, 2 and 5.
    if (!text.empty()) {
        // A new chunk never moves the text written before, so the text may
        // be a view of another cell.
        if (FChunkEnd - FNext < text.size())
            NewChunk(text.size());
        // A text longer than a slot can be copied in one go, since the slots of a chunk lie next
        // to each other in one memory block.
        std::memcpy(FSlots[FNext >> kSlotShift].Data + (FNext & kSlotMask), text.data(),
                    text.size());
        FNext += text.size();
    }
    *EndSlot(FSize) = static_cast<uint32_t>(FNext);
    ++FSize;
    FTextBytes += text.size();
    if (FReader && FSize >= FNextRead) {
        // The next call is scheduled first, so an exception from the reader does not make it run
        // again on the very next append.
        FNextRead = FSize + FReadEvery;
        FReader(*this);
    }
}

size_t TQueryCells::HeldBytes() const {
    size_t bytes = 0;
    for (const TChunk& chunk : FChunks)
        bytes += chunk.Pages.Bytes();
    for (const TPages& block : FEndBlocks)
        bytes += block.Bytes();
    return bytes;
}

void TQueryCells::CheckAtEnd(const_iterator position) const {
    if (position.Index() != size())
        throw std::logic_error("query cells: insertion before the end");
}

TQueryCells::operator std::vector<std::string>() const {
    std::vector<std::string> strings;
    strings.reserve(size());
    for (std::string_view cell : *this)
        strings.emplace_back(cell);
    return strings;
}

bool operator==(const TQueryCells& a, const TQueryCells& b) {
    if (a.size() != b.size())
        return false;
    // Texts are compared, not positions, so equal cells may sit in different chunks; neither side
    // may have released cells.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

bool operator==(const TQueryCells& cells, const std::vector<std::string>& strings) {
    if (cells.size() != strings.size())
        return false;
    for (size_t i = 0; i < strings.size(); ++i) {
        if (cells[i] != strings[i])
            return false;
    }
    return true;
}
