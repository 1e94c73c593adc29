/*
 * Builds a table of requests that can be posted one by one to a prepared server, so that a test
 * can look at the stored data before and after each. SetUp fills the storage with customers,
 * invoices and a currency and keeps the ids that later requests need. Kinds puts those ids into
 * requests, and Post, Service or a data object's own method sends them through the client. Image
 * gives the stored bytes to compare. The entries share one storage and one rate source, so an
 * entry may depend on what those above it left behind.
 */
#pragma once

// Every kind of request the server answers, each with a request that has
// something to do in the fixture's data: what the tests of the change
// stamp and of the data file's writes walk. A new action or service of
// action 51 is added here (the tests check that the table names every one
// the server has).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "database/currency_requests.h"
#include "database/db_server.h"
#include "document_fixture.h"
#include "framework/core/stream.h"
#include "framework/network/request_keys.h"
#include "support/rate_server_folder.h"

// The central bank's tables of a day, from the fixtures; none while
// `Unreachable`, as when the download fails.
class TTablesOfADay : public Network::TExchangeRateSource {
  public:
    // The date is ignored: the same two fixture tables answer for any day. A false return leaves
    // FTables as it was, while a fixture that cannot be loaded throws, so a broken test setup is
    // not taken for a failed download.
    bool DoUpdate(TDateTime) override {
        if (Unreachable)
            return false;
        if (!FTables.ReplaceAllFromURLs({"a073z070413.xml", "b015z070411.xml"}))
            throw std::runtime_error(FTables.GetLastError());
        return true;
    }
    // Returns a reference to the member, so it is valid only while this source lives, and a later
    // DoUpdate changes what it shows.
    const rates::TRateTables& Tables() const override { return FTables; }
    std::string LastError() const override { return {}; }
    bool Unreachable = false;

  private:
    rates::TRateTables FTables{testsupport::TRateServerFolder::Fixture};
};

// Kinds fills these fields by position, so a new field in the middle would shift the values of the
// existing entries. ChangeToldByService stands last with a default, which lets most entries leave
// it out.
struct TRequestKind {
    const char* Name;
    int32_t Action;
    int32_t Service;  // of action 51; 0 for another action
    // Whether the request, as Post makes it, changes stored data.
    bool Changes;
    // Posts the request where it has something to do; the reply.
    std::function<std::string()> Post;
    // The service tells the storage of its change itself, only when it
    // makes one: the server does not count its requests as changes.
    bool ChangeToldByService = false;
};

class RequestKindsFixture : public DocumentFixture {
  protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // The server and the fixture share one source, so setting Unreachable through rates_
        // reaches the update that the server runs.
        Network::InstallRateSource(*server, rates_);
        TCustomer customer;
        customer.Name = u"Klient";
        customerId_ = Create(customer);
        TCustomer other;
        other.Name = u"Drugi";
        otherId_ = Create(other);
        TCustomer third;
        third.Name = u"Trzeci";
        thirdId_ = Create(third);
        // This invoice gets a KP, which gives the detach request something to detach. The invoices
        // below are stored without one, and unpaid_ is the one the settle request names.
        withVoucher_ = StoreInvoice(u"FV 1/2024", "2024-03-05",
                                    [](TRegularInvoice& i) { i.AddKP(TestClock().Day()); });
        unpaid_ = StoreInvoice(u"FV 2/2024", "2024-03-05");
        twin_ = StoreInvoice(u"FV 3/2024", "2024-03-05");
        // The same number on another day gives the number searches, which start from twin_, a
        // second document to find. Its id is not kept because no request names it.
        StoreInvoice(u"FV 3/2024", "2024-03-06");
        // Restoring the default currencies has one of the user's own to take.
        TCurrency mine;
        mine.IsoCode = u"XXX";
        mine.NamePl = u"Moja";
        Create(mine);
    }
    // The whole stored data as the data file would hold them.
    std::string Image() const {
        // Both ids are replaced by constants for the save and put back afterwards, so two images
        // taken around a request do not differ merely because an id did. The other arguments of
        // SaveToStream are constants too and add no difference.
        const std::string versionId = storage->GetStorageVersionId();
        const std::string fileId = storage->GetDataFileId();
        storage->SetStorageVersionId(std::string(kNewestDataFormatId));
        storage->SetDataFileId(std::string(kNewestBackupId));
        TMemoryStream image;
        storage->SaveToStream(image, false, 40000.0);
        storage->SetStorageVersionId(versionId);
        storage->SetDataFileId(fileId);
        return image.Bytes();
    }
    static std::u16string Text(uint32_t value) { return UTF8ToUnicode_2(std::to_string(value)); }
    // The request through the client: its body, or "FAIL <code>".
    std::string Post(int32_t action,
                     const std::vector<std::pair<std::string, std::u16string>>& items) {
        // The request belongs to the client and is used again for each post. Without the Clear,
        // keys of an earlier request, such as its id, would go out with this one.
        Network::TRequest& request = client->Request();
        request.Clear();
        request.Add("action", Text(static_cast<uint32_t>(action)));
        for (const auto& [name, value] : items)
            request.Add(name, value);
        // A refusal becomes text, for example "FAIL 14" for an object that does not exist, so the
        // caller can go on. An exception of another type still passes through.
        try {
            return client->PostText();
        } catch (const Network::EDatabaseError&) {
            return "FAIL " + std::to_string(client->LastError());
        }
    }
    // Call it after SetUp: ids such as twin_ are turned into text right here, while customerId_ is
    // read when its entry is posted. The closures hold this, so the table must not be used after
    // the fixture is gone.
    std::vector<TRequestKind> Kinds() {
        using namespace Network::ExAction;
        namespace Action = Network::Action;
        // The closure keeps its own copy of the items, because the lists passed in no longer exist
        // once Kinds has returned.
        const auto service = [this](int32_t code,
                                    std::vector<std::pair<std::string, std::u16string>> items) {
            return [this, code, items] { return Service(code, items); };
        };
        // The document asked about is twin_, whose number is also on the invoice of the next day.
        const std::vector<std::pair<std::string, std::u16string>> seqNo = {
            {"referentialdocumentid", Text(twin_)},
            {"referentialobjecttype", u"15"},
            {"referentialseqno", u"FV 3/2024"},
            {"referentialdocumentkind", u"1"}};
        // Prefix and suffix fit the stored numbers: "FV 3/2024" without them is 3.
        const std::vector<std::pair<std::string, std::u16string>> numbering = {
            {"documenttype", u"1"},
            {"documentdate", u"2024-03-05"},
            {"seqnoprefix", u"FV "},
            {"seqnosuffix", u"/2024"},
            {"seqnopadding", u"0"}};
        // The order counts. Discard loads otherId_ before delete removes it, "number used" asks
        // while the second FV 3/2024 is still stored, and the same rates request is a change the
        // first time and none when repeated. A new entry must not take away data that a later one
        // needs.
        return {
            {"select", Action::kSelect, 0, false,
             [this] {
                 return Post(Action::kSelect, {{"query", u"4"}});
             }},
            {"create", Action::kCreate, 0, true,
             [this] {
                 // Create returns the new id, so this reply is a number as text and not the body
                 // the server sent.
                 TCustomer added;
                 added.Name = u"Nowy";
                 return std::to_string(Create(added));
             }},
            {"save", Action::kSave, 0, true,
             [this] {
                 // The stored customer is loaded before it is renamed, so the save starts from the
                 // values it already had.
                 TCustomer saved;
                 saved.Id = customerId_;
                 saved.LoadFrom(client->RequiredServer(), 0);
                 saved.Name = u"Klient zmieniony";
                 saved.MarkAllChanged();
                 saved.SaveWithChildren(*client, false, std::nullopt);
                 return std::string("saved");
             }},
            {"get", Action::kGetObject, 0, false,
             [this] {
                 return Post(Action::kGetObject, {{"objecttype", u"2"}, {"id", Text(customerId_)}});
             }},
            // An editor closed without saving tells so: nothing changes.
            {"discard", Action::kDiscard, 0, false,
             [this] {
                 TCustomer edited;
                 edited.Id = otherId_;
                 edited.LoadFrom(client->RequiredServer(), 0);
                 edited.Discard(*client);
                 return std::string("discarded");
             }},
            {"delete", Action::kDeleteObjects, 0, true,
             [this] {
                 // Deletes through the loaded object. The next entry reaches the same action with
                 // a bare list of ids and needs a customer of its own, thirdId_, since this one is
                 // gone by then.
                 TCustomer gone;
                 gone.Id = otherId_;
                 gone.LoadFrom(client->RequiredServer(), 0);
                 gone.Delete(*client);
                 return std::string("deleted");
             }},
            {"delete objects", Action::kDeleteObjects, 0, true,
             [this] {
                 TBasicDataObject::DeleteObjects(*client, ObjectType::kCustomer, {thirdId_});
                 return std::string("deleted");
             }},
            {"exists", Action::kObjectExists, 0, false,
             [this] {
                 return Post(Action::kObjectExists,
                             {{"objecttype", u"2"}, {"id", Text(customerId_)}});
             }},
            {"count", Action::kCount, 0, false,
             [this] {
                 return Post(Action::kCount, {{"objecttype", u"2"}});
             }},
            {"CSV import", Action::kImportCsv, 0, true,
             [this] {
                 // Two columns and two fields: "Importowany" goes to 422 and "ul. Nowa 1" to 424.
                 return Post(Action::kImportCsv, {{"objecttype", u"2"},
                                                  {"columns", u"422;424"},
                                                  {"csvfieldseparator", u";"},
                                                  {"csvdata", u"Importowany;ul. Nowa 1\r\n"}});
             }},
            {"CSV columns", Action::kCsvColumns, 0, false,
             [this] {
                 return Post(Action::kCsvColumns, {{"objecttype", u"2"}});
             }},
            {"next number", Action::kExtended, kNextSeqNoFromTemplate, false,
             service(kNextSeqNoFromTemplate, numbering)},
            {"last number", Action::kExtended, kLastSeqNo, false,
             service(kLastSeqNo, {{"documenttype", u"1"}})},
            {"default currencies", Action::kExtended, kRestoreDefaultCurrencies, true,
             service(kRestoreDefaultCurrencies, {})},
            {"rates", Action::kExtended, kUpdateExchangeRates, true,
             service(kUpdateExchangeRates, {{"ratesdate", u"2007-04-13"}}), true},
            // Right after the update above: the currencies hold those rates.
            {"rates held already", Action::kExtended, kUpdateExchangeRates, false,
             service(kUpdateExchangeRates, {{"ratesdate", u"2007-04-13"}}), true},
            {"rates not fetched", Action::kExtended, kUpdateExchangeRates, false,
             [this, post = service(kUpdateExchangeRates, {{"ratesdate", u"2007-04-16"}})] {
                 // Set only for the length of this post, so later requests find the source
                 // reachable again. The day differs from that of the two entries above, whose
                 // rates are already held.
                 rates_->Unreachable = true;
                 const std::string reply = post();
                 rates_->Unreachable = false;
                 return reply;
             },
             true},
            {"number used", Action::kExtended, kIsSeqNoUsedElsewhere, false,
             service(kIsSeqNoUsedElsewhere, seqNo)},
            {"delete others with the number", Action::kExtended, kDeleteOtherDocumentsWithSeqNo,
             true, service(kDeleteOtherDocumentsWithSeqNo, seqNo)},
            {"sale date range", Action::kExtended, kSaleDocumentsDateRange, false,
             service(kSaleDocumentsDateRange, {})},
            {"sale count", Action::kExtended, kSaleDocumentCount, false,
             service(kSaleDocumentCount, {})},
            {"payment date range", Action::kExtended, kPaymentDocumentsDateRange, false,
             service(kPaymentDocumentsDateRange, {})},
            {"payment count", Action::kExtended, kPaymentDocumentCount, false,
             service(kPaymentDocumentCount, {})},
            {"parent of payment", Action::kExtended, kParentOfPaymentDocument, false,
             service(kParentOfPaymentDocument, {{"id", u"1"}})},
            {"detach payment documents", Action::kExtended, kDetachPaymentDocuments, true,
             service(kDetachPaymentDocuments, {{"id", Text(withVoucher_)}, {"objecttype", u"15"}})},
            {"settle", Action::kExtended, kSettleDocuments, true,
             service(
                 kSettleDocuments,
                 {{"id", Text(unpaid_)}, {"documenttype", u"1"}, {"documentdate", u"2024-04-02"}})},
            {"sale years", Action::kExtended, kSaleDocumentYears, false,
             service(kSaleDocumentYears, {})},
            {"others with the number", Action::kExtended, kOtherDocumentsWithSeqNo, false,
             service(kOtherDocumentsWithSeqNo, seqNo)},
        };
    }

    // Exists before SetUp runs, which hands it to the server; shared ownership keeps it alive
    // while either side holds it.
    const std::shared_ptr<TTablesOfADay> rates_ = std::make_shared<TTablesOfADay>();
    // The ids are 0 until SetUp stores the objects, so a table built earlier would carry zeros in
    // its requests.
    uint32_t customerId_ = 0;
    uint32_t otherId_ = 0;
    uint32_t thirdId_ = 0;
    uint32_t withVoucher_ = 0;
    uint32_t unpaid_ = 0;
    uint32_t twin_ = 0;
};
