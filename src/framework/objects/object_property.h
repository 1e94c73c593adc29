#pragma once

// The typed property base: one value of one kind, known by its field id. A
// property gives its value as canonical text (wide for the user interface,
// UTF-8 for requests) and as a fixed little-endian byte form inside the object
// records of the data file.

#include <cstdint>
#include <string>

#include "framework/core/stream.h"
#include "framework/core/wide_string.h"
#include "framework/objects/properties_index.h"

// Type codes of the property kinds (query result columns share the numbers and
// add 7 date and time, 9 time and 12 coded text).
inline constexpr int32_t kTypeBoolean = 1;
inline constexpr int32_t kTypeInteger = 2;
inline constexpr int32_t kTypeUnsignedInteger = 3;
inline constexpr int32_t kTypeDouble = 4;
inline constexpr int32_t kTypeMoney = 5;
inline constexpr int32_t kTypeVarchar = 6;
inline constexpr int32_t kTypeDate = 8;
inline constexpr int32_t kTypeText = 10;
inline constexpr int32_t kTypeByte = 13;

class TObjectProperty;
class TRecordWriter;

// Where the byte form of a property's value lies, so that a walk writing the
// records of many objects can copy it without a call per value: a
// fixed-width value of 1, 2, 4 or 8 bytes is copied as it lies in memory; a
// text (a TCompactText) is written as its length in 1 or 2 bytes and its
// bytes when it is no longer than that length can count. Anything else, and
// a text over its limit, is written through AppendValue.
struct TRecordShape {
    enum TKind : uint8_t { Call, Fixed1, Fixed2, Fixed4, Fixed8, Text1, Text2 };
    TKind Kind = Call;
    int32_t ValueOffset = 0;  // of the value from the property's start
};

// What a property is a member of: it appends each property it is given to its
// property list (unless already there), which fixes the record order.
class TPropertyOwner {
  public:
    virtual int32_t AddProperty(TObjectProperty* property) = 0;

  protected:
    ~TPropertyOwner() = default;
};

class TObjectProperty {
  public:
    virtual ~TObjectProperty() = default;
    TObjectProperty(const TObjectProperty&) = delete;
    TObjectProperty& operator=(const TObjectProperty&) = delete;

    TFieldId GetFieldId() const { return FFieldId; }

    // What the first property built for this field id registered.
    virtual int32_t GetTypeCode() const;
    // The since id the field id's first property registered; tests build a format's record with it.
    virtual const std::string& GetSinceId() const;

    // The value as canonical text. The UTF-8 form holds the same characters.
    virtual WideString GetText() const = 0;
    virtual std::string GetUTF8Text() const;
    // Parse the canonical text by this kind's rules; unreadable text gives 0,
    // false or the null date, never an error.
    virtual void SetText(const WideString& text) = 0;
    virtual void SetUTF8Text(const std::string& text);

    // Appends the byte form of the value, whatever the field's since id.
    void WriteValue(TStream& stream) const;
    // The same bytes into a record writer.
    virtual void AppendValue(TRecordWriter& writer) const = 0;
    // Where the byte form lies (Call: only AppendValue writes it). Every
    // property of one class answers the same.
    virtual TRecordShape RecordShape() const;
    // Reads the byte form when a record of `recordFormatId` holds this field
    // (IsFieldInFormat), else reads nothing and keeps the value. No change
    // handler runs. Throws Dbstorage::ECorruptedStorage when the stream ends
    // before the value does; the value is then unchanged.
    virtual void ReadValue(TStream& stream, const std::string& recordFormatId) = 0;

    // Takes the other property's value; the base parses the other's text.
    virtual void Assign(const TObjectProperty& other);

  protected:
    // Registers the field id in the properties index (the first registration
    // wins). Throws std::out_of_range for a field id above 4096.
    TObjectProperty(TFieldId fieldId, int32_t typeCode, const std::string& sinceId);

    // Appends this property to its owner, if it has one; called by each kind's
    // constructor once the initial value is in place.
    void AttachTo(TPropertyOwner* owner);

    // True when a record of this format holds this field.
    bool IsStoredIn(const std::string& recordFormatId) const;

    // The distance of a member of this property from its start.
    int32_t OffsetOfMember(const void* member) const {
        return static_cast<int32_t>(static_cast<const char*>(member) -
                                    reinterpret_cast<const char*>(this));
    }

  private:
    // The kind and since id live in the properties index only: the index
    // finds them by field id directly, and a pointer per property would cost
    // millions of them in a large database.
    TFieldId FFieldId;
};
