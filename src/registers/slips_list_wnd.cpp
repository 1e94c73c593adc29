/*
 * Shows the stored payment documents in a filtered list and lets the user open, create, clone,
 * delete, print and sum them. The kind chosen in DocumentTypeFrame steers much of this:
 * QueryOfKind turns it into a query, an object type and a caption key, and ApplyKindLayout sets up
 * the query and the frame before the data is read. Actions take the types, ids and parent links
 * they need from hidden fields of the selected rows. Busy is shared with the print run and keeps
 * the window open while it is set.
 */
#include "registers/slips_list_wnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "database/payment_queries.h"
#include "database/run_database.h"
#include "editors/option_frames.h"
#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/list_filter.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/list_search.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/obj_list_side_panel_frame.h"
#include "lists/panel_period_filter_wnd.h"
#include "lists/reports/export_report_wnd.h"
#include "lists/select_result_frame.h"
#include "model/document_kind.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "registers/document_list_fields.h"
#include "registers/document_list_parts.h"
#include "shell/info/hints.h"
#include "shell/services/application_services.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/payment_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"

namespace {

constexpr uint32_t kSlipTitleField = 785;
constexpr uint32_t kSlipCurrencyField = 786;
constexpr uint32_t kSlipCustomerField = 787;

// What the list does for a kind of payment document: its query, object
// type and caption key when the list shows that kind alone, and its
// new-document action. Every other value (0: all payment documents) has
// the query of them all and no action.
struct TKindQuery {
    int32_t QueryId;
    int32_t ObjectType;
    const char* Caption;
    // A pointer to member, so the table can be built without a window; NewDocumentActions applies
    // it to `this`. Null means that the kind has no new-document action.
    QAction* TSlipsListWnd::*NewAction;
};
constexpr TKindQuery kAllSlipsQuery = {Dbstorage::QueryKind::kPaymentDocuments, 0, "Caption",
                                       nullptr};
TKindQuery KindQueryOf(TDocumentKind kind) {
    const auto type = static_cast<int32_t>(DocumentKindToTypeId(kind));
    // The kinds that do not belong here are listed instead of caught by a default label, so a
    // compiler warning can point to this switch when an enumerator is added.
    switch (kind) {
        case kDocKP:
            return {Dbstorage::QueryKind::kIncomingVouchers, type, "CaptionKP",
                    &TSlipsListWnd::ANewKP};
        case kDocKW:
            return {Dbstorage::QueryKind::kOutgoingVouchers, type, "CaptionKW",
                    &TSlipsListWnd::ANewKW};
        case kDocRemittance:
            return {Dbstorage::QueryKind::kRemittanceForms, type, "CaptionRemittance",
                    &TSlipsListWnd::ANewRemittance};
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
            break;  // not in this list
    }
    return kAllSlipsQuery;
}
// Turns the number from the type frame into a table entry. Zero and negative numbers are stopped
// before the cast, which would otherwise make 4294967295 of -1. A number DocumentKindOf does not
// know falls back to the query of all documents as well.
TKindQuery QueryOfKind(int listed) {
    const std::optional<TDocumentKind> kind =
        listed > 0 ? DocumentKindOf(static_cast<uint32_t>(listed)) : std::nullopt;
    return kind ? KindQueryOf(*kind) : kAllSlipsQuery;
}

// Width shares of the nine shown columns (number, issue date, recipient,
// remitter, title, invoice, amount, balance, currency).
const std::vector<double> kShares = {0.09, 0.09, 0.2, 0.2, 0.09, 0.09, 0.09, 0.09, 0.06};

}  // namespace

TSlipsListWnd::TSlipsListWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectListBaseWndEx(services, parent) {
    setObjectName("SlipsListWnd");
    setWindowTitle("Zapisane dokumenty dodatkowe");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);

    // The filter panel and the strip used below come from this call, so it has to be the first
    // step of the layout. `parts` then gathers the widgets that the later set-up calls work on.
    TDocumentListParts parts = BuildDocumentListTop(*this);
    QWidget* filters = parts.FiltersPanel;
    QHBoxLayout* strip = parts.Strip;
    DocumentTypeFrame = new TPaymentDocumentTypeFrame(filters);
    DocumentTypeFrame->setObjectName("DocumentTypeFrame");
    parts.KindColumn->addWidget(DocumentTypeFrame);
    parts.KindColumn->addStretch(1);
    // The customer and title filters share the rest of the strip, 11 to 9,
    // the customer's at most 2.2 and the title's 1.8 times the period's.
    auto* customerPanel = new QWidget(filters);
    customerPanel->setObjectName("CustomerFilterPanel");
    auto* customerLayout = new QVBoxLayout(customerPanel);
    customerLayout->setContentsMargins(0, 0, 0, 0);
    CustomerFilter = new TListFilterFrame(customerPanel);
    CustomerFilter->setObjectName("CustomerFilter");
    customerLayout->addWidget(CustomerFilter);
    customerPanel->setMinimumWidth(150);
    // Integer arithmetic, multiplied before it is divided: 233 * 22 / 10 gives 512, and the title
    // panel's 233 * 18 / 10 gives 419.
    customerPanel->setMaximumWidth(233 * 22 / 10);
    strip->addWidget(customerPanel, 11);
    auto* agreementPanel = new QWidget(filters);
    agreementPanel->setObjectName("AgreementFilterPanel");
    auto* agreementLayout = new QVBoxLayout(agreementPanel);
    agreementLayout->setContentsMargins(0, 0, 0, 0);
    AgreementFilter = new TProductsFilterFrame(agreementPanel);
    AgreementFilter->setObjectName("AgreementFilter");
    agreementLayout->addWidget(AgreementFilter);
    agreementPanel->setMinimumWidth(120);
    agreementPanel->setMaximumWidth(233 * 18 / 10);
    strip->addWidget(agreementPanel, 9);
    strip->addStretch(0);
    BuildDocumentListBottom(parts);
    KeepParts(parts);
    OpeningFocus = FirstStripControl(parts);
    TSelectResultFrame* frame = parts.Frame;

    // The window's own actions beside the base's.
    ANewKP = NewListAction(ActionList, "ANewKP", "Dowód wpłaty KP...");
    ANewKW = NewListAction(ActionList, "ANewKW", "Dowód wypłaty KW...");
    ANewRemittance = NewListAction(ActionList, "ANewRemittance", "Polecenie przelewu...");
    AClone = NewListAction(ActionList, "AClone", "Klonuj...");
    AOpenParent = NewListAction(ActionList, "AOpenParent", "Otwórz dokument nadrzędny...");
    APrintDocs = NewListAction(ActionList, "APrintDocs", "Drukuj");
    AAdvancedPrintDocs = NewListAction(ActionList, "AAdvancedPrintDocs", "Ustawienia...");

    BuildListMenus(this, {{AOpen, AClone, AOpenParent}, {ASelectAll, ADelete}}, APrint,
                   {APdf, AHtml, AXls, ACsv});
    popPrintDocuments =
        AddDocumentsMenu("popPrintDocuments", "Drukuj dokumenty", {APrintDocs}, AAdvancedPrintDocs);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ARefresh);
    PopupNew->addActions({ANewKP, ANewKW, ANewRemittance});
    // NewDocumentActions reads the action pointers, so this loop must follow their creation above.
    // The kind is copied into each lambda, because the loop variable is gone when the action
    // fires; StoredKind is asked only at that moment.
    for (const auto& [action, kind] : NewDocumentActions())
        connect(action, &QAction::triggered, this, [this, kind = kind] {
            Guarded([&] { NewDocumentOfKind(static_cast<int>(StoredKind(kind))); });
        });

    connect(AClone, &QAction::triggered, this, [this] { Guarded([&] { CloneSelected(); }); });
    connect(AOpenParent, &QAction::triggered, this, [this] { Guarded([&] { OpenParent(); }); });
    connect(APrintDocs, &QAction::triggered, this, [this] { Guarded([&] { PrintSelected(); }); });
    connect(AAdvancedPrintDocs, &QAction::triggered, this,
            [this] { Guarded([&] { PrintWithOptions(); }); });
    connect(BNew, &QPushButton::clicked, this, [this] { PopupMenuAt(BNew, PopupNew); });
    connect(BMenu, &QPushButton::clicked, this, [this] { Guarded([&] { BMenuClick(); }); });
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);

    // The result frame.
    SetSelectResultFrame(frame);
    // One row per stored document, its type in a column of its own.
    TypeField = kObjectTypeField;
    BindActions();
    UseReportDialogs("TPrintDocumentsReportWnd", "TDocumentsHtmlReportWnd",
                     "TDocumentsPdfReportWnd");
    SetUpDocumentList(*this, parts, PopupMenu, kPaymentDocumentIdField);
    frame->OnSelectionChanged = [this](TSelectResultFrame&) { OnSelectionChanged(); };
    frame->OnListChanged = [this](TSelectResultFrame&) { Guarded([&] { UpdateCaption(); }); };
    // Amounts in different currencies cannot be added up meaningfully, so sums are allowed only
    // while the selected rows share one currency.
    frame->OnSumsAllowed = [this](TSelectResultFrame&, bool& allowed) {
        allowed = RowsShareCurrency(true);
    };
    // The parties, the title and the amounts get no header filter.
    frame->HeaderFilterExcluded = {762, 764, 766, 784, kSlipTitleField};

    SetUpIssueDateFilters(parts, kIssueDateField, Services().Settings);
    CustomerFilter->GetFilterWnd()->SetEditable(true);
    AgreementFilter->GetFilterWnd()->SetEditable(true);
    frame->AddFilter(kSlipCustomerField, FilterValueType::kText, CustomerFilter->GetFilterWnd(),
                     fmRequired);
    frame->AddFilter(kSlipTitleField, FilterValueType::kText, AgreementFilter->GetFilterWnd(),
                     fmRequired);

    // Set before Changed is connected, so that the initial choice does not start a reload from
    // inside the constructor.
    DocumentTypeFrame->SetValue(11);
    connect(DocumentTypeFrame, &TOptionComboFrame::Changed, this,
            [this] { Guarded([&] { ReloadForKind(); }); });

    // Scales the minimum width with the screen's logical resolution: 1100 pixels at 120 dpi, 880
    // at 96 dpi. Multiplying first keeps the integer division from losing the fraction.
    setMinimumWidth(1100 * logicalDpiX() / 120);
    resize(1192, 680);
    UpdateActionStates();
}

TSlipsListWnd::~TSlipsListWnd() = default;

int TSlipsListWnd::GetKind() const {
    return DocumentTypeFrame->GetValue();
}

void TSlipsListWnd::OnShellLoaded() {
    TObjectListBaseWndEx::OnShellLoaded();
    // Replaces the captions set in the constructor with looked-up texts. The keys equal the
    // actions' names except for AClone, whose text is stored under "AOpenAsNew".
    const std::pair<QAction*, const char*> captions[] = {
        {ANewKP, "ANewKP"},
        {ANewKW, "ANewKW"},
        {ANewRemittance, "ANewRemittance"},
        {AClone, "AOpenAsNew"},
        {AOpenParent, "AOpenParent"},
        {APrintDocs, "APrintDocs"},
        {AAdvancedPrintDocs, "AAdvancedPrintDocs"}};
    for (const auto& [action, key] : captions)
        action->setText(Text(key));
    popPrintDocuments->setTitle(Text("popPrintDocuments"));
    // This menu's title is read from the section of the base list, unlike the titles above, which
    // go through Text.
    popSaveReportAs->setTitle(
        QString::fromStdString(GLS_LngStr("BASEOBJECTLISTWND", "popSaveReportAs")));
    SelectCurrentPeriodNode(Services().Settings);
    UpdateCaption();
}

void TSlipsListWnd::ApplyViewMode() {
    TObjectListBaseWndEx::ApplyViewMode();
    ShowForViewMode([this] { Guarded([&] { OnPeriodTypeChanged(); }); },
                    [this] { Guarded([&] { OnFilterChanged(); }); });
}

// Brings the query and the frame in line with the chosen kind and period. It has to run before
// each execution of the query, since the query id and the conditions are set nowhere else in this
// class; RunQuery and OnFilterChanged both call it first.
void TSlipsListWnd::ApplyKindLayout() {
    const TKindQuery kind = QueryOfKind(GetKind());
    // Hidden fields stay in the records and are read from there: opening, cloning, deleting and
    // printing rely on the type, id, kind and parent link. The customer field serves the customer
    // filter.
    SelectResultFrame->HiddenColumns = {kObjectTypeField, kDocumentKindField, kParentDocumentField,
                                        kPaymentDocumentIdField, kSlipCustomerField};
    // The nine shares add up to 1: six of 0.09, two of 0.2 and one of 0.06. Their number also sets
    // how many columns FillDecimals covers below.
    SelectResultFrame->SetWidthRatios(kShares);
    Query->SetQuery(kind.QueryId);
    ObjectType = kind.ObjectType;
    SelectResultFrame->FillDecimals(2, static_cast<int>(kShares.size()));
    const TListFilterBaseFrame* period = ActivePeriodFilter();
    // The conditions are told apart by position: period start, period end, then the payment terms
    // switch as "1" or "0". Changing the order here would change what the query filters by.
    const std::vector<std::string> conditions = {textconv::Utf16ToUtf8(period->GetValue(0)),
                                                 textconv::Utf16ToUtf8(period->GetValue(1)),
                                                 Services().Settings.ShowPaymentTerms ? "1" : "0"};
    Query->SetConditions(&conditions);
    // Starting from 0 gives SetPeriodRange defined values even if the request fills in neither
    // date.
    TDateTime first = 0;
    TDateTime last = 0;
    RequestSlipsDateRange(Services().Database.Client(), first, last);
    SetPeriodRange(first, last);
}

void TSlipsListWnd::RunQuery() {
    // The layout goes first because the base runs the query with whatever id and conditions are
    // set at that moment.
    ApplyKindLayout();
    TObjectListBaseWndEx::RunQuery();
}

// A new kind swaps the query itself, so the result is fetched and shown anew. The width shares are
// applied last, when the columns of the new result are in place.
void TSlipsListWnd::ReloadForKind() {
    TWaitCursor wait;
    RunQuery();
    ShowQueryResult();
    SelectResultFrame->ApplyWidthRatios();
}

void TSlipsListWnd::OnFilterChanged() {
    TWaitCursor wait;
    // The period is part of the query's conditions, so they must be rebuilt before the refresh;
    // otherwise the list would be read again with the old dates.
    ApplyKindLayout();
    Refresh();
}

// Needs no work of its own: ApplyKindLayout asks for the active period filter each time, so a
// change of period type takes effect like a change of value.
void TSlipsListWnd::OnPeriodTypeChanged() {
    OnFilterChanged();
}

void TSlipsListWnd::UpdateCaption() {
    // The stored total is asked from the server, while the number of rows comes from the frame.
    // With 120 documents stored and 15 listed, the caption text receives "120" and then "15".
    StoredCount = RequestSlipCount(Services().Database.Client());
    const std::string text = GLS_LngStr(
        kSlipsListSection, QueryOfKind(GetKind()).Caption,
        GLS_StrArgsA(std::to_string(StoredCount), std::to_string(SelectResultFrame->GetRowCount())),
        2);
    SetCaption(QString::fromStdString(text));
}

std::string TSlipsListWnd::ReportPeriodText() const {
    const TListFilterBaseFrame* period = ActivePeriodFilter();
    if (period == nullptr || !period->IsActive())
        return {};
    // The filter keeps its dates as ISO text in UTF-16, so each one is converted to UTF-8 and then
    // parsed. Without an active period the method has already returned an empty text.
    return ReportPeriodBetween(ISOTextToDate(textconv::Utf16ToUtf8(period->GetValue(0))),
                               ISOTextToDate(textconv::Utf16ToUtf8(period->GetValue(1))));
}

void TSlipsListWnd::PrepareReportWnd(TListReportDialog& dialog) {
    TObjectListBaseWndEx::PrepareReportWnd(dialog);
    // Remembered for AppendSummaryRow, which needs to know the report dialog when it picks the
    // result to sum. The cast gives null if the dialog is not a widget.
    FReportWnd = dynamic_cast<QWidget*>(&dialog);
}

// --- Opening and creating documents ---

void TSlipsListWnd::ChooseEditor() {
    // In a list of one kind the editor follows from that kind. In the mixed list (0) the first
    // selected record decides, and without a selection the kind stays 0.
    int kind = GetKind();
    if (kind == 0) {
        const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(0);
        kind =
            record != nullptr ? static_cast<int>(UnsignedOfField(record, kDocumentKindField)) : 0;
    }
    // Cleared first, so that a kind without a registered editor does not keep the editor of the
    // previous selection.
    EditWnd = nullptr;
    const auto documentKind = static_cast<TDocumentKind>(kind);
    if (IsPaymentDocKind(documentKind) && IsDocumentEditorRegistered(documentKind))
        EditWnd = GetWindowAs<TObjectBaseWnd>(DocumentEditorClass(documentKind), Services());
}

void TSlipsListWnd::OnSelectionChanged() {
    ChooseEditor();
    UpdateActionStates();
}

void TSlipsListWnd::OpenSelected() {
    // Chosen again at this point so that the editor matches the row being opened. If none fits,
    // EditWnd is null and the base is not called.
    ChooseEditor();
    if (SelectResultFrame->GetSelCount() > 0 && EditWnd != nullptr)
        TObjectListBaseWndEx::OpenSelected();
}

// Selects a document that was just stored and then updates the editor and the actions to match.
// With `alone` set, the object type field is passed on too; otherwise 0 stands in its place.
void TSlipsListWnd::ReselectDocument(int kind, uint32_t id, bool alone) {
    ReselectDocumentRows(*SelectResultFrame, kPaymentDocumentIdField, kDocumentKindField, GetKind(),
                         kind, id, alone ? kObjectTypeField : 0);
    OnSelectionChanged();
}

void TSlipsListWnd::NewDocumentOfKind(int kind) {
    const auto documentKind = static_cast<TDocumentKind>(kind);
    // Read before the editor opens and compared with a second reading after it. Equal values, say
    // 4 and 4, show that the save changed no other document; 4 and 5, or no value at all, make
    // `alone` false.
    const std::optional<uint64_t> othersBefore =
        EditorSavesChangingOthers(Services(), documentKind);
    // A separate variable, so the row is looked up by the kind actually made while both counter
    // readings use the requested kind and stay comparable.
    int madeKind = kind;
    const uint32_t id = NewPaymentDocument(Services(), madeKind, nullptr, this);
    if (id != 0)
        ReselectDocument(
            madeKind, id,
            othersBefore && EditorSavesChangingOthers(Services(), documentKind) == othersBefore);
}

void TSlipsListWnd::CloneSelected() {
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(0);
    int kind = 0;
    // An id of 0 means that no clone was stored, and the list is then left as it is. Otherwise the
    // kind that came back from the call helps to find the new row.
    const uint32_t id =
        ClonePaymentDocument(Services(), UnsignedOfField(record, kObjectTypeField),
                             UnsignedOfField(record, kPaymentDocumentIdField),
                             UnsignedOfField(record, kParentDocumentField), kind, this);
    if (id != 0)
        ReselectDocument(kind, id);
}

void TSlipsListWnd::OpenParent() {
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    const uint32_t owner =
        UnsignedOfField(SelectResultFrame->GetSelectedRecord(0), kParentDocumentField);
    uint32_t type = 0;
    uint32_t id = 0;
    // The order matters: a row without a parent link makes no request, and `id` is tested only
    // after the request has had its chance to fill it.
    if (owner == 0 || !RequestParentDocument(Services().Database.Client(), owner, type, id) ||
        id == 0)
        return;
    // A kind of 0 stands for an object type without a document editor, so there is nothing to
    // open.
    const int kind = EditorKindOfObjectType(type);
    if (kind == 0)
        return;
    ShowDocumentEditor(Services(), static_cast<TDocumentKind>(kind), nullptr, id, this);
}

// --- Deleting ---

void TSlipsListWnd::DeleteSelected() {
    const int count = SelectResultFrame->GetSelCount();
    if (count == 0)
        return;
    // With one kind listed, ObjectType is set and the base can delete by it. In the mixed list it
    // is 0 and each row may have another type, so the code below collects type and id row by row.
    if (GetKind() != 0) {
        TObjectListBaseWndEx::DeleteSelected();
        return;
    }
    if (!ConfirmDocumentsDelete())
        return;
    TWaitCursor wait;
    // The rows go with the refresh: take what the deletes need first.
    std::vector<std::pair<uint32_t, uint32_t>> documents;
    std::vector<TObjectKey> keys;
    for (int n = 0; n < count; ++n) {
        const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(n);
        documents.emplace_back(UnsignedOfField(record, kObjectTypeField),
                               UnsignedOfField(record, kPaymentDocumentIdField));
        // Repeats the pair just added, with the type as a signed number, in the form
        // RefreshFrameRows takes.
        keys.push_back({static_cast<int32_t>(documents.back().first), documents.back().second});
    }
    // The error is held back and not thrown at once. If the second of three deletes fails, the
    // first document is already gone, and its row has to be refreshed before the caller hears of
    // the failure.
    const std::exception_ptr failure =
        DeleteDocumentsInTurn(Services().Database.Client(), documents);
    RefreshFrameRows(keys);
    if (failure)
        std::rethrow_exception(failure);
}

// --- Actions and buttons ---

void TSlipsListWnd::UpdateActionStates() {
    // The base sets its states first, so that the stricter rules below have the last word.
    TObjectListBaseWndEx::UpdateActionStates();
    const int count = SelectResultFrame->GetSelCount();
    const bool one = count == 1;
    AOpen->setEnabled(one);
    AClone->setEnabled(one);
    // The test of `one` comes first, so that the record is read only when exactly one row is
    // selected.
    AOpenParent->setEnabled(
        one && UnsignedOfField(SelectResultFrame->GetSelectedRecord(0), kParentDocumentField) != 0);
    APrintDocs->setEnabled(SelectResultFrame->GetRowCount() > 0);
    AAdvancedPrintDocs->setEnabled(true);
    // A kind whose editor is not registered cannot be created here.
    for (const auto& [action, kind] : NewDocumentActions())
        action->setEnabled(IsDocumentEditorRegistered(kind));
}

// Keeps the kinds whose table entry names an action, so a kind given one in KindQueryOf is
// connected and enabled without a change here. The action pointers are read at the call, so the
// constructor must have created the actions before.
std::vector<std::pair<QAction*, TDocumentKind>> TSlipsListWnd::NewDocumentActions() const {
    std::vector<std::pair<QAction*, TDocumentKind>> actions;
    for (const TDocumentKind kind : kAllDocumentKinds) {
        if (QAction* TSlipsListWnd::*action = KindQueryOf(kind).NewAction)
            actions.emplace_back(this->*action, kind);
    }
    return actions;
}

void TSlipsListWnd::BMenuClick() {
    // The page comes beside the menu the user asked for.
    ShowContextMenusHintOnSecondClick(Services().Settings, "TSlipsListWnd");
    PopupMenuAt(BMenu, PopupMenu);
}

// --- Sums ---

bool TSlipsListWnd::RowsShareCurrency(bool selectedOnly) const {
    // Rows without a currency do not count.
    return RowsShareValue(*SelectResultFrame, kSlipCurrencyField, selectedOnly, true);
}

bool TSlipsListWnd::AppendSummaryRow(std::vector<std::string>& cells, bool selectedOnly,
                                     const TFieldIdSet& columns, TTableScriptType) {
    // Both early returns leave `cells` untouched: rows in mixed currencies have no common sum, and
    // without a result there are no columns to fill.
    if (!RowsShareCurrency(selectedOnly))
        return false;
    const TSelectResult* result = ReportSumsResult(FReportWnd.data(), *Query);
    if (result == nullptr)
        return false;
    // The sums use the same `selectedOnly` as the currency check above, so the rows added up are
    // the rows that were checked.
    AppendMoneySums(cells, *result, *SelectResultFrame, columns, [&](uint32_t fieldId) {
        return SelectResultFrame->SumMoneyColumn(fieldId, selectedOnly);
    });
    return true;
}

// --- Closing ---

void TSlipsListWnd::closeEvent(QCloseEvent* event) {
    // Qt accepts a close event unless it is ignored, so returning alone would still let the window
    // close in the middle of a run.
    if (Busy) {
        event->ignore();
        return;
    }
    TObjectListBaseWndEx::closeEvent(event);
}

void TSlipsListWnd::reject() {
    // The Escape key reaches a Qt dialog through reject without a close event, so the Busy test is
    // needed here as well.
    if (Busy)
        return;
    TObjectListBaseWndEx::reject();
}
