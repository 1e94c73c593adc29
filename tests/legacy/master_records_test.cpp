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

TEST_F(LegacyMasterRecords, ProductSettersBoundTheirValues) {
    TLegacy_Product product;
    const struct {
        double given;
        double stored;
    } rates[] = {{-3, 0}, {-1, -1}, {-2, -2}, {23, 23}, {0, 0}, {-0.5, 0}, {std::nan(""), 0}};
    for (const auto& r : rates) {
        product.SetTaxRate(r.given);
        EXPECT_EQ(product.TaxRate, r.stored) << r.given;
    }
    product.SetDiscount(1.5);
    EXPECT_EQ(product.Discount, 1.0);
    product.SetDiscount(-0.2);
    EXPECT_EQ(product.Discount, 0.0);
    product.SetNetPrice(-125000);
    EXPECT_EQ(product.NetPrice, 125000);
    product.SetGrossPrice(-1);
    EXPECT_EQ(product.GrossPrice, 1);
}

TEST_F(LegacyMasterRecords, CrossCalcPricesFollowsTheBase) {
    TLegacy_Product product;
    product.NetPrice = 100000;
    product.GrossPrice = 10000;
    product.TaxRate = 23;
    product.CrossCalcPrices(1);
    EXPECT_EQ(product.CalculationBase, TLegacy_CalculationBase::ByNet);
    EXPECT_EQ(product.GrossPrice, 123000);

    product.GrossPrice = 10000;
    product.CrossCalcPrices(2);
    EXPECT_EQ(product.CalculationBase, TLegacy_CalculationBase::ByGross);
    EXPECT_EQ(product.NetPrice, 8100);  // toward zero: 0.82 would leave 0.18 of tax

    product.TaxRate = -1;
    product.CrossCalcPrices(0);  // the stored base: by gross, exempt
    EXPECT_EQ(product.NetPrice, 10000);

    product.CrossCalcPrices(3);
    EXPECT_EQ(product.CalculationBase, TLegacy_CalculationBase::ByGross);
    EXPECT_EQ(product.NetPrice, 10000);
}

TEST_F(LegacyMasterRecords, QuantitiesAsNumbersAndDurations) {
    const struct {
        double value;
        bool editable;
        bool isDecimal;
        const char* text;
    } texts[] = {
        {2.5, false, false, "2:30"},     {-0.25, false, false, "-0:15"},
        {1.9999, false, false, "1:60"},  {2.0833333, false, false, "2:05"},
        {0, false, false, "0:00"},       {1234.5, false, true, "1,234.5"},
        {1234.5, true, true, "1 234,5"}, {3, true, true, "3"},
        {0.00004, true, true, "0"},      {std::nan(""), false, true, ""},
    };
    for (const auto& t : texts)
        EXPECT_EQ(TLegacy_ProductQuantity::ValueToString(t.value, t.editable, t.isDecimal), t.text)
            << t.value;

    const struct {
        const char* text;
        double value;
    } values[] = {{"1:90", 2.5}, {"-1:30", 1.5}, {"2:00", 2.0},
                  {"0:60", 1.0}, {"2,5", 2.5},   {"-3", -3.0}};
    for (const auto& v : values)
        EXPECT_EQ(TLegacy_ProductQuantity::StringToValue(v.text), v.value) << v.text;
    // A huge minute count is carried at once, not 60 at a time.
    EXPECT_GT(TLegacy_ProductQuantity::StringToValue("0:1" + std::string(300, '0')), 1e298);
    EXPECT_THROW(TLegacy_ProductQuantity::StringToValue("-:30"), ELegacy_ConvertError);

    EXPECT_TRUE(TLegacy_ProductQuantity::IsTimeString("1:30"));
    EXPECT_FALSE(TLegacy_ProductQuantity::IsTimeString("1:30:00"));
    EXPECT_FALSE(TLegacy_ProductQuantity::IsTimeString("130"));
}

TEST_F(LegacyMasterRecords, PartyTexts) {
    TLegacy_Entity party;
    party.Name = "Firma";
    party.Address = "ul. Kwiatowa 1\r\n00-950 Warszawa";
    EXPECT_EQ(party.GetOneLineAddress(), "ul. Kwiatowa 1, 00-950 Warszawa");
    EXPECT_EQ(party.GetPaymentDocString(), "Firma, ul. Kwiatowa 1, 00-950 Warszawa");
    party.Name = "\t Firma";
    party.Address = "Rynek\r\n";
    EXPECT_EQ(party.GetPaymentDocString(), "Firma, Rynek,");

    WideString text;
    TLegacy_Entity::AddLine(text, u"  ");
    EXPECT_EQ(text, u"");
    TLegacy_Entity::AddLine(text, u"a");
    TLegacy_Entity::AddLine(text, u" b ");
    EXPECT_EQ(text, u"a\r\n b ");
}

TEST_F(LegacyMasterRecords, PartyBlockByRole) {
    TLegacy_Entity party;
    party.Name = "Jan Kowalski";
    party.Address = "Wieś 5";
    party.PESEL = "44051401458";
    EXPECT_EQ(party.GetShortDescriptionFor(2, 3), u"Jan Kowalski\r\nWieś 5\r\nPESEL: 44051401458");
    EXPECT_EQ(party.GetShortDescriptionFor(2, 1), u"Jan Kowalski\r\nWieś 5");
    party.NIP = "5260001246";
    EXPECT_EQ(party.GetShortDescriptionFor(1, 1), u"Jan Kowalski\r\nWieś 5\r\nVAT ID: 5260001246");
    EXPECT_EQ(party.GetShortDescriptionFor(0, 1), u"");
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
    EXPECT_EQ(party.Discount, 0.3);
    EXPECT_EQ(party.ExtraText, "extra");
    EXPECT_EQ(party.Remarks, "remarks");
    party.SetDiscount(2);
    EXPECT_EQ(party.Discount, 1.0);
}

TEST_F(LegacyMasterRecords, PreserveRestoreAndClone) {
    TLegacy_Product product;
    product.Name = "before";
    product.NetPrice = 100;
    product.Preserve();
    product.Name = "after";
    product.NetPrice = 200;
    product.Restore();
    EXPECT_EQ(product.Name, "before");
    EXPECT_EQ(product.NetPrice, 100);
    EXPECT_FALSE(product.HasPreservedCopy());

    product.Preserve();
    product.Name = "kept";
    product.FreePreservationResource();
    product.Restore();  // nothing preserved: nothing rolls back
    EXPECT_EQ(product.Name, "kept");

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
    std::unique_ptr<TLegacy_BasicDataObject> blank = other.Prolifer(false);
    EXPECT_EQ(static_cast<TLegacy_Product&>(*blank).Name, "");
    EXPECT_EQ(blank->GetIDKey(), "");
    EXPECT_EQ(other.GetIDKey(), "other");
}

TEST_F(LegacyMasterRecords, SubstituteCurrenciesJoinTheCurrentList) {
    TLegacy_CurrencyData currency;
    currency.ISOCode = "HUF";
    EXPECT_EQ(currency.GetAbbreviation(), "HUF");
    currency.Sign = "Ft";
    EXPECT_EQ(currency.GetAbbreviation(), "Ft");

    EXPECT_THROW(SubstituteVoidCurrency("XYZ", 12345, 10), std::logic_error);
    TTestProductList currencies;  // any list holds the records
    TLegacy_BasicContainer* previous = Legacy_SetCurrentCurrencies(&currencies);
    TLegacy_CurrencyData* substitute = SubstituteVoidCurrency("XYZ", 12345, 10);
    Legacy_SetCurrentCurrencies(previous);
    ASSERT_EQ(currencies.GetCount(), 1);
    EXPECT_EQ(currencies.GetPointer(0), substitute);
    for (const std::string* text :
         {&substitute->Name, &substitute->Sign, &substitute->ISOCode, &substitute->NameForm1,
          &substitute->NameForm2to4, &substitute->NameForm5up, &substitute->EnglishName})
        EXPECT_EQ(*text, "XYZ");
    EXPECT_EQ(substitute->Rate, 12345);
    EXPECT_EQ(substitute->Denominator, 10);
}

}  // namespace
