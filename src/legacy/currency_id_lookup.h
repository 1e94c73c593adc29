#pragma once

// How the conversion of earlier files finds a currency's id: on its own, so
// that the converter's interface need not include the mapping of every
// document class.

#include <cstdint>
#include <functional>
#include <string>

namespace Legacy {

// The id of the current currency whose ISO code is the text (exact); 0 when
// there is none.
using TCurrencyIdLookup = std::function<int32_t(const std::string& isoCode)>;

}  // namespace Legacy
