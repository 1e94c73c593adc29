#pragma once

// An invoice's calculation mode (field 140 of the invoice data). The code
// passes a mode as a TCalcMode; the stored number is read and written only
// where the record, a query's columns or the settings hold it (StoredCalcMode
// and CalcModeOf).
//
// Code that decides per mode switches over every mode without a `default:`,
// so that the compiler (-Wswitch) names each such place when a mode is added.
// A stored number that names no mode (0 where there is no invoice, or a
// damaged record) keeps its value and falls past every switch; each switch is
// followed by the answer for "no mode".

#include <cstdint>

enum class TCalcMode : uint32_t {
    kCalcNet = 1,    // lines carry net amounts; tax and gross exist per rate
    kCalcGross = 2,  // lines carry gross amounts; net and tax exist per rate
    kCalcMixed = 3,  // every line in full; totals are sums of lines
};
using enum TCalcMode;

// The stored number of a mode.
constexpr uint32_t StoredCalcMode(TCalcMode mode) {
    return static_cast<uint32_t>(mode);
}

// The mode a stored number names, the number kept as it is (see above).
constexpr TCalcMode CalcModeOf(uint32_t stored) {
    return static_cast<TCalcMode>(stored);
}

// Writes the stored number, for test messages and traces.
template <class TStream>
auto operator<<(TStream& out, TCalcMode mode) -> decltype(out << uint32_t{}) {
    return out << StoredCalcMode(mode);
}
