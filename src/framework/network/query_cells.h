#pragma once

// The cells of a query result kept compactly: every cell's UTF-8 bytes back
// to back in chunks and one end offset per cell, instead of a heap string
// per cell. The chunks grow by doubling from 4 KB to 1 MB (a small answer
// stays small, a large one takes a few dozen chunks) and are written once:
// nothing is copied as the cells grow, and a reader that is done with the
// first cells can give their memory back to the system (ReleaseBefore)
// while it reads on.
//
// It reads like the vector of strings it replaces: push_back and emplace_back
// append a cell, operator[] and the iterators answer views of the cells (valid
// until the cells are cleared, released or assigned; appending moves no
// text), and it compares equal to and converts to a vector of strings holding
// the same texts in the same order.

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/memory_block.h"

class TQueryCells {
  public:
    // A random-access iterator over the cells, answering views.
    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TQueryCells* cells, size_t index) : FCells(cells), FIndex(index) {}

        std::string_view operator*() const { return (*FCells)[FIndex]; }
        std::string_view operator[](difference_type n) const {
            return (*FCells)[static_cast<size_t>(static_cast<difference_type>(FIndex) + n)];
        }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++FIndex;
            return old;
        }
        const_iterator& operator--() {
            --FIndex;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator old = *this;
            --FIndex;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            FIndex = static_cast<size_t>(static_cast<difference_type>(FIndex) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.FIndex) - static_cast<difference_type>(b.FIndex);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.FIndex == b.FIndex;
        }
        friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.FIndex <=> b.FIndex;
        }

        size_t Index() const { return FIndex; }

      private:
        const TQueryCells* FCells = nullptr;
        size_t FIndex = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = size_t;

    TQueryCells() = default;
    TQueryCells(std::initializer_list<std::string_view> cells);
    // Copies hold the same texts; the cells copied from must all be readable
    // (none released).
    TQueryCells(const TQueryCells& other);
    TQueryCells& operator=(const TQueryCells& other);
    TQueryCells(TQueryCells&& other) noexcept;
    TQueryCells& operator=(TQueryCells&& other) noexcept;
    ~TQueryCells();
    // Takes the texts of the strings, in order.
    TQueryCells& operator=(const std::vector<std::string>& cells);

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    // A hint that about `cells` cells of about `bytesPerCell` bytes each are
    // coming: the small tables of chunks are sized for them. The cells' own
    // memory comes as they are written, never more than a chunk ahead.
    void reserve(size_t cells, size_t bytesPerCell = 12);
    // The most cells the last reserve announced (0 when none was), a hint
    // for a reader sizing its tables.
    size_t ReservedCells() const { return FReservedCells; }
    // Empties the cells and gives their memory back.
    void clear();
    // Gives back the memory of the cells before `position` (at most size()):
    // a reader that is done with them calls it while it reads on. Those cells
    // must not be read afterwards; the later ones read as before, and size()
    // is unchanged. Clearing or assigning makes every cell readable again.
    void ReleaseBefore(size_t position);

    // A reader of the cells while they are written: called with the cells
    // each time `every` more were appended (from within push_back), it may
    // read them and give back those it is done with (ReleaseBefore). An
    // exception it throws passes out of push_back, the cell appended. Cells
    // that are read so must only grow at their end: no writer may read back
    // or replace a cell it wrote. A null reader ends the reading; copies
    // and assignments leave a target's reader as it was.
    using TReader = std::function<void(TQueryCells& cells)>;
    void SetReader(size_t every, TReader reader);

    // Appends one cell (the text may be a view of another cell). Throws
    // std::length_error when the texts would pass 4 GB, std::bad_alloc when
    // no memory is left; the cells then stay as they were.
    void push_back(std::string_view text);
    template <class... Args>
    void emplace_back(Args&&... args) {
        push_back(std::string_view(std::forward<Args>(args)...));
    }
    // Appends the texts of [first, last) at the end; `position` must be end()
    // (a result grows only at its end), otherwise std::logic_error is thrown.
    template <class It>
    void insert(const_iterator position, It first, It last) {
        CheckAtEnd(position);
        for (; first != last; ++first)
            push_back(std::string_view(*first));
    }

    // The cell at the position, which must be below size() and not released.
    std::string_view operator[](size_t position) const {
        const uint32_t end = EndAt(position);
        const uint32_t previous = position == 0 ? 0 : EndAt(position - 1);
        if (end == previous)
            return {};
        // A text lies whole in one chunk: it starts where the cell before
        // ended, or at the start of its chunk when it did not fit after it.
        const uint32_t chunkBegin = FSlots[(end - 1) >> kSlotShift].ChunkBegin;
        const uint32_t begin = previous > chunkBegin ? previous : chunkBegin;
        return std::string_view(FSlots[begin >> kSlotShift].Data + (begin & kSlotMask),
                                end - begin);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Bytes of all texts together (what the cells' texts weigh).
    size_t TextBytes() const { return FTextBytes; }
    // Bytes the cells hold from the system now (their chunks and offsets),
    // for measuring.
    // Tests read it to show that cells give their memory back.
    size_t HeldBytes() const;

    operator std::vector<std::string>() const;
    friend bool operator==(const TQueryCells& a, const TQueryCells& b);
    friend bool operator==(const TQueryCells& cells, const std::vector<std::string>& strings);

  private:
    using TPages = TMemoryBlock;
    // Texts are placed in a run of 4 KB slots: a chunk takes as many as its
    // size, and every position names one byte.
    struct TSlot {
        char* Data;           // where the slot's bytes start
        uint32_t ChunkBegin;  // the position where the slot's chunk starts
    };
    static constexpr unsigned kSlotShift = 12;
    static constexpr uint64_t kSlotBytes = uint64_t{1} << kSlotShift;
    static constexpr uint32_t kSlotMask = static_cast<uint32_t>(kSlotBytes - 1);
    static constexpr uint64_t kLargestChunk = uint64_t{1} << 20;
    // The ends are kept in blocks that double up to 1 MB: the first two hold
    // 1 << kFirstEndsShift ends each, every later one as many as all before,
    // until a block holds 1 << kLargestEndsShift; all after hold as many.
    static constexpr unsigned kFirstEndsShift = 10;
    static constexpr unsigned kLargestEndsShift = 18;
    static constexpr size_t kDoublingEnds = size_t{1} << (kLargestEndsShift + 1);
    static constexpr size_t kFirstFixedBlock = kLargestEndsShift - kFirstEndsShift + 2;

    static size_t EndBlockOf(size_t position) {
        if (position < kDoublingEnds)
            return static_cast<size_t>(std::bit_width(position >> kFirstEndsShift));
        return kFirstFixedBlock + ((position - kDoublingEnds) >> kLargestEndsShift);
    }
    static size_t EndBlockStart(size_t block) {
        if (block == 0)
            return 0;
        if (block <= kFirstFixedBlock)
            return size_t{1} << (kFirstEndsShift + block - 1);
        return kDoublingEnds + ((block - kFirstFixedBlock) << kLargestEndsShift);
    }
    static size_t EndBlockSize(size_t block) {
        return EndBlockStart(block + 1) - EndBlockStart(block);
    }
    uint32_t* EndSlot(size_t position) const {
        const size_t block = EndBlockOf(position);
        return reinterpret_cast<uint32_t*>(FEndBlocks[block].Data()) +
               (position - EndBlockStart(block));
    }
    uint32_t EndAt(size_t position) const { return *EndSlot(position); }
    void NewChunk(size_t length);
    void CheckAtEnd(const_iterator position) const;

    struct TChunk {
        TPages Pages;    // empty once released
        uint64_t End;    // one past the chunk's last position
        uint64_t Bytes;  // the chunk's size, kept when released
    };

    std::vector<TChunk> FChunks;
    std::vector<TSlot> FSlots;
    std::vector<TPages> FEndBlocks;  // each cell's end (one past its last byte)
    size_t FSize = 0;
    size_t FTextBytes = 0;
    uint64_t FNext = 0;      // the position of the next free byte
    uint64_t FChunkEnd = 0;  // one past the current chunk's last byte
    size_t FReleasedChunks = 0;
    size_t FReleasedEndBlocks = 0;
    size_t FReservedCells = 0;
    TReader FReader;
    size_t FReadEvery = 0;
    size_t FNextRead = 0;  // the size at which the reader is called next
};
