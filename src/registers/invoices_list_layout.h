#pragma once

// How the document register presents each document kind: the catalogue
// query it runs, the store its delete command addresses, the columns it
// hides and the width shares of the columns it shows, with and without the
// payment columns. Kinds: 0 all sale documents, 1 VAT, 2 VAT MP, 3 VAT RR,
// 4 correction note, 5 correction invoice, 6 pro forma, 7 receipt, 8
// internal, 9 margin, 10 daily report.

#include <cstdint>
#include <string>
#include <vector>

#include "lists/field_id_set.h"

struct TInvoicesListLayout {
    int32_t QueryId = 0;
    // The store of the listed documents; 0 for all kinds (each row's own
    // type, field 12).
    int32_t ObjectType = 0;
    TFieldIdSet Hidden;
    // One share per shown column in column order, scaled to add up to 1.
    std::vector<double> Shares;
    int VisibleCount() const { return static_cast<int>(Shares.size()); }
};

// The layout of the listed kind (0 all, or a sale document's stored kind)
// with or without the payment columns; any other number gets the all-kinds
// layout.
TInvoicesListLayout InvoicesListLayoutOf(int kind, bool paymentColumns);

// The query parameters of the kind's query: for the all-kinds query an
// empty kinds text first, then the period's first and last day
// ("yyyy-mm-dd", empty without a chosen period) and "1" or "0" for the
// payment columns.
std::vector<std::string> InvoicesListConditions(int kind, const std::string& periodStart,
                                                const std::string& periodEnd, bool paymentColumns);
