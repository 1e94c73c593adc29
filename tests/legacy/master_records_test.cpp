/*
 * Checks the rules that the old product, party and currency records apply to themselves, without
 * any file being read. Products recalculate one price from the other, parties build printable
 * texts from their fields, and both bound their discount to 0..1. Copying differs by method: Clear
 * and Copy spare some fields of a party, while Clone acts only between objects of one class. The
 * last test adds a made-up currency to a list, which then holds it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "legacy/legacy_currency.h"
#include "legacy/legacy_entity.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_product.h"
#include "legacy_product_list.h"
#include "legacy_test_support.h"

namespace {

class LegacyMasterRecords : public TLegacyLanguageTest {};

// Values out of range are moved to the nearer end, not refused: 1.5 becomes 1.0 and -0.2 becomes
// 0.0.
TEST_F(LegacyMasterRecords, TheProductsDiscountIsBounded) {
    TLegacy_Product product;
    product.SetDiscount(1.5);
    EXPECT_EQ(product.Discount, 1.0);
    product.SetDiscount(-0.2);
    EXPECT_EQ(product.Discount, 0.0);
}

TEST_F(LegacyMasterRecords, CrossCalcPricesFollowsTheBase) {
    TLegacy_Product product;
    product.NetPrice = 100000;
    product.GrossPrice = 10000;
    product.TaxRate = 23;
    // The argument picks the base and is remembered in CalculationBase. With 1 the net price
    // rules: 100000 plus 23 % is 123000, replacing the gross of 10000 that did not match.
    product.CrossCalcPrices(1);
    EXPECT_EQ(product.CalculationBase, TLegacy_CalculationBase::ByNet);
    EXPECT_EQ(product.GrossPrice, 123000);

    product.GrossPrice = 10000;
    product.CrossCalcPrices(2);
    EXPECT_EQ(product.CalculationBase, TLegacy_CalculationBase::ByGross);
    EXPECT_EQ(product.NetPrice, 8100);  // toward zero: 0.82 would leave 0.18 of tax

    // A rate of -1 adds no tax, so the net price rises from 8100 to the full gross of 10000.
    product.TaxRate = -1;
    product.CrossCalcPrices(0);  // the stored base: by gross, exempt
    EXPECT_EQ(product.NetPrice, 10000);

    // An argument of 3 names no base: the stored base and the price stay as they were.
    product.CrossCalcPrices(3);
    EXPECT_EQ(product.CalculationBase, TLegacy_CalculationBase::ByGross);
    EXPECT_EQ(product.NetPrice, 10000);
}

TEST_F(LegacyMasterRecords, PartyTexts) {
    TLegacy_Entity party;
    party.Name = "Firma";
    party.Address = "ul. Kwiatowa 1\r\n00-950 Warszawa";
    EXPECT_EQ(party.GetOneLineAddress(), "ul. Kwiatowa 1, 00-950 Warszawa");
    EXPECT_EQ(party.GetPaymentDocString(), "Firma, ul. Kwiatowa 1, 00-950 Warszawa");
    party.Name = "\t Firma";
    party.Address = "Rynek\r\n";
    // The line break at the end turns into a comma like any other, but no space is left behind it.
    // The tab and space before the name are gone as well.
    EXPECT_EQ(party.GetPaymentDocString(), "Firma, Rynek,");

    WideString text;
    // A blank line adds nothing, not even a break. Later lines are joined by CR LF with no break
    // before the first, and their own spaces are kept.
    TLegacy_Entity::AddLine(text, u"  ");
    EXPECT_EQ(text, u"");
    TLegacy_Entity::AddLine(text, u"a");
    TLegacy_Entity::AddLine(text, u" b ");
    EXPECT_EQ(text, u"a\r\n b ");
}

TEST_F(LegacyMasterRecords, PartyClearAndCopyKeepTheirOwnTexts) {
    TLegacy_Entity party;
    party.Name = "Firma";
    party.PESEL = "1";
    party.IdDate = 40000;
    party.Category = 0;
    party.ExtraText = "extra";
    party.Remarks = "remarks";
    party.Discount = 0.1;
    party.Clear();
    EXPECT_EQ(party.Name, "");
    EXPECT_EQ(party.PESEL, "");
    EXPECT_EQ(party.IdDate, TLegacy_Entity::kDefaultIdDate);
    // Clear sets the category to 2, not to zero, so a cleared party differs from one filled with
    // zeros.
    EXPECT_EQ(party.Category, 2);
    EXPECT_EQ(party.ExtraText, "extra");
    EXPECT_EQ(party.Remarks, "remarks");
    EXPECT_EQ(party.Discount, 0.1);

    TLegacy_Entity source;
    source.Name = "Nowa";
    source.Category = 1;
    source.ExtraText = "other";
    source.Remarks = "other";
    source.Discount = 0.3;
    party.Copy(source);
    EXPECT_EQ(party.Name, "Nowa");
    EXPECT_EQ(party.Category, 1);
    // Copy takes the discount over, although Clear leaves it alone; only ExtraText and Remarks
    // survive both.
    EXPECT_EQ(party.Discount, 0.3);
    EXPECT_EQ(party.ExtraText, "extra");
    EXPECT_EQ(party.Remarks, "remarks");
    party.SetDiscount(2);
    EXPECT_EQ(party.Discount, 1.0);
}

TEST_F(LegacyMasterRecords, CloneAndProlifer) {
    TLegacy_Product product;
    product.Name = "kept";
    TLegacy_Entity party;
    party.Name = "party";
    product.Clone(party);  // another class: nothing happens
    EXPECT_EQ(product.Name, "kept");
    TLegacy_Product other;
    other.Name = "other";
    other.TaxRate = 8;
    product.Clone(other);
    EXPECT_EQ(product.Name, "other");
    EXPECT_EQ(product.TaxRate, 8);
    // Prolifer(false) makes an empty object of the same class and copies nothing from it. The
    // caller owns the result.
    std::unique_ptr<TLegacy_BasicDataObject> blank = other.Prolifer(false);
    EXPECT_EQ(static_cast<TLegacy_Product&>(*blank).Name, "");
}

TEST_F(LegacyMasterRecords, SubstituteCurrenciesJoinTheCurrentList) {
    EXPECT_THROW(SubstituteVoidCurrency(nullptr, "XYZ", 12345, 10), std::logic_error);
    TTestProductList currencies;  // any list holds the records
    // The pointer returned is the one stored in the list, so the caller must not delete it.
    TLegacy_CurrencyData* substitute = SubstituteVoidCurrency(&currencies, "XYZ", 12345, 10);
    ASSERT_EQ(currencies.GetCount(), 1);
    EXPECT_EQ(currencies.GetPointer(0), substitute);
    // Only the code is known, so it stands in for the name, the sign and every word form.
    for (const std::string* text :
         {&substitute->Name, &substitute->Sign, &substitute->ISOCode, &substitute->NameForm1,
          &substitute->NameForm2to4, &substitute->NameForm5up, &substitute->EnglishName})
        EXPECT_EQ(*text, "XYZ");
    EXPECT_EQ(substitute->Rate, 12345);
    EXPECT_EQ(substitute->Denominator, 10);
}

}  // namespace
