#pragma once

// Which list columns are read whole or not at all: a NIP, a document number
// or a date cut short with an ellipsis is no NIP, number or date. Every list
// keeps such a column as wide as its widest value; the free texts (names,
// addresses, remarks, products) share the width that is left, and a cell cut
// short shows its whole text in its tooltip.

#include <cstdint>

// The numbers, amounts, dates and times (by the column's type code), and the
// texts that identify (by field id): document numbers, tax and personal
// numbers, company register numbers, identity cards, bank accounts,
// telephone and fax numbers, product symbols and currency codes.
bool IsIdentifierColumn(uint32_t fieldId, uint32_t columnType);
