/*
 * Offers the stored customers in a list narrowed by one of three type-ahead filters. The
 * constructor registers all three filters with the list, and RunQuery then resets them and
 * switches on the one FilterOf finds for SearchColumn before the base class runs the query.
 * showEvent looks up the same filter to give it the focus, so SearchColumn has to be set before
 * both.
 */
#include "lists/pick/customers_pick_wnd.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>

#include "database/query_catalogue.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "lists/list_auto_search_filter_wnd.h"
#include "lists/pick/pick_window_parts.h"
#include "lists/select_result_frame.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/window_registry.h"

namespace {

// Column ids in the result of the query. The last three double as the values of SearchColumn and
// as the keys under which the filters are registered.
constexpr uint32_t kCustomerIdField = 421;
constexpr uint32_t kCustomerNameField = 422;
constexpr uint32_t kVatIdField = 423;
constexpr uint32_t kPeselField = 432;

// The order of the calls is the order of the filters in the layout; the panel becomes the Qt
// parent and owns the frame.
TListAutoSearchFilterFrame* NewFilter(QWidget* panel, QHBoxLayout* layout, const char* name) {
    auto* filter = new TListAutoSearchFilterFrame(panel);
    filter->setObjectName(name);
    filter->setFixedHeight(30);
    filter->setMinimumWidth(320);
    layout->addWidget(filter);
    return filter;
}

}  // namespace

TCustomersPickWnd::TCustomersPickWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectListBaseWnd(services, parent) {
    setObjectName("CustomersPickWnd");
    setWindowTitle("Saved customers");
    const TPickWindowParts parts = BuildPickWindowParts(*this);
    NameFilter = NewFilter(parts.TopPanel, parts.TopLayout, "NameFilter");
    NIPFilter = NewFilter(parts.TopPanel, parts.TopLayout, "NIPFilter");
    PESELFilter = NewFilter(parts.TopPanel, parts.TopLayout, "PESELFilter");
    parts.TopLayout->addStretch(1);
    BPick = parts.BPick;
    BCancel = parts.BCancel;

    // The edit window is optional: without a registration EditWnd keeps what the base class gave
    // it.
    if (IsWindowRegistered("TCustomerWnd"))
        EditWnd = GetWindowAs<TObjectBaseWnd>("TCustomerWnd", Services());
    ObjectType = ObjectType::kCustomer;
    Query->SetQuery(Dbstorage::QueryKind::kCustomerPick);
    // In the order of the names, sorted here rather than by the query.
    Query->SetOrderColumn(static_cast<int32_t>(kCustomerNameField));
    SelectResultFrame->IdField = kCustomerIdField;
    SelectResultFrame->ShowIdColumn = false;
    SelectResultFrame->SortLocally = true;
    for (TListAutoSearchFilterFrame* filter : {NameFilter, NIPFilter, PESELFilter})
        SteerPickListFrom(*this, filter->GetFilterWnd()->EValue);
    // Registration only ties each box to its column. Which filter is in force is decided anew in
    // RunQuery.
    SelectResultFrame->AddFilter(kCustomerNameField, FilterValueType::kText,
                                 NameFilter->GetFilterWnd(), fmRequired);
    SelectResultFrame->AddFilter(kVatIdField, FilterValueType::kText, NIPFilter->GetFilterWnd(),
                                 fmRequired);
    SelectResultFrame->AddFilter(kPeselField, FilterValueType::kText, PESELFilter->GetFilterWnd(),
                                 fmRequired);
    // Name, address, VAT ID, PESEL.
    SelectResultFrame->SetWidthRatios({0.3, 0.34, 0.18, 0.18});
    setMinimumSize(620, 400);
    resize(712, 450);
}

void TCustomersPickWnd::OnShellLoaded() {
    TObjectListBaseWnd::OnShellLoaded();
    const std::pair<TListAutoSearchFilterFrame*, const char*> captions[] = {
        {NameFilter, "NameFilter"}, {NIPFilter, "NIPFilter"}, {PESELFilter, "PESELFilter"}};
    // The keys equal the object names given in the constructor, but nothing links the two, so
    // renaming one does not rename the other.
    for (const auto& [filter, key] : captions)
        filter->GetFilterWnd()->SetCaption(
            QString::fromStdString(GLS_LngStr(TCustomersPickWnd::kTextSection, key)));
}

TListAutoSearchFilterFrame* TCustomersPickWnd::FilterOf(uint32_t fieldId) const {
    switch (fieldId) {
        case kCustomerNameField:
            return NameFilter;
        case kVatIdField:
            return NIPFilter;
        case kPeselField:
            return PESELFilter;
        default:
            // Null stands for "no filter shown"; RunQuery and showEvent both test for it.
            return nullptr;
    }
}

void TCustomersPickWnd::RunQuery() {
    // The window is reused, so all three are emptied and switched off first; a text left by an
    // earlier caller would otherwise go on narrowing the list through a hidden box. FilterOf
    // cannot return null for these three ids.
    for (uint32_t field : {kCustomerNameField, kVatIdField, kPeselField}) {
        SelectResultFrame->SetFilterValue(field, WideString(), false);
        FilterOf(field)->setHidden(true);
    }
    // The shown filter stands first: the layout closes up the hidden ones.
    if (TListAutoSearchFilterFrame* shown = FilterOf(SearchColumn)) {
        shown->setHidden(false);
        SelectResultFrame->SetFilterValue(SearchColumn, WideString(), true);
    }
    TObjectListBaseWnd::RunQuery();
}

void TCustomersPickWnd::showEvent(QShowEvent* event) {
    TObjectListBaseWnd::showEvent(event);
    if (TListAutoSearchFilterFrame* shown = FilterOf(SearchColumn))
        shown->GetFilterWnd()->EValue->setFocus(Qt::ActiveWindowFocusReason);
}
