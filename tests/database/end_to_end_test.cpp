// Business objects through the database client and the real request server over
// the real storage: a customer and a VAT invoice with lines are created,
// loaded back equal, changed, listed by a catalogue query and deleted.

#include <gtest/gtest.h>

#include <map>

#include "database/invoice_list_queries.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "document_query_fixture.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "framework/objects/select_query.h"
#include "object_tree_values.h"
#include "platform/textconv/unicode.h"
#include "support/test_database.h"

namespace end_to_end_test {

using Network::EDatabaseError;
namespace Kind = Dbstorage::QueryKind;

constexpr int32_t kCustomersKind = 901;  // a test listing: id and name

// Objects travel from a test through `client` and the request server into `storage`, and the tests
// check both ends: by loading and querying through the server, and by looking into `storage`
// directly. The fixture adds one query kind for customers to those the server already runs, and
// puts the former entry back after each test.
class EndToEndTest : public DocumentQueryTest {
  protected:
    void SetUp() override {
        DocumentQueryTest::SetUp();
        // SetQueryKind hands back the entry it replaces; it must be kept, or TearDown has nothing
        // to restore.
        previousKind = storage->SetQueryKind(kCustomersKind, ListCustomers);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, while the base fixture still has its storage in
        // place.
        storage->SetQueryKind(kCustomersKind, std::move(previousKind));
        DocumentQueryTest::TearDown();
    }

    // Columns come first, then the values as one flat list, row after row. Each customer must
    // therefore push exactly two values in column order; one more or one less would shift every
    // later row.
    static void ListCustomers(Dbstorage::TDBStorage& s, TQueryRequest& request) {
        s.AddColumn(request, 421, Dbstorage::ColumnType::kUnsigned, u"");
        s.AddColumn(request, 422, Dbstorage::ColumnType::kLongText,
                    Dbstorage::ColumnCaption("CUSTOMER_NAME"));
        // Walks the whole customer store, so the issuer and recipient stored with an invoice would
        // be listed too. The tests that use this kind store no invoices.
        for (const TBasicDataObject* customer : s.GetStore(ObjectType::kCustomer)->Objects()) {
            request.ValueList.push_back(std::to_string(customer->Id));
            request.ValueList.push_back(customer->GetProperty(422)->GetUTF8Text());
        }
    }

    // Runs a query kind through the server and turns the result into UTF-8 text, one list of
    // strings per record, so that a test can compare whole rows. A kind the server doesn't know
    // makes it throw EDatabaseError.
    static std::vector<Lines> Rows(int32_t kind, const Lines& conditions = {}) {
        TSelectQuery query;
        query.SetServer(&TestDatabase().Server());
        query.SetQuery(kind);
        // Only a pointer is passed. The default argument lives until the caller's full expression
        // ends, so it outlasts Run below.
        query.SetConditions(&conditions);
        query.Run();
        std::vector<Lines> rows;
        for (int32_t r = 0; r < query.Result->GetRecordCount(); ++r) {
            Lines& row = rows.emplace_back();
            for (int32_t c = 0; c < query.Result->GetColumnCount(); ++c)
                row.push_back(
                    textconv::Utf16ToUtf8(query.Result->GetRecord(r)->GetField(c).ValueString()));
        }
        return rows;
    }

    // Saves the edited object, then loads its stored copy into `again`,
    // which must hold the same values.
    void SaveAndLoadBack(TBasicDataObject& edited, TBasicDataObject& again) {
        edited.SaveWithChildren(*client, false, std::nullopt);
        // LoadFrom finds the object by its id, so the id is set first. Callers pass a fresh
        // `again`: any value that didn't reach the store then shows up as a difference.
        again.Id = edited.Id;
        again.LoadFrom(client->RequiredServer(), 0);
        EXPECT_EQ(ObjectTreeValues(again), ObjectTreeValues(edited));
    }

    // The number of stored objects of every store that holds any.
    std::map<TObjectTypeCode, int32_t> StoreCounts() const {
        std::map<TObjectTypeCode, int32_t> counts;
        for (TObjectTypeCode code = ObjectType::kFirst; code <= ObjectType::kLast; ++code) {
            const Dbstorage::TGlobalContainer* store = storage->GetStore(code);
            // Codes without a store and empty stores are both left out, so two snapshots compare
            // equal exactly when the same objects counts are held.
            if (store != nullptr && store->Count() > 0)
                counts[code] = store->Count();
        }
        return counts;
    }

    Dbstorage::TQueryKind previousKind;
};

TEST_F(EndToEndTest, ACustomerIsCreatedLoadedSavedListedAndDeleted) {
    TCustomer customer;
    customer.Name = u"Przedsiębiorstwo \"Żuraw\" & Co";
    customer.Address = u"ul. Długa 5\r\n00-001 Warszawa";
    customer.VatId = u"5260250274";
    customer.Discount = 0.05;
    // With 0 as the last argument a directory item is stored along with the customer, as the count
    // below expects; the invoices further down pass nullopt and add none.
    const uint32_t id = customer.CreateWithChildren(*client, std::nullopt, 0);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(storage->Count(ObjectType::kCustomersDirItem), 1);

    TCustomer loaded;
    loaded.Id = id;
    loaded.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(ObjectTreeValues(loaded), ObjectTreeValues(customer));

    loaded.Phone = u"+48 22 123 45 67";
    // The edit is marked by its column number next to the assignment, 425 for the phone; the
    // invoice test does the same with 93 for the number and 233 for the quantity.
    loaded.ChangedColumns.Include(425);
    TCustomer again;
    SaveAndLoadBack(loaded, again);
    EXPECT_EQ(Rows(kCustomersKind), (std::vector<Lines>{{"1", "Przedsiębiorstwo \"Żuraw\" & Co"}}));

    // Refused as a duplicate of itself under another name: the VAT number.
    TCustomer twin;
    twin.Name = u"Inna nazwa";
    twin.VatId = u"5260250274";
    EXPECT_THROW(twin.CreateWithChildren(*client, TDuplicateCheck{1, 1}, 0), EDatabaseError);
    // The exception reports the refusal, and the client still holds its code afterwards.
    EXPECT_EQ(client->LastError(), 23);

    again.Delete(*client);
    // Zero also shows that the refused twin left no customer behind.
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 0);
    try {
        again.LoadFrom(client->RequiredServer(), 0);
        // Reached only if the load doesn't throw. The try block is used in place of EXPECT_THROW
        // because the message is checked as well.
        ADD_FAILURE() << "a deleted customer loaded";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Object does not exist.");
    }
}

TEST_F(EndToEndTest, AVatInvoiceWithLinesIsCreatedSavedLoadedListedAndDeletedWithItsParts) {
    // Around it: a pro forma invoice (another kind) and a VAT invoice of
    // another month, which the VAT list of March leaves out.
    TRegularInvoice proForma;
    Describe(proForma, u"PF 1/2024", "2024-03-04");
    proForma.GetData()->Kind = StoredKind(kDocProForma);
    AddStoredLine(proForma, {.Rate = 23, .Net = "1", .Gross = "1.23", .Name = u"Próbka"});
    proForma.CreateWithChildren(*client, std::nullopt, std::nullopt);
    TRegularInvoice may;
    Describe(may, u"FV 9/2024", "2024-05-02");
    may.CreateWithChildren(*client, std::nullopt, std::nullopt);
    // Taken after the two surrounding invoices are stored, so the difference later is the new
    // invoice alone. The same snapshot serves at the end to show that deletion left no part
    // behind.
    const std::map<TObjectTypeCode, int32_t> before = StoreCounts();

    TRegularInvoice invoice;
    Describe(invoice, u"FV 7/2024", "2024-03-05");
    AddStoredLine(
        invoice,
        {.Rate = 23, .Net = "100", .Gross = "123", .Quantity = 2, .Name = u"Krzesło \"Żuraw\""});
    AddStoredLine(invoice,
                  {.Rate = 8, .Net = "10.5", .Gross = "11.34", .Name = u"Stół", .Unit = u"kpl."});
    const uint32_t id = invoice.CreateWithChildren(*client, std::nullopt, std::nullopt);
    using namespace ObjectType;
    std::map<TObjectTypeCode, int32_t> added = StoreCounts();
    // A code missing from `added` is created here and goes negative, so a store that lost objects
    // would show up as well.
    for (const auto& [code, count] : before)
        added[code] -= count;
    std::erase_if(added, [](const auto& entry) { return entry.second == 0; });
    // The head, its document data with both parties, its invoice data,
    // terms, sale data and line part; per line the line, its product
    // snapshot and quantity.
    EXPECT_EQ(added, (std::map<TObjectTypeCode, int32_t>{{kCustomer, 2},
                                                         {kProduct, 2},
                                                         {kBasicDocumentData, 1},
                                                         {kBasicInvoiceData, 1},
                                                         {kPaymentTerms, 1},
                                                         {kSaleDocumentData, 1},
                                                         {kRegInvoiceRecord, 2},
                                                         {kRegularInvoice, 1},
                                                         {kRegularInvoiceData, 1},
                                                         {kProductQuantity, 2}}));

    TRegularInvoice loaded;
    loaded.Id = id;
    loaded.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(ObjectTreeValues(loaded), ObjectTreeValues(invoice));
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(loaded.GetRecords()->GetCount(), 2);
    const auto& table = static_cast<const TRegInvoiceRecord&>(*loaded.GetRecords()->GetItem(1));
    EXPECT_EQ(table.GetProduct()->Name.GetText(), u"Stół");
    EXPECT_EQ(table.GetProduct()->Unit.GetText(), u"kpl.");
    // A line belongs to the invoice's regular data part, not to the invoice head.
    EXPECT_EQ(table.Owner.GetValue(), loaded.GetRegularData()->Id);
    // 2 x 100.00 at 23 % and 10.50 at 8 %.
    EXPECT_EQ(loaded.GetNetValue(), Amount("210.5"));
    // 200.00 at 23 % gives 46.00 and 10.50 at 8 % gives 0.84, together 46.84; with the net 210.50
    // that makes 257.34 gross.
    EXPECT_EQ(loaded.GetTaxAmount(), Amount("46.84"));
    EXPECT_EQ(loaded.GetGrossValue(), Amount("257.34"));

    // A new number and three chairs, saved and loaded again.
    loaded.GetData()->Number = u"FV 8/2024";
    loaded.GetData()->ChangedColumns.Include(93);
    // A reference into the loaded tree, so the change sits in a part below a line and reaches the
    // store only if the save descends that far.
    TProductQuantity& chairs =
        *static_cast<TRegInvoiceRecord&>(*loaded.GetRecords()->GetItem(0)).GetQuantity();
    chairs.Quantity = 3.0;
    chairs.ChangedColumns.Include(233);
    TRegularInvoice again;
    SaveAndLoadBack(loaded, again);
    // Three chairs at 123.00 are 369.00, plus 11.34 for the table: 380.34. The net is 300.00 +
    // 10.50 and the tax 69.00 + 0.84, as in the listed row below.
    EXPECT_EQ(again.GetGrossValue(), Amount("380.34"));

    // The pro forma of 4 March lies inside this range, so only its kind keeps it out of the list;
    // the May invoice is kept out by its date.
    const Lines march = {"2024-03-01", "2024-03-31"};
    EXPECT_EQ(
        Rows(Kind::kVatInvoices, march),
        (std::vector<Lines>{{"15", std::to_string(id), "FV 8/2024", "0", "2024-03-05", "Kowalski",
                             "310.5", "69.84", "380.34", "PLN", "Krzesło \"Żuraw\"\r\nStół\r\n"}}));

    again.Delete(*client);
    EXPECT_FALSE(storage->Exists(kRegularInvoice, id));
    EXPECT_EQ(StoreCounts(), before);
    EXPECT_TRUE(Rows(Kind::kVatInvoices, march).empty());
    // Without conditions no date limits the list, yet the pro forma is still left out.
    EXPECT_EQ(Rows(Kind::kVatInvoices).size(), 1u);  // the May invoice
    try {
        again.LoadFrom(client->RequiredServer(), 0);
        ADD_FAILURE() << "a deleted invoice loaded";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Object does not exist.");
    }
}

TEST_F(EndToEndTest, KindsRunInsideOtherKindsAndUnknownKindsFail) {
    TCustomer customer;
    customer.Name = u"Gamma";
    customer.CreateWithChildren(*client, std::nullopt, std::nullopt);
    // A kind that runs the customers kind in the middle of its own rows.
    const Dbstorage::TQueryKind previous =
        storage->SetQueryKind(902, [](Dbstorage::TDBStorage& s, TQueryRequest& request) {
            s.AddColumn(request, 1, Dbstorage::ColumnType::kShortText, u"");
            request.ValueList.push_back("before");
            request.ValueList.push_back(Rows(kCustomersKind).at(0).at(1));
        });
    EXPECT_EQ(Rows(902), (std::vector<Lines>{{"before"}, {"Gamma"}}));
    // Nothing was registered under 902 before, so putting the former entry back makes the kind
    // unknown again, which the next line relies on.
    storage->SetQueryKind(902, previous);
    EXPECT_THROW(Rows(902), EDatabaseError);
}

}  // namespace end_to_end_test
