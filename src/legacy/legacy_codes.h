#pragma once

// The document and discount type codes of the earlier data and the texts of
// their payment modes.

#include <cstdint>

#include "framework/core/wide_string.h"

// Document kinds: 1 VAT invoice, 2 VAT MP, 3 VAT RR, 4 correction invoice,
// 5 correction note, 6 pro forma, 7 receipt, 8 internal invoice, 9 margin
// invoice, 10 daily report, 11 incoming and 12 outgoing cash voucher,
// 13 remittance form; 0 is invalid.
using TLegacy_DocumentType = uint8_t;

// 0 none, 1 for the customer, 2 on all products sold, 3 on each product sold.
using TLegacy_DiscountType = uint8_t;

namespace Legacy {

// 1 to 13 unchanged, any other byte 0.
TLegacy_DocumentType NumToInvoiceType(uint8_t number);
uint8_t InvoiceTypeToNum(TLegacy_DocumentType type);

// 1, 2, 3 unchanged, any other value 0.
TLegacy_DiscountType NumToDiscountType(uint8_t number);
uint8_t DiscountTypeToNum(TLegacy_DiscountType type);

// The mode without its top bit, 0 to 7, gives the GUI text of "Cash",
// "Transfer", "PaidInCash", "PaidByTransfer", "CreditCard", "CashOnDelivery",
// "Compensation" or "Skip" (section "Payments") in `text`; any other mode
// leaves `text` unchanged.
void GetPaymentModeDesc(uint8_t mode, WideString& text);

// 0 "RemittanceCash", 1 "RemittanceTransfer" (section "Payments"); any other
// mode leaves `text` unchanged.
void GetRemittancePaymentModeDesc(uint8_t mode, WideString& text);

// 0 "RemittanceForCustomer", 1 "RemittancePostal" (section "Payments"); any
// other purpose leaves `text` unchanged.
void GetRemittancePurposeDesc(uint8_t purpose, WideString& text);

}  // namespace Legacy
