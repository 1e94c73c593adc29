/*
 * Document codes pass through unchanged, while discount codes use one filter both ways: 3 stays 3,
 * 4 becomes 0.
 */
#include "legacy/legacy_codes.h"

namespace Legacy {

uint8_t InvoiceTypeToNum(TLegacy_DocumentType type) {
    return type;
}

TLegacy_DiscountType NumToDiscountType(uint8_t number) {
    return number >= 1 && number <= 3 ? number : 0;
}

uint8_t DiscountTypeToNum(TLegacy_DiscountType type) {
    return NumToDiscountType(type);
}

}  // namespace Legacy
