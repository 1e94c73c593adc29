#pragma once

// The keys of the translated captions of catalogue queries and fields, both
// looked up in the active GUI language: field captions in section DBALIASES,
// query captions in section QUERYALIASES. A query kind or field outside the
// tables has no caption.

#include <cstdint>
#include <span>
#include <string_view>

namespace Dbstorage {

inline constexpr std::string_view kFieldCaptionSection = "DBALIASES";
inline constexpr std::string_view kQueryCaptionSection = "QUERYALIASES";

struct TCaptionKey {
    int32_t Id;  // field id, store type code or query kind
    std::string_view Key;
};

// The 189 fields that have a caption, in ascending id order. Keys are kept as
// the language files spell them, misspellings included.
// Tests only: they check with it that both GUI language files hold a text for every field.
std::span<const TCaptionKey> FieldCaptionKeys();

// The key of the caption; empty for one without a caption.
std::string_view FieldCaptionKey(int32_t fieldId);
std::string_view QueryCaptionKey(int32_t kind);

}  // namespace Dbstorage
