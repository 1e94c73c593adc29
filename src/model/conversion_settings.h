#pragma once

// What decides a document's second currency: whether its amounts are
// recalculated, from which currency into which, at what rate and how.

#include <cstdint>

// A document data part's fields 101 to 107.
struct TConversionSettings {
    bool Recalculate = false;
    uint32_t Currency = 0;
    uint32_t RecalcCurrency = 0;
    double ExchangeRate = 1.0;
    int32_t Denominator = 1;
    uint32_t RecalcMode = 1;
};
