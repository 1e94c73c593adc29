// The customer, product and currency lists of the catalogue over a small
// database stored through the database client: golden tables of column ids,
// captions, types and cells. Customers and products are listed through their
// directories, so the fixture holds one of each that no entry names, entries
// that name nothing, and an entry that names a customer a second time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_server_fixture.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/core/canonical_text.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/global_container.h"
#include "model/invoice_builder.h"
#include "model/product.h"
#include "query_table.h"
#include "support/test_database.h"

namespace master_data_queries_test {

namespace Kind = Dbstorage::QueryKind;

// Ids, captions, types and the cells of a customer are parallel by position. StoreCustomer also
// uses this order to find the field for each cell, so a column moved here has to move in every one
// of these lists.
const Lines kCustomerIds = {"421", "422", "424", "423", "432", "429", "433", "434",
                            "435", "437", "425", "426", "427", "428", "438"};
const Lines kCustomerCaptions = {"ID",           "Name",  "Address",   "VAT ID",  "PESEL",
                                 "Bank account", "ID no", "ID issuer", "ID date", "Discount",
                                 "Phone",        "Fax",   "E-mail",    "Website", "Remarks"};
// RunOnDemand treats types 6, 10 and 12 as texts, which a cell source gives; the other types are
// numbers and dates, written by the query.
const Lines kCustomerTypes = {"3", "6", "10", "6", "6", "6", "6", "6",
                              "8", "4", "6",  "6", "6", "6", "10"};

// Serves both as the input of StoreCustomer and as the row the list must return, so a cell has to
// be in the exact form the list writes, line breaks as \r\n included.
const Lines kAlfa = {"1",
                     "Alfa Sp. z o.o.",
                     "ul. Długa 5\r\n00-001 Warszawa",
                     "5260250274",
                     "",
                     "12 1020 1026 0000 0402 0000 0001",
                     "ABC 123456",
                     "Prezydent m.st. Warszawy",
                     "2010-05-04",
                     "0.05",
                     "+48 22 123 45 67",
                     "22 123 45 68",
                     "biuro@alfa.example",
                     "www.alfa.example",
                     "stały klient\r\nfaktury e-mailem"};
// Leaves most texts empty and has line breaks in the name, to show that blank cells keep their
// place in the row.
const Lines kGamma = {"3",
                      "Gamma\r\nOddział Kraków",
                      "Rynek 1",
                      "",
                      "85010112345",
                      "",
                      "",
                      "",
                      "2000-01-01",
                      "0.025",
                      "",
                      "",
                      "",
                      "",
                      ""};

// Returns the id given by the server. The first cell is skipped, because the id is not chosen
// here; the caller asserts that it matches. `cells` must not be longer than kCustomerIds, which is
// indexed in step with it.
uint32_t StoreCustomer(const Lines& cells, bool inDirectory) {
    TCustomer customer;
    // The cells after the id are the stored texts of the columns' fields.
    for (size_t i = 1; i < cells.size(); ++i)
        customer.GetProperty(SafeStrToInt(kCustomerIds[i]))->SetUTF8Text(cells[i]);
    // A dictionary value asks the server for a directory entry.
    return customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                       inDirectory ? std::optional<int32_t>(0) : std::nullopt);
}

// Filled by position, so the order of the fields matters. Both prices are stored as given and
// neither is derived from the other; a rate of -1 is a code and is stored like any other.
struct TProductInput {
    std::u16string Name;
    std::u16string Symbol;
    std::u16string Unit;
    double Discount;
    std::string Net;
    std::string Gross;
    double Rate;
    uint8_t Decimals;
    bool InDirectory = true;
};

// Does not report the id, so the golden tables rely on products being stored in order into an
// empty store, where they become 1 to 4.
void StoreProduct(const TProductInput& input) {
    TProduct product;
    product.Name = input.Name;
    product.StatSymbol = input.Symbol;
    product.Unit = input.Unit;
    product.Discount = input.Discount;
    product.NetPrice = Amount(input.Net);
    product.GrossPrice = Amount(input.Gross);
    product.TaxRate = input.Rate;
    product.PriceDecimals = input.Decimals;
    product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                               input.InDirectory ? std::optional<int32_t>(0) : std::nullopt);
}

// Takes no directory argument: the currency lists show the stored currencies directly. An empty
// rate date comes back from the list as 1899-12-30.
void StoreCurrency(const char16_t* namePl, const char16_t* nameEn, const char16_t* iso,
                   const char16_t* table, double rate, const char* rateDate) {
    TCurrency currency;
    currency.NamePl = namePl;
    currency.NameEn = nameEn;
    currency.IsoCode = iso;
    currency.RateTable = table;
    currency.CurrentRate = rate;
    currency.RateDate = ISOTextToDate(rateDate);
    currency.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
}

// The pointer to member selects the linking field and also lets the compiler deduce the entry
// type. The id is stored unchecked, which is how the fixture makes entries that name no object.
template <class Entry>
void StoreDirectoryEntry(TUnsignedIntegerProperty Entry::*link, uint32_t id) {
    Entry entry;
    entry.*link = id;
    entry.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
}

class MasterDataQueriesTest : public AppServerTest {
  protected:
    // The order of the calls is part of the expected results: it fixes the ids and the order of
    // the directory entries. ASSERT_EQ leaves this function only, so a calling test would go on
    // with a partly filled store.
    void StoreFixture() {
        ASSERT_EQ(StoreCustomer(kAlfa, true), 1u);
        // Stored without a directory entry, so this customer must be absent from every customer
        // list although it exists as id 2.
        ASSERT_EQ(StoreCustomer({"2", "Beta (no entry)", "", "", "", "", "", "", "2000-01-01", "0",
                                 "", "", "", "", ""},
                                false),
                  2u);
        ASSERT_EQ(StoreCustomer(kGamma, true), 3u);
        // Ids 0 and 99 name no stored customer and must give no row. The third entry names
        // customer 1 again, which makes Alfa appear twice, first and last.
        StoreDirectoryEntry(&TCustomersDirItem::CustomerId, 0);
        StoreDirectoryEntry(&TCustomersDirItem::CustomerId, 99);
        StoreDirectoryEntry(&TCustomersDirItem::CustomerId, 1);

        StoreProduct({u"Krzesło", u"31.01.11", u"szt.", 0.1, "100", "123", 23, 2});
        StoreProduct({u"Usługa montażu", u"", u"godz.", 0, "12.5", "12.5", -1, 0});
        // The false keeps this product out of the directory when it is stored. It gets id 3 all
        // the same, and the entry below refers to it by that id.
        StoreProduct({u"Ukryty", u"", u"szt.", 0, "1", "1.08", 8, 2, false});
        StoreProduct({u"Śruba M6", u"25.94.11", u"szt.", 0, "0.1234", "0.1333", 8, 4});
        // This entry comes after that of product 4, so the product lists run 1, 2, 4, 3: rows
        // follow the entries, not the ids.
        StoreDirectoryEntry(&TProductsDirItem::ProductId, 3);  // "Ukryty": now listed
        StoreDirectoryEntry(&TProductsDirItem::ProductId, 0);

        StoreCurrency(u"złoty", u"Polish zloty", u"PLN", u"", 1.0, "");
        StoreCurrency(u"euro", u"Euro", u"EUR", u"A", 4.3215, "2024-05-06");
    }
};

TEST_F(MasterDataQueriesTest, CustomerKindsFollowTheDirectory) {
    StoreFixture();
    // Three rows for two customers: the directory has Alfa, Gamma and Alfa again, and a repeated
    // entry repeats the row.
    const TQueryTable customers{
        kCustomerIds, kCustomerCaptions, kCustomerTypes, {kAlfa, kGamma, kAlfa}};
    EXPECT_EQ(RunQueryTable(Kind::kCustomers), customers);
    EXPECT_EQ(RunQueryTable(Kind::kCustomersCsv), customers);

    // The pick list is the full list cut to its first five columns, so its expected table is cut
    // from the same constants.
    const auto firstFive = [](const Lines& cells) {
        return Lines(cells.begin(), cells.begin() + 5);
    };
    const TQueryTable pick{firstFive(kCustomerIds),
                           firstFive(kCustomerCaptions),
                           firstFive(kCustomerTypes),
                           {firstFive(kAlfa), firstFive(kGamma), firstFive(kAlfa)}};
    EXPECT_EQ(RunQueryTable(Kind::kCustomerPick), pick);
}

TEST_F(MasterDataQueriesTest, ProductKindsFollowTheDirectoryWithTheirOwnCellForms) {
    StoreFixture();
    // The VAT rate, 468, stands before the gross price, 467, so columns are not in id order.
    // Prices drop trailing zeros here, and the last column, without a caption, carries the
    // product's decimals.
    const TQueryTable products{
        {"461", "462", "463", "464", "465", "466", "468", "467", "470"},
        {"ID", "Name", "Stat. symbol", "Meas. unit", "Discount", "Net price", "VAT%", "Gross price",
         ""},
        {"3", "6", "12", "12", "4", "5", "4", "5", "2"},
        {
            {"1", "Krzesło", "31.01.11", "szt.", "0.1", "100", "23", "123", "2"},
            {"2", "Usługa montażu", "", "godz.", "0", "12.5", "-1", "12.5", "0"},
            {"4", "Śruba M6", "25.94.11", "szt.", "0", "0.1234", "8", "0.1333", "4"},
            {"3", "Ukryty", "", "szt.", "0", "1", "8", "1.08", "2"},
        }};
    EXPECT_EQ(RunQueryTable(Kind::kProducts), products);
    EXPECT_EQ(RunQueryTable(Kind::kProductPick), products);

    // Prices with the product's decimals (2 when it keeps none), the rate as
    // a fraction, the exempt code as it is.
    const TQueryTable csv{
        {"461", "462", "463", "464", "465", "466", "468", "467"},
        {"ID", "Name", "Stat. symbol", "Meas. unit", "Discount", "Net price", "VAT%",
         "Gross price"},
        {"3", "6", "12", "12", "4", "5", "4", "5"},
        {
            {"1", "Krzesło", "31.01.11", "szt.", "0.1", "100.00", "0.23", "123.00"},
            {"2", "Usługa montażu", "", "godz.", "0", "12.50", "-1", "12.50"},
            {"4", "Śruba M6", "25.94.11", "szt.", "0", "0.1234", "0.08", "0.1333"},
            {"3", "Ukryty", "", "szt.", "0", "1.00", "0.08", "1.08"},
        }};
    // Compared with the table above, "100" becomes "100.00" and the rate "23" becomes "0.23".
    // Product 2 keeps 0 decimals and still gets "12.50", and the decimals column is gone.
    EXPECT_EQ(RunQueryTable(Kind::kProductsCsv), csv);

    // The single price is column 467, the gross one: 123 for the first product, not its net 100.
    const TQueryTable prices{{"461", "462", "464", "467", "470"},
                             {"ID", "Name", "Meas. unit", "Price", ""},
                             {"3", "6", "12", "5", "2"},
                             {
                                 {"1", "Krzesło", "szt.", "123", "2"},
                                 {"2", "Usługa montażu", "godz.", "12.5", "0"},
                                 {"4", "Śruba M6", "szt.", "0.1333", "4"},
                                 {"3", "Ukryty", "szt.", "1.08", "2"},
                             }};
    EXPECT_EQ(RunQueryTable(Kind::kPriceList), prices);
}

// The lists read entries and objects kept as records in place; those kept
// whole (an object once fetched for editing stays so) through the objects.
// Either way, and mixed, every cell is the same.
TEST_F(MasterDataQueriesTest, ObjectsKeptWholeGiveTheCellsOfTheirRecords) {
    StoreFixture();
    const std::vector<int32_t> kinds = {Kind::kCustomers, Kind::kCustomerPick, Kind::kCustomersCsv,
                                        Kind::kProducts,  Kind::kProductsCsv,  Kind::kPriceList};
    const Dbstorage::TGlobalContainer* customers = storage->GetStore(ObjectType::kCustomer);
    const Dbstorage::TGlobalContainer* products = storage->GetStore(ObjectType::kProduct);
    ASSERT_NE(customers, nullptr);
    ASSERT_NE(products, nullptr);
    // Makes sure the starting point is right: a non-empty record means the object has not been
    // turned into a whole one yet.
    ASSERT_FALSE(customers->RecordOfId(1).empty());
    ASSERT_FALSE(products->RecordOfId(4).empty());
    // The reference tables are taken before the first Get below, since fetching an object changes
    // the form it is kept in.
    std::vector<TQueryTable> fromRecords;
    for (const int32_t kind : kinds)
        fromRecords.push_back(RunQueryTable(kind));

    // One customer, one product and one directory entry kept whole.
    ASSERT_NE(customers->Get(3), nullptr);
    ASSERT_NE(products->Get(1), nullptr);
    // Fetching the entry is what matters, and its value is dropped. The two calls above do the
    // same to a customer and a product.
    storage->GetStore(ObjectType::kCustomersDirItem)->GetItem(0);
    // Without this check the comparison below could pass by reading records once more and prove
    // nothing about the mixed state.
    ASSERT_TRUE(customers->RecordOfId(3).empty());
    for (size_t k = 0; k < kinds.size(); ++k)
        EXPECT_EQ(RunQueryTable(kinds[k]), fromRecords[k]) << "kind " << kinds[k] << ", mixed";

    // Every one kept whole.
    for (const int32_t type : {ObjectType::kCustomer, ObjectType::kCustomersDirItem,
                               ObjectType::kProduct, ObjectType::kProductsDirItem})
        storage->GetStore(type)->Objects();
    // Customer 1 was still a record in the mixed pass, so its empty record shows that Objects()
    // converted the rest.
    ASSERT_TRUE(customers->RecordOfId(1).empty());
    for (size_t k = 0; k < kinds.size(); ++k)
        EXPECT_EQ(RunQueryTable(kinds[k]), fromRecords[k]) << "kind " << kinds[k] << ", whole";
}

// The table a caller reading cells on demand gets: the query writes each
// row's id, its numbers and dates, and the cell source gives its id and
// texts, read now.
TQueryTable RunOnDemand(int32_t kind, std::shared_ptr<const TQueryCellSource>& source) {
    TQueryRequest request;
    request.Kind = kind;
    // With this flag the query leaves the text cells blank in ValueList and hands back a source to
    // read them from.
    request.CellsOnDemand = true;
    TestDatabase().Server().ExecuteQuery(request);
    // Passed out to the caller as a shared pointer, so the source can still be read after the
    // request is gone.
    source = request.CellSource;
    TQueryTable table{request.IdList, request.CaptionList, request.TypeList, {}};
    const size_t columns = table.Ids.size();
    // The test for zero columns stands before the remainder, which would otherwise divide by zero.
    // ADD_FAILURE does not return by itself, so the table goes back without rows.
    if (source == nullptr || columns == 0 || request.ValueList.size() % columns != 0) {
        ADD_FAILURE() << "kind " << kind << ": no source, or " << request.ValueList.size()
                      << " values for " << columns << " columns";
        return table;
    }
    EXPECT_EQ(source->KeyColumn(), 0u);
    for (size_t i = 0; i < request.ValueList.size(); i += columns) {
        // The id is the one cell that is both written and given by the source. Its written form is
        // the key for reading the rest of the row.
        const uint32_t key = static_cast<uint32_t>(std::stoul(std::string(request.ValueList[i])));
        Lines row;
        for (size_t c = 0; c < columns; ++c) {
            // Texts are given, numbers and dates written; the id both.
            const int32_t type = std::stoi(table.Types[c]);
            const bool text = type == 6 || type == 10 || type == 12;
            EXPECT_EQ(source->Gives(c), text || c == 0) << "kind " << kind << ", column " << c;
            if (!source->Gives(c)) {
                row.emplace_back(request.ValueList[i + c]);
                continue;
            }
            // A text the source gives must be blank in the value list; the key column is the
            // exception, as it is written too.
            if (c != source->KeyColumn()) {
                EXPECT_EQ(request.ValueList[i + c], "") << "kind " << kind << ", column " << c;
            }
            // A marker that ends up in the row if ReadCell leaves the string alone, so a skipped
            // cell cannot pass for an empty one.
            std::string cell = "not read";
            source->ReadCell(key, c, cell);
            row.push_back(cell);
        }
        table.Rows.push_back(row);
    }
    return table;
}

// A caller that reads cells when it wants them gets the rows' ids with
// their numbers and dates, and a source that gives, for every row, the
// texts the full list writes, from
// records, objects kept whole, or both; later, what the objects hold then.
TEST_F(MasterDataQueriesTest, CellsReadOnDemandAreThoseOfTheFullList) {
    StoreFixture();
    const std::vector<int32_t> kinds = {Kind::kCustomers, Kind::kCustomerPick, Kind::kCustomersCsv,
                                        Kind::kProducts,  Kind::kProductsCsv,  Kind::kPriceList};
    std::shared_ptr<const TQueryCellSource> source;
    std::vector<TQueryTable> full;
    for (const int32_t kind : kinds) {
        // The full list is both the expected result of this pass and the reference for the mixed
        // and whole passes below.
        full.push_back(RunQueryTable(kind));
        EXPECT_EQ(RunOnDemand(kind, source), full.back()) << "kind " << kind << ", records";
    }
    // A caller that does not ask gets every cell and no source.
    TQueryRequest plain;
    plain.Kind = Kind::kCustomers;
    TestDatabase().Server().ExecuteQuery(plain);
    EXPECT_EQ(plain.CellSource, nullptr);

    Dbstorage::TGlobalContainer* customers = storage->GetStore(ObjectType::kCustomer);
    ASSERT_NE(customers->Get(3), nullptr);
    ASSERT_NE(storage->GetStore(ObjectType::kProduct)->Get(1), nullptr);
    for (size_t k = 0; k < kinds.size(); ++k)
        EXPECT_EQ(RunOnDemand(kinds[k], source), full[k]) << "kind " << kinds[k] << ", mixed";
    // Customers and products are made whole here, not their directory entries, so rows are still
    // found through the entries as they were kept.
    for (const int32_t type : {ObjectType::kCustomer, ObjectType::kProduct})
        storage->GetStore(type)->Objects();
    for (size_t k = 0; k < kinds.size(); ++k)
        EXPECT_EQ(RunOnDemand(kinds[k], source), full[k]) << "kind " << kinds[k] << ", whole";

    // The source of a run reads the customers as they are when asked.
    RunOnDemand(Kind::kCustomers, source);
    TCustomer gamma;
    gamma.Id = 3;
    gamma.LoadFrom(client->RequiredServer(), 1);
    gamma.Name = u"Gamma S.A.";
    // Column 422 is the customer's name, the second of kCustomerIds. It is marked by hand as
    // changed before the save.
    gamma.ChangedColumns.Include(422);
    gamma.SaveWithChildren(*client, false, std::nullopt);
    std::string cell;
    // The arguments are the row's key and the column's position in the list, so 1 means the name,
    // not column id 422. The source was made before the save and still gives the new name.
    source->ReadCell(3, 1, cell);
    EXPECT_EQ(cell, "Gamma S.A.");
    TBasicDataObject::DeleteObjects(*client, ObjectType::kCustomer, {3});
    // The customer is deleted but the source is still asked for it. `cell` holds the previous name
    // at this point, so the empty result shows that it was overwritten.
    source->ReadCell(3, 1, cell);
    EXPECT_EQ(cell, "");
    // The id column is answered from the key itself, so it still reads "3" although the customer
    // is gone.
    source->ReadCell(3, 0, cell);
    EXPECT_EQ(cell, "3");
    source->ReadCell(12345, 2, cell);
    EXPECT_EQ(cell, "");
}

TEST_F(MasterDataQueriesTest, CurrencyKindsDifferInTheirLastColumns) {
    StoreFixture();
    // The dictionary ends with the rate table, column 328; the window list below leaves it out and
    // ends with the current rate and its date.
    const TQueryTable dictionary{
        {"321", "322", "325", "326", "328"},
        {"ID", "Name PL", "Name EN", "ISO code", "NBP table"},
        {"3", "6", "6", "12", "12"},
        {{"1", "złoty", "Polish zloty", "PLN", ""}, {"2", "euro", "Euro", "EUR", "A"}}};
    EXPECT_EQ(RunQueryTable(Kind::kCurrencyDictionary), dictionary);

    // The zloty was stored with an empty rate date, which the list writes as 1899-12-30, and its
    // rate of 1.0 is written as "1".
    const TQueryTable window{
        {"321", "322", "325", "326", "330", "331"},
        {"ID", "Name PL", "Name EN", "ISO code", "Current exchg rate", "Rate date"},
        {"3", "6", "6", "12", "4", "8"},
        {{"1", "złoty", "Polish zloty", "PLN", "1", "1899-12-30"},
         {"2", "euro", "Euro", "EUR", "4.3215", "2024-05-06"}}};
    EXPECT_EQ(RunQueryTable(Kind::kCurrencies), window);
}

TEST_F(MasterDataQueriesTest, EmptyStoresGiveTheColumnsAndNoRows) {
    const std::vector<std::pair<int32_t, size_t>> columns = {
        {Kind::kCustomers, 15}, {Kind::kCustomersCsv, 15},      {Kind::kCustomerPick, 5},
        {Kind::kProducts, 9},   {Kind::kProductPick, 9},        {Kind::kProductsCsv, 8},
        {Kind::kPriceList, 5},  {Kind::kCurrencyDictionary, 5}, {Kind::kCurrencies, 6}};
    for (const auto& [kind, count] : columns) {
        // These kinds take no parameters, so a stray one must change neither the columns nor the
        // rows. Column counts match the golden tables above.
        const TQueryTable table = RunQueryTable(kind, {"ignored"});
        EXPECT_EQ(table.Ids.size(), count) << "kind " << kind;
        EXPECT_TRUE(table.Rows.empty()) << "kind " << kind;
    }
}

TEST_F(MasterDataQueriesTest, CaptionsAreLookedUpInTheActiveLanguageAtEachRun) {
    // The same query runs once per language, so captions remembered from the first run would fail
    // the second check. English is loaded last and stays active; the golden captions of the other
    // tests are English.
    ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangPolish)->Load());
    const Lines polish = RunQueryTable(Kind::kCustomerPick).Captions;
    ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load());
    EXPECT_EQ(polish, (Lines{"ID", "Nazwa", "Adres", "NIP", "PESEL"}));
    EXPECT_EQ(RunQueryTable(Kind::kCustomerPick).Captions,
              (Lines{"ID", "Name", "Address", "VAT ID", "PESEL"}));
}

}  // namespace master_data_queries_test
