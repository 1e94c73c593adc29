#pragma once

// Every property value of a stored object's tree, for comparing a document
// with what loads back: its own fields, then each part and each element of
// each list, depth first, in child order.

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"

using TTreeValues = std::vector<std::pair<int32_t, WideString>>;

inline TTreeValues ObjectTreeValues(const TBasicDataObject& object) {
    std::vector<TBasicDataObject::TDBField> fields;
    object.GetFieldValues(fields);
    TTreeValues values;
    for (const auto& field : fields)
        values.emplace_back(field.Column, field.Value);
    const auto append = [&values](const TBasicDataObject& part) {
        for (auto& value : ObjectTreeValues(part))
            values.push_back(std::move(value));
    };
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        const TBasicDataObject& child = *object.GetChildAt(i);
        if (!child.IsObjectList()) {
            append(child);
            continue;
        }
        const auto& list = static_cast<const TBasicObjectList&>(child);
        for (int32_t item = 0; item < list.GetCount(); ++item)
            append(*list.GetItem(item));
    }
    return values;
}
