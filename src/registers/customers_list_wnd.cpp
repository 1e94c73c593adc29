#include "registers/customers_list_wnd.h"

#include <QAction>

#include "database/query_catalogue.h"
#include "editors/masterdata/customer_wnd.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "model/customer.h"
#include "shell/services/payment_documents.h"
#include "shell/services/sale_documents.h"
#include "shell/window_registry.h"

namespace {

constexpr uint32_t kCustomerIdField = 421;
constexpr uint32_t kCustomerNameField = 422;
constexpr uint32_t kVatIdField = 423;
constexpr uint32_t kAddressField = 424;
constexpr uint32_t kPeselField = 432;

}  // namespace

TCustomersListWnd::TCustomersListWnd(QWidget* parent)
    : TDictionaryListWnd("CustomersListWnd", parent) {
    setWindowTitle("Zapisani kontrahenci");
    NameFilter = AddFilter<TListMultifilterFrame>("NameFilter", 180);
    NipFilter = AddFilter<TListMultifilterFrame>("NipFilter", 180);
    PeselFilter = AddFilter<TListMultifilterFrame>("PeselFilter", 180);
    AddressFilter = AddFilter<TListFilterFrame>("AddressFilter", 180);

    AddDocumentAction("ANewVAT", 1);
    AddDocumentAction("ANewVATMP", 2);
    AddDocumentAction("ANewVATRR", 3);
    AddDocumentAction("ANewMargin", 9);
    AddDocumentAction("ANewReceipt", 7);
    AddDocumentAction("ANewCrt", 5, true);
    AddDocumentAction("ANewInternal", 8);
    AddDocumentAction("ANewProForma", 6);
    AddDocumentAction("ANewKP", 11, true);
    AddDocumentAction("ANewKW", 12);
    AddDocumentAction("ANewRemittance", 13);

    if (IsWindowRegistered("TCustomerWnd"))
        EditWnd = GetWindowAs<TCustomerWnd>("TCustomerWnd");
    ObjectType = ObjectType::kCustomer;
    Query->SetQuery(Dbstorage::QueryKind::kCustomers);
    Query->SetOrderMode(TSelectQuery::kOrderNone);
    SelectResultFrame->IdField = kCustomerIdField;
    SelectResultFrame->SetShownColumns(
        {kCustomerNameField, kVatIdField, kAddressField, kPeselField});
    SelectResultFrame->AddFilter(kCustomerNameField, FilterValueType::kText,
                                 NameFilter->GetFilterWnd(), fmRequired);
    AddressFilter->GetFilterWnd()->SetEditable(true);
    SelectResultFrame->AddFilter(kAddressField, FilterValueType::kText,
                                 AddressFilter->GetFilterWnd(), fmRequired);
    SelectResultFrame->AddFilter(kVatIdField, FilterValueType::kText, NipFilter->GetFilterWnd(),
                                 fmRequired);
    SelectResultFrame->AddFilter(kPeselField, FilterValueType::kText, PeselFilter->GetFilterWnd(),
                                 fmRequired);
    // Name, address, VAT ID, PESEL.
    FinishForm({0.3, 0.3, 0.2, 0.2});
}

int& TCustomersListWnd::MenuClicks() const {
    static int clicks = 0;
    return clicks;
}

void TCustomersListWnd::IssueDocument(int kind) {
    if (kind >= 11)
        NewPaymentDocumentForSelected(kind);
    else
        NewSaleDocumentForSelected(kind);
}

void TCustomersListWnd::NewSaleDocumentForSelected(int kind) {
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    TCustomer customer;
    customer.Id = SelectResultFrame->GetSelectedId(0);
    customer.Load(0);
    IssueAndShowDocument("TInvoicesListWnd", kind, [&](int& madeKind) {
        return NewSaleDocument(madeKind, false, &customer, nullptr, this);
    });
}

void TCustomersListWnd::NewPaymentDocumentForSelected(int kind) {
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    TCustomer customer;
    customer.Id = SelectResultFrame->GetSelectedId(0);
    customer.Load(0);
    IssueAndShowDocument("TSlipsListWnd", kind, [&](int& madeKind) {
        return NewPaymentDocument(madeKind, &customer, this);
    });
}
