#pragma once

// One request to the request server: an ordered list of named values that a
// caller fills and that travels as name=value lines.
//
// Line format: the name, "=", then the value as UTF-8 in which "%" is written
// "%25" and each CR LF pair "%0D%0A", so that no value spans two lines and
// every value, a typed "%0D%0A" included, reads back exactly. Lone CR and LF
// bytes and "=" travel as they are: the reader splits a line at its first "="
// only, and the lines are handed over as a list, never joined.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/common_container.h"
#include "framework/core/wide_string.h"

namespace Network {

class TRequestItem {
  public:
    TRequestItem(std::string name, WideString value)
        : Name(std::move(name)), Value(std::move(value)) {}
    virtual ~TRequestItem() = default;

    virtual std::string GetValueUTF8() const;

    // A request key, or the decimal field id of a property value.
    std::string Name;
    WideString Value;
};

// Owns its items; they keep the order in which they were added, and a name
// may occur more than once (the server reads the first).
class TRequest : public CommonContainer<TRequestItem> {
  public:
    TRequest() = default;
    // Copies every item, in order.
    TRequest(const TRequest& other);
    TRequest& operator=(const TRequest&) = delete;

    // The item at the index; null when the index is not below Count.
    TRequestItem* Item(int32_t index) const;

    // Appends an item without looking for one of the same name. Numbers go
    // as decimal text, dates as "yyyy-mm-dd", lists joined with ";", and a
    // key whose presence is all that counts with an empty value.
    void Add(std::string_view name, const WideString& value);

    // Appends one line per item to out. A batch number above 0 puts the
    // number and "_" before each name; callers pass -1.
    void WriteLines(std::vector<std::string>& out, int batch = -1) const;
};

// The escaping of a value on a request line, and its inverse. Decoding keeps a
// "%" that starts neither escape as it is.
std::string EncodeRequestValue(std::string_view utf8);
std::string DecodeRequestValue(std::string_view encoded);

}  // namespace Network
