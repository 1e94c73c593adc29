// The CSV exchange over the real server and client: customers and products
// exported and imported back unchanged through every code page, the exact
// lines an export writes, the import request it sends, and the adjustments
// of imported products.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_server_fixture.h"
#include "database/csv_exchange.h"
#include "database/csv_exchange_catalogue.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "model/customer.h"
#include "model/product.h"
#include "platform/textconv/unicode.h"
#include "query_table.h"
#include "support/test_database.h"

namespace csv_exchange_test {

using Dataexchange::TCsvExchangeItem;
using Dataexchange::TCsvExchangeUtility;
namespace Kind = Dbstorage::QueryKind;

void StoreCustomer(TCustomer& customer) {
    customer.CreateWithChildren(TestDatabase().Client(), std::nullopt, 0);
}

void StoreProduct(const std::u16string& name, Money net, Money gross, double rate, uint8_t decimals,
                  TPriceBasis basis) {
    TProduct product;
    product.Name = name;
    product.StatSymbol = u"PKWiU 62.01";
    product.Unit = u"szt.";
    product.Discount = 0.125;
    product.NetPrice = net;
    product.GrossPrice = gross;
    product.TaxRate = rate;
    product.PriceDecimals = decimals;
    product.CalcBy = basis;
    product.CreateWithChildren(TestDatabase().Client(), std::nullopt, 0);
}

// An item of its own over one of the catalogue's tables, every offered
// column chosen.
TCsvExchangeItem* AddTable(TCsvExchangeUtility& utility, int32_t catalogueIndex) {
    const TCsvExchangeItem& model = *Dataexchange::CsvExchangeUtility()->GetItem(catalogueIndex);
    TCsvExchangeItem* item = utility.AddItem(model.StoreId);
    item->QueryKind = model.QueryKind;
    item->ExportableColumns = model.ExportableColumns;
    item->SelectAllColumns();
    return item;
}

// The rows of a list without their ids, which an import renews.
std::vector<std::vector<std::string>> RowsWithoutIds(int32_t kind) {
    std::vector<std::vector<std::string>> rows = RunQueryTable(kind).Rows;
    for (auto& row : rows)
        row.erase(row.begin());
    return rows;
}

// Characters of the code page's upper half: every byte from 0xA0 that the
// code page defines, kept when the text so far still comes back as written
// (a combining mark that the code page would join to the letter before it is
// left out). UTF-8: letters of several scripts and one beyond 16 bits.
std::u16string UpperHalfOf(uint8_t codePage) {
    if (codePage == Dataexchange::kUtf8CodePage)
        return u"Zażółć gęślą jaźń ΑΒΓ Щука שלום 😀";
    std::u16string characters;
    for (int byte = 0xA0; byte <= 0xFF; ++byte) {
        const WideString character =
            ConvertToUnicode_2(std::string(1, static_cast<char>(byte)), codePage);
        if (character.size() != 1 || character[0] == u'\uFFFD')
            continue;
        const std::u16string longer = characters + character;
        if (ConvertToUnicode_2(ConvertFromUnicode_2(longer, codePage), codePage) == longer)
            characters = longer;
    }
    return characters;
}

class CsvExchangeTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterPartyClasses();
    }
};

TEST_F(CsvExchangeTest, CustomersAndProductsComeBackUnchangedThroughEveryCodePage) {
    const char separators[] = {',', ';', '\t', '|'};
    for (uint8_t codePage = 1; codePage <= 27; ++codePage) {
        const std::u16string native = UpperHalfOf(codePage);
        SCOPED_TRACE("code page " + std::to_string(codePage) + ": " + UnicodeToUTF8_2(native));
        ASSERT_GE(native.size(), 20u);
        storage->ClearAll();
        const std::u16string half1 = native.substr(0, native.size() / 2);
        const std::u16string half2 = native.substr(native.size() / 2);

        TCustomer quoted;
        quoted.Name = u"\"Alfa\" Sp. z o.o.; branch, \"North\"\t" + half1;
        quoted.Address = u"ul. Dluga 5\r\n00-001 \"Warszawa\"; " + half2;
        quoted.VatId = u"PL 526-025-02-74";
        quoted.IdDate = ISOTextToDate("2010-05-04");
        quoted.Discount = 0.025;
        quoted.Remarks = u"line 1\r\n\r\n\"line 3\",;|\t";
        quoted.Email = u"biuro@alfa.example";
        StoreCustomer(quoted);
        TCustomer plain;
        plain.Name = half2 + u" 2";
        plain.Pesel = u"85010112345";
        plain.IdDate = kNullDate;
        plain.Remarks = half1;
        StoreCustomer(plain);
        TCustomer empty;
        empty.Name = u"=";
        StoreCustomer(empty);
        StoreProduct(u"Service \"A\"; " + half1, 123456, 151851, 23, 4, kBasisNet);
        StoreProduct(u"Towar, " + half2, 8100, 10000, 23, 2, kBasisGross);
        StoreProduct(u"Zwolniony", 500000, 500000, -1, 2, kBasisGross);

        TCsvExchangeUtility utility;
        utility.CodePage = codePage;
        utility.FieldSeparator = separators[codePage % 4];
        utility.DecimalSeparator = codePage % 2 == 0 ? ',' : '.';
        utility.DateFormat = codePage % 3 == 0 ? "dd.mm.yyyy" : "yyyymmdd";
        utility.FlattenMultiLineText = false;
        for (int32_t table : {0, 1}) {
            const int32_t kind = table == 0 ? Kind::kCustomersCsv : Kind::kProductsCsv;
            SCOPED_TRACE(kind);
            TCsvExchangeItem* item = AddTable(utility, table);
            const auto before = RowsWithoutIds(kind);
            ASSERT_EQ(before.size(), 3u);
            std::vector<std::string> lines;
            item->Export(*server, lines);
            ASSERT_EQ(lines.size(), 4u);  // a header and three rows
            EXPECT_EQ(item->Import(*client, lines), 3);
            EXPECT_EQ(RowsWithoutIds(kind), before);
        }
        // The price basis and decimals that the prices imply come back too.
        const TQueryTable products = RunQueryTable(Kind::kProducts);
        EXPECT_EQ(products.Rows.at(0).at(8), "4");
        EXPECT_EQ(products.Rows.at(1).at(8), "2");
    }
}

// The program's own export of products imports back to the same products,
// field for field, whatever the rate (fractions of every size, the special
// rates) and the separators. The price basis is no column of the file: the
// import takes it from the prices, which agree either way.
// Every stored field of the products of the list but the id, which an
// import renews: the price basis included.
std::vector<std::string> StoredProductFields() {
    std::vector<std::string> all;
    for (const auto& row : RunQueryTable(Kind::kProductsCsv).Rows) {
        TProduct stored;
        stored.Id = static_cast<uint32_t>(std::stoul(row[0]));
        TestDatabase().Storage().Load(stored);
        std::string text;
        for (int32_t i = 0; i < stored.GetPropertyCount(); ++i) {
            const TObjectProperty& property = *stored.GetPropertyAt(i);
            if (property.GetFieldId() != 461)
                text += std::to_string(property.GetFieldId()) + "=" + property.GetUTF8Text() + " ";
        }
        all.push_back(text);
    }
    return all;
}

TEST_F(CsvExchangeTest, ExportedProductsImportBackFieldForField) {
    // Products based on the net and on the gross price, at the usual rates,
    // an odd one, the special ones and a rate of 0,001 %, with 2 and 4
    // decimals: most gross-based ones have prices that agree either way.
    const double rates[] = {23, 8, 5, 0, 7, 8.5, 0.5, 12.3456, 0.001, -1, -2, -3};
    int count = 0;
    for (int i = 0; i < 96; ++i) {
        TProduct product;
        product.Name = u"Towar " + textconv::Utf8ToUtf16(std::to_string(i));
        product.StatSymbol = u"PKWiU 10.71";
        product.Unit = u"szt.";
        product.Discount = i % 3 == 0 ? 0.1234 : 0.125;
        product.TaxRate = rates[i % 12];
        product.PriceDecimals = static_cast<uint8_t>(i % 5 == 0 ? 4 : 2);
        const Money price = (static_cast<Money>(i) * 1237 + 99) * (i % 5 == 0 ? 1 : 100);
        product.CalcBy = i % 2 == 0 ? kBasisGross : kBasisNet;
        (i % 2 == 0 ? product.GrossPrice : product.NetPrice) = price;
        product.ComputeOtherPrice();
        product.CreateWithChildren(*client, std::nullopt, 0);
        ++count;
    }
    const std::vector<std::string> before = StoredProductFields();
    ASSERT_EQ(static_cast<int>(before.size()), count);
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(std::string("decimal separator ") + separator);
        TCsvExchangeUtility utility;
        utility.DecimalSeparator = separator;
        utility.FieldSeparator = ';';
        TCsvExchangeItem* item = AddTable(utility, 1);
        std::vector<std::string> lines;
        item->Export(*server, lines);
        ASSERT_EQ(static_cast<int>(lines.size()), count + 1);
        // A rate of 0,001 % is written as the plain fraction, never with an
        // exponent the import would refuse.
        const std::string small = std::string("0") + separator + "00001";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(small) != std::string::npos;
        }));
        for (const std::string& line : lines)
            EXPECT_EQ(line.find('E'), std::string::npos) << line;
        EXPECT_EQ(item->Import(*client, lines), count);
        EXPECT_EQ(StoredProductFields(), before);
    }
}

TEST_F(CsvExchangeTest, AStoredValueTheFileCannotCarryIsNamedAndNothingIsImported) {
    // A rate of more places than a rate keeps (from an earlier version).
    TProduct product;
    product.Name = u"Dziwna stawka";
    product.NetPrice = 1000000;
    product.TaxRate = 12.3456789;
    product.PriceDecimals = 2;
    product.CalcBy = kBasisNet;
    product.ComputeOtherPrice();
    product.CreateWithChildren(*client, std::nullopt, 0);
    const std::vector<std::string> before = StoredProductFields();
    TCsvExchangeUtility utility;
    utility.DecimalSeparator = ',';
    utility.FieldSeparator = ';';
    TCsvExchangeItem* item = AddTable(utility, 1);
    std::vector<std::string> lines;
    item->Export(*server, lines);
    try {
        item->Import(*client, lines);
        FAIL() << "imported";
    } catch (const Network::EDatabaseError& error) {
        // Line 2, the rate's column (the 7th of the list).
        EXPECT_NE(std::string(error.what()).find("2, "), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("0,123456789"), std::string::npos) << error.what();
    }
    EXPECT_EQ(StoredProductFields(), before);
}

TEST_F(CsvExchangeTest, CharactersACodePageLacksBecomeQuestionMarks) {
    TCustomer customer;
    customer.Name = u"Łódź Ærø";
    StoreCustomer(customer);
    TCsvExchangeUtility utility;
    utility.CodePage = 1;  // ISO-8859-1: no Ł, no ź
    utility.HeadingRow = false;
    TCsvExchangeItem* item = AddTable(utility, 0);
    item->ClearColumns();
    item->AddColumn(422);
    std::vector<std::string> lines;
    item->Export(*server, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"?\xF3"
                                               "d? \xC6r\xF8"}));
    EXPECT_EQ(item->Import(*client, lines), 1);
    EXPECT_EQ(RunQueryTable(Kind::kCustomersCsv).Rows.at(0).at(1), "?ód? Ærø");
}

class CsvExportTest : public CsvExchangeTest {
  protected:
    void SetUp() override {
        CsvExchangeTest::SetUp();
        TCustomer alfa;
        alfa.Name = u"Alfa";
        alfa.Address = u"ul. Długa 5\r\n00-001 Warszawa";
        alfa.IdDate = ISOTextToDate("2010-05-04");
        alfa.Discount = 0.05;
        StoreCustomer(alfa);
        TCustomer gamma;
        gamma.Name = u"Gamma\r\nOddział";
        gamma.Address = u"Rynek 1";
        gamma.IdDate = kNullDate;
        StoreCustomer(gamma);
        item = AddTable(utility, 0);
        item->ClearColumns();
        for (uint32_t id : {422u, 435u, 437u, 93u, 424u})
            item->AddColumn(id);
    }

    std::vector<std::string> Export() const {
        std::vector<std::string> lines;
        item->Export(*server, lines);
        return lines;
    }

    TCsvExchangeUtility utility;
    TCsvExchangeItem* item = nullptr;
};

TEST_F(CsvExportTest, TheDefaultsWriteCanonicalNumbersAndFlattenLongTexts) {
    // Field 93 is no column of the list: in no line.
    EXPECT_EQ(Export(), (std::vector<std::string>{
                            "Name,ID date,Discount,Address",
                            "Alfa,20100504,0.05,ul. Długa 5 00-001 Warszawa",
                            "\"Gamma\r\nOddział\",,0,Rynek 1",
                        }));
}

TEST_F(CsvExportTest, SeparatorsPatternsAndLineBreaksAsSet) {
    utility.FieldSeparator = ';';
    utility.DecimalSeparator = ',';
    utility.DateFormat = "dd.mm.yyyy";
    utility.FlattenMultiLineText = false;
    utility.HeadingRow = false;
    EXPECT_EQ(Export(), (std::vector<std::string>{
                            "Alfa;04.05.2010;0,05;\"ul. Długa 5\r\n00-001 Warszawa\"",
                            "\"Gamma\r\nOddział\";;0;Rynek 1",
                        }));
    utility.FieldSeparator = ',';
    EXPECT_EQ(Export().at(0), "Alfa,04.05.2010,\"0,05\",\"ul. Długa 5\r\n00-001 Warszawa\"");
}

TEST_F(CsvExportTest, WhatIsWrittenWithoutRowsOrColumns) {
    storage->ClearAll();
    EXPECT_EQ(Export(), (std::vector<std::string>{"Name,ID date,Discount,Address"}));
    utility.HeadingRow = false;
    EXPECT_TRUE(Export().empty());
    item->ClearColumns();
    utility.HeadingRow = true;
    EXPECT_TRUE(Export().empty());
    item->AddColumn(422);
    item->Exportable = false;
    EXPECT_TRUE(Export().empty());
}

TEST_F(CsvExportTest, AFailingQueryThrowsAndAppendsNothing) {
    item->QueryKind = 999;
    std::vector<std::string> lines = {"kept"};
    EXPECT_THROW(item->Export(*server, lines), Network::EDatabaseError);
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
}

// What a spreadsheet would run as a formula is written as text with a "'" in
// front; numbers are left alone; the import gives back the same data.
TEST_F(CsvExportTest, FormulaLikeTextsAreWrittenAsTextAndComeBackUnchanged) {
    storage->ClearAll();
    const std::u16string cells[] = {u"=SUM(A1)", u"+48 600", u"-abc",      u"@x",
                                    u"\tx",      u"-12,50",  u"'=already", u"'plain"};
    for (const std::u16string& cell : cells) {
        TCustomer customer;
        customer.Name = cell;
        customer.Address = cell;
        customer.Discount = cell == u"-abc" ? 0.125 : 0;
        StoreCustomer(customer);
    }
    utility.FieldSeparator = ';';
    utility.DecimalSeparator = ',';
    utility.HeadingRow = false;
    item->ClearColumns();
    for (uint32_t id : {422u, 437u, 424u})
        item->AddColumn(id);
    const auto before = RowsWithoutIds(Kind::kCustomersCsv);
    ASSERT_EQ(before.size(), std::size(cells));
    const std::vector<std::string> lines = Export();
    std::vector<std::string> sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{
                          "'\tx;0;'\tx",
                          "''=already;0;''=already",
                          "'+48 600;0;'+48 600",
                          "'-abc;0,125;'-abc",
                          "'=SUM(A1);0;'=SUM(A1)",
                          "'@x;0;'@x",
                          "'plain;0;'plain",
                          "-12,50;0;-12,50",
                      }));
    EXPECT_EQ(item->Import(*client, lines), static_cast<int32_t>(std::size(cells)));
    EXPECT_EQ(RowsWithoutIds(Kind::kCustomersCsv), before);
}

// A file without a data row, a NUL byte or a byte that is no UTF-8 in a UTF-8
// file: refused with a message that says why (and where), and the three
// customers stay.
TEST_F(CsvExchangeTest, FilesThatWouldLoseDataAreRefusedAndTheTableStays) {
    for (const char16_t* name : {u"Alfa", u"Beta", u"Gamma"}) {
        TCustomer customer;
        customer.Name = name;
        StoreCustomer(customer);
    }
    const auto before = RowsWithoutIds(Kind::kCustomersCsv);
    ASSERT_EQ(before.size(), 3u);
    const std::string noRows =
        "The CSV file holds no data row (it is empty, holds the heading row only or blank lines "
        "only). Nothing was imported; the table was left as it was.";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool heading;
        uint8_t codePage;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"an empty file", {}, false, 12, noRows},
        {"an empty file with a heading row", {}, true, 12, noRows},
        {"the heading row alone", {"Name"}, true, 12, noRows},
        {"a heading and blank lines", {"Name", "", ""}, true, 12, noRows},
        {"blank lines only", {"", "", ""}, false, 12, noRows},
        {"a byte that is no UTF-8",
         {"Name", "Delta",
          "Epsilon \xB3\xF3"
          "d\xBC"},
         true,
         12,
         "Line 3 of the CSV file is not UTF-8 text (byte 9). Choose the file's character set or "
         "save the file as UTF-8. Nothing was imported; the table was left as it was."},
        {"a UTF-8 sequence cut short",
         {"Delta \xC5"},
         false,
         12,
         "Line 1 of the CSV file is not UTF-8 text (byte 7). Choose the file's character set or "
         "save the file as UTF-8. Nothing was imported; the table was left as it was."},
        {"a NUL byte",
         {"Delta", std::string("Eps\0ilon", 8), "Zeta"},
         false,
         12,
         "Line 2 of the CSV file holds a NUL byte (character code 0) at byte 4. Nothing was "
         "imported; the table was left as it was."},
        {"a NUL byte in another code page",
         {std::string("\0", 1)},
         false,
         2,
         "Line 1 of the CSV file holds a NUL byte (character code 0) at byte 1. Nothing was "
         "imported; the table was left as it was."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCsvExchangeUtility utility;
        utility.HeadingRow = c.heading;
        utility.CodePage = c.codePage;
        TCsvExchangeItem* item = AddTable(utility, 0);
        item->ClearColumns();
        item->AddColumn(422);
        try {
            item->Import(*client, c.lines);
            ADD_FAILURE() << "imported";
        } catch (const Network::EDatabaseError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(RowsWithoutIds(Kind::kCustomersCsv), before);
    }
    // The same bytes read in their own code page are fine.
    TCsvExchangeUtility utility;
    utility.HeadingRow = false;
    utility.CodePage = 2;  // ISO-8859-2
    TCsvExchangeItem* item = AddTable(utility, 0);
    item->ClearColumns();
    item->AddColumn(422);
    EXPECT_EQ(item->Import(*client, {"Epsilon \xB3\xF3"
                                     "d\xBC"}),
              1);
    EXPECT_EQ(RunQueryTable(Kind::kCustomersCsv).Rows.at(0).at(1), "Epsilon łódź");
}

TEST_F(CsvExchangeTest, TheImportRequestCarriesTheSettingsAndTheLines) {
    TCsvExchangeUtility utility;
    TCsvExchangeItem* item = AddTable(utility, 0);
    item->ClearColumns();
    item->AddColumn(422);
    item->AddColumn(424);
    utility.FieldSeparator = ';';
    utility.DecimalSeparator = ',';
    utility.DateFormat = "dd.mm.yyyy";
    utility.CodePage = 11;  // windows-1250
    EXPECT_EQ(item->Import(*client, {"Nazwa;Adres", "Wi\xB9z;ul. \x8Cl\xB9ska"}), 1);
    const Network::TRequest& request = client->Request();
    std::vector<std::pair<std::string, std::string>> sent;
    for (int32_t i = 0; i < request.Count(); ++i)
        sent.emplace_back(request.Item(i)->Name, request.Item(i)->GetValueUTF8());
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{
                        {"action", "15"},
                        {"objecttype", "2"},
                        {"columns", "422;424"},
                        {"csvfieldseparator", ";"},
                        {"csvdecimalseparator", ","},
                        {"csvdateformat", "dd.mm.yyyy"},
                        {"csvincludesheaders", ""},
                        {"csvdata", "Nazwa;Adres\r\nWiąz;ul. Śląska\r\n"},
                    }));
    EXPECT_EQ(RunQueryTable(Kind::kCustomersCsv).Rows.at(0).at(2), "ul. Śląska");

    utility.HeadingRow = false;
    EXPECT_EQ(item->Import(*client, {"Buk;"}), 1);
    EXPECT_EQ(client->Request().Count(), 7);  // no header flag
    EXPECT_EQ(RunQueryTable(Kind::kCustomersCsv).Rows.at(0).at(1), "Buk");
    // Refusals come back as the server's message.
    item->ClearColumns();
    item->AddColumn(424);
    EXPECT_THROW(item->Import(*client, {"x"}), Network::EDatabaseError);
}

TEST_F(CsvExchangeTest, ImportedProductsTakeRatesPricesAndBasisFromTheirCells) {
    TCsvExchangeUtility utility;
    utility.HeadingRow = false;
    utility.DecimalSeparator = ',';
    utility.FieldSeparator = ';';
    TCsvExchangeItem* item = AddTable(utility, 1);
    item->ClearColumns();
    for (uint32_t id : {462u, 466u, 467u, 468u})
        item->AddColumn(id);
    EXPECT_EQ(item->Import(*client,
                           {
                               "Netto;100,00;123,00;0,23",   // either price follows from the other
                               "Pusta brutto;100,00;;0,23",  // an empty gross price is not given
                               "Pusta netto;;124,00;0,23",   // nor an empty net price
                               "Cztery;12,3456;15,1851;0,23",  // four decimals
                               "Zwolniony;50,00;50,00;-1",
                           }),
              5);
    // id, name, symbol, unit, discount, net, rate, gross, decimals; the basis
    // is read from the stored products.
    const TQueryTable list = RunQueryTable(Kind::kProducts);
    ASSERT_EQ(list.Rows.size(), 5u);
    const std::vector<std::vector<std::string>> expected = {
        {"Netto", "100", "23", "123", "2"},          {"Pusta brutto", "100", "23", "123", "2"},
        {"Pusta netto", "100.81", "23", "124", "2"}, {"Cztery", "12.3456", "23", "15.1851", "4"},
        {"Zwolniony", "50", "-1", "50", "2"},
    };
    const std::vector<uint32_t> bases = {kBasisNet, kBasisNet, kBasisGross, kBasisNet, kBasisNet};
    for (size_t r = 0; r < expected.size(); ++r) {
        const auto& row = list.Rows[r];
        EXPECT_EQ((std::vector<std::string>{row[1], row[5], row[6], row[7], row[8]}), expected[r]);
        TProduct stored;
        stored.Id = static_cast<uint32_t>(std::stoul(row[0]));
        storage->Load(stored);
        EXPECT_EQ(stored.CalcBy.GetValue(), bases[r]) << row[1];
    }
    // Prices that do not agree at the rate are refused with their line and
    // column, never made to agree; the table stays as it was.
    try {
        item->Import(*client, {"Dobra;10,00;12,30;0,23", "Brutto;100,00;124,00;0,23"});
        FAIL() << "imported";
    } catch (const Network::EDatabaseError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Line 2, column 3: the net price 100,00 and the gross price 124,00 do not agree "
                  "at the VAT rate 23 %: the gross price of that net price is 123,00. Give one of "
                  "the prices (the other is computed from it) or prices that agree. Nothing was "
                  "imported; the table was left as it was.");
    }
    EXPECT_EQ(RunQueryTable(Kind::kProducts).Rows, list.Rows);
}

TEST(CsvExchangeFormats, DatePatterns) {
    const TDateTime day = ISOTextToDate("2024-03-07");
    const TDateTime moment = day + (13 * 3600 + 5 * 60 + 9) / 86400.0;
    struct Case {
        TDateTime value;
        const char* pattern;
        const char* text;
    };
    const std::vector<Case> cases = {
        {day, "YYYYMMDD", "20240307"},
        {day, "dd.mm.yyyy", "07.03.2024"},
        {day, "YY/MM/DD", "24/03/07"},
        {day, "d.m.yy", "7.3.24"},
        {day, "MMDDYY", "030724"},
        {day, "", "2024-03-07"},
        {moment, "", "2024-03-07 13:05:09"},
        {moment, "hh:nn", "13:05"},
        {moment, "yyyy-mm-dd hh:nn:ss", "2024-03-07 13:05:09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dataexchange::FormatDateTimePattern(c.value, c.pattern), c.text) << c.pattern;
}

}  // namespace csv_exchange_test
