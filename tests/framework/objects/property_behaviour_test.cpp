// Change handlers, the version gate inside records, the shared index and the
// owner's property list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/objects/typed_properties.h"
#include "property_test_support.h"

namespace {

// Field ids of this file: 3200..
constexpr TFieldId kFlag = 3201, kLink = 3202, kRate = 3203, kAmount = 3204, kCount = 3205;

TEST(ChangeHandlers, SeeTheOldValueAndMayReplaceTheNew) {
    TCurrencyProperty amount(nullptr, 100, kAmount);
    std::vector<int64_t> seen;
    amount.SetOnChange([&](int64_t* value) {
        seen.push_back(amount.GetValue());  // still the old value
        seen.push_back(*value);
        if (*value < 0)
            *value = 0;
    });
    amount = 250;
    amount = -40;
    EXPECT_EQ(seen, (std::vector<int64_t>{100, 250, 250, -40}));
    EXPECT_EQ(amount.GetValue(), 0);
    amount.SetUTF8Text("1.5");  // the text setter goes through the handler too
    EXPECT_EQ(amount.GetValue(), 15000);
    EXPECT_EQ(seen.size(), 6u);
}

// Handlers are kept in a word when they are small plain values and boxed
// otherwise: every form must run, be replaced and be removed alike.
struct THalver {
    void Halve(int64_t* value) const { *value /= 2; }
};

TEST(ChangeHandlers, EveryFormOfHandlerRunsIsReplacedAndRemoved) {
    TCurrencyProperty amount(nullptr, 0, kAmount);
    const THalver halver;
    const THalver* owner = &halver;
    int64_t step = 7;
    const uint64_t highBits = 0xFFFF000000000003ULL;  // cannot share a word with a number

    struct TCase {
        const char* Form;
        std::function<void()> Install;
        int64_t Expected;  // after assigning 100
    };
    const TCase cases[] = {
        {"no capture", [&] { amount.SetOnChange([](int64_t* v) { *v += 1; }); }, 101},
        {"one pointer", [&] { amount.SetOnChange([owner](int64_t* v) { owner->Halve(v); }); }, 50},
        {"a number", [&] { amount.SetOnChange([step](int64_t* v) { *v += step; }); }, 107},
        {"bytes in the top bits",
         [&] {
             amount.SetOnChange(
                 [highBits](int64_t* v) { *v += static_cast<int64_t>(highBits & 7); });
         },
         103},
        {"two captures",
         [&] {
             amount.SetOnChange([owner, step](int64_t* v) {
                 owner->Halve(v);
                 *v += step;
             });
         },
         57},
        {"a std::function",
         [&] { amount.SetOnChange(TChangeHandler<int64_t>([](int64_t* v) { *v = -*v; })); }, -100},
        {"an empty std::function", [&] { amount.SetOnChange(TChangeHandler<int64_t>()); }, 100},
        {"null", [&] { amount.SetOnChange(nullptr); }, 100},
    };
    // Each form over each other one, so that every kind replaces every kind.
    for (const TCase& before : cases) {
        for (const TCase& now : cases) {
            before.Install();
            now.Install();
            amount = 100;
            EXPECT_EQ(amount.GetValue(), now.Expected) << before.Form << " then " << now.Form;
        }
    }
}

TEST(ChangeHandlers, RunForEachHandledKindAndItsTextSetters) {
    TBooleanProperty flag(nullptr, false, kFlag);
    TUnsignedIntegerProperty link(nullptr, 0, kLink);
    TDoubleProperty rate(nullptr, 0.0, kRate);
    int calls = 0;
    flag.SetOnChange([&](bool* v) {
        ++calls;
        *v = !*v;
    });
    link.SetOnChange([&](uint32_t* v) {
        ++calls;
        *v += 1;
    });
    rate.SetOnChange([&](double* v) {
        ++calls;
        if (*v > 1.0)
            *v = 1.0;
    });
    flag = true;
    EXPECT_EQ(flag.GetValue(), 0);
    flag.SetText(u"0");
    EXPECT_EQ(flag.GetValue(), 1);
    link = 9;
    EXPECT_EQ(link.GetValue(), 10u);
    link.SetText(u"41");
    EXPECT_EQ(link.GetValue(), 42u);
    rate = 1.15;
    EXPECT_EQ(rate.GetValue(), 1.0);
    rate.SetUTF8Text("0.15");
    EXPECT_EQ(rate.GetValue(), 0.15);
    EXPECT_EQ(calls, 6);
}

TEST(ChangeHandlers, NotRunByReadsSameKindCopiesOrTheConstructor) {
    TCurrencyProperty source(nullptr, 500, kAmount);
    TCurrencyProperty target(nullptr, 1, kAmount);
    int calls = 0;
    target.SetOnChange([&](int64_t*) { ++calls; });
    target.Assign(source);
    EXPECT_EQ(target.GetValue(), 500);

    TMemoryStream stream;
    TCurrencyProperty(nullptr, 700, kAmount).WriteValue(stream);
    stream.Seek(0);
    target.ReadValue(stream, "FV192VRK11");
    EXPECT_EQ(target.GetValue(), 700);
    EXPECT_EQ(calls, 0);

    // From another kind the value goes through the text and the handler.
    TDoubleProperty rate(nullptr, 12.345, kRate);
    target.Assign(rate);
    EXPECT_EQ(target.GetValue(), 123450);
    EXPECT_EQ(calls, 1);
}

TEST(CrossKindAssign, ParsesTheOtherKindsText) {
    TDoubleProperty rate(nullptr, 2.5, kRate);
    TIntegerProperty count(nullptr, 0, kCount);
    count.Assign(rate);
    EXPECT_EQ(count.GetValue(), 25);  // "2.5" keeps the digits only
    TVarcharProperty name(nullptr, u"12 345", 3206);
    count.Assign(name);
    EXPECT_EQ(count.GetValue(), 12345);
    name.Assign(rate);
    EXPECT_EQ(name.GetUTF8Text(), "2.5");
}

TEST(CrossKindAssign, KindsOfOneValueWidthDoNotCopyRawValues) {
    // Boolean and byte both hold one byte, double and date eight: still the
    // text decides.
    TByteProperty small(nullptr, 7, 3207);
    TBooleanProperty flag(nullptr, false, kFlag);
    int calls = 0;
    flag.SetOnChange([&](bool*) { ++calls; });
    flag.Assign(small);
    EXPECT_EQ(flag.GetValue(), 1);
    EXPECT_EQ(calls, 1);
    TDoubleProperty rate(nullptr, 40954.75, kRate);
    TDateProperty date(nullptr, 40000, 3208);
    date.Assign(rate);  // "40954.75" is no ISO date
    EXPECT_EQ(date.GetValue(), kNullDate);
}

// A record of three fields: one always stored, one added in a later format,
// one never stored.
struct TRecord {
    explicit TRecord(uint32_t base)
        : Always(&Owner, base, 3211),
          Later(&Owner, base + 1, 3212, "FV191VRK11"),
          Never(&Owner, base + 2, 3213, "TMP"),
          Last(&Owner, base + 3, 3214) {}
    TRecordingOwner Owner;
    TUnsignedIntegerProperty Always;
    TUnsignedIntegerProperty Later;
    TUnsignedIntegerProperty Never;
    TUnsignedIntegerProperty Last;

    std::string Write() const {
        TMemoryStream stream;
        for (auto* p : Owner.Properties)
            p->WriteValue(stream);
        return stream.Bytes();
    }
};

TEST(RecordFormats, OlderRecordsLeaveLaterFieldsAtTheirDefaults) {
    // A record written by the older format holds only the two fields it knew.
    TMemoryStream older(
        FromHex("0A000000"
                "0D000000"));
    TRecord read(100);
    for (auto* p : read.Owner.Properties)
        p->ReadValue(older, "FV190VRK11");
    EXPECT_EQ(older.Position(), 8u);
    EXPECT_EQ(read.Always.GetValue(), 10u);
    EXPECT_EQ(read.Later.GetValue(), 101u);
    EXPECT_EQ(read.Never.GetValue(), 102u);
    EXPECT_EQ(read.Last.GetValue(), 13u);
}

TEST(RecordFormats, CurrentRecordsCarryEveryFieldButTheNeverStoredOne) {
    // Every property is written whatever its since id ...
    TRecord written(10);
    EXPECT_EQ(Hex(written.Write()), "0A0000000B0000000C0000000D000000");
    // ... but a field that is never stored is not read back, so a reader of
    // the current format takes only three values.
    TMemoryStream current(
        FromHex("0A000000"
                "0B000000"
                "0D000000"));
    TRecord read(0);
    for (auto* p : read.Owner.Properties)
        p->ReadValue(current, "FV192VRK11");
    EXPECT_EQ(current.Position(), 12u);
    EXPECT_EQ(read.Later.GetValue(), 11u);
    EXPECT_EQ(read.Never.GetValue(), 2u);
    EXPECT_EQ(read.Last.GetValue(), 13u);
}

TEST(PropertiesIndexSharing, FirstBuiltPropertyDecidesForItsFieldId) {
    TCurrencyProperty first(nullptr, 0, 3221, "FV192VRK11");
    TIntegerProperty second(nullptr, 0, 3221, "");
    EXPECT_EQ(first.GetTypeCode(), kTypeMoney);
    EXPECT_EQ(second.GetTypeCode(), kTypeMoney);
    EXPECT_EQ(second.GetSinceId(), "FV192VRK11");
    // A free-standing copy registers again with no since id and changes
    // nothing.
    TCurrencyProperty copy = first - 1;
    EXPECT_EQ(copy.GetSinceId(), "FV192VRK11");
    // The shared since id also gates the second property's reads.
    TMemoryStream stream(FromHex("05000000"));
    second.ReadValue(stream, "FV1910VR11");
    EXPECT_EQ(stream.Position(), 0u);
    EXPECT_EQ(second.GetValue(), 0);
}

TEST(PropertyOwner, PropertiesJoinTheirOwnerInBuildOrder) {
    TRecord record(0);
    ASSERT_EQ(record.Owner.Properties.size(), 4u);
    EXPECT_EQ(record.Owner.Properties[0], &record.Always);
    EXPECT_EQ(record.Owner.Properties[3], &record.Last);
    EXPECT_EQ(record.Owner.Properties[1]->GetFieldId(), 3212);
}

}  // namespace
