#include "framework/objects/typed_properties.h"

TDateProperty::TDateProperty(TPropertyOwner* owner, TDateTime initial, TFieldId fieldId,
                             const std::string& sinceId)
    : TFixedWidthProperty(fieldId, kTypeDate, sinceId, initial) {
    TruncateToDate(FValue);
    AttachTo(owner);
}

void TDateProperty::TruncateToDate(TDateTime& value) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);  // a value outside the calendar gives day 0
    if (!TryEncodeDate(year, month, day, value))
        value = kNullDate;
}

TDateProperty& TDateProperty::operator=(TDateTime value) {
    TruncateToDate(value);
    FValue = value;
    return *this;
}

namespace {

TDateTime DateOf(TDateTime value) {
    TDateProperty::TruncateToDate(value);
    return value;
}

}  // namespace

bool TDateProperty::operator>(TDateTime value) const {
    return FValue > DateOf(value);
}

bool TDateProperty::operator<(TDateTime value) const {
    return FValue < DateOf(value);
}

bool TDateProperty::operator>=(TDateTime value) const {
    return FValue >= DateOf(value);
}

bool TDateProperty::operator<=(TDateTime value) const {
    return FValue <= DateOf(value);
}

std::string TDateProperty::GetUTF8Text() const {
    return DateToISOText(FValue);
}

void TDateProperty::SetUTF8Text(const std::string& text) {
    FValue = ISOTextToDate(text);
}

void TDateProperty::ReadValue(TStream& stream, const std::string& recordFormatId) {
    if (!IsStoredIn(recordFormatId))
        return;
    TDateTime value = ReadLittleEndian<TDateTime>(stream);
    TruncateToDate(value);
    FValue = value;
}
