/*
 * Packs many texts end to end in one buffer and searches them for a needle. Characters take one
 * byte each until a text brings one that has no byte form; the whole buffer is then widened to
 * UTF-16. FEnds holds the end offset of each text, which is also the start of the next. A needle
 * is encoded for the buffer's form at that moment, so it has to be made again if a later Add
 * widens the buffer.
 */
#include "lists/folded_texts.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "lists/narrow_text.h"

void TFoldedTexts::Reserve(size_t texts) {
    FEnds.reserve(texts);
    // The 32 bytes a text are only a reservation; longer texts make the buffer grow.
    if (!FIsWide)
        FNarrow.reserve(texts * 32);
}

bool TFoldedTexts::Add(std::u16string_view text) {
    const size_t size = FIsWide ? FWide.size() : FNarrow.size();
    // Ends are kept in 32 bits, so the total must fit in uint32_t. On refusal every text is
    // dropped, and swapping with an empty container gives the memory back, which clear() need not
    // do.
    if (text.size() > std::numeric_limits<uint32_t>::max() - size) {
        std::string().swap(FNarrow);
        std::u16string().swap(FWide);
        std::vector<uint32_t>().swap(FEnds);
        return false;
    }
    if (!FIsWide) {
        // Written in place, then cut to what the text took.
        FNarrow.resize(size + text.size());
        char* at = FNarrow.data() + size;
        bool narrow = true;
        for (const char16_t c : text) {
            const int byte = narrowtext::ByteOf(c);
            if (byte < 0) {
                narrow = false;
                break;
            }
            *at++ = static_cast<char>(byte);
        }
        if (narrow) {
            FEnds.push_back(static_cast<uint32_t>(FNarrow.size()));
            return true;
        }
        // A character kept in no byte: every text so far is widened.
        FNarrow.resize(size);
        FWide.reserve(FNarrow.capacity());
        // Each byte becomes exactly one char16_t, so the offsets in FEnds stay valid.
        for (const char b : FNarrow)
            FWide += narrowtext::CharOf(static_cast<unsigned char>(b));
        std::string().swap(FNarrow);
        FIsWide = true;
    }
    FWide.append(text);
    FEnds.push_back(static_cast<uint32_t>(FWide.size()));
    return true;
}

TFoldedTexts::TNeedle TFoldedTexts::Needle(std::u16string_view text) const {
    TNeedle needle;
    if (text.empty())
        return needle;
    if (FIsWide) {
        needle.Wide.assign(text);
        needle.Possible = true;
        return needle;
    }
    for (const char16_t c : text) {
        const int byte = narrowtext::ByteOf(c);
        // All stored texts are narrow here, so a character without a byte form cannot occur in
        // them and the needle stays impossible.
        if (byte < 0)
            return needle;
        needle.Narrow += static_cast<char>(byte);
    }
    needle.Possible = true;
    return needle;
}

template <typename Text>
bool TFoldedTexts::HoldsIn(const Text& text, const Text& needle, uint8_t position) {
    // This also keeps the subtraction for position 2 from wrapping.
    if (text.size() < needle.size())
        return false;
    if (position == 1)
        return text.compare(0, needle.size(), needle) == 0;
    if (position == 2)
        return text.compare(text.size() - needle.size(), needle.size(), needle) == 0;
    return text.find(needle) != Text::npos;
}

bool TFoldedTexts::Holds(size_t index, const TNeedle& needle, uint8_t position) const {
    if (!needle.Possible)
        return false;
    // For the texts "ab" and "cde" the ends are 2 and 5, so index 1 spans 2 to 5.
    const uint32_t from = index == 0 ? 0 : FEnds[index - 1];
    const uint32_t to = FEnds[index];
    if (FIsWide)
        return HoldsIn(std::u16string_view(FWide).substr(from, to - from),
                       std::u16string_view(needle.Wide), position);
    return HoldsIn(std::string_view(FNarrow).substr(from, to - from),
                   std::string_view(needle.Narrow), position);
}

// Searches the whole block at once and then maps the hit to its text. Nothing separates the texts,
// so a hit may straddle two: in "ab" and "cd" (ends 2 and 4) the needle "bc" hits at 1, but 1 + 2
// is past 2, and the search resumes at offset 2 in the second text.
template <typename Text>
size_t TFoldedTexts::NextHoldingIn(const Text& block, const Text& needle, size_t from) const {
    const size_t count = FEnds.size();
    size_t i = from;
    size_t at = from == 0 ? 0 : FEnds[from - 1];
    while (i < count) {
        const size_t hit = block.find(needle, at);
        if (hit == Text::npos)
            return count;
        // The text the hit starts in: a few steps on, else a binary search.
        for (int step = 0; step < 8 && i < count && FEnds[i] <= hit; ++step)
            ++i;
        // The first end greater than the hit is wanted: an end is exclusive, so a hit equal to it
        // belongs to a later text, and empty texts are passed over.
        if (i < count && FEnds[i] <= hit)
            i = static_cast<size_t>(std::upper_bound(FEnds.begin() + static_cast<ptrdiff_t>(i),
                                                     FEnds.end(), static_cast<uint32_t>(hit)) -
                                    FEnds.begin());
        if (i >= count)
            return count;
        if (hit + needle.size() <= FEnds[i])
            return i;
        // It runs on into the next text: no later start in this one fits.
        at = FEnds[i];
        ++i;
    }
    return count;
}

size_t TFoldedTexts::NextHolding(size_t from, const TNeedle& needle, uint8_t position) const {
    const size_t count = FEnds.size();
    if (!needle.Possible || from >= count)
        return count;
    // A match tied to the start or end of a text needs that text's bounds, so these are tested one
    // by one.
    if (position == 1 || position == 2) {
        while (from < count && !Holds(from, needle, position))
            ++from;
        return from;
    }
    if (FIsWide)
        return NextHoldingIn(std::u16string_view(FWide), std::u16string_view(needle.Wide), from);
    return NextHoldingIn(std::string_view(FNarrow), std::string_view(needle.Narrow), from);
}

size_t TFoldedTexts::Bytes() const {
    // Capacities are counted, not sizes, so reserved but unused room is included.
    return FNarrow.capacity() + FWide.capacity() * sizeof(char16_t) +
           FEnds.capacity() * sizeof(uint32_t);
}
