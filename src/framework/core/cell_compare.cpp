/*
 * Compares two list cells by column type. CompareCellTexts turns both texts into the values their
 * type stands for and hands the pair to Order, except that dates compare as text and text columns
 * go through the caller's function. A caller can also build money keys once with AmountCellKeyOf
 * and compare them many times without reading the texts again.
 */
#include "framework/core/cell_compare.h"

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"

namespace {

// Uses only <, so a pair where neither side is less, such as one with a NaN, counts as equal.
template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareCodePointTexts(const WideString& a, const WideString& b) {
    // UTF-16 units order surrogate pairs below U+E000..U+FFFF; UTF-8 bytes
    // order them by code point.
    return Order(UnicodeToUTF8_2(a), UnicodeToUTF8_2(b));
}

int CompareISODateTexts(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return Order(!a.empty(), !b.empty());
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == '-' || a[i] == b[i])
            continue;
        // The first difference decides, as year, month and day stand in falling weight:
        // "2024-03-09" against "2024-03-10" differs at '0' < '1' and gives -1.
        return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
    return 0;
}

TAmountCellKey AmountCellKeyOf(const WideString& text) {
    const std::string utf8 = UnicodeToUTF8_2(text);
    TAmountCellKey key;
    key.Exact = ParseCanonicalMoneyTotal(utf8, key.Amount);
    // Filled even for an exact amount, as the other key of a pair may have only its number.
    key.Number = CanonicalTextToFloat(utf8);
    return key;
}

int CompareAmountCellKeys(const TAmountCellKey& a, const TAmountCellKey& b) {
    if (a.Exact && b.Exact)
        return Order(a.Amount, b.Amount);
    return Order(a.Number, b.Number);
}

int CompareCellTexts(const WideString& a, const WideString& b, int columnType,
                     TCellTextCompare textOrder) {
    switch (columnType) {
        case 1:
        case 2:
        case 3:
            return Order(SafeStrToInt(a), SafeStrToInt(b));
        case 4:
            return Order(CanonicalTextToFloat(UnicodeToUTF8_2(a)),
                         CanonicalTextToFloat(UnicodeToUTF8_2(b)));
        case 5:
            return CompareAmountCellKeys(AmountCellKeyOf(a), AmountCellKeyOf(b));
        case 6:
        case 10:
        case 12: {
            const int r = textOrder(a, b);
            // Reduces the answer of textOrder to its sign.
            return Order(r, 0);
        }
        case 7:
            return Order(ISOTextToDateTime(UnicodeToUTF8_2(a)),
                         ISOTextToDateTime(UnicodeToUTF8_2(b)));
        case 8:
            return CompareISODateTexts(UnicodeToUTF8_2(a), UnicodeToUTF8_2(b));
        case 9:
            return Order(TextToTime(UnicodeToUTF8_2(a)), TextToTime(UnicodeToUTF8_2(b)));
        default:
            return 0;
    }
}
