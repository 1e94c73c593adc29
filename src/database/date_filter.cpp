/*
 * Reduces dates to whole days before checking them against a period.
 */
#include "database/date_filter.h"

#include "framework/core/document_dates.h"
#include "framework/objects/typed_properties.h"

namespace Dbstorage {

TDateTime DateOnly(TDateTime value) {
    TDateProperty::TruncateToDate(value);
    return value;
}

// With times kept, 15:00 on the last day is later than a midnight `to`.
bool IssuedWithin(TDateTime issued, TDateTime from, TDateTime to) {
    return WithinPeriod(DateOnly(issued), DateOnly(from), DateOnly(to));
}

}  // namespace Dbstorage
