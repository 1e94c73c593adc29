#pragma once

// The version gate of object records: whether a field is present in a record
// stored under a given data-format id. A record of an older format lacks the
// fields added since, which then keep their constructor defaults.

#include <string_view>

// Since id of a field that is never read from a stored record.
inline constexpr std::string_view kNeverStoredSinceId = "TMP";

// Position of the id among the data-format ids, oldest first, 1 to 6, and 7
// for an id a later version writes (IsLaterFormatId: its records hold every
// field this version knows). Any other text, the empty one included, gives
// 0. Exact, case-sensitive comparison; reads no run's state.
unsigned DataFormatOrdinal(std::string_view id);

// True when a field present since `sinceId` is held by a record of format
// `recordFormatId`: false for the since id "TMP", else the since id's ordinal
// is not above the record's. Never fails.
bool IsFieldInFormat(std::string_view sinceId, std::string_view recordFormatId);
