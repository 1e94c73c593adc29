#pragma once

// A cheap stand-in for most comparisons of the interface collator: each text
// is turned into a string of one byte per character, the rank of the
// character's primary weight among the characters names are mostly made of
// (printable ASCII, the Polish letters and a few more). Two such strings
// decide the collator's order of their texts wherever their first difference
// lies between two ranked characters or at the end of one text; what they
// cannot decide (texts equal in their primary weights, which the collator
// tells apart by accents and case, and characters left unranked) the
// collator decides. Making a rank string costs a table look-up per
// character, where the collator's own sort key costs far more time and
// memory. The ranks are read from the collator itself and checked against
// it on every one- and two-character text of the ranked characters; a
// collator that orders them otherwise (a letter made of two) gets no ranks
// and every comparison is the collator's. GUI thread only.

#include <QCollator>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TCollationRanks {
  public:
    explicit TCollationRanks(const QCollator& collator);

    // The ranks of InterfaceCollator(), made again after the conventions
    // in force change.
    static const TCollationRanks& Current();

    // False when the collator did not pass the check: every rank string is
    // then empty and decides nothing.
    bool Usable() const { return FUsable; }
    // Appends the rank string of the text to `out`: a byte of 1 to 254 per
    // character up to the first unranked one, which is written as 255 and
    // ends the string. Beyond kMaxRanks characters a text counts as
    // unranked (the collator orders texts that far alike).
    void AppendRanks(std::u16string_view text, std::string& out) const;
    // The rank of a character: 1 to 254, or 0 for a character not ranked
    // (every character when the ranks are not usable).
    unsigned char RankOf(char16_t c) const { return c < kTableSize ? FRank[c] : 0; }
    // -1 or 1 when the rank strings decide the order of their texts; 0 when
    // only the collator can tell.
    static int Compare(std::string_view a, std::string_view b);

    static constexpr unsigned char kUnranked = 255;
    static constexpr size_t kMaxRanks = 64;

  private:
    static constexpr size_t kTableSize = 0x180;
    std::array<unsigned char, kTableSize> FRank{};  // 0: not ranked
    bool FUsable = false;
};
