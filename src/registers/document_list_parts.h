#pragma once

// What the two document lists (the register of sale documents and the list
// of payment documents) share: the frame of their window (the issue-date
// period tree on the left in the workspace view; the side panel; a strip of
// filters with the kind combo and the period combo; the result list; the
// search bar and the New, Menu and Close buttons), the members the windows
// keep of it (TDocumentListMembers), the result list's settings and the
// issue-date period filters, the report's sums row, deleting documents in
// turn, and the row operations.
//
// The window is built in two steps so that the widgets are made in the
// order the user tabs through them: BuildDocumentListTop, then the caller's
// own filters in the strip, then BuildDocumentListBottom. GUI thread only.

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/money_total.h"

class QAction;
class QDialog;
class QFrame;
class QHBoxLayout;
class QMenu;
class QObject;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QWidget;
class TFieldIdSet;
namespace Network {
class TDatabaseClient;
}
class TListFilterBaseFrame;
class TListPeriodFilterExFrame;
class TListSearchFrame;
class TMySettings;
class TObjectListBaseWnd;
class TObjListSidePanelFrame;
class TPanelPeriodFilterFrame;
class TSelectQuery;
class TSelectRecord;
class TSelectResult;
class TSelectResultFrame;

// The widgets of a document list's frame; all owned by the window.
struct TDocumentListParts {
    QSplitter* Splitter = nullptr;
    QWidget* AdvancedFiltersPanel = nullptr;
    TPanelPeriodFilterFrame* AdvancedPeriodFilter = nullptr;
    TObjListSidePanelFrame* SidePanel = nullptr;
    QWidget* Panel1 = nullptr;
    QVBoxLayout* Column = nullptr;  // of Panel1: strip, list, bottom bar
    QFrame* FiltersPanel = nullptr;
    QHBoxLayout* Strip = nullptr;       // of FiltersPanel
    QVBoxLayout* KindColumn = nullptr;  // under the kind label: the caller's combo
    QWidget* PeriodFilterPanel = nullptr;
    TListPeriodFilterExFrame* PeriodFilter = nullptr;
    TSelectResultFrame* Frame = nullptr;
    TListSearchFrame* Search = nullptr;
    QPushButton* BNew = nullptr;
    QPushButton* BMenu = nullptr;
    QPushButton* BClose = nullptr;
};

// What a document list window keeps alike, beside its list base: the frame's
// widgets it reaches later, its menus and its state. The widgets are owned
// by the window.
struct TDocumentListMembers {
    QWidget* AdvancedFiltersPanel = nullptr;
    TPanelPeriodFilterFrame* AdvancedPeriodFilter = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget* FiltersPanelBox = nullptr;
    QWidget* PeriodFilterPanel = nullptr;
    TListPeriodFilterExFrame* PeriodFilter = nullptr;
    QPushButton* BNew = nullptr;
    QPushButton* BMenu = nullptr;
    QPushButton* BClose = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* PopupNew = nullptr;
    QMenu* popSaveReportAs = nullptr;
    QMenu* popPrintDocuments = nullptr;

    // The stored documents the caption counts.
    int32_t StoredCount = 0;
    // Set while a batch run goes on: the window refuses to close.
    bool Busy = false;

    // Keeps the widgets of the built frame (after BuildDocumentListBottom).
    void KeepParts(const TDocumentListParts& parts);
    // The period control the query takes its dates from: the period tree in
    // the workspace view, else the period combo.
    const TListFilterBaseFrame* ActivePeriodFilter() const;
    // The stored documents' issue dates from `first` to `last`, for both
    // period controls.
    void SetPeriodRange(TDateTime first, TDateTime last);
    // The years that hold stored documents, which the period tree offers
    // (with the current year) in place of the whole range.
    void SetPeriodYears(const std::vector<int>& years);
    // In the workspace view, the period tree built afresh on the current
    // month or quarter (by the list's TaxationPeriod); nothing in the simple
    // view.
    void SelectCurrentPeriodNode(const TMySettings& settings);
    // The period panel in the workspace view only, the filter strip in both
    // (the kind combo stays in reach); the period controls' change events
    // bound to `periodTypeChanged` and `filterChanged`.
    void ShowForViewMode(std::function<void()> periodTypeChanged,
                         std::function<void()> filterChanged);

    // The window's two menus, owned by `owner`: PopupNew, empty for the
    // window's new-document commands, and PopupMenu with the command
    // `groups`, a separator after each, then `print` and the "Zapisz raport
    // jako" submenu (popSaveReportAs) of the report `formats`. The window
    // adds its document submenus (AddDocumentsMenu) and the rest.
    void BuildListMenus(QWidget* owner,
                        std::initializer_list<std::initializer_list<QAction*>> groups,
                        QAction* print, std::initializer_list<QAction*> formats);
    // A submenu of PopupMenu named `name`: the `quick` commands, a separator
    // and the command that asks for options first.
    QMenu* AddDocumentsMenu(const char* name, const char* title,
                            std::initializer_list<QAction*> quick, QAction* withOptions);
};

// Lays the window out: the splitter with the period panel ("Data
// wystawienia:" over the period tree) and the main panel (side panel and
// Panel1), the filter strip with the kind panel (label "Rodzaj dokumentu:",
// 200 wide) and the period combo panel (233 wide). The caller then adds its
// kind combo to KindColumn and its filters to Strip.
TDocumentListParts BuildDocumentListTop(QDialog& window);
// Adds the strip, the result list (text in navy) and the bottom bar (search
// bar, New, Menu, Close) to Panel1.
// Tab then goes the way the window reads (the period tree, the strip, the
// list, the bottom bar), one stop per control.
void BuildDocumentListBottom(TDocumentListParts& parts);
// The caller's kind combo: where the window opens (after
// BuildDocumentListBottom).
QWidget* FirstStripControl(const TDocumentListParts& parts);

// After SetSelectResultFrame: the popup menu, the id column (hidden), the
// search bar, local sorting by column header, aligned columns, the sums row;
// the base's search, filter and side panels.
void SetUpDocumentList(TObjectListBaseWnd& window, TDocumentListParts& parts, QMenu* popup,
                       uint32_t idField);
// The issue date's period filter: the period tree in the workspace view
// (the combo's panel hidden), else the combo with entries for the current
// period and for all dates; neither takes its values from the rows. The
// combo in month or quarter mode by the list's TaxationPeriod, on the
// current period. The change events stay unbound (ApplyViewMode binds them).
void SetUpIssueDateFilters(TDocumentListParts& parts, uint32_t issueDateField,
                           const TMySettings& settings);

// Runs `work`, showing what it throws in a message box (for the windows'
// slots: no exception crosses the event loop).
void Guarded(const std::function<void()>& work);
// A named action of the window's action list.
QAction* NewListAction(QObject* owner, const char* name, const char* text);
// The record's value in the column as a whole number; 0 without a record or
// the column.
uint32_t UnsignedOfField(const TSelectRecord* record, uint32_t fieldId);

// Whether the frame's rows (only the selected ones when asked) that carry a
// value in the column all carry the same; true when the frame's result
// lacks the column, false for selectedOnly without a selection. With
// `skipEmpty` an empty value counts as none.
bool RowsShareValue(const TSelectResultFrame& frame, uint32_t fieldId, bool selectedOnly,
                    bool skipEmpty);
// The query's result when a list report asks for its sums row: `report` is
// an export dialog with its summary box ticked. Null otherwise, or without
// a result.
const TSelectResult* ReportSumsResult(const QWidget* report, const TSelectQuery& query);
// The cells of a report's sums row: per column of `result`, in its order,
// that `columns` holds and the frame shows, `total` of a money column
// (two decimals, every digit; for none, a total a row's amount left unknown,
// the word for an unknown sum) or an empty text for any other.
void AppendMoneySums(std::vector<std::string>& cells, const TSelectResult& result,
                     const TSelectResultFrame& frame, const TFieldIdSet& columns,
                     const std::function<std::optional<TMoneyTotal>(uint32_t fieldId)>& total);

// Asks the lists' delete question; true when the user answers Yes.
bool ConfirmDocumentsDelete();
// Deletes the documents (object type, id) in turn, one request each to `client`, with
// `before` (when set) called before each. A failed request ends the deletes
// and its error is returned, not thrown: the documents deleted so far stay
// deleted, and the caller refreshes the list and writes the data file
// before it rethrows. Null when every delete went.
std::exception_ptr DeleteDocumentsInTurn(
    Network::TDatabaseClient& client, const std::vector<std::pair<uint32_t, uint32_t>>& documents,
    const std::function<void(uint32_t type, uint32_t id)>& before = {});

// The document kind whose editor opens a stored sale document of the object
// type (15 gives 1, 19 7, 22 9, 25 10, 31 4, 32 3, 45 5); 0 for any other.
int EditorKindOfObjectType(uint32_t type);

// Runs the frame's query again and selects the document `id` of `kind`: by
// id when the list shows one kind (`shownKind`), else every shown row whose
// id and kind columns match; a document the list does not show leaves the
// cursor where the refresh put it (TSelectResultFrame::Refresh). With `typeField` (the
// column of the rows' object types) set, the document was the only stored
// object changed: its row alone is read again where it can be
// (TSelectResultFrame::RefreshRows).
void ReselectDocumentRows(TSelectResultFrame& frame, uint32_t idField, uint32_t kindField,
                          int shownKind, int kind, uint32_t id, uint32_t typeField = 0);
