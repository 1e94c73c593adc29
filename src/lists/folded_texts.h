#pragma once

// The texts of a list column as a type-ahead filter compares them (lower-
// cased), kept one after another in one block: typing a key then tests each
// row by a plain search in its kept text, instead of reading its cell and
// lower-casing it again. A byte per character while every text is made of
// characters lists/narrow_text.h keeps in a byte, UTF-16 once one is not.
// A text is found by its position, in the order the texts were added.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TFoldedTexts {
  public:
    // A text searched for, coded as the kept texts are.
    struct TNeedle {
        std::string Narrow;
        std::u16string Wide;
        // False when no kept text can hold it (a character kept in no byte
        // while every kept text is in bytes) or it is empty.
        bool Possible = false;
    };

    // Room for that many texts of average length, so that a column is not
    // copied as it grows; untouched room takes no memory.
    void Reserve(size_t texts);
    // Appends a text. False, and the texts are dropped, once they would
    // pass the 4 GB the positions reach.
    bool Add(std::u16string_view text);
    size_t Count() const { return FEnds.size(); }
    // The needle of a text searched for among the texts kept now.
    TNeedle Needle(std::u16string_view text) const;
    // Whether text `index` holds the needle: anywhere (position 0), at its
    // start (1) or at its end (2), as TPreparedListFilter compares a
    // lower-cased value with a record's text.
    bool Holds(size_t index, const TNeedle& needle, uint8_t position) const;
    // The first text from `from` on that holds the needle (as Holds
    // answers); Count() when none does. Anywhere in a text, the block is
    // searched as a whole rather than text by text.
    size_t NextHolding(size_t from, const TNeedle& needle, uint8_t position) const;
    // The bytes kept, for measuring.
    size_t Bytes() const;

  private:
    template <typename Text>
    static bool HoldsIn(const Text& text, const Text& needle, uint8_t position);
    template <typename Text>
    size_t NextHoldingIn(const Text& block, const Text& needle, size_t from) const;
    std::string FNarrow;
    std::u16string FWide;
    bool FIsWide = false;
    std::vector<uint32_t> FEnds;  // where each text ends
};
