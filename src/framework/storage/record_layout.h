#pragma once

// The record of a stored object as bytes, without the object: the layout of
// one class's records (the form of each value in record order) and the
// operations a store needs to keep its objects as records instead of as
// business objects. A loaded database holds millions of stored objects; kept
// as objects they cost a property member, a vtable and list heads each, about
// ten times the bytes of their records.
//
// A record in its current form is exactly what TBasicDataObject::WriteRecord
// writes for the object: the 4-byte id, then every value in property order,
// fixed-width values little-endian, a short text as a 1-byte length and its
// bytes, a long text as a 2-byte length and its bytes. Records of older data
// formats are brought to the current form when read (ReadRecord), so a record
// kept in memory is written to a data file as it is.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "framework/core/stream.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/properties_index.h"

namespace Dbstorage {

class TRecordLayout {
  public:
    // The stored form of one value.
    enum class TForm : uint8_t {
        Fixed1,
        Fixed2,
        Fixed4,
        Fixed8,
        Date,   // 8 bytes, a double cut to whole days when read
        Text1,  // 1-byte length, then the bytes
        Text2,  // 2-byte length (little-endian), then the bytes
    };

    struct TField {
        TFieldId FieldId = 0;
        TForm Form = TForm::Fixed1;
    };

    // Which fields a record of one data format holds, by position.
    using TFormatFields = std::vector<uint8_t>;

    // The layout of the records of the model's class: its properties in
    // record order. The model's values are what a field takes when a record's
    // format predates it, so the model is an object as the factory builds it
    // for a load (unloaded). Null when a property has no fixed stored form
    // (only its own code writes it), so records of the class cannot be read
    // without the object.
    static std::unique_ptr<TRecordLayout> Make(const TBasicDataObject& model);

    // The class of the model.
    const std::type_info& Class() const { return *FClass; }
    size_t FieldCount() const { return FFields.size(); }
    // 0 <= position < FieldCount().
    const TField& Field(size_t position) const { return FFields[position]; }
    // The position of the first field with the id; -1 when there is none.
    int32_t PositionOf(TFieldId fieldId) const;
    // The model's record (id 0): the current form of an unloaded object.
    const std::string& ModelRecord() const { return FModelRecord; }

    // The fields a record of the data format holds (IsFieldInFormat).
    TFormatFields FieldsOf(const std::string& formatId) const;

    // Reads one record of the format whose fields are `present` from the
    // stream's position and appends its current form to `out`: the id and
    // every value, a value the format lacks taken from the model, dates cut
    // to the day; the bytes the model's class writes after ReadRecord of the
    // same bytes. Throws ECorruptedStorage when the stream ends inside the
    // record; `out` may then hold part of it.
    void ReadRecord(TStream& stream, const TFormatFields& present, std::string& out) const;

    // Whether a record of the format holds every field in its current form.
    static bool HoldsEveryField(const TFormatFields& present);
    // The length of the record in its current form at the start of `bytes`;
    // 0 when `bytes` end inside it.
    size_t RecordLength(std::string_view bytes) const;
    // Cuts every date of the record in its current form at `record` (of
    // RecordLength bytes) to the day, in place: what reading the record
    // does to it.
    void CutDates(char* record) const;
    bool HasDates() const { return FHasDates; }

    // The current form of the object's record (what WriteRecord writes),
    // replacing `out`.
    static void Encode(const TBasicDataObject& object, std::string& out);

    // Gives the object the id and values of the record, as ReadRecord of a
    // current data file does (a field whose since id is never read keeps its
    // value). Throws std::invalid_argument when the object is not of Class()
    // and ECorruptedStorage when the record is shorter than its values.
    void Fill(std::string_view record, TBasicDataObject& object) const;

    // --- Values read in place ---

    // The record's id. Throws std::out_of_range for fewer than 4 bytes.
    static uint32_t IdOf(std::string_view record);
    // The start of every value in the record, by position, and one more entry:
    // the record's end. Throws std::out_of_range when the record is shorter
    // than its values say.
    void Split(std::string_view record, std::vector<uint32_t>& starts) const;
    // The bytes a value of the form takes at `start` of the record, a
    // text's length included. Throws std::out_of_range as Split does when
    // the record ends inside a text's length.
    static size_t EncodedValueSize(TForm form, std::string_view record, size_t start) {
        if (form == TForm::Text1) {
            if (start >= record.size())
                ThrowShortRecord();
            return 1 + static_cast<uint8_t>(record[start]);
        }
        if (form == TForm::Text2) {
            if (start + 2 > record.size())
                ThrowShortRecord();
            return 2 + (static_cast<size_t>(static_cast<uint8_t>(record[start])) |
                        (static_cast<size_t>(static_cast<uint8_t>(record[start + 1])) << 8));
        }
        return FixedWidthOf(form);
    }
    // The width of a fixed-width form; 0 for a text.
    static constexpr size_t FixedWidthOf(TForm form) {
        switch (form) {
            case TForm::Fixed1:
                return 1;
            case TForm::Fixed2:
                return 2;
            case TForm::Fixed4:
                return 4;
            case TForm::Fixed8:
            case TForm::Date:
                return 8;
            case TForm::Text1:
            case TForm::Text2:
                break;
        }
        return 0;
    }
    // The bytes of the value at the position (a text without its length).
    // Throws std::out_of_range as Split does.
    std::string_view ValueBytes(std::string_view record, size_t position) const;
    // The fixed-width value at the position as T; std::invalid_argument when
    // the field's width is not sizeof(T).
    template <typename T>
    T Fixed(std::string_view record, size_t position) const {
        const std::string_view bytes = ValueBytes(record, position);
        CheckWidth(position, sizeof(T));
        T value;
        std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }

  private:
    TRecordLayout() = default;
    [[noreturn]] static void ThrowShortRecord();
    void CheckWidth(size_t position, size_t width) const;

    // Whether a record of this version's form holds every field, found out
    // once; then Fill copies the values through FPlans.
    bool EveryFieldReadNow() const;
    mutable bool FEveryFieldReadChecked = false;
    mutable bool FEveryFieldRead = false;
    mutable TRecordPlans FPlans;

    const std::type_info* FClass = nullptr;
    std::vector<TField> FFields;
    // Where each value starts in every record, for the values that no text
    // precedes; the others are found from the first text on.
    std::vector<uint32_t> FStaticStarts;
    size_t FFirstText = 0;  // FieldCount() when there is no text
    bool FHasDates = false;
    std::string FModelRecord;
    // The start of each value in the model's record.
    std::vector<uint32_t> FModelStarts;
};

}  // namespace Dbstorage
