#pragma once

// Fields of a document's data part (TBasicDocumentData) that the queries
// read by number; the document queries return them as columns of the same
// numbers.

#include <cstdint>

namespace Dbstorage {

inline constexpr int32_t kKindField = 92;
inline constexpr int32_t kNumberField = 93;
inline constexpr int32_t kIssueDateField = 94;
inline constexpr int32_t kDuplicateField = 98;

}  // namespace Dbstorage
