/*
 * Builds the product register on top of the shared dictionary list and turns selected rows into
 * one new sale document. The constructor ties four value filters, the product query and the column
 * layout to the inherited result frame, and FinishForm ends that set-up with the width shares. At
 * issue time the selection travels as row ids: each id is loaded into a full product, and pointers
 * to these products go to NewSaleDocument from the callback given to IssueAndShowDocument.
 */
#include "registers/products_list_wnd.h"

#include <memory>
#include <vector>

#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/pick/products_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/product_wnd.h"
#include "model/document_kind.h"
#include "model/product.h"
#include "shell/services/application_services.h"
#include "shell/services/sale_documents.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/window_registry.h"

namespace {

constexpr uint32_t kProductIdField = 461;
constexpr uint32_t kProductNameField = 462;
constexpr uint32_t kSymbolField = 463;
constexpr uint32_t kUnitField = 464;
constexpr uint32_t kNetPriceField = 466;
constexpr uint32_t kGrossPriceField = 467;
constexpr uint32_t kTaxRateColumn = 468;

// Where the issue menu offers a sale document of the kind with the product;
// corrections and payment documents take no product from here.
TDictionaryListWnd::TIssuePlace ProductIssuePlaceOf(TDocumentKind kind) {
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a document kind is added. The return after the switch covers values outside the
    // enumeration.
    switch (kind) {
        case kDocVat:
            return {0, false};
        case kDocVatMp:
            return {1, false};
        case kDocVatRR:
            return {2, false};
        case kDocMargin:
            return {3, false};
        case kDocReceipt:
            return {4, false};
        case kDocInternal:
            return {5, true};
        case kDocProForma:
            return {6, false};
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocDailyReport:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return {-1, false};
    }
    return {-1, false};
}

}  // namespace

TProductsListWnd::TProductsListWnd(const TApplicationServices& services, QWidget* parent)
    : TDictionaryListWnd(services, "ProductsListWnd", parent) {
    setWindowTitle("Zapisane towary");
    NameFilter = AddFilter<TListMultifilterFrame>("NameFilter", 160);
    SymbolFilter = AddFilter<TListMultifilterFrame>("SymbolFilter", 160);
    UnitTypeFilter = AddFilter<TListMultifilterFrame>("UnitTypeFilter", 160);
    TaxRateFilter = AddFilter<TListMultifilterFrame>("TaxRateFilter", 160);

    AddDocumentActions(ProductIssuePlaceOf);

    // The editor is fetched only when its class is registered; otherwise EditWnd keeps the value
    // the base gave it.
    if (IsWindowRegistered("TProductWnd"))
        EditWnd = GetWindowAs<TProductWnd>("TProductWnd", Services());
    ObjectType = ObjectType::kProduct;
    Query->SetQuery(Dbstorage::QueryKind::kProducts);
    Query->SetOrderMode(TSelectQuery::kOrderNone);
    // Works on the query it is passed and captures nothing, so the callback holds no pointer to
    // this window.
    Query->OnAfterExecute = [](TSelectQuery& query) { FormatProductPriceCells(query); };
    SelectResultFrame->IdField = kProductIdField;
    // The six fields here need six width shares in FinishForm below; those add up to 1, so a
    // column added here needs a share taken from the others.
    SelectResultFrame->SetShownColumns({kProductNameField, kSymbolField, kUnitField, kNetPriceField,
                                        kGrossPriceField, kTaxRateColumn});
    SelectResultFrame->HeaderFilterExcluded = {kNetPriceField, kGrossPriceField};
    SelectResultFrame->AddFilter(kProductNameField, FilterValueType::kText,
                                 NameFilter->GetFilterWnd(), fmRequired);
    SelectResultFrame->AddFilter(kSymbolField, FilterValueType::kText, SymbolFilter->GetFilterWnd(),
                                 fmRequired);
    SelectResultFrame->AddFilter(kUnitField, FilterValueType::kText, UnitTypeFilter->GetFilterWnd(),
                                 fmRequired);
    SelectResultFrame->AddFilter(kTaxRateColumn, FilterValueType::kText,
                                 TaxRateFilter->GetFilterWnd(), fmRequired);
    // Name, symbol, unit, net price, tax rate, gross price.
    FinishForm({0.4, 0.15, 0.09, 0.14, 0.08, 0.14});
}

void TProductsListWnd::NewSaleDocumentForSelected(int kind) {
    const int count = SelectResultFrame->GetSelCount();
    if (count == 0)
        return;
    // `loaded` owns the products, while `products` lists plain pointers to them in the same order.
    // Each product has its own allocation, so the pointers stay valid while the vector grows. The
    // callback below captures by reference, so both containers must live until
    // IssueAndShowDocument has returned.
    std::vector<std::unique_ptr<TProduct>> loaded;
    TProductSelection products;
    for (int n = 0; n < count; ++n) {
        auto product = std::make_unique<TProduct>();
        product->Id = SelectResultFrame->GetSelectedId(n);
        product->LoadFrom(Services().Database.Server(), 0);
        // The pointer has to be taken before the move in the next step, which leaves `product`
        // null.
        products.push_back(product.get());
        loaded.push_back(std::move(product));
    }
    IssueAndShowDocument("TInvoicesListWnd", kind, [&](int& madeKind) {
        return NewSaleDocument(Services(), madeKind, false, nullptr, &products, this);
    });
}
