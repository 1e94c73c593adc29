// Records kept without their objects: a record read through the layout must
// be the bytes the object writes after reading the same record, in every data
// format; an object filled from it must be the object; values read in place
// must be the object's values; a record cut short is refused.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/storage_errors.h"
#include "framework/core/stream.h"
#include "framework/objects/record_writer.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/record_layout.h"

namespace {

using Dbstorage::TRecordLayout;

// Every kind of value, with a field added in a later data format between
// them and values of the constructor that differ from zero, so that a
// record lacking a field shows which value it took. Its type code is one no
// other test of this program uses, so that its objects can share their
// class layout.
class TEveryKind : public TBasicDataObject {
  public:
    TEveryKind() : TBasicDataObject(ObjectType::kMarginInvoiceData) {}
    // The layout numbers values in the order of these declarations, from 0: Link is 0, Amount 5,
    // Issued 6, Note 7 and Last 9. The tests below pass these numbers, so a property added or
    // moved here shifts them.
    TUnsignedIntegerProperty Link{this, 7, 3901};
    TBooleanProperty Flag{this, true, 3902};
    TIntegerProperty Count{this, -3, 3903};
    TVarcharProperty Name{this, u"model", 3904};
    TDoubleProperty Rate{this, 1.5, 3905};
    TCurrencyProperty Amount{this, 123, 3906, "FV1910VR11"};
    TDateProperty Issued{this, 45000.0, 3907};
    TTextProperty Note{this, u"long model text", 3908, "FV1910VR11"};
    TByteProperty Kind{this, 2, 3909};
    TVarcharProperty Last{this, u"", 3910};
};

// Only fixed-width values: every value's place is the same in every record.
class TFixedOnly : public TBasicDataObject {
  public:
    TFixedOnly() : TBasicDataObject(ObjectType::kCustomersDirItem) {}
    // Behind the 4-byte id, Owner takes bytes 4 to 7, Net 8 to 15 and Rate byte 16, whatever the
    // values are.
    TUnsignedIntegerProperty Owner{this, 0, 3911};
    TCurrencyProperty Net{this, 0, 3912};
    TByteProperty Rate{this, 0, 3913};
};

// A property kind with no fixed stored form: only its own code writes it.
class TOwnFormProperty : public TObjectProperty {
  public:
    // The property claims kTypeInteger but writes one byte, where a TIntegerProperty is read back
    // as an int32_t: the type code alone would promise the wrong width.
    explicit TOwnFormProperty(TPropertyOwner* owner) : TObjectProperty(3914, kTypeInteger, "") {
        AttachTo(owner);
    }
    WideString GetText() const override { return u"0"; }
    void SetText(const WideString&) override {}
    void AppendValue(TRecordWriter& writer) const override { writer.PutLittleEndian<uint8_t>(0); }
    // Consumes the single byte AppendValue wrote; the two must agree, or values after this one
    // would be read from the wrong place.
    void ReadValue(TStream& stream, const std::string&) override {
        uint8_t ignored;
        stream.Read(&ignored, 1);
    }
};

class TOwnForm : public TBasicDataObject {
  public:
    TOwnForm() : TBasicDataObject(ObjectType::kCrtSubrecord) {}
    // An ordinary integer comes first, so a refusal of the whole class can only come from the
    // property after it.
    TIntegerProperty Before{this, 0, 3915};
    TOwnFormProperty Own{this};
};

std::string RecordOf(const TBasicDataObject& object) {
    TMemoryStream stream;
    object.WriteRecord(stream);
    return stream.Bytes();
}

// Sets every value to something other than the constructor's, so that a value lost or left at its
// default shows up in a comparison. Name is capped at 255 bytes while Note takes all of textBytes:
// a count of 300 gives texts of 255 and 300 bytes.
void FillValues(TEveryKind& object, size_t textBytes) {
    object.Id = 0x00ABCDEF;
    object.Link = 41;
    object.Flag = false;
    object.Count = -2000000000;
    object.Name.SetUTF8Text(std::string(std::min<size_t>(textBytes, 255), 'n'));
    object.Rate = 0.1;
    object.Amount = -987654321012;
    object.Issued = 45322.0;
    object.Note.SetUTF8Text(std::string(textBytes, 'x'));
    object.Kind = 200;
    object.Last = u"zażółć";
}

// The record the object class writes after reading `record` of `formatId`.
std::string ThroughObject(const std::string& record, const std::string& formatId) {
    TMemoryStream stream(record);
    // A fresh object per call: fields the format lacks keep the constructor's values, which then
    // appear in the record written.
    TEveryKind object;
    object.ReadRecord(stream, formatId);
    return RecordOf(object);
}

std::string ThroughLayout(const TRecordLayout& layout, const std::string& record,
                          const std::string& formatId) {
    TMemoryStream stream(record);
    std::string out = "kept";  // a read appends
    layout.ReadRecord(stream, layout.FieldsOf(formatId), out);
    EXPECT_EQ(stream.Position(), stream.Size()) << "the whole record is read";
    EXPECT_EQ(out.substr(0, 4), "kept");
    return out.substr(4);
}

// The record the object writes without the fields a format lacks: what a
// file of that format holds.
std::string RecordInFormat(const TEveryKind& object, const std::string& formatId) {
    TMemoryStream stream;
    uint32_t id = object.Id;
    stream.Write(&id, 4);
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i) {
        TObjectProperty& property = *object.GetPropertyAt(i);
        // A property without a since id is in every format; Amount and Note, which have one, are
        // written only for the two formats named here. A record of FV191VRK11 thus goes from Rate
        // straight to Issued and from Issued straight to Kind.
        const std::string& since = property.GetSinceId();
        if (since.empty() || formatId == "FV1910VR11" || formatId == "FV192VRK11")
            property.WriteValue(stream);
    }
    return stream.Bytes();
}

TEST(RecordLayout, ReadsEveryFormatToTheBytesTheObjectWrites) {
    TEveryKind model;
    const auto layout = TRecordLayout::Make(model);
    ASSERT_NE(layout, nullptr);
    struct TCase {
        const char* Format;
        size_t TextBytes;
    };
    // The lengths cover empty texts, both sides of 8 bytes and the largest counts one and two
    // length bytes can hold, 255 and 65535. The older formats leave Note out, so for them the
    // length shapes only Name.
    const TCase cases[] = {
        {"FV192VRK11", 0},     {"FV192VRK11", 7},   {"FV192VRK11", 8},  {"FV192VRK11", 255},
        {"FV192VRK11", 65535}, {"FV1910VR11", 300}, {"FV191VRK11", 20}, {"FV190VRK10", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + ", text of " + std::to_string(c.TextBytes));
        TEveryKind object;
        FillValues(object, c.TextBytes);
        const std::string record = RecordInFormat(object, c.Format);
        const std::string expected = ThroughObject(record, c.Format);
        EXPECT_EQ(ThroughLayout(*layout, record, c.Format), expected);
    }
}

TEST(RecordLayout, OlderFormatsTakeTheModelsValuesAndDatesAreCutToTheDay) {
    TEveryKind model;
    const auto layout = TRecordLayout::Make(model);
    TEveryKind object;
    FillValues(object, 3);
    object.Issued = 45322.0;
    std::string record = RecordInFormat(object, "FV191VRK11");
    // The date's bytes in the older record: 18:00 of the day.
    const double withTime = 45322.75;
    const double day = 45322.0;
    // The date is found by its eight bytes, not by an offset, which would depend on the length of
    // Name before it. Those bytes are then overwritten in place, so the record keeps its size.
    const size_t dateAt = record.find(std::string(reinterpret_cast<const char*>(&day), 8));
    ASSERT_NE(dateAt, std::string::npos);
    std::memcpy(record.data() + dateAt, &withTime, 8);
    const std::string current = ThroughLayout(*layout, record, "FV191VRK11");
    ASSERT_EQ(current, ThroughObject(record, "FV191VRK11"));
    EXPECT_EQ(layout->Fixed<int64_t>(current, 5), 123);  // the model's amount
    EXPECT_EQ(layout->ValueBytes(current, 7), "long model text");
    EXPECT_EQ(layout->Fixed<double>(current, 6), 45322.0);
}

TEST(RecordLayout, ARecordCutShortIsRefusedAtEveryByte) {
    TEveryKind model;
    const auto layout = TRecordLayout::Make(model);
    TEveryKind object;
    FillValues(object, 9);
    const std::string record = RecordOf(object);
    const TRecordLayout::TFormatFields fields = layout->FieldsOf("FV192VRK11");
    // Stops before the full size, since the uncut record is valid. Every length from nothing up to
    // one byte short is tried, so the end falls inside the id, the fixed values, the length
    // prefixes and the texts in turn.
    for (size_t cut = 0; cut < record.size(); ++cut) {
        TMemoryStream stream(record.substr(0, cut));
        std::string out;
        EXPECT_THROW(layout->ReadRecord(stream, fields, out), Dbstorage::ECorruptedStorage)
            << "cut at " << cut;
    }
}

TEST(RecordLayout, FillsAnObjectThatWritesTheRecordAgain) {
    TEveryKind model;
    const auto layout = TRecordLayout::Make(model);
    for (size_t textBytes : {0, 7, 8, 255, 4000}) {
        TEveryKind object;
        FillValues(object, textBytes);
        std::string record;
        TRecordLayout::Encode(object, record);
        EXPECT_EQ(record, RecordOf(object));
        TEveryKind filled;
        layout->Fill(record, filled);
        EXPECT_EQ(filled.Id, object.Id);
        EXPECT_EQ(filled.Name.GetUTF8Text(), object.Name.GetUTF8Text());
        EXPECT_EQ(filled.Note.GetUTF8Text(), object.Note.GetUTF8Text());
        EXPECT_EQ(RecordOf(filled), record);
    }
    // A well-formed record is still refused when the object to fill is of another class than the
    // layout's model; this is an argument error, not a corrupted storage.
    TFixedOnly other;
    TEveryKind filled;
    EXPECT_THROW(TRecordLayout::Make(other)->Fill(RecordOf(other), filled), std::invalid_argument);
    std::string record = RecordOf(model);
    record.pop_back();
    EXPECT_THROW(layout->Fill(record, filled), Dbstorage::ECorruptedStorage);
}

TEST(RecordLayout, ObjectsSharingTheirClassLayoutAreFilledAsObjectsReadingTheRecord) {
    TEveryKind model;
    model.ShareClassLayout();  // objects built from now on follow it
    const auto layout = TRecordLayout::Make(model);
    for (size_t textBytes : {0, 7, 8, 255, 4000}) {
        TEveryKind object;
        FillValues(object, textBytes);
        const std::string record = RecordOf(object);
        TEveryKind filled;
        ASSERT_TRUE(filled.SharesClassLayout());
        // Over values of another length: texts replaced, not appended to.
        FillValues(filled, textBytes + 1000);
        // The same plans serve the full read and the cut ones after it, so whatever the first read
        // leaves in them must not spare a later record its length check.
        TRecordPlans plans;
        ASSERT_TRUE(filled.ReadRecordInPlace(record, plans));
        EXPECT_EQ(RecordOf(filled), record);
        TEveryKind throughLayout;
        layout->Fill(record, throughLayout);
        EXPECT_EQ(RecordOf(throughLayout), record);
        TEveryKind cut;
        // Length 3 ends inside the 4-byte id, the half somewhere among the values, and the last
        // one takes a single byte from the closing text.
        for (size_t length : {size_t{3}, record.size() / 2, record.size() - 1})
            EXPECT_THROW(cut.ReadRecordInPlace(record.substr(0, length), plans),
                         Dbstorage::ECorruptedStorage);
    }
    // Sharing the class layout is not enough: with a value that only its own code can read,
    // ReadRecordInPlace answers false instead of throwing.
    TOwnForm own;
    own.ShareClassLayout();
    TRecordPlans plans;
    EXPECT_FALSE(own.ReadRecordInPlace(RecordOf(own), plans)) << "a value of its own form";
}

TEST(RecordLayout, ReadsEveryValueInPlace) {
    TEveryKind model;
    const auto layout = TRecordLayout::Make(model);
    TEveryKind object;
    FillValues(object, 300);
    const std::string record = RecordOf(object);
    EXPECT_EQ(TRecordLayout::IdOf(record), 0x00ABCDEFu);
    EXPECT_EQ(layout->Fixed<uint32_t>(record, 0), 41u);
    EXPECT_EQ(layout->Fixed<uint8_t>(record, 1), 0);
    EXPECT_EQ(layout->Fixed<int32_t>(record, 2), -2000000000);
    EXPECT_EQ(layout->ValueBytes(record, 3), std::string(255, 'n'));
    EXPECT_EQ(layout->Fixed<double>(record, 4), 0.1);
    EXPECT_EQ(layout->Fixed<int64_t>(record, 5), -987654321012);
    EXPECT_EQ(layout->Fixed<double>(record, 6), 45322.0);
    EXPECT_EQ(layout->ValueBytes(record, 7), std::string(300, 'x'));
    EXPECT_EQ(layout->Fixed<uint8_t>(record, 8), 200);
    EXPECT_EQ(layout->ValueBytes(record, 9), "zażółć");
    EXPECT_EQ(layout->PositionOf(3907), 6);
    EXPECT_EQ(layout->PositionOf(3999), -1);

    std::vector<uint32_t> starts;
    layout->Split(record, starts);
    ASSERT_EQ(starts.size(), layout->FieldCount() + 1);
    EXPECT_EQ(starts.back(), record.size());
    // Split gives one start more than there are fields, 11 for these ten, the extra one being the
    // record's end. Only ends are compared, because a text's start includes its length prefix
    // while ValueBytes begins after it.
    for (size_t i = 0; i < layout->FieldCount(); ++i) {
        const std::string_view value = layout->ValueBytes(record, i);
        EXPECT_EQ(value.data() + value.size(), record.data() + starts[i + 1]) << i;
    }

    // The requested type must match the stored width: Link has 4 bytes, so 8 are refused rather
    // than read on into Flag and Count behind it.
    EXPECT_THROW(layout->Fixed<uint64_t>(record, 0), std::invalid_argument);
    EXPECT_THROW(layout->ValueBytes(record, 10), std::out_of_range);
    EXPECT_THROW(layout->ValueBytes(record.substr(0, record.size() - 1), 9), std::out_of_range);
    // Bytes left over after the last field are refused as well as a record that is too short.
    EXPECT_THROW(layout->Split(record + "x", starts), std::out_of_range);
    EXPECT_THROW(TRecordLayout::IdOf("abc"), std::out_of_range);
}

TEST(RecordLayout, TheEncodedSizeOfAValueIsItsWidthOrItsTextsLengthWithThePrefix) {
    using TForm = TRecordLayout::TForm;
    // A 300-byte long text's length is 0x2C 0x01, little-endian.
    const std::string record = std::string("\x05\x2C\x01", 3);
    struct TCase {
        TForm Form;
        size_t Start;
        size_t Size;
    };
    // The sizes follow from the three bytes 05 2C 01: a Text1 at 0 reads 5 and takes 6, a Text2 at
    // 1 reads 300 and takes 302, a Text2 at 0 reads 0x2C05, which is 11269, and takes 11271. The
    // texts themselves are not in the record, so the size must come from the length alone.
    for (const TCase& c :
         {TCase{TForm::Fixed1, 0, 1}, TCase{TForm::Fixed2, 0, 2}, TCase{TForm::Fixed4, 0, 4},
          TCase{TForm::Fixed8, 0, 8}, TCase{TForm::Date, 0, 8}, TCase{TForm::Text1, 0, 1 + 5},
          TCase{TForm::Text1, 2, 1 + 1}, TCase{TForm::Text2, 1, 2 + 300},
          TCase{TForm::Text2, 0, 2 + 0x2C05}})
        EXPECT_EQ(TRecordLayout::EncodedValueSize(c.Form, record, c.Start), c.Size)
            << static_cast<int>(c.Form) << " at " << c.Start;
    // A fixed width needs no record; a text's length must lie within it.
    EXPECT_EQ(TRecordLayout::EncodedValueSize(TForm::Fixed8, {}, 100), 8u);
    EXPECT_EQ(TRecordLayout::FixedWidthOf(TForm::Text2), 0u);
    EXPECT_THROW(TRecordLayout::EncodedValueSize(TForm::Text1, record, 3), std::out_of_range);
    // Only one of the two length bytes is left at 2.
    EXPECT_THROW(TRecordLayout::EncodedValueSize(TForm::Text2, record, 2), std::out_of_range);
}

TEST(RecordLayout, FixedValuesLieAtTheSamePlaceInEveryRecord) {
    TFixedOnly model;
    const auto layout = TRecordLayout::Make(model);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->ModelRecord().size(), 4u + 4 + 8 + 1);
    TFixedOnly object;
    object.Id = 5;
    object.Owner = 9;
    object.Net = 1999;
    object.Rate = 23;
    const std::string record = RecordOf(object);
    EXPECT_EQ(layout->Fixed<uint32_t>(record, 0), 9u);
    EXPECT_EQ(layout->Fixed<int64_t>(record, 1), 1999);
    EXPECT_EQ(layout->Fixed<uint8_t>(record, 2), 23);
}

TEST(RecordLayout, AClassWithAValueOfItsOwnFormHasNoLayout) {
    // Null, not an exception, is the answer, so a caller has to test the pointer before using it.
    TOwnForm object;
    EXPECT_EQ(TRecordLayout::Make(object), nullptr);
}

}  // namespace
