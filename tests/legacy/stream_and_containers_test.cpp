/*
 * Checks the byte format of the old files and the lists that hold their records. Numbers are
 * written low byte first, and a text is a 16-bit byte count followed by code page 1250 bytes. A
 * list writes its own count and then its records, so reading one back depends on each record using
 * up exactly its bytes. The container tests also fix who owns a record after it is added, removed,
 * copied or cleared.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "legacy/legacy_errors.h"
#include "legacy/legacy_stream.h"
#include "legacy_product_list.h"

namespace {

// Takes numbers because a string literal would end at the first zero byte, and these streams
// contain many.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

TEST(LegacyStream, NumbersAreLittleEndian) {
    TMemoryStream stream;
    Legacy_WriteByte(stream, 0xAB);
    Legacy_WriteU16(stream, 0x1234);
    Legacy_WriteInt32(stream, -2);
    Legacy_WriteMoney(stream, 0x0102030405060708);
    Legacy_WriteDouble(stream, 1.0);
    // -2 is FE FF FF FF with the low byte first, and the double 1.0 ends in F0 3F. The fields take
    // 1 + 2 + 4 + 8 + 8 = 23 bytes, with no padding between them.
    EXPECT_EQ(stream.Bytes(), Bytes({0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6,    5,   4,
                                     3,    2,    1,    0,    0,    0,    0,    0, 0, 0xF0, 0x3F}));
    // Writing and reading share one position, so the stream has to be set back before anything can
    // be read.
    stream.Seek(0);
    EXPECT_EQ(Legacy_ReadByte(stream), 0xAB);
    EXPECT_EQ(Legacy_ReadU16(stream), 0x1234);
    EXPECT_EQ(Legacy_ReadInt32(stream), -2);
    EXPECT_EQ(Legacy_ReadMoney(stream), 0x0102030405060708);
    EXPECT_EQ(Legacy_ReadDouble(stream), 1.0);
    EXPECT_TRUE(Legacy_AtEnd(stream));
}

TEST(LegacyStream, EveryFieldCutShortRaises) {
    // Each reader over one byte less than its field needs.
    const struct {
        const char* what;
        std::string bytes;
        // Lambdas without captures convert to this plain function pointer, which lets one table
        // hold readers of different result types.
        void (*read)(TStream&);
    } cases[] = {
        {"byte", "", [](TStream& s) { Legacy_ReadByte(s); }},
        {"u16", Bytes({1}), [](TStream& s) { Legacy_ReadU16(s); }},
        {"int32", Bytes({1, 2, 3}), [](TStream& s) { Legacy_ReadInt32(s); }},
        {"money", Bytes({1, 2, 3, 4, 5, 6, 7}), [](TStream& s) { Legacy_ReadMoney(s); }},
        {"double", Bytes({1, 2, 3, 4, 5, 6, 7}), [](TStream& s) { Legacy_ReadDouble(s); }},
        {"text count", Bytes({5}), [](TStream& s) { Legacy_ReadText(s); }},
        {"text bytes", Bytes({5, 0, 'a', 'b', 'c', 'd'}), [](TStream& s) { Legacy_ReadText(s); }},
        // A count of 65535 with nothing behind it allocates nothing.
        {"long text", Bytes({0xFF, 0xFF, 'a'}), [](TStream& s) { Legacy_ReadText(s); }},
    };
    for (const auto& c : cases) {
        TMemoryStream stream(c.bytes);
        EXPECT_THROW(c.read(stream), ELegacy_InvalidStreamFormat) << c.what;
    }
    // A position beyond the end leaves nothing to read.
    TMemoryStream stream(Bytes({1, 2}));
    stream.Seek(10);
    // Two bytes minus a position of 10 would be negative; the result must stop at 0 and not wrap
    // to a huge unsigned number.
    EXPECT_EQ(Legacy_BytesLeft(stream), 0u);
    EXPECT_THROW(Legacy_ReadByte(stream), ELegacy_InvalidStreamFormat);
}

TEST(LegacyStream, TextsAreCodePage1250) {
    TMemoryStream stream;
    TLegacy_BasicDataObject::WriteString("€ łódź 中", stream);
    // The count is 8 because it is taken after conversion, one byte per character, and not from
    // the longer UTF-8 text. The Chinese character is not in the code page and becomes '?', so it
    // is lost for good when read back.
    EXPECT_EQ(stream.Bytes(), Bytes({8, 0, 0x80, ' ', 0xB3, 0xF3, 'd', 0x9F, ' ', '?'}));
    stream.Seek(0);
    std::string text = "old";
    TLegacy_BasicDataObject::ReadString(text, stream);
    EXPECT_EQ(text, "€ łódź ?");

    // A byte the code page leaves undefined reads as U+FFFD.
    TMemoryStream undefined(Bytes({1, 0, 0x98}));
    EXPECT_EQ(Legacy_ReadText(undefined), "\xEF\xBF\xBD");

    // A text ends at a NUL byte, ASCII or not.
    TMemoryStream withNul(Bytes({3, 0, 'a', 0, 'b', 4, 0, 0xB3, 'a', 0, 'b'}));
    EXPECT_EQ(Legacy_ReadText(withNul), "a");
    // The second text is found only if the first read consumed all three of its counted bytes,
    // including the 'b' after the NUL.
    EXPECT_EQ(Legacy_ReadText(withNul), "ła");

    TMemoryStream empty(Bytes({0, 0}));
    text = "old";
    TLegacy_BasicDataObject::ReadString(text, empty);
    // An empty text must still overwrite what the string held before.
    EXPECT_EQ(text, "");
}

TEST(LegacyStream, TextsOfUpTo65535BytesFitTheFrame) {
    std::string longest;
    for (int i = 0; i < 65535; ++i)
        longest += static_cast<char>('a' + i % 26);
    TMemoryStream stream;
    TLegacy_BasicDataObject::WriteString(longest, stream);
    // 65535 is the largest count that two bytes can hold: 2 + 65535 = 65537 bytes in all.
    ASSERT_EQ(stream.Size(), 65537u);
    EXPECT_EQ(stream.Bytes().substr(0, 2), Bytes({0xFF, 0xFF}));
    stream.Seek(0);
    std::string back;
    TLegacy_BasicDataObject::ReadString(back, stream);
    EXPECT_EQ(back, longest);

    // One byte more would wrap the count: refused, nothing written.
    TMemoryStream refused;
    EXPECT_THROW(TLegacy_BasicDataObject::WriteString(longest + "z", refused), std::length_error);
    // The length has to be checked before the count is written, or a failed write would leave a
    // broken frame in the stream.
    EXPECT_EQ(refused.Size(), 0u);
}

TEST(LegacyContainers, AnEmptyList) {
    TTestProductList list;
    EXPECT_EQ(list.GetFirst(), nullptr);
    // An index outside the list gives null, below zero too, so callers can test the pointer and
    // need not check the range.
    EXPECT_EQ(list.GetPointer(0), nullptr);
    EXPECT_EQ(list.GetPointer(-1), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 100);
    EXPECT_TRUE(list.OwnsObjects);
    TMemoryStream stream;
    list.SaveToStream(stream);
    // An empty list is just its 16-bit count of zero.
    EXPECT_EQ(stream.Bytes(), Bytes({0, 0}));
}

TEST(LegacyContainers, CapacityGrowsByHundredsAndClearDropsIt) {
    TTestProductList list;
    for (int i = 0; i < 100; ++i)
        list.AddProduct("p" + std::to_string(i));
    EXPECT_EQ(list.GetCapacity(), 100);
    list.AddProduct("p100");
    // The hundredth record still fits; the next one adds room for another hundred.
    EXPECT_EQ(list.GetCapacity(), 200);
    EXPECT_EQ(list.GetCount(), 101);
    list.Clear();
    // Clear drops to 0 and not to the 100 of a new list; the next Add takes the first hundred
    // again.
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    list.AddProduct("again");
    EXPECT_EQ(list.GetCapacity(), 100);
}

TEST(LegacyContainers, RemoveFindAndIndex) {
    TTestProductList list;
    TLegacy_Product* a = list.AddProduct("ABC");
    TLegacy_Product* b = list.AddProduct("abc");
    TLegacy_Product* c = list.AddProduct("ABC");
    // Two records share the name "ABC", so the index is found by address and not by content.
    EXPECT_EQ(list.GetIndex(c), 2);

    TLegacy_Product outsider;
    EXPECT_FALSE(list.Remove(&outsider, false));
    EXPECT_THROW(list.Add(nullptr), std::invalid_argument);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.Remove(a, false));  // not freed: ours again
    // Remove with false hands the record back without freeing it, so something else must own it
    // from here on.
    std::unique_ptr<TLegacy_Product> owned(a);
    EXPECT_EQ(list.GetFirst(), b);
    EXPECT_EQ(list.GetIndex(c), 1);
    EXPECT_TRUE(list.Delete(b));  // freed by the owning list
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetFirst(), c);

    // Ownership is looked at when the list is cleared, not when a record is added. It is switched
    // off because the unique_ptr already owns one of the records.
    list.OwnsObjects = false;
    list.Add(owned.get());
    list.Clear();  // frees nothing while not owning
    EXPECT_EQ(owned->Name, "ABC");
    list.OwnsObjects = true;
    // Clear also let go of c without freeing it, so it is deleted by hand.
    delete c;
}

TEST(LegacyContainers, CopyIsDeep) {
    TTestProductList source;
    source.AddProduct("Mleko")->NetPrice = 25000;
    source.AddProduct("Chleb");
    TTestProductList target;
    target.AddProduct("old");
    target.Copy(source);
    ASSERT_EQ(target.GetCount(), 2);
    // Different addresses show that the records were cloned. Shared ones would be freed twice, by
    // both owning lists.
    EXPECT_NE(target.Product(0), source.Product(0));
    EXPECT_EQ(target.Product(0)->NetPrice, 25000);
    target.Product(0)->Name = "changed";
    EXPECT_EQ(source.Product(0)->Name, "Mleko");

    // Through Prolifer, a list copies its records too.
    std::unique_ptr<TLegacy_BasicDataObject> copy = source.Prolifer(true);
    auto& copied = static_cast<TTestProductList&>(*copy);
    ASSERT_EQ(copied.GetCount(), 2);
    EXPECT_NE(copied.Product(1), source.Product(1));
    EXPECT_EQ(copied.Product(1)->Name, "Chleb");

    // Into itself: cleared before it is read.
    source.Copy(source);
    // The target is emptied first, so copying a list into itself loses its records without an
    // error.
    EXPECT_EQ(source.GetCount(), 0);
}

TEST(LegacyContainers, ALocalListRaisesAtTheFirstMissingRecord) {
    TTestProductList written;
    written.AddProduct("one");
    written.AddProduct("two");
    written.AddProduct("three");
    TMemoryStream stream;
    written.SaveToStream(stream);
    // Cut after the second record: the count still says three.
    TMemoryStream second;
    written.Product(2)->SaveToStream(second);
    // The third record is saved alone only to learn its length, so the cut falls exactly between
    // two records.
    TMemoryStream cut(stream.Bytes().substr(0, stream.Size() - second.Size()));

    TTestProductList read;
    EXPECT_THROW(read.LoadFromStream(cut, "FV182VRK09"), ELegacy_InvalidStreamFormat);
    // The exception does not undo the read: records loaded before the gap stay in the list, and a
    // caller who catches it must expect a partly filled one.
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.Product(1)->Name, "two");

    stream.Seek(0);
    TTestProductList whole;
    whole.LoadFromStream(stream, "FV182VRK09");
    EXPECT_EQ(whole.GetCount(), 3);
    EXPECT_TRUE(Legacy_AtEnd(stream));
}

TEST(LegacyContainers, ProductNamesAndContainsProduct) {
    TTestProductList list;
    EXPECT_FALSE(list.ContainsProduct("mleko"));
    list.AddProduct("Mleko 2%");
    list.AddProduct("ŻÓŁTY SER");
    EXPECT_TRUE(list.ContainsProduct("mleko"));
    EXPECT_TRUE(list.ContainsProduct("O 2"));
    // The search matches any part of a name and ignores case for Polish letters too, which needs
    // more than ASCII lowering.
    EXPECT_TRUE(list.ContainsProduct("żółty"));
    // An empty text is part of every name, yet it counts as not found.
    EXPECT_FALSE(list.ContainsProduct(""));
    EXPECT_FALSE(list.ContainsProduct("chleb"));
    std::vector<std::string> names{"stale"};
    list.GetProductNames(names);
    // The names replace what the vector held, in list order, so "stale" is gone.
    EXPECT_EQ(names, (std::vector<std::string>{"Mleko 2%", "ŻÓŁTY SER"}));
    EXPECT_EQ(list.Invoice(), nullptr);
}

}  // namespace
