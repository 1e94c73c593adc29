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
#include <string>
#include <utility>

#include "editors/option_frames.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/export_report_wnd.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/list_search.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/obj_list_side_panel_frame.h"
#include "lists/panel_period_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "registers/document_list_parts.h"
#include "shell/gui_application.h"
#include "shell/info/hints.h"
#include "shell/message_boxes.h"
#include "shell/object_base_wnd.h"
#include "shell/services/application_services.h"
#include "shell/services/document_editors.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/payment_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

constexpr const char* kSection = "SLIPSLISTWND";
constexpr uint32_t kTypeField = 12;
constexpr uint32_t kKindField = 92;
constexpr uint32_t kIssueDateField = 94;
constexpr uint32_t kParentField = 152;
constexpr uint32_t kIdField = 781;
constexpr uint32_t kTitleField = 785;
constexpr uint32_t kCurrencyField = 786;
constexpr uint32_t kCustomerField = 787;
constexpr uint32_t kMoneyType = 5;

QString Text(const char* key) {
    return QString::fromStdString(GLS_LngStr(kSection, key));
}

QAction* NewAction(QObject* owner, const char* name, const char* text) {
    auto* action = new QAction(QString::fromUtf8(text), owner);
    action->setObjectName(name);
    return action;
}

uint32_t UnsignedOf(const TSelectRecord* record, uint32_t fieldId) {
    const TSelectField* field = record != nullptr ? record->FieldByColumn(fieldId) : nullptr;
    return field != nullptr ? field->GetAsUnsigned() : 0;
}

// Query and object type of a combo kind.
struct TKindQuery {
    int Kind;
    int32_t QueryId;
    int32_t ObjectType;
    const char* Caption;
};
constexpr TKindQuery kKindQueries[] = {
    {0, 47, 0, "Caption"},
    {11, 44, ObjectType::kPaymentReceipt, "CaptionKP"},
    {12, 45, ObjectType::kPaymentReceipt, "CaptionKW"},
    {13, 46, ObjectType::kRemittanceForm, "CaptionRemittance"},
};

const TKindQuery& QueryOfKind(int kind) {
    for (const TKindQuery& entry : kKindQueries) {
        if (entry.Kind == kind)
            return entry;
    }
    return kKindQueries[0];
}

// Width shares of the nine shown columns (number, issue date, recipient,
// remitter, title, invoice, amount, balance, currency).
const std::vector<double> kShares = {0.09, 0.09, 0.2, 0.2, 0.09, 0.09, 0.09, 0.09, 0.06};

}  // namespace

template <typename TWork>
void TSlipsListWnd::Guarded(TWork work) {
    try {
        work();
    } catch (...) {
        ShowCurrentException();
    }
}

TSlipsListWnd::TSlipsListWnd(QWidget* parent) : TObjectListBaseWndEx(parent) {
    setObjectName("SlipsListWnd");
    setWindowTitle("Zapisane dokumenty dodatkowe");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);

    TDocumentListParts parts = BuildDocumentListTop(*this);
    Splitter = parts.Splitter;
    AdvancedFiltersPanel = parts.AdvancedFiltersPanel;
    AdvancedPeriodFilter = parts.AdvancedPeriodFilter;
    FiltersPanelBox = parts.FiltersPanel;
    PeriodFilterPanel = parts.PeriodFilterPanel;
    PeriodFilter = parts.PeriodFilter;
    QHBoxLayout* strip = parts.Strip;
    DocumentTypeFrame = new TPaymentDocumentTypeFrame(FiltersPanelBox);
    DocumentTypeFrame->setObjectName("DocumentTypeFrame");
    parts.KindColumn->addWidget(DocumentTypeFrame);
    parts.KindColumn->addStretch(1);
    // The customer and title filters share the rest of the strip, 11 to 9,
    // the customer's at most 2.2 and the title's 1.8 times the period's.
    auto* customerPanel = new QWidget(FiltersPanelBox);
    customerPanel->setObjectName("CustomerFilterPanel");
    auto* customerLayout = new QVBoxLayout(customerPanel);
    customerLayout->setContentsMargins(0, 0, 0, 0);
    CustomerFilter = new TListFilterFrame(customerPanel);
    CustomerFilter->setObjectName("CustomerFilter");
    customerLayout->addWidget(CustomerFilter);
    customerPanel->setMinimumWidth(150);
    customerPanel->setMaximumWidth(233 * 22 / 10);
    strip->addWidget(customerPanel, 11);
    auto* agreementPanel = new QWidget(FiltersPanelBox);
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
    TSelectResultFrame* frame = parts.Frame;
    BNew = parts.BNew;
    BMenu = parts.BMenu;
    BClose = parts.BClose;

    // The window's own actions beside the base's.
    ANewKP = NewAction(ActionList, "ANewKP", "Dowód wpłaty KP...");
    ANewKW = NewAction(ActionList, "ANewKW", "Dowód wypłaty KW...");
    ANewRemittance = NewAction(ActionList, "ANewRemittance", "Polecenie przelewu...");
    AClone = NewAction(ActionList, "AClone", "Klonuj...");
    AOpenParent = NewAction(ActionList, "AOpenParent", "Otwórz dokument nadrzędny...");
    APrintDocs = NewAction(ActionList, "APrintDocs", "Drukuj");
    AAdvancedPrintDocs = NewAction(ActionList, "AAdvancedPrintDocs", "Ustawienia...");

    PopupNew = new QMenu(this);
    PopupNew->setObjectName("PopupNew");
    PopupNew->addActions({ANewKP, ANewKW, ANewRemittance});
    const std::pair<QAction*, int> news[] = {{ANewKP, 11}, {ANewKW, 12}, {ANewRemittance, 13}};
    for (const auto& [action, kind] : news)
        connect(action, &QAction::triggered, this,
                [this, kind = kind] { Guarded([&] { NewDocumentOfKind(kind); }); });

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    PopupMenu->addActions({AOpen, AClone, AOpenParent});
    PopupMenu->addSeparator();
    PopupMenu->addActions({ASelectAll, ADelete});
    PopupMenu->addSeparator();
    PopupMenu->addAction(APrint);
    popSaveReportAs = PopupMenu->addMenu("Zapisz raport jako");
    popSaveReportAs->setObjectName("popSaveReportAs");
    popSaveReportAs->addActions({APdf, AHtml, AXls, ACsv});
    popPrintDocuments = PopupMenu->addMenu("Drukuj dokumenty");
    popPrintDocuments->setObjectName("popPrintDocuments");
    popPrintDocuments->addAction(APrintDocs);
    popPrintDocuments->addSeparator();
    popPrintDocuments->addAction(AAdvancedPrintDocs);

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
    BindActions();
    UseReportDialogs("TPrintDocumentsReportWnd", "TDocumentsHtmlReportWnd",
                     "TDocumentsPdfReportWnd");
    SetUpDocumentList(*this, parts, PopupMenu, kIdField);
    frame->OnSelectionChanged = [this](TSelectResultFrame&) { OnSelectionChanged(); };
    frame->OnListChanged = [this](TSelectResultFrame&) { Guarded([&] { UpdateCaption(); }); };
    frame->OnSumsAllowed = [this](TSelectResultFrame&, bool& allowed) {
        allowed = RowsShareCurrency(true);
    };
    // The parties, the title and the amounts get no header filter.
    frame->HeaderFilterExcluded = {762, 764, 766, 784, kTitleField};

    SetUpIssueDateFilters(parts, kIssueDateField);
    CustomerFilter->GetFilterWnd()->SetEditable(true);
    AgreementFilter->GetFilterWnd()->SetEditable(true);
    frame->AddFilter(kCustomerField, FilterValueType::kText, CustomerFilter->GetFilterWnd(),
                     fmRequired);
    frame->AddFilter(kTitleField, FilterValueType::kText, AgreementFilter->GetFilterWnd(),
                     fmRequired);

    DocumentTypeFrame->SetValue(11);
    connect(DocumentTypeFrame, &TOptionComboFrame::Changed, this,
            [this] { Guarded([&] { ReloadForKind(); }); });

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
    popSaveReportAs->setTitle(
        QString::fromStdString(GLS_LngStr("BASEOBJECTLISTWND", "popSaveReportAs")));
    if (GetXDI()->GetMode() == 1) {
        TPanelPeriodFilterWnd* tree = AdvancedPeriodFilter->GetFilterWnd();
        tree->ClearTree();
        tree->BuildTree();
        tree->SelectKind(Settings().TaxationPeriod == 2 ? TPanelPeriodFilterWnd::kCurrentQuarter
                                                        : TPanelPeriodFilterWnd::kCurrentMonth);
    }
    UpdateCaption();
}

void TSlipsListWnd::ApplyViewMode() {
    TObjectListBaseWndEx::ApplyViewMode();
    const bool workspace = GetXDI()->GetMode() == 1;
    AdvancedFiltersPanel->setVisible(workspace);
    // The kind combo stays in reach in both views.
    FiltersPanelBox->setVisible(true);
    TListPeriodFilterExWnd* period = PeriodFilter->GetFilterWnd();
    period->OnPeriodTypeChange = [this](QObject*) { Guarded([&] { OnPeriodTypeChanged(); }); };
    period->OnChange = [this](QObject*) { Guarded([&] { OnFilterChanged(); }); };
    AdvancedPeriodFilter->GetFilterWnd()->OnChange = [this](QObject*) {
        Guarded([&] { OnFilterChanged(); });
    };
}

void TSlipsListWnd::ApplyKindLayout() {
    const TKindQuery& kind = QueryOfKind(GetKind());
    SelectResultFrame->HiddenColumns = {kTypeField, kKindField, kParentField, kIdField,
                                        kCustomerField};
    SelectResultFrame->SetWidthRatios(kShares);
    Query->SetQuery(kind.QueryId);
    ObjectType = kind.ObjectType;
    SelectResultFrame->FillDecimals(2, static_cast<int>(kShares.size()));
    const bool workspace = GetXDI()->GetMode() == 1;
    const TListFilterBaseFrame* period =
        workspace ? static_cast<const TListFilterBaseFrame*>(AdvancedPeriodFilter->GetFilterWnd())
                  : PeriodFilter->GetFilterWnd();
    const std::vector<std::string> conditions = {textconv::Utf16ToUtf8(period->GetValue(0)),
                                                 textconv::Utf16ToUtf8(period->GetValue(1)),
                                                 Settings().ShowPaymentTerms ? "1" : "0"};
    Query->SetConditions(&conditions);
    TDateTime first = 0;
    TDateTime last = 0;
    RequestSlipsDateRange(first, last);
    TListPeriodFilterExWnd* combo = PeriodFilter->GetFilterWnd();
    combo->RangeStart = first;
    combo->RangeEnd = last;
    TPanelPeriodFilterWnd* tree = AdvancedPeriodFilter->GetFilterWnd();
    tree->RangeStart = first;
    tree->RangeEnd = last;
}

void TSlipsListWnd::RunQuery() {
    ApplyKindLayout();
    TObjectListBaseWndEx::RunQuery();
}

void TSlipsListWnd::ReloadForKind() {
    TWaitCursor wait;
    RunQuery();
    ShowQueryResult();
    SelectResultFrame->ApplyWidthRatios();
}

void TSlipsListWnd::OnFilterChanged() {
    TWaitCursor wait;
    ApplyKindLayout();
    Refresh();
}

void TSlipsListWnd::OnPeriodTypeChanged() {
    OnFilterChanged();
}

void TSlipsListWnd::UpdateCaption() {
    StoredCount = RequestSlipCount();
    const std::string text = GLS_LngStr(
        kSection, QueryOfKind(GetKind()).Caption,
        GLS_StrArgsA(std::to_string(StoredCount), std::to_string(SelectResultFrame->GetRowCount())),
        2);
    SetCaption(QString::fromStdString(text));
}

void TSlipsListWnd::PrepareReportWnd(TListReportDialog& dialog) {
    TObjectListBaseWndEx::PrepareReportWnd(dialog);
    FReportWnd = dynamic_cast<QWidget*>(&dialog);
}

// --- Opening and creating documents ---

void TSlipsListWnd::ChooseEditor() {
    int kind = GetKind();
    if (kind == 0) {
        const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(0);
        kind = record != nullptr ? static_cast<int>(UnsignedOf(record, kKindField)) : 0;
    }
    EditWnd = nullptr;
    if (kind >= 11 && kind <= 13 && IsDocumentEditorRegistered(kind))
        EditWnd = GetWindowAs<TObjectBaseWnd>(DocumentEditorClass(kind));
}

void TSlipsListWnd::OnSelectionChanged() {
    ChooseEditor();
    UpdateActionStates();
}

void TSlipsListWnd::OpenSelected() {
    ChooseEditor();
    if (SelectResultFrame->GetSelCount() > 0 && EditWnd != nullptr)
        TObjectListBaseWndEx::OpenSelected();
}

void TSlipsListWnd::ReselectDocument(int kind, uint32_t id) {
    ReselectDocumentRows(*SelectResultFrame, kIdField, kKindField, GetKind(), kind, id);
    OnSelectionChanged();
}

void TSlipsListWnd::NewDocumentOfKind(int kind) {
    int madeKind = kind;
    const uint32_t id = NewPaymentDocument(madeKind, nullptr, this);
    if (id != 0)
        ReselectDocument(madeKind, id);
}

void TSlipsListWnd::CloneSelected() {
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(0);
    int kind = 0;
    const uint32_t id =
        ClonePaymentDocument(UnsignedOf(record, kTypeField), UnsignedOf(record, kIdField),
                             UnsignedOf(record, kParentField), kind, this);
    if (id != 0)
        ReselectDocument(kind, id);
}

void TSlipsListWnd::OpenParent() {
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    const uint32_t owner = UnsignedOf(SelectResultFrame->GetSelectedRecord(0), kParentField);
    uint32_t type = 0;
    uint32_t id = 0;
    if (owner == 0 || !RequestParentDocument(owner, type, id) || id == 0)
        return;
    const int kind = EditorKindOfObjectType(type);
    if (kind == 0)
        return;
    ShowDocumentEditor(kind, nullptr, id, this);
}

// --- Deleting ---

void TSlipsListWnd::DeleteSelected() {
    const int count = SelectResultFrame->GetSelCount();
    if (count == 0)
        return;
    if (GetKind() != 0) {
        TObjectListBaseWndEx::DeleteSelected();
        return;
    }
    if (MsgBox(QString::fromStdString(GLS_LngStr("BASEOBJECTLISTWND", "DeletePrompt")),
               kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    TWaitCursor wait;
    // The rows go with the refresh: take what the deletes need first.
    std::vector<std::pair<uint32_t, uint32_t>> documents;
    for (int n = 0; n < count; ++n) {
        const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(n);
        documents.emplace_back(UnsignedOf(record, kTypeField), UnsignedOf(record, kIdField));
    }
    std::exception_ptr failure;
    try {
        for (const auto& [type, id] : documents)
            TBasicDataObject::DeleteObjects(static_cast<TObjectTypeCode>(type), {id});
    } catch (...) {
        // The documents deleted so far stay deleted: the list and the data
        // file must show that before the failure is reported.
        failure = std::current_exception();
    }
    SelectResultFrame->Refresh();
    SaveData(false);
    if (failure)
        std::rethrow_exception(failure);
}

// --- Actions and buttons ---

void TSlipsListWnd::UpdateActionStates() {
    TObjectListBaseWndEx::UpdateActionStates();
    const int count = SelectResultFrame->GetSelCount();
    const bool one = count == 1;
    AOpen->setEnabled(one);
    AClone->setEnabled(one);
    AOpenParent->setEnabled(one &&
                            UnsignedOf(SelectResultFrame->GetSelectedRecord(0), kParentField) != 0);
    APrintDocs->setEnabled(SelectResultFrame->GetRowCount() > 0);
    AAdvancedPrintDocs->setEnabled(true);
    // A kind whose editor is not registered cannot be created here.
    const std::pair<QAction*, int> news[] = {{ANewKP, 11}, {ANewKW, 12}, {ANewRemittance, 13}};
    for (const auto& [action, kind] : news)
        action->setEnabled(IsDocumentEditorRegistered(kind));
}

void TSlipsListWnd::BMenuClick() {
    static int clicks = 0;
    if (++clicks == 2 && ShowContextMenusHint())
        return;
    PopupMenuAt(BMenu, PopupMenu);
}

// --- Sums ---

bool TSlipsListWnd::RowsShareCurrency(bool selectedOnly) const {
    // Rows without a currency do not count.
    return RowsShareValue(*SelectResultFrame, kCurrencyField, selectedOnly, true);
}

bool TSlipsListWnd::AppendSummaryRow(std::vector<std::string>& cells, bool selectedOnly,
                                     const TFieldIdSet& columns, TTableScriptType) {
    if (!RowsShareCurrency(selectedOnly))
        return false;
    const auto* dialog = dynamic_cast<const TExportReportBaseWnd*>(FReportWnd.data());
    if (dialog == nullptr || !dialog->AddSummary())
        return false;
    const TSelectResult* result = Query->Result.get();
    if (result == nullptr)
        return false;
    for (int32_t c = 0; c < result->GetColumnCount(); ++c) {
        const uint32_t fieldId = result->GetColumn(c);
        if (!columns.Contains(fieldId) || !SelectResultFrame->IsColumnShown(fieldId))
            continue;
        if (result->GetColumnType(c) == kMoneyType)
            cells.push_back(FormatCurrencyValue(
                SelectResultFrame->SumMoneyColumn(fieldId, selectedOnly), 2, true));
        else
            cells.emplace_back();
    }
    return true;
}

// --- Closing ---

void TSlipsListWnd::closeEvent(QCloseEvent* event) {
    if (Busy) {
        event->ignore();
        return;
    }
    TObjectListBaseWndEx::closeEvent(event);
}

void TSlipsListWnd::reject() {
    if (Busy)
        return;
    TObjectListBaseWndEx::reject();
}
