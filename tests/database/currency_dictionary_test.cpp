/*
 * Checks the built-in currency list at three stages: the raw embedded text, the objects loaded
 * from it into store 18, and those objects after a round trip through a store block. Expected
 * values come from two hand-written tables, one giving the order of ISO codes and one the codes
 * quoted per hundred units, so adding, dropping or moving a currency means changing the resource
 * and these tables together. Each test builds its own storage, so no currencies carry over between
 * tests.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "database/store_catalogue.h"
#include "framework/core/text_conversion.h"
#include "model/currency.h"
#include "resources/embedded_resource.h"

namespace currency_dictionary_test {

using Dbstorage::TDBStorage;

// Order matters here: the index is the position in the store, and Id is index + 1. PLN stands at
// 0, positions 1 to 34 (AUD to ZAR) belong to table A, and the rest, from AED at 35, to table B.
const std::vector<std::string> kIsoOrder = {
    "PLN", "AUD", "BGN", "BRL", "CAD", "CHF", "CNY", "CZK", "DKK", "EEK", "EUR", "GBP", "HKD",
    "HRK", "HUF", "IDR", "ISK", "JPY", "KRW", "LTL", "LVL", "MXN", "MYR", "NOK", "NZD", "PHP",
    "RON", "RUB", "SEK", "SGD", "THB", "TRY", "UAH", "USD", "ZAR", "AED", "AFN", "ALL", "AMD",
    "ANG", "AOA", "ARS", "AWG", "AZN", "BAM", "BBD", "BDT", "BHD", "BIF", "BND", "BOB", "BSD",
    "BWP", "BYR", "BZD", "CDF", "CLP", "COP", "CRC", "CVE", "DJF", "DOP", "DZD", "EGP", "ERN",
    "ETB", "FJD", "GEL", "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HNL", "HTG", "ILS", "INR",
    "IQD", "IRR", "JMD", "JOD", "KES", "KGS", "KHR", "KMF", "KWD", "KZT", "LAK", "LBP", "LKR",
    "LRD", "LSL", "LYD", "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRO", "MUR", "MVR",
    "MWK", "MZN", "NAD", "NGN", "NIO", "NPR", "OMR", "PAB", "PEN", "PGK", "PKR", "PYG", "QAR",
    "RSD", "RWF", "SAR", "SBD", "SCR", "SDG", "SLL", "SOS", "SRD", "STD", "SVC", "SYP", "SZL",
    "TJS", "TND", "TOP", "TTD", "TWD", "TZS", "UGX", "UYU", "UZS", "VEF", "VND", "VUV", "WST",
    "XAF", "XCD", "XOF", "XPF", "YER", "ZMK", "ZWR"};

// IDR and VND are absent because they are quoted per 10000; the test handles them before looking
// here.
const std::set<std::string> kPerHundred = {
    "HUF", "ISK", "JPY", "KRW", "AFN", "ALL", "AMD", "BDT", "BIF", "BYR", "CDF", "CLP", "COP",
    "CRC", "DJF", "DZD", "GNF", "GYD", "INR", "IQD", "IRR", "KES", "KHR", "KMF", "KZT", "LAK",
    "LBP", "LKR", "MGA", "MKD", "MNT", "MRO", "MWK", "NGN", "NPR", "PYG", "RWF", "SLL", "SOS",
    "STD", "TZS", "UGX", "UZS", "VUV", "XAF", "XOF", "XPF", "YER", "ZMK", "ZWR"};

class CurrencyDictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterCurrencyClasses(); }

    // Takes a zero-based position, not an Id. The cast is unchecked, so store 18 must hold
    // TCurrency objects.
    static const TCurrency& At(const TDBStorage& storage, int32_t position) {
        return static_cast<const TCurrency&>(*storage.GetStore(18)->GetItem(position));
    }
};

TEST_F(CurrencyDictionaryTest, ResourceIsSignedUtf8WithOneTenValueRecordPerCrLfLine) {
    const auto resource = resources::EmbeddedResource(Dbstorage::kCurrencyDictionaryResource);
    // Stops the test here, since the next line dereferences the optional.
    ASSERT_TRUE(resource.has_value());
    const std::string text(*resource);
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF"));
    ASSERT_TRUE(text.ends_with("\r\n"));
    // Texts quoted, numbers bare, an empty value nothing between commas.
    const std::regex line(
        R"("[^"]+","[^"]+","[^"]+","[^"]+","[A-Z]{3}",("[^"]+")?,("[AB]")?,(1|100|10000),1,0)");
    std::vector<std::string> lines;
    // Skips the three bytes of the UTF-8 mark, which would otherwise become part of the first
    // record.
    size_t start = 3;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 150u);
    for (const std::string& l : lines) {
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        // The quoted parts of the pattern accept any character but a quote, so a bare line feed
        // inside a name would pass the match above.
        EXPECT_EQ(l.find('\n'), std::string::npos) << l;
    }
    EXPECT_EQ(lines[0], "\"złoty\",\"złote\",\"złotych\",\"Polish zloty\",\"PLN\",\"zł\",,1,1,0");
}

TEST_F(CurrencyDictionaryTest, DefaultsGiveTheHundredAndFiftyCurrenciesPlnFirst) {
    TDBStorage storage;
    storage.LoadDefaultCurrencies();
    // Must be fatal: the loop below reads positions 0 to 149 without a bounds check.
    ASSERT_EQ(storage.Count(18), 150);
    std::vector<std::string> codes;
    std::set<std::string> englishNames;
    int tableA = 0;
    for (int32_t i = 0; i < 150; ++i) {
        const TCurrency& c = At(storage, i);
        const std::string iso = c.IsoCode.GetUTF8Text();
        codes.push_back(iso);
        EXPECT_EQ(c.Id, static_cast<uint32_t>(i + 1)) << iso;
        EXPECT_FALSE(c.NamePl.IsBlank() || c.NamePlPlural24.IsBlank() ||
                     c.NamePlPlural59.IsBlank() || c.NameEn.IsBlank())
            << iso;
        englishNames.insert(c.NameEn.GetUTF8Text());
        const std::string table = c.RateTable.GetUTF8Text();
        EXPECT_EQ(table, i == 0 ? "" : (i <= 34 ? "A" : "B")) << iso;
        tableA += table == "A";
        // For example, IDR gives 10000, HUF gives 100 and CNY, in neither group, gives 1.
        const uint32_t denominator =
            iso == "IDR" || iso == "VND" ? 10000 : (kPerHundred.count(iso) ? 100 : 1);
        EXPECT_EQ(c.Denominator.GetValue(), denominator) << iso;
        EXPECT_EQ(c.CurrentRate.GetValue(), 1.0) << iso;
        EXPECT_EQ(c.RateDate.GetValue(), kNullDate) << iso;
    }
    EXPECT_EQ(codes, kIsoOrder);
    EXPECT_EQ(tableA, 34);
    // A set drops duplicates, so 150 entries mean that no two currencies share an English name.
    EXPECT_EQ(englishNames.size(), 150u);

    const TCurrency& pln = At(storage, 0);
    EXPECT_EQ(pln.NamePl.GetUTF8Text(), "złoty");
    EXPECT_EQ(pln.Sign.GetUTF8Text(), "zł");
    const std::vector<std::pair<std::string, std::string>> signs = {
        {"EUR", "€"}, {"GBP", "£"}, {"JPY", "¥"}, {"USD", "$"}, {"CHF", ""}, {"ZWR", ""}};
    for (const auto& [iso, sign] : signs) {
        // The distance from the start is the store position, 10 for EUR. A code missing from the
        // list would give 150, one past the last currency.
        const auto at = std::find(kIsoOrder.begin(), kIsoOrder.end(), iso) - kIsoOrder.begin();
        EXPECT_EQ(At(storage, static_cast<int32_t>(at)).Sign.GetUTF8Text(), sign) << iso;
    }
    EXPECT_EQ(At(storage, 10).NameEn.GetUTF8Text(), "euro");
}

TEST_F(CurrencyDictionaryTest, RestoringTheDefaultsDropsAddedCurrenciesAndRenumbers) {
    TDBStorage storage;
    storage.LoadDefaultCurrencies();
    storage.Delete(18, 1);
    TCurrency mine;
    mine.IsoCode = u"XXX";
    storage.Insert(mine);
    // Insert writes the new Id back into the object. Although Id 1 was just freed, numbering goes
    // on after 150.
    EXPECT_EQ(mine.Id, 151u);
    storage.LoadDefaultCurrencies();
    EXPECT_EQ(storage.Count(18), 150);
    EXPECT_EQ(At(storage, 0).IsoCode.GetUTF8Text(), "PLN");
    EXPECT_EQ(At(storage, 0).Id, 1u);
    // The counter restarts too: without that, the next Id would be past 151, which the added
    // currency had taken.
    EXPECT_EQ(storage.GetStore(18)->NextId(), 151u);
}

TEST_F(CurrencyDictionaryTest, CurrenciesSurviveTheirStoreBlock) {
    TDBStorage storage;
    storage.SetStorageVersionId("FV192VRK11");
    storage.LoadDefaultCurrencies();
    TMemoryStream block;
    storage.GetStore(18)->WriteBlock(block);
    // Gets no defaults of its own, so the 150 currencies counted below can come only from the
    // block.
    TDBStorage copy;
    // Writing leaves the position at the end of the stream, so reading needs a rewind.
    block.Seek(0);
    copy.GetStore(18)->ReadBlock(block, "FV191VRK11_BCK");
    ASSERT_EQ(copy.Count(18), 150);
    for (int32_t i = 0; i < 150; ++i) {
        const TCurrency& a = At(storage, i);
        const TCurrency& b = At(copy, i);
        for (int32_t p = 0; p < a.GetPropertyCount(); ++p)
            EXPECT_EQ(a.GetPropertyAt(p)->GetUTF8Text(), b.GetPropertyAt(p)->GetUTF8Text());
    }
    // Reading must use up exactly what was written; bytes left over would mean the two sides
    // disagree on the layout.
    EXPECT_EQ(block.Position(), block.Size());
}

}  // namespace currency_dictionary_test
