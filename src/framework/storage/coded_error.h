#pragma once

// The storage and the request handlers refuse an operation by throwing a
// database error code; the request server turns it into a FAIL reply (or an
// EDatabaseError on its direct paths) with the code's translated text.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace Dbstorage {

// The codes the storage, the catalogue queries and the request handlers raise.
namespace DbError {
inline constexpr uint32_t kQueryFailed = 5;               // no store for the object type
inline constexpr uint32_t kInvalidRequest = 7;            // a required request key is missing
inline constexpr uint32_t kEmptyQueryResult = 10;         // the data a service needs are not there
inline constexpr uint32_t kUnknownObjectType = 12;        // no class can be built for the type
inline constexpr uint32_t kUnknownActionType = 13;        // no handler for the action or sub-action
inline constexpr uint32_t kObjectDoesntExist = 14;        // the store does not hold the id
inline constexpr uint32_t kOperationForbidden = 15;       // the store keeps no directory
inline constexpr uint32_t kQueryDoesntExist = 22;         // no catalogue query of that kind
inline constexpr uint32_t kDuplicatedObject = 23;         // duplicates refused
inline constexpr uint32_t kCsvLacksRequiredColumns = 24;  // an import lacks a key field
inline constexpr uint32_t kCsvInvalidColumnCount = 25;    // a CSV row of another width
}  // namespace DbError

class ECodedError : public std::runtime_error {
  public:
    explicit ECodedError(uint32_t code)
        : std::runtime_error("database error " + std::to_string(code)), FCode(code) {}
    // A refusal with a translated text of its own (UTF-8) that names what was
    // refused; an empty text leaves the code's general text in force.
    ECodedError(uint32_t code, std::string text)
        : std::runtime_error("database error " + std::to_string(code)),
          FCode(code),
          FText(std::move(text)) {}
    uint32_t Code() const { return FCode; }
    const std::string& Text() const { return FText; }

  private:
    uint32_t FCode;
    std::string FText;
};

}  // namespace Dbstorage
