/*
 * Implements what the property kinds share. Type code and since id are looked up in the properties
 * index by field id, while the UTF-8 accessors, Assign and WriteValue are built on the GetText,
 * SetText and AppendValue of each kind.
 */
#include "framework/objects/object_property.h"

#include "framework/core/text_conversion.h"
#include "framework/objects/data_format_gate.h"
#include "framework/objects/record_writer.h"

TObjectProperty::TObjectProperty(TFieldId fieldId, int32_t typeCode, const std::string& sinceId)
    : FFieldId(fieldId) {
    TObjectPropertiesIndex::Instance().Register(fieldId, typeCode, sinceId);
}

int32_t TObjectProperty::GetTypeCode() const {
    // The constructor registered the field id, so the entry is used without a null check.
    return TObjectPropertiesIndex::Instance().Entry(FFieldId)->TypeCode;
}

const std::string& TObjectProperty::GetSinceId() const {
    return TObjectPropertiesIndex::Instance().Entry(FFieldId)->SinceId;
}

std::string TObjectProperty::GetUTF8Text() const {
    return UnicodeToUTF8_2(GetText());
}

void TObjectProperty::SetUTF8Text(const std::string& text) {
    SetText(UTF8ToUnicode_2(text));
}

void TObjectProperty::Assign(const TObjectProperty& other) {
    // Going through the text lets properties of different kinds be assigned to each other.
    SetText(other.GetText());
}

void TObjectProperty::AttachTo(TPropertyOwner* owner) {
    if (owner != nullptr)
        owner->AddProperty(this);
}

bool TObjectProperty::IsStoredIn(const std::string& recordFormatId) const {
    // Asked for every field of every record read: the entry directly, and
    // most fields are as old as the format (no since id).
    const std::string& sinceId = TObjectPropertiesIndex::Instance().Entry(FFieldId)->SinceId;
    return sinceId.empty() || IsFieldInFormat(sinceId, recordFormatId);
}

void TObjectProperty::WriteValue(TStream& stream) const {
    TRecordWriter writer(stream, 64);
    AppendValue(writer);
    // Passes on what the writer still holds before it goes out of scope.
    writer.Flush();
}

TRecordShape TObjectProperty::RecordShape() const {
    return {};
}
