// Objects that find their properties through their class's shared layout
// must behave exactly as objects with their own list: the same pointers in
// the same order, the same records, and their own list back whenever a
// property lies elsewhere or is added later.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/stream.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/record_encoding.h"
#include "framework/objects/record_writer.h"
#include "framework/objects/typed_properties.h"
#include "object_test_support.h"

namespace {

// A type code no other object of these tests uses, so that the layout of
// its type code is this class's.
constexpr TObjectTypeCode kLayoutType = ObjectType::kDailyRecord;

struct TLayoutObject : TBasicDataObject {
    TLayoutObject() : TBasicDataObject(kLayoutType) {}
    TUnsignedIntegerProperty Link{this, 0, 3801};
    TVarcharProperty Name{this, u"", 3802};
    TCurrencyProperty Amount{this, 0, 3803};
};

// The same type code and first properties, then one more: it follows the
// layout for three properties and takes its own list at the fourth.
struct TLongerObject : TLayoutObject {
    TDoubleProperty Rate{this, 0.0, 3804};
};

// Registers, after its member, a property that is no member: it lies
// wherever the heap put it.
struct TDetachedObject : TBasicDataObject {
    TDetachedObject() : TBasicDataObject(kLayoutType) {
        Extra = std::make_unique<TIntegerProperty>(nullptr, 0, 3805);
        AddProperty(Extra.get());
    }
    TUnsignedIntegerProperty Link{this, 0, 3801};
    std::unique_ptr<TIntegerProperty> Extra;
};

// The same type code, and properties at the same places as TLayoutObject's,
// but of other kinds: a long text where the short one lies, a double where
// the amount lies. It shares the layout, and its records must still be its
// own.
struct TOtherKindsObject : TBasicDataObject {
    TOtherKindsObject() : TBasicDataObject(kLayoutType) {}
    TUnsignedIntegerProperty Link{this, 0, 3801};
    TTextProperty Note{this, u"", 3807};
    TDoubleProperty Rate{this, 0.0, 3808};
};

std::vector<const TObjectProperty*> PropertiesOf(const TBasicDataObject& object) {
    std::vector<const TObjectProperty*> list;
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i)
        list.push_back(object.GetPropertyAt(i));
    return list;
}

TEST(SharedLayout, ObjectsOfAClassFindTheirOwnPropertiesThroughIt) {
    TLayoutObject first;
    first.ShareClassLayout();
    ASSERT_TRUE(first.SharesClassLayout());
    EXPECT_EQ(PropertiesOf(first),
              (std::vector<const TObjectProperty*>{&first.Link, &first.Name, &first.Amount}));

    // Built after the layout exists: follows it from the first property on.
    TLayoutObject second;
    EXPECT_TRUE(second.SharesClassLayout());
    EXPECT_EQ(PropertiesOf(second),
              (std::vector<const TObjectProperty*>{&second.Link, &second.Name, &second.Amount}));
    EXPECT_EQ(second.GetProperty(3802), &second.Name);
    EXPECT_EQ(second.IndexOf(3803), 2);

    // Values and records go to and come from the object's own properties.
    second.Id = 7;
    second.Link = 3;
    second.Name = u"Ząb";
    second.Amount = 12345;
    first.CopyValues(second, false, true);
    EXPECT_EQ(first.Name.GetUTF8Text(), "Ząb");
    EXPECT_EQ(first.Amount.GetValue(), 12345);
    TMemoryStream stream;
    second.WriteRecord(stream);
    stream.Seek(0);
    TLayoutObject read;
    read.ReadRecord(stream, "FV192VRK11");
    EXPECT_EQ(RecordOf(read), RecordOf(second));
    EXPECT_EQ(read.Link.GetValue(), 3u);
}

TEST(SharedLayout, AnObjectTakesItsOwnListWhereItsPropertiesDiffer) {
    TLayoutObject first;
    first.ShareClassLayout();

    TLongerObject longer;
    EXPECT_FALSE(longer.SharesClassLayout());
    EXPECT_EQ(PropertiesOf(longer), (std::vector<const TObjectProperty*>{
                                        &longer.Link, &longer.Name, &longer.Amount, &longer.Rate}));
    longer.ShareClassLayout();  // more properties than the layout holds
    EXPECT_FALSE(longer.SharesClassLayout());
    EXPECT_EQ(longer.GetPropertyCount(), 4);

    TDetachedObject detached;
    detached.ShareClassLayout();
    EXPECT_FALSE(detached.SharesClassLayout());
    EXPECT_EQ(PropertiesOf(detached),
              (std::vector<const TObjectProperty*>{&detached.Link, detached.Extra.get()}));
}

TEST(SharedLayout, APropertyAddedLaterGivesTheObjectItsOwnList) {
    TLayoutObject first;
    first.ShareClassLayout();
    TLayoutObject object;
    ASSERT_TRUE(object.SharesClassLayout());
    TBooleanProperty late(nullptr, true, 3806);
    EXPECT_EQ(object.AddProperty(&object.Name), 1);  // registered: its index
    EXPECT_EQ(object.AddProperty(&late), 3);
    EXPECT_FALSE(object.SharesClassLayout());
    EXPECT_EQ(PropertiesOf(object), (std::vector<const TObjectProperty*>{&object.Link, &object.Name,
                                                                         &object.Amount, &late}));
    EXPECT_EQ(object.AddProperty(&object.Amount), 2);
    EXPECT_EQ(object.GetPropertyCount(), 4);
}

// Records written one after another through one writer and one set of
// plans, as a store writes them: each as its properties write it value by
// value, whatever class wrote the record before.
TEST(SharedLayout, RecordsWrittenTogetherAreThoseOfTheirOwnClass) {
    TLayoutObject first;
    first.ShareClassLayout();
    TLayoutObject layout;
    TOtherKindsObject other;
    other.ShareClassLayout();
    ASSERT_TRUE(layout.SharesClassLayout());
    ASSERT_TRUE(other.SharesClassLayout());
    layout.Id = 1;
    layout.Link = 2;
    layout.Name = u"krótki";
    layout.Amount = -5;
    other.Id = 3;
    other.Link = 4;
    other.Note = std::u16string(300, u'ł');  // 600 bytes: a two-byte length
    other.Rate = 0.23;
    TDetachedObject detached;  // its own list: written property by property
    detached.Id = 5;
    detached.Link = 6;
    *detached.Extra = -7;

    std::string expected;
    for (const TBasicDataObject* object : std::initializer_list<const TBasicDataObject*>{
             &layout, &other, &detached, &other, &layout}) {
        TMemoryStream record;
        WriteLittleEndian<uint32_t>(record, object->Id);
        for (int32_t p = 0; p < object->GetPropertyCount(); ++p)
            object->GetPropertyAt(p)->WriteValue(record);
        expected += record.Bytes();
    }
    TMemoryStream stream;
    TRecordWriter writer(stream, 64);
    TRecordPlans plans;
    for (const TBasicDataObject* object : std::initializer_list<const TBasicDataObject*>{
             &layout, &other, &detached, &other, &layout})
        object->WriteRecord(writer, plans);
    writer.Flush();
    EXPECT_EQ(stream.Bytes(), expected);
    EXPECT_EQ(RecordOf(other).size(), 4u + 4u + 2u + 600u + 8u);
}

}  // namespace
