#pragma once

// Helpers of the object-model tests: an object's record bytes and a column
// set from a list.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "framework/core/stream.h"
#include "framework/objects/basic_data_object.h"

// The bytes WriteRecord writes of the object.
inline std::string RecordOf(const TBasicDataObject& object) {
    TMemoryStream stream;
    object.WriteRecord(stream);
    return stream.Bytes();
}

inline TSmartColsRange Columns(std::initializer_list<uint32_t> columns) {
    TSmartColsRange set;
    for (uint32_t c : columns)
        set.Include(c);
    return set;
}
