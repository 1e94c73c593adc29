#include "framework/core/memory_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

namespace {

// Large blocks given back are kept, up to a bound, for the next block of the
// same size: a query run again, or a table filled from an answer that is
// freed as it is read, then takes pages already made instead of having the
// system clear new ones for every block. Beyond the bound they go back to
// the system at once.
constexpr size_t kKeptBytes = size_t{16} << 20;
constexpr size_t kKeptBlocks = 64;

struct TKept {
    char* Data;
    size_t Bytes;
};

std::mutex keptMutex;
TKept kept[kKeptBlocks];
size_t keptCount = 0;
size_t keptBytes = 0;

char* TakeKept(size_t bytes) noexcept {
    std::lock_guard<std::mutex> lock(keptMutex);
    for (size_t i = keptCount; i-- > 0;) {
        if (kept[i].Bytes == bytes) {
            char* data = kept[i].Data;
            kept[i] = kept[--keptCount];
            keptBytes -= bytes;
            return data;
        }
    }
    return nullptr;
}

bool Keep(char* data, size_t bytes) noexcept {
    std::lock_guard<std::mutex> lock(keptMutex);
    if (keptCount == kKeptBlocks || keptBytes + bytes > kKeptBytes)
        return false;
    kept[keptCount++] = TKept{data, bytes};
    keptBytes += bytes;
    return true;
}

void Free(char* data, size_t bytes) noexcept {
    if (data == nullptr)
        return;
    if (bytes >= TMemoryBlock::kSystemBytes) {
        if (!Keep(data, bytes))
            munmap(data, bytes);
    } else {
        std::free(data);
    }
}

}  // namespace

TMemoryBlock::TMemoryBlock(size_t bytes) {
    if (bytes >= kSystemBytes) {
        if (char* data = TakeKept(bytes)) {
            FData = data;
            FBytes = bytes;
            return;
        }
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        FData = static_cast<char*>(memory);
    } else {
        FData = static_cast<char*>(std::malloc(bytes != 0 ? bytes : 1));
        if (FData == nullptr)
            throw std::bad_alloc();
    }
    FBytes = bytes;
}

TMemoryBlock::TMemoryBlock(TMemoryBlock&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FBytes(std::exchange(other.FBytes, 0)) {}

TMemoryBlock& TMemoryBlock::operator=(TMemoryBlock&& other) noexcept {
    if (this != &other) {
        Free(FData, FBytes);
        FData = std::exchange(other.FData, nullptr);
        FBytes = std::exchange(other.FBytes, 0);
    }
    return *this;
}

TMemoryBlock::~TMemoryBlock() {
    Free(FData, FBytes);
}

void PrefaultForWriting(const void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr size_t kPage = 4096;
    if (bytes < TMemoryBlock::kSystemBytes)
        return;
    const auto start = (reinterpret_cast<uintptr_t>(data) + kPage - 1) / kPage * kPage;
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) / kPage * kPage;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}
