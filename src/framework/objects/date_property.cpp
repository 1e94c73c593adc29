#include <cmath>

#include "framework/objects/typed_properties.h"

TDateProperty::TDateProperty(TPropertyOwner* owner, TDateTime initial, TFieldId fieldId,
                             const std::string& sinceId)
    : TFixedWidthProperty(fieldId, kTypeDate, sinceId, initial) {
    TruncateToDate(FValue);
    AttachTo(owner);
}

namespace {

// The day numbers of 0001-01-01 and 9999-12-31.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958465.0;

}  // namespace

void TDateProperty::TruncateToDate(TDateTime& value) {
    // Every whole day from the first to the last day of the calendar is a
    // date, so decoding it and encoding it again gives it back unchanged; a
    // load truncates every date it reads, so the day is taken directly. The
    // + 0.0 turns the -0.0 of a time before midnight of day 0 into the 0.0
    // that encoding gives.
    const double whole = std::trunc(value);
    value =
        std::isfinite(whole) && whole >= kFirstDay && whole <= kLastDay ? whole + 0.0 : kNullDate;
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
