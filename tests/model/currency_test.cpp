/*
 * Pins down how a currency is stored, created and classified. A filled record is compared with its
 * exact bytes, a factory-built object with the expected starting values and property list, and a
 * table of ISO codes with the withdrawn test. The tests share no state.
 */
#include "model/currency.h"

#include <gtest/gtest.h>

#include <utility>

#include "framework/objects/object_factory.h"
#include "model_test_support.h"

namespace {

TEST(Currency, RecordHoldsTheFieldsInDictionaryOrder) {
    TCurrency euro;
    euro.Id = 11;
    euro.NamePl = u"euro";
    euro.NameEn = u"euro";
    euro.IsoCode = u"EUR";
    euro.Sign = u"€";
    euro.RateTable = u"A";
    euro.Denominator = 100;
    // 4.25 and 45000 have exact binary forms, so the expected bytes hold no rounding: 4.25 is
    // 0x4011000000000000, written lowest byte first as 0000000000001140.
    euro.CurrentRate = 4.25;
    euro.RateDate = 45000.0;
    EXPECT_EQ(RecordHex(euro),
              "0B000000"            // id
              "046575726F"          // 322 Polish name
              "00"                  // 323 plural for 2 to 4
              "00"                  // 324 plural for 5 and more
              "046575726F"          // 325 English name
              "03455552"            // 326 ISO code
              "03E282AC"            // 327 sign, UTF-8
              "0141"                // 328 rate table
              "64000000"            // 329 denominator
              "0000000000001140"    // 330 rate 4.25
              "0000000000F9E540");  // 331 rate date (2023-03-15)
}

TEST(Currency, DefaultsAndFactory) {
    // Comes before the factory call, which finds the class by its type code.
    RegisterCurrencyClasses();
    const auto object = CreateDataObject(ObjectType::kCurrency, true);
    const auto* currency = dynamic_cast<const TCurrency*>(object.get());
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(currency->TypeId, ObjectType::kCurrency);
    EXPECT_EQ(currency->Denominator.GetValue(), 1u);
    EXPECT_EQ(currency->CurrentRate.GetValue(), 1.0);
    EXPECT_EQ(currency->RateDate.GetValue(), kNullDate);
    EXPECT_EQ(currency->GetPropertyCount(), 10);
    // Ten properties numbered from 322 to 331 without a gap: index 0 is 322 and index 9 is 331.
    // The id is written in the record but is not among them.
    EXPECT_EQ(currency->GetPropertyAt(0)->GetFieldId(), 322);
    EXPECT_EQ(currency->GetPropertyAt(9)->GetFieldId(), 331);
}

}  // namespace

namespace {

// The currencies no longer in use, among those of the currency table that
// are: what the pick list marks.
TEST(Currency, WithdrawnCurrenciesAreKnownByTheirIsoCode) {
    // Case is ignored ("hrk"), but the whole code must match: "HR" and "HRKX" are not HRK, and an
    // empty code is not withdrawn.
    const std::pair<const char*, bool> cases[] = {
        {"EEK", true},  {"LTL", true},  {"LVL", true},   {"HRK", true},  {"hrk", true},
        {"BYR", true},  {"VEF", true},  {"ZMK", true},   {"MRO", true},  {"STD", true},
        {"EUR", false}, {"PLN", false}, {"BYN", false},  {"ZMW", false}, {"BGN", false},
        {"", false},    {"HR", false},  {"HRKX", false},
    };
    for (const auto& [code, withdrawn] : cases)
        EXPECT_EQ(IsWithdrawnCurrency(code), withdrawn) << code;
}

}  // namespace
