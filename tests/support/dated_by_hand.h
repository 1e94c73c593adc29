#pragma once

// For a document a test fills by hand instead of through the services that
// make documents: the dates a new document starts at the day it is made
// (SetNewDocumentDates) get the test's day where the test gave none, and
// the dates the test set stay as it set them.

#include <cstdint>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"
#include "model/new_document_dates.h"

namespace testsupport {

inline void CollectDateProperties(TBasicDataObject& object, std::vector<TDateProperty*>& dates) {
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i)
        if (auto* date = dynamic_cast<TDateProperty*>(object.GetPropertyAt(i)))
            dates.push_back(date);
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject* child = object.GetChildAt(i);
        if (child != nullptr && !child->IsObjectList())
            CollectDateProperties(*child, dates);
    }
}

inline void DateUndatedAsNew(TBasicDataObject& document, TDateTime day) {
    std::vector<TDateProperty*> dates;
    CollectDateProperties(document, dates);
    std::vector<TDateTime> given;
    given.reserve(dates.size());
    for (const TDateProperty* date : dates)
        given.push_back(date->GetValue());
    SetNewDocumentDates(document, day);
    for (size_t i = 0; i < dates.size(); ++i)
        if (given[i] != kNullDate)
            *dates[i] = given[i];
}

}  // namespace testsupport
