#pragma once

// What the item grid's filling and editing share: its language texts, the
// number cells as the grid writes them (each text with the number it stands
// for) and the numbers typed into them as their columns read them. Internal
// to products_grid_frame.cpp, products_grid_typing.cpp and
// products_grid_lines.cpp.

#include <QString>
#include <optional>
#include <string>
#include <variant>

#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/core/number_field.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_value.h"
#include "lists/grid/smart_list_view.h"
#include "model/amount_text.h"
#include "model/item_line.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/base_form.h"

namespace products_grid {

inline constexpr const char* kSection = "PRODUCTSGRIDFRAME";

inline QString Text(const char* key) {
    return TBaseForm::SectionText(kSection, key);
}

// A number cell's value as the grid writes it: its text and the number it
// stands for, kept exactly (TSmartListNumber).
inline TSmartListNumber Written(std::string text, double value, Money amount, int decimals,
                                bool amountKept) {
    TSmartListNumber number;
    number.Text = QString::fromStdString(text);
    number.Number.Given = true;
    number.Number.Value = value;
    number.Number.Amount = amount;
    number.Number.TypedDecimals = decimals;
    number.AmountKept = amountKept;
    return number;
}

// The amount in units: the double nearest its decimal.
inline double Units(Money amount) {
    return static_cast<double>(amount) / 10000.0;
}

// A value: 2 decimals in the user's locale.
inline TSmartListNumber Value(Money amount) {
    return Written(FormatCurrencyValue(amount, 2, true), Units(amount), amount, 2, true);
}

// A price with the product's decimals (4, else 2).
inline TSmartListNumber Price(Money price, int decimals) {
    const int shown = decimals == 4 ? 4 : 2;
    return Written(CurrencyToText(price, shown), Units(price), price, shown, true);
}

// A rate (the words of the rates that are no number).
inline TSmartListNumber Rate(double rate) {
    return Written(TaxRateToText(rate, true, false), rate, 0, 0, false);
}

// A discount fraction as a percentage.
inline TSmartListNumber Percent(double fraction) {
    return Written(RateToPercentText(fraction), fraction, 0, 0, false);
}

// A quantity as its part shows it (hours and minutes when typed so).
inline TSmartListNumber Quantity(const TProductQuantity& quantity) {
    TSmartListNumber number =
        Written(quantity.GetQuantityLocalText(), quantity.Quantity.GetValue(), 0, 0, false);
    number.Number.Hours = quantity.Decimal.GetValue() == 0;
    return number;
}

// Nothing for an absent column (-1).
inline void SetCell(TSmartListItem* row, int column, const TSmartListValue& value) {
    if (column >= 0)
        row->SetValues(column, value);
}

// The cell's text as UTF-8; "" for an absent column.
inline std::string CellText(const TSmartListItem* row, int column) {
    return column >= 0 ? ValueToText(row->Value(column)).toStdString() : std::string();
}

// The cell's text as wide text.
inline std::u16string CellWide(const TSmartListItem* row, int column) {
    return ValueToText(row->Value(column)).toStdU16String();
}

// The number typed into the cell, as its column read it; nothing for an
// absent column or a cell that holds what the grid wrote. Throws
// ETypedNumber with the column's refusal of a text it does not take.
inline std::optional<TFieldNumber> TypedNumber(const TSmartListItem* row, int column) {
    if (column < 0)
        return std::nullopt;
    const auto* number = std::get_if<TSmartListNumber>(&row->Value(column));
    if (number == nullptr || !number->Typed)
        return std::nullopt;
    if (number->Refused())
        throw ETypedNumber(number->Fault, number->Refusal);
    return number->Number;
}

// The number the cell stands for, typed or written (TypedNumber for a
// typed one); nothing for an absent column or a cell without a number.
inline std::optional<TFieldNumber> ShownNumber(const TSmartListItem* row, int column) {
    if (column < 0)
        return std::nullopt;
    const auto* number = std::get_if<TSmartListNumber>(&row->Value(column));
    if (number == nullptr)
        return std::nullopt;
    if (number->Typed)
        return TypedNumber(row, column);
    return number->Number;
}

// Whether the cell holds a text typed into it (read or refused).
inline bool IsTyped(const TSmartListItem* row, int column) {
    const auto* number = column >= 0 ? std::get_if<TSmartListNumber>(&row->Value(column)) : nullptr;
    return number != nullptr && number->Typed;
}

}  // namespace products_grid
