#pragma once

// The exceptions of the earlier-data readers.

#include <stdexcept>
#include <string>

// A structural error in an earlier data stream: a field cut short by the end
// of the stream, a version id outside the known list, a code outside its
// range. The readers raise it with an empty message.
class ELegacy_InvalidStreamFormat : public std::runtime_error {
  public:
    explicit ELegacy_InvalidStreamFormat(const std::string& message = {})
        : std::runtime_error(message) {}
};

// A whole-file format error; no reader raises it yet.
class ELegacy_InvalidFileFormat : public ELegacy_InvalidStreamFormat {
  public:
    using ELegacy_InvalidStreamFormat::ELegacy_InvalidStreamFormat;
};

// A number text that stays malformed after cleaning (a lone minus sign), or
// whose amount lies beyond the range of Money.
class ELegacy_ConvertError : public std::invalid_argument {
  public:
    explicit ELegacy_ConvertError(const std::string& message) : std::invalid_argument(message) {}
};
