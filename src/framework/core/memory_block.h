#pragma once

// A block of memory for a large table that grows in blocks. A large block
// comes straight from the system with its pages made at once (one call
// instead of a fault for every page first written) and goes back to the
// system when freed, lowering the process's resident size at once whatever
// the allocator would have kept, except for the last few freed (16 MB at
// most), which the next large blocks of their sizes take again with their
// pages already made; a small one comes from the heap, so a small table
// costs no call to the system. Moves, never copies. Blocks may be made and
// freed on any thread.

#include <cstddef>

class TMemoryBlock {
  public:
    // Blocks this large or larger come from the system.
    static constexpr size_t kSystemBytes = size_t{256} << 10;

    TMemoryBlock() = default;
    // Throws std::bad_alloc when no memory is left. The bytes are not
    // cleared.
    explicit TMemoryBlock(size_t bytes);
    TMemoryBlock(TMemoryBlock&& other) noexcept;
    TMemoryBlock& operator=(TMemoryBlock&& other) noexcept;
    ~TMemoryBlock();

    char* Data() const { return FData; }
    size_t Bytes() const { return FBytes; }

  private:
    char* FData = nullptr;
    size_t FBytes = 0;
};

// Makes the pages of memory about to be written whole at once, in one call
// instead of a fault for every page (on a virtual machine each fault is a
// trip to the host); a hint only, passed over for ranges under 256 KB and
// where the system does not know it.
void PrefaultForWriting(const void* data, size_t bytes);
