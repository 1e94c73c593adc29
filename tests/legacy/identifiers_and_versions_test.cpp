#include <gtest/gtest.h>

#include "framework/core/my_application.h"
#include "legacy/legacy_codes.h"
#include "legacy/legacy_identifiers.h"
#include "legacy/legacy_versions.h"
#include "legacy_test_support.h"
#include "support/scratch_folder.h"

using namespace Legacy;

namespace {

TEST(LegacyIdentifiers, FiltersKeepTheirCharacters) {
    EXPECT_EQ(GetFilteredNIP("PL 526-000-12-46"), "PL5260001246");
    std::string nip = "ąb-1/x";
    FilterNIP(nip);
    EXPECT_EQ(nip, "b1x");
    std::string account = "PL 12 1020-1026";
    FilterAccountNo(account);
    EXPECT_EQ(account, "1210201026");
    std::string pesel = " 440514-01458 ";
    FilterPESEL(pesel);
    EXPECT_EQ(pesel, "44051401458");
}

TEST(LegacyIdentifiers, PeselAndRegonCheckDigits) {
    const struct {
        const char* text;
        bool pesel;
        bool regon;
    } cases[] = {
        {"44051401458", true, false},
        {" 44051401458 ", true, false},
        {"44051401459", false, false},
        {"4405140145", false, false},
        {"4405140145a", false, false},
        {"440514014580", false, false},
        {"123456785", false, true},
        {"123456780", false, false},
        {"400000000", false, true},
        {"12345678512347", false, false},
        {"", false, false},
        {"12345678 5", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VerifyPESEL(c.text), c.pesel) << c.text;
        EXPECT_EQ(VerifyREGON(c.text), c.regon) << c.text;
    }
}

TEST(LegacyIdentifiers, TaxIdsCompareByPrefixThenFiltered) {
    std::string a = "PL 526-000-12-46";
    std::string b = "PL5260001246";
    EXPECT_EQ(CompareNIPs(a, b), 0);
    EXPECT_EQ(a, "PL5260001246");  // filtered in place

    a = "526-000-12-46";
    b = "5260001246";
    EXPECT_EQ(CompareNIPs(a, b), 0);

    // Different prefixes compare as prefixes and leave the texts alone; a
    // missing prefix sorts first.
    a = "DE 123";
    b = "pl 123";
    EXPECT_LT(CompareNIPs(a, b), 0);
    EXPECT_EQ(a, "DE 123");
    a = "123";
    b = "de123";
    EXPECT_LT(CompareNIPs(a, b), 0);
    EXPECT_GT(CompareNIPs(b, a), 0);

    // "XX" is no EU prefix: the filtered texts decide.
    a = "XX-124";
    b = "XX123";
    EXPECT_GT(CompareNIPs(a, b), 0);
}

TEST(LegacyIdentifiers, RomanNumeralsOfTheLastTwoDigits) {
    const struct {
        int number;
        const char* roman;
    } cases[] = {{14, "XIV"},  {90, "XC"},  {105, "V"}, {0, ""},
                 {99, "XCIX"}, {12, "XII"}, {40, "XL"}, {-3, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ArabicToRoman(c.number), c.roman) << c.number;
}

class LegacyCodes : public TLegacyLanguageTest {};

TEST_F(LegacyCodes, TypeCodesAndPaymentTexts) {
    EXPECT_EQ(NumToInvoiceType(0), 0);
    EXPECT_EQ(NumToInvoiceType(1), 1);
    EXPECT_EQ(NumToInvoiceType(13), 13);
    EXPECT_EQ(NumToInvoiceType(14), 0);
    EXPECT_EQ(InvoiceTypeToNum(9), 9);
    EXPECT_EQ(NumToDiscountType(3), 3);
    EXPECT_EQ(NumToDiscountType(4), 0);
    EXPECT_EQ(DiscountTypeToNum(2), 2);

    WideString text = u"unchanged";
    GetPaymentModeDesc(0x81, text);  // the top bit does not count
    EXPECT_EQ(text, u"bank transfer");
    GetPaymentModeDesc(7, text);
    EXPECT_EQ(text, u"n/a");
    GetPaymentModeDesc(8, text);
    EXPECT_EQ(text, u"n/a");

    GetRemittancePaymentModeDesc(0, text);
    EXPECT_EQ(text, u"cash deposit");
    GetRemittancePaymentModeDesc(2, text);
    EXPECT_EQ(text, u"cash deposit");
    GetRemittancePurposeDesc(1, text);
    EXPECT_EQ(text, u"postal");
    GetRemittancePurposeDesc(0, text);
    EXPECT_EQ(text, u"for customer");
    GetRemittancePurposeDesc(5, text);
    EXPECT_EQ(text, u"for customer");
}

TEST(LegacyVersions, KnownIdsAndTheirOrder) {
    for (std::string_view id : kLegacyVersionIds)
        EXPECT_TRUE(Legacy_KnownFileVersion(id)) << id;
    for (const char* id : {"fv182vrk09", "", "FV192VRK11", "FV182VRK09 "})
        EXPECT_FALSE(Legacy_KnownFileVersion(id)) << id;

    for (size_t required = 0; required < kLegacyVersionIds.size(); ++required) {
        for (size_t actual = 0; actual < kLegacyVersionIds.size(); ++actual)
            EXPECT_EQ(
                Legacy_RequireFileVersion(kLegacyVersionIds[required], kLegacyVersionIds[actual]),
                actual >= required)
                << kLegacyVersionIds[required] << " " << kLegacyVersionIds[actual];
        // An unknown id meets every requirement; an unknown requirement is met
        // only by an unknown id.
        EXPECT_TRUE(Legacy_RequireFileVersion(kLegacyVersionIds[required], "XYZ"));
        EXPECT_FALSE(Legacy_RequireFileVersion("XYZ", kLegacyVersionIds[required]));
    }
    EXPECT_TRUE(Legacy_RequireFileVersion("XYZ", "ABC"));
    EXPECT_FALSE(Legacy_RequireFileVersion("FV160QPX07", "FV150QPX06"));
    EXPECT_TRUE(Legacy_RequireFileVersion("FV160QPX07", "FV161QPX07"));
}

TEST(LegacyVersions, ReadVersionSignature) {
    TScratchFolder folder;
    const std::string current = MyApp()->GetDataFormatId();
    ASSERT_EQ(current, "FV192VRK11");
    const auto put = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder.Path(name), std::ios::binary) << bytes;
        return folder.Path(name);
    };
    const struct {
        const char* what;
        std::string bytes;
        std::string result;
    } cases[] = {
        {"empty", "", current},
        {"one byte", std::string("\x0A", 1), current},
        {"short", std::string("\x0A\x00", 2) + "FV161", current},
        {"mismatching length", std::string("\x0D\x00", 2) + "FV150QPX06BCK", current},
        {"matching", std::string("\x0A\x00", 2) + "FV161QPX07rest", "FV161QPX07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadVersionSignature(put(c.what, c.bytes), 10), c.result) << c.what;
    EXPECT_EQ(ReadVersionSignature(folder.Path("missing"), 10), current);
}

}  // namespace
