#pragma once

// The version gate of object records: whether a field is present in a record
// stored under a given data-format id. A record of an older format lacks the
// fields added since, which then keep their constructor defaults.

#include <string_view>

// Since id of a field that is never read from a stored record.
inline constexpr std::string_view kNeverStoredSinceId = "TMP";

// Position of the id among the data-format ids, oldest first, 1 to 6; the
// sixth is the application object's current id, read at each call. Any other
// text, the empty one included, gives 0. Exact, case-sensitive comparison.
unsigned DataFormatOrdinal(std::string_view id);

// True when a field present since `sinceId` is held by a record of format
// `recordFormatId`: false for the since id "TMP", else the since id's ordinal
// is not above the record's. Never fails.
bool IsFieldInFormat(std::string_view sinceId, std::string_view recordFormatId);
