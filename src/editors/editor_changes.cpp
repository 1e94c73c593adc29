/*
 * Flattens an object and what lies below it into one string, so that two states can be compared as
 * texts. AppendValues calls itself for list items and children, adding to the same string.
 */
#include "editors/editor_changes.h"

#include <algorithm>
#include <vector>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"
#include "framework/objects/object_property.h"

namespace {

void AppendValues(const TBasicDataObject& object,
                  const std::vector<const TBasicDataObject*>& skipped, std::string& text) {
    // Matched by address, not by value; a skipped object drops out with its whole subtree, leaving
    // not even its type or braces.
    if (std::find(skipped.begin(), skipped.end(), &object) != skipped.end())
        return;
    text += std::to_string(object.TypeId);
    text += '{';
    if (object.IsObjectList()) {
        const auto& list = static_cast<const TBasicObjectList&>(object);
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            const TBasicDataObject* item = list.GetItem(i);
            // A deleted item leaves no trace, so adding an item and deleting it again gives the
            // earlier text.
            if (item != nullptr && !item->IsDeleted)
                AppendValues(*item, skipped, text);
        }
    } else {
        for (int32_t i = 0; i < object.GetPropertyCount(); ++i) {
            const TObjectProperty* property = object.GetPropertyAt(i);
            if (property == nullptr)
                continue;
            // Length first: no value can pass for the end of another.
            const std::string value = property->GetUTF8Text();
            // Type 7 with the values "ab" and "" gives 7{2:ab0:}. The size counts UTF-8 bytes, not
            // characters.
            text += std::to_string(value.size());
            text += ':';
            text += value;
        }
        for (int32_t i = 0; i < object.GetChildCount(); ++i)
            if (const TBasicDataObject* child = object.GetChildAt(i))
                AppendValues(*child, skipped, text);
    }
    text += '}';
}

}  // namespace

std::string DocumentValuesText(const TBasicDataObject& object,
                               std::initializer_list<const TBasicDataObject*> skipped) {
    std::string text;
    AppendValues(object, std::vector<const TBasicDataObject*>(skipped), text);
    return text;
}
