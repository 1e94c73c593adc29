// Products: the record layout and its older format, the change handlers and
// the price computed from the other price.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/core/stream.h"
#include "model/customer.h"
#include "model/product.h"
#include "model_test_support.h"

namespace {

// Numbers are stored low byte first: 40420F is 0x0F4240 = 1000000, which is 100.00 because money
// counts ten-thousandths. The name's length counts UTF-8 bytes, not letters, so the five letters
// of "Śruba" give 6, as "Ś" takes two bytes.
const char kProductRecord[] =
    "03000000"          // id
    "0600C59A72756261"  // 462 name "Śruba" (2-byte length)
    "00"                // 463 statistical symbol
    "03737A74"          // 464 unit "szt"
    "9A9999999999B93F"  // 465 discount 0.1
    "40420F0000000000"  // 466 net 100.00
    "B0C4120000000000"  // 467 gross 123.00
    "0000000000003740"  // 468 rate 23
    "01000000"          // 469 basis: net
    "02";               // 470 two decimals

void FillProduct(TProduct& product) {
    product.Id = 3;
    product.Name = u"Śruba";
    product.Unit = u"szt";
    product.Discount = 0.1;
    product.NetPrice = 1000000;
    product.GrossPrice = 1230000;
    product.TaxRate = 23.0;
    product.CalcBy = kBasisNet;
    product.PriceDecimals = 2;
}

TEST(Product, RecordHoldsTheFieldsInBuildOrder) {
    TProduct product;
    FillProduct(product);
    EXPECT_EQ(RecordHex(product), kProductRecord);

    // A directory entry stores its own id and then the product's id; different values, 2 and 3,
    // would show a swap of the two.
    TProductsDirItem entry;
    entry.Id = 2;
    entry.ProductId = 3;
    EXPECT_EQ(RecordHex(entry),
              "02000000"
              "03000000");
}

TEST(Product, RecordOfAnOlderFormatHasNoDecimals) {
    TProduct written;
    FillProduct(written);
    TMemoryStream full;
    written.WriteRecord(full);
    // The same record without its last byte, as the older format wrote it.
    const std::string bytes = full.Bytes();
    TMemoryStream older(bytes.substr(0, bytes.size() - 1));
    TProduct read;
    // The format string tells the reader to leave out the decimals. Ending exactly at the stream's
    // end shows that it neither asked for the absent byte nor left one unread, and PriceDecimals
    // stays 0.
    read.ReadRecord(older, "FV190VRK11");
    EXPECT_EQ(older.Position(), older.Size());
    EXPECT_EQ(read.PriceDecimals.GetValue(), 0);
    EXPECT_EQ(read.GrossPrice.GetValue(), 1230000);
    EXPECT_EQ(read.CalcBy.GetValue(), kBasisNet);
}

// The codes are matched exactly, not as a range: -1.5 lies between two valid codes and still
// becomes 0, as do -4 and -0.5.
TEST(Product, TaxRateHandlerKeepsOnlyTheThreeCodesBelowZero) {
    const struct {
        double typed;
        double stored;
    } cases[] = {{-1.0, -1.0}, {-2.0, -2.0}, {-3.0, -3.0}, {-4.0, 0.0},
                 {-0.5, 0.0},  {-1.5, 0.0},  {23.0, 23.0}, {0.0, 0.0}};
    for (const auto& c : cases) {
        TProduct product;
        product.TaxRate = c.typed;
        EXPECT_EQ(product.TaxRate.GetValue(), c.stored) << c.typed;
    }
    TProduct product;
    // A discount is a fraction kept within 0 to 1, so 2.0 becomes 1.0 and -0.1 becomes 0.0.
    product.Discount = 2.0;
    EXPECT_EQ(product.Discount.GetValue(), 1.0);
    product.Discount = -0.1;
    EXPECT_EQ(product.Discount.GetValue(), 0.0);
}

TEST(Product, OtherPriceFromTheGivenOne) {
    // Tax is rounded to the price's decimals before it is added or taken off. At 4 places 1.2345 x
    // 8 % = 0.09876 gives 0.0988, so 1.3333; at 2 places 1.23 x 8 % = 0.0984 gives 0.10, so 1.33.
    const struct {
        uint32_t basis;
        double rate;
        uint8_t decimals;
        Money net;
        Money gross;
        Money expectedNet;
        Money expectedGross;
    } cases[] = {
        {kBasisGross, 23.0, 2, 0, 1230000, 1000000, 1230000},
        {kBasisNet, 23.0, 2, 1000000, 0, 1000000, 1230000},
        {kBasisNet, -1.0, 2, 1234500, 7, 1234500, 1234500},  // exempt: gross = net
        {kBasisGross, -2.0, 2, 5, 99900, 99900, 99900},      // not applicable: 0 %
        {kBasisNet, 8.0, 4, 12345, 0, 12345, 13333},         // 1.2345 + 8 % at 4 places
        {kBasisNet, 8.0, 0, 12300, 0, 12300, 13300},         // 0 decimals count as 2
        {kBasisGross, 23.0, 2, 0, 10000, 8100, 10000},       // 0.81 + 0.19 = 1.00
        {kBasisNone, 23.0, 2, 1000000, 5, 1000000, 5},       // no basis: nothing
    };
    for (const auto& c : cases) {
        TProduct product;
        product.CalcBy = c.basis;
        product.TaxRate = c.rate;
        product.PriceDecimals = c.decimals;
        product.NetPrice = c.net;
        product.GrossPrice = c.gross;
        // The price opposite the basis is overwritten whatever it held, hence the odd starting
        // values 7 and 5; with no basis the 5 stays.
        product.ComputeOtherPrice();
        EXPECT_EQ(product.NetPrice.GetValue(), c.expectedNet) << c.basis << " " << c.rate;
        EXPECT_EQ(product.GrossPrice.GetValue(), c.expectedGross) << c.basis << " " << c.rate;
    }
}

TEST(Product, IsSameByNameIgnoringCase) {
    TProduct a;
    TProduct b;
    a.Name = u"Śruba M6";
    // Case is ignored for "Ś" too, so the comparison must go beyond ASCII. The differing net price
    // has no say.
    b.Name = u"śRUBA m6";
    b.NetPrice = 5;
    EXPECT_TRUE(a.IsSame(b));
    b.Name = u"Śruba M8";
    EXPECT_FALSE(a.IsSame(b));
    TCustomer customer;
    customer.Name = u"Śruba M6";
    // An equal name is not enough: an object of another class is not the same.
    EXPECT_FALSE(a.IsSame(customer));
    EXPECT_TRUE(a.HasName());
    // A name made only of spaces counts as no name.
    a.Name = u"  ";
    EXPECT_FALSE(a.HasName());
}

}  // namespace
