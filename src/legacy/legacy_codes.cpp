#include "legacy/legacy_codes.h"

#include "platform/translation/lookup.h"

namespace Legacy {

TLegacy_DocumentType NumToInvoiceType(uint8_t number) {
    return number >= 1 && number <= 13 ? number : 0;
}

uint8_t InvoiceTypeToNum(TLegacy_DocumentType type) {
    return type;
}

TLegacy_DiscountType NumToDiscountType(uint8_t number) {
    return number >= 1 && number <= 3 ? number : 0;
}

uint8_t DiscountTypeToNum(TLegacy_DiscountType type) {
    return NumToDiscountType(type);
}

void GetPaymentModeDesc(uint8_t mode, WideString& text) {
    static constexpr const char* kKeys[8] = {"Cash",           "Transfer",   "PaidInCash",
                                             "PaidByTransfer", "CreditCard", "CashOnDelivery",
                                             "Compensation",   "Skip"};
    const uint8_t index = mode & 0x7F;
    if (index < 8)
        text = GLS_LngStrW("Payments", kKeys[index]);
}

void GetRemittancePaymentModeDesc(uint8_t mode, WideString& text) {
    if (mode == 0)
        text = GLS_LngStrW("Payments", "RemittanceCash");
    else if (mode == 1)
        text = GLS_LngStrW("Payments", "RemittanceTransfer");
}

void GetRemittancePurposeDesc(uint8_t purpose, WideString& text) {
    if (purpose == 0)
        text = GLS_LngStrW("Payments", "RemittanceForCustomer");
    else if (purpose == 1)
        text = GLS_LngStrW("Payments", "RemittancePostal");
}

}  // namespace Legacy
