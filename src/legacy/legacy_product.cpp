/*
 * Holds a product's prices and a quantity, and stores both field by field in a fixed order.
 * CrossCalcPrices derives the net or the gross price from the other, with the calculation base
 * naming the given one. Loading and saving must keep the same field order.
 */
#include "legacy/legacy_product.h"

#include "legacy/legacy_money.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_text.h"
#include "legacy/legacy_versions.h"

void TLegacy_Product::SetDiscount(double value) {
    // The parameter is a copy that is clamped in place, so 1.5 is stored as 1 and a NaN as 0.
    Legacy::VerifyDiscount(value);
    Discount = value;
}

void TLegacy_Product::CrossCalcPrices(int base) {
    TLegacy_CalculationBase used = CalculationBase;
    // 1 and 2 also replace the stored base, 0 works with the stored one, and any other number
    // changes nothing.
    if (base == 1 || base == 2)
        used = CalculationBase = static_cast<TLegacy_CalculationBase>(base);
    else if (base != 0)
        return;
    const double rate = (TaxRate == -1.0 || TaxRate == -2.0) ? 0.0 : TaxRate;
    Money net = 0;
    Money tax = 0;
    Money gross = 0;
    // Quantity 1 and discount 0 leave only the unit price of interest, and the line totals are
    // dropped. At 19 percent a net price of 10000 gives gross 11900. A stored base of None takes
    // the gross branch.
    if (used == TLegacy_CalculationBase::ByNet)
        Legacy::CalcByNet(NetPrice, rate, 1.0, 0.0, net, tax, gross, GrossPrice);
    else
        Legacy::CalcByGross(GrossPrice, rate, 1.0, 0.0, net, tax, gross, NetPrice);
}

void TLegacy_Product::Copy(const TLegacy_Product& source) {
    Name = source.Name;
    Symbol = source.Symbol;
    Unit = source.Unit;
    NetPrice = source.NetPrice;
    GrossPrice = source.GrossPrice;
    TaxRate = source.TaxRate;
    CalculationBase = source.CalculationBase;
    Discount = source.Discount;
}

void TLegacy_Product::SaveToStream(TStream& stream) const {
    Legacy_WriteText(stream, Name);
    Legacy_WriteText(stream, Symbol);
    Legacy_WriteText(stream, Unit);
    Legacy_WriteMoney(stream, NetPrice);
    Legacy_WriteMoney(stream, GrossPrice);
    Legacy_WriteDouble(stream, TaxRate);
    Legacy_WriteByte(stream, CalculationBaseToByte(CalculationBase));
    Legacy_WriteDouble(stream, Discount);
}

void TLegacy_Product::LoadFromStream(TStream& stream, const std::string& version) {
    Name = Legacy_ReadText(stream);
    Symbol = Legacy_ReadText(stream);
    Unit = Legacy_ReadText(stream);
    NetPrice = Legacy_ReadMoney(stream);
    GrossPrice = Legacy_ReadMoney(stream);
    TaxRate = Legacy_ReadDouble(stream);
    CalculationBase = CalculationBaseFromByte(Legacy_ReadByte(stream));
    // When the version check fails, no bytes are consumed and Discount keeps its earlier value.
    if (Legacy_RequireFileVersion("FV161QPX07", version))
        Discount = Legacy_ReadDouble(stream);
}

TLegacy_CalculationBase TLegacy_Product::CalculationBaseFromByte(uint8_t stored) {
    // The file's 0 and 1 are a different numbering from the 1 and 2 that CrossCalcPrices takes.
    if (stored == 0)
        return TLegacy_CalculationBase::ByNet;
    if (stored == 1)
        return TLegacy_CalculationBase::ByGross;
    return TLegacy_CalculationBase::None;
}

uint8_t TLegacy_Product::CalculationBaseToByte(TLegacy_CalculationBase base) {
    switch (base) {
        case TLegacy_CalculationBase::ByNet:
            return 0;
        case TLegacy_CalculationBase::ByGross:
            return 1;
        case TLegacy_CalculationBase::None:
            break;
    }
    // None is written as 255, which loads as None again; any other unknown byte also comes back as
    // 255 after a load and save.
    return 255;
}

void TLegacy_ProductQuantity::Copy(const TLegacy_ProductQuantity& source) {
    Value = source.Value;
    IsDecimal = source.IsDecimal;
}

void TLegacy_ProductQuantity::SaveToStream(TStream& stream) const {
    Legacy_WriteDouble(stream, Value);
    Legacy_WriteByte(stream, IsDecimal ? 1 : 0);
}

void TLegacy_ProductQuantity::LoadFromStream(TStream& stream, const std::string& /*version*/) {
    Value = Legacy_ReadDouble(stream);
    // Any non-zero byte counts as true and is saved again as 1.
    IsDecimal = Legacy_ReadByte(stream) != 0;
}
