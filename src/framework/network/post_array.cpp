/*
 * Turns request lines into names and decoded values and answers typed lookups on them. Parse fills
 * two parallel lists in which one index ties a name to its value, and the getters all search
 * through Find. They give a default for an absent name, so only Has tells it from an empty value.
 */
#include "framework/network/post_array.h"

#include "framework/core/ascii_text.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "framework/network/request.h"

namespace Network {

void TPostArray::Parse(const std::vector<std::string>& lines) {
    names_.clear();
    values_.clear();
    names_.reserve(lines.size());
    values_.reserve(lines.size());
    for (const std::string& line : lines) {
        names_.push_back(AsciiLowerCase(NameOfPair(line)));
        // The value is cut out before decoding, so a separator that decoding brings out cannot
        // shift the split.
        values_.push_back(DecodeRequestValue(ValueOfPair(line)));
    }
}

const std::string* TPostArray::Find(std::string_view name) const {
    const std::string wanted = AsciiLowerCase(std::string(name));
    // The first match wins when a name is repeated. The pointer returned leads into values_ and
    // dies with the next Parse.
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == wanted)
            return &values_[i];
    }
    return nullptr;
}

WideString TPostArray::GetWideString(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? UTF8ToUnicode_2(*value) : WideString();
}

std::string TPostArray::GetString(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? *value : std::string();
}

int32_t TPostArray::GetInteger(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? SafeStrToInt(*value) : 0;
}

TDateTime TPostArray::GetDate(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? ISOTextToDate(*value) : kNullDate;
}

bool TPostArray::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

}  // namespace Network
