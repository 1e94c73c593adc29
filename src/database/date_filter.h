#pragma once

// The dates the document queries filter by.

#include "framework/core/canonical_text.h"

namespace Dbstorage {

// `value` without its time of day (TDateProperty::TruncateToDate: a value
// outside the calendar becomes the null date).
TDateTime DateOnly(TDateTime value);

// The issue date within from ... to, as TDBStorage::InDateRange tells it of
// a head (WithinPeriod: both null are "all", which admits every document,
// one without a date too).
bool IssuedWithin(TDateTime issued, TDateTime from, TDateTime to);

}  // namespace Dbstorage
