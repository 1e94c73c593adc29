/*
 * Checks the parser of exchange-rate tables and the container that loads such tables by URL. The
 * parser tests hand file bytes or literal XML straight to ParseRateTable. The container tests go
 * through a fetcher, either a lambda over a map or the built-in HTTP one against a loopback
 * server. A position index from FindCurrencyByCode belongs to one table and is passed on to
 * GetCurrencyRate together with that table's index.
 */
#include "platform/rates/rate_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/loopback_http_server.h"
#include "support/test_paths.h"

namespace {

const std::string kFixtures = std::string(ZELMORA_TEST_DATA_DIR) + "/fixtures";

// Binary mode keeps the bytes as stored, so the parser has to decode the file's own encoding. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One row to compare with a parsed position. An empty name means the reference has none, and the
// name is then not checked.
struct Expected {
    std::string code;
    int denominator;
    double rate;
    std::string name;
};

// The average-rate rows of the independently parsed table, per file.
std::map<std::string, std::vector<Expected>> ExpectedRates() {
    // Keyed by the file name in column 0, which the test also uses to open the fixture. Rows keep
    // the order of the file, because positions are compared by index.
    std::map<std::string, std::vector<Expected>> out;
    std::istringstream tsv(ReadFile(kFixtures + "/parsed_rates.tsv"));
    std::string line;
    std::getline(tsv, line);  // header
    while (std::getline(tsv, line)) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string cell;
        while (std::getline(ls, cell, '\t'))
            f.push_back(cell);
        // getline yields no cell after a final tab, so a row with an empty last column comes out
        // one short: "a\tb\t" gives two cells, not three. Padding to 13 keeps f[12] valid, as an
        // empty name.
        f.resize(13);
        // Skipping before out[f[0]] is touched means that a file without average rates gets no
        // entry at all, so the size of the map counts only files with such rows.
        if (f[8] != "kurs_sredni")
            continue;
        // stoi and stod throw on a cell that does not begin with a number, so a damaged row stops
        // the test instead of passing as zero.
        out[f[0]].push_back({f[6], std::stoi(f[7]), std::stod(f[10]), f[12]});
    }
    return out;
}

TEST(RateTable, ParsesEveryPublishedLayoutLikeAnIndependentParser) {
    const auto expected = ExpectedRates();
    // Without this check an unreadable reference file would leave the loop nothing to compare, and
    // the test would pass.
    ASSERT_EQ(expected.size(), 3u);
    for (const auto& [file, rows] : expected) {
        const rates::TRateTable table = rates::ParseRateTable(ReadFile(kFixtures + "/" + file));
        EXPECT_EQ(table.kind, "A") << file;
        // Fatal, because the loop below indexes positions by the row number.
        ASSERT_EQ(table.positions.size(), rows.size()) << file;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(table.positions[i].code, rows[i].code) << file;
            EXPECT_EQ(table.positions[i].denominator, rows[i].denominator) << file << rows[i].code;
            // Exact equality of doubles: the parser must arrive at the very value stod gives for
            // the same decimal digits, with no rounding error from scaling.
            EXPECT_EQ(table.positions[i].rate, rows[i].rate) << file << rows[i].code;
            if (!rows[i].name.empty()) {
                EXPECT_EQ(table.positions[i].name, rows[i].name) << file;
            }
        }
    }
    const auto a2017 = rates::ParseRateTable(ReadFile(kFixtures + "/a011z170117.xml"));
    EXPECT_EQ(a2017.number, "011/A/NBP/2017");
    EXPECT_EQ(a2017.publishedOn, "2017-01-17");
    EXPECT_EQ(a2017.positions[1].name, "dolar amerykański");  // ISO-8859-2 decoded
}

TEST(RateTable, RejectsFilesThatAreNotAverageRateTables) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"buy/sell table", ReadFile(kFixtures + "/c073z070413.xml")},
        {"not XML", "<html><body>Not found"},
        {"other root", "<?xml version=\"1.0\"?><kursy></kursy>"},
        {"empty", ""},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-nothing\"?><tabela_kursow/>"},
        {"only unusable positions",
         "<tabela_kursow typ=\"A\"><pozycja><kod_waluty>EUR</kod_waluty>"
         "<przelicznik>1</przelicznik><kurs_sredni>0,0000</kurs_sredni></pozycja>"
         "</tabela_kursow>"},
    };
    // The exception type matters too: any other type fails the case. The last case is well-formed
    // XML, but its one position has the rate 0,0000, and a table left without positions is refused
    // as a whole.
    for (const auto& c : cases) {
        EXPECT_THROW(rates::ParseRateTable(c.bytes), rates::ERateTableError) << c.what;
    }
}

// AAA falls out for its negative rate, BBB for a denominator of 0 and CCC for the letter after its
// number. The fourth position stays: "ddd" becomes "DDD", and " 12,3456 " loses its blanks and
// reads as 12.3456. One usable position is enough for the table, even after a UTF-8 signature and
// without a publication date.
TEST(RateTable, LeavesOutPositionsWithoutAUsableRate) {
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tabela_kursow typ=\"B\"><numer_tabeli>001/B/NBP/2012</numer_tabeli>"
        "<pozycja><nazwa_waluty>złoty?</nazwa_waluty><kod_waluty>AAA</kod_waluty>"
        "<przelicznik>1</przelicznik><kurs_sredni>-1,5</kurs_sredni></pozycja>"
        "<pozycja><kod_waluty>BBB</kod_waluty><przelicznik>0</przelicznik>"
        "<kurs_sredni>1,5</kurs_sredni></pozycja>"
        "<pozycja><kod_waluty>CCC</kod_waluty><przelicznik>1</przelicznik>"
        "<kurs_sredni>1,5x</kurs_sredni></pozycja>"
        "<pozycja><kod_waluty>ddd</kod_waluty><przelicznik>100</przelicznik>"
        "<kurs_sredni> 12,3456 </kurs_sredni></pozycja>"
        "</tabela_kursow>";
    const rates::TRateTable t = rates::ParseRateTable(xml);
    EXPECT_EQ(t.kind, "B");
    ASSERT_EQ(t.positions.size(), 1u);
    EXPECT_EQ(t.positions[0].code, "DDD");
    EXPECT_EQ(t.positions[0].denominator, 100);
    EXPECT_EQ(t.positions[0].rate, 12.3456);
}

TEST(RateTables, HoldTablesInCreationOrderAndKeepThemOnFailure) {
    std::map<std::string, std::string> files{
        {"a", ReadFile(kFixtures + "/a011z170117.xml")},
        {"b", ReadFile(kFixtures + "/a073z070413.xml")},
        {"c", ReadFile(kFixtures + "/c073z070413.xml")},
    };
    // The lambda holds files by reference, so the map has to outlive tables. Its exception stands
    // in for a failed download, and its text must come back through GetLastError.
    rates::TRateTables tables([&](const std::string& url) {
        auto it = files.find(url);
        if (it == files.end())
            throw std::runtime_error("no such file: " + url);
        return it->second;
    });
    ASSERT_TRUE(tables.ReplaceAllFromURLs({"a", "b"}));
    EXPECT_EQ(tables.Snapshot().size(), 2u);

    // The search ignores case. Table indexes follow the order of the URLs, so 0 is "a" and 1 is
    // "b".
    const int usd = tables.FindCurrencyByCode(0, "usd");
    ASSERT_GE(usd, 0);
    EXPECT_EQ(tables.GetCurrencyRate(0, usd), 4.0989);
    EXPECT_EQ(tables.Table(0)->positions.at(usd).denominator, 1);
    const int huf = tables.FindCurrencyByCode(1, "HUF");
    EXPECT_EQ(tables.Table(1)->positions.at(huf).denominator, 100);
    // An unknown code and a table index out of range both give -1, and a position out of range
    // gives a rate of 0.0; none of them throws.
    EXPECT_EQ(tables.FindCurrencyByCode(0, "PLN"), -1);
    EXPECT_EQ(tables.FindCurrencyByCode(5, "USD"), -1);
    EXPECT_EQ(tables.GetCurrencyRate(0, 999), 0.0);

    // A failed replacement reports why and leaves the tables as they were.
    EXPECT_FALSE(tables.ReplaceAllFromURLs({"c", "a"}));
    EXPECT_NE(tables.GetLastError().find("no average"), std::string::npos);
    // Here the first URL is good and the second fails. As "a" is already table 0, the rate alone
    // could not tell whether a half-done replacement had slipped in; the count of 2 does.
    EXPECT_FALSE(tables.ReplaceAllFromURLs({"a", "missing"}));
    EXPECT_NE(tables.GetLastError().find("no such file"), std::string::npos);
    EXPECT_EQ(tables.GetCurrencyRate(0, usd), 4.0989);
    EXPECT_EQ(tables.Snapshot().size(), 2u);

    // An empty list is a valid replacement that clears the tables, not a failure.
    ASSERT_TRUE(tables.ReplaceAllFromURLs({}));
    EXPECT_TRUE(tables.Snapshot().empty());
}

TEST(RateTables, DownloadsATableFromALoopbackServer) {
    testsupport::TLoopbackHttpServer server(kFixtures);
    rates::TRateTables tables;  // the real HTTP fetcher
    ASSERT_TRUE(tables.ReplaceAllFromURLs({server.Url("/a011z170117.xml")}))
        << tables.GetLastError();
    EXPECT_EQ(tables.GetCurrencyRate(0, tables.FindCurrencyByCode(0, "EUR")), 4.3771);

    // The server has no such file, and the HTTP status must reach the error text.
    EXPECT_FALSE(tables.ReplaceAllFromURLs({server.Url("/b999z991231.xml")}));
    EXPECT_NE(tables.GetLastError().find("404"), std::string::npos) << tables.GetLastError();
}

}  // namespace
