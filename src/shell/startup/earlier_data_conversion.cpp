/*
 * Keeps the registered conversion as a plain pointer in the application context, so each context
 * has its own, null until one is set.
 */
#include "shell/startup/earlier_data_conversion.h"
#include "platform/context/application_context.h"

namespace {
// The run's value: a part of the application context.
TEarlierDataConversion*& Conversion() {
    struct TPart {
        TEarlierDataConversion* value = nullptr;
    };
    return ApplicationContext().Part<TPart>().value;
}

}  // namespace

TEarlierDataConversion* EarlierDataConversion() {
    return Conversion();
}

TEarlierDataConversion* SetEarlierDataConversion(TEarlierDataConversion* conversion) {
    TEarlierDataConversion* previous = Conversion();
    Conversion() = conversion;
    return previous;
}

uint32_t ConversionPercentage(uint32_t done, uint32_t total) {
    if (total == 0)
        return 0;
    // Widened before multiplying, as 50,000,000 * 100 exceeds 32 bits. The division rounds down: 2
    // of 3 gives 66.
    return static_cast<uint32_t>(uint64_t{done} * 100 / total);
}
