/*
 * Builds and wires the shared body of the document list windows, and holds the row, report and
 * delete helpers they call. TDocumentListParts carries the widgets through the set-up:
 * BuildDocumentListTop starts it, the caller adds its filters, BuildDocumentListBottom completes
 * it, and KeepParts copies what the window needs later. The view mode from GetXDI() decides which
 * of two period controls filters the list, and several functions test it separately, so they have
 * to agree. SetUpIssueDateFilters clears the change events and ShowForViewMode binds them, so they
 * run in that order.
 */
#include "registers/document_list_parts.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/core/display_numbers.h"
#include "framework/core/money_total.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/field_id_set.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/list_search.h"
#include "lists/obj_list_side_panel_frame.h"
#include "lists/object_list_base_wnd.h"
#include "lists/panel_period_filter_wnd.h"
#include "lists/reports/export_report_wnd.h"
#include "lists/select_result_frame.h"
#include "model/document_kind.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/window_manager.h"

// ShowCurrentException takes no argument, so it has to be called inside the handler, the only
// place where the exception is still current.
void Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        ShowCurrentException();
    }
}

// The text is read as UTF-8, so Polish letters in a literal come through; the action is a child of
// `owner` and is deleted with it.
QAction* NewListAction(QObject* owner, const char* name, const char* text) {
    auto* action = new QAction(QString::fromUtf8(text), owner);
    action->setObjectName(name);
    return action;
}

uint32_t UnsignedOfField(const TSelectRecord* record, uint32_t fieldId) {
    // A missing record becomes an empty field, so it takes the same path as a missing column; the
    // caller cannot tell either from a stored 0.
    const TSelectField field = record != nullptr ? record->FieldByColumn(fieldId) : TSelectField();
    return field ? field.GetAsUnsigned() : 0;
}

// Copies pointers only. The three buttons are still null in `parts` until BuildDocumentListBottom
// has made them, so an earlier call would keep nulls.
void TDocumentListMembers::KeepParts(const TDocumentListParts& parts) {
    Splitter = parts.Splitter;
    AdvancedFiltersPanel = parts.AdvancedFiltersPanel;
    AdvancedPeriodFilter = parts.AdvancedPeriodFilter;
    FiltersPanelBox = parts.FiltersPanel;
    PeriodFilterPanel = parts.PeriodFilterPanel;
    PeriodFilter = parts.PeriodFilter;
    BNew = parts.BNew;
    BMenu = parts.BMenu;
    BClose = parts.BClose;
}

// Both controls exist in either view, so the mode alone decides. The test has to match the one in
// SetUpIssueDateFilters, which attaches the same control to the frame; otherwise the query would
// take its dates from a control that does not filter the list.
const TListFilterBaseFrame* TDocumentListMembers::ActivePeriodFilter() const {
    if (GetXDI()->GetMode() == 1)
        return AdvancedPeriodFilter->GetFilterWnd();
    return PeriodFilter->GetFilterWnd();
}

// Writes the bounds into both controls, so neither holds an old range whichever view is on. It
// only stores them: the tree's nodes are rebuilt by SelectCurrentPeriodNode.
void TDocumentListMembers::SetPeriodRange(TDateTime first, TDateTime last) {
    TListPeriodFilterExWnd* combo = PeriodFilter->GetFilterWnd();
    combo->RangeStart = first;
    combo->RangeEnd = last;
    TPanelPeriodFilterWnd* tree = AdvancedPeriodFilter->GetFilterWnd();
    tree->RangeStart = first;
    tree->RangeEnd = last;
}

void TDocumentListMembers::SetPeriodYears(const std::vector<int>& years) {
    AdvancedPeriodFilter->GetFilterWnd()->OfferedYears = years;
}

void TDocumentListMembers::SelectCurrentPeriodNode(const TMySettings& settings) {
    if (GetXDI()->GetMode() != 1)
        return;
    TPanelPeriodFilterWnd* tree = AdvancedPeriodFilter->GetFilterWnd();
    // Cleared and built before the selection, since the node to select has to exist in the new
    // tree. A TaxationPeriod of 2 picks the quarter, any other value the month.
    tree->ClearTree();
    tree->BuildTree();
    tree->SelectKind(settings.TaxationPeriod == 2 ? TPanelPeriodFilterWnd::kCurrentQuarter
                                                  : TPanelPeriodFilterWnd::kCurrentMonth);
}

// The handlers hold their own copies of the callbacks, which therefore outlive this call, and drop
// the sender argument. `filterChanged` serves both period controls, `periodTypeChanged` only the
// combo, the one control given a period type here. Both callbacks must be set: calling an empty
// std::function throws.
void TDocumentListMembers::ShowForViewMode(std::function<void()> periodTypeChanged,
                                           std::function<void()> filterChanged) {
    AdvancedFiltersPanel->setVisible(GetXDI()->GetMode() == 1);
    FiltersPanelBox->setVisible(true);
    TListPeriodFilterExWnd* period = PeriodFilter->GetFilterWnd();
    period->OnPeriodTypeChange = [periodTypeChanged](QObject*) { periodTypeChanged(); };
    period->OnChange = [filterChanged](QObject*) { filterChanged(); };
    AdvancedPeriodFilter->GetFilterWnd()->OnChange = [filterChanged](QObject*) { filterChanged(); };
}

// Returns the parts half filled: Frame, Search and the three buttons stay null until
// BuildDocumentListBottom. Both period controls are made whatever the view, so later code can
// reach either without a null check.
TDocumentListParts BuildDocumentListTop(QDialog& window) {
    TDocumentListParts parts;
    // Period tree | side panel and list.
    auto* outer = new QHBoxLayout(&window);
    outer->setContentsMargins(4, 4, 4, 4);
    parts.Splitter = new QSplitter(Qt::Horizontal, &window);
    parts.Splitter->setObjectName("Splitter");
    parts.Splitter->setHandleWidth(6);
    parts.Splitter->setChildrenCollapsible(false);
    outer->addWidget(parts.Splitter);

    parts.AdvancedFiltersPanel = new QWidget(parts.Splitter);
    parts.AdvancedFiltersPanel->setObjectName("AdvancedFiltersPanel");
    auto* periodColumn = new QVBoxLayout(parts.AdvancedFiltersPanel);
    periodColumn->setContentsMargins(0, 0, 0, 0);
    auto* issueDate =
        new QLabel(QString::fromUtf8("Data wystawienia:"), parts.AdvancedFiltersPanel);
    issueDate->setObjectName("LIssueDate");
    periodColumn->addWidget(issueDate);
    parts.AdvancedPeriodFilter =
        new TPanelPeriodFilterFrame(ServicesOfWindow(window).Clock, parts.AdvancedFiltersPanel);
    parts.AdvancedPeriodFilter->setObjectName("AdvancedPeriodFilter");
    periodColumn->addWidget(parts.AdvancedPeriodFilter, 1);
    parts.AdvancedFiltersPanel->setMinimumWidth(180);

    auto* main = new QWidget(parts.Splitter);
    main->setObjectName("MainPanel");
    auto* mainRow = new QHBoxLayout(main);
    mainRow->setContentsMargins(0, 0, 0, 0);
    parts.SidePanel = new TObjListSidePanelFrame(main);
    parts.SidePanel->setObjectName("SidePanelFrame");
    mainRow->addWidget(parts.SidePanel);
    parts.Panel1 = new QWidget(main);
    parts.Panel1->setObjectName("Panel1");
    mainRow->addWidget(parts.Panel1, 1);
    parts.Column = new QVBoxLayout(parts.Panel1);
    parts.Column->setContentsMargins(0, 0, 0, 0);
    // The panes joined the splitter in the order they were made as its children: 0 is the period
    // column, 1 the main panel. With factors 0 and 1 the main panel takes the width gained when
    // the window grows. The sizes act as proportions if their sum, 1192, is not the width at hand.
    parts.Splitter->setStretchFactor(0, 0);
    parts.Splitter->setStretchFactor(1, 1);
    parts.Splitter->setSizes({221, 971});

    // The filter strip: kind, period, then the caller's filters.
    parts.FiltersPanel = new QFrame(parts.Panel1);
    parts.FiltersPanel->setObjectName("FiltersPanel");
    parts.FiltersPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    parts.Strip = new QHBoxLayout(parts.FiltersPanel);
    parts.Strip->setContentsMargins(4, 4, 4, 4);
    auto* kindPanel = new QWidget(parts.FiltersPanel);
    kindPanel->setObjectName("InvoiceTypeFilterPanel");
    parts.KindColumn = new QVBoxLayout(kindPanel);
    parts.KindColumn->setContentsMargins(0, 0, 0, 0);
    auto* kindLabel = new QLabel(QString::fromUtf8("Rodzaj dokumentu:"), kindPanel);
    kindLabel->setObjectName("LDocumentType");
    parts.KindColumn->addWidget(kindLabel);
    kindPanel->setFixedWidth(200);
    parts.Strip->addWidget(kindPanel);
    parts.PeriodFilterPanel = new QWidget(parts.FiltersPanel);
    parts.PeriodFilterPanel->setObjectName("PeriodFilterPanel");
    auto* periodLayout = new QVBoxLayout(parts.PeriodFilterPanel);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    parts.PeriodFilter =
        new TListPeriodFilterExFrame(ServicesOfWindow(window).Clock, parts.PeriodFilterPanel);
    parts.PeriodFilter->setObjectName("PeriodFilter");
    periodLayout->addWidget(parts.PeriodFilter);
    parts.PeriodFilterPanel->setFixedWidth(233);
    parts.Strip->addWidget(parts.PeriodFilterPanel);
    return parts;
}

// Needs the parts from BuildDocumentListTop, with the caller's filters already in the strip,
// because the tab order is taken from the strip's contents at this moment.
void BuildDocumentListBottom(TDocumentListParts& parts) {
    // The strip was made earlier but gets its place in the column only here, ahead of the list and
    // the bottom bar.
    parts.Column->addWidget(parts.FiltersPanel);
    parts.Frame = new TSelectResultFrame(parts.Panel1);
    parts.Frame->setObjectName("SelectResultFrame");
    QPalette palette = parts.Frame->List->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    parts.Frame->List->setPalette(palette);
    parts.Column->addWidget(parts.Frame, 1);

    auto* bottom = new QWidget(parts.Panel1);
    bottom->setObjectName("Panel2");
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 4, 0, 0);
    parts.Search = new TListSearchFrame(bottom);
    parts.Search->setObjectName("SearchPanel");
    buttons->addWidget(parts.Search, 1);
    parts.BNew = new QPushButton("Nowy...", bottom);
    parts.BNew->setObjectName("BNew");
    parts.BMenu = new QPushButton("Menu...", bottom);
    parts.BMenu->setObjectName("BMenu");
    parts.BClose = new QPushButton("Zamknij", bottom);
    parts.BClose->setObjectName("BClose");
    for (QPushButton* button : {parts.BNew, parts.BMenu, parts.BClose}) {
        button->setMinimumSize(105, 33);
        buttons->addWidget(button, 0, Qt::AlignBottom);
    }
    parts.Column->addWidget(bottom);

    // Tab goes the way the window reads, whatever order the widgets were
    // made in: the period tree, the strip from the kind combo on, the list,
    // the bottom bar.
    std::vector<QWidget*> areas = {parts.AdvancedFiltersPanel, parts.SidePanel};
    // Read from the layout rather than from known members, so the caller's own filters are
    // included, in the order they were added.
    for (int i = 0; i < parts.Strip->count(); ++i)
        areas.push_back(parts.Strip->itemAt(i)->widget());
    areas.push_back(parts.Frame);
    areas.push_back(bottom);
    ChainTabOrder(areas);
}

QWidget* FirstStripControl(const TDocumentListParts& parts) {
    // The kind panel is not kept in the parts, so it is reached through its layout. The result is
    // null when the panel holds no tab stop, for instance before the caller has added its combo.
    QWidget* kindPanel = parts.KindColumn->parentWidget();
    const std::vector<QWidget*> stops = TabStopsOf(kindPanel);
    return stops.empty() ? nullptr : stops.front();
}

// Has to run before AddDocumentsMenu, which adds to PopupMenu without checking it.
void TDocumentListMembers::BuildListMenus(
    QWidget* owner, std::initializer_list<std::initializer_list<QAction*>> groups, QAction* print,
    std::initializer_list<QAction*> formats) {
    PopupNew = new QMenu(owner);
    PopupNew->setObjectName("PopupNew");
    PopupMenu = new QMenu(owner);
    PopupMenu->setObjectName("PopupMenu");
    // Groups {A, B} and {C} give A, B, separator, C, separator; the last separator is what sets
    // `print` apart from the commands.
    for (const std::initializer_list<QAction*> group : groups) {
        PopupMenu->addActions(QList<QAction*>(group));
        PopupMenu->addSeparator();
    }
    PopupMenu->addAction(print);
    popSaveReportAs = PopupMenu->addMenu("Zapisz raport jako");
    popSaveReportAs->setObjectName("popSaveReportAs");
    popSaveReportAs->addActions(QList<QAction*>(formats));
}

// The submenu belongs to PopupMenu. It is only returned, not stored, so a caller that needs it
// later has to keep the pointer itself.
QMenu* TDocumentListMembers::AddDocumentsMenu(const char* name, const char* title,
                                              std::initializer_list<QAction*> quick,
                                              QAction* withOptions) {
    QMenu* menu = PopupMenu->addMenu(title);
    menu->setObjectName(name);
    menu->addActions(QList<QAction*>(quick));
    menu->addSeparator();
    menu->addAction(withOptions);
    return menu;
}

// Dereferences the window's Query and the parts' Frame, so both must exist: it comes after
// BuildDocumentListBottom.
void SetUpDocumentList(TObjectListBaseWnd& window, TDocumentListParts& parts, QMenu* popup,
                       uint32_t idField) {
    TSelectResultFrame& frame = *parts.Frame;
    // The query is left without an order because the frame sorts the rows itself (SortLocally
    // below).
    window.Query->SetOrderMode(TSelectQuery::kOrderNone);
    frame.SetPopupMenu(popup);
    frame.IdField = idField;
    frame.ShowIdColumn = false;
    frame.SetSearchFrame(parts.Search, true);
    frame.SortLocally = true;
    frame.AutoAlign = true;
    frame.SetColumnClick(true);
    frame.ShowSums = true;
    window.SearchPanel = parts.Search;
    window.FiltersPanel = parts.FiltersPanel;
    window.SidePanel = parts.SidePanel;
    parts.SidePanel->SetHostControls(parts.FiltersPanel, &frame, parts.Search);
}

// Sets up both controls but attaches only the active one to the frame, as a required date-range
// filter.
void SetUpIssueDateFilters(TDocumentListParts& parts, uint32_t issueDateField,
                           const TMySettings& settings) {
    TListPeriodFilterExWnd* period = parts.PeriodFilter->GetFilterWnd();
    TPanelPeriodFilterWnd* tree = parts.AdvancedPeriodFilter->GetFilterWnd();
    period->ValuesFromResult = false;
    tree->YearsFromResult = false;
    if (GetXDI()->GetMode() == 1) {
        parts.Frame->AddFilter(issueDateField, FilterValueType::kDateRange, tree, fmRequired);
        parts.PeriodFilterPanel->hide();
    } else {
        period->SetIncludeCurrent(true);
        period->SetIncludeAll(true);
        parts.Frame->AddFilter(issueDateField, FilterValueType::kDateRange, period, fmRequired);
    }
    // The type is set first, then the old values are dropped and the current period chosen, so
    // that the choice is made in the right unit: TaxationPeriod 2 gives type 1, anything else type
    // 0.
    period->SetPeriodType(settings.TaxationPeriod == 2 ? 1 : 0);
    period->ClearValues();
    period->SelectCurrent();
    // Clears whatever was bound, so a ShowForViewMode call made before this one would lose its
    // handlers.
    period->OnChange = nullptr;
    period->OnPeriodTypeChange = nullptr;
    tree->OnChange = nullptr;
}

// Compares each value with the first one found and stops at the first difference. The empty
// selection is tested before the column, so it gives false even where the column is missing.
// Without selectedOnly, a frame with no rows gives true.
bool RowsShareValue(const TSelectResultFrame& frame, uint32_t fieldId, bool selectedOnly,
                    bool skipEmpty) {
    if (selectedOnly && frame.GetSelCount() == 0)
        return false;
    const TSelectResult* result = frame.Query != nullptr ? frame.Query->Result.get() : nullptr;
    const int column = result != nullptr ? result->IndexOfColumn(fieldId) : -1;
    if (column < 0)
        return true;
    bool firstSeen = false;
    std::u16string_view first;
    WideString firstBuffer;  // kept while the other rows are read
    WideString buffer;
    // A row without a value neither becomes the first nor counts as different. For the values "",
    // "A", "A" the answer is true with skipEmpty, as the first is passed over; without it ""
    // becomes the first and "A" differs, so the answer is false.
    auto differs = [&](const TSelectRecord* record) {
        const TSelectField value = record->GetField(column);
        if (!value)
            return false;
        const std::u16string_view text = value.Value(buffer);
        if (skipEmpty && text.empty())
            return false;
        if (!firstSeen) {
            firstSeen = true;
            // Read again into its own buffer, since `text` may point into `buffer`, which the next
            // row reuses.
            first = value.Value(firstBuffer);
            return false;
        }
        return text != first;
    };
    if (selectedOnly) {
        for (const int row : frame.GetSelectedIndexes()) {
            if (differs(frame.Rows[static_cast<size_t>(row)]))
                return false;
        }
    } else {
        for (const TSelectRecord* record : frame.Rows) {
            if (differs(record))
                return false;
        }
    }
    return true;
}

const TSelectResult* ReportSumsResult(const QWidget* report, const TSelectQuery& query) {
    // The cast gives null both for a null `report` and for a dialog of another class, so one test
    // covers both. The returned result is still owned by the query and must not be kept beyond it.
    const auto* dialog = dynamic_cast<const TExportReportBaseWnd*>(report);
    if (dialog == nullptr || !dialog->AddSummary())
        return nullptr;
    return query.Result.get();
}

// Only appends, so cells the caller has already put in front stay. A column left out of `columns`
// or hidden gets no cell at all, while a shown column that is not money gets an empty one; this
// keeps the sums under their columns. Text, hidden and money columns, all in the set, give two
// cells: an empty one and the sum.
void AppendMoneySums(std::vector<std::string>& cells, const TSelectResult& result,
                     const TSelectResultFrame& frame, const TFieldIdSet& columns,
                     const std::function<std::optional<TMoneyTotal>(uint32_t fieldId)>& total) {
    constexpr uint32_t kMoneyType = 5;
    for (int32_t c = 0; c < result.GetColumnCount(); ++c) {
        const uint32_t fieldId = result.GetColumn(c);
        if (!columns.Contains(fieldId) || !frame.IsColumnShown(fieldId))
            continue;
        if (result.GetColumnType(c) == kMoneyType) {
            // Asked for money columns only, so `total` need not handle any other field.
            const std::optional<TMoneyTotal> sum = total(fieldId);
            cells.push_back(sum ? FormatMoneyTotal(*sum, 2, true)
                                : GLS_LngStr("SELECTRESULTFRAME", "SumNotComputed"));
        } else
            cells.emplace_back();
    }
}

// The second button, No, is the default, so pressing Enter at once deletes nothing; any answer
// other than Yes counts as a refusal.
bool ConfirmDocumentsDelete() {
    return MsgBox(QString::fromStdString(GLS_LngStr("BASEOBJECTLISTWND", "DeletePrompt")),
                  kMbYesNo | kMbIconQuestion | kMbDefButton2) == kIdYes;
}

// The try block covers `before` as well: if it throws, its document is not deleted and that error
// is returned. With three documents and a failure at the second, the first is gone and the third
// is never requested. The caller has to look at the result, as nothing is thrown.
std::exception_ptr DeleteDocumentsInTurn(
    Network::TDatabaseClient& client, const std::vector<std::pair<uint32_t, uint32_t>>& documents,
    const std::function<void(uint32_t type, uint32_t id)>& before) {
    try {
        for (const auto& [type, id] : documents) {
            if (before)
                before(type, id);
            TBasicDataObject::DeleteObjects(client, static_cast<TObjectTypeCode>(type), {id});
        }
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Kinds start at 1, which leaves 0 free to mean that no editor fits. Kinds 2, 6 and 8 are never
// returned, so callers cannot count on getting every sale document kind from a type.
int EditorKindOfObjectType(uint32_t type) {
    switch (type) {
        case ObjectType::kRegularInvoice:
            return 1;
        case ObjectType::kReceipt:
            return 7;
        case ObjectType::kMarginInvoice:
            return 9;
        case ObjectType::kDailyReport:
            return 10;
        case ObjectType::kCrtNote:
            return 4;
        case ObjectType::kRRInvoice:
            return 3;
        case ObjectType::kCrtInvoice:
            return 5;
        default:
            return 0;
    }
}

void ReselectDocumentRows(TSelectResultFrame& frame, uint32_t idField, uint32_t kindField,
                          int shownKind, int kind, uint32_t id, uint32_t typeField) {
    const uint32_t type = DocumentKindToTypeId(static_cast<TDocumentKind>(kind));
    // The single-row refresh is tried only when the caller names the type column and the kind has
    // a type; if it is not tried or reports false, the whole query runs again. Either way the rows
    // are up to date before anything is selected.
    if (typeField == 0 || type == 0 ||
        !frame.RefreshRows({TObjectKey{static_cast<int32_t>(type), id}}, typeField))
        frame.Refresh();
    // A document the list does not show (another kind, or outside the
    // filters) leaves the cursor where the refresh put it.
    if (shownKind != 0) {
        // With one kind shown the id is enough to find the row; a document of another kind is not
        // looked for, as its id could match a row of the shown kind.
        if (kind == shownKind)
            frame.SelectId(id);
        return;
    }
    bool first = true;
    for (int row = 0; row < frame.GetRowCount(); ++row) {
        const TSelectRecord* record = frame.GetRecord(row);
        // Id and kind must both match, as rows of several kinds are listed together. The loop goes
        // on after a match because one document may fill several rows.
        if (UnsignedOfField(record, idField) != id ||
            static_cast<int>(UnsignedOfField(record, kindField)) != kind)
            continue;
        // The first match is selected on its own and later ones are added to it: matches at rows
        // 2, 3 and 7 call SelectIndex(2), then AddSelectedIndex for 3 and 7. Without a match
        // neither is called.
        if (first)
            frame.SelectIndex(row);
        else
            frame.AddSelectedIndex(row);
        first = false;
    }
}
