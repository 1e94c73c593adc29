#include "framework/core/cell_compare.h"

#include <cstring>

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"

namespace {

template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareISODateTexts(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return Order(!a.empty(), !b.empty());
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == '-' || a[i] == b[i])
            continue;
        return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
    return 0;
}

int CompareCellTexts(const WideString& a, const WideString& b, int columnType) {
    switch (columnType) {
        case 1:
        case 2:
        case 3:
            return Order(SafeStrToInt(a), SafeStrToInt(b));
        case 4:
        case 5:
            return Order(CanonicalTextToFloat(UnicodeToUTF8_2(a)),
                         CanonicalTextToFloat(UnicodeToUTF8_2(b)));
        case 6:
        case 10:
        case 12: {
            // glibc collates UTF-8 under the locale's rules; the application
            // sets LC_COLLATE from the user's environment at start-up.
            const int r = std::strcoll(UnicodeToUTF8_2(a).c_str(), UnicodeToUTF8_2(b).c_str());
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
