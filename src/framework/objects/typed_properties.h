#pragma once

// The nine property kinds. Each constructor takes (owner, initial value, field
// id, since id): it registers the field id, stores the initial value without
// any change handler, then appends itself to the owner (null: a free-standing
// property that belongs to no object).
//
// Change handlers (boolean, unsigned integer, double, money): the kind's
// assignment and its text setters call the handler with a pointer to a copy
// of the new value while the property still holds the old one; the handler
// may replace the value through the pointer, and what it points to afterwards
// is stored. ReadValue, Assign from the same kind, the constructor and the
// in-place arithmetic never call it.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "framework/core/canonical_text.h"
#include "framework/objects/compact_text.h"
#include "framework/objects/object_property.h"
#include "framework/objects/record_encoding.h"
#include "framework/objects/record_writer.h"

template <typename T>
using TChangeHandler = std::function<void(T* newValue)>;

// Where a property keeps its change handler, in one word: most properties
// never get one, and a stored database holds millions of properties and
// millions of handlers (a product sets four). A handler that is a small
// plain value (a lambda capturing nothing or one pointer, as the model's
// handlers do) is kept in the word itself beside a number that names its
// type; any other is kept in a std::function on the heap.
//
// The word: 0 for no handler; a heap pointer (low bit 0) to the boxed
// std::function; or, with the low bit 1, the handler type's number in bits
// 1 to 15 and the handler's bytes in bits 16 to 63.
namespace handler_slot {

// Calls a handler kept in the word with its bytes.
template <typename T>
using TInvoker = void (*)(uint64_t bytes, T* value);

// Numbers 1 to 32767 for the invokers of the handler types kept in words; 0
// when every number is taken.
// Invokers are kept as this plain function type and cast back to their own
// type when called (a round trip between function pointer types).
using TAnyInvoker = void (*)();
uint16_t NumberInvoker(TAnyInvoker invoker);
TAnyInvoker InvokerOf(uint16_t number);

}  // namespace handler_slot

template <typename T>
class THandlerSlot {
  public:
    THandlerSlot() = default;
    ~THandlerSlot() { Reset(); }
    THandlerSlot(const THandlerSlot&) = delete;
    THandlerSlot& operator=(const THandlerSlot&) = delete;

    // Replaces the handler; an empty std::function or null removes it.
    template <class F>
    void Set(F&& handler) {
        using TFunctor = std::decay_t<F>;
        Reset();
        if constexpr (std::is_same_v<TFunctor, std::nullptr_t>) {
            return;
        } else {
            if constexpr (std::is_constructible_v<bool, const TFunctor&>) {
                if (!static_cast<bool>(handler))
                    return;
            }
            if constexpr (sizeof(TFunctor) <= sizeof(uint64_t) &&
                          std::is_trivially_copyable_v<TFunctor> &&
                          std::is_trivially_destructible_v<TFunctor>) {
                // Kept in the word when its bytes leave the top 16 bits
                // clear, as a captured pointer of a user-space address does.
                uint64_t bytes = 0;
                std::memcpy(&bytes, &handler, sizeof(TFunctor));
                const uint16_t number = Number<TFunctor>();
                if (number != 0 && (bytes >> 48) == 0) {
                    FWord = (bytes << 16) | (uint64_t{number} << 1) | 1;
                    return;
                }
            }
            FWord = reinterpret_cast<uintptr_t>(new TChangeHandler<T>(std::forward<F>(handler)));
        }
    }

    // Runs the handler on a copy of the new value and answers what it leaves.
    T Filter(T value) const {
        if (FWord == 0)
            return value;
        if ((FWord & 1) == 0) {
            (*reinterpret_cast<TChangeHandler<T>*>(FWord))(&value);
        } else {
            const auto number = static_cast<uint16_t>((FWord >> 1) & 0x7FFF);
            const auto invoke =
                reinterpret_cast<handler_slot::TInvoker<T>>(handler_slot::InvokerOf(number));
            invoke(FWord >> 16, &value);
        }
        return value;
    }

  private:
    void Reset() {
        if (FWord != 0 && (FWord & 1) == 0)
            delete reinterpret_cast<TChangeHandler<T>*>(FWord);
        FWord = 0;
    }

    template <class TFunctor>
    static void Invoke(uint64_t bytes, T* value) {
        alignas(TFunctor) unsigned char storage[sizeof(TFunctor)];
        std::memcpy(storage, &bytes, sizeof(TFunctor));
        (*std::launder(reinterpret_cast<TFunctor*>(storage)))(value);
    }

    template <class TFunctor>
    static uint16_t Number() {
        static const uint16_t number = handler_slot::NumberInvoker(
            reinterpret_cast<handler_slot::TAnyInvoker>(&THandlerSlot::Invoke<TFunctor>));
        return number;
    }

    uintptr_t FWord = 0;
};

// Kinds whose text is plain ASCII (numbers and dates): the wide text forms
// are the UTF-8 ones widened.
class TAsciiTextProperty : public TObjectProperty {
  public:
    WideString GetText() const override;
    void SetText(const WideString& text) override;
    std::string GetUTF8Text() const override = 0;
    void SetUTF8Text(const std::string& text) override = 0;

  protected:
    using TObjectProperty::TObjectProperty;
};

// A number or date held as one fixed-width value, stored as its
// little-endian bytes. Assign copies the raw value from a property of exactly
// the same kind and parses the text of any other.
template <typename TValue>
class TFixedWidthProperty : public TAsciiTextProperty {
  public:
    TValue GetValue() const { return FValue; }

    void AppendValue(TRecordWriter& writer) const final { writer.PutLittleEndian(FValue); }
    TRecordShape RecordShape() const final {
        constexpr TRecordShape::TKind kKind = sizeof(TValue) == 1   ? TRecordShape::Fixed1
                                              : sizeof(TValue) == 2 ? TRecordShape::Fixed2
                                              : sizeof(TValue) == 4 ? TRecordShape::Fixed4
                                                                    : TRecordShape::Fixed8;
        static_assert(sizeof(TValue) == 1 || sizeof(TValue) == 2 || sizeof(TValue) == 4 ||
                      sizeof(TValue) == 8);
        return {kKind, OffsetOfMember(&FValue)};
    }
    void ReadValue(TStream& stream, const std::string& recordFormatId) override {
        if (IsStoredIn(recordFormatId))
            FValue = ReadLittleEndian<TValue>(stream);
    }
    void Assign(const TObjectProperty& other) override {
        if (typeid(other) == typeid(*this))
            FValue = static_cast<const TFixedWidthProperty&>(other).FValue;
        else
            TAsciiTextProperty::Assign(other);
    }

  protected:
    TFixedWidthProperty(TFieldId fieldId, int32_t typeCode, const std::string& sinceId,
                        TValue initial)
        : TAsciiTextProperty(fieldId, typeCode, sinceId), FValue(initial) {}

    TValue FValue;
};

class TBooleanProperty : public TFixedWidthProperty<uint8_t> {
  public:
    TBooleanProperty(TPropertyOwner* owner, bool initial, TFieldId fieldId,
                     const std::string& sinceId = "");

    // GetValue: 0 or 1 (a byte read from a record is kept as it was).
    TBooleanProperty& operator=(bool value);  // through the change handler
    template <class F>
    void SetOnChange(F&& handler) {
        FOnChange.Set(std::forward<F>(handler));
    }

    // "1" when the byte is not 0, else "0".
    std::string GetUTF8Text() const override;
    // Any number other than 0 (SafeStrToInt) is true.
    void SetUTF8Text(const std::string& text) override;

  private:
    THandlerSlot<bool> FOnChange;
};

class TIntegerProperty : public TFixedWidthProperty<int32_t> {
  public:
    TIntegerProperty(TPropertyOwner* owner, int32_t initial, TFieldId fieldId,
                     const std::string& sinceId = "");

    TIntegerProperty& operator=(int32_t value) {
        FValue = value;
        return *this;
    }
    bool operator==(int32_t value) const { return FValue == value; }
    bool operator>(int32_t value) const { return FValue > value; }
    bool operator<(int32_t value) const { return FValue < value; }

    std::string GetUTF8Text() const override;            // signed decimal
    void SetUTF8Text(const std::string& text) override;  // SafeStrToInt
};

// Object ids, links to other objects and small codes.
class TUnsignedIntegerProperty : public TFixedWidthProperty<uint32_t> {
  public:
    TUnsignedIntegerProperty(TPropertyOwner* owner, uint32_t initial, TFieldId fieldId,
                             const std::string& sinceId = "");

    TUnsignedIntegerProperty& operator=(uint32_t value);  // through the change handler
    bool operator==(uint32_t value) const { return FValue == value; }
    template <class F>
    void SetOnChange(F&& handler) {
        FOnChange.Set(std::forward<F>(handler));
    }

    // The 32 bits written as a signed number: 4294967295 is "-1", and "-1"
    // reads back as 4294967295.
    std::string GetUTF8Text() const override;
    void SetUTF8Text(const std::string& text) override;

  private:
    THandlerSlot<uint32_t> FOnChange;
};

// Rates, quantities, percentages.
class TDoubleProperty : public TFixedWidthProperty<double> {
  public:
    TDoubleProperty(TPropertyOwner* owner, double initial, TFieldId fieldId,
                    const std::string& sinceId = "");

    TDoubleProperty& operator=(double value);  // through the change handler
    template <class F>
    void SetOnChange(F&& handler) {
        FOnChange.Set(std::forward<F>(handler));
    }
    // In place, without the change handler.
    TDoubleProperty& operator-=(double value);
    TDoubleProperty& operator*=(double value);
    // Free-standing copies (same field id, no owner, no handler) holding the
    // result.
    TDoubleProperty operator-(double value) const;
    TDoubleProperty operator*(double value) const;
    bool operator==(double value) const { return FValue == value; }
    bool operator<(double value) const { return FValue < value; }

    // FloatToCanonicalText with no fixed number of decimals.
    std::string GetUTF8Text() const override;
    void SetUTF8Text(const std::string& text) override;  // CanonicalTextToFloat

  private:
    struct TFreeStanding {};
    TDoubleProperty(TFreeStanding, const TDoubleProperty& source, double value);

    THandlerSlot<double> FOnChange;
};

// Money: a signed 64-bit count of ten-thousandths.
class TCurrencyProperty : public TFixedWidthProperty<int64_t> {
  public:
    TCurrencyProperty(TPropertyOwner* owner, int64_t initial, TFieldId fieldId,
                      const std::string& sinceId = "");

    TCurrencyProperty& operator=(int64_t count);  // through the change handler
    template <class F>
    void SetOnChange(F&& handler) {
        FOnChange.Set(std::forward<F>(handler));
    }
    // In place, without the change handler; throws std::overflow_error when
    // the count leaves the 64-bit range.
    TCurrencyProperty& operator-=(int64_t count);
    // A free-standing copy (same field id, no owner, no handler) holding the
    // difference; throws std::overflow_error as above.
    TCurrencyProperty operator-(int64_t count) const;
    bool operator==(int64_t count) const { return FValue == count; }

    // The count times 0.0001 as a double, written as the double kind does:
    // 5 is "0.0005", 123450 is "12.345".
    std::string GetUTF8Text() const override;
    // CanonicalTextToMoney: the number exactly, to the nearest count (a half
    // goes to the even neighbour); a number beyond the count's range reads
    // as 0.
    void SetUTF8Text(const std::string& text) override;

  private:
    struct TFreeStanding {};
    TCurrencyProperty(TFreeStanding, const TCurrencyProperty& source, int64_t value);

    THandlerSlot<int64_t> FOnChange;
};

class TByteProperty : public TFixedWidthProperty<uint8_t> {
  public:
    TByteProperty(TPropertyOwner* owner, uint8_t initial, TFieldId fieldId,
                  const std::string& sinceId = "");

    TByteProperty& operator=(uint8_t value) {
        FValue = value;
        return *this;
    }

    std::string GetUTF8Text() const override;  // 0 to 255
    // The low 8 bits of SafeStrToInt: "300" holds 44.
    void SetUTF8Text(const std::string& text) override;
};

// A date held as whole days since 1899-12-30; every time of day is cut off.
class TDateProperty : public TFixedWidthProperty<TDateTime> {
  public:
    TDateProperty(TPropertyOwner* owner, TDateTime initial, TFieldId fieldId,
                  const std::string& sinceId = "");

    // Stores the argument's date (no change handler).
    TDateProperty& operator=(TDateTime value);
    // Each compares the stored date with the argument's date.
    bool operator>(TDateTime value) const;
    bool operator<(TDateTime value) const;
    bool operator>=(TDateTime value) const;
    bool operator<=(TDateTime value) const;

    // Drops the time of day; a value outside the calendar (years 1..9999, or
    // not a number) becomes the null date.
    static void TruncateToDate(TDateTime& value);

    // "yyyy-mm-dd"; the null date is "1899-12-30".
    std::string GetUTF8Text() const override;
    // ISOTextToDate: anything but a valid "yyyy-mm-dd" gives the null date.
    void SetUTF8Text(const std::string& text) override;
    // Reads 8 bytes, then cuts them to the date.
    void ReadValue(TStream& stream, const std::string& recordFormatId) override;
};

// The text kinds' common base: the text held as UTF-8 bytes (in one word: an
// empty or short text takes no heap block).
class TStringProperty : public TObjectProperty {
  public:
    WideString GetValue() const { return GetText(); }
    // Exact byte comparison with the UTF-8 form of the text (case counts).
    bool operator==(const WideString& text) const;
    bool operator!=(const WideString& text) const { return !(*this == text); }

    WideString GetText() const override;                          // the bytes read as UTF-8
    std::string GetUTF8Text() const override;                     // the bytes as they are
    std::string_view UTF8Bytes() const { return FValue.View(); }  // the same, not copied
    // From any string kind the bytes are copied unchanged (no line-break
    // replacement, no cut); from another kind its text is parsed by SetText.
    void Assign(const TObjectProperty& other) override;

    WideString LowerText() const;
    // Without leading and trailing characters of code 32 or below.
    WideString TrimmedText() const;
    bool IsEmpty() const { return FValue.Empty(); }
    // True when only bytes of value 32 or below are held.
    bool IsBlank() const;
    void Clear() { FValue.Clear(); }

  protected:
    TStringProperty(const WideString& initial, TFieldId fieldId, int32_t typeCode,
                    const std::string& sinceId);

    // Writes the length (1 or 2 bytes, after a cut to `limit` bytes at a
    // whole character) and the bytes.
    void AppendCounted(TRecordWriter& writer, unsigned limit) const;
    // Reads a length of `lengthBytes` bytes and that many bytes; the value is
    // replaced only when all of them are there.
    void ReadCounted(TStream& stream, unsigned lengthBytes);

    TCompactText FValue;
};

// Short text: at most 255 bytes through the setters, CR LF made one space.
class TVarcharProperty : public TStringProperty {
  public:
    static constexpr unsigned kMaxBytes = 255;

    // The initial text with every CR LF made one space; not cut.
    TVarcharProperty(TPropertyOwner* owner, const WideString& initial, TFieldId fieldId,
                     const std::string& sinceId = "");
    TVarcharProperty& operator=(const WideString& text) {
        SetText(text);
        return *this;
    }

    // The UTF-8 form with every CR LF pair made one space (a lone CR or LF
    // stays), cut to 255 bytes at the end of a whole character.
    void SetText(const WideString& text) override;
    void SetUTF8Text(const std::string& text) override;
    // One length byte, then the bytes; a longer text (taken through Assign)
    // is written cut to 255 bytes at a whole character.
    void AppendValue(TRecordWriter& writer) const final;
    TRecordShape RecordShape() const final {
        return {TRecordShape::Text1, OffsetOfMember(&FValue)};
    }
    void ReadValue(TStream& stream, const std::string& recordFormatId) override;
};

// Long text: at most 65535 bytes through the setters; line breaks kept.
class TTextProperty : public TStringProperty {
  public:
    static constexpr unsigned kMaxBytes = 65535;

    TTextProperty(TPropertyOwner* owner, const WideString& initial, TFieldId fieldId,
                  const std::string& sinceId = "");
    TTextProperty& operator=(const WideString& text) {
        SetText(text);
        return *this;
    }

    // The UTF-8 form cut to 65535 bytes at the end of a whole character.
    void SetText(const WideString& text) override;
    void SetUTF8Text(const std::string& text) override;
    // Two length bytes (little-endian), then the bytes.
    void AppendValue(TRecordWriter& writer) const final;
    TRecordShape RecordShape() const final {
        return {TRecordShape::Text2, OffsetOfMember(&FValue)};
    }
    void ReadValue(TStream& stream, const std::string& recordFormatId) override;
};
