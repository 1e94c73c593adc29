#pragma once

// A byte string in one machine word, for the text properties of stored
// objects: a loaded database holds millions of them, most empty or short, and
// a std::string costs four words each.
//
// The word holds one of three forms:
// - zero: the empty text;
// - low bit set: up to kInlineBytes bytes in the word itself, the length in
//   bits 1..3 and the bytes in the upper seven bytes of the word (a heap
//   pointer never has its low bit set, since heap blocks are aligned);
// - otherwise: a pointer to one heap block holding a 32-bit length and then
//   the bytes. Only texts longer than kInlineBytes go there.
//
// Any bytes are kept, NUL bytes included; copies are deep.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

class TCompactText {
  public:
    static constexpr size_t kInlineBytes = sizeof(uintptr_t) - 1;

    TCompactText() noexcept = default;
    explicit TCompactText(std::string_view bytes) { Assign(bytes); }
    TCompactText(const TCompactText& other) { Assign(other.View()); }
    TCompactText(TCompactText&& other) noexcept : FWord(std::exchange(other.FWord, 0)) {}
    ~TCompactText() { Release(); }

    TCompactText& operator=(const TCompactText& other) {
        if (this != &other)
            Assign(other.View());
        return *this;
    }
    TCompactText& operator=(TCompactText&& other) noexcept {
        if (this != &other) {
            Release();
            FWord = std::exchange(other.FWord, 0);
        }
        return *this;
    }

    // Replaces the text by a copy of `bytes`, which may be a view of this
    // text itself. Throws std::length_error for more than 4 GiB - 1 bytes
    // (and std::bad_alloc); the text is then unchanged.
    void Assign(std::string_view bytes);
    // Replaces the text by `length` zero bytes and answers where they are, to
    // be filled in place. The pointer stays valid until the text changes or
    // moves.
    char* AssignZeros(size_t length);
    void Clear() noexcept {
        Release();
        FWord = 0;
    }

    std::string_view View() const noexcept {
        if (FWord == 0)
            return {};
        if (IsInline())
            return {InlineBytes(), InlineLength()};
        return {HeapBytes(), HeapLength()};
    }
    std::string Str() const { return std::string(View()); }
    size_t Size() const noexcept { return View().size(); }
    bool Empty() const noexcept { return FWord == 0; }

    friend bool operator==(const TCompactText& a, const TCompactText& b) noexcept {
        return a.FWord == b.FWord || a.View() == b.View();
    }
    friend bool operator==(const TCompactText& a, std::string_view b) noexcept {
        return a.View() == b;
    }

  private:
    static_assert(std::endian::native == std::endian::little,
                  "the inline bytes follow the tag byte in memory");
    static_assert(sizeof(uintptr_t) == sizeof(void*));

    static constexpr uintptr_t kInlineTag = 1;
    using TLength = uint32_t;

    bool IsInline() const noexcept { return (FWord & kInlineTag) != 0; }
    size_t InlineLength() const noexcept { return (FWord >> 1) & 0x7; }
    const char* InlineBytes() const noexcept { return reinterpret_cast<const char*>(&FWord) + 1; }
    TLength HeapLength() const noexcept {
        TLength length;
        std::memcpy(&length, reinterpret_cast<const char*>(FWord), sizeof length);
        return length;
    }
    const char* HeapBytes() const noexcept {
        return reinterpret_cast<const char*>(FWord) + sizeof(TLength);
    }
    // The word of a new text of `length` bytes (at least one), copied from
    // `source`, or zeros when it is null.
    static uintptr_t MakeWord(const char* source, size_t length);
    void Release() noexcept;

    uintptr_t FWord = 0;
};

static_assert(sizeof(TCompactText) == sizeof(void*));
