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

    // The name.
    std::string GetIDKey() const override;

    // Store |value|; EMathError for the one count without a positive twin.
    virtual void SetNetPrice(Money value);
    virtual void SetGrossPrice(Money value);
    // Stores a rate of 0 or more, -1 or -2; any other value stores 0.
    virtual void SetTaxRate(double value);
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

    // A decimal value with four decimals and grouping (editable: the user
    // locale's FloatToStrEx; else the GUI language's number format), trailing
    // zeros and a bare separator dropped. A duration as hours, ':' and two
    // digits of minutes (2:30; "-" before a negative value; 60 minutes stay
    // 60). "" for a value that is not a number.
    static std::string ValueToString(double value, bool editable, bool isDecimal);
    // True when the text holds exactly one ':'.
    static bool IsTimeString(const std::string& text);
    // A time string gives |hours| + |minutes| / 60 (minutes above 59 carried
    // into the hours; never negative); any other text StrToFloatEx. Throws
    // ELegacy_ConvertError for a malformed number.
    static double StringToValue(const std::string& text);
};
