#pragma once

// The margin schemes of the VAT act, one of which every margin invoice names.
// A business sells under one of them: it is chosen once, kept in the settings
// (TMySettings::MarginScheme), and each margin invoice prints its wording.

#include <string_view>

enum class TMarginScheme : int {
    None = 0,  // not chosen yet
    TravelAgents = 1,
    SecondHandGoods = 2,
    WorksOfArt = 3,
    CollectorsItemsAndAntiques = 4,
};
inline constexpr int kLastMarginScheme =
    static_cast<int>(TMarginScheme::CollectorsItemsAndAntiques);

// The key of a scheme's wording in section MARGIN of the document language
// files: the Polish file holds the wording of the act, the others its
// translation. Empty for None and for a value out of range.
inline std::string_view MarginSchemeKey(int scheme) {
    switch (static_cast<TMarginScheme>(scheme)) {
        case TMarginScheme::TravelAgents:
            return "SchemeTravelAgents";
        case TMarginScheme::SecondHandGoods:
            return "SchemeSecondHandGoods";
        case TMarginScheme::WorksOfArt:
            return "SchemeWorksOfArt";
        case TMarginScheme::CollectorsItemsAndAntiques:
            return "SchemeCollectorsItemsAndAntiques";
        case TMarginScheme::None:
            break;
    }
    return {};
}
