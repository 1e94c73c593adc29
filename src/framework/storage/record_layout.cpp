/*
 * Works on stored records as bytes, by the forms of one class's values. Make takes the forms from
 * a model object and keeps the model's own record. A record is a 4-byte id, then the values in
 * property order, each text with its length in front. ReadRecord builds records from a stream,
 * RecordLength and CutDates handle records where they already lie, and Fill, Split and ValueBytes
 * take them apart. Starts up to the first text are the same in every record; later ones are found
 * by walking the lengths.
 */
#include "framework/storage/record_layout.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/data_format_ids.h"
#include "framework/core/storage_errors.h"
#include "framework/objects/data_format_gate.h"
#include "framework/objects/record_encoding.h"
#include "framework/objects/typed_properties.h"

namespace Dbstorage {

namespace {

// A stream that reads a record kept elsewhere without copying it.
class TRecordViewStream final : public TStream {
  public:
    explicit TRecordViewStream(std::string_view bytes) : FBytes(bytes) {}

    uint64_t Size() const override { return FBytes.size(); }
    void SetSize(uint64_t) override { throw std::logic_error("a record view cannot be written"); }
    uint64_t Position() const override { return FPosition; }
    // Any position is accepted, even past the end: Read then gives 0 bytes, and Fill compares the
    // position with the record's size itself.
    void Seek(uint64_t position) override { FPosition = position; }
    size_t Read(void* buffer, size_t count) override {
        if (FPosition >= FBytes.size())
            return 0;
        // Near the end fewer bytes come back than asked for: 8 wanted at position 10 of 14 give 4.
        const size_t got = std::min<uint64_t>(count, FBytes.size() - FPosition);
        std::memcpy(buffer, FBytes.data() + FPosition, got);
        FPosition += got;
        return got;
    }
    void Write(const void*, size_t) override {
        throw std::logic_error("a record view cannot be written");
    }

  private:
    std::string_view FBytes;
    uint64_t FPosition = 0;
};

size_t FixedWidth(TRecordLayout::TForm form) {
    return TRecordLayout::FixedWidthOf(form);
}

bool IsText(TRecordLayout::TForm form) {
    return form == TRecordLayout::TForm::Text1 || form == TRecordLayout::TForm::Text2;
}

[[noreturn]] void ThrowShortRecord() {
    throw std::out_of_range("a stored record is shorter than its values");
}

// The bytes the value at `start` takes in the record, its length included.
size_t EncodedSize(TRecordLayout::TForm form, std::string_view record, size_t start) {
    return TRecordLayout::EncodedValueSize(form, record, start);
}

// 0 for a fixed form, so ValueBytes can cut the prefix off any value in the same way.
size_t LengthBytes(TRecordLayout::TForm form) {
    return form == TRecordLayout::TForm::Text1 ? 1 : form == TRecordLayout::TForm::Text2 ? 2 : 0;
}

}  // namespace

std::unique_ptr<TRecordLayout> TRecordLayout::Make(const TBasicDataObject& model) {
    std::unique_ptr<TRecordLayout> layout(new TRecordLayout());
    // A type_info lives until the program ends, so keeping its address is enough, and the model
    // need not outlive the layout.
    layout->FClass = &typeid(model);
    const int32_t count = model.GetPropertyCount();
    layout->FFields.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const TObjectProperty& property = *model.GetPropertyAt(i);
        TField field;
        field.FieldId = property.GetFieldId();
        switch (property.RecordShape().Kind) {
            case TRecordShape::Fixed1:
                field.Form = TForm::Fixed1;
                break;
            case TRecordShape::Fixed2:
                field.Form = TForm::Fixed2;
                break;
            case TRecordShape::Fixed4:
                field.Form = TForm::Fixed4;
                break;
            case TRecordShape::Fixed8:
                // A date property reads its 8 bytes and cuts them to the day.
                field.Form = dynamic_cast<const TDateProperty*>(&property) != nullptr
                                 ? TForm::Date
                                 : TForm::Fixed8;
                break;
            case TRecordShape::Text1:
                field.Form = TForm::Text1;
                break;
            case TRecordShape::Text2:
                field.Form = TForm::Text2;
                break;
            case TRecordShape::Call:
                // One property of this kind leaves the whole class without a layout, so callers
                // must expect null.
                return nullptr;
        }
        layout->FFields.push_back(field);
    }
    for (const TField& field : layout->FFields)
        layout->FHasDates = layout->FHasDates || field.Form == TForm::Date;
    layout->FFirstText = layout->FFields.size();
    // Values begin after the id. For Fixed4, Fixed8, Text1, Fixed2 the starts are 4, 8 and 16 and
    // FFirstText is 2; the walk stops there, because the start of the Fixed2 depends on the text's
    // length.
    uint32_t start = 4;
    for (size_t i = 0; i < layout->FFields.size(); ++i) {
        layout->FStaticStarts.push_back(start);
        if (IsText(layout->FFields[i].Form)) {
            layout->FFirstText = i;
            break;
        }
        start += static_cast<uint32_t>(FixedWidth(layout->FFields[i].Form));
    }
    if (layout->FFirstText == layout->FFields.size())
        layout->FStaticStarts.push_back(start);  // the end of every record
    // The model writes what its class writes, a text over its limit cut:
    // exactly the bytes a record lacking the field stands for.
    Encode(model, layout->FModelRecord);
    // The id belongs to the model object, not to the values a record may lack.
    std::memset(layout->FModelRecord.data(), 0, 4);
    // Split throws unless the forms account for every byte, so a class whose WriteRecord disagrees
    // with its record shapes fails here and not at a later read.
    layout->Split(layout->FModelRecord, layout->FModelStarts);
    return layout;
}

int32_t TRecordLayout::PositionOf(TFieldId fieldId) const {
    for (size_t i = 0; i < FFields.size(); ++i) {
        if (FFields[i].FieldId == fieldId)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// One entry per field, in the order of FFields. The answer depends only on the format, so one
// result serves all records of that format.
TRecordLayout::TFormatFields TRecordLayout::FieldsOf(const std::string& formatId) const {
    TFormatFields present(FFields.size(), 0);
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TObjectMetaProperty* entry =
            TObjectPropertiesIndex::Instance().Entry(FFields[i].FieldId);
        const std::string_view sinceId = entry != nullptr ? entry->SinceId : std::string_view();
        present[i] = IsFieldInFormat(sinceId, formatId) ? 1 : 0;
    }
    return present;
}

// Appends one record to `out`, whatever it holds already. If a read throws, the part appended so
// far stays in `out`, so a caller that goes on must cut it back. Places are kept as offsets, since
// each resize may move the string's bytes.
void TRecordLayout::ReadRecord(TStream& stream, const TFormatFields& present,
                               std::string& out) const {
    if (present.size() != FFields.size())
        throw std::invalid_argument("format fields of another layout");
    size_t at = out.size();
    out.resize(at + 4);
    ReadRecordBytes(stream, out.data() + at, 4);
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TForm form = FFields[i].Form;
        if (present[i] == 0) {
            // Copies the model's value with its length prefix and reads nothing from the stream,
            // which has no bytes for this field.
            out.append(FModelRecord, FModelStarts[i], FModelStarts[i + 1] - FModelStarts[i]);
            continue;
        }
        at = out.size();
        switch (form) {
            case TForm::Fixed1:
            case TForm::Fixed2:
            case TForm::Fixed4:
            case TForm::Fixed8: {
                const size_t width = FixedWidth(form);
                out.resize(at + width);
                ReadRecordBytes(stream, out.data() + at, width);
                break;
            }
            case TForm::Date: {
                TDateTime value = ReadLittleEndian<TDateTime>(stream);
                // The time of day is cut before the value is stored; CutDates does the same for
                // records that did not come through here.
                TDateProperty::TruncateToDate(value);
                out.resize(at + sizeof value);
                // Values lie at whatever offset the ones before them leave, so the bytes are
                // copied, not assigned through a cast pointer.
                std::memcpy(out.data() + at, &value, sizeof value);
                break;
            }
            case TForm::Text1: {
                const uint8_t length = ReadLittleEndian<uint8_t>(stream);
                out.resize(at + 1 + length);
                out[at] = static_cast<char>(length);
                ReadRecordBytes(stream, out.data() + at + 1, length);
                break;
            }
            case TForm::Text2: {
                const uint16_t length = ReadLittleEndian<uint16_t>(stream);
                out.resize(at + 2 + length);
                // The low byte comes first: a length of 300 is stored as 44, then 1.
                out[at] = static_cast<char>(length & 0xFF);
                out[at + 1] = static_cast<char>(length >> 8);
                ReadRecordBytes(stream, out.data() + at + 2, length);
                break;
            }
        }
    }
}

// When true, ReadRecord would take no value from the model, so a record of that format already has
// every value of the layout.
bool TRecordLayout::HoldsEveryField(const TFormatFields& present) {
    return std::all_of(present.begin(), present.end(), [](uint8_t held) { return held != 0; });
}

// Finds the end of the record that `bytes` begins with; other bytes may follow it. 0 means the
// record is not whole and cannot be mistaken for a length, as the id alone takes 4 bytes.
size_t TRecordLayout::RecordLength(std::string_view bytes) const {
    if (FFirstText == FFields.size())
        return bytes.size() >= FStaticStarts.back() ? FStaticStarts.back() : 0;
    // Everything before the first text has a known width, so the walk can skip it. For Fixed4,
    // Text1 it starts at 8; a length byte of 5 there makes the record 14 bytes long.
    size_t at = FStaticStarts[FFirstText];
    for (size_t i = FFirstText; i < FFields.size(); ++i) {
        const TForm form = FFields[i].Form;
        if (form == TForm::Text1) {
            if (at + 1 > bytes.size())
                return 0;
            at += 1 + static_cast<uint8_t>(bytes[at]);
        } else if (form == TForm::Text2) {
            if (at + 2 > bytes.size())
                return 0;
            at += 2 + (static_cast<size_t>(static_cast<uint8_t>(bytes[at])) |
                       (static_cast<size_t>(static_cast<uint8_t>(bytes[at + 1])) << 8));
        } else {
            // This may step past the end: a text checks before reading its length, and the final
            // comparison catches the rest.
            at += FixedWidth(form);
        }
    }
    return at <= bytes.size() ? at : 0;
}

// Walks by the lengths in the record with no check of where it ends, so the record must be known
// to be whole, as a non-zero RecordLength shows. Dates are rewritten in place and keep their
// width, so no other value moves.
void TRecordLayout::CutDates(char* record) const {
    size_t at = 4;
    for (const TField& field : FFields) {
        switch (field.Form) {
            case TForm::Text1:
                at += 1 + static_cast<uint8_t>(record[at]);
                continue;
            case TForm::Text2:
                at += 2 + (static_cast<size_t>(static_cast<uint8_t>(record[at])) |
                           (static_cast<size_t>(static_cast<uint8_t>(record[at + 1])) << 8));
                continue;
            case TForm::Date: {
                TDateTime value;
                std::memcpy(&value, record + at, sizeof value);
                TDateProperty::TruncateToDate(value);
                std::memcpy(record + at, &value, sizeof value);
                at += sizeof value;
                continue;
            }
            default:
                at += FixedWidth(field.Form);
                continue;
        }
    }
}

// Replaces what `out` held, where ReadRecord appends.
void TRecordLayout::Encode(const TBasicDataObject& object, std::string& out) {
    TMemoryStream stream;
    object.WriteRecord(stream);
    out = stream.Bytes();
}

void TRecordLayout::Fill(std::string_view record, TBasicDataObject& object) const {
    // Values are matched to properties by position alone, so an object with other properties would
    // be given the wrong bytes.
    if (typeid(object) != *FClass ||
        object.GetPropertyCount() != static_cast<int32_t>(FFields.size()))
        throw std::invalid_argument("an object of another class than the record's layout");
    // Values copied to where they lie, without a call each: a list reads
    // the records of thousands of documents.
    if (EveryFieldReadNow() && object.ReadRecordInPlace(record, FPlans))
        return;
    // The slower way, one call per property, for when the newest format lacks a field or the
    // object did not take the record in place. It starts again from the id.
    TRecordViewStream stream(record);
    // The records the stores hold are of this version's form: older blocks
    // are converted when they are read.
    const std::string formatId(kNewestDataFormatId);
    object.Id = ReadLittleEndian<uint32_t>(stream);
    for (size_t i = 0; i < FFields.size(); ++i) {
        TObjectProperty& property = *object.GetPropertyAt(static_cast<int32_t>(i));
        const uint64_t start = stream.Position();
        property.ReadValue(stream, formatId);
        // A field that no record is read into keeps its value; its bytes
        // are passed over.
        if (stream.Position() == start) {
            // After an earlier value was passed over, the start may already lie beyond the record,
            // where no length can be read.
            if (start > record.size())
                throw ECorruptedStorage("a stored record is shorter than its values");
            stream.Seek(start + EncodedSize(FFields[i].Form, record, start));
        }
    }
    // Passing over the last value can also end beyond the record, and no later read would notice.
    if (stream.Position() > record.size())
        throw ECorruptedStorage("a stored record is shorter than its values");
}

// Worked out at the first call and kept, because Fill asks for every record and FieldsOf looks up
// each field in the properties index.
bool TRecordLayout::EveryFieldReadNow() const {
    if (!FEveryFieldReadChecked) {
        FEveryFieldRead = HoldsEveryField(FieldsOf(std::string(kNewestDataFormatId)));
        FEveryFieldReadChecked = true;
    }
    return FEveryFieldRead;
}

void TRecordLayout::ThrowShortRecord() {
    // The qualified name reaches the function at the top of the file; unqualified, the method
    // would call itself.
    Dbstorage::ThrowShortRecord();
}

// The record may start at any address, so the id is copied out.
uint32_t TRecordLayout::IdOf(std::string_view record) {
    if (record.size() < 4)
        ThrowShortRecord();
    uint32_t id;
    std::memcpy(&id, record.data(), sizeof id);
    return id;
}

// Fills one start more than there are fields, so starts[i + 1] - starts[i] is the size of value i
// with its prefix. For a Fixed2 and a Text1 of 3 characters the starts are 4, 6 and 10, and the
// record must be exactly 10 bytes long.
void TRecordLayout::Split(std::string_view record, std::vector<uint32_t>& starts) const {
    starts.resize(FFields.size() + 1);
    size_t at = 4;
    for (size_t i = 0; i < FFields.size(); ++i) {
        starts[i] = static_cast<uint32_t>(at);
        at += EncodedSize(FFields[i].Form, record, at);
        if (at > record.size())
            ThrowShortRecord();
    }
    if (at != record.size())
        throw std::out_of_range("a stored record is longer than its values");
    starts[FFields.size()] = static_cast<uint32_t>(at);
}

// Answers a view into `record` without the length prefix, so it lasts only as long as the record's
// bytes. An empty text gives an empty view.
std::string_view TRecordLayout::ValueBytes(std::string_view record, size_t position) const {
    if (position >= FFields.size())
        throw std::out_of_range("no value at position " + std::to_string(position));
    // Up to the first text the start is read from the table; beyond it the walk begins at that
    // text. For Fixed4, Text1, Fixed2, position 2 starts from 8, and a text of 5 bytes moves it on
    // to 14.
    const size_t anchor = std::min(position, FFirstText);
    size_t at = FStaticStarts[anchor];
    for (size_t i = anchor; i < position; ++i) {
        at += EncodedSize(FFields[i].Form, record, at);
        if (at > record.size())
            ThrowShortRecord();
    }
    const TForm form = FFields[position].Form;
    const size_t size = EncodedSize(form, record, at);
    if (at + size > record.size())
        ThrowShortRecord();
    const size_t prefix = LengthBytes(form);
    return record.substr(at + prefix, size - prefix);
}

// Indexes FFields without a check of its own, so the position must already be known to be in
// range.
void TRecordLayout::CheckWidth(size_t position, size_t width) const {
    if (FixedWidth(FFields[position].Form) != width)
        throw std::invalid_argument("the value at position " + std::to_string(position) +
                                    " is not " + std::to_string(width) + " bytes wide");
}

}  // namespace Dbstorage
