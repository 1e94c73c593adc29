// The reader of the central bank's rate tables, read from the network: a
// file it refuses gives ERateTableError; a table it accepts holds only
// positions that can reach a currency (a rate and a denominator above zero),
// and its positions are found again by their codes.

#include <cmath>

#include "fuzz_support.h"
#include "platform/rates/rate_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = InputBytes(data, size);
    rates::TRateTable table;
    try {
        table = rates::ParseRateTable(bytes);
    } catch (const rates::ERateTableError&) {
        return 0;
    }
    FUZZ_CHECK(!table.positions.empty());
    for (const rates::TRatePosition& position : table.positions) {
        FUZZ_CHECK(std::isfinite(position.rate) && position.rate > 0);
        FUZZ_CHECK(position.denominator > 0);
        const int found = rates::FindCurrencyByCode(table, position.code);
        FUZZ_CHECK(found >= 0 && table.positions[static_cast<size_t>(found)].code == position.code);
    }
    return 0;
}
