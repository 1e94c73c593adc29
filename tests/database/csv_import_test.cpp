// CSV import through the real request server (actions 15 and 16): refusals
// that leave the store as it was, the replacement of the directory's
// customers, header and empty-line handling, dates by the pattern, decimal
// separators, and the later of two rows for one customer winning.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app_server_fixture.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/core/text_conversion.h"
#include "framework/network/request.h"
#include "framework/objects/object_type_codes.h"
#include "model/customer.h"
#include "model/product.h"
#include "query_table.h"
#include "support/test_database.h"
#include "support/test_paths.h"

namespace csv_import_test {

namespace Kind = Dbstorage::QueryKind;

// Customer list columns: id, name, address, VAT id, ... (master_data_queries.h).
constexpr size_t kName = 1;
constexpr size_t kAddress = 2;
constexpr size_t kIdDate = 8;
constexpr size_t kDiscount = 9;

class CsvImportTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        StoreCustomer(u"Alfa", u"5260250274", true);
        StoreCustomer(u"Beta", u"", true);
        // A party copy kept by a document: in the store, not in the directory.
        StoreCustomer(u"Kopia", u"", false);
    }

    static void StoreCustomer(const std::u16string& name, const std::u16string& vatId,
                              bool inDirectory) {
        TCustomer customer;
        customer.Name = name;
        customer.VatId = vatId;
        customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                    inDirectory ? std::optional<int32_t>(0) : std::nullopt);
    }

    // An import request; `data` is the csvdata value as UTF-8.
    static Lines Import(const std::string& type, const std::string& columns,
                        const std::string& data, const Lines& options = {}) {
        Lines request = {"action=15", "objecttype=" + type, "columns=" + columns};
        request.insert(request.end(), options.begin(), options.end());
        request.push_back("csvdata=" + Network::EncodeRequestValue(data));
        return request;
    }

    std::string Fail(uint32_t code) const {
        return "FAIL\r\n" + std::to_string(code) + "\r\n" +
               UnicodeToUTF8_2(server->GetErrorText(code));
    }
    static std::string Fail(uint32_t code, const std::string& text) {
        return "FAIL\r\n" + std::to_string(code) + "\r\n" + text;
    }

    static std::string ReadFixture(const char* name) {
        std::ifstream in(std::string(ZELMORA_TEST_DATA_DIR) + "/fixtures/" + name,
                         std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // What the refusals must leave alone: both stores and the list.
    struct TSnapshot {
        int32_t Customers;
        int32_t Entries;
        TQueryTable List;
        bool operator==(const TSnapshot&) const = default;
    };
    TSnapshot Snapshot() const {
        return {storage->Count(ObjectType::kCustomer),
                storage->Count(ObjectType::kCustomersDirItem), RunQueryTable(Kind::kCustomersCsv)};
    }

    static std::vector<std::string> Column(const TQueryTable& table, size_t column) {
        std::vector<std::string> cells;
        for (const auto& row : table.Rows)
            cells.push_back(row[column]);
        return cells;
    }
};

TEST_F(CsvImportTest, RefusalsAnswerTheirCodeAndChangeNothing) {
    struct Case {
        const char* name;
        Lines request;
        uint32_t code;
    };
    const std::vector<Case> cases = {
        {"no csvdata", {"action=15", "objecttype=2", "columns=422"}, 7},
        {"no columns", {"action=15", "objecttype=2", "csvdata=x"}, 7},
        {"no objecttype", {"action=15", "columns=422", "csvdata=x"}, 7},
        {"no store", Import("99", "422", "x"), 5},
        {"currencies keep no directory", Import("5", "322", "x"), 15},
        // Flagged as keeping a directory, but without a store for it: an
        // import would empty the whole store.
        {"daily report data", Import("26", "1", "x"), 15},
        {"name column missing", Import("2", "424;423", "a,b\r\n"), 24},
        {"separator beyond ASCII", Import("2", "422", "x", {"csvfieldseparator=§"}), 7},
    };
    const TSnapshot before = Snapshot();
    ASSERT_EQ(before.List.Rows.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Body(c.request), Fail(c.code));
        EXPECT_EQ(Snapshot(), before);
    }
}

// A row of another width names its line in the file (a header line and the
// lines of a quoted value spanning lines counted) and both column counts, in
// the GUI language; the store stays as it was.
TEST_F(CsvImportTest, AWrongWidthNamesTheLineAndBothCounts) {
    struct Case {
        const char* name;
        Lines request;
        std::string text;
    };
    const std::string fixture = ReadFixture("customers_short_row.csv");
    ASSERT_FALSE(fixture.empty());
    const std::vector<Case> cases = {
        {"one value too many in line 3",
         Import("2", "422;424", "Gamma,g\r\nDelta,d\r\nEpsilon,e,extra\r\nZeta,z\r\n"),
         "Line 3 has 3 columns; 2 expected."},
        {"one value too few after a header",
         Import("2", "422;424", "Name,Address\r\nGamma,g\r\nDelta\r\n", {"csvincludesheaders="}),
         "Line 3 has 1 columns; 2 expected."},
        {"after a two-line value and an empty line",
         Import("2", "422;423;424", fixture, {"csvincludesheaders=", "csvfieldseparator=;"}),
         "Line 7 has 2 columns; 3 expected."},
        {"the header is checked like any line when it is not declared",
         Import("2", "422;423", fixture, {"csvfieldseparator=;"}),
         "Line 1 has 3 columns; 2 expected."},
    };
    const TSnapshot before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Body(c.request), Fail(25, c.text));
        EXPECT_EQ(Snapshot(), before);
    }
    translation::GUILanguages().FindByCode(translation::kLangPolish)->Load();
    const std::string polish = Body(cases[0].request);
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    EXPECT_EQ(polish, Fail(25, "Wiersz 3 ma niewłaściwą liczbę kolumn: 3 zamiast 2."));
}

TEST_F(CsvImportTest, RowsReplaceTheDirectoryCustomersOnly) {
    EXPECT_EQ(Body(Import("2", "424;422",
                          "ul. Nowa 1,Gamma\r\n\"Rynek 2\r\nKraków\",\"Delta, \"\"D\"\"\"\r\n")),
              "2");
    const TQueryTable list = RunQueryTable(Kind::kCustomersCsv);
    EXPECT_EQ(Column(list, kName), (std::vector<std::string>{"Gamma", "Delta, \"D\""}));
    EXPECT_EQ(Column(list, kAddress),
              (std::vector<std::string>{"ul. Nowa 1", "Rynek 2\r\nKraków"}));
    // Alfa and Beta are gone; the document's copy stays.
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 3);
    EXPECT_EQ(storage->Count(ObjectType::kCustomersDirItem), 2);
}

TEST_F(CsvImportTest, HeaderAndEmptyLines) {
    struct Case {
        const char* name;
        std::string data;
        bool headers;
        std::string reply;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"the first record is skipped whatever it holds",
         "Gamma\r\nDelta\r\n",
         true,
         "1",
         {"Delta"}},
        {"without the flag a header is a row", "Name\r\nDelta\r\n", false, "2", {"Name", "Delta"}},
        {"empty lines between records",
         "\r\nGamma\r\n\r\n\r\nDelta",
         false,
         "2",
         {"Gamma", "Delta"}},
        {"a header over two lines", "\"Na\r\nme\"\r\nGamma\r\n", true, "1", {"Gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreCustomer(u"Stary", u"", true);
        const Lines options = c.headers ? Lines{"csvincludesheaders="} : Lines{};
        EXPECT_EQ(Body(Import("2", "422", c.data, options)), c.reply);
        EXPECT_EQ(Column(RunQueryTable(Kind::kCustomersCsv), kName), c.names);
        EXPECT_EQ(storage->Count(ObjectType::kCustomersDirItem),
                  static_cast<int32_t>(c.names.size()));
    }
}

// A text without a single data row would empty the directory: refused, and
// the customers stay.
TEST_F(CsvImportTest, ATextWithoutADataRowIsRefused) {
    const std::string text =
        "The CSV file holds no data row (it is empty, holds the heading row only or blank lines "
        "only). Nothing was imported; the table was left as it was.";
    struct Case {
        const char* name;
        std::string data;
        bool headers;
    };
    const std::vector<Case> cases = {
        {"an empty text", "", false},
        {"an empty text with the header flag", "", true},
        {"a header alone", "Name\r\n", true},
        {"a header without a line break", "Name", true},
        {"a header and blank lines", "Name\r\n\r\n\r\n", true},
        {"blank lines only", "\r\n\r\n\r\n", false},
    };
    const TSnapshot before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines options = c.headers ? Lines{"csvincludesheaders="} : Lines{};
        EXPECT_EQ(Body(Import("2", "422", c.data, options)), Fail(7, text));
        EXPECT_EQ(Snapshot(), before);
    }
    translation::GUILanguages().FindByCode(translation::kLangPolish)->Load();
    const std::string polish = Body(Import("2", "422", ""));
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    EXPECT_EQ(polish, Fail(7,
                           "Plik CSV nie zawiera żadnego wiersza danych (jest pusty, ma tylko "
                           "wiersz nagłówka albo same puste wiersze). Niczego nie zaimportowano; "
                           "tabela pozostała bez zmian."));
}

// The "'" an export puts before a text a spreadsheet would take for a
// formula comes off; any other "'" stays.
TEST_F(CsvImportTest, TheGuardingQuoteComesOffWhereTheExportPutIt) {
    ASSERT_EQ(Body(Import("2", "422;424", "'=SUM(A1);'-abc\r\n''=already;'plain\r\n'-12,50;'@x\r\n",
                          {"csvfieldseparator=;"})),
              "3");
    const TQueryTable list = RunQueryTable(Kind::kCustomersCsv);
    EXPECT_EQ(Column(list, kName), (std::vector<std::string>{"=SUM(A1)", "'=already", "'-12,50"}));
    EXPECT_EQ(Column(list, kAddress), (std::vector<std::string>{"-abc", "'plain", "@x"}));
}

TEST_F(CsvImportTest, DatesFollowThePattern) {
    struct Case {
        std::string pattern;
        std::string cell;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"", "2024-02-29", "2024-02-29"},
        {"DD.MM.YYYY", "31.12.2024", "2024-12-31"},
        {"dd.mm.yyyy", "01.03.2023", "2023-03-01"},
        {"mm/dd/yyyy", "07/04/2021", "2021-07-04"},
        {"yyyymmdd", "20100504", "2010-05-04"},
        {"DDMMYYYY", "05042010", "2010-04-05"},
        // A two-digit year is one of 2000..2099, as a date typed in a
        // window; an empty cell is no date.
        {"DD.MM.YY", "31.12.24", "2024-12-31"},
        {"DD.MM.YYYY", "", "1899-12-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern + " " + c.cell);
        ASSERT_EQ(Body(Import("2", "422;435", "Gamma;" + c.cell,
                              {"csvdateformat=" + c.pattern, "csvfieldseparator=;"})),
                  "1");
        EXPECT_EQ(RunQueryTable(Kind::kCustomersCsv).Rows.at(0)[kIdDate], c.stored);
    }
}

// Every cell of a column of a typed kind (a date, a VAT id, a PESEL, an
// account, an e-mail address) is read by the kind's one reader, the reader
// the windows' fields read by: what the kind cannot keep refuses the whole
// text, naming the line, the column and the cell's text, where a date used
// to be stored as none and an address as it stood; a number whose check
// digits fail is kept as the file writes it (the exchange window asks about
// it first); blanks around a value are no part of it.
TEST_F(CsvImportTest, EveryTypedColumnKeepsACellAsItsKindReadsItOrRefusesItWithItsLineAndColumn) {
    constexpr size_t kPesel = 4;
    constexpr size_t kAccount = 5;
    constexpr size_t kVatId = 3;
    constexpr size_t kEmail = 12;
    const std::string dateForm =
        "is no date written in the date format DD.MM.YYYY (with zeros, e.g. 05 for the fifth "
        "day), or no day of the calendar.";
    struct TCell {
        std::string cell;
        std::string stored;   // empty when refused
        std::string refusal;  // the reason after the cell's column, when refused
    };
    struct TColumn {
        uint32_t id;
        size_t listed;
        std::vector<TCell> cells;
    };
    const std::vector<TColumn> columns = {
        {435,
         kIdDate,
         {
             {"31.02.2026", "", "\"31.02.2026\" " + dateForm},
             {"32.12.2026", "", "\"32.12.2026\" " + dateForm},
             {"31.11.2026", "", "\"31.11.2026\" " + dateForm},
             {"00.01.2026", "", "\"00.01.2026\" " + dateForm},
             {"1.2.2026", "", "\"1.2.2026\" " + dateForm},
             {"abc", "", "\"abc\" " + dateForm},
             {"31.12.1899", "",
              "the date \"31.12.1899\" is outside the dates kept: from 01.01.1900 to "
              "31.12.9999."},
             {"", "1899-12-30", ""},
             {"   ", "1899-12-30", ""},
             {"01.01.1900", "1900-01-01", ""},
             {"31.12.9999", "9999-12-31", ""},
             {" 29.02.2024 ", "2024-02-29", ""},
         }},
        {423,
         kVatId,
         {
             {"5260250274", "5260250274", ""},
             {"1234567890", "1234567890", ""},  // its check digit fails: kept as written
             {" 526-025-02-74 ", "526-025-02-74", ""},
             {"DE123456789", "DE123456789", ""},
             {"", "", ""},
         }},
        {432,
         kPesel,
         {
             {"44051401458", "44051401458", ""},
             {"12345", "12345", ""},
             {" 44051401458\t", "44051401458", ""},
             {"", "", ""},
         }},
        {429,
         kAccount,
         {
             {"61 1090 1014 0000 0712 1981 2874", "61 1090 1014 0000 0712 1981 2874", ""},
             {"12345", "12345", ""},
             {" PL61109010140000071219812874 ", "PL61109010140000071219812874", ""},
             {"", "", ""},
         }},
        {427,
         kEmail,
         {
             {"jan@example.pl", "jan@example.pl", ""},
             {" jan@example.pl ", "jan@example.pl", ""},
             {"jan@", "",
              "\"jan@\" is not an e-mail address: the column holds one address, "
              "e.g. client@example.com."},
             {"jan kowalski@example.pl", "",
              "\"jan kowalski@example.pl\" is not an e-mail address: the column holds one "
              "address, e.g. client@example.com."},
             {"a@b.pl, c@d.pl", "",
              "\"a@b.pl, c@d.pl\" is not an e-mail address: the column holds one address, "
              "e.g. client@example.com."},
             {"", "", ""},
         }},
    };
    const Lines options = {"csvfieldseparator=;", "csvdateformat=DD.MM.YYYY",
                           "csvincludesheaders="};
    for (const TColumn& column : columns) {
        for (const TCell& c : column.cells) {
            SCOPED_TRACE(std::to_string(column.id) + " \"" + c.cell + "\"");
            // The cell on line 3, column 2, after a good row.
            const std::string data = "Nazwa;Pole\r\nAlfa;\r\nGamma;\"" + c.cell + "\"\r\n";
            const TSnapshot before = Snapshot();
            const std::string answer =
                Body(Import("2", "422;" + std::to_string(column.id), data, options));
            if (!c.refusal.empty()) {
                EXPECT_EQ(answer, Fail(7, "Line 3, column 2: " + c.refusal +
                                              " Nothing was imported; the table was left as "
                                              "it was."));
                EXPECT_EQ(Snapshot(), before);
                continue;
            }
            ASSERT_EQ(answer, "2");
            const TQueryTable list = RunQueryTable(Kind::kCustomersCsv);
            const auto gamma = std::find_if(list.Rows.begin(), list.Rows.end(),
                                            [](const auto& row) { return row[kName] == "Gamma"; });
            ASSERT_NE(gamma, list.Rows.end());
            EXPECT_EQ((*gamma)[column.listed], c.stored);
        }
    }
    // The reasons in the GUI language.
    translation::GUILanguages().FindByCode(translation::kLangPolish)->Load();
    const std::string polish = Body(Import("2", "422;435", "Gamma;31.02.2026\r\n",
                                           {"csvfieldseparator=;", "csvdateformat=DD.MM.YYYY"}));
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    EXPECT_EQ(polish, Fail(7,
                           "Wiersz 1, kolumna 2: „31.02.2026” nie jest datą zapisaną według "
                           "formatu daty DD.MM.YYYY (z zerami, np. 05 dla piątego dnia) ani "
                           "dniem kalendarza. Niczego nie zaimportowano; tabela pozostała bez "
                           "zmian."));
}

TEST_F(CsvImportTest, TheDecimalSeparatorCountsInNumberCellsOnly) {
    ASSERT_EQ(Body(Import("2", "422;424;437", "\"Gamma 0,5\";\"1,5\";\"0,05\"",
                          {"csvfieldseparator=;", "csvdecimalseparator=,"})),
              "1");
    const std::vector<std::string> row = RunQueryTable(Kind::kCustomersCsv).Rows.at(0);
    EXPECT_EQ(row[kName], "Gamma 0,5");
    EXPECT_EQ(row[kAddress], "1,5");
    EXPECT_EQ(row[kDiscount], "0.05");
    // The defaults: "," between values and as decimal point.
    ASSERT_EQ(Body(Import("2", "422;437", "Delta,\"0,25\"")), "1");
    EXPECT_EQ(RunQueryTable(Kind::kCustomersCsv).Rows.at(0)[kDiscount], "0.25");
}

// A discount is a fraction of the price (or a percentage the cell says it
// is), read by the discount's own description: a cell outside 0 to 1 (a
// percentage written as a number, most likely), below 0 or of more places
// than a discount keeps refuses the whole text, naming the line and the
// column and the form a discount takes, where it used to become a
// discount of 100 % or be rounded. A cell that is no plain number is
// refused, never read as no discount; an empty cell is none.
TEST_F(CsvImportTest, ADiscountIsAPlainFractionOrPercentageElseRefusedWithItsLineAndColumn) {
    const Lines options = {"csvfieldseparator=;", "csvdecimalseparator=,", "csvincludesheaders="};
    const std::string heading = "Nazwa;Adres;Rabat\r\n";
    const std::string form =
        " A discount is written as a fraction (5 % as 0.05) or as a percentage (5 %). ";
    const std::string fraction =
        " The field takes a number from 0 to 1 with at most 4 decimal places.";
    const std::string percent =
        " The field takes a percentage from 0 to 100 with at most 2 decimal places.";
    const std::string above = "\" is more than the greatest value this field takes.";
    const std::string below = "\" is less than the least value this field takes.";
    const std::string notANumber =
        " is not a number: write digits, with , as the decimal separator and a minus sign in "
        "front when needed; no spaces, thousands separators, units or exponents.";
    struct Case {
        std::string cell;
        std::string reason;  // empty: taken
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"1,5", "\"1,5" + above + fraction, ""},
        {"9", "\"9" + above + fraction, ""},
        {"9,0", "\"9,0" + above + fraction, ""},
        {"-0,1", "\"-0,1" + below + fraction, ""},
        {"150 %", "\"150 %" + above + percent, ""},
        {"-5 %", "\"-5 %" + below + percent, ""},
        {"0,12345",
         "\"0,12345\" has more decimal places than this field keeps: type at most 4." + fraction,
         ""},
        {"12,345 %",
         "\"12,345 %\" has more decimal places than this field keeps: type at most 2." + percent,
         ""},
        {"abc", "abc" + notANumber, ""},
        {"NaN", "NaN" + notANumber, ""},
        {"inf", "inf" + notANumber, ""},
        {"1e400", "1e400" + notANumber, ""},
        {"0x1p-1", "0x1p-1" + notANumber, ""},
        {"1,2,3", "1,2,3" + notANumber, ""},
        {"- 5", "- 5" + notANumber, ""},
        {"%", "%" + notANumber, ""},
        {"1", "", "1"},
        {"0", "", "0"},
        {"", "", "0"},
        {"0,05", "", "0.05"},
        {"0.05", "", "0.05"},
        {" 0,999 ", "", "0.999"},
        {"0,1234", "", "0.1234"},
        {"12 %", "", "0.12"},
        {"50%", "", "0.5"},
        {"7,5 %", "", "0.075"},
        {"12,34 %", "", "0.1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const TSnapshot before = Snapshot();
        const std::string data = heading + "Gamma;g;0,1\r\nDelta;d;" + c.cell + "\r\n";
        const std::string answer = Body(Import("2", "422;424;437", data, options));
        if (!c.reason.empty()) {
            EXPECT_EQ(answer, "FAIL\r\n7\r\nLine 3, column 3: " + c.reason + form +
                                  "Nothing was imported; the table was left as it was.");
            EXPECT_EQ(Snapshot(), before);
        } else {
            ASSERT_EQ(answer, "2");
            // The kept discount is the cell's fraction, never clamped.
            EXPECT_EQ(Column(RunQueryTable(Kind::kCustomersCsv), kDiscount),
                      (std::vector<std::string>{"0.1", c.kept}));
        }
    }
    translation::GUILanguages().FindByCode(translation::kLangPolish)->Load();
    const std::string polish =
        Body(Import("2", "422;424;437", heading + "Gamma;g;2,5\r\n", options));
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    EXPECT_TRUE(polish.starts_with("FAIL\r\n7\r\nWiersz 2, kolumna 3: ")) << polish;
    EXPECT_TRUE(
        polish.ends_with(" Rabat zapisuje się jako ułamek (5 % jako 0,05) albo jako "
                         "procent (5 %). Niczego nie zaimportowano; tabela pozostała bez "
                         "zmian."))
        << polish;
}

// Every number column takes a plain decimal number only: what a
// floating-point reader would also take (exponents, hexadecimal, "NaN",
// "inf") or give up on ("abc") used to be stored as 0 without a word. An
// empty cell is 0, as it always was.
TEST_F(CsvImportTest, NumberCellsThatAreNoPlainNumberAreRefusedWithTheirLineAndColumn) {
    // Products: name and net price (money), and the customers' category (a
    // whole number); the rate cells have their own test.
    const Lines options = {"csvfieldseparator=;", "csvdecimalseparator=,"};
    const std::string notANumber =
        " is not a number: write digits, with , as the decimal separator and a minus sign in "
        "front when needed; no spaces, thousands separators, units or exponents. ";
    struct Case {
        std::string type, columns, row;
        size_t column;
        std::string cell;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"3", "462;466", "Mleko;abc", 2, "abc", notANumber},
        {"3", "462;466", "Mleko;NaN", 2, "NaN", notANumber},
        {"3", "462;466", "Mleko;inf", 2, "inf", notANumber},
        {"3", "462;466", "Mleko;1e400", 2, "1e400", notANumber},
        {"3", "462;466", "Mleko;0x1p-1", 2, "0x1p-1", notANumber},
        {"3", "462;466", "Mleko;1 000,00", 2, "1 000,00", notANumber},
        {"3", "462;466", "Mleko;12 zł", 2, "12 zł", notANumber},
        {"3", "462;466", "Mleko;99999999999999999999", 2, "\"99999999999999999999\"",
         " is more than the greatest value this field takes. The field takes a number from 0 to "
         "99999999999.9999 with at most 4 decimal places. "},
        {"3", "462;466", "Mleko;-1,5", 2, "\"-1,5\"",
         " is less than the least value this field takes. The field takes a number from 0 to "
         "99999999999.9999 with at most 4 decimal places. "},
        {"3", "462;466", "Mleko;1,23456", 2, "\"1,23456\"",
         " has more decimal places than this field keeps: type at most 4. The field takes a "
         "number from 0 to 99999999999.9999 with at most 4 decimal places. "},
        {"2", "422;436", "Gamma;1,5", 2, "1,5", " is not a whole number. "},
        {"2", "422;436", "Gamma;-1", 2, "-1", " is outside what this column holds. "},
        {"2", "422;436", "Gamma;99999999999", 2, "99999999999",
         " is outside what this column holds. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns + " " + c.cell);
        const std::string answer = Body(Import(c.type, c.columns, c.row + "\r\n", options));
        const std::string prefix = c.reason.starts_with(" is outside") ? "the number " : "";
        EXPECT_EQ(answer, "FAIL\r\n7\r\nLine 1, column " + std::to_string(c.column) + ": " +
                              prefix + c.cell + c.reason +
                              "Nothing was imported; the table was left as it was.");
    }
    // What stays taken.
    ASSERT_EQ(
        Body(Import("3", "462;466;468", "Mleko;1,5;0,23\r\nSer;;0\r\nJaja; 12 ;0\r\n", options)),
        "3");
    ASSERT_EQ(Body(Import("2", "422;436", "Gamma;2\r\nDelta;\r\n", options)), "2");
}

// A VAT rate cell is read as a discount cell is: the fraction the export
// writes ("0.23") or a percentage ("23 %"), plus the codes of the special
// rates. A plain 23 used to become 2300 % (and the net price recomputed from
// it), a -5 silently 0 %, an empty cell 0 %; a cell giving a rate below 0 %
// or above 100 %, of more places than a rate keeps, or none, refuses the
// whole text with its line and column and the form a rate takes, and
// nothing is stored.
TEST_F(CsvImportTest, ARateCellIsAFractionAPercentageOrACodeElseRefusedWithItsLineAndColumn) {
    const Lines options = {"csvfieldseparator=;", "csvdecimalseparator=,", "csvincludesheaders="};
    const std::string heading = "Nazwa;Brutto;VAT\r\n";
    const std::string form =
        " A VAT rate is written as a fraction (23 % as 0.23) or as a percentage (23 %); the "
        "special rates as -1 exempt, -2 not applicable, -3 undefined. ";
    const std::string fraction =
        " The field takes a number from 0 to 1 with at most 6 decimal places.";
    const std::string percent =
        " The field takes a percentage from 0 to 100 with at most 4 decimal places.";
    const std::string above = "\" is more than the greatest value this field takes.";
    const std::string below = "\" is less than the least value this field takes.";
    const std::string notANumber =
        " is not a number: write digits, with , as the decimal separator and a minus sign in "
        "front when needed; no spaces, thousands separators, units or exponents.";
    const auto products = [] { return RunQueryTable(Kind::kProductsCsv); };
    struct Case {
        std::string cell;
        std::string reason;  // empty: taken
        double rate;
    };
    const std::vector<Case> cases = {
        {"0,23", "", 23},
        {"0.23", "", 23},
        {" 0,08 ", "", 8},
        {"0,07", "", 7},
        {"0,085", "", 8.5},
        {"0,123456", "", 12.3456},
        {"0,00001", "", 0.001},
        {"23 %", "", 23},
        {"23%", "", 23},
        {"8,5 %", "", 8.5},
        {"0", "", 0},
        {"0 %", "", 0},
        {"-0", "", 0},
        {"1", "", 100},
        {"100 %", "", 100},
        {"-1", "", -1},
        {"-2", "", -2},
        {"-3", "", -3},
        {"-1,0", "", -1},
        {"", "This field is empty." + fraction, 0},
        {"0,123456789",
         "\"0,123456789\" has more decimal places than this field keeps: type at most 6." +
             fraction,
         0},
        {"12,34567 %",
         "\"12,34567 %\" has more decimal places than this field keeps: type at most 4." + percent,
         0},
        {"23", "\"23" + above + fraction, 0},
        {"8", "\"8" + above + fraction, 0},
        {"1,01", "\"1,01" + above + fraction, 0},
        {"-5", "\"-5" + below + fraction, 0},
        {"-0,05", "\"-0,05" + below + fraction, 0},
        {"-4", "\"-4" + below + fraction, 0},
        {"-1,5", "\"-1,5" + below + fraction, 0},
        {"-1 %", "\"-1 %" + below + percent, 0},
        {"100,5 %", "\"100,5 %" + above + percent, 0},
        {"2300 %", "\"2300 %" + above + percent, 0},
        {"abc", "abc" + notANumber, 0},
        {"zw", "zw" + notANumber, 0},
        {"%", "%" + notANumber, 0},
        {"23 % %", "23 % %" + notANumber, 0},
        {"0,23 zł", "0,23 zł" + notANumber, 0},
        {"1e400", "1e400" + notANumber, 0},
        {"0x10", "0x10" + notANumber, 0},
        {"NaN", "NaN" + notANumber, 0},
        {"- 5", "- 5" + notANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cell [" + c.cell + "]");
        const TQueryTable before = products();
        const std::string data = heading + "Mleko;2,46;0,23\r\nBułka;2,45;" + c.cell + "\r\n";
        const std::string answer = Body(Import("3", "462;467;468", data, options));
        if (!c.reason.empty()) {
            EXPECT_EQ(answer, "FAIL\r\n7\r\nLine 3, column 3: " + c.reason + form +
                                  "Nothing was imported; the table was left as it was.");
            EXPECT_EQ(products(), before);
            continue;
        }
        ASSERT_EQ(answer, "2");
        const TQueryTable list = products();
        ASSERT_EQ(list.Rows.size(), 2u);
        TProduct stored;
        stored.Id = static_cast<uint32_t>(std::stoul(list.Rows[1][0]));
        storage->Load(stored);
        EXPECT_EQ(UnicodeToUTF8_2(stored.Name.GetValue()), "Bułka");
        EXPECT_EQ(stored.TaxRate.GetValue(), c.rate);
    }
    // The prices of the line the fault was seen on: kept as written at 23 %,
    // where they agree; at 8 % they do not, and are refused rather than the
    // net price recomputed from the gross one; the gross price alone gives
    // the net one at 8 %. Never a rate of 2300 % or 800 %.
    const auto prices = [&](const std::string& columns, const std::string& row) {
        const std::string answer = Body(Import("3", columns, heading + row + "\r\n", options));
        if (answer != "1")
            return answer;
        const std::vector<std::string> stored = products().Rows.at(0);
        return stored[5] + " / " + stored[7] + " @ " + stored[6];
    };
    EXPECT_EQ(prices("462;466;467;468", "Bułka;1,99;2,45;0,23"), "1.99 / 2.45 @ 0.23");
    EXPECT_TRUE(prices("462;466;467;468", "Bułka;1,99;2,45;8 %")
                    .starts_with("FAIL\r\n7\r\nLine 2, column 3: the net price 1,99 and the "
                                 "gross price 2,45 do not agree at the VAT rate 8 %"));
    EXPECT_EQ(prices("462;467;468", "Bułka;2,45;8 %"), "2.27 / 2.45 @ 0.08");
    // In Polish the refusal names the cell alike.
    translation::GUILanguages().FindByCode(translation::kLangPolish)->Load();
    const std::string polish = Body(Import("3", "462;468", "Nazwa;VAT\r\nBułka;23\r\n", options));
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    EXPECT_TRUE(polish.starts_with("FAIL\r\n7\r\nWiersz 2, kolumna 2: ")) << polish;
    EXPECT_TRUE(
        polish.ends_with(" Stawkę VAT zapisuje się jako ułamek (23 % jako 0,23) albo jako "
                         "procent (23 %); stawki szczególne jako -1 zwolniona, -2 nie "
                         "podlega, -3 nieokreślona. Niczego nie zaimportowano; tabela "
                         "pozostała bez zmian."))
        << polish;
}

// A product's discount is a fraction too: a 15 meant as 15 % used to be
// clamped to a discount of 100 % without a word.
TEST_F(CsvImportTest, AProductDiscountCellIsReadAsACustomerDiscountCellIs) {
    const Lines options = {"csvfieldseparator=;", "csvdecimalseparator=,"};
    EXPECT_EQ(Body(Import("3", "462;465", "Bułka;15\r\n", options)),
              "FAIL\r\n7\r\nLine 1, column 2: \"15\" is more than the greatest value this field "
              "takes. The field takes a number from 0 to 1 with at most 4 decimal places. A "
              "discount is written as a fraction (5 % as 0.05) or as a percentage (5 %). Nothing "
              "was imported; the table was left as it was.");
    ASSERT_EQ(Body(Import("3", "462;465", "Bułka;15 %\r\nMleko;0,05\r\n", options)), "2");
    const TQueryTable list = RunQueryTable(Kind::kProductsCsv);
    ASSERT_EQ(list.Rows.size(), 2u);
    EXPECT_EQ(list.Rows[0][4], "0.15");
    EXPECT_EQ(list.Rows[1][4], "0.05");
}

// A text longer than the store keeps for its field used to be cut when it
// was set; the import refuses it instead, naming the line and the column.
TEST_F(CsvImportTest, ATextLongerThanItsFieldHoldsIsRefusedNotCut) {
    const Lines options = {"csvfieldseparator=;"};
    const std::string longName(100000, 'x');
    const TSnapshot before = Snapshot();
    EXPECT_EQ(Body(Import("2", "422;424", "Gamma;g\r\n" + longName + ";a\r\n", options)),
              "FAIL\r\n7\r\nLine 2, column 1: the text is 100000 bytes long (UTF-8); this column "
              "holds at most 65535 bytes. Nothing was imported; the table was left as it was.");
    EXPECT_EQ(Snapshot(), before);
    // A short-text field counts bytes, not characters: 128 "ą" are 256.
    std::string polish;
    for (int i = 0; i < 128; ++i)
        polish += "ą";
    EXPECT_EQ(Body(Import("2", "422;423", "Gamma;" + polish + "\r\n", options)),
              "FAIL\r\n7\r\nLine 1, column 2: the text is 256 bytes long (UTF-8); this column "
              "holds at most 255 bytes. Nothing was imported; the table was left as it was.");
    EXPECT_EQ(Snapshot(), before);
    // At the limits the texts are taken whole.
    const std::string longest(65535, 'y');
    const std::string vatId(255, '1');
    ASSERT_EQ(Body(Import("2", "422;423", longest + ";" + vatId + "\r\n", options)), "1");
    const std::vector<std::string> row = RunQueryTable(Kind::kCustomersCsv).Rows.at(0);
    EXPECT_EQ(row[kName], longest);
    EXPECT_EQ(row[3], vatId);
}

TEST_F(CsvImportTest, TheLaterOfTwoRowsForOneCustomerWins) {
    // Same name ignoring case; same VAT number written apart; same PESEL
    // digits. Rows keep the order of the rows that win.
    const std::string data =
        "Gamma,,,first\r\n"
        "Delta,526-025-02-74,,first\r\n"
        "Epsilon,,85010112345,first\r\n"
        "Zeta,,,only\r\n"
        "GAMMA,,,second\r\n"
        "Delta bis,5260250274,,second\r\n"
        "Epsilon bis,,850 101 123 45,second\r\n"
        // The same name but two other VAT numbers: not the same customer.
        "Eta,1111111111,,first\r\n"
        "Eta,2222222222,,second\r\n";
    EXPECT_EQ(Body(Import("2", "422;423;432;438", data)), "6");
    const TQueryTable list = RunQueryTable(Kind::kCustomersCsv);
    EXPECT_EQ(Column(list, kName), (std::vector<std::string>{"Zeta", "GAMMA", "Delta bis",
                                                             "Epsilon bis", "Eta", "Eta"}));
    EXPECT_EQ(storage->Count(ObjectType::kCustomersDirItem), 6);
}

// Every number column of the customers and the products, with either
// decimal separator, takes the table every number field takes: a cell is
// stored exactly as written (read back from the stored object) or refuses
// the whole text, naming its line and column, and nothing is stored. A
// discount or a rate is a fraction (0.5 for 50 %) or a percentage ("7 %"),
// a rate also one of the codes; an empty price is not given, an empty
// discount none, an empty rate refused.
TEST_F(CsvImportTest, EveryNumberColumnKeepsACellExactlyOrRefusesItWithItsLineAndColumn) {
    struct TExpected {
        std::string cell;  // with ',' as the decimal separator
        bool taken;
        double value;  // the stored discount, rate or price in złoty
    };
    const std::vector<TExpected> discounts = {
        {"-7", false, 0},
        {"1e3", false, 0},
        {"1,23456", false, 0},
        {"12,345", false, 0},
        {"abc", false, 0},
        {"", true, 0},
        {"1 000 000 000 000", false, 0},
        {"7", false, 0},
        {"0,5", true, 0.5},
        {"1", true, 1},
        {"0", true, 0},
        {"7 %", true, 0.07},
        {"12,345 %", false, 0},
        {"100 %", true, 1},
        {"-7 %", false, 0},
    };
    const std::vector<TExpected> prices = {
        {"-7", false, 0},
        {"1e3", false, 0},
        {"1,23456", false, 0},
        {"12,345", true, 12.345},
        {"abc", false, 0},
        {"", true, 0},
        {"1 000 000 000 000", false, 0},
        {"7", true, 7},
        {"0,5", true, 0.5},
        {"99999999999,9999", true, 99999999999.9999},
        {"0", true, 0},
        {"100000000000", false, 0},
    };
    const std::vector<TExpected> rates = {
        {"-7", false, 0},
        {"1e3", false, 0},
        {"1,23456", false, 0},
        {"12,345", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"1 000 000 000 000", false, 0},
        {"7", false, 0},
        {"0,5", true, 50},
        {"1", true, 100},
        {"0", true, 0},
        {"0,00001", true, 0.001},
        {"0,0000001", false, 0},
        {"12,345 %", true, 12.345},
        {"-1", true, -1},
        {"-2", true, -2},
        {"-3", true, -3},
    };
    struct TColumn {
        const char* type;
        uint32_t id;
        const std::vector<TExpected>* cells;
    };
    const TColumn columns[] = {
        {"2", 437, &discounts}, {"3", 465, &discounts}, {"3", 466, &prices},
        {"3", 467, &prices},    {"3", 468, &rates},
    };
    const auto stored = [this](const TColumn& column) -> std::optional<double> {
        const bool customers = std::string(column.type) == "2";
        const TQueryTable list = RunQueryTable(customers ? Kind::kCustomersCsv : Kind::kProducts);
        for (const auto& row : list.Rows) {
            if (row[1] != "Badany")
                continue;
            const auto id = static_cast<uint32_t>(std::stoul(row[0]));
            if (customers) {
                TCustomer customer;
                customer.Id = id;
                storage->Load(customer);
                return customer.Discount.GetValue();
            }
            TProduct product;
            product.Id = id;
            storage->Load(product);
            switch (column.id) {
                case 465:
                    return product.Discount.GetValue();
                case 466:
                    return static_cast<double>(product.NetPrice.GetValue()) / 10000.0;
                case 467:
                    return static_cast<double>(product.GrossPrice.GetValue()) / 10000.0;
                default:
                    return product.TaxRate.GetValue();
            }
        }
        return std::nullopt;
    };
    for (const TColumn& column : columns) {
        const std::string name = std::string(column.type) == "2" ? "422" : "462";
        for (const char separator : {',', '.'}) {
            const Lines options = {"csvfieldseparator=;",
                                   std::string("csvdecimalseparator=") + separator};
            for (const TExpected& c : *column.cells) {
                std::string cell = c.cell;
                std::replace(cell.begin(), cell.end(), ',', separator);
                SCOPED_TRACE(std::to_string(column.id) + " [" + cell + "]");
                const TQueryTable before = RunQueryTable(Kind::kCustomersCsv);
                const TQueryTable productsBefore = RunQueryTable(Kind::kProducts);
                // The row before takes its cell as it stands (a rate must
                // be given).
                const std::string first =
                    column.id == 468 ? std::string("0") + separator + "23" : "";
                const std::string answer =
                    Body(Import(column.type, name + ";" + std::to_string(column.id),
                                "Stały;" + first + "\r\nBadany;" + cell + "\r\n", options));
                if (!c.taken) {
                    EXPECT_TRUE(answer.starts_with("FAIL\r\n7\r\nLine 2, column 2: ")) << answer;
                    EXPECT_TRUE(
                        answer.ends_with(" Nothing was imported; the table was left as it was."))
                        << answer;
                    EXPECT_EQ(RunQueryTable(Kind::kCustomersCsv).Rows, before.Rows);
                    EXPECT_EQ(RunQueryTable(Kind::kProducts).Rows, productsBefore.Rows);
                    continue;
                }
                ASSERT_EQ(answer, "2");
                const std::optional<double> value = stored(column);
                ASSERT_TRUE(value.has_value());
                EXPECT_EQ(*value, c.value);
            }
        }
    }
}

TEST_F(CsvImportTest, RequiredColumnsByStore) {
    EXPECT_EQ(Body({"action=16", "objecttype=2"}), "422");
    EXPECT_EQ(Body({"action=16", "objecttype=3"}), "462");
    EXPECT_EQ(Body({"action=16", "objecttype=5"}), "OK");
    EXPECT_EQ(Body({"action=16", "objecttype=99"}), Fail(5));
    EXPECT_EQ(Body({"action=16"}), Fail(7));
}

}  // namespace csv_import_test
