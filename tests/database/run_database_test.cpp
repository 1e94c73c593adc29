// The run's database is one object holding its storage, the request server
// over it and the client posting to that server. Two of them live side by
// side in one process: each client is answered from its own storage, each
// server keeps its own copies of the currencies, and the one the run uses is
// the one the accessors reach.

#include <gtest/gtest.h>

#include <string>

#include "app_server_fixture.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/network/database_client.h"
#include "framework/network/reply.h"
#include "framework/network/request_server.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "platform/context/application_context.h"
#include "support/in_process_server.h"

namespace run_database_test {

constexpr int32_t kCurrencyStore = 18;

// The fixture's database is the run's; a second one stands beside it with
// one currency more.
class TwoDatabases : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        storage->LoadDefaultCurrencies();
        other_.Storage().LoadDefaultCurrencies();
        TCurrency added;
        added.IsoCode = u"XTS";
        other_.Storage().Insert(added);
    }

    // How many currencies the database's client is told are stored.
    static std::string CountThrough(Network::TDatabaseClient& client) {
        Network::TRequest& request = client.Request();
        request.Clear();
        request.Add("action", u"14");
        request.Add("objecttype", u"18");
        return client.PostText();
    }
    static bool HasCode(const TSmartListDictionary& dictionary, const std::string& code) {
        for (int32_t i = 0; i < dictionary.GetCount(); ++i) {
            if (dictionary.GetCaptions(i) == code)
                return true;
        }
        return false;
    }

    Dbstorage::TRunDatabase& run() { return own_.Database; }
    Dbstorage::TRunDatabase other_;
};

TEST_F(TwoDatabases, EachClientIsAnsweredFromItsOwnStorage) {
    const std::string runCount = std::to_string(storage->GetStore(kCurrencyStore)->Count());
    const std::string otherCount =
        std::to_string(other_.Storage().GetStore(kCurrencyStore)->Count());
    ASSERT_NE(runCount, otherCount);
    EXPECT_EQ(CountThrough(run().Client()), runCount);
    EXPECT_EQ(CountThrough(other_.Client()), otherCount);
    // The run's accessor reaches the run's database, not the last one made.
    EXPECT_EQ(CountThrough(Dbstorage::RunDatabase().Client()), runCount);

    // A service works on its own server's storage: the other database's
    // currencies go back to the dictionary, the run's keep what they were.
    TCurrency added;
    added.IsoCode = u"XTR";
    storage->Insert(added);
    Network::TRequest& request = other_.Client().Request();
    request.Clear();
    request.Add("action", u"51");
    request.Add("exaction", u"3");
    EXPECT_EQ(other_.Client().PostText(), "OK");
    EXPECT_EQ(CountThrough(other_.Client()), "150");
    EXPECT_EQ(CountThrough(run().Client()), std::to_string(std::stoi(runCount) + 1));
}

TEST_F(TwoDatabases, EachServerKeepsItsOwnCurrencies) {
    TCurrenciesList& runList = GetCurrencies(run().Server());
    TCurrenciesList& otherList = GetCurrencies(other_.Server());
    ASSERT_NE(&runList, &otherList);
    EXPECT_EQ(runList.GetCount(), 150);
    EXPECT_EQ(otherList.GetCount(), 151);
    EXPECT_FALSE(HasCode(GetCurrencyDictionary(run().Server()), "XTS"));
    EXPECT_TRUE(HasCode(GetCurrencyDictionary(other_.Server()), "XTS"));

    // Marks the run's copy where no stored data changes: only a copy kept
    // (never one loaded again) still shows the mark after the other
    // database was read and changed.
    runList.GetCurrency(0)->IsoCode = u"QQQ";
    TCurrency another;
    another.IsoCode = u"XTR";
    other_.Storage().Insert(another);
    Network::TRequest& request = other_.Client().Request();
    request.Clear();
    request.Add("action", u"14");
    request.Add("objecttype", u"18");
    other_.Client().PostText();
    EXPECT_EQ(GetCurrencies(other_.Server()).GetCount(), 152);
    EXPECT_EQ(&GetCurrencies(run().Server()), &runList);
    EXPECT_EQ(runList.GetCurrency(0)->IsoCode.GetValue(), u"QQQ");
    // What reaches the run's server through the run's connection reads the
    // same copy.
    ASSERT_NE(DBServer(), nullptr);
    EXPECT_EQ(&GetCurrencies(*DBServer()), &runList);
}

TEST_F(TwoDatabases, TheOneInUseIsTheOneTheAccessorsReach) {
    EXPECT_EQ(&Dbstorage::RunDatabase().Storage(), storage);
    EXPECT_EQ(DBServer(), server);
    {
        const Dbstorage::TRunDatabaseScope inUse(other_);
        EXPECT_EQ(&Dbstorage::RunDatabase().Storage(), &other_.Storage());
        EXPECT_EQ(DBServer(), &other_.Server());
        EXPECT_EQ(&Dbstorage::RunDatabase().Client(), &other_.Client());
        EXPECT_EQ(GetCurrencies(Dbstorage::RunDatabase().Server()).GetCount(), 151);
    }
    EXPECT_EQ(&Dbstorage::RunDatabase().Storage(), storage);
    EXPECT_EQ(&Dbstorage::RunDatabase().Client(), &run().Client());
    EXPECT_EQ(GetCurrencies(Dbstorage::RunDatabase().Server()).GetCount(), 150);
}

// Without a database handed in, the first reader makes one, kept with the
// application context; a server a test put in place before stays the one
// the client posts to until the run's own is installed.
TEST(RunDatabaseMadeOnFirstUse, KeepsTheServerTheClientWasGivenBefore) {
    const TApplicationContextScope fresh;
    TInProcessServer seam;
    ASSERT_EQ(DBServer(), &seam);
    Dbstorage::TRunDatabase& made = Dbstorage::RunDatabase();
    EXPECT_EQ(&made, &Dbstorage::RunDatabase());
    EXPECT_EQ(&Dbstorage::RunDatabase().Storage(), &made.Storage());
    EXPECT_EQ(DBServer(), &seam);
    EXPECT_EQ(made.Client().PostText(), "OK");
    EXPECT_EQ(seam.Requests.size(), 1u);
    EXPECT_EQ(InstallDBServer(), &made.Server());
    EXPECT_EQ(DBServer(), &made.Server());
    EXPECT_EQ(&Dbstorage::RunDatabase().Client(), &made.Client());
}

}  // namespace run_database_test
