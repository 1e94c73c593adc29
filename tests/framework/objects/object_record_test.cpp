// The object record of the data file: the id, then every property's stored
// value in build order, little-endian, with no type code, length or end mark.

#include <gtest/gtest.h>

#include "framework/core/storage_errors.h"
#include "framework/core/stream.h"
#include "object_test_support.h"
#include "property_test_support.h"
#include "test_objects.h"

namespace {

// Id 0x01020304, number "FV/ż", links 5 and 6, rate 0.5, kind 3.
void FillHead(TTestHead& head) {
    head.Id = 0x01020304;
    head.Number = u"FV/ż";
    head.PartALink = 5;
    head.PartBLink = 6;
    head.Rate = 0.5;
    head.Kind = 3;
}

const std::string kHeadRecord =
    "04030201"          // id
    "0546562FC5BC"      // number: length 5, "FV/" and the two bytes of "ż"
    "05000000"          // link to part A
    "06000000"          // link to part B
    "000000000000E03F"  // rate 0.5
    "03";               // kind

// Terms link 9, note "a" CR LF "b", issued 2024-01-31 (day 45322).
const std::string kPartARecordHead =
    "2A000000"
    "09000000"
    "0400610D0A62";
const std::string kIssuedBytes = "000000004021E640";

TEST(ObjectRecord, HeadWithPartsWritesItsOwnValuesAndItsLinks) {
    TTestHead head;
    FillHead(head);
    head.A->Note = u"not in the head's record";
    EXPECT_EQ(Hex(RecordOf(head)), kHeadRecord);
    TTestHead shallow(true);
    FillHead(shallow);
    EXPECT_EQ(Hex(RecordOf(shallow)), kHeadRecord);
}

TEST(ObjectRecord, ReadingBackGivesTheSameObject) {
    TTestHead head;
    FillHead(head);
    TMemoryStream stream(RecordOf(head));
    TTestHead copy(true);
    copy.ReadRecord(stream, "FV192VRK11");
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(copy.Id, head.Id);
    EXPECT_EQ(copy.Number.GetText(), u"FV/ż");
    EXPECT_EQ(copy.PartALink.GetValue(), 5u);
    EXPECT_EQ(copy.PartBLink.GetValue(), 6u);
    EXPECT_EQ(copy.Rate.GetValue(), 0.5);
    EXPECT_EQ(copy.Kind.GetValue(), 3);
    EXPECT_EQ(Hex(RecordOf(copy)), kHeadRecord);
}

TEST(ObjectRecord, FieldsNewerThanTheRecordsFormatAreAbsent) {
    TTestPartA part(nullptr, 0, true);
    part.Id = 42;
    part.TermsLink = 9;
    part.Note = u"a\r\nb";
    part.Issued = 45322.0;
    EXPECT_EQ(Hex(RecordOf(part)), kPartARecordHead + kIssuedBytes);

    struct Case {
        const char* format;
        std::string record;
        TDateTime issued;
    };
    const Case cases[] = {
        {"FV1910VR11", kPartARecordHead + kIssuedBytes, 45322.0},
        {"FV192VRK11", kPartARecordHead + kIssuedBytes, 45322.0},
        {"FV191VRK11", kPartARecordHead, kNullDate},
        {"", kPartARecordHead, kNullDate},
    };
    for (const Case& c : cases) {
        // What follows the record must stay unread.
        TMemoryStream stream(FromHex(c.record + "EE"));
        TTestPartA read(nullptr, 0, true);
        read.ReadRecord(stream, c.format);
        EXPECT_EQ(stream.Position(), stream.Size() - 1) << c.format;
        EXPECT_EQ(read.Id, 42u);
        EXPECT_EQ(read.Note.GetText(), u"a\r\nb");
        EXPECT_EQ(read.Issued.GetValue(), c.issued) << c.format;
    }
}

TEST(ObjectRecord, ATruncatedRecordIsCorrupted) {
    const std::string record = FromHex(kHeadRecord);
    for (size_t length = 0; length < record.size(); ++length) {
        TMemoryStream stream(record.substr(0, length));
        TTestHead head(true);
        EXPECT_THROW(head.ReadRecord(stream, "FV192VRK11"), Dbstorage::ECorruptedStorage) << length;
    }
    // The message names the field's offset: the link to part A starts at 10,
    // and 2 of its 4 bytes are there.
    TMemoryStream stream(record.substr(0, 12));
    TTestHead head(true);
    try {
        head.ReadRecord(stream, "FV192VRK11");
        ADD_FAILURE() << "no error";
    } catch (const Dbstorage::ECorruptedStorage& error) {
        EXPECT_NE(std::string(error.what()).find("4 bytes wanted at offset 10, 2 left"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
