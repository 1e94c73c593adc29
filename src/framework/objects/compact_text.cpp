#include "framework/objects/compact_text.h"

#include <malloc.h>

#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

// A heap block's address must leave the tag bit free.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 2);

uintptr_t TCompactText::MakeWord(const char* source, size_t length) {
    if (length <= kInlineBytes) {
        uintptr_t word = kInlineTag | (static_cast<uintptr_t>(length) << 1);
        char* bytes = reinterpret_cast<char*>(&word) + 1;
        if (source != nullptr)
            std::memcpy(bytes, source, length);
        return word;
    }
    if (length > std::numeric_limits<TLength>::max())
        throw std::length_error("TCompactText: text too long");
    // malloc, not new: Assign asks the block's usable size.
    char* block = static_cast<char*>(std::malloc(sizeof(TLength) + length));
    if (block == nullptr)
        throw std::bad_alloc();
    const TLength stored = static_cast<TLength>(length);
    std::memcpy(block, &stored, sizeof stored);
    if (source != nullptr)
        std::memcpy(block + sizeof(TLength), source, length);
    else
        std::memset(block + sizeof(TLength), 0, length);
    return reinterpret_cast<uintptr_t>(block);
}

void TCompactText::Assign(std::string_view bytes) {
    // A long text that fits in the block already held goes into it: a list
    // reloads the same objects row after row, and would otherwise free and
    // allocate a block for every text of every row.
    if (bytes.size() > kInlineBytes && FWord != 0 && !IsInline()) {
        char* block = reinterpret_cast<char*>(FWord);
        if (malloc_usable_size(block) >= sizeof(TLength) + bytes.size()) {
            std::memmove(block + sizeof(TLength), bytes.data(), bytes.size());
            const TLength stored = static_cast<TLength>(bytes.size());
            std::memcpy(block, &stored, sizeof stored);
            return;
        }
    }
    // The new word is made before the old one goes: `bytes` may be a view of
    // this text.
    const uintptr_t word = bytes.empty() ? 0 : MakeWord(bytes.data(), bytes.size());
    Release();
    FWord = word;
}

char* TCompactText::AssignZeros(size_t length) {
    if (length == 0) {
        // Never a null pointer, even with nothing to fill: callers hand it to
        // reads and copies of zero bytes.
        Clear();
        return reinterpret_cast<char*>(&FWord);
    }
    const uintptr_t word = MakeWord(nullptr, length);
    Release();
    FWord = word;
    return const_cast<char*>(View().data());
}

void TCompactText::Release() noexcept {
    if (FWord != 0 && !IsInline())
        std::free(reinterpret_cast<void*>(FWord));
}
