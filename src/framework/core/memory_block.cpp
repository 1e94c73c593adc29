#include "framework/core/memory_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace {

void Free(char* data, size_t bytes) noexcept {
    if (data == nullptr)
        return;
    if (bytes >= TMemoryBlock::kSystemBytes)
        munmap(data, bytes);
    else
        std::free(data);
}

}  // namespace

TMemoryBlock::TMemoryBlock(size_t bytes) {
    if (bytes >= kSystemBytes) {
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
