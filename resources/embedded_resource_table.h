#pragma once

// The table that the generated source fills; only embedded_resource.cpp
// reads it.

#include <cstddef>

namespace resources::detail {

struct TEmbeddedEntry {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const TEmbeddedEntry kEmbeddedEntries[];
extern const std::size_t kEmbeddedEntryCount;

}  // namespace resources::detail
