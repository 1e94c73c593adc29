// The program keeps the currencies list and the currency dictionary between
// uses. What they answer must be what is stored now, however the stored
// currencies changed: a backup restored, a currency saved, the rates
// updated in place by a service request.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app_server_fixture.h"
#include "database/db_server.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/stream.h"
#include "framework/network/request_server.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "support/test_database.h"

namespace cached_currencies_test {

constexpr int32_t kCurrencyStore = 18;

class CachedCurrencies : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        // The ids a backup of this storage carries.
        storage->SetStorageVersionId("FV192VRK11");
        storage->SetDataFileId("FV191VRK11_BCK");
        storage->LoadDefaultCurrencies();
    }

    // The id of the stored currency with the ISO code.
    uint32_t IdOf(const std::u16string& isoCode) const {
        for (TBasicDataObject* stored : storage->GetStore(kCurrencyStore)->Objects()) {
            const auto& currency = dynamic_cast<const TCurrency&>(*stored);
            if (currency.IsoCode.GetValue() == isoCode)
                return currency.Id;
        }
        ADD_FAILURE() << "no such currency";
        return 0;
    }
    // Gives the stored currency the ISO code and sign, saved as the currency
    // window saves it (through the request server).
    void Rename(uint32_t id, const std::u16string& isoCode, const std::u16string& sign) {
        TCurrency currency;
        currency.Id = id;
        currency.LoadFrom(client->RequiredServer(), 0);
        currency.IsoCode = isoCode;
        currency.Sign = sign;
        TSmartColsRange columns = currency.GetChangedColumns();
        columns.Include(0);
        currency.SetChangedColumns(columns);
        currency.SaveWithChildren(TestDatabase().Client(), true, std::nullopt);
    }
    // A voucher's amount line: 1,234.50 in the currency, by its code, as a
    // script handed the fixture's server writes it.
    std::string AmountIn(uint32_t currencyId) const {
        std::string text = "1234.50";
        AppendCurrencySign(*server, text, currencyId, false);
        return text;
    }
};

TEST_F(CachedCurrencies, WhatIsShownFollowsTheStoredCurrenciesHoweverTheyChanged) {
    const struct {
        const char* how;
        // Changes the euro (`id`) to "XTS" behind the lists' back.
        std::function<void(uint32_t id)> change;
    } cases[] = {
        {"a backup restored",
         [this](uint32_t id) {
             Rename(id, u"XTS", u"T");
             TMemoryStream backup;
             storage->SaveToStream(backup, false, Now());
             Rename(id, u"EUR", u"€");
             // The program showed the euro once more before the restore.
             EXPECT_NE(AmountIn(id).find("EUR"), std::string::npos);
             backup.Seek(0);
             storage->LoadFromStream(backup);
         }},
        {"the currency saved", [this](uint32_t id) { Rename(id, u"XTS", u"T"); }},
        {"the store changed in place by a service request",
         [this](uint32_t id) {
             for (TBasicDataObject* stored : storage->GetStore(kCurrencyStore)->Objects()) {
                 if (stored->Id == id)
                     dynamic_cast<TCurrency&>(*stored).IsoCode = u"XTS";
             }
             // Any request of a service counts as a change (what it did
             // in place the storage does not see), even one refused.
             Body({"action=51", "exaction=999"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        storage->ClearAll();
        storage->LoadDefaultCurrencies();
        const uint32_t euro = IdOf(u"EUR");
        ASSERT_NE(AmountIn(euro).find("EUR"), std::string::npos) << AmountIn(euro);
        ASSERT_EQ(CurrencyCaptionById(*server, static_cast<int32_t>(euro)), "EUR");
        c.change(euro);
        const std::string shown = AmountIn(euro);
        EXPECT_NE(shown.find("XTS"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("EUR"), std::string::npos) << shown;
        EXPECT_EQ(CurrencyCaptionById(*server, static_cast<int32_t>(euro)), "XTS");
        EXPECT_EQ(CurrencyIdByCaption(*server, "XTS"), static_cast<int32_t>(euro));
    }
}

TEST_F(CachedCurrencies, AListIsLoadedOnceWhileNothingChanges) {
    TCurrenciesList& first = GetCurrencies(*server);
    // Reading requests change nothing: the same list answers.
    EXPECT_EQ(Body({"action=14", "objecttype=18"}).empty(), false);
    EXPECT_EQ(&GetCurrencies(*server), &first);
    const int32_t count = first.GetCount();
    TCurrency mine;
    mine.IsoCode = u"XXX";
    storage->Insert(mine);
    EXPECT_EQ(GetCurrencies(*server).GetCount(), count + 1);
}

// The copies are kept with the server they are handed: two servers side by
// side, each of its own stores, answer each from its own, with nothing
// released or installed by hand, and the run's copies stay unchanged.
TEST_F(CachedCurrencies, EachServerKeepsItsOwnCopies) {
    Network::TRequestServer& run = TestDatabase().Server();
    TCurrenciesList& first = GetCurrencies(run);
    ASSERT_GT(first.GetCount(), 0);
    ASSERT_EQ(CurrencyIdByCaption(run, "XTS"), 0);
    // Marks the run's copy where no stored data changes: only a copy kept
    // (never one loaded again) still shows the mark.
    first.GetCurrency(0)->IsoCode = u"QQQ";
    GetCurrencyDictionary(run);

    Dbstorage::TDBStorage otherStorage;
    otherStorage.LoadDefaultCurrencies();
    TCurrency added;
    added.IsoCode = u"XTS";
    otherStorage.Insert(added);
    Network::TDBServer otherServer(otherStorage);
    EXPECT_EQ(GetCurrencies(otherServer).GetCount(), first.GetCount() + 1);
    EXPECT_NE(GetCurrencies(otherServer).GetCurrency(0)->IsoCode.GetValue(), u"QQQ");
    EXPECT_NE(CurrencyIdByCaption(otherServer, "XTS"), 0);
    EXPECT_EQ(CurrencyCaptionById(otherServer, CurrencyIdByCaption(otherServer, "XTS")), "XTS");

    EXPECT_EQ(&GetCurrencies(run), &first);
    EXPECT_EQ(GetCurrencies(run).GetCurrency(0)->IsoCode.GetValue(), u"QQQ");
    EXPECT_EQ(CurrencyIdByCaption(run, "XTS"), 0);
}

}  // namespace cached_currencies_test
