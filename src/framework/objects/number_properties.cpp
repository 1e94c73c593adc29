/*
 * Implements construction, assignment and text conversion for the fixed-width number properties,
 * and keeps the table that maps change-handler invokers to 16-bit numbers. A constructor that
 * takes an owner sets the value first and attaches afterwards. Text setters of the boolean,
 * unsigned, double and money properties end in operator=, so the value passes FOnChange.Filter,
 * whereas the integer and byte setters write FValue directly. Binary arithmetic yields
 * free-standing properties that belong to no owner.
 */
#include <array>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/objects/typed_properties.h"

namespace handler_slot {

namespace {

// Slot 0 stays unused because 0 is the answer for a full table, which leaves numbers 1 to 32767.
constexpr size_t kNumbers = 1 << 15;

// A function-local static is initialised on first use, so the table is ready even when another
// static initialiser asks for a number.
std::array<std::atomic<TAnyInvoker>, kNumbers>& Invokers() {
    static std::array<std::atomic<TAnyInvoker>, kNumbers> invokers{};
    return invokers;
}

}  // namespace

// Each call takes a new slot, even for an invoker already numbered, so the caller should keep the
// number. The first call gets 1, the 32767th gets 32767 and the next gets 0. Relaxed order
// suffices for distinct numbers; the release store pairs with the acquire load in InvokerOf.
uint16_t NumberInvoker(TAnyInvoker invoker) {
    static std::atomic<uint32_t> next{1};
    const uint32_t number = next.fetch_add(1, std::memory_order_relaxed);
    if (number >= kNumbers)
        return 0;
    Invokers()[number].store(invoker, std::memory_order_release);
    return static_cast<uint16_t>(number);
}

// Expects a number given by NumberInvoker, as the index is not range-checked. Slot 0 is never
// written and gives null.
TAnyInvoker InvokerOf(uint16_t number) {
    return Invokers()[number].load(std::memory_order_acquire);
}

}  // namespace handler_slot

WideString TAsciiTextProperty::GetText() const {
    return AsciiToWide(GetUTF8Text());
}

void TAsciiTextProperty::SetText(const WideString& text) {
    // Characters outside ASCII cannot be part of a number or a date; they
    // become "?", which every reader drops or rejects.
    SetUTF8Text(WideToAscii(text));
}

// ---- boolean

TBooleanProperty::TBooleanProperty(TPropertyOwner* owner, bool initial, TFieldId fieldId,
                                   const std::string& sinceId)
    : TFixedWidthProperty(fieldId, kTypeBoolean, sinceId, initial ? 1 : 0) {
    AttachTo(owner);
}

TBooleanProperty& TBooleanProperty::operator=(bool value) {
    // What is stored is the filter's answer, not the argument, reduced to 1 or 0.
    FValue = FOnChange.Filter(value) ? 1 : 0;
    return *this;
}

std::string TBooleanProperty::GetUTF8Text() const {
    return FValue != 0 ? "1" : "0";
}

void TBooleanProperty::SetUTF8Text(const std::string& text) {
    *this = SafeStrToInt(text) != 0;
}

// ---- integer

TIntegerProperty::TIntegerProperty(TPropertyOwner* owner, int32_t initial, TFieldId fieldId,
                                   const std::string& sinceId)
    : TFixedWidthProperty(fieldId, kTypeInteger, sinceId, initial) {
    AttachTo(owner);
}

std::string TIntegerProperty::GetUTF8Text() const {
    return IntToAnsiText(FValue);
}

void TIntegerProperty::SetUTF8Text(const std::string& text) {
    FValue = SafeStrToInt(text);
}

// ---- unsigned integer

TUnsignedIntegerProperty::TUnsignedIntegerProperty(TPropertyOwner* owner, uint32_t initial,
                                                   TFieldId fieldId, const std::string& sinceId)
    : TFixedWidthProperty(fieldId, kTypeUnsignedInteger, sinceId, initial) {
    AttachTo(owner);
}

TUnsignedIntegerProperty& TUnsignedIntegerProperty::operator=(uint32_t value) {
    FValue = FOnChange.Filter(value);
    return *this;
}

std::string TUnsignedIntegerProperty::GetUTF8Text() const {
    // Values above 2147483647 are written as negative numbers: 4294967295 becomes "-1". The cast
    // in SetUTF8Text maps -1 back to 4294967295.
    return IntToAnsiText(static_cast<int32_t>(FValue));
}

void TUnsignedIntegerProperty::SetUTF8Text(const std::string& text) {
    *this = static_cast<uint32_t>(SafeStrToInt(text));
}

// ---- double

TDoubleProperty::TDoubleProperty(TPropertyOwner* owner, double initial, TFieldId fieldId,
                                 const std::string& sinceId)
    : TFixedWidthProperty(fieldId, kTypeDouble, sinceId, initial) {
    AttachTo(owner);
}

// Makes the result of an arithmetic operator: it keeps the source's field id and type code but
// skips AttachTo, so a temporary never registers with the owner.
TDoubleProperty::TDoubleProperty(TFreeStanding, const TDoubleProperty& source, double value)
    : TFixedWidthProperty(source.GetFieldId(), source.GetTypeCode(), "", value) {}

TDoubleProperty& TDoubleProperty::operator=(double value) {
    FValue = FOnChange.Filter(value);
    return *this;
}

TDoubleProperty& TDoubleProperty::operator-=(double value) {
    // Changes the value in place without running FOnChange.Filter, unlike operator=; operator*=
    // does the same.
    FValue -= value;
    return *this;
}

TDoubleProperty& TDoubleProperty::operator*=(double value) {
    FValue *= value;
    return *this;
}

TDoubleProperty TDoubleProperty::operator-(double value) const {
    return TDoubleProperty(TFreeStanding{}, *this, FValue - value);
}

TDoubleProperty TDoubleProperty::operator*(double value) const {
    return TDoubleProperty(TFreeStanding{}, *this, FValue * value);
}

std::string TDoubleProperty::GetUTF8Text() const {
    return FloatToCanonicalText(FValue);
}

void TDoubleProperty::SetUTF8Text(const std::string& text) {
    *this = CanonicalTextToFloat(text);
}

// ---- money

TCurrencyProperty::TCurrencyProperty(TPropertyOwner* owner, int64_t initial, TFieldId fieldId,
                                     const std::string& sinceId)
    : TFixedWidthProperty(fieldId, kTypeMoney, sinceId, initial) {
    AttachTo(owner);
}

TCurrencyProperty::TCurrencyProperty(TFreeStanding, const TCurrencyProperty& source, int64_t value)
    : TFixedWidthProperty(source.GetFieldId(), source.GetTypeCode(), "", value) {}

namespace {

int64_t CheckedDifference(int64_t a, int64_t b) {
    int64_t result = 0;
    // Signed overflow is undefined in C++, so the builtin detects it instead. The throw comes
    // before operator-= assigns, which leaves the amount unchanged; subtracting 1 from the lowest
    // int64_t is such a case.
    if (__builtin_sub_overflow(a, b, &result))
        throw std::overflow_error("money amount out of range");
    return result;
}

}  // namespace

TCurrencyProperty& TCurrencyProperty::operator=(int64_t count) {
    FValue = FOnChange.Filter(count);
    return *this;
}

TCurrencyProperty& TCurrencyProperty::operator-=(int64_t count) {
    FValue = CheckedDifference(FValue, count);
    return *this;
}

TCurrencyProperty TCurrencyProperty::operator-(int64_t count) const {
    return TCurrencyProperty(TFreeStanding{}, *this, CheckedDifference(FValue, count));
}

std::string TCurrencyProperty::GetUTF8Text() const {
    return MoneyToCanonicalText(FValue);
}

void TCurrencyProperty::SetUTF8Text(const std::string& text) {
    // Read in decimal, not through a double: what GetUTF8Text writes of any
    // count reads back as that count. An amount beyond the count's range has
    // no count and is treated like any other unreadable text.
    Money count = 0;
    *this = CanonicalTextToMoney(text, count) ? count : 0;
}

// ---- byte

TByteProperty::TByteProperty(TPropertyOwner* owner, uint8_t initial, TFieldId fieldId,
                             const std::string& sinceId)
    : TFixedWidthProperty(fieldId, kTypeByte, sinceId, initial) {
    AttachTo(owner);
}

std::string TByteProperty::GetUTF8Text() const {
    return IntToAnsiText(FValue);
}

void TByteProperty::SetUTF8Text(const std::string& text) {
    // Keeps only the low eight bits: 300 is stored as 44 and -1 as 255.
    FValue = static_cast<uint8_t>(static_cast<uint32_t>(SafeStrToInt(text)) & 0xFFu);
}
