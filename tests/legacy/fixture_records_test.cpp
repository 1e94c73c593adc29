// The records that make_legacy_fixtures.py writes from records.txt, read by
// the record classes and compared with the hand-written expected values; each
// valid record written back in the newest layout gives the generator's bytes,
// and each cut short at any byte raises.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <variant>

#include "legacy/legacy_currency.h"
#include "legacy/legacy_entity.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_product.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_versions.h"
#include "legacy_product_list.h"
#include "legacy_test_support.h"

namespace {

using TValue = std::variant<std::string, long long, double>;
using TFields = std::map<std::string, TValue>;

// The keys must match the names in the table letter for letter, because ExpectFields looks them up
// as they stand. The casts put whole numbers into the variant's long long alternative, which is
// what makes ExpectFields parse the table's text as an integer.
TFields FieldsOf(const TLegacy_CurrencyData& c) {
    return {{"Name", c.Name},
            {"Sign", c.Sign},
            {"ISOCode", c.ISOCode},
            {"NameForm1", c.NameForm1},
            {"NameForm2to4", c.NameForm2to4},
            {"NameForm5up", c.NameForm5up},
            {"EnglishName", c.EnglishName},
            {"Rate", static_cast<long long>(c.Rate)},
            {"Denominator", static_cast<long long>(c.Denominator)}};
}

// CalculationBase goes in as its number, so the table has to give digits for it and not the name
// of the enum value.
TFields FieldsOf(const TLegacy_Product& p) {
    return {{"Name", p.Name},
            {"Symbol", p.Symbol},
            {"Unit", p.Unit},
            {"NetPrice", static_cast<long long>(p.NetPrice)},
            {"GrossPrice", static_cast<long long>(p.GrossPrice)},
            {"TaxRate", p.TaxRate},
            {"CalculationBase", static_cast<long long>(p.CalculationBase)},
            {"Discount", p.Discount}};
}

TFields FieldsOf(const TLegacy_ProductQuantity& q) {
    return {{"Value", q.Value}, {"IsDecimal", static_cast<long long>(q.IsDecimal)}};
}

TFields FieldsOf(const TLegacy_Entity& e) {
    return {{"Name", e.Name},
            {"NIP", e.NIP},
            {"Address", e.Address},
            {"Phone", e.Phone},
            {"Account", e.Account},
            {"REGON", e.REGON},
            {"KRS", e.KRS},
            {"PESEL", e.PESEL},
            {"IdNumber", e.IdNumber},
            {"IdIssuer", e.IdIssuer},
            {"IdDate", e.IdDate},
            {"Category", static_cast<long long>(e.Category)},
            {"ExtraText", e.ExtraText},
            {"Remarks", e.Remarks},
            {"Discount", e.Discount}};
}

// Turns the class word of a table record into an empty object ready for LoadFromStream.
// ADD_FAILURE marks the test as failed but does not leave the function, so an unknown word still
// reaches the null return.
std::unique_ptr<TLegacy_BasicDataObject> NewRecord(const std::string& kind) {
    if (kind == "currency")
        return std::make_unique<TLegacy_CurrencyData>();
    if (kind == "product")
        return std::make_unique<TLegacy_Product>();
    if (kind == "quantity")
        return std::make_unique<TLegacy_ProductQuantity>();
    if (kind == "entity")
        return std::make_unique<TLegacy_Entity>();
    if (kind == "product-list")
        return std::make_unique<TTestProductList>();
    ADD_FAILURE() << "unknown class " << kind;
    return nullptr;
}

// Picks the overload by the record's dynamic type. The last cast is to a reference, so a class
// outside these four throws std::bad_cast and does not come back as an empty map. A new record
// class needs its own branch here as well as one in NewRecord.
TFields FieldsOf(const TLegacy_BasicDataObject& record) {
    if (const auto* c = dynamic_cast<const TLegacy_CurrencyData*>(&record))
        return FieldsOf(*c);
    if (const auto* p = dynamic_cast<const TLegacy_Product*>(&record))
        return FieldsOf(*p);
    if (const auto* q = dynamic_cast<const TLegacy_ProductQuantity*>(&record))
        return FieldsOf(*q);
    return FieldsOf(dynamic_cast<const TLegacy_Entity&>(record));
}

// Every field of the record equals the table's value, and the table names
// every field.
void ExpectFields(const TLegacy_BasicDataObject& record,
                  const std::map<std::string, std::string>& expected, const std::string& name) {
    const TFields actual = FieldsOf(record);
    // The count catches names that only the table has, since the loop below walks the record's
    // fields alone: with 8 fields and 9 table entries each lookup could succeed and the extra
    // entry would go unnoticed.
    EXPECT_EQ(actual.size(), expected.size()) << name;
    for (const auto& [field, value] : actual) {
        const auto found = expected.find(field);
        if (found == expected.end()) {
            ADD_FAILURE() << name << ": the table lacks " << field;
            // Without this the comparison below would dereference the end iterator.
            continue;
        }
        // The alternative held by the variant decides how the table's text is read: as it stands,
        // through stoll or through strtod. Doubles are compared exactly, so the table's decimal
        // must parse to the very value the record holds.
        if (const auto* text = std::get_if<std::string>(&value))
            EXPECT_EQ(*text, found->second) << name << "." << field;
        else if (const auto* number = std::get_if<long long>(&value))
            EXPECT_EQ(*number, std::stoll(found->second)) << name << "." << field;
        else
            EXPECT_EQ(std::get<double>(value), std::strtod(found->second.c_str(), nullptr))
                << name << "." << field;
    }
}

class LegacyFixtureRecords : public TLegacyLanguageTest {
  protected:
    void SetUp() override {
        TLegacyLanguageTest::SetUp();
        // Records are keyed by name, so a later record of the same name replaces an earlier one.
        for (const TExpectedRecord& record : ReadExpectedRecords())
            FRecords[record.Name] = record;
        // With an empty map the loops over FRecords would run zero times and their tests would
        // pass without checking a thing.
        ASSERT_FALSE(FRecords.empty());
    }

    // A product list has no field map of its own. Its Items entry names other records of the
    // table, separated by commas, and each product is compared with the fields of the record named
    // at its position. A name the table does not have makes FRecords.at throw.
    void ExpectRecord(const TLegacy_BasicDataObject& read, const TExpectedRecord& expected) {
        if (const auto* list = dynamic_cast<const TTestProductList*>(&read)) {
            std::vector<std::string> items;
            std::stringstream names(expected.Fields.at("Items"));
            for (std::string item; std::getline(names, item, ',');) {
                // Drops the blanks after a comma, so "a, b" gives "a" and "b". For a piece made of
                // blanks only, find_first_not_of returns npos and the erase empties it; the check
                // below then skips it, so a blank Items value means a list of no products.
                item.erase(0, item.find_first_not_of(' '));
                if (!item.empty())
                    items.push_back(item);
            }
            // Fatal, so that the loop does not index past the end of a list that came out shorter
            // than expected.
            ASSERT_EQ(list->GetCount(), static_cast<int>(items.size())) << expected.Name;
            for (size_t i = 0; i < items.size(); ++i)
                ExpectFields(*list->Product(static_cast<int>(i)), FRecords.at(items[i]).Fields,
                             items[i]);
            // Falling through would hand the list to FieldsOf, which has no branch for it.
            return;
        }
        ExpectFields(read, expected.Fields, expected.Name);
    }

    std::map<std::string, TExpectedRecord> FRecords;
};

TEST_F(LegacyFixtureRecords, EachRecordReadsAsTheTableSaysAndWritesTheNewestLayout) {
    for (const auto& [name, expected] : FRecords) {
        SCOPED_TRACE(name);
        TMemoryStream stream(ReadBinaryFile(FixturePath(name + ".rec")));
        std::unique_ptr<TLegacy_BasicDataObject> record = NewRecord(expected.Class);
        ASSERT_NE(record, nullptr);
        // An invalid record ends here: it has no values to compare and its .newest file is not
        // opened.
        if (expected.Invalid) {
            EXPECT_THROW(record->LoadFromStream(stream, expected.Version),
                         ELegacy_InvalidStreamFormat);
            continue;
        }
        record->LoadFromStream(stream, expected.Version);
        // Values alone would not show a field that the reader left unread at the end of the
        // stream.
        EXPECT_TRUE(Legacy_AtEnd(stream)) << "bytes left over";
        ExpectRecord(*record, expected);

        const std::string newest = ReadBinaryFile(FixturePath(name + ".newest"));
        TMemoryStream written;
        record->SaveToStream(written);
        EXPECT_EQ(written.Bytes(), newest);

        // The newest layout reads back to the same values.
        TMemoryStream again(newest);
        // A new object, so that values kept from the first read cannot hide a field that the
        // newest layout fails to bring back.
        std::unique_ptr<TLegacy_BasicDataObject> reread = NewRecord(expected.Class);
        reread->LoadFromStream(again, std::string(kLegacyNewestVersion));
        EXPECT_TRUE(Legacy_AtEnd(again));
        ExpectRecord(*reread, expected);
    }
}

TEST_F(LegacyFixtureRecords, EveryRecordCutShortRaises) {
    for (const auto& [name, expected] : FRecords) {
        if (expected.Invalid)
            continue;
        // Both layouts are cut, each read under its own version: the .rec file under the one the
        // table gives, the .newest file under the newest.
        for (const auto& [file, version] :
             {std::pair<std::string, std::string>{name + ".rec", expected.Version},
              {name + ".newest", std::string(kLegacyNewestVersion)}}) {
            const std::string bytes = ReadBinaryFile(FixturePath(file));
            // The cut stops one short of the full size, because the whole file is valid. A file of
            // 3 bytes is tried at lengths 0, 1 and 2.
            for (size_t cut = 0; cut < bytes.size(); ++cut) {
                TMemoryStream stream(bytes.substr(0, cut));
                std::unique_ptr<TLegacy_BasicDataObject> record = NewRecord(expected.Class);
                EXPECT_THROW(record->LoadFromStream(stream, version), ELegacy_InvalidStreamFormat)
                    << file << " cut at " << cut;
            }
        }
    }
}

TEST_F(LegacyFixtureRecords, FieldsOfLaterVersionsAreAbsentFromOlderFiles) {
    // A product of FV160QPX07 has no discount: the next product follows at
    // once, and the same product written by FV161QPX07 on is 8 bytes longer.
    const std::string product = ReadBinaryFile(FixturePath("product_fv160.rec"));
    EXPECT_EQ(ReadBinaryFile(FixturePath("product_fv160.newest")).size(), product.size() + 8);
    TMemoryStream two(product + product);
    TLegacy_Product first;
    TLegacy_Product second;
    first.LoadFromStream(two, "FV160QPX07");
    // The first read must stop exactly where the second product begins, otherwise the second load
    // starts in the wrong place.
    EXPECT_EQ(two.Position(), product.size());
    second.LoadFromStream(two, "FV160QPX07");
    EXPECT_EQ(second.Name, "Mleko 2%");
    // Read as FV161QPX07 the same bytes lack the discount.
    TMemoryStream one(product);
    EXPECT_THROW(first.LoadFromStream(one, "FV161QPX07"), ELegacy_InvalidStreamFormat);

    // A currency without a denominator keeps 1; a party of FV120QPX06 ends
    // after its category byte.
    TMemoryStream currency(ReadBinaryFile(FixturePath("currency_fv160.rec")));
    TLegacy_CurrencyData euro;
    // Set before the load, so the check below shows that reading this version leaves the field
    // alone.
    euro.Denominator = 1;
    euro.LoadFromStream(currency, "FV160QPX07");
    EXPECT_EQ(euro.Denominator, 1);
    const std::string party = ReadBinaryFile(FixturePath("entity_fv120.rec"));
    EXPECT_EQ(static_cast<unsigned char>(party.back()), 0u);  // category 0
    // The 12 added bytes fit two empty texts, each just a 2-byte length, and an 8-byte discount.
    EXPECT_EQ(ReadBinaryFile(FixturePath("entity_fv120.newest")).size(), party.size() + 2 + 2 + 8);
}

TEST_F(LegacyFixtureRecords, AProductWithoutACalculationBaseDerivesItsNetPrice) {
    TMemoryStream stream(ReadBinaryFile(FixturePath("product_no_base.rec")));
    TLegacy_Product product;
    product.LoadFromStream(stream, "FV161QPX07");
    EXPECT_EQ(product.CalculationBase, TLegacy_CalculationBase::None);
    // The net price is worked out here, after loading, and the calculation base stays None.
    product.CrossCalcPrices(0);
    EXPECT_EQ(product.NetPrice, 10000);
    EXPECT_EQ(product.CalculationBase, TLegacy_CalculationBase::None);
}

TEST_F(LegacyFixtureRecords, ACategoryOutsideZeroToTwoRejectsTheParty) {
    TMemoryStream stream(ReadBinaryFile(FixturePath("entity_category_3.rec")));
    TLegacy_Entity party;
    EXPECT_THROW(party.LoadFromStream(stream, "FV161QPX07"), ELegacy_InvalidStreamFormat);
    // The rejected value is not left behind in the record.
    EXPECT_EQ(party.Category, 2);
}

}  // namespace
