#pragma once

// What the item grid's filling and editing share: its language texts and
// the text forms of prices, values, rates, discounts and cells. Internal to
// products_grid_frame.cpp and products_grid_editing.cpp.

#include <QString>
#include <string>

#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "model/amount_text.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/base_form.h"

namespace products_grid {

inline constexpr const char* kSection = "PRODUCTSGRIDFRAME";

inline QString Text(const char* key) {
    return TBaseForm::SectionText(kSection, key);
}

// A value: 2 decimals in the user's locale.
inline QString Value(Money amount) {
    return QString::fromStdString(FormatCurrencyValue(amount, 2, true));
}

// A price with the product's decimals (4, else 2).
inline QString Price(Money price, int decimals) {
    return QString::fromStdString(CurrencyToText(price, decimals == 4 ? 4 : 2));
}

inline QString Rate(double rate) {
    return QString::fromStdString(TaxRateToText(rate, true, false));
}

inline QString Percent(double fraction) {
    return QString::fromStdString(RateToPercentText(fraction));
}

// Nothing for an absent column (-1).
inline void SetCell(TSmartListItem* row, int column, const QString& text) {
    if (column >= 0)
        row->SetValues(column, text);
}

// The cell's text as UTF-8; "" for an absent column.
inline std::string CellText(const TSmartListItem* row, int column) {
    return column >= 0 ? ValueToText(row->GetValues(column)).toStdString() : std::string();
}

// The cell's text as wide text.
inline std::u16string CellWide(const TSmartListItem* row, int column) {
    return ValueToText(row->GetValues(column)).toStdU16String();
}

}  // namespace products_grid
