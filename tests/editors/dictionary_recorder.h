#pragma once

// An editor that notes what it hands to the customer and product lists
// (type and the columns that recognise the entry) before passing it on.

#include <vector>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/column_sets.h"
#include "framework/objects/object_type_codes.h"
#include "support/window_services.h"

template <typename TEditor>
class TDictionaryRecorder : public TEditor {
  public:
    TDictionaryRecorder() : TEditor(TestWindowServices()) {}
    void SaveToDictionary(const TBasicDataObject& object) override {
        saved.push_back({object.TypeId, object.GetChangedColumns()});
        TEditor::SaveToDictionary(object);
    }
    struct TSaved {
        uint32_t type;
        TSmartColsRange columns;
    };
    // The entries of the type, in order.
    std::vector<TSaved> Of(uint32_t type) const {
        std::vector<TSaved> found;
        for (const TSaved& entry : saved)
            if (entry.type == type)
                found.push_back(entry);
        return found;
    }
    std::vector<TSaved> saved;
};
