// The earlier master-data records mapped onto current objects: every field of
// the new object named by its field id, from old records with a distinct value
// in every field.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "legacy/legacy_mapping.h"

namespace {

void ExpectTexts(const TBasicDataObject& object,
                 const std::vector<std::pair<int32_t, std::string>>& expected) {
    for (const auto& [fieldId, text] : expected) {
        const TObjectProperty* property = object.GetProperty(fieldId);
        ASSERT_NE(property, nullptr) << fieldId;
        EXPECT_EQ(property->GetUTF8Text(), text) << fieldId;
    }
}

TEST(LegacyMapping, DocumentKindsAndPrintedBy) {
    const std::vector<std::pair<int, uint32_t>> kinds = {
        {0, 0}, {1, 1}, {2, 2},   {3, 3},   {4, 5},   {5, 4},   {6, 6},  {7, 7},
        {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 0}, {255, 0}};
    for (const auto& [old, kind] : kinds)
        EXPECT_EQ(Legacy::ConvertDocumentKind(static_cast<uint8_t>(old)), kind) << old;
    EXPECT_EQ(Legacy::ConvertPrintedBy(1), 1);
    EXPECT_EQ(Legacy::ConvertPrintedBy(0), 0);
    EXPECT_EQ(Legacy::ConvertPrintedBy(2), 0);
}

TEST(LegacyMapping, Customer) {
    TLegacy_Entity entity;
    entity.Name = "Przedsiębiorstwo „Łąka”";
    entity.NIP = "526-000-12-46";
    entity.Address = "ul. Polna 5\r\n62-800 Kalisz";
    entity.Phone = "62 000 00 01";
    entity.Account = "61 1090 1014 0000 0712 1981 2874";
    entity.REGON = "123456785";
    entity.KRS = "0000012345";
    entity.PESEL = "44051401458";
    entity.IdNumber = "ABC123456";
    entity.IdIssuer = "Prezydent m.st. Warszawy";
    entity.IdDate = 40000.75;
    entity.Category = 1;
    entity.ExtraText = "not carried over";
    entity.Remarks = "stały klient";
    entity.Discount = 0.05;

    TCustomer customer;
    Legacy::ConvertCustomer(customer, entity);
    ExpectTexts(customer, {{422, "Przedsiębiorstwo „Łąka”"},
                           {423, "526-000-12-46"},
                           {424, "ul. Polna 5\r\n62-800 Kalisz"},
                           {425, "62 000 00 01"},
                           {426, ""},
                           {427, ""},
                           {428, ""},
                           {429, "61 1090 1014 0000 0712 1981 2874"},
                           {430, "123456785"},
                           {431, "0000012345"},
                           {432, "44051401458"},
                           {433, "ABC123456"},
                           {434, "Prezydent m.st. Warszawy"},
                           {438, "stały klient"}});
    EXPECT_EQ(customer.IdDate.GetValue(), 40000.0);  // the time of day dropped
    EXPECT_EQ(customer.Category.GetValue(), 2u);
    EXPECT_EQ(customer.Discount.GetValue(), 0.05);

    // Categories 1 and 2 are exchanged; 0 kept; any other value leaves the default.
    const std::vector<std::pair<uint8_t, uint32_t>> categories = {{0, 0}, {1, 2}, {2, 1}};
    for (const auto& [old, expected] : categories) {
        entity.Category = old;
        TCustomer converted;
        Legacy::ConvertCustomer(converted, entity);
        EXPECT_EQ(converted.Category.GetValue(), expected) << int(old);
    }
    entity.Category = 3;
    TCustomer untouched;
    const uint32_t defaultCategory = untouched.Category.GetValue();
    Legacy::ConvertCustomer(untouched, entity);
    EXPECT_EQ(untouched.Category.GetValue(), defaultCategory);
}

TEST(LegacyMapping, ProductAndQuantity) {
    TLegacy_Product old;
    old.Name = "Żółć gęślą jaźń";
    old.Symbol = "10.51.11";
    old.Unit = "kg";
    old.NetPrice = 123456789;
    old.GrossPrice = 151851850;
    old.TaxRate = 23.0;
    old.CalculationBase = TLegacy_CalculationBase::ByGross;
    old.Discount = 0.125;

    TProduct product;
    Legacy::ConvertProduct(product, old);
    ExpectTexts(product, {{462, "Żółć gęślą jaźń"}, {463, "10.51.11"}, {464, "kg"}});
    EXPECT_EQ(product.Discount.GetValue(), 0.125);
    EXPECT_EQ(product.NetPrice.GetValue(), 123456789);
    EXPECT_EQ(product.GrossPrice.GetValue(), 151851850);
    EXPECT_EQ(product.TaxRate.GetValue(), 23.0);
    EXPECT_EQ(product.CalcBy.GetValue(), static_cast<uint32_t>(kBasisGross));

    // The exempt and not-applicable rates keep their values; each base maps.
    const std::vector<std::pair<TLegacy_CalculationBase, uint32_t>> bases = {
        {TLegacy_CalculationBase::None, kBasisNone}, {TLegacy_CalculationBase::ByNet, kBasisNet}};
    for (const double rate : {-1.0, -2.0}) {
        old.TaxRate = rate;
        for (const auto& [base, expected] : bases) {
            old.CalculationBase = base;
            TProduct converted;
            Legacy::ConvertProduct(converted, old);
            EXPECT_EQ(converted.TaxRate.GetValue(), rate);
            EXPECT_EQ(converted.CalcBy.GetValue(), expected);
        }
    }

    TLegacy_ProductQuantity quantity;
    quantity.Value = 2.5;
    quantity.IsDecimal = false;
    TProductQuantity converted;
    Legacy::ConvertQuantity(converted, quantity);
    EXPECT_EQ(converted.Decimal.GetValue(), 0);
    EXPECT_EQ(converted.Quantity.GetValue(), 2.5);
}

}  // namespace
