// The currency services of action 51 over the real server and storage: the
// built-in list put back, and the rates of a date written into the
// currencies, from fixture tables and from a real download on loopback.

#include "database/currency_requests.h"
#include "database/run_database.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app_server_fixture.h"
#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "support/rate_server_folder.h"
#include "support/test_database.h"

namespace currency_requests_test {

using Network::EDatabaseError;
using testsupport::TRateServerFolder;

constexpr int32_t kCurrencyStore = 18;
constexpr const char* kTableA = "a073z070413.xml";  // published 2007-04-13
constexpr const char* kTableB = "b015z070411.xml";  // published 2007-04-11

// Fills its tables from fixture files, in the order given, or answers false.
class TFixtureRateSource : public Network::TExchangeRateSource {
  public:
    TFixtureRateSource(std::vector<std::string> files, bool fetched = true)
        : FFiles(std::move(files)), FFetched(fetched) {}

    bool DoUpdate(TDateTime date) override {
        Dates.push_back(date);
        if (!FFetched)
            return false;
        if (!FTables.ReplaceAllFromURLs(FFiles))
            throw std::runtime_error(FTables.GetLastError());
        return true;
    }
    const rates::TRateTables& Tables() const override { return FTables; }
    std::string LastError() const override { return FFetched ? "" : "not fetched"; }

    std::vector<TDateTime> Dates;

  private:
    std::vector<std::string> FFiles;
    bool FFetched;
    rates::TRateTables FTables{TRateServerFolder::Fixture};
};

// Denominator, rate and rate date of a currency, as text.
struct Quote {
    std::string denominator, rate, date;
    bool operator==(const Quote&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Quote& q) {
    return out << q.denominator << " / " << q.rate << " / " << q.date;
}

class CurrencyRequestsTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        storage->LoadDefaultCurrencies();
        // A currency of the user's own, unknown to every table.
        TCurrency mine;
        mine.IsoCode = u"XXX";
        mine.CurrentRate = 2.5;
        storage->Insert(mine);
    }
    void TearDown() override { Network::InstallRateSource(*server, nullptr); }

    std::shared_ptr<TFixtureRateSource> Install(std::vector<std::string> files,
                                                bool fetched = true) {
        auto source = std::make_shared<TFixtureRateSource>(std::move(files), fetched);
        Network::InstallRateSource(*server, source);
        return source;
    }

    // Every stored currency by ISO code, read back through the client.
    std::map<std::string, Quote> Quotes() const {
        std::map<std::string, Quote> quotes;
        for (TBasicDataObject* stored : storage->GetStore(kCurrencyStore)->Objects()) {
            TCurrency c;
            c.Id = stored->Id;
            c.LoadFrom(client->RequiredServer(), 0);
            quotes[c.IsoCode.GetUTF8Text()] = {
                c.Denominator.GetUTF8Text(), c.CurrentRate.GetUTF8Text(), c.RateDate.GetUTF8Text()};
        }
        return quotes;
    }

    // Sub-action 4 through the database client; its reply body.
    static std::string PostRateUpdate(const char16_t* date) {
        Network::TRequest& request = TestDatabase().Client().Request();
        request.Clear();
        request.Add("action", u"51");
        request.Add("exaction", u"4");
        request.Add("ratesdate", date);
        return TestDatabase().Client().PostText();
    }
};

TEST_F(CurrencyRequestsTest, RestoreGivesBackTheBuiltInListNumberedFromOne) {
    storage->Delete(kCurrencyStore, 1);
    ASSERT_EQ(storage->Count(kCurrencyStore), 150);
    EXPECT_EQ(Body({"action=51", "exaction=3"}), "OK");

    const Dbstorage::TGlobalContainer& store = *storage->GetStore(kCurrencyStore);
    ASSERT_EQ(store.Count(), 150);
    for (int32_t i = 0; i < 150; ++i)
        EXPECT_EQ(store.GetItem(i)->Id, static_cast<uint32_t>(i + 1));
    EXPECT_EQ(static_cast<TCurrency&>(*store.GetItem(0)).IsoCode.GetUTF8Text(), "PLN");
    EXPECT_EQ(static_cast<TCurrency&>(*store.GetItem(149)).IsoCode.GetUTF8Text(), "ZWR");
    EXPECT_EQ(store.Get(151), nullptr);  // the user's XXX is gone
    EXPECT_EQ(store.NextId(), 151u);
}

TEST_F(CurrencyRequestsTest, RestoreWithoutTheListFailsAndKeepsTheCurrencies) {
    const std::optional<std::string_view> lists[] = {std::nullopt, "", "\xEF\xBB\xBF"};
    for (const auto& list : lists) {
        const auto previous = server->SetExtendedAction(
            Network::ExAction::kRestoreDefaultCurrencies,
            [&](Network::TDBServer& s) { Network::RestoreDefaultCurrencies(s, list); });
        EXPECT_EQ(Body({"action=51", "exaction=3"}),
                  "FAIL\r\n5\r\nDatabase server is down or request is invalid.");
        server->SetExtendedAction(Network::ExAction::kRestoreDefaultCurrencies, previous);
        EXPECT_EQ(storage->Count(kCurrencyStore), 151);
    }
}

TEST_F(CurrencyRequestsTest, RatesOfTheATableWinOverTheBTableThroughTheClient) {
    const auto source = Install({kTableA, kTableB});
    std::map<std::string, Quote> expected = Quotes();

    EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "OK");
    EXPECT_EQ(source->Dates, std::vector<TDateTime>{ISOTextToDate("2007-04-15")});

    // Every currency of the list that table A quotes, then those only B
    // quotes.
    const std::map<std::string, std::pair<const char*, const char*>> changed = {
        {"USD", {"1", "2.8405"}},  // B's 9.9999 loses
        {"AUD", {"1", "2.363"}},    {"HKD", {"1", "0.3636"}},   {"CAD", {"1", "2.5039"}},
        {"EUR", {"1", "3.841"}},    {"HUF", {"100", "1.5637"}}, {"CHF", {"1", "2.3471"}},
        {"GBP", {"1", "5.6398"}},   {"UAH", {"1", "0.567"}},    {"JPY", {"100", "2.4001"}},
        {"CZK", {"1", "0.1375"}},   {"DKK", {"1", "0.5153"}},   {"EEK", {"1", "0.2455"}},
        {"NOK", {"1", "0.4734"}},   {"SEK", {"1", "0.4138"}},   {"BGN", {"1", "1.9639"}},
        {"LTL", {"1", "1.1124"}},   {"LVL", {"1", "5.4556"}},   {"RON", {"1", "1.1493"}},
        {"ZAR", {"1", "0.3954"}},   {"RUB", {"1", "0.11"}},     {"AED", {"1", "0.7874"}},
        {"AFN", {"100", "5.8431"}}, {"BRL", {"1", "1.4087"}},
    };
    // Each rate with the day of its table: A of 2007-04-13, B of 2007-04-11
    // (for 2007-04-15, a Sunday).
    const std::set<std::string> onlyInB = {"AED", "AFN", "BRL"};
    for (const auto& [code, quote] : changed)
        expected[code] = {quote.first, quote.second,
                          onlyInB.count(code) ? "2007-04-11" : "2007-04-13"};

    const std::map<std::string, Quote> actual = Quotes();
    EXPECT_EQ(actual, expected);
    // Untouched: the base currency, the user's own, and B's zero and negative
    // rates.
    EXPECT_EQ(actual.at("PLN"), (Quote{"1", "1", "1899-12-30"}));
    EXPECT_EQ(actual.at("XXX"), (Quote{"1", "2.5", "1899-12-30"}));
    EXPECT_EQ(actual.at("ALL"), (Quote{"100", "1", "1899-12-30"}));
    EXPECT_EQ(actual.at("AMD"), (Quote{"100", "1", "1899-12-30"}));
}

TEST_F(CurrencyRequestsTest, RefusalsAndUnfetchedTablesChangeNoCurrency) {
    const std::map<std::string, Quote> before = Quotes();
    const struct {
        const char* what;
        std::vector<std::string> files;
        bool fetched;
        Lines request;
        std::string reply;
        size_t calls;
    } cases[] = {
        {"no date",
         {kTableA, kTableB},
         true,
         {"action=51", "exaction=4"},
         "FAIL\r\n7\r\nInvalid request.",
         0},
        {"impossible date",
         {kTableA, kTableB},
         true,
         {"action=51", "exaction=4", "ratesdate=2007-02-30"},
         "FAIL\r\n7\r\nInvalid request.",
         0},
        {"no date at all",
         {kTableA, kTableB},
         true,
         {"action=51", "exaction=4", "ratesdate=yesterday"},
         "FAIL\r\n7\r\nInvalid request.",
         0},
        {"not fetched",
         {kTableA, kTableB},
         false,
         {"action=51", "exaction=4", "ratesdate=2007-04-15"},
         "NO",
         1},
        {"no table",
         {},
         true,
         {"action=51", "exaction=4", "ratesdate=2007-04-15"},
         "FAIL\r\n10\r\nThe query has no results.",
         1},
    };
    for (const auto& c : cases) {
        const auto source = Install(c.files, c.fetched);
        EXPECT_EQ(Body(c.request), c.reply) << c.what;
        EXPECT_EQ(source->Dates.size(), c.calls) << c.what;
        EXPECT_EQ(Quotes(), before) << c.what;
    }

    Network::InstallRateSource(*server, nullptr);
    EXPECT_EQ(Body({"action=51", "exaction=4", "ratesdate=2007-04-15"}),
              "FAIL\r\n13\r\nUnknow action type.");
    try {
        PostRateUpdate(u"2007-04-15");
        ADD_FAILURE() << "no exception";
    } catch (const EDatabaseError&) {
        EXPECT_EQ(client->LastError(), 13);
    }
}

TEST_F(CurrencyRequestsTest, DownloadedTablesUpdateTheCurrenciesEndToEnd) {
    TRateServerFolder folder;
    auto source = std::make_shared<Network::TDownloadingRateSource>(folder.Address());
    Network::InstallRateSource(*server, source);

    ASSERT_EQ(PostRateUpdate(u"2007-04-15"), "OK") << source->LastError();
    EXPECT_EQ(source->Tables().Snapshot().size(), 2u);
    std::map<std::string, Quote> quotes = Quotes();
    EXPECT_EQ(quotes["EUR"], (Quote{"1", "3.841", "2007-04-13"}));
    EXPECT_EQ(quotes["USD"], (Quote{"1", "2.8405", "2007-04-13"}));
    EXPECT_EQ(quotes["AFN"], (Quote{"100", "5.8431", "2007-04-11"}));
    EXPECT_EQ(quotes["PLN"], (Quote{"1", "1", "1899-12-30"}));
    const std::map<std::string, Quote> updated = quotes;

    // Nothing listed by 2007-04-01: NO, and the currencies keep the rates.
    EXPECT_EQ(PostRateUpdate(u"2007-04-01"), "NO");
    EXPECT_EQ(source->Failure(), rates::ERateUpdateFailure::kTableNotFound);
    EXPECT_EQ(source->LastError(), "Cannot find exchange rates table.");
    EXPECT_EQ(Quotes(), updated);

    // Table files that are no tables are refused with a plain reason.
    folder.Put(kTableA,
               "<?xml version=\"1.0\"?><tabela_kursow typ=\"A\"><pozycja>"
               "<kod_waluty>EUR</kod_waluty><przelicznik>1</przelicznik>"
               "<kurs_sredni>0,0000</kurs_sredni></pozycja>");
    folder.Put(kTableB, "<html><body>Service unavailable</body></html>");
    EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "NO");
    EXPECT_EQ(source->Failure(), rates::ERateUpdateFailure::kDownloadFailed);
    EXPECT_NE(source->LastError().find("not well-formed XML"), std::string::npos)
        << source->LastError();
    EXPECT_EQ(Quotes(), updated);
}

// Asks the server something while the tables are on their way, as a timer
// may while the download waits in an event loop.
class TInterruptedRateSource : public TFixtureRateSource {
  public:
    TInterruptedRateSource() : TFixtureRateSource({kTableA, kTableB}) {}
    bool DoUpdate(TDateTime date) override {
        Network::TRequest& request = TestDatabase().Client().Request();
        request.Clear();
        request.Add("action", u"14");
        request.Add("objecttype", u"18");
        inner = TestDatabase().Client().PostText();
        return TFixtureRateSource::DoUpdate(date);
    }
    std::string inner;
};

TEST_F(CurrencyRequestsTest, ARequestAnsweredDuringTheUpdateLeavesTheUpdateWhole) {
    auto source = std::make_shared<TInterruptedRateSource>();
    Network::InstallRateSource(*server, source);
    EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "OK");
    EXPECT_EQ(source->inner, "151");
    EXPECT_EQ(Quotes()["EUR"], (Quote{"1", "3.841", "2007-04-13"}));
}

// A table that did not come takes nothing from the one that did: its
// currencies get their rates (with its day), the others keep theirs.
TEST_F(CurrencyRequestsTest, OneTableOfTwoUpdatesItsOwnCurrencies) {
    const std::map<std::string, Quote> before = Quotes();
    for (const char* table : {kTableA, kTableB}) {
        Install({table});
        EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "OK") << table;
    }
    const std::map<std::string, Quote> after = Quotes();
    // B came last: B's USD replaced A's, and A's EUR stayed.
    EXPECT_EQ(after.at("EUR"), (Quote{"1", "3.841", "2007-04-13"}));
    EXPECT_EQ(after.at("USD"), (Quote{"1", "9.9999", "2007-04-11"}));
    EXPECT_EQ(after.at("AFN"), (Quote{"100", "5.8431", "2007-04-11"}));
    EXPECT_EQ(after.at("PLN"), before.at("PLN"));

    // Only A: the currencies only B quotes keep B's values.
    Install({kTableA});
    EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "OK");
    EXPECT_EQ(Quotes().at("USD"), (Quote{"1", "2.8405", "2007-04-13"}));
    EXPECT_EQ(Quotes().at("AFN"), after.at("AFN"));
}

}  // namespace currency_requests_test
