#pragma once

// The document and discount type codes of the earlier data.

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

// The document kind as the earlier data stores it.
uint8_t InvoiceTypeToNum(TLegacy_DocumentType type);

// 1, 2, 3 unchanged, any other value 0.
TLegacy_DiscountType NumToDiscountType(uint8_t number);
uint8_t DiscountTypeToNum(TLegacy_DiscountType type);

}  // namespace Legacy
