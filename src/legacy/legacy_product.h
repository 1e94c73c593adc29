#pragma once

// A product of the earlier data (a record of products.dat and the base of the
// VAT item record) and the quantity of an item record.

#include <cstdint>
#include <string>

#include "framework/core/money.h"
#include "legacy/legacy_basic_data_object.h"

// Which price of a product is given and which one follows from it.
enum class TLegacy_CalculationBase : uint8_t { None = 0, ByNet = 1, ByGross = 2 };

// Layout: Name, Symbol, Unit (texts), NetPrice, GrossPrice (money), TaxRate
// (double), the calculation base (byte: 0 by net, 1 by gross, any other byte
// none; 255 is written for none), Discount (double, from FV161QPX07 on).
class TLegacy_Product : public TLegacy_Copyable<TLegacy_Product> {
  public:
    std::string Name;
    std::string Symbol;
    std::string Unit;
    Money NetPrice = 0;
    Money GrossPrice = 0;
    // Percent; -1 exempt, -2 not applicable.
    double TaxRate = 0.0;
    TLegacy_CalculationBase CalculationBase = TLegacy_CalculationBase::None;
    // A fraction from 0 to 1.
    double Discount = 0.0;

    // Stores the value bounded to 0..1.
    virtual void SetDiscount(double value);
    // Recomputes the price that is not the base: `base` 0 takes the stored
    // base, 1 and 2 are stored as the new base, any other value changes
    // nothing. By net the gross price follows from the net one (CalcByNet of
    // one unit); otherwise the net price follows from the gross one
    // (CalcByGross). Rates -1 and -2 count as 0. EMathError as those throw.
    virtual void CrossCalcPrices(int base);

    // Every field.
    void Copy(const TLegacy_Product& source);

    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream, const std::string& version) override;

    // The stored byte of a base and back.
    static TLegacy_CalculationBase CalculationBaseFromByte(uint8_t stored);
    static uint8_t CalculationBaseToByte(TLegacy_CalculationBase base);
};

// Layout: Value (double), IsDecimal (byte: 0 a duration, any other byte a
// decimal number; written as 0 or 1).
class TLegacy_ProductQuantity : public TLegacy_Copyable<TLegacy_ProductQuantity> {
  public:
    double Value = 0.0;
    // False: a duration, Value holding hours with the minutes as a fraction.
    bool IsDecimal = true;

    void Copy(const TLegacy_ProductQuantity& source);
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream, const std::string& version) override;
};
