#include "registers/products_list_wnd.h"

#include <QHBoxLayout>
#include <memory>
#include <vector>

#include "database/query_catalogue.h"
#include "editors/masterdata/product_wnd.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/products_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "model/product.h"
#include "shell/services/sale_documents.h"
#include "shell/window_registry.h"

namespace {

constexpr uint32_t kIdField = 461;
constexpr uint32_t kNameField = 462;
constexpr uint32_t kSymbolField = 463;
constexpr uint32_t kUnitField = 464;
constexpr uint32_t kNetPriceField = 466;
constexpr uint32_t kGrossPriceField = 467;
constexpr uint32_t kTaxRateField = 468;

TListMultifilterFrame* NewFilter(QWidget* panel, QHBoxLayout* layout, const char* name) {
    auto* filter = new TListMultifilterFrame(panel);
    filter->setObjectName(name);
    filter->setMinimumWidth(160);
    layout->addWidget(filter, 1);
    return filter;
}

}  // namespace

TProductsListWnd::TProductsListWnd(QWidget* parent)
    : TDictionaryListWnd("ProductsListWnd", parent) {
    setWindowTitle("Zapisane towary");
    NameFilter = NewFilter(FiltersPanelBox, FiltersLayout, "NameFilter");
    SymbolFilter = NewFilter(FiltersPanelBox, FiltersLayout, "SymbolFilter");
    UnitTypeFilter = NewFilter(FiltersPanelBox, FiltersLayout, "UnitTypeFilter");
    TaxRateFilter = NewFilter(FiltersPanelBox, FiltersLayout, "TaxRateFilter");

    AddDocumentAction("ANewVAT", 1);
    AddDocumentAction("ANewVATMP", 2);
    AddDocumentAction("ANewVATRR", 3);
    AddDocumentAction("ANewMargin", 9);
    AddDocumentAction("ANewReceipt", 7);
    AddDocumentAction("ANewInternal", 8, true);
    AddDocumentAction("ANewProForma", 6);

    if (IsWindowRegistered("TProductWnd"))
        EditWnd = GetWindowAs<TProductWnd>("TProductWnd");
    ObjectType = ObjectType::kProduct;
    Query->SetQuery(Dbstorage::QueryKind::kProducts);
    Query->SetOrderMode(TSelectQuery::kOrderNone);
    Query->OnAfterExecute = [](TSelectQuery& query) { FormatProductPriceCells(query); };
    SelectResultFrame->IdField = kIdField;
    SelectResultFrame->SetShownColumns(
        {kNameField, kSymbolField, kUnitField, kNetPriceField, kGrossPriceField, kTaxRateField});
    SelectResultFrame->HeaderFilterExcluded = {kNetPriceField, kGrossPriceField};
    SelectResultFrame->AddFilter(kNameField, FilterValueType::kText, NameFilter->GetFilterWnd(),
                                 fmRequired);
    SelectResultFrame->AddFilter(kSymbolField, FilterValueType::kText, SymbolFilter->GetFilterWnd(),
                                 fmRequired);
    SelectResultFrame->AddFilter(kUnitField, FilterValueType::kText, UnitTypeFilter->GetFilterWnd(),
                                 fmRequired);
    SelectResultFrame->AddFilter(kTaxRateField, FilterValueType::kText,
                                 TaxRateFilter->GetFilterWnd(), fmRequired);
    // Name, symbol, unit, net price, tax rate, gross price.
    FinishForm({0.4, 0.15, 0.09, 0.14, 0.08, 0.14});
}

int& TProductsListWnd::MenuClicks() const {
    static int clicks = 0;
    return clicks;
}

void TProductsListWnd::NewSaleDocumentForSelected(int kind) {
    const int count = SelectResultFrame->GetSelCount();
    if (count == 0)
        return;
    std::vector<std::unique_ptr<TProduct>> loaded;
    TProductSelection products;
    for (int n = 0; n < count; ++n) {
        auto product = std::make_unique<TProduct>();
        product->Id = SelectResultFrame->GetSelectedId(n);
        product->Load(0);
        products.push_back(product.get());
        loaded.push_back(std::move(product));
    }
    IssueAndShowDocument("TInvoicesListWnd", kind, [&](int& madeKind) {
        return NewSaleDocument(madeKind, false, nullptr, &products, this);
    });
}
