/*
 * Finds where chosen values lie in a store's records, so that they can be read without building
 * the object. Prepare runs once and turns fields into positions and the starts that are the same
 * in every record. Open or OpenTo then runs for each record and fills in the starts that depend on
 * text lengths. These starts are shared state: they belong to the record opened last.
 */
#include "database/record_part.h"

#include <algorithm>
#include <stdexcept>

#include "framework/objects/typed_properties.h"
#include "framework/storage/global_container.h"

namespace Dbstorage {

namespace {

[[noreturn]] void ThrowShortRecord() {
    throw std::out_of_range("a stored record is shorter than its values");
}

}  // namespace

bool TRecordPart::Prepare(const TDBStorage& storage, int32_t type,
                          const std::type_info& objectClass,
                          const std::vector<TFieldForm>& fields) {
    using TForm = TRecordLayout::TForm;
    Store = storage.GetStore(type);
    Layout = Store != nullptr ? Store->Layout() : nullptr;
    if (Layout == nullptr || Layout->Class() != objectClass)
        return false;
    size_t last = 0;
    for (const TFieldForm& field : fields) {
        const int32_t position = Layout->PositionOf(static_cast<TFieldId>(field.Field));
        if (position < 0 || Layout->Field(static_cast<size_t>(position)).Form != field.Form)
            return false;
        Fields.push_back(static_cast<size_t>(position));
        LengthBytes.push_back(field.Form == TForm::Text1 ? 1 : field.Form == TForm::Text2 ? 2 : 0);
        last = std::max(last, static_cast<size_t>(position));
    }
    const size_t walked = fields.size() == 0 ? 0 : last + 1;
    Starts.assign(walked + 1, 0);
    FirstText = walked;
    // With a first value 8 bytes wide and a Text1 after it, Starts[0] is 4, Starts[1] is 12 and
    // FirstText is 1; the later starts wait for WalkTo.
    uint32_t at = 4;
    for (size_t k = 0; k < walked; ++k) {
        const TForm form = Layout->Field(k).Form;
        Forms.push_back(form);
        if (FirstText == walked) {
            Starts[k] = at;
            if (form == TForm::Text1 || form == TForm::Text2)
                FirstText = k;
            else
                at += static_cast<uint32_t>(TRecordLayout::FixedWidthOf(form));
        }
    }
    if (FirstText == walked)
        Starts[walked] = at;
    return true;
}

void TRecordPart::Open(std::string_view record) {
    WalkTo(record, Forms.size());
}

// Starts beyond value k keep what an earlier record left, so only value k and those at lower
// positions can be read now.
void TRecordPart::OpenTo(std::string_view record, size_t k) {
    WalkTo(record, Fields[k] + 1);
}

void TRecordPart::WalkTo(std::string_view record, size_t end) {
    if (end <= FirstText) {
        if (record.size() < Starts[end])
            ThrowShortRecord();
        return;
    }
    size_t at = Starts[FirstText];
    for (size_t j = FirstText; j < end; ++j) {
        Starts[j] = static_cast<uint32_t>(at);
        at += TRecordLayout::EncodedValueSize(Forms[j], record, at);
    }
    if (at > record.size())
        ThrowShortRecord();
    // The end of the last value walked, which Bytes needs to cut a text to its length.
    Starts[end] = static_cast<uint32_t>(at);
}

}  // namespace Dbstorage
