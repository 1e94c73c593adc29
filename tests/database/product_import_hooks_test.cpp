// The application server's adjustments of imported products: price decimals
// from the price texts and the price basis chosen from the columns a row
// carried (the rate cells: csv_import_test.cpp).

#include <gtest/gtest.h>

#include "database/db_server.h"
#include "framework/core/money.h"
#include "model/product.h"

namespace product_import_hooks_test {

// Reaches the hooks the CSV import calls.
class THookedServer : public Network::TDBServer {
  public:
    THookedServer() : TDBServer(*Dbstorage::DBStorage()) {}
    using TDBServer::OnCsvImportRowDone;
    using TDBServer::OnCsvImportValue;
};

Network::TCsvImportFormat Format(char decimalSeparator) {
    Network::TCsvImportFormat format;
    format.DecimalSeparator = decimalSeparator;
    return format;
}

TEST(ProductImportHooks, PriceDecimalsFollowTheDigitsAfterTheSeparator) {
    struct Case {
        uint32_t field;
        std::string text;
        char separator;
        int decimals;
    };
    const std::vector<Case> cases = {
        {466, "12.5", '.', 2},   {466, "12.3456", '.', 4}, {467, "12.345", ',', 2},
        {467, "12,345", ',', 4}, {466, "12.34", '.', 2},   {466, "1000", '.', 2},
    };
    THookedServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TProduct product;
        std::string text = c.text;
        bool handled = false;
        server.OnCsvImportValue(&product, c.field, text, Format(c.separator), handled);
        EXPECT_EQ(product.PriceDecimals.GetValue(), c.decimals);
        EXPECT_EQ(text, c.text);
        EXPECT_FALSE(handled);
    }
    TProduct product;
    std::string text = "0.12345";
    bool handled = false;
    server.OnCsvImportValue(&product, 468, text, Format('.'), handled);
    EXPECT_EQ(product.PriceDecimals.GetValue(), 0);  // only prices count
}

TEST(ProductImportHooks, TheBasisComesFromThePricesTheRowCarried) {
    struct Case {
        const char* name;
        std::vector<uint32_t> columns;
        Money net, gross;
        uint32_t basis;
        Money netAfter, grossAfter;
    };
    // Rate 23 %, 2 decimals; prices in ten-thousandths.
    const std::vector<Case> cases = {
        {"net, gross and rate that agree",
         {462, 466, 467, 468},
         1000000,
         1230000,
         1,
         1000000,
         1230000},
        {"gross off by one unit", {466, 467, 468}, 1000000, 1240000, 2, 1008100, 1240000},
        {"net and gross without rate", {466, 467}, 1000000, 1230000, 2, 1000000, 1230000},
        {"net alone", {466, 468}, 1000000, 0, 1, 1000000, 1230000},
        {"gross alone", {467}, 0, 1230000, 2, 1000000, 1230000},
        {"no price", {462}, 0, 0, 2, 0, 0},
    };
    THookedServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProduct product;
        product.TaxRate = 23.0;
        product.PriceDecimals = 2;
        product.NetPrice = c.net;
        product.GrossPrice = c.gross;
        server.OnCsvImportRowDone(&product, c.columns);
        EXPECT_EQ(product.CalcBy.GetValue(), c.basis);
        EXPECT_EQ(product.NetPrice.GetValue(), c.netAfter);
        EXPECT_EQ(product.GrossPrice.GetValue(), c.grossAfter);
    }
}

}  // namespace product_import_hooks_test
