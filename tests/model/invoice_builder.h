#pragma once

// Builds invoices line by line for the tests and the benchmarks:
// amounts written as decimal text ("10.01"), one call per line.

#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "model/calc_mode.h"
#include "model/regular_invoice.h"

// "12.34" as money.
inline Money Amount(const std::string& text) {
    return RoundToMoney(CanonicalTextToFloat(text));
}

struct TLineInput {
    double Rate;
    std::string Net;
    std::string Gross;
    uint32_t Basis = kBasisNet;
    double Quantity = 1.0;
    std::u16string Name = u"Item";
    std::u16string Unit = u"szt.";
};

// Appends a new line of the class to `list`, its snapshot and quantity
// filled from the input.
template <class TLine>
TLine& AddLineTo(TBasicObjectList& list, const TLineInput& input) {
    auto* line = new TLine();
    list.AddItem(line);
    TProduct& product = *line->GetProduct();
    product.Name = input.Name;
    product.Unit = input.Unit;
    product.TaxRate = input.Rate;
    product.NetPrice = Amount(input.Net);
    product.GrossPrice = Amount(input.Gross);
    product.CalcBy = input.Basis;
    product.PriceDecimals = 2;
    line->GetQuantity()->Quantity = input.Quantity;
    return *line;
}

inline TRegInvoiceRecord& AddLine(TRegularInvoice& invoice, const TLineInput& input) {
    return AddLineTo<TRegInvoiceRecord>(*invoice.GetRecords(), input);
}

inline void SetCalcMode(TBasicInvoice& invoice, TCalcMode mode) {
    invoice.GetInvoiceData()->CalcMode = StoredCalcMode(mode);
}

// The document in `currency`, recalculated into `second` at `rate` per
// `denominator` units, the triple converted in `recalcMode`.
inline void SetSecondCurrency(TBasicInvoice& invoice, uint32_t currency, uint32_t second,
                              double rate, int32_t denominator, uint32_t recalcMode) {
    TBasicDocumentData& data = *invoice.GetData();
    data.Currency = currency;
    data.Recalculate = true;
    data.RecalcCurrency = second;
    data.ExchangeRate = rate;
    data.Denominator = denominator;
    data.RecalcMode = recalcMode;
}
