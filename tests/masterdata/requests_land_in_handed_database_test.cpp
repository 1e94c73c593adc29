// Every kind of request the program posts goes to the database its caller
// hands it, never to the run's: with two databases side by side in one
// process, each request handed the second one changes or reads the second
// one only, and the run's stays as it was.

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "database/csv_exchange.h"
#include "database/csv_exchange_catalogue.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/network/database_client.h"
#include "framework/network/reply.h"
#include "framework/network/request_server.h"
#include "framework/objects/dictionary.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/public_dictionary.h"
#include "framework/storage/global_container.h"
#include "masterdata/dictionary_object_store.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "model/regular_invoice.h"
#include "shell/services/document_service_requests.h"
#include "support/in_process_server.h"
#include "support/phrase_helpers.h"
#include "support/test_database.h"

namespace requests_land_in_handed_database_test {

// The fixture's database is the run's; the second one is handed to each
// request and is the only one it may reach.
class HandedDatabase : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterModelClasses();
        storage->LoadDefaultCurrencies();
        handed_.Storage().LoadDefaultCurrencies();
    }

    static int32_t Count(Dbstorage::TRunDatabase& database, uint16_t store) {
        const Dbstorage::TGlobalContainer* found = database.Storage().GetStore(store);
        return found == nullptr ? -1 : static_cast<int32_t>(found->Count());
    }
    // A customer stored under the same id in both databases, named after
    // the database, so that a request reaching the wrong one shows.
    uint32_t StoreCustomerInBoth() {
        TCustomer inRun;
        inRun.Name = u"run";
        const uint32_t id = inRun.CreateWithChildren(run().Client(), std::nullopt, 0);
        TCustomer inHanded;
        inHanded.Name = u"handed";
        EXPECT_EQ(inHanded.CreateWithChildren(handed_.Client(), std::nullopt, 0), id);
        return id;
    }
    static std::u16string StoredName(Dbstorage::TRunDatabase& database, uint32_t id) {
        TCustomer stored;
        stored.Id = id;
        stored.LoadFrom(database.Server(), 0);
        return stored.Name.GetText();
    }

    Dbstorage::TRunDatabase& run() { return TestDatabase(); }
    Dbstorage::TRunDatabase handed_;
};

struct TStoreChange {
    const char* request;
    uint16_t store;
    // Posts the request to the database handed; returns the change of the
    // store's count it must make there.
    std::function<int32_t(Dbstorage::TRunDatabase& handed)> post;
};

// The requests that add or remove stored objects: each changes the count of
// its store in the database handed (a fresh one per request) and leaves the
// run's alone.
TEST_F(HandedDatabase, RequestsThatChangeStoredObjectsChangeTheHandedDatabaseOnly) {
    const std::vector<TStoreChange> cases = {
        {"object create", ObjectType::kCustomer,
         [](Dbstorage::TRunDatabase& handed) {
             TCustomer customer;
             customer.Name = u"Nowy";
             customer.CreateWithChildren(handed.Client(), std::nullopt, 0);
             return 1;
         }},
        {"object create with its parts and lines", ObjectType::kRegularInvoice,
         [](Dbstorage::TRunDatabase& handed) {
             TRegularInvoice invoice;
             invoice.CreateWithChildren(handed.Client(), std::nullopt, std::nullopt);
             return 1;
         }},
        {"object delete", ObjectType::kCustomer,
         [](Dbstorage::TRunDatabase& handed) {
             TCustomer customer;
             customer.Name = u"Usuwany";
             customer.CreateWithChildren(handed.Client(), std::nullopt, 0);
             customer.Delete(handed.Client());
             return 0;
         }},
        {"delete of many objects", ObjectType::kCustomer,
         [](Dbstorage::TRunDatabase& handed) {
             std::vector<uint32_t> ids;
             for (const char16_t* name : {u"A", u"B"}) {
                 TCustomer customer;
                 customer.Name = name;
                 ids.push_back(customer.CreateWithChildren(handed.Client(), std::nullopt, 0));
             }
             TBasicDataObject::DeleteObjects(handed.Client(), ObjectType::kCustomer, ids);
             return 0;
         }},
        {"phrase dictionary save", ObjectType::kMemoDictItem,
         [](Dbstorage::TRunDatabase& handed) {
             TDictionary phrases(ObjectType::kMemoDictItem);
             AddNewPhrase(phrases, u"Zapłacono gotówką", 2);
             phrases.SaveWithChildren(handed.Client(), false, std::nullopt);
             return 1;
         }},
        {"dictionary object store", ObjectType::kCustomer,
         [](Dbstorage::TRunDatabase& handed) {
             TCustomer customer;
             customer.Name = u"Słownikowy";
             uint32_t storedId = 0;
             EXPECT_TRUE(StoreInDictionary(handed.Client(), customer, storedId,
                                           Dbstorage::QueryKind::kCustomerPick,
                                           [](const auto&) { return TReplaceQuestion{}; }));
             EXPECT_NE(storedId, 0u);
             return 1;
         }},
        {"CSV exchange import", ObjectType::kCustomer,
         [](Dbstorage::TRunDatabase& handed) {
             Dataexchange::TCsvExchangeUtility utility;
             const Dataexchange::TCsvExchangeItem& model =
                 *Dataexchange::CsvExchangeUtility()->GetItem(0);
             Dataexchange::TCsvExchangeItem* item = utility.AddItem(model.StoreId);
             item->QueryKind = model.QueryKind;
             item->ExportableColumns = model.ExportableColumns;
             item->AddColumn(422);
             utility.HeadingRow = false;
             EXPECT_EQ(item->Import(handed.Client(), {"Pierwszy", "Drugi"}), 2);
             return 2;
         }},
        {"document service: detach payment documents", ObjectType::kRegularInvoice,
         [](Dbstorage::TRunDatabase& handed) {
             NotifyDocumentDeleted(handed.Client(), ObjectType::kRegularInvoice, 1);
             return 0;
         }},
    };
    TCustomer inRun;
    inRun.Name = u"run";
    inRun.CreateWithChildren(run().Client(), std::nullopt, 0);
    for (const TStoreChange& c : cases) {
        SCOPED_TRACE(c.request);
        Dbstorage::TRunDatabase handed;
        const int32_t runBefore = Count(run(), c.store);
        const int32_t handedBefore = Count(handed, c.store);
        const int32_t change = c.post(handed);
        EXPECT_EQ(Count(handed, c.store), handedBefore + change);
        EXPECT_EQ(Count(run(), c.store), runBefore);
    }
    EXPECT_EQ(StoredName(run(), inRun.Id), u"run");
}

// A save and a load of the same object reach the handed database: the run's
// copy under the same id keeps its value.
TEST_F(HandedDatabase, ObjectSaveAndLoadReachTheHandedDatabaseOnly) {
    const uint32_t id = StoreCustomerInBoth();
    TCustomer edited;
    edited.Id = id;
    edited.LoadFrom(handed_.Server(), 0);
    EXPECT_EQ(edited.Name.GetText(), u"handed");
    edited.Name = u"changed";
    edited.MarkAllChanged();
    edited.SaveWithChildren(handed_.Client(), false, std::nullopt);
    EXPECT_EQ(StoredName(handed_, id), u"changed");
    EXPECT_EQ(StoredName(run(), id), u"run");

    // The abandoned edit is told to the handed database; nothing changes.
    edited.Discard(handed_.Client());
    EXPECT_EQ(StoredName(handed_, id), u"changed");
    EXPECT_EQ(StoredName(run(), id), u"run");
}

// The document services and the currency list answer from the handed
// database: it holds an invoice and one currency more than the run's.
TEST_F(HandedDatabase, DocumentServicesAndCurrenciesAnswerFromTheHandedDatabase) {
    TRegularInvoice invoice;
    invoice.GetData()->Number = u"FV/001";
    invoice.GetData()->IssueDate = 46000.0;
    invoice.CreateWithChildren(handed_.Client(), std::nullopt, std::nullopt);
    TCurrency added;
    added.IsoCode = u"XTS";
    handed_.Storage().Insert(added);

    EXPECT_EQ(RequestSaleDocumentCount(handed_.Client()), 1);
    EXPECT_EQ(RequestSaleDocumentCount(run().Client()), 0);
    EXPECT_EQ(RequestSaleDocumentYears(handed_.Client()).size(), 1u);
    EXPECT_TRUE(RequestSaleDocumentYears(run().Client()).empty());
    EXPECT_EQ(RequestSlipCount(handed_.Client()), 0);
    TDateTime first = kNullDate;
    TDateTime last = kNullDate;
    RequestSaleDocumentsDateRange(handed_.Client(), first, last);
    EXPECT_EQ(first, 46000.0);
    RequestSaleDocumentsDateRange(run().Client(), first, last);
    EXPECT_EQ(first, kNullDate);
    EXPECT_EQ(RequestTemplateSerialNo(handed_.Client(), 1, 46000.0, "FV/", "", 3), "FV/002");
    EXPECT_EQ(RequestTemplateSerialNo(run().Client(), 1, 46000.0, "FV/", "", 3), "FV/001");

    EXPECT_EQ(GetCurrencies(handed_.Server()).GetCount(),
              GetCurrencies(run().Server()).GetCount() + 1);
}

// Whoever builds a database gives its client the reload of the public
// dictionaries: a reply of the handed database that asks for it reaches
// them, as one of the run's does.
TEST_F(HandedDatabase, TheHandedDatabasesRepliesReloadThePublicDictionaries) {
    class TCountingDictionary : public TPublicDictionary {
      public:
        explicit TCountingDictionary(Network::TRequestServer& server)
            : TPublicDictionary(server, Dbstorage::QueryKind::kCustomerPick, 421, 422,
                                ObjectType::kCustomer) {}
        void Invalidate() override { ++invalidated; }
        int invalidated = 0;
    } dictionary{handed_.Server()};
    TInProcessServer seam;
    std::string reply;
    Network::TReplyWriter(reply).WriteText("OK\r\n<meta>\r\n<updatedicts/>\r\n</meta>");
    for (Dbstorage::TRunDatabase* database : {&handed_, &run()}) {
        Network::TDatabaseClient& client = database->Client();
        Network::TRequestServer* const own = client.SetServer(&seam);
        seam.RawReplies.push_back(reply);
        EXPECT_EQ(client.PostText(), "OK");
        client.SetServer(own);
    }
    EXPECT_EQ(dictionary.invalidated, 2);
}

}  // namespace requests_land_in_handed_database_test
