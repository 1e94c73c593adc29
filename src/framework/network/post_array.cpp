#include "framework/network/post_array.h"

#include "framework/network/request.h"
#include "platform/textconv/unicode.h"

namespace Network {

namespace {

std::string AsciiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

void TPostArray::Parse(const std::vector<std::string>& lines) {
    names_.clear();
    values_.clear();
    names_.reserve(lines.size());
    values_.reserve(lines.size());
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            names_.emplace_back();
            values_.emplace_back();
            continue;
        }
        names_.push_back(AsciiLowerCase(std::string_view(line).substr(0, eq)));
        values_.push_back(DecodeRequestValue(std::string_view(line).substr(eq + 1)));
    }
}

const std::string* TPostArray::Find(std::string_view name) const {
    const std::string wanted = AsciiLowerCase(name);
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == wanted)
            return &values_[i];
    }
    return nullptr;
}

WideString TPostArray::GetWideString(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? textconv::Utf8ToUtf16(*value) : WideString();
}

std::string TPostArray::GetString(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? *value : std::string();
}

int32_t TPostArray::GetInteger(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? SafeStrToInt(*value) : 0;
}

double TPostArray::GetFloat(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? CanonicalTextToFloat(*value) : 0.0;
}

bool TPostArray::GetBoolean(std::string_view name) const {
    return GetInteger(name) != 0;
}

TDateTime TPostArray::GetDate(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? ISOTextToDate(*value) : kNullDate;
}

TDateTime TPostArray::GetTime(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? TextToTime(*value) : kNullDate;
}

TDateTime TPostArray::GetDateTime(std::string_view name) const {
    const std::string* value = Find(name);
    return value != nullptr ? ISOTextToDateTime(*value) : kNullDate;
}

bool TPostArray::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

}  // namespace Network
