/*
 * Holds the shared behaviour of windows that list database objects: opening, adding, deleting and
 * picking rows, and keeping actions, filters and layout in step. The window owns the query and
 * lends it to the list frame, whose callbacks bring activated rows and selection changes back
 * here. Actions bound by BindActions run the Execute methods, which hand over to the methods doing
 * the work. EditWnd carries ids both ways through StoredId, and after an edit the list reads again
 * either the rows concerned or everything. Frame, editor, panels and actions may be null, and the
 * code tests for that before using them.
 */
#include "lists/object_list_base_wnd.h"
#include "database/run_database.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/obj_list_side_panel_frame.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"

namespace {

// The minimum size at 120 dpi.
constexpr int kMinimumWidth120 = 700;
constexpr int kMinimumHeight120 = 450;

}  // namespace

TObjectListBaseWnd::TObjectListBaseWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      TServicesWindow(services),
      Query(std::make_unique<TSelectQuery>()) {
    // The list shows the rows of the database its services name.
    Query->SetServer(&services.Database.Server());
    TakeReportDialogs();
    // The minimum sizes are scaled from 120 dpi: at 96 dpi 700 x 450 becomes 560 x 360. A minimum
    // that is already set is kept.
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    if (minimumWidth() == 0)
        setMinimumWidth(kMinimumWidth120 * dpi / 120);
    if (minimumHeight() == 0)
        setMinimumHeight(kMinimumHeight120 * dpi / 120);
}

TObjectListBaseWnd::~TObjectListBaseWnd() {
    if (SelectResultFrame != nullptr) {
        // The frame goes with this window's children; it must not call back
        // into the half-destroyed window or hold the query.
        SelectResultFrame->OnOpen = nullptr;
        SelectResultFrame->OnSelectionChanged = nullptr;
        // Deleted here because members are destroyed after this body and child widgets later
        // still, in the QWidget destructor. Left to that, the frame would outlive Query and keep a
        // pointer to a freed object.
        delete SelectResultFrame;
        SelectResultFrame = nullptr;
    }
}

void TObjectListBaseWnd::SetSelectResultFrame(TSelectResultFrame* frame) {
    SelectResultFrame = frame;
    if (frame == nullptr)
        return;
    // The frame borrows the query; ownership stays with the window.
    frame->Query = Query.get();
    frame->OnOpen = [this](TSelectResultFrame&) { RowActivated(); };
    frame->OnSelectionChanged = [this](TSelectResultFrame&) { ListSelectionChanged(); };
}

void TObjectListBaseWnd::UseReportDialogs(const char* printClass, const char* htmlClass,
                                          const char* pdfClass) {
    FPrintReportClass = printClass;
    FHtmlReportClass = htmlClass;
    FPdfReportClass = pdfClass;
    // TakeReportDialogs fills empty slots only, so these three are emptied first; otherwise the
    // dialogs of the former classes would stay. The CSV and XLS classes are fixed and keep their
    // slots.
    PrintReportWnd = nullptr;
    HtmlReportWnd = nullptr;
    PdfReportWnd = nullptr;
    TakeReportDialogs();
}

// Can be called again at any time: a filled slot is left alone, and one whose dialog was destroyed
// reads as null and is looked up anew. A class not registered yet leaves its slot empty until a
// later call.
void TObjectListBaseWnd::TakeReportDialogs() {
    const std::pair<QPointer<QWidget>*, const char*> dialogs[] = {
        {&PrintReportWnd, FPrintReportClass.c_str()}, {&HtmlReportWnd, FHtmlReportClass.c_str()},
        {&CsvReportWnd, kCsvReportWndClass},          {&XlsReportWnd, kXlsReportWndClass},
        {&PdfReportWnd, FPdfReportClass.c_str()},
    };
    for (const auto& [slot, className] : dialogs) {
        if (!*slot && IsWindowRegistered(className))
            *slot = GetWindow(className);
    }
}

// --- Opening, adding, deleting ---

uint32_t TObjectListBaseWnd::IdOfRecord(const TSelectRecord* record) const {
    // The answer 0 means no id, whether the record, the frame, the id column or the field is
    // absent or the number is not above 0. OpenSelected stops on it and DeleteSelected drops such
    // rows.
    if (record == nullptr || SelectResultFrame == nullptr || SelectResultFrame->IdField == 0)
        return 0;
    const TSelectField field = record->FieldByColumn(SelectResultFrame->IdField);
    if (!field)
        return 0;
    const int32_t id = SafeStrToInt(field.ValueString());
    return id > 0 ? static_cast<uint32_t>(id) : 0;
}

// Gives one entry per selected row, in the order of the selection, so a row without an id leaves a
// 0 in the list.
std::vector<uint32_t> TObjectListBaseWnd::SelectedIds() const {
    std::vector<uint32_t> ids;
    if (SelectResultFrame == nullptr)
        return ids;
    const int count = SelectResultFrame->GetSelCount();
    for (int n = 0; n < count; ++n)
        ids.push_back(IdOfRecord(SelectResultFrame->GetSelectedRecord(n)));
    return ids;
}

int TObjectListBaseWnd::RunEditor() {
    // EditWnd must be set; the callers test it first.
    return EditWnd->ShowModalOver(this);
}

// Answers true when the rows were read again. The caller then drops its action, because the user
// made the selection on the old rows and has to look again.
bool TObjectListBaseWnd::ReadAgainIfStale() {
    if (SelectResultFrame == nullptr || !SelectResultFrame->RefreshIfStale())
        return false;
    NotifyMsg(Text("ListReadAgain"));
    return true;
}

void TObjectListBaseWnd::OpenSelected() {
    if (ReadAgainIfStale())
        return;
    if (SelectResultFrame == nullptr || EditWnd == nullptr || SelectResultFrame->GetSelCount() == 0)
        return;
    const uint32_t id = IdOfRecord(SelectResultFrame->GetSelectedRecord(0));
    if (id == 0)
        return;
    // The object's type, for re-reading its row alone afterwards.
    uint32_t type = 0;
    // Without a type column, or with a value not above 0, type stays 0 and the whole list is read
    // again after the edit.
    if (TypeField != 0) {
        const TSelectField field =
            SelectResultFrame->GetSelectedRecord(0)->FieldByColumn(TypeField);
        const int32_t value = field ? SafeStrToInt(field.ValueString()) : 0;
        type = value > 0 ? static_cast<uint32_t>(value) : 0;
    }
    // Taken before the editor runs, to be compared afterwards. With 5 before and 5 after, the one
    // row is enough; 5 and 6, or no value, lead to a full Refresh.
    const std::optional<uint64_t> othersBefore = EditWnd->SavesChangingOthers();
    EditWnd->StoredId = id;
    EditWnd->SetMode(1);
    if (RunEditor() != QDialog::Accepted)
        return;
    // Only the edited object changed: its row alone is read again.
    const std::optional<uint64_t> othersAfter = EditWnd->SavesChangingOthers();
    // StoredId is compared as well, since the editor may end on another object than the one
    // opened. RefreshRows stands last so that it runs only when the other conditions hold; when it
    // answers false, the full Refresh below takes over.
    if (type != 0 && othersBefore && othersAfter == othersBefore && EditWnd->StoredId == id &&
        SelectResultFrame->RefreshRows({TObjectKey{static_cast<int32_t>(type), id}}, TypeField))
        return;
    SelectResultFrame->Refresh();
}

void TObjectListBaseWnd::AddNew() {
    if (EditWnd == nullptr)
        return;
    // An id of 0 stands for a new object; the mode is the same as in OpenSelected. After
    // acceptance AfterAdd reads the id from StoredId.
    EditWnd->StoredId = 0;
    EditWnd->SetMode(1);
    if (RunEditor() == QDialog::Accepted)
        AfterAdd();
}

// Answers null here, and on null AddExternal ends without opening the editor.
TBasicDataObject* TObjectListBaseWnd::GetExternalObject() {
    return nullptr;
}

void TObjectListBaseWnd::AddExternal() {
    TBasicDataObject* object = GetExternalObject();
    if (object == nullptr || EditWnd == nullptr)
        return;
    EditWnd->GivenObject = object;
    EditWnd->StoredId = 0;
    EditWnd->SetMode(3);
    if (RunEditor() == QDialog::Accepted)
        AfterAdd();
}

void TObjectListBaseWnd::AfterAdd() {
    if (SelectResultFrame == nullptr)
        return;
    // The list is read again before the selection, because the row just added is not in the old
    // result. The id is the one the editor left in StoredId, which was 0 when it opened.
    SelectResultFrame->Refresh();
    if (EditWnd != nullptr)
        SelectResultFrame->SelectId(EditWnd->StoredId);
}

void TObjectListBaseWnd::DeleteSelected() {
    if (ReadAgainIfStale())
        return;
    if (SelectResultFrame == nullptr || SelectResultFrame->GetSelCount() == 0)
        return;
    // The second button, No, is the default, so pressing Enter at once deletes nothing.
    if (MsgBox(Text("DeletePrompt"), kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    // Created after the question, so the wait cursor does not cover it, and held until the method
    // ends, the refresh included.
    TWaitCursor wait;
    std::vector<uint32_t> ids = SelectedIds();
    // A row without an id names no stored object; a 0 would fail the whole
    // request.
    ids.erase(std::remove(ids.begin(), ids.end(), 0u), ids.end());
    if (ids.empty())
        return;
    // The ids are deleted as objects of the one type ObjectType. An exception here skips the
    // refresh below and, when the action started it, reaches the handler in BindActions.
    TBasicDataObject::DeleteObjects(Services().Database.Client(),
                                    static_cast<TObjectTypeCode>(ObjectType), ids);
    std::vector<TObjectKey> keys;
    for (const uint32_t id : ids)
        keys.push_back({ObjectType, id});
    RefreshFrameRows(keys);
}

// Reads the named rows alone when there is a type column to match them by and the frame manages
// it; otherwise the whole list. RefreshListRows does the same but falls back on RefreshList.
void TObjectListBaseWnd::RefreshFrameRows(const std::vector<TObjectKey>& objects) {
    if (SelectResultFrame == nullptr)
        return;
    if (TypeField != 0 && SelectResultFrame->RefreshRows(objects, TypeField))
        return;
    SelectResultFrame->Refresh();
}

void TObjectListBaseWnd::PickSelected() {
    if (ReadAgainIfStale())
        return;
    if (SelectResultFrame != nullptr && SelectResultFrame->GetSelCount() > 0)
        done(QDialog::Accepted);
}

// In a pick window activation means picking and nothing else: with APick disabled the row is not
// opened instead. Elsewhere the row opens under the same condition as the AOpen action.
void TObjectListBaseWnd::RowActivated() {
    if (APick != nullptr && IsPickWindow()) {
        if (APick->isEnabled())
            PickSelected();
        return;
    }
    if (AOpen != nullptr && EditWnd != nullptr && AOpen->isEnabled())
        OpenSelected();
}

bool TObjectListBaseWnd::IsPickWindow() const {
    return PickWindow;
}

// --- The query and the list ---

void TObjectListBaseWnd::Refresh() {
    if (SelectResultFrame != nullptr)
        SelectResultFrame->Refresh();
}

void TObjectListBaseWnd::RefreshList() {
    Refresh();
}

void TObjectListBaseWnd::RefreshListRows(const std::vector<TObjectKey>& objects) {
    if (TypeField != 0 && SelectResultFrame != nullptr &&
        SelectResultFrame->RefreshRows(objects, TypeField))
        return;
    RefreshList();
}

// Executes the query without touching the frame; ShowQueryResult has to follow for the rows to
// appear.
void TObjectListBaseWnd::RunQuery() {
    Query->Execute();
}

void TObjectListBaseWnd::ShowQueryResult() {
    if (SelectResultFrame != nullptr)
        SelectResultFrame->ShowResult();
    // A new result in an open window (a register made anew) is where it
    // opens: at its first row.
    if (isVisible())
        SelectFirstRowIfNone();
}

// An existing selection is kept, so showing the window again does not throw the user back to the
// first row.
void TObjectListBaseWnd::SelectFirstRowIfNone() {
    if (SelectResultFrame == nullptr || SelectResultFrame->GetRowCount() == 0 ||
        SelectResultFrame->GetSelCount() != 0)
        return;
    SelectResultFrame->SelectIndex(0);
    SelectResultFrame->SelectionChanged();
}

void TObjectListBaseWnd::ListSelectionChanged() {
    UpdateActionStates();
}

// Derives the states from the size of the selection: with three rows selected ADelete is enabled,
// AOpen is not, and APick is only if the list allows multiple selection.
void TObjectListBaseWnd::UpdateActionStates() {
    const int count = SelectResultFrame != nullptr ? SelectResultFrame->GetSelCount() : 0;
    if (AOpen != nullptr)
        AOpen->setEnabled(count == 1);
    if (ADelete != nullptr)
        ADelete->setEnabled(count >= 1);
    if (APick != nullptr) {
        const bool multi = SelectResultFrame != nullptr && SelectResultFrame->GetMultiSelect();
        APick->setEnabled(multi ? count >= 1 : count == 1);
    }
    // Looks for the dialogs before testing them, so one registered since the last call enables its
    // action now.
    TakeReportDialogs();
    const bool output = Services().Session.DocumentOutput() != nullptr;
    if (APrint != nullptr)
        APrint->setEnabled(output && DialogOf<TPrintReportDialog>(PrintReportWnd) != nullptr);
    if (AHtml != nullptr)
        AHtml->setEnabled(output && DialogOf<TListReportDialog>(HtmlReportWnd) != nullptr);
    if (AXls != nullptr)
        AXls->setEnabled(output && DialogOf<TListReportDialog>(XlsReportWnd) != nullptr);
    if (APdf != nullptr)
        APdf->setEnabled(output && DialogOf<TPdfReportDialog>(PdfReportWnd) != nullptr);
    // CSV needs its dialog alone, while the four outputs above also need the session's document
    // output.
    if (ACsv != nullptr)
        ACsv->setEnabled(DialogOf<TCsvReportDialog>(CsvReportWnd) != nullptr);
}

// --- Actions ---

void TObjectListBaseWnd::AOpenExecute() {
    OpenSelected();
}
void TObjectListBaseWnd::AAddExecute() {
    AddNew();
}
void TObjectListBaseWnd::AAddExternalExecute() {
    AddExternal();
}
void TObjectListBaseWnd::ADeleteExecute() {
    DeleteSelected();
}
void TObjectListBaseWnd::ARefreshExecute() {
    Refresh();
}
void TObjectListBaseWnd::ACsvExecute() {
    ExportCsv();
}
void TObjectListBaseWnd::APickExecute() {
    PickSelected();
}
void TObjectListBaseWnd::APrintExecute() {
    PrintList();
}
void TObjectListBaseWnd::AHtmlExecute() {
    ExportHtml();
}
void TObjectListBaseWnd::AShowSearchExecute() {
    // Qt switches a checkable action before it emits triggered, so isChecked() is already the new
    // state.
    if (SearchPanel != nullptr && AShowSearch != nullptr)
        SearchPanel->setVisible(AShowSearch->isChecked());
    if (SidePanel != nullptr)
        SidePanel->UpdateBars();
}
void TObjectListBaseWnd::AShowFiltersExecute() {
    if (FiltersPanel != nullptr && AShowFilters != nullptr)
        FiltersPanel->setVisible(AShowFilters->isChecked());
    if (SidePanel != nullptr)
        SidePanel->UpdateBars();
}
void TObjectListBaseWnd::ASelectAllExecute() {
    if (SelectResultFrame != nullptr)
        SelectResultFrame->SelectAll();
    UpdateActionStates();
}
void TObjectListBaseWnd::AXlsExecute() {
    ExportXls();
}
void TObjectListBaseWnd::APdfExecute() {
    ExportPdf();
}

void TObjectListBaseWnd::BindActions() {
    // An action the window does not have is null and is passed over below, so one table serves
    // windows with different sets of actions.
    const std::pair<QAction*, void (TObjectListBaseWnd::*)()> bindings[] = {
        {AOpen, &TObjectListBaseWnd::AOpenExecute},
        {AAdd, &TObjectListBaseWnd::AAddExecute},
        {AAddExternal, &TObjectListBaseWnd::AAddExternalExecute},
        {ADelete, &TObjectListBaseWnd::ADeleteExecute},
        {ARefresh, &TObjectListBaseWnd::ARefreshExecute},
        {ACsv, &TObjectListBaseWnd::ACsvExecute},
        {APick, &TObjectListBaseWnd::APickExecute},
        {APrint, &TObjectListBaseWnd::APrintExecute},
        {AHtml, &TObjectListBaseWnd::AHtmlExecute},
        {AShowFilters, &TObjectListBaseWnd::AShowFiltersExecute},
        {AShowSearch, &TObjectListBaseWnd::AShowSearchExecute},
        {ASelectAll, &TObjectListBaseWnd::ASelectAllExecute},
        {AXls, &TObjectListBaseWnd::AXlsExecute},
        {APdf, &TObjectListBaseWnd::APdfExecute},
    };
    for (const auto& [action, handler] : bindings) {
        if (action == nullptr)
            continue;
        // Binding again replaces the handler instead of adding a second one.
        disconnect(action, &QAction::triggered, this, nullptr);
        // An exception must not pass through Qt's event loop, so it is caught and shown here. The
        // handler is captured with an initializer because a structured binding cannot be captured
        // by plain name before C++20.
        connect(action, &QAction::triggered, this, [this, handler = handler] {
            try {
                (this->*handler)();
            } catch (...) {
                ShowCurrentException();
            }
        });
        // The window's own actions answer their shortcuts anywhere inside it.
        if (!actions().contains(action))
            addAction(action);
        // The shortcut works while the focus is inside this window, so F5 or Delete in one open
        // list does not clash with the same key in another.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (ADelete != nullptr)
        ADelete->setShortcut(QKeySequence(Qt::Key_Delete));
    if (ARefresh != nullptr)
        ARefresh->setShortcut(QKeySequence(Qt::Key_F5));
    if (ASelectAll != nullptr)
        ASelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
}

// Each action's caption is looked up under the key beside it, so the keys must match those of the
// translation.
void TObjectListBaseWnd::OnShellLoaded() {
    const std::pair<QAction*, const char*> captions[] = {
        {AOpen, "AOpen"},
        {AAdd, "AAdd"},
        {AAddExternal, "AAddExternal"},
        {ADelete, "ADelete"},
        {ACsv, "ACsv"},
        {AXls, "AXls"},
        {APdf, "APdf"},
        {ARefresh, "ARefresh"},
        {APrint, "APrint"},
        {APick, "APick"},
        {AHtml, "AHtml"},
        {AShowFilters, "AShowFilters"},
        {AShowSearch, "AShowSearch"},
        {ASelectAll, "ASelectAll"},
    };
    for (const auto& [action, key] : captions) {
        if (action != nullptr)
            action->setText(Text(key));
    }
}

// --- Caption, view mode, showing and closing ---

void TObjectListBaseWnd::SetCaption(const QString& caption) {
    // An equal title is not set again, but the window manager is told of the caption either way.
    if (caption != GetCaption())
        setWindowTitle(caption);
    GetXDI()->SetCaption(this, caption);
}

QString TObjectListBaseWnd::GetCaption() const {
    return windowTitle();
}

bool TObjectListBaseWnd::IsMdiChild() const {
    // The MDI area wraps its child in a QMdiSubWindow, which becomes the direct parent; before
    // that the answer is false.
    return qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
}

void TObjectListBaseWnd::ApplyViewMode() {
    if (Managed()) {
        const int mode = GetXDI()->GetMode();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                Qt::WindowCloseButtonHint);
            // The sub-window is remembered so that repeated calls install the filter once; moving
            // to another sub-window installs it there. eventFilter compares against the same
            // pointer.
            if (FWatchedSubWindow != sub) {
                sub->installEventFilter(this);
                FWatchedSubWindow = sub;
            }
        } else if (mode == 0) {
            // Qt hides a visible window when its flags are set, so it has to be shown again after
            // this.
            setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        }
        // Filters appear in one place at a time: either in the list's headers or in the panel.
        const bool headerFilters = TXDI::HeaderFiltersIn(mode);
        if (SelectResultFrame != nullptr)
            SelectResultFrame->HeaderFiltersEnabled = headerFilters;
        if (FiltersPanel != nullptr)
            FiltersPanel->setVisible(!headerFilters);
        if (SidePanel != nullptr) {
            SidePanel->setVisible(TXDI::SidePanelIn(mode));
            SidePanel->UpdateBars();
        }
    }
    if (SelectResultFrame != nullptr)
        SelectResultFrame->StopResizeTimer();
}

void TObjectListBaseWnd::ApplyWidthsOnce() {
    if (!WidthsPending)
        return;
    // Cleared before the work, so the widths are applied once until something sets the flag again.
    WidthsPending = false;
    if (SelectResultFrame != nullptr)
        SelectResultFrame->ApplyWidthRatios();
}

void TObjectListBaseWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An MDI child leaves its column widths to MakeActive.
    if (!IsMdiChild())
        ApplyWidthsOnce();
    // A list opens with its first row selected, so that Enter opens (or
    // picks) it and the arrows move from it.
    if (!event->spontaneous())
        SelectFirstRowIfNone();
    UpdateActionStates();
    // isVisibleTo looks at the widgets between the control and this window, so a control in a
    // hidden panel is not given the focus.
    if (OpeningFocus && OpeningFocus->isVisibleTo(this) && OpeningFocus->isEnabled())
        OpeningFocus->setFocus(Qt::ActiveWindowFocusReason);
}

bool TObjectListBaseWnd::focusNextPrevChild(bool next) {
    // The window's own tab chain goes first; Qt's order is used when the chain does not move the
    // focus.
    if (MoveAlongTabChain(this, next))
        return true;
    return QDialog::focusNextPrevChild(next);
}

void TObjectListBaseWnd::MakeActive() {
    TBaseForm::MakeActive();
    ApplyWidthsOnce();
}

void TObjectListBaseWnd::closeEvent(QCloseEvent* event) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // A child of the MDI area closes for good: its sub-window frees it.
        // Closed from inside ("Zamknij", its close command), the window
        // alone would hide and leave the sub-window's frame, title and all,
        // in the area, and the window made; the sub-window closes too, once
        // this close is over (closing it closes this window again, which
        // then only goes along).
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // Accepted directly, because QDialog::closeEvent rejects the dialog and then ignores the
        // event if it is still visible, and done() leaves an MDI child visible.
        event->accept();
        // The sub-window is the timer's context, so the call is dropped if it is destroyed first.
        QTimer::singleShot(0, sub, [sub] {
            if (sub->isVisible())
                sub->close();
        });
    } else {
        QDialog::closeEvent(event);
    }
    // Reached on each close event, so an MDI child closed from inside comes here a second time
    // when its sub-window closes.
    GetXDI()->Unregister(this);
}

void TObjectListBaseWnd::done(int result) {
    // QDialog::done would hide the window inside its sub-window and leave an empty frame; an MDI
    // child keeps the result and stays open.
    if (IsMdiChild()) {
        setResult(result);
        return;
    }
    QDialog::done(result);
}

void TObjectListBaseWnd::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Covers a window standing on its own. In the MDI area it is the sub-window that is maximized
    // or restored, and eventFilter follows that.
    if (event->type() == QEvent::WindowStateChange && SidePanel != nullptr)
        SidePanel->UpdateBars();
}

bool TObjectListBaseWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FWatchedSubWindow && event->type() == QEvent::WindowStateChange &&
        SidePanel != nullptr)
        SidePanel->UpdateBars();
    return QDialog::eventFilter(watched, event);
}

// --- Filters and menus ---

void TObjectListBaseWnd::DeactivateFilters(bool /*unused*/) {
    if (SelectResultFrame != nullptr)
        SelectResultFrame->DeactivateFilters();
}

void TObjectListBaseWnd::ClearFilterValues() {
    if (SelectResultFrame != nullptr)
        SelectResultFrame->ClearFilterValues();
}

// Without a list frame the value is dropped, not kept for a frame set later.
void TObjectListBaseWnd::SetFilterValue(uint32_t fieldId, const WideString& text, bool active) {
    if (SelectResultFrame != nullptr)
        SelectResultFrame->SetFilterValue(fieldId, text, active);
}

void TObjectListBaseWnd::EnableFilter(uint32_t fieldId, bool locked) {
    if (SelectResultFrame != nullptr)
        SelectResultFrame->EnableFilter(fieldId, locked);
}

void TObjectListBaseWnd::PopupMenuAt(QWidget* control, QMenu* menu) {
    if (control == nullptr || menu == nullptr)
        return;
    // The menu opens with its corner on the control's top left corner, and popup returns at once
    // without waiting for a choice.
    menu->popup(control->mapToGlobal(QPoint(0, 0)));
}
