#pragma once

// The dates a new document starts with. A document's objects are built with
// no dates at all (the null date), the same for one about to be loaded from
// the data file as for one the user is about to fill: only its maker knows
// which one it makes, and only the maker was handed the clock of the run.
// So whatever makes a new document (the use cases, the copies, the payment
// documents of an invoice, the import, the conversion of earlier data, the
// designer's example) gives it its day here, and one loaded from the data
// file keeps the dates it was stored with.

#include "framework/core/canonical_text.h"

class TBasicDataObject;

// Sets every date that a new object starts with, of `object` and of all its
// parts (not the elements of its lists, which are made new on their own), to
// `day` without its time of day: the dates of issue and of the duplicate,
// the VAT date, the date of sale, the explicit due date, the corrected
// document's dates of a correction and the date of a payment. Other fields,
// and objects of other classes, are left alone.
void SetNewDocumentDates(TBasicDataObject& object, TDateTime day);
