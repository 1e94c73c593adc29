/*
 * Runs the register of stored sale documents around one query and the frame that shows its rows. A
 * change of kind, period or payment options passes through ApplyKindLayout, which sets the query,
 * its conditions and the columns from the current state before the rows are fetched. A change of
 * rows marks the sum index stale and renews the caption; a change of selection picks the editor
 * and then the enabled actions. Commands that create a document finish by selecting its row, while
 * deleting and settling collect what they need from the selected rows before the list is
 * refreshed.
 */
#include "registers/invoices_list_wnd.h"
#include "database/run_database.h"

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

#include "editors/invoice_base_wnd.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/service_request_keys.h"
#include "framework/core/wait_cursor.h"
#include "framework/network/database_client.h"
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
#include "lists/select_result_frame.h"
#include "model/document_kind.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "registers/delete_dependents.h"
#include "registers/document_list_fields.h"
#include "registers/document_list_parts.h"
#include "registers/invoice_type_frame.h"
#include "registers/invoices_list_layout.h"
#include "registers/invoices_list_payments_wnd.h"
#include "shell/info/hints.h"
#include "shell/services/application_services.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"

namespace {

constexpr uint32_t kProductsField = 157;

// Caption and report-title keys of the register showing one kind, or all
// kinds (a value that is no kind, 0).
struct TKindTexts {
    // Both members are lookup keys, not shown text: UpdateCaption resolves Caption with two counts
    // as arguments, PrepareReportWnd resolves ReportTitle without any.
    const char* Caption;
    const char* ReportTitle;
};
constexpr TKindTexts kAllKindsTexts = {"Caption", "ReportTitle"};
constexpr TKindTexts KindTextsOf(int listed) {
    // Zero and negative numbers never reach DocumentKindOf, because the cast would turn -1 into
    // 4294967295. They get the all-kinds texts, as does a positive number that is no kind.
    const std::optional<TDocumentKind> kind =
        listed > 0 ? DocumentKindOf(static_cast<uint32_t>(listed)) : std::nullopt;
    if (!kind)
        return kAllKindsTexts;
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a kind is added. The payment kinds leave the switch and share the all-kinds texts
    // below.
    switch (*kind) {
        case kDocVat:
            return {"CaptionVAT", "ReportTitleVAT"};
        case kDocVatMp:
            return {"CaptionVATMP", "ReportTitleVATMP"};
        case kDocVatRR:
            return {"CaptionVATRR", "ReportTitleVATRR"};
        case kDocCorrectionNote:
            return {"CaptionNote", "ReportTitleNote"};
        case kDocCorrectionInvoice:
            return {"CaptionCrt", "ReportTitleCrt"};
        case kDocProForma:
            return {"CaptionProforma", "ReportTitleProforma"};
        case kDocReceipt:
            return {"CaptionReceipt", "ReportTitleReceipt"};
        case kDocInternal:
            return {"CaptionInternal", "ReportTitleInternal"};
        case kDocMargin:
            return {"CaptionMargin", "ReportTitleMargin"};
        case kDocDailyReport:
            return {"CaptionDaily", "ReportTitleDaily"};
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            break;  // not in this register
    }
    return kAllKindsTexts;
}

// The entry of the kind in the "new document" menu: its place (-1: not
// offered), action name, default text and whether a separator comes first.
struct TNewEntry {
    // The constructor orders the menu by Place and puts a separator in front of an entry that asks
    // for one. Text is only the default, shown until OnShellLoaded sets the translated one.
    int Place;
    const char* Name;
    const char* Text;
    bool SeparatorBefore;
};
// The places run from 0 to 9 without a gap, and the separators before 5, 7 and 9 split the menu
// into groups of five, two, two and one. A new entry in the middle means renumbering those after
// it, and a separator flag belongs to the first entry of its group.
TNewEntry NewEntryOf(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
            return {0, "ANewVAT", "Faktura VAT", false};
        case kDocVatMp:
            return {1, "ANewVATMP", "Faktura VAT MP", false};
        case kDocVatRR:
            return {2, "ANewVATRR", "Faktura VAT RR", false};
        case kDocMargin:
            return {3, "ANewMargin", "Faktura VAT marża", false};
        case kDocReceipt:
            return {4, "ANewReceipt", "Rachunek", false};
        case kDocCorrectionInvoice:
            return {5, "ANewCrt", "Faktura korygująca", true};
        case kDocCorrectionNote:
            return {6, "ANewNote", "Nota korygująca", false};
        case kDocDailyReport:
            return {7, "ANewDaily", "Zestawienie dzienne", true};
        case kDocInternal:
            return {8, "ANewInternal", "Faktura wewnętrzna", false};
        case kDocProForma:
            return {9, "ANewProForma", "Faktura pro forma", true};
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            break;  // made from the payment documents' list
    }
    return {-1, "", "", false};
}

}  // namespace

TInvoicesListWnd::TInvoicesListWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectListBaseWnd(services, parent) {
    setObjectName("InvoicesListWnd");
    setWindowTitle("Zapisane dokumenty");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);

    TDocumentListParts parts = BuildDocumentListTop(*this);
    QWidget* filters = parts.FiltersPanel;
    QHBoxLayout* strip = parts.Strip;
    InvoiceTypeFrame = new TInvoiceTypeFrame(filters);
    parts.KindColumn->addWidget(InvoiceTypeFrame);
    // The customer and product filters share the room up to the payments
    // button, each at most twice as wide as the period filter.
    CustomerFilter = new TListFilterFrame(filters);
    CustomerFilter->setObjectName("CustomerFilter");
    ProductsFilter = new TProductsFilterFrame(filters);
    ProductsFilter->setObjectName("ProductsFilter");
    for (QWidget* filter :
         {static_cast<QWidget*>(CustomerFilter), static_cast<QWidget*>(ProductsFilter)}) {
        // Equal stretch factors let the two filters grow alike, each between 150 and 466 pixels
        // wide.
        filter->setMinimumWidth(150);
        filter->setMaximumWidth(2 * 233);
        strip->addWidget(filter, 1);
    }
    strip->addStretch(0);
    BPayments = new QPushButton(QString::fromUtf8("Płatności..."), filters);
    BPayments->setObjectName("BPayments");
    BPayments->setMinimumSize(131, 33);
    strip->addWidget(BPayments, 0, Qt::AlignTop);
    BuildDocumentListBottom(parts);
    KeepParts(parts);
    OpeningFocus = FirstStripControl(parts);
    TSelectResultFrame* frame = parts.Frame;

    // Actions.
    ActionList = new QObject(this);
    ActionList->setObjectName("ActionList1");
    AOpen = NewListAction(ActionList, "AOpen", "Otwórz...");
    ADelete = NewListAction(ActionList, "ADelete", "Usuń");
    ASelectAll = NewListAction(ActionList, "ASelectAll", "Zaznacz wszystko");
    APrint = NewListAction(ActionList, "APrint", "Drukuj raport...");
    AHtml = NewListAction(ActionList, "AHtml", "HTML...");
    AXls = NewListAction(ActionList, "AXls", "XLS...");
    ACsv = NewListAction(ActionList, "ACsv", "CSV...");
    APdf = NewListAction(ActionList, "APdf", "PDF...");
    ARefresh = NewListAction(ActionList, "ARefresh", "Odśwież widok");
    AClone = NewListAction(ActionList, "AClone", "Klonuj...");
    ACloneWithSlips = NewListAction(ActionList, "ACloneWithSlips", "Klonuj z dodatkami...");
    ADuplicate = NewListAction(ActionList, "ADuplicate", "Duplikat...");
    ACorrect = NewListAction(ActionList, "ACorrect", "Koryguj...");
    ANullify = NewListAction(ActionList, "ANullify", "Anuluj...");
    ADeleteWithSlips = NewListAction(ActionList, "ADeleteWithSlips", "Usuń z dodatkami");
    AMakeFullyPaid = NewListAction(ActionList, "AMakeFullyPaid", "Oznacz jako zapłacone");
    APaymentColumns = NewListAction(ActionList, "APaymentColumns", "Kolumny płatności...");
    // The position in this table matters: 0 to 3 print and 4 to 7 save, with the settings entry
    // last in each half. The two menus, quickActions and UpdateActionStates all address
    // BatchActions by these numbers, so an entry moved here has to be moved there too.
    const std::pair<const char*, const char*> batch[] = {{"APrintOrg", "Oryginał"},
                                                         {"APrintCopy", "Kopia"},
                                                         {"APrintCopyOrg", "Oryginał + kopia"},
                                                         {"APrintDoc", "Ustawienia..."},
                                                         {"ASaveOrg", "Oryginał"},
                                                         {"ASaveCopy", "Kopia"},
                                                         {"ASaveCopyOrg", "Oryginał + kopia"},
                                                         {"ASaveDoc", "Ustawienia..."}};
    for (const auto& [name, text] : batch)
        BatchActions.push_back(NewListAction(ActionList, name, text));
    BuildListMenus(this,
                   {{AOpen, AClone, ACloneWithSlips, ACorrect, ANullify, ADuplicate},
                    {AMakeFullyPaid, APaymentColumns},
                    {ASelectAll, ADelete, ADeleteWithSlips}},
                   APrint, {APdf, AHtml, AXls, ACsv});
    PopupMenu->addSeparator();
    popPrintDocuments =
        AddDocumentsMenu("popPrintDocuments", "Drukuj dokumenty",
                         {BatchActions[0], BatchActions[1], BatchActions[2]}, BatchActions[3]);
    popSaveDocuments =
        AddDocumentsMenu("popSaveDocuments", "Zapisz dokumenty (PDF)",
                         {BatchActions[4], BatchActions[5], BatchActions[6]}, BatchActions[7]);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ARefresh);
    for (const TDocumentKind documentKind :
         KindsInPlaceOrder([](TDocumentKind kind) { return NewEntryOf(kind).Place; })) {
        const TNewEntry entry = NewEntryOf(documentKind);
        // The stored number goes both to the handler, which creates a document of that kind, and
        // to NewActions, where UpdateActionStates checks that the kind has a registered editor.
        const int kind = static_cast<int>(StoredKind(documentKind));
        QAction* action = NewListAction(ActionList, entry.Name, entry.Text);
        if (entry.SeparatorBefore)
            PopupNew->addSeparator();
        PopupNew->addAction(action);
        NewActions.push_back({action, kind});
        connect(action, &QAction::triggered, this,
                [this, kind = kind] { Guarded([&] { NewDocumentOfKind(kind); }); });
    }

    // Each pair is the copy choice (1 original, 2 copy, 0 original and copy) and whether to save
    // instead of print. It is matched by index with quickActions, which steps over the settings
    // entries 3 and 7: run 3 is {1, true} and belongs to BatchActions[4], ASaveOrg.
    const std::pair<int, bool> quickRuns[] = {{1, false}, {2, false}, {0, false},
                                              {1, true},  {2, true},  {0, true}};
    const size_t quickActions[] = {0, 1, 2, 4, 5, 6};
    for (size_t i = 0; i < 6; ++i)
        connect(BatchActions[quickActions[i]], &QAction::triggered, this,
                [this, run = quickRuns[i]] {
                    // run is a copy held by the handler, because quickRuns is a local array that
                    // is gone once the constructor returns.
                    Guarded([&] { PrintOrSaveSelected(run.first, run.second); });
                });
    connect(BatchActions[3], &QAction::triggered, this,
            [this] { Guarded([&] { PrintOrSaveWithOptions(false); }); });
    connect(BatchActions[7], &QAction::triggered, this,
            [this] { Guarded([&] { PrintOrSaveWithOptions(true); }); });

    connect(AClone, &QAction::triggered, this,
            [this] { Guarded([&] { CloneSelected(false, false); }); });
    connect(ADuplicate, &QAction::triggered, this,
            [this] { Guarded([&] { CloneSelected(true, false); }); });
    connect(ACloneWithSlips, &QAction::triggered, this,
            [this] { Guarded([&] { CloneSelected(false, true); }); });
    connect(ACorrect, &QAction::triggered, this,
            [this] { Guarded([&] { CorrectSelected(false); }); });
    connect(ANullify, &QAction::triggered, this,
            [this] { Guarded([&] { CorrectSelected(true); }); });
    connect(ADeleteWithSlips, &QAction::triggered, this,
            [this] { Guarded([&] { DeleteDocuments(true); }); });
    connect(AMakeFullyPaid, &QAction::triggered, this,
            [this] { Guarded([&] { MakeFullyPaid(); }); });
    connect(APaymentColumns, &QAction::triggered, this,
            [this] { Guarded([&] { PaymentColumnOptions(); }); });
    connect(BNew, &QPushButton::clicked, this, [this] { PopupMenuAt(BNew, PopupNew); });
    connect(BMenu, &QPushButton::clicked, this, [this] { Guarded([&] { BMenuClick(); }); });
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BPayments, &QPushButton::clicked, this, [this] { Guarded([&] { BPaymentsClick(); }); });

    // The result frame.
    SetSelectResultFrame(frame);
    // One row per stored document, its type in a column of its own.
    TypeField = kObjectTypeField;
    BindActions();
    UseReportDialogs("TPrintDocumentsReportWnd", "TDocumentsHtmlReportWnd",
                     "TDocumentsPdfReportWnd");
    SetUpDocumentList(*this, parts, PopupMenu, kSaleDocumentIdField);
    frame->SetDrawCellHandler([this](TSelectResultFrame& owner, const TSelectField& cell,
                                     const QString& text, const QRect& rect, QStyle::State state,
                                     QPainter& painter, bool& drawText) {
        // PaintCell needs the selection and the focus separately: it gives up the kind's colour
        // only for a selected row of a focused list, but the overdue red for a selected row in any
        // case.
        PaintCell(cell, text, rect, state.testFlag(QStyle::State_Selected), owner.List->hasFocus(),
                  painter, drawText);
    });
    frame->OnFormatCell = [this](TSelectResultFrame&, TSelectResult& result, int record, int column,
                                 bool& format) { FormatCell(result, record, column, format); };
    frame->OnSelectionChanged = [this](TSelectResultFrame&) { OnSelectionChanged(); };
    frame->OnListChanged = [this](TSelectResultFrame&) {
        // Only marks the index: it is rebuilt when a sum needs it, so a change of rows that no sum
        // follows costs nothing. The mark comes before the caption, whose request to the database
        // may fail.
        FSumIndexStale = true;
        Guarded([&] { UpdateCaption(); });
    };
    frame->OnSumsAllowed = [this](TSelectResultFrame&, bool& allowed) {
        // Amounts in different currencies cannot be added up, so sums are offered only while the
        // selected rows share one.
        allowed = RowsShareCurrency(true);
    };
    // Clears the marks of the numbers already counted before each column is summed. With rows "FV
    // 5" and "fv 5" the first counts and the second is left out as a repeat; without the reset the
    // next column would leave out both.
    frame->OnSumColumn = [this](TSelectResultFrame&, uint32_t, bool&) { PrepareSums(); };
    frame->OnSumRow = [this](TSelectResultFrame&, const TSelectField& cell, bool& include) {
        include = IncludeRowInSums(cell.Record());
    };
    // Answers for a whole set of rows at once. IncludeRowsInSums compares the shown rows with the
    // index itself, so it notices rows that moved even when the stale mark is not set.
    frame->OnSumRows = [this](TSelectResultFrame&, const std::vector<int>& rows,
                              std::vector<char>& include) { IncludeRowsInSums(rows, include); };
    // A sort changes only the positions, so the index is permuted along with the rows, which
    // spares reading and grouping all the numbers again.
    frame->OnRowsReordered = [this](TSelectResultFrame&, const std::vector<uint32_t>& order) {
        FollowRowOrder(order);
    };
    // The issue date, the customer and the amounts get no header filter.
    frame->HeaderFilterExcluded = {94,  422, 153, 154, 155, 159, 160, 273, 274,  275,  513, 543,
                                   603, 604, 605, 735, 736, 737, 740, 741, 1163, 1164, 1165};

    SetUpIssueDateFilters(parts, kIssueDateField, Services().Settings);
    CustomerFilter->GetFilterWnd()->SetEditable(true);
    ProductsFilter->GetFilterWnd()->SetEditable(true);
    frame->AddFilter(kInvoiceCustomerField, FilterValueType::kText, CustomerFilter->GetFilterWnd(),
                     fmRequired);
    frame->AddFilter(kProductsField, FilterValueType::kText, ProductsFilter->GetFilterWnd(),
                     fmRequired);

    InvoiceTypeFrame->OnKindChange = [this](QObject*) { Guarded([&] { ReloadForKind(); }); };
    InvoiceTypeFrame->SetKind(Services().Settings.Type);

    // The width is meant for 120 dots per inch and scaled to the screen: at 96 it is 1100 * 96 /
    // 120 = 880. Multiplying first matters in whole numbers, since 1100 / 120 * 96 would give 864.
    setMinimumWidth(1100 * logicalDpiX() / 120);
    resize(1192, 680);
    UpdateActionStates();
}

TInvoicesListWnd::~TInvoicesListWnd() = default;

int TInvoicesListWnd::GetKind() const {
    return InvoiceTypeFrame->GetKind();
}

// While one kind is listed, that kind answers for any row, even a null one, and no cell is read.
// Only the all-kinds list looks into the row, and a row without the kind field gives 0.
int TInvoicesListWnd::KindOfRow(const TSelectRecord* record) const {
    const int kind = GetKind();
    if (kind != 0 || record == nullptr)
        return kind;
    const TSelectField field = record->FieldByColumn(kDocumentKindField);
    return field ? field.GetAsInteger() : 0;
}

void TInvoicesListWnd::OnShellLoaded() {
    TObjectListBaseWnd::OnShellLoaded();
    // These actions are paired with their keys because a key can differ from the action's name, as
    // with AClone and "AOpenAsNew". The actions and menus in the loops below use their object
    // names as keys, so renaming such an object also changes the text it looks up.
    const std::pair<QAction*, const char*> captions[] = {{AClone, "AOpenAsNew"},
                                                         {ACloneWithSlips, "ACloneWithSlips"},
                                                         {ADuplicate, "ADuplicate"},
                                                         {ACorrect, "ACorrect"},
                                                         {ANullify, "ANullify"},
                                                         {ADeleteWithSlips, "ADeleteWithSlips"},
                                                         {AMakeFullyPaid, "AMakeFullyPaid"},
                                                         {APaymentColumns, "APaymentColumns"}};
    for (const auto& [action, key] : captions)
        action->setText(Text(key));
    for (QAction* action : BatchActions)
        action->setText(Text(action->objectName().toLatin1().constData()));
    for (const TNewAction& entry : NewActions)
        entry.Action->setText(Text(entry.Action->objectName().toLatin1().constData()));
    for (QMenu* menu : {popPrintDocuments, popSaveDocuments})
        menu->setTitle(Text(menu->objectName().toLatin1().constData()));
    popSaveReportAs->setTitle(
        QString::fromStdString(GLS_LngStr("BASEOBJECTLISTWND", "popSaveReportAs")));
    SelectCurrentPeriodNode(Services().Settings);
    UpdateCaption();
}

void TInvoicesListWnd::ApplyViewMode() {
    TObjectListBaseWnd::ApplyViewMode();
    ShowForViewMode([this] { Guarded([&] { OnPeriodTypeChanged(); }); },
                    [this] { Guarded([&] { OnFilterChanged(); }); });
}

// Brings the query, the columns and the period choices in line with the listed kind, the payment
// setting and the active period. It does not fetch the rows: RunQuery, OnFilterChanged and
// PaymentColumnOptions each follow it with the call that does.
void TInvoicesListWnd::ApplyKindLayout() {
    const int kind = GetKind();
    const bool payments = Services().Settings.ShowPaymentTerms;
    const TInvoicesListLayout layout = InvoicesListLayoutOf(kind, payments);
    // The hidden columns, the width shares and the decimals have to come from one layout: there is
    // one share per shown column, so shares of another kind, or of the other payment setting,
    // would not fit the columns.
    SelectResultFrame->HiddenColumns = layout.Hidden;
    Query->SetQuery(layout.QueryId);
    // Stays 0 for the all-kinds list, which tells DeleteDocuments to take the type from each row
    // instead.
    ObjectType = layout.ObjectType;
    SelectResultFrame->SetWidthRatios(layout.Shares);
    SelectResultFrame->FillDecimals(2, layout.VisibleCount());
    const TListFilterBaseFrame* period = ActivePeriodFilter();
    // Value 0 of the period filter is the first day and value 1 the last; both go into the query
    // as text.
    const std::vector<std::string> conditions =
        InvoicesListConditions(kind, textconv::Utf16ToUtf8(period->GetValue(0)),
                               textconv::Utf16ToUtf8(period->GetValue(1)), payments);
    Query->SetConditions(&conditions);
    // The range and the years are requested again on every call, so the periods on offer follow
    // the documents stored at that moment.
    TDateTime first = 0;
    TDateTime last = 0;
    RequestSaleDocumentsDateRange(Services().Database.Client(), first, last);
    SetPeriodRange(first, last);
    SetPeriodYears(RequestSaleDocumentYears(Services().Database.Client()));
}

void TInvoicesListWnd::RunQuery() {
    // Has to come first, because the base class runs whatever query and conditions are set at that
    // point.
    ApplyKindLayout();
    TObjectListBaseWnd::RunQuery();
}

void TInvoicesListWnd::ShowQueryResult() {
    TObjectListBaseWnd::ShowQueryResult();
    const std::pair<TListFilterBaseFrame*, const char*> filters[] = {
        {PeriodFilter->GetFilterWnd(), "PeriodFilter"},
        {CustomerFilter->GetFilterWnd(), "CustomerFilter"},
        {ProductsFilter->GetFilterWnd(), "ProductsFilter"}};
    for (const auto& [filter, key] : filters) {
        // Enabled first, because the previous kind may have left the filter disabled. A switch
        // from a kind without the products column to one that has it would otherwise keep that
        // filter grey.
        filter->setEnabled(true);
        // A column the kind's query lacks leaves the label bare.
        if (filter->GetCaption() == ":") {
            // A bare ":" means that no column supplied a name. The filter then gets its own text,
            // so that it stays recognisable, and is disabled because there is nothing for it to
            // filter.
            filter->SetCaption(Text(key));
            filter->setEnabled(false);
        }
    }
}

// A new kind can bring another query with other columns, so the result is run and shown anew. The
// widths come last, since the ratios set in ApplyKindLayout can only be applied to the columns now
// shown.
void TInvoicesListWnd::ReloadForKind() {
    TWaitCursor wait;
    RunQuery();
    ShowQueryResult();
    SelectResultFrame->ApplyWidthRatios();
}

// The kind stays the same here, so the columns do too: new conditions and a refresh are enough,
// without the full path of ReloadForKind.
void TInvoicesListWnd::OnFilterChanged() {
    TWaitCursor wait;
    ApplyKindLayout();
    Refresh();
}

void TInvoicesListWnd::OnPeriodTypeChanged() {
    OnFilterChanged();
}

void TInvoicesListWnd::UpdateCaption() {
    const int kind = GetKind();
    // The documents of the kind shown (of every kind for "all").
    StoredCount = RequestSaleDocumentCount(Services().Database.Client(), kind);
    // The text takes two arguments, the stored documents of the kind and the rows now listed: with
    // 120 stored and 15 matching the filters they are "120" and "15". The closing 2 is the number
    // of arguments.
    const std::string text = GLS_LngStr(
        kInvoicesListSection, KindTextsOf(kind).Caption,
        GLS_StrArgsA(std::to_string(StoredCount), std::to_string(SelectResultFrame->GetRowCount())),
        2);
    SetCaption(QString::fromStdString(text));
}

std::string TInvoicesListWnd::ReportPeriodText() const {
    const TListFilterBaseFrame* period = ActivePeriodFilter();
    // Without an active period the report gets an empty period text; the filter's values are not
    // read as dates then.
    if (period == nullptr || !period->IsActive())
        return {};
    return ReportPeriodBetween(ISOTextToDate(textconv::Utf16ToUtf8(period->GetValue(0))),
                               ISOTextToDate(textconv::Utf16ToUtf8(period->GetValue(1))));
}

void TInvoicesListWnd::PrepareReportWnd(TListReportDialog& dialog) {
    TObjectListBaseWnd::PrepareReportWnd(dialog);
    // Kept for AppendSummaryRow, which hands it to ReportSumsResult to find the result its sums
    // are laid out for. The cast crosses from the dialog interface to the widget and gives null if
    // the dialog is no widget.
    FReportWnd = dynamic_cast<QWidget*>(&dialog);
    const int kind = GetKind();
    dialog.SetReportTitle(Text(KindTextsOf(kind).ReportTitle));
}

// --- Opening and creating documents ---

void TInvoicesListWnd::ChooseEditor() {
    // A register of one kind settles the editor by itself. The all-kinds list goes by the first
    // selected row, and without a selection the kind stays 0, so no editor is chosen.
    int kind = GetKind();
    if (kind == 0) {
        const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(0);
        kind = record != nullptr ? EditorKindOfObjectType(UnsignedOfField(record, kObjectTypeField))
                                 : 0;
    }
    // Cleared before the lookup, so that a kind without a registered editor does not keep the
    // editor of the previous selection. OpenSelected and BPaymentsClick both rely on null meaning
    // that there is none.
    EditWnd = nullptr;
    if (kind != 0 && IsDocumentEditorRegistered(static_cast<TDocumentKind>(kind)))
        EditWnd = GetWindowAs<TObjectBaseWnd>(DocumentEditorClass(static_cast<TDocumentKind>(kind)),
                                              Services());
}

void TInvoicesListWnd::OnSelectionChanged() {
    ChooseEditor();
    UpdateActionStates();
}

void TInvoicesListWnd::OpenSelected() {
    // Chosen again right before opening, so that the editor fits the row selected now, whichever
    // way the call came.
    ChooseEditor();
    if (SelectResultFrame->GetSelCount() > 0 && EditWnd != nullptr)
        TObjectListBaseWnd::OpenSelected();
}

// alone says that the save changed no other document. Only then is the type field passed on;
// otherwise 0 goes in its place. OnSelectionChanged is called here directly, so the editor and the
// actions fit the reselected row.
void TInvoicesListWnd::ReselectDocument(int kind, uint32_t id, bool alone) {
    ReselectDocumentRows(*SelectResultFrame, kSaleDocumentIdField, kDocumentKindField, GetKind(),
                         kind, id, alone ? kObjectTypeField : 0);
    OnSelectionChanged();
}

void TInvoicesListWnd::NewDocumentOfKind(int kind) {
    const auto documentKind = static_cast<TDocumentKind>(kind);
    // Read before the editor opens and compared afterwards. With 7 before and 7 after, the new
    // document is the only change; with 8 after, or without a count beforehand, other rows may
    // have changed as well.
    const std::optional<uint64_t> othersBefore =
        EditorSavesChangingOthers(Services(), documentKind);
    // Kept apart from kind because the document made can be of another kind than the one asked
    // for. The row is looked up by the made kind, while the count is compared for the kind asked
    // for.
    int madeKind = kind;
    const uint32_t id = NewSaleDocument(Services(), madeKind, false, nullptr, nullptr, this);
    if (id != 0)
        ReselectDocument(
            madeKind, id,
            othersBefore && EditorSavesChangingOthers(Services(), documentKind) == othersBefore);
}

void TInvoicesListWnd::CloneSelected(bool duplicate, bool withSlips) {
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    // Refused before anything is created: with any SerialNoMode other than 2 the user gets the
    // message and no clone is made.
    if (withSlips && Services().Settings.SerialNoMode != 2) {
        ErrorMsg(Text("CloningSlipsAutonumber"));
        return;
    }
    const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(0);
    // A placeholder that CloneDocument receives; the reselection below uses the kind it holds
    // afterwards, together with the new id.
    int kind = 0;
    const uint32_t id = CloneDocument(Services(), UnsignedOfField(record, kObjectTypeField),
                                      UnsignedOfField(record, kSaleDocumentIdField), kind,
                                      duplicate, withSlips, this);
    if (id != 0)
        ReselectDocument(kind, id);
}

void TInvoicesListWnd::CorrectSelected(bool nullify) {
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    const uint32_t id = NewCrtInvoice(
        Services(), UnsignedOfField(SelectResultFrame->GetSelectedRecord(0), kSaleDocumentIdField),
        nullify, this);
    // An id of 0 means that no correction was made, and the selection stays. Otherwise the row is
    // looked for under kind 5, the correction invoice, and not under the kind of the document it
    // corrects.
    if (id != 0)
        ReselectDocument(5, id);
}

// --- Deleting and settling ---

void TInvoicesListWnd::DeleteSelected() {
    DeleteDocuments(false);
}

void TInvoicesListWnd::DeleteDocuments(bool withSlips) {
    const int count = SelectResultFrame->GetSelCount();
    if (count == 0)
        return;
    // The rows go with the refresh: take what the deletes need first.
    std::vector<std::pair<uint32_t, uint32_t>> documents;
    // Holds the same documents in the same order as the list above, in the form that
    // RefreshFrameRows takes.
    std::vector<TObjectKey> keys;
    for (int n = 0; n < count; ++n) {
        const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(n);
        // In a register of one kind the store is known for all rows; in the all-kinds list
        // ObjectType is 0 and each row names its own. For example, two selected rows may there
        // give two different types.
        const uint32_t type = ObjectType != 0 ? static_cast<uint32_t>(ObjectType)
                                              : UnsignedOfField(record, kObjectTypeField);
        documents.emplace_back(type, UnsignedOfField(record, kSaleDocumentIdField));
        keys.push_back({static_cast<int32_t>(type), documents.back().second});
    }
    // The question names the documents that refer to these and what
    // becomes of them; without any it is the lists' plain question.
    TDeleteDependents dependents;
    {
        // The inner block ends the wait cursor before the question appears, so the user does not
        // answer it under an hourglass.
        TWaitCursor looking;
        dependents = FindDeleteDependents(Services().Database.Server(), documents);
    }
    if (dependents.Empty()) {
        if (!ConfirmDocumentsDelete())
            return;
    } else {
        const TDeleteAnswer answer = AskDocumentsDelete(count, dependents, withSlips);
        if (answer == TDeleteAnswer::kKeep)
            return;
        // The answer replaces the argument: a user who came through the plain delete can still
        // choose to delete the additional documents, and one who came through ADeleteWithSlips can
        // decide against it.
        withSlips = answer == TDeleteAnswer::kDeleteWithAdditionals;
    }
    TWaitCursor wait;
    Network::TDatabaseClient& client = Services().Database.Client();
    // A failure is held back instead of thrown at once, so that both lists are refreshed first and
    // show what is really left after a run that stopped or failed partway.
    const std::exception_ptr failure =
        DeleteDocumentsInTurn(client, documents, [withSlips, &client](uint32_t type, uint32_t id) {
            if (!withSlips)
                NotifyDocumentDeleted(client, type, id);
        });
    // No other document's row changes with them (one that failed to go
    // keeps its row). Their payment documents went too or lost their
    // invoice: which those are, the list of them finds out whole.
    RefreshFrameRows(keys);
    RefreshOpenDocumentList("TSlipsListWnd");
    // Thrown only now, for the Guarded call around the command to handle.
    if (failure)
        std::rethrow_exception(failure);
}

void TInvoicesListWnd::MakeFullyPaid() {
    const int count = SelectResultFrame->GetSelCount();
    if (count == 0)
        return;
    if (MsgBox(Text("MakeFullyPaidPrompt"), kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    TWaitCursor wait;
    // Two parallel lists joined by semicolons, in which equal positions belong to the same
    // document: rows 12 and 15, both of kind 1, give "12;15" and "1;1".
    std::u16string ids;
    std::u16string kinds;
    for (int n = 0; n < count; ++n) {
        const TSelectRecord* record = SelectResultFrame->GetSelectedRecord(n);
        // A row without an id is skipped before either list grows. Skipping it in only one of them
        // would pair the later ids with the wrong kinds.
        if (record->FieldByColumn(kSaleDocumentIdField) == nullptr)
            continue;
        // Testing ids alone is enough, as the two lists always grow together.
        if (!ids.empty()) {
            ids += u';';
            kinds += u';';
        }
        ids += textconv::Utf8ToUtf16(std::to_string(UnsignedOfField(record, kSaleDocumentIdField)));
        kinds += textconv::Utf8ToUtf16(std::to_string(KindOfRow(record)));
    }
    Network::TDatabaseClient& client = Services().Database.Client();
    Network::TRequest& request = client.Request();
    // The request object belongs to the client and is used again; without clearing, values added
    // for an earlier request could go along with this one.
    request.Clear();
    request.Add("action", u"51");
    request.Add("exaction", u"13");
    request.Add("id", ids);
    request.Add("documenttype", kinds);
    // The payments made are dated the day of the list's clock.
    request.Add(RequestKeys::kDocumentDate,
                textconv::Utf8ToUtf16(DateToISOText(Services().Clock.Day())));
    client.PostText();
    Refresh();
}

// --- Actions and buttons ---

void TInvoicesListWnd::UpdateActionStates() {
    // The base class goes first, so that the rules of this register below have the last word on
    // the actions both of them set.
    TObjectListBaseWnd::UpdateActionStates();
    const int count = SelectResultFrame->GetSelCount();
    const bool one = count == 1;
    // With several rows or none selected this is the listed kind, which is 0 in the all-kinds
    // list. That does no harm, because the actions that depend on it also require exactly one row.
    const auto kind = static_cast<TDocumentKind>(
        one ? KindOfRow(SelectResultFrame->GetSelectedRecord(0)) : GetKind());
    AOpen->setEnabled(one);
    AClone->setEnabled(one);
    ADuplicate->setEnabled(one);
    ACloneWithSlips->setEnabled(one && DocumentTypeHasPaymentDocuments(kind));
    ACorrect->setEnabled(one && CanBeCorrected(kind));
    ANullify->setEnabled(one && CanBeCorrected(kind));
    ADeleteWithSlips->setEnabled(count >= 1);
    // Uses the listed kind and not the row's, because several rows may be selected. The all-kinds
    // list allows the action for any selection, and MakeFullyPaid sends the kind of each row
    // along.
    const int shown = GetKind();
    AMakeFullyPaid->setEnabled(
        count >= 1 && Services().Settings.ShowPaymentTerms &&
        (shown == 0 || DocumentTypeHasPaymentDocuments(static_cast<TDocumentKind>(shown))));
    // A kind whose editor is not built yet cannot be created here.
    for (const TNewAction& entry : NewActions)
        entry.Action->setEnabled(
            IsDocumentEditorRegistered(static_cast<TDocumentKind>(entry.Kind)));
    // The quick runs work on the selection; the runs with options choose
    // their range in the dialog.
    for (size_t i = 0; i < BatchActions.size(); ++i)
        BatchActions[i]->setEnabled(i == 3 || i == 7 || count >= 1);
}

void TInvoicesListWnd::BMenuClick() {
    // The page comes beside the menu the user asked for.
    ShowContextMenusHintOnSecondClick(Services().Settings, "TInvoicesListWnd");
    PopupMenuAt(BMenu, PopupMenu);
}

void TInvoicesListWnd::BPaymentsClick() {
    if (SelectResultFrame->GetSelCount() != 1) {
        NotifyMsg(Text("PaymentsSelectOne"));
        return;
    }
    ChooseEditor();
    // The cast gives null both when no editor was chosen and when the editor is not an invoice
    // editor, so the test below covers the two cases together.
    auto* editor = dynamic_cast<TInvoiceBaseWnd*>(EditWnd);
    const auto kind =
        static_cast<TDocumentKind>(KindOfRow(SelectResultFrame->GetSelectedRecord(0)));
    if (editor == nullptr || !DocumentTypeHasPaymentDocuments(kind)) {
        NotifyMsg(Text("PaymentsNone"));
        return;
    }
    // The document's editor shows its payments at once; they are saved with
    // the document, as when the editor's own button opens them.
    editor->OpenPaymentsWhenShown = true;
    // Clears the flag on every way out, also when OpenSelected throws. Left set, it would make the
    // next ordinary opening of this editor show the payments too.
    struct TReset {
        TInvoiceBaseWnd* editor;
        ~TReset() { editor->OpenPaymentsWhenShown = false; }
    } reset{editor};
    OpenSelected();
}

void TInvoicesListWnd::PaymentColumnOptions() {
    auto* options = GetWindowAs<TInvoicesListPaymentsWnd>("TInvoicesListPaymentsWnd", Services());
    if (options == nullptr)
        return;
    // Its top right corner at the payments button's.
    const QPoint topRight = BPayments->mapToGlobal(QPoint(BPayments->width(), 0));
    // The size has to be final before the move, because the position is counted back from the
    // right edge: with the button's corner at x = 1400 and a frame 500 wide, the left edge goes to
    // 900.
    options->adjustSize();
    options->move(topRight.x() - options->frameGeometry().width(), topRight.y());
    // Only OK writes the settings, so after any other result the columns are still right and
    // nothing is fetched again.
    if (ExecOver(*options, this) != QDialog::Accepted)
        return;
    TWaitCursor wait;
    // The payment setting decides the hidden columns, the width shares and one of the query's
    // conditions, so the layout is set again before the refresh.
    ApplyKindLayout();
    Refresh();
}

// --- Closing ---

int TInvoicesListWnd::ChosenTaxationPeriod() const {
    // The result is 1 for a month, 2 for a quarter and 0 for neither. Outside view mode 1 the
    // period filter decides, with type 1 giving 2 and any other type 1, so 0 comes only from the
    // side panel.
    if (GetXDI()->GetMode() != 1)
        return PeriodFilter->GetFilterWnd()->PeriodType == 1 ? 2 : 1;
    switch (AdvancedPeriodFilter->GetFilterWnd()->GetSelectedKind()) {
        case TPanelPeriodFilterWnd::kMonthNode:
        case TPanelPeriodFilterWnd::kCurrentMonth:
        case TPanelPeriodFilterWnd::kPastMonth:
            return 1;
        case TPanelPeriodFilterWnd::kQuarterNode:
        case TPanelPeriodFilterWnd::kCurrentQuarter:
        case TPanelPeriodFilterWnd::kPastQuarter:
            return 2;
        default:
            return 0;
    }
}

void TInvoicesListWnd::StoreTaxationPeriod() {
    // 0 leaves the setting alone: closing the register with, say, neither a month nor a quarter
    // chosen in the panel keeps the period stored before.
    if (const int period = ChosenTaxationPeriod(); period != 0)
        Services().Settings.TaxationPeriod = period;
}

void TInvoicesListWnd::closeEvent(QCloseEvent* event) {
    // While Busy is set the window must not go away under the running work. Ignoring the event
    // keeps it open, and the period is not stored either.
    if (Busy) {
        event->ignore();
        return;
    }
    StoreTaxationPeriod();
    TObjectListBaseWnd::closeEvent(event);
}

void TInvoicesListWnd::reject() {
    // Escape reaches a dialog through reject without a close event before it, so the Busy check
    // and the storing of the period are needed here as well. Storing before the base call reads
    // the filters while the window is still open.
    if (Busy)
        return;
    StoreTaxationPeriod();
    TObjectListBaseWnd::reject();
}
