#include "legacy/legacy_mapping.h"

namespace Legacy {

uint32_t ConvertDocumentKind(uint8_t oldKind) {
    if (oldKind == 4)
        return 5;
    if (oldKind == 5)
        return 4;
    return oldKind >= 1 && oldKind <= 13 ? oldKind : 0;
}

uint8_t ConvertPrintedBy(uint8_t oldValue) {
    return oldValue == 1 ? 1 : 0;
}

void ConvertCustomer(TCustomer& customer, const TLegacy_Entity& entity) {
    customer.Name.SetUTF8Text(entity.Name);
    customer.VatId.SetUTF8Text(entity.NIP);
    customer.Address.SetUTF8Text(entity.Address);
    customer.Phone.SetUTF8Text(entity.Phone);
    customer.BankAccount.SetUTF8Text(entity.Account);
    customer.Regon.SetUTF8Text(entity.REGON);
    customer.Krs.SetUTF8Text(entity.KRS);
    customer.Pesel.SetUTF8Text(entity.PESEL);
    customer.IdNumber.SetUTF8Text(entity.IdNumber);
    customer.IdIssuer.SetUTF8Text(entity.IdIssuer);
    customer.IdDate = entity.IdDate;
    switch (entity.Category) {
        case 0:
            customer.Category = 0u;
            break;
        case 1:
            customer.Category = 2u;
            break;
        case 2:
            customer.Category = 1u;
            break;
        default:
            break;
    }
    customer.Remarks.SetUTF8Text(entity.Remarks);
    customer.Discount = entity.Discount;
}

void ConvertProduct(TProduct& product, const TLegacy_Product& old) {
    product.Name.SetUTF8Text(old.Name);
    product.StatSymbol.SetUTF8Text(old.Symbol);
    product.Unit.SetUTF8Text(old.Unit);
    product.Discount = old.Discount;
    product.NetPrice = old.NetPrice;
    product.GrossPrice = old.GrossPrice;
    product.TaxRate = old.TaxRate;
    switch (old.CalculationBase) {
        case TLegacy_CalculationBase::None:
            product.CalcBy = static_cast<uint32_t>(kBasisNone);
            break;
        case TLegacy_CalculationBase::ByNet:
            product.CalcBy = static_cast<uint32_t>(kBasisNet);
            break;
        case TLegacy_CalculationBase::ByGross:
            product.CalcBy = static_cast<uint32_t>(kBasisGross);
            break;
    }
}

void ConvertQuantity(TProductQuantity& quantity, const TLegacy_ProductQuantity& old) {
    quantity.Decimal = old.IsDecimal;
    quantity.Quantity = old.Value;
}

}  // namespace Legacy
