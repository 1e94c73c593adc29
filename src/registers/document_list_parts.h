#pragma once

// What the two document lists (the register of sale documents and the list
// of payment documents) share: the frame of their window (the issue-date
// period tree on the left in the workspace view; the side panel; a strip of
// filters with the kind combo and the period combo; the result list; the
// search bar and the New, Menu and Close buttons), the result list's
// settings and the issue-date period filters, and two row operations.
//
// The window is built in two steps so that the widgets are made in the
// order the user tabs through them: BuildDocumentListTop, then the caller's
// own filters in the strip, then BuildDocumentListBottom. GUI thread only.

#include <QString>
#include <cstdint>

class QDialog;
class QFrame;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QWidget;
class TListPeriodFilterExFrame;
class TListSearchFrame;
class TObjectListBaseWnd;
class TObjListSidePanelFrame;
class TPanelPeriodFilterFrame;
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

// Lays the window out: the splitter with the period panel ("Data
// wystawienia:" over the period tree) and the main panel (side panel and
// Panel1), the filter strip with the kind panel (label "Rodzaj dokumentu:",
// 200 wide) and the period combo panel (233 wide). The caller then adds its
// kind combo to KindColumn and its filters to Strip.
TDocumentListParts BuildDocumentListTop(QDialog& window);
// Adds the strip, the result list (text in navy) and the bottom bar (search
// bar, New, Menu, Close) to Panel1.
void BuildDocumentListBottom(TDocumentListParts& parts);

// After SetSelectResultFrame: the popup menu, the id column (hidden), the
// search bar, local sorting by column header, aligned columns, the sums row;
// the base's search, filter and side panels.
void SetUpDocumentList(TObjectListBaseWnd& window, TDocumentListParts& parts, QMenu* popup,
                       uint32_t idField);
// The issue date's period filter: the period tree in the workspace view
// (the combo's panel hidden), else the combo with entries for the current
// period and for all dates; neither takes its values from the rows. The
// combo in month or quarter mode by TaxationPeriod, on the current period.
// The change events stay unbound (ApplyViewMode binds them).
void SetUpIssueDateFilters(TDocumentListParts& parts, uint32_t issueDateField);

// Whether the frame's rows (only the selected ones when asked) that carry a
// value in the column all carry the same; true when the frame's result
// lacks the column, false for selectedOnly without a selection. With
// `skipEmpty` an empty value counts as none.
bool RowsShareValue(const TSelectResultFrame& frame, uint32_t fieldId, bool selectedOnly,
                    bool skipEmpty);
// The document kind whose editor opens a stored sale document of the object
// type (15 gives 1, 19 7, 22 9, 25 10, 31 4, 32 3, 45 5); 0 for any other.
int EditorKindOfObjectType(uint32_t type);

// Runs the frame's query again and selects the document `id` of `kind`: by
// id when the list shows one kind (`shownKind`; nothing when it is another),
// else every record whose id and kind columns match.
void ReselectDocumentRows(TSelectResultFrame& frame, uint32_t idField, uint32_t kindField,
                          int shownKind, int kind, uint32_t id);
