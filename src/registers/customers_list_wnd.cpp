/*
 * Sets up the customer list on top of the shared dictionary form and starts new documents for the
 * selected customer. The constructor adds the filters and the document actions first, then
 * configures the query and the columns, ties each filter to its column, and ends with FinishForm,
 * which relies on all of that. A triggered document action comes back through IssueDocument, which
 * chooses the sale or the payment path. Both paths load the customer afresh by its selected id and
 * leave running the editor and refreshing to IssueAndShowDocument.
 */
#include "registers/customers_list_wnd.h"

#include <QAction>

#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/customer_wnd.h"
#include "model/customer.h"
#include "model/document_kind.h"
#include "shell/services/application_services.h"
#include "shell/services/payment_documents.h"
#include "shell/services/sale_documents.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/window_registry.h"

namespace {

constexpr uint32_t kCustomerIdField = 421;
constexpr uint32_t kCustomerNameField = 422;
constexpr uint32_t kVatIdField = 423;
constexpr uint32_t kAddressField = 424;
constexpr uint32_t kPeselField = 432;

// Where the issue menu offers a document of the kind for the customer: the
// sale documents, the corrections and internal ones, the payment documents.
TDictionaryListWnd::TIssuePlace CustomerIssuePlaceOf(TDocumentKind kind) {
    // There is no default label, so a compiler that checks enum switches can report a kind left
    // out. Places run from 0 to 10 without repeats, and the separators before 5 and 8 split the
    // menu into the groups 0-4, 5-7 and 8-10.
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
        case kDocCorrectionInvoice:
            return {5, true};
        case kDocInternal:
            return {6, false};
        case kDocProForma:
            return {7, false};
        case kDocKP:
            return {8, true};
        case kDocKW:
            return {9, false};
        case kDocRemittance:
            return {10, false};
        case kDocCorrectionNote:
        case kDocDailyReport:
            return {-1, false};
    }
    // Reached only by a value that is none of the listed kinds, which is then not offered either.
    return {-1, false};
}

}  // namespace

TCustomersListWnd::TCustomersListWnd(const TApplicationServices& services, QWidget* parent)
    : TDictionaryListWnd(services, "CustomersListWnd", parent) {
    setWindowTitle("Zapisani kontrahenci");
    NameFilter = AddFilter<TListMultifilterFrame>("NameFilter", 180);
    NipFilter = AddFilter<TListMultifilterFrame>("NipFilter", 180);
    PeselFilter = AddFilter<TListMultifilterFrame>("PeselFilter", 180);
    AddressFilter = AddFilter<TListFilterFrame>("AddressFilter", 180);

    // Must come before FinishForm, whose UpdateActionStates walks the DocumentActions filled here.
    AddDocumentActions(CustomerIssuePlaceOf);

    if (IsWindowRegistered("TCustomerWnd"))
        EditWnd = GetWindowAs<TCustomerWnd>("TCustomerWnd", Services());
    // The left side is the inherited member, the right side a scope of the same name: lookup
    // before "::" ignores variables, so the two don't clash.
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

void TCustomersListWnd::IssueDocument(int kind) {
    // The number is the one AddDocumentActions stored with the action, after StoredKind.
    if (IsPaymentDocKind(static_cast<TDocumentKind>(kind)))
        NewPaymentDocumentForSelected(kind);
    else
        NewSaleDocumentForSelected(kind);
}

void TCustomersListWnd::NewSaleDocumentForSelected(int kind) {
    // The menu is already disabled for other selections, but this method is public and virtual, so
    // it checks for itself.
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    TCustomer customer;
    customer.Id = SelectResultFrame->GetSelectedId(0);
    customer.LoadFrom(Services().Database.Server(), 0);
    // The lambda holds customer by reference, so it must run before this method returns. It passes
    // on madeKind rather than kind, which lets the editor change the kind the caller sees.
    IssueAndShowDocument("TInvoicesListWnd", kind, [&](int& madeKind) {
        return NewSaleDocument(Services(), madeKind, false, &customer, nullptr, this);
    });
}

void TCustomersListWnd::NewPaymentDocumentForSelected(int kind) {
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    TCustomer customer;
    customer.Id = SelectResultFrame->GetSelectedId(0);
    customer.LoadFrom(Services().Database.Server(), 0);
    IssueAndShowDocument("TSlipsListWnd", kind, [&](int& madeKind) {
        return NewPaymentDocument(Services(), madeKind, &customer, this);
    });
}
