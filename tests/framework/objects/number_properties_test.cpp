/*
 * Checks how number properties turn a value into record bytes and text and back, and what
 * arithmetic, comparison and a failed read do to it. Most properties are built with a null owner
 * and stand alone. Those built with a TRecordingOwner collect in its Properties in build order,
 * and the round trip writes and reads by walking that list. CheckTexts runs the same cases through
 * the UTF-8 and the wide setter, each time on a fresh property.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "framework/core/storage_errors.h"
#include "framework/objects/typed_properties.h"
#include "property_test_support.h"

namespace {

// Field ids of this file: 3100.. (one kind per id, so the shared index agrees
// whichever test runs first).
constexpr TFieldId kBool = 3101, kInt = 3102, kUInt = 3103, kDouble = 3104, kMoney = 3105,
                   kByte = 3106;

// Each kind has a fixed width, low byte first. Money is a 64-bit count of ten-thousandths: 123450
// is 0x1E23A, so it starts 3A E2 01 and is filled up with zero bytes.
TEST(NumberProperties, ByteForms) {
    TBooleanProperty boolean(nullptr, true, kBool);
    TIntegerProperty integer(nullptr, -2, kInt);
    TUnsignedIntegerProperty unsignedInt(nullptr, 0x01020304u, kUInt);
    TDoubleProperty dbl(nullptr, 1.5, kDouble);
    TCurrencyProperty money(nullptr, 123450, kMoney);
    TByteProperty byte(nullptr, 44, kByte);
    EXPECT_EQ(Hex(BytesOf(boolean)), "01");
    EXPECT_EQ(Hex(BytesOf(integer)), "FEFFFFFF");
    EXPECT_EQ(Hex(BytesOf(unsignedInt)), "04030201");
    EXPECT_EQ(Hex(BytesOf(dbl)), "000000000000F83F");
    EXPECT_EQ(Hex(BytesOf(money)), "3AE2010000000000");
    EXPECT_EQ(Hex(BytesOf(byte)), "2C");
    money = -1;
    EXPECT_EQ(Hex(BytesOf(money)), "FFFFFFFFFFFFFFFF");
}

// The stream carries no field ids, so the reader must build its properties in the same order as
// the writer. The values sit at the ends of their ranges, where a wrong width or sign would show.
TEST(NumberProperties, ReadBackEveryKindInRecordOrder) {
    TRecordingOwner writer;
    TBooleanProperty b1(&writer, true, kBool);
    TIntegerProperty i1(&writer, std::numeric_limits<int32_t>::min(), kInt);
    TUnsignedIntegerProperty u1(&writer, 4294967295u, kUInt);
    TDoubleProperty d1(&writer, -0.1, kDouble);
    TCurrencyProperty m1(&writer, std::numeric_limits<int64_t>::max(), kMoney);
    TByteProperty y1(&writer, 255, kByte);
    TMemoryStream stream;
    for (auto* p : writer.Properties)
        p->WriteValue(stream);
    // The sum is 26 bytes: the values alone, with no tag or length between them.
    EXPECT_EQ(stream.Size(), 1u + 4 + 4 + 8 + 8 + 1);

    TRecordingOwner reader;
    TBooleanProperty b2(&reader, false, kBool);
    TIntegerProperty i2(&reader, 0, kInt);
    TUnsignedIntegerProperty u2(&reader, 0, kUInt);
    TDoubleProperty d2(&reader, 0, kDouble);
    TCurrencyProperty m2(&reader, 0, kMoney);
    TByteProperty y2(&reader, 0, kByte);
    stream.Seek(0);
    for (auto* p : reader.Properties)
        p->ReadValue(stream, "FV192VRK11");
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(b2.GetValue(), 1);
    EXPECT_EQ(i2.GetValue(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(u2.GetValue(), 4294967295u);
    // An exact comparison is right here because the eight bytes are copied, not converted through
    // text, so -0.1 comes back with the same bits.
    EXPECT_EQ(d2.GetValue(), -0.1);
    EXPECT_EQ(m2.GetValue(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(y2.GetValue(), 255);
}

// Reading does not reduce the byte to 0 or 1. The text form shows any non-zero value as "1", but
// writing gives 02 back, so a record read and written again keeps its bytes.
TEST(NumberProperties, BooleanByteFromARecordIsKeptAsStored) {
    TBooleanProperty boolean(nullptr, false, kBool);
    TMemoryStream stream(std::string("\x02", 1));
    boolean.ReadValue(stream, "");
    EXPECT_EQ(boolean.GetValue(), 2);
    EXPECT_EQ(boolean.GetUTF8Text(), "1");
    EXPECT_EQ(Hex(BytesOf(boolean)), "02");
}

// Three bytes are there where an integer needs four. The value may only be set once the whole
// field has been read, so 7 survives the throw.
TEST(NumberProperties, ARecordThatEndsEarlyIsCorruptAndLeavesTheValue) {
    TIntegerProperty integer(nullptr, 7, kInt);
    TMemoryStream shortStream(std::string("\x01\x02\x03", 3));
    EXPECT_THROW(integer.ReadValue(shortStream, ""), Dbstorage::ECorruptedStorage);
    EXPECT_EQ(integer.GetValue(), 7);

    TCurrencyProperty money(nullptr, 9, kMoney);
    TMemoryStream empty;
    EXPECT_THROW(money.ReadValue(empty, ""), Dbstorage::ECorruptedStorage);
    EXPECT_EQ(money.GetValue(), 9);
}

struct TextCase {
    const char* in;
    const char* out;
};

// The properties start at zero here, so a "0" result says only what the value is afterwards.
// MoneyCountsFromText starts from 77 and shows that unreadable text really sets zero.
template <typename TKind, typename TValue>
void CheckTexts(TFieldId field, const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        TKind utf8(nullptr, TValue{}, field);
        utf8.SetUTF8Text(c.in);
        EXPECT_EQ(utf8.GetUTF8Text(), c.out) << "in: " << c.in;
        TKind wide(nullptr, TValue{}, field);
        wide.SetText(AsciiToWide(c.in));
        EXPECT_EQ(wide.GetText(), AsciiToWide(c.out)) << "in: " << c.in;
    }
}

TEST(NumberProperties, TextForms) {
    // The text is read as a number first and any non-zero number becomes true, so "2" and "-5"
    // both give "1". Text without digits reads as 0.
    CheckTexts<TBooleanProperty, bool>(
        kBool, {{"1", "1"}, {"2", "1"}, {"-5", "1"}, {"", "0"}, {"abc", "0"}, {"0", "0"}});
    // The blank inside "12 345" is skipped. One past the largest int32_t gives 0; it neither wraps
    // nor stops at the limit.
    CheckTexts<TIntegerProperty, int32_t>(kInt, {{"-17", "-17"},
                                                 {"12 345", "12345"},
                                                 {"2147483647", "2147483647"},
                                                 {"2147483648", "0"},
                                                 {"x", "0"}});
    // Unsigned values use the signed 32-bit text form. "4294967295" is therefore out of range and
    // reads as 0, while "-1" stands for the same 32 bits.
    CheckTexts<TUnsignedIntegerProperty, uint32_t>(kUInt, {{"4294967295", "0"},
                                                           {"-1", "-1"},
                                                           {"2147483647", "2147483647"},
                                                           {"-2147483648", "-2147483648"},
                                                           {"4294967296", "0"}});
    // A comma is dropped, not taken as a decimal point, so "1,5" is 15.
    CheckTexts<TDoubleProperty, double>(kDouble, {{"0.1", "0.1"},
                                                  {"1.5E3", "1500"},
                                                  {"-0.00001", "-1E-5"},
                                                  {"1e15", "1E15"},
                                                  {"1,5", "15"},
                                                  {"junk", "0"}});
    // "0.00001" is a tenth of the smallest unit and rounds to 0; "1E300" is beyond the 64-bit
    // count and also gives 0.
    CheckTexts<TCurrencyProperty, int64_t>(kMoney, {{"12.345", "12.345"},
                                                    {"0.0005", "0.0005"},
                                                    {"-1234567.8912", "-1234567.8912"},
                                                    {"0.00001", "0"},
                                                    {"1E300", "0"},
                                                    {"", "0"}});
    // Only the low eight bits are kept: 300 - 256 = 44, 256 leaves 0, and -1 becomes 255.
    CheckTexts<TByteProperty, uint8_t>(
        kByte, {{"300", "44"}, {"255", "255"}, {"-1", "255"}, {"256", "0"}, {"7x", "7"}});
}

TEST(NumberProperties, UnsignedTextKeepsAllThirtyTwoBits) {
    TUnsignedIntegerProperty id(nullptr, 4294967295u, kUInt);
    EXPECT_EQ(id.GetUTF8Text(), "-1");
    id.SetUTF8Text("-1");
    EXPECT_EQ(id.GetValue(), 4294967295u);
    // 2147483648 is 0x80000000, the least int32_t when read as signed. Its text is negative, yet
    // reading that text restores the same bits.
    id = 2147483648u;
    EXPECT_EQ(id.GetUTF8Text(), "-2147483648");
    id.SetUTF8Text(id.GetUTF8Text());
    EXPECT_EQ(id.GetValue(), 2147483648u);
    id.SetUTF8Text("4294967296");
    EXPECT_EQ(id.GetValue(), 0u);
}

// The count is the amount times 10000, with halves going to the even neighbour. For example,
// 12345.678901234567e3 is 12345678.901234567, or 123456789012.34567 units, which gives
// 123456789012.
TEST(NumberProperties, MoneyCountsFromText) {
    struct Case {
        const char* text;
        int64_t count;
    };
    const Case cases[] = {
        {"12.345", 123450},
        {"0.0005", 5},
        {"0.00025", 2},   // 2.5 ten-thousandths: the even neighbour
        {"0.00375", 38},  // 37.5
        {"2.00005", 20000},
        {"-0.00025", -2},
        {"0.00015", 2},  // read in decimal: a half, not 1.4999999999999998
        {"0.000149999", 1},
        {"922337203685477.5807", std::numeric_limits<int64_t>::max()},
        {"-922337203685477.5808", std::numeric_limits<int64_t>::min()},
        {"922337203685477.5808", 0},  // past the range: no count
        {"1e400", 0},
        {"900000000000000", 9000000000000000000},
        // Past a double's 15 digits every grosz stays.
        {"122999999999987.7", 1229999999999877000},
        {"122999999999987.71", 1229999999999877100},
        {"1.2299999999998771e14", 1229999999999877100},
        {"12345.678901234567e3", 123456789012},
        {"1.5E-4", 2},
        {"-1,5", -150000},  // only digits, "." and "-" count: as every number reads
        {"abc", 0},
    };
    for (const Case& c : cases) {
        // Starting from 77 proves that a text with count 0 overwrites the old value.
        TCurrencyProperty money(nullptr, 77, kMoney);
        money.SetUTF8Text(c.text);
        EXPECT_EQ(money.GetValue(), c.count) << c.text;
    }
    TCurrencyProperty money(nullptr, 5, kMoney);
    EXPECT_EQ(money.GetUTF8Text(), "0.0005");
}

// What the text of an amount says, the amount read from it is: at every size,
// the largest and the least included.
TEST(NumberProperties, MoneyTextReadsBackAsTheSameCount) {
    // Above 2^60 neighbouring doubles are 256 apart, so the counts ending in 877000 and 877001
    // would merge if the text went through a double. The least int64_t has no positive
    // counterpart, so its sign cannot be handled by negating it.
    const int64_t counts[] = {0,
                              1,
                              -1,
                              9007199254740993,  // 2^53 + 1: no double holds it
                              1229999999999877000,
                              1229999999999877001,
                              -1229999999999877099,
                              std::numeric_limits<int64_t>::max(),
                              std::numeric_limits<int64_t>::min(),
                              std::numeric_limits<int64_t>::max() - 1};
    for (const int64_t count : counts) {
        TCurrencyProperty written(nullptr, count, kMoney);
        // 77 is none of the counts, so a setter that did nothing would fail every case.
        TCurrencyProperty read(nullptr, 77, kMoney);
        read.SetUTF8Text(written.GetUTF8Text());
        EXPECT_EQ(read.GetValue(), count) << written.GetUTF8Text();
    }
}

TEST(NumberProperties, MoneyArithmetic) {
    TRecordingOwner owner;
    TCurrencyProperty money(&owner, 100000, kMoney);
    int calls = 0;
    money.SetOnChange([&calls](int64_t*) { ++calls; });
    // The operand is a raw count, not an amount: 100000 - 2500 = 97500 means 10 less 0.25. The
    // change handler stays silent for arithmetic, as the zero calls below show.
    money -= 2500;
    EXPECT_EQ(money.GetValue(), 97500);
    // Subtraction returns a new property that keeps the field id but does not join the owner. If
    // it did, the owner would write the field twice.
    TCurrencyProperty difference = money - 97501;
    EXPECT_EQ(difference.GetValue(), -1);
    EXPECT_EQ(difference.GetFieldId(), kMoney);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(owner.Properties.size(), 1u);  // the copy belongs to no object

    TCurrencyProperty low(nullptr, std::numeric_limits<int64_t>::min(), kMoney);
    // The range check comes before the store, so a refused subtraction leaves the old count in
    // place. The same limit holds for the form that returns a copy.
    EXPECT_THROW(low -= 1, std::overflow_error);
    EXPECT_EQ(low.GetValue(), std::numeric_limits<int64_t>::min());
    EXPECT_THROW((void)(low - 1), std::overflow_error);
}

TEST(NumberProperties, DoubleArithmetic) {
    // The operands are exact in binary, so the results can be compared without a tolerance: (3 -
    // 0.5) * 4 = 10.
    TDoubleProperty rate(nullptr, 3.0, kDouble);
    int calls = 0;
    rate.SetOnChange([&calls](double*) { ++calls; });
    rate -= 0.5;
    rate *= 4.0;
    EXPECT_EQ(rate.GetValue(), 10.0);
    // These operators leave rate at 10, so the difference below is 10 - 12 and not 5 - 12.
    TDoubleProperty product = rate * 0.5;
    TDoubleProperty difference = rate - 12.0;
    EXPECT_EQ(product.GetValue(), 5.0);
    EXPECT_EQ(difference.GetValue(), -2.0);
    EXPECT_TRUE(difference < 0.0);
    EXPECT_TRUE(product == 5.0);
    EXPECT_EQ(calls, 0);
}

TEST(NumberProperties, ComparisonsOfIntegers) {
    TIntegerProperty integer(nullptr, 5, kInt);
    EXPECT_TRUE(integer == 5);
    EXPECT_TRUE(integer > 4);
    EXPECT_FALSE(integer > 5);
    EXPECT_TRUE(integer < 6);
    TUnsignedIntegerProperty link(nullptr, 7, kUInt);
    EXPECT_TRUE(link == 7u);
    EXPECT_TRUE(link != 8u);
}

}  // namespace
