#pragma once

// The request server's reading of one request: the name=value lines as two
// parallel lists, names lower-cased (ASCII), values as raw UTF-8 with the line
// escapes of request.h undone. Lookups ignore the case of the asked name and
// take the first line of that name. Nothing here throws: a line without "="
// gives an empty name and value, a missing name or an unreadable value gives
// the getter's default (empty, 0, false, the null date).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/wide_string.h"

namespace Network {

class TPostArray {
  public:
    // Replaces what was parsed before by the given lines.
    void Parse(const std::vector<std::string>& lines);

    // The value decoded from UTF-8.
    WideString GetWideString(std::string_view name) const;
    // The raw UTF-8 bytes.
    std::string GetString(std::string_view name) const;
    // Digits and a leading minus only (SafeStrToInt); 0 when out of range.
    int32_t GetInteger(std::string_view name) const;
    // "yyyy-mm-dd".
    TDateTime GetDate(std::string_view name) const;
    bool Has(std::string_view name) const;

    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<std::string>& Values() const { return values_; }

  private:
    // The first value of the name; null when no line has it.
    const std::string* Find(std::string_view name) const;

    std::vector<std::string> names_;
    std::vector<std::string> values_;
};

}  // namespace Network
