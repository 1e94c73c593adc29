#pragma once

// The dates a document shows, and the one rule by which a list or a query
// takes a document into a period of its dates of issue.

#include "framework/core/canonical_text.h"

// The first and the last day a date field shows and takes: 1 January 1900
// and 31 December 9999 (before 1900 a day would fall on the null date or
// below it; the year has four digits).
inline constexpr TDateTime kFirstShownDate = 2.0;
inline constexpr TDateTime kLastShownDate = 2958465.0;

// Whether the value is a day from kFirstShownDate to kLastShownDate (its
// time of day aside). A stored date that is not (the null date, not a
// number, infinite, out of the calendar, before 1900) is shown as no date.
bool IsShownDate(TDateTime value);

// The period of no dates: "all". A list whose period filter is at "all"
// hands on these ends (or empty texts, which read as them).
inline constexpr TDateTime kAllPeriodFrom = kNullDate;
inline constexpr TDateTime kAllPeriodTo = kNullDate;

// Whether the period from ... to (whole days, both inclusive) is "all".
bool IsAllPeriod(TDateTime from, TDateTime to);

// Whether a document dated `date` lies in the period from ... to. "All"
// takes every document, also one whose stored date is no shown date: such
// a document is in no month, but never out of every list. Any other period
// takes the whole days within it.
bool WithinPeriod(TDateTime date, TDateTime from, TDateTime to);
