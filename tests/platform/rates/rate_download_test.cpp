#include "platform/rates/rate_download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "platform/http/http_client.h"
#include "support/rate_server_folder.h"

namespace {

using namespace std::chrono;
using rates::ERateUpdateFailure;
using rates::TDate;
using testsupport::TRateServerFolder;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

constexpr TDate Day(int y, unsigned m, unsigned d) {
    return TDate{year(y), month(m), day(d)};
}

TEST(FindTableName, TakesTheNewestTableOfTheKindNotLaterThanTheDate) {
    const std::string crlf = TRateServerFolder::Fixture("dir.txt");
    ASSERT_NE(crlf.find("\r\n"), std::string::npos);
    // The same directory with a UTF-8 signature and LF line ends, upper case.
    const std::string signedLf = "\xEF\xBB\xBF" + Replace(Replace(crlf, "\r\n", "\n"), "a", "A");

    const struct {
        TDate date;
        char kind;
        const char* expected;
    } cases[] = {
        {Day(2007, 4, 15), 'a', "a073z070413"},  // a Sunday: Friday's table
        {Day(2007, 4, 15), 'b', "b015z070411"},
        {Day(2007, 4, 11), 'A', "a071z070411"},  // published that very day
        {Day(2007, 4, 11), 'B', "b015z070411"},
        {Day(2007, 4, 10), 'b', "b014z070404"},
        {Day(2007, 4, 2), 'a', "a065z070402"},
        {Day(2007, 4, 3), 'b', ""},  // before the first B table listed
        {Day(2007, 4, 1), 'a', ""},
        {Day(2030, 1, 1), 'a', "a077z070419"},  // the last line of its kind
        {Day(2030, 1, 1), 'b', "b016z070418"},
        {Day(2030, 1, 1), 'c', "c077z070419"},
        {Day(2030, 1, 1), 'x', ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rates::FindTableName(crlf, c.kind, c.date), c.expected)
            << c.kind << " " << static_cast<int>(c.date.year()) << "-"
            << static_cast<unsigned>(c.date.month()) << "-" << static_cast<unsigned>(c.date.day());
        EXPECT_EQ(rates::FindTableName(signedLf, c.kind, c.date), c.expected) << "signed, LF";
    }
}

TEST(FindTableName, SkipsLinesThatAreNoTableName) {
    // Each later line would win if it were read as a table.
    const std::string directory =
        "a070z070410\r\n"
        "a071z0704\r\n"         // too short
        "a072z070230\r\n"       // 30 February
        "a073z07041x\r\n"       // not a date
        "a/../z070413\r\n"      // would leave the tables' folder
        "a074z070416.xml\r\n"   // not only letters and digits
        "  a075z070417 \r\n"    // blanks around a name are fine
        "a076z07041Ax\r\n"      // too long, and not a date
        "a077z0704177\r\n"      // too long, digits only
        "a078z070418/../x\r\n"  // a path after a good name
        "a079x070418\r\n"       // no "z"
        "a08z0070418\r\n"       // the "z" out of place
        "7080z070418\r\n"       // no kind letter
        "\r\n";
    EXPECT_EQ(rates::FindTableName(directory, 'a', Day(2007, 4, 16)), "a070z070410");
    EXPECT_EQ(rates::FindTableName(directory, 'a', Day(2007, 4, 17)), "a075z070417");
    EXPECT_EQ(rates::FindTableName(directory, 'a', Day(2030, 1, 1)), "a075z070417");
    EXPECT_EQ(rates::FindTableName(directory, '7', Day(2030, 1, 1)), "");
    EXPECT_EQ(rates::FindTableName("", 'a', Day(2007, 4, 17)), "");
}

TEST(RateDownload, TimeOutMessageNamesTheLimit) {
    EXPECT_EQ(rates::TRateDownload::TimeoutMessage(seconds(30)),
              "Connection timeout. Remote host did not respond for more than 30 seconds.");
    EXPECT_EQ(rates::TRateDownload::TimeoutMessage(milliseconds(300)),
              "Connection timeout. Remote host did not respond for more than 1 second.");
}

class RateDownloadTest : public ::testing::Test {
  protected:
    TRateServerFolder folder;
    rates::TRateTables tables;  // the real HTTP fetcher
};

TEST_F(RateDownloadTest, FindsTheTableUrlThroughTheServersDirectory) {
    rates::TRateDownload download(tables, folder.Address() + "/");
    EXPECT_EQ(download.FindXMLPath('A', Day(2007, 4, 15)),
              folder.Address() + "/Kursy/xml/a073z070413.xml");
    EXPECT_EQ(download.FindXMLPath('b', Day(2007, 4, 3)), "");
    // Without a date: today, later than every listed table.
    EXPECT_EQ(download.FindXMLPath('b'), folder.Address() + "/Kursy/xml/b016z070418.xml");
}

TEST_F(RateDownloadTest, LoadsTheATableThenTheBTableOfTheDate) {
    rates::TRateDownload download(tables, folder.Address());
    ASSERT_TRUE(download.DoUpdate(0, Day(2007, 4, 15))) << download.LastError();
    EXPECT_EQ(download.Failure(), ERateUpdateFailure::kNone);
    ASSERT_EQ(tables.Snapshot().size(), 2u);
    EXPECT_EQ(tables.Table(0)->number, "73/A/NBP/2007");
    EXPECT_EQ(tables.Table(1)->number, "15/B/NBP/2007");
    EXPECT_EQ(tables.GetCurrencyRate(0, tables.FindCurrencyByCode(0, "EUR")), 3.8410);
    const int afn = tables.FindCurrencyByCode(1, "AFN");
    EXPECT_EQ(tables.GetCurrencyRate(1, afn), 5.8431);
    EXPECT_EQ(tables.Table(1)->positions.at(afn).denominator, 100);
    // The zero and negative rates of the B table were never taken in.
    EXPECT_EQ(tables.FindCurrencyByCode(1, "ALL"), -1);
    EXPECT_EQ(tables.FindCurrencyByCode(1, "AMD"), -1);

    // One kind replaces both.
    ASSERT_TRUE(download.DoUpdate('b', Day(2007, 4, 11))) << download.LastError();
    ASSERT_EQ(tables.Snapshot().size(), 1u);
    EXPECT_EQ(tables.Table(0)->kind, "B");
}

TEST_F(RateDownloadTest, FailuresSayWhyAndLeaveTheTablesWhenNothingWasFetched) {
    rates::TRateDownload download(tables, folder.Address());
    ASSERT_TRUE(download.DoUpdate(0, Day(2007, 4, 15)));

    // An unknown kind goes nowhere near the network: the server below does
    // not exist, so a download would fail differently.
    rates::TRateDownload unreachable(tables, "http://127.0.0.1:1");
    EXPECT_FALSE(unreachable.DoUpdate('X', Day(2007, 4, 15)));
    EXPECT_EQ(unreachable.Failure(), ERateUpdateFailure::kUnknownKind);

    EXPECT_FALSE(download.DoUpdate('b', Day(2007, 4, 3)));  // no B table yet
    EXPECT_EQ(download.Failure(), ERateUpdateFailure::kTableNotFound);
    EXPECT_EQ(download.LastError(), "Cannot find exchange rates table.");
    ASSERT_EQ(download.Missing().size(), 1u);
    EXPECT_EQ(download.Missing()[0].kind, 'B');
    EXPECT_EQ(download.Missing()[0].reason, rates::EMissingReason::kNotListed);
    EXPECT_EQ(tables.Snapshot().size(), 2u);

    rates::TRateDownload noDirectory(tables, folder.Address() + "/elsewhere");
    EXPECT_FALSE(noDirectory.DoUpdate(0, Day(2007, 4, 15)));
    EXPECT_EQ(noDirectory.Failure(), ERateUpdateFailure::kDownloadFailed);
    EXPECT_NE(noDirectory.LastError().find("404"), std::string::npos) << noDirectory.LastError();
    ASSERT_EQ(noDirectory.Missing().size(), 1u);
    EXPECT_EQ(noDirectory.Missing()[0].kind, 0);
    EXPECT_EQ(noDirectory.Missing()[0].file, "dir.txt");
    EXPECT_EQ(noDirectory.Missing()[0].http, http::EHttpFailure::kStatus);
    EXPECT_EQ(noDirectory.Missing()[0].httpStatus, 404);
    EXPECT_EQ(tables.Snapshot().size(), 2u);
    EXPECT_EQ(tables.Table(0)->number, "73/A/NBP/2007");
}

TEST_F(RateDownloadTest, ATableThatCannotBeFetchedOrReadFailsTheUpdate) {
    rates::TRateDownload download(tables, folder.Address());
    // Listed in the directory but not on the server.
    EXPECT_FALSE(download.DoUpdate('a', Day(2007, 4, 16)));
    EXPECT_EQ(download.Failure(), ERateUpdateFailure::kDownloadFailed);
    EXPECT_NE(download.LastError().find("a074z070416.xml"), std::string::npos)
        << download.LastError();
    EXPECT_NE(download.LastError().find("404"), std::string::npos) << download.LastError();

    folder.Put("a074z070416.xml", "<html><body>Service unavailable</body></html>");
    EXPECT_FALSE(download.DoUpdate('a', Day(2007, 4, 16)));
    EXPECT_EQ(download.Failure(), ERateUpdateFailure::kDownloadFailed);
    EXPECT_EQ(download.LastError(), "The file is not an exchange-rate table.");
}

// A table that does not come takes nothing from the one that did: the
// update keeps it, with its own date, and names the missing one and why.
TEST_F(RateDownloadTest, WhatArrivedIsKeptAndWhatDidNotIsNamedWithTheReason) {
    const struct {
        const char* what;
        TDate day;
        std::string bFile;  // what the server holds under the B table's name
        char missingKind;
        std::string missingFile;
        rates::EMissingReason reason;
        long httpStatus;
    } cases[] = {
        {"B not published yet", Day(2007, 4, 3), "keep", 'B', "", rates::EMissingReason::kNotListed,
         0},
        {"B listed, not on the server", Day(2007, 4, 15), "", 'B', "b015z070411.xml",
         rates::EMissingReason::kDownload, 404},
        {"B is no table", Day(2007, 4, 15), "<html>Service unavailable</html>", 'B',
         "b015z070411.xml", rates::EMissingReason::kUnreadable, 0},
    };
    for (const auto& c : cases) {
        TRateServerFolder server;
        if (c.bFile.empty())
            std::filesystem::remove(server.Tables() / "b015z070411.xml");
        else if (c.bFile != "keep")
            server.Put("b015z070411.xml", c.bFile);
        // The A table of 2007-04-03 on the server too (the fixture's bytes).
        server.Put("a066z070403.xml", TRateServerFolder::Fixture("a073z070413.xml"));
        tables.ReplaceAllFromURLs({});

        rates::TRateDownload download(tables, server.Address());
        ASSERT_TRUE(download.DoUpdate(0, c.day)) << c.what << ": " << download.LastError();
        EXPECT_EQ(download.Failure(), ERateUpdateFailure::kNone) << c.what;
        ASSERT_EQ(tables.Snapshot().size(), 1u) << c.what;
        EXPECT_EQ(tables.Table(0)->kind, "A") << c.what;
        EXPECT_EQ(tables.Table(0)->number, "73/A/NBP/2007") << c.what;
        EXPECT_EQ(tables.Table(0)->publishedOn, "2007-04-13") << c.what;
        ASSERT_EQ(download.Missing().size(), 1u) << c.what;
        const rates::TMissingPart& missing = download.Missing()[0];
        EXPECT_EQ(missing.kind, c.missingKind) << c.what;
        EXPECT_EQ(missing.file, c.missingFile) << c.what;
        EXPECT_EQ(missing.reason, c.reason) << c.what;
        EXPECT_EQ(missing.httpStatus, c.httpStatus) << c.what;
        EXPECT_EQ(download.LastError(), missing.detail) << c.what;
        EXPECT_FALSE(missing.detail.empty()) << c.what;
    }
}

// The day a rate is stated with is its table's: the file's own, or, for a
// file without a readable one, the day its name was listed with.
TEST_F(RateDownloadTest, ATableWithoutAPublicationDateHasTheDayOfItsName) {
    std::string table = TRateServerFolder::Fixture("a073z070413.xml");
    const std::string date = "<data_publikacji>2007-04-13</data_publikacji>";
    ASSERT_NE(table.find(date), std::string::npos);
    folder.Put("a073z070413.xml", Replace(table, date, "<data_publikacji>13.04</data_publikacji>"));
    rates::TRateDownload download(tables, folder.Address());
    ASSERT_TRUE(download.DoUpdate('a', Day(2007, 4, 15))) << download.LastError();
    EXPECT_EQ(tables.Table(0)->publishedOn, "2007-04-13");
}

TEST_F(RateDownloadTest, ASilentServerTimesOutWithTheLimitInTheMessage) {
    rates::TRateDownload download(tables, folder.Server().Url("/slow/4"), milliseconds(500));
    try {
        download.FindXMLPath('a', Day(2007, 4, 15));
        FAIL() << "the silent server must time out";
    } catch (const http::EHttpTimeout& e) {
        EXPECT_STREQ(e.what(),
                     "Connection timeout. Remote host did not respond for more than 1 second.");
    }
    EXPECT_FALSE(download.DoUpdate(0, Day(2007, 4, 15)));
    EXPECT_EQ(download.Failure(), ERateUpdateFailure::kDownloadFailed);
    EXPECT_EQ(download.LastError(),
              "Connection timeout. Remote host did not respond for more than 1 second.");
}

TEST_F(RateDownloadTest, ACancelledUpdateSaysSoAndKeepsTheTables) {
    rates::TRateDownload download(tables, folder.Address());
    ASSERT_TRUE(download.DoUpdate(0, Day(2007, 4, 15))) << download.LastError();

    std::atomic<bool> cancel{true};
    http::TGetOptions transfer;
    transfer.cancel = &cancel;
    rates::TRateDownload cancelled(tables, folder.Address(), transfer);
    EXPECT_FALSE(cancelled.DoUpdate(0, Day(2007, 4, 11)));
    EXPECT_EQ(cancelled.Failure(), ERateUpdateFailure::kCancelled);
    EXPECT_EQ(tables.Table(0)->number, "73/A/NBP/2007");
    EXPECT_THROW(cancelled.FindXMLPath('a'), http::EHttpCancelled);
}

}  // namespace
