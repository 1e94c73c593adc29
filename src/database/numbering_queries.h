#pragma once

// The two kinds behind document numbering. They add no columns: the request
// server's numbering services build the request themselves and read at most
// one value from it. A document kind outside 1 to 13 gives no value, not an
// error.

#include "database/store_catalogue.h"

namespace Dbstorage {

// Kind 24, parameter 0 the document kind, optional parameter 1 the other
// kinds (";"-separated) numbered in the same series: the number of the
// document of those kinds that stands last in the store of document data (the one saved most
// recently), not the highest. Throws ECodedError 7 without parameters or for
// a series entry that names no kind, 5 when the document data store is
// missing.
void RunLastSeqNoQuery(TDBStorage& storage, TQueryRequest& request);

// Kind 25, parameters: document kind, document date "yyyy-mm-dd", prefix
// template, suffix template, width, and optionally the other kinds
// (";"-separated) numbered in the same series. The prefix and suffix are
// expanded for the date; among the stored numbers of those kinds made of the
// prefix, digits and the suffix, the highest running number (compared by
// value, of any length: running_number.h) plus 1, left-padded with "0" to the
// width (a width below 1 pads nothing), goes between them. With no matching
// number the running number is 1. The number proposed is therefore never one
// of those stored. Throws ECodedError 7 for fewer than 5 parameters or a
// series entry that names no kind, 5 when the document data store is
// missing, 10 with a text saying so when the number would be longer than a
// document number holds (TVarcharProperty::kMaxBytes): the numbering can go
// no further under that template.
void RunNextSeqNoQuery(TDBStorage& storage, TQueryRequest& request);

}  // namespace Dbstorage
