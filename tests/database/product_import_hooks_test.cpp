// The application server's adjustments of imported products: price decimals
// from the price texts and the price basis chosen from the columns a row
// carried (the rate cells: csv_import_test.cpp).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "database/db_server.h"
#include "database/run_database.h"
#include "framework/core/money.h"
#include "model/amount_text.h"
#include "model/product.h"
#include "support/test_database.h"

namespace product_import_hooks_test {

// Reaches the hooks the CSV import calls.
class THookedServer : public Network::TDBServer {
  public:
    THookedServer() : TDBServer(TestDatabase().Storage()) {}
    using TDBServer::OnCsvImportRowDone;
    using TDBServer::OnCsvImportRowStart;
    using TDBServer::OnCsvImportValue;
};

Network::TCsvImportFormat Format(char decimalSeparator) {
    Network::TCsvImportFormat format;
    format.DecimalSeparator = decimalSeparator;
    return format;
}

// One product row through the hooks as the import runs them: the cells of
// `columns` with the texts `cells`, then the end of the row; whether the
// basis was chosen. Throws ECsvCellRefused as the hooks do.
bool ImportRow(THookedServer& server, TProduct& product, const std::vector<uint32_t>& columns,
               const std::vector<std::string>& cells, char separator = ',') {
    server.OnCsvImportRowStart(&product, columns, cells, Format(separator));
    for (size_t c = 0; c < columns.size(); ++c) {
        std::string text = cells[c];
        bool handled = false;
        std::string doubt;
        server.OnCsvImportValue(&product, columns[c], text, Format(separator), handled, doubt);
        if (!handled)
            product.GetProperty(static_cast<int32_t>(columns[c]))->SetUTF8Text(text);
    }
    return server.OnCsvImportRowDone(&product, columns);
}

TEST(ProductImportHooks, PriceDecimalsFollowTheDigitsAfterTheSeparator) {
    struct Case {
        uint32_t field;
        std::string text;
        char separator;
        int decimals;
    };
    const std::vector<Case> cases = {
        {466, "12.5", '.', 2},  {466, "12.3456", '.', 4}, {467, "12,345", ',', 4},
        {466, "12.34", '.', 2}, {466, "1000", '.', 2},    {467, "12,500", ',', 4},
    };
    THookedServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TProduct product;
        ImportRow(server, product, {c.field}, {c.text}, c.separator);
        EXPECT_EQ(product.PriceDecimals.GetValue(), c.decimals);
    }
    TProduct product;
    ImportRow(server, product, {468}, {"0.12345"}, '.');
    EXPECT_EQ(product.PriceDecimals.GetValue(), 0);  // only prices count
}

TEST(ProductImportHooks, APriceIsKeptAsWrittenOrRefused) {
    THookedServer server;
    // Five decimals, a sign, a text that is no number, the other
    // separator's grouping: refused, never rounded or made positive.
    for (const char* text : {"12,34567", "-7", "-0,01", "abc", "1e3", "1.000,00", "12,3,4"}) {
        SCOPED_TRACE(text);
        TProduct product;
        EXPECT_THROW(ImportRow(server, product, {466}, {text}), Network::ECsvCellRefused);
    }
}

TEST(ProductImportHooks, TheBasisIsThePriceGivenAndPricesThatDisagreeAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint32_t> columns;
        std::vector<std::string> cells;
        uint32_t basis;
        Money netAfter, grossAfter;
        bool chosen;
    };
    // Rate 23 %, 2 decimals.
    const std::vector<Case> cases = {
        // An empty cell is a price not given: the other one is the base.
        {"empty gross",
         {466, 467, 468},
         {"100,00", "", "0,23"},
         kBasisNet,
         1000000,
         1230000,
         false},
        {"empty net",
         {466, 467, 468},
         {"", "123,00", "0,23"},
         kBasisGross,
         1000000,
         1230000,
         false},
        {"net alone", {466, 468}, {"100,00", "0,23"}, kBasisNet, 1000000, 1230000, false},
        {"gross alone", {467, 468}, {"123,00", "0,23"}, kBasisGross, 1000000, 1230000, false},
        // Prices that agree either way: the file does not say which is given.
        {"net and gross agreeing either way",
         {462, 466, 467, 468},
         {"Nie ma takiego towaru", "100,00", "123,00", "0,23"},
         kBasisNet,
         1000000,
         1230000,
         true},
        {"no price", {462, 468}, {"Bez ceny", "0,23"}, kBasisNone, 0, 0, false},
    };
    THookedServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProduct product;
        product.PriceDecimals = 2;
        EXPECT_EQ(ImportRow(server, product, c.columns, c.cells), c.chosen);
        EXPECT_EQ(product.CalcBy.GetValue(), c.basis);
        EXPECT_EQ(product.NetPrice.GetValue(), c.netAfter);
        EXPECT_EQ(product.GrossPrice.GetValue(), c.grossAfter);
        EXPECT_EQ(product.TaxRate.GetValue(), 23.0);
    }
    // Prices that agree only from the gross one are gross-based.
    for (Money gross = 100; gross < 1000000; gross += 100) {
        TProduct fromGross;
        fromGross.TaxRate = 23.0;
        fromGross.PriceDecimals = 2;
        fromGross.GrossPrice = gross;
        fromGross.CalcBy = kBasisGross;
        fromGross.ComputeOtherPrice();
        TProduct fromNet;
        fromNet.Assign(fromGross, false);
        fromNet.CalcBy = kBasisNet;
        fromNet.ComputeOtherPrice();
        if (fromNet.GrossPrice.GetValue() == gross)
            continue;
        SCOPED_TRACE("gross " + std::to_string(gross));
        TProduct product;
        EXPECT_FALSE(ImportRow(server, product, {466, 467, 468},
                               {CurrencyToStorageText(fromGross.NetPrice.GetValue(), 2),
                                CurrencyToStorageText(gross, 2), "0.23"},
                               '.'));
        EXPECT_EQ(product.CalcBy.GetValue(), kBasisGross);
        EXPECT_EQ(product.NetPrice.GetValue(), fromGross.NetPrice.GetValue());
        EXPECT_EQ(product.GrossPrice.GetValue(), gross);
        break;
    }
    // Net and gross that do not agree at the rate are refused, blaming the
    // gross price, never made to agree.
    TProduct product;
    try {
        ImportRow(server, product, {466, 467, 468}, {"100,00", "124,00", "0,23"});
        FAIL() << "taken";
    } catch (const Network::ECsvCellRefused& refused) {
        // The text: csv_exchange_test.cpp.
        EXPECT_EQ(refused.FieldId(), 467u);
    }
}

}  // namespace product_import_hooks_test
