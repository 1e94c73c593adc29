#pragma once

// What the fuzz targets share: the input as text, and a check that stops the
// run with a message (libFuzzer then keeps the input that broke it).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string InputBytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A broken promise of the code under test: report it and abort.
#define FUZZ_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)
