/*
 * Fills and words a product list that is narrowed by name. RunQuery clears the name filter and
 * chooses query, columns and widths before the base runs the query; the after-execute hook then
 * writes display texts for prices and tax rates. The constructor ties the name box both to the
 * filter and to the row selection, so typing narrows the list while the arrow keys move in it.
 */
#include "lists/pick/products_pick_wnd.h"

#include <map>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/list_auto_search_filter_wnd.h"
#include "lists/pick/pick_window_parts.h"
#include "lists/select_result_frame.h"
#include "model/amount_text.h"
#include "model/document_kind.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/window_registry.h"

namespace {

// These are column ids, not positions: IndexOfColumn finds the position anew for each result, and
// a negative one marks a column the result lacks.
constexpr uint32_t kProductIdField = 461;
constexpr uint32_t kProductNameField = 462;
constexpr uint32_t kSymbolField = 463;
constexpr uint32_t kUnitField = 464;
constexpr uint32_t kNetPriceField = 466;
constexpr uint32_t kGrossPriceField = 467;
constexpr uint32_t kTaxRateColumn = 468;
constexpr uint32_t kPrecisionField = 470;

WideString PriceText(const WideString& canonical, int decimals) {
    // Text that CanonicalTextToMoney refuses is read as a floating-point number and rounded to
    // Money, so both paths end in the same wording by CurrencyToText.
    Money value = 0;
    if (!CanonicalTextToMoney(textconv::Utf16ToUtf8(canonical), value))
        value = RoundToMoney(CanonicalTextToFloat(textconv::Utf16ToUtf8(canonical)));  // refused
    return textconv::Utf8ToUtf16(CurrencyToText(value, decimals));
}

}  // namespace

void FormatProductPriceCells(TSelectQuery& query) {
    if (!query.Result)
        return;
    const TSelectResult& result = *query.Result;
    const int net = result.IndexOfColumn(kNetPriceField);
    const int gross = result.IndexOfColumn(kGrossPriceField);
    const int rate = result.IndexOfColumn(kTaxRateColumn);
    const int precision = result.IndexOfColumn(kPrecisionField);
    // A list holds few distinct rates: each is worded once.
    std::map<WideString, WideString> rateTexts;
    for (int r = 0; r < result.GetRecordCount(); ++r) {
        TSelectRecord* record = result.GetRecord(r);
        // Without a precision column, or with a cell that tests false, the prices of the record
        // are worded with 0 decimals.
        const TSelectField decimalsCell =
            precision >= 0 ? record->GetField(precision) : TSelectField();
        const int decimals = decimalsCell ? decimalsCell.GetAsInteger() : 0;
        for (int column : {net, gross}) {
            if (const TSelectField cell = column >= 0 ? record->GetField(column) : TSelectField())
                cell.SetDisplayText(PriceText(cell.ValueString(), decimals));
        }
        if (const TSelectField cell = rate >= 0 ? record->GetField(rate) : TSelectField()) {
            // The raw cell value is the key. With 100 rows that hold only the values 23 and 8,
            // TaxRateToText runs twice and the other 98 rows reuse the stored text.
            auto [text, added] = rateTexts.try_emplace(cell.ValueString());
            if (added)
                text->second = textconv::Utf8ToUtf16(TaxRateToText(cell.GetAsFloat(), true, false));
            cell.SetDisplayText(text->second);
        }
    }
}

TProductsPickWnd::TProductsPickWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectListBaseWnd(services, parent) {
    setObjectName("ProductsPickWnd");
    setWindowTitle("Saved products");
    // This comes first: it creates the top panel, the result frame and the pick action that the
    // rest of the constructor builds on.
    const TPickWindowParts parts = BuildPickWindowParts(*this);
    NameFilter = new TListAutoSearchFilterFrame(parts.TopPanel);
    NameFilter->setObjectName("NameFilter");
    NameFilter->setFixedHeight(30);
    NameFilter->setMinimumWidth(320);
    parts.TopLayout->addWidget(NameFilter);
    parts.TopLayout->addStretch(1);
    BPick = parts.BPick;
    BCancel = parts.BCancel;

    // The registry is asked only for a window it knows; without TProductWnd, EditWnd keeps the
    // value the base gave it.
    if (IsWindowRegistered("TProductWnd"))
        EditWnd = GetWindowAs<TObjectBaseWnd>("TProductWnd", Services());
    ObjectType = ObjectType::kProduct;
    Query->SetOrderMode(TSelectQuery::kOrderNone);
    Query->OnAfterExecute = [](TSelectQuery& query) { FormatProductPriceCells(query); };
    SelectResultFrame->IdField = kProductIdField;
    SelectResultFrame->ShowIdColumn = false;
    SelectResultFrame->SortLocally = true;
    SelectResultFrame->AutoAlign = true;
    SelectResultFrame->AddFilter(kProductNameField, FilterValueType::kText,
                                 NameFilter->GetFilterWnd(), fmRequired);
    SteerPickListFrom(*this, NameFilter->GetFilterWnd()->EValue);
    setMinimumSize(620, 400);
    resize(612, 370);
}

void TProductsPickWnd::OnShellLoaded() {
    TObjectListBaseWnd::OnShellLoaded();
    NameFilter->GetFilterWnd()->SetCaption(
        QString::fromStdString(GLS_LngStr(TProductsPickWnd::kTextSection, "NameFilter")));
}

void TProductsPickWnd::RunQuery() {
    SelectResultFrame->SetFilterValue(kProductNameField, WideString(), true);
    // DocumentKind is read on every run and not reset here, so a reused window keeps the last
    // caller's kind until another is set. Both branches set query, columns and widths, so nothing
    // remains from a run that took the other branch.
    if (DocumentKind && IsPricedGross(*DocumentKind)) {
        Query->SetQuery(Dbstorage::QueryKind::kPriceList);
        SelectResultFrame->SetShownColumns({kProductNameField, kUnitField, kGrossPriceField});
        SelectResultFrame->SetWidthRatios({0.6, 0.15, 0.25});
    } else {
        Query->SetQuery(Dbstorage::QueryKind::kProductPick);
        // The widths below don't follow this list: 0.08 belongs to the tax rate and the last 0.14
        // to the gross price, though gross is named before the rate here.
        SelectResultFrame->SetShownColumns({kProductNameField, kSymbolField, kUnitField,
                                            kNetPriceField, kGrossPriceField, kTaxRateColumn});
        // Name, symbol, unit, net price, rate, gross price (the query's order).
        SelectResultFrame->SetWidthRatios({0.4, 0.15, 0.09, 0.14, 0.08, 0.14});
    }
    TObjectListBaseWnd::RunQuery();
}

void TProductsPickWnd::showEvent(QShowEvent* event) {
    // The base handles the event first, so that its own handling can't move the focus away from
    // the box afterwards.
    TObjectListBaseWnd::showEvent(event);
    NameFilter->GetFilterWnd()->EValue->setFocus(Qt::ActiveWindowFocusReason);
}
