#include "database/date_filter.h"

#include "framework/objects/typed_properties.h"

namespace Dbstorage {

TDateTime DateOnly(TDateTime value) {
    TDateProperty::TruncateToDate(value);
    return value;
}

bool IssuedWithin(TDateTime issued, TDateTime from, TDateTime to) {
    if (from == kNullDate && to == kNullDate)
        return true;
    const TDateTime date = DateOnly(issued);
    return date >= DateOnly(from) && date <= DateOnly(to);
}

}  // namespace Dbstorage
