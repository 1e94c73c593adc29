#include "shell/startup/earlier_data_conversion.h"

namespace {
TEarlierDataConversion* gConversion = nullptr;
}

TEarlierDataConversion* EarlierDataConversion() {
    return gConversion;
}

TEarlierDataConversion* SetEarlierDataConversion(TEarlierDataConversion* conversion) {
    TEarlierDataConversion* previous = gConversion;
    gConversion = conversion;
    return previous;
}

uint32_t ConversionPercentage(uint32_t done, uint32_t total) {
    if (total == 0)
        return 0;
    return static_cast<uint32_t>(uint64_t{done} * 100 / total);
}
