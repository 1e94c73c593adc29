/*
 * Turns a request's items into name=value lines and escapes or unescapes their values. Each value
 * passes through GetValueUTF8 and then EncodeRequestValue; DecodeRequestValue reverses that with
 * the same two constants, so both functions must change together.
 */
#include "framework/network/request.h"

#include "framework/core/text_conversion.h"

namespace Network {

namespace {

constexpr std::string_view kEscapedPercent = "%25";
constexpr std::string_view kEscapedLineBreak = "%0D%0A";

}  // namespace

std::string TRequestItem::GetValueUTF8() const {
    return UnicodeToUTF8_2(Value);
}

TRequest::TRequest(const TRequest& other) : CommonContainer<TRequestItem>() {
    for (const TRequestItem* item : other.Items)
        CommonContainer::Add(new TRequestItem(*item));
}

TRequestItem* TRequest::Item(int32_t index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return Items[static_cast<size_t>(index)];
}

void TRequest::Add(std::string_view name, const WideString& value) {
    CommonContainer::Add(new TRequestItem(std::string(name), value));
}

void TRequest::WriteLines(std::vector<std::string>& out, int batch) const {
    // Batch 2 turns the name "id" into "2_id"; the default of -1, like 0, leaves it bare.
    const std::string prefix = batch > 0 ? std::to_string(batch) + "_" : std::string();
    for (const TRequestItem* item : Items)
        out.push_back(prefix + item->Name + "=" + EncodeRequestValue(item->GetValueUTF8()));
}

std::string EncodeRequestValue(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // A typed "%0D%0A" becomes "%250D%250A", so decoding cannot take it for a line break.
        if (c == '%') {
            out += kEscapedPercent;
        } else if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            out += kEscapedLineBreak;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string DecodeRequestValue(std::string_view encoded) {
    std::string out;
    out.reserve(encoded.size());
    size_t i = 0;
    while (i < encoded.size()) {
        // Decoded output is never scanned again: in "%250D" the "%25" gives "%", then "0D" follows
        // as plain text, not as part of an escape.
        const std::string_view rest = encoded.substr(i);
        if (rest.starts_with(kEscapedLineBreak)) {
            out += "\r\n";
            i += kEscapedLineBreak.size();
        } else if (rest.starts_with(kEscapedPercent)) {
            out += '%';
            i += kEscapedPercent.size();
        } else {
            out += encoded[i];
            ++i;
        }
    }
    return out;
}

}  // namespace Network
