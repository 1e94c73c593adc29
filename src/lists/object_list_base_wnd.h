#pragma once

// TObjectListBaseWnd: the base of every list window (the document register,
// the customer, product and currency lists, the pick windows, ...). A list
// window shows the result of its own select query (Query) in a result list
// frame and offers the standard actions on it: open the selected object in
// the edit window, add, delete, refresh, pick, select all, show or hide the
// search and filter panels, and print or export the list (reports below).
//
// A derived window builds its controls, then hands the base its result frame
// (SetSelectResultFrame), points the action fields it uses to its QActions,
// calls BindActions, and sets EditWnd, ObjectType, the panels, the query's
// kind and the frame's settings before the window is first shown. Texts:
// section BASEOBJECTLISTWND (which includes LISTSEARCHFRAME).
//
// The window manager (window_manager.h) makes list windows through the
// window registry and uses them through TManagedListWnd. In the simple view
// a list window is a top-level dialog run modally; in the advanced view it
// sits in a sub-window of the main window's MDI area and is destroyed when
// closed.
//
// Reports go through the five report dialogs (list_report_dialogs.h), which
// the base takes from the window registry, and the table writer of the
// document-output seam; while a dialog is not registered its action stays
// disabled. Export files are written atomically.
//
// GUI thread only. The operations let exceptions of the editor, the object
// model and the database client pass to their caller; the action handlers
// catch them and show them in a message box.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "lists/field_id_set.h"
#include "lists/reports/list_report_dialogs.h"
#include "shell/services/table_script.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/services_window.h"

class QAction;
class QMenu;
class TBasicDataObject;
class TObjectBaseWnd;
class TObjListSidePanelFrame;
class TSelectQuery;
class TSelectRecord;
class TSelectResultFrame;
struct TSelectResultFrameCsvSettings;

// The period from `first` to `last` (days, both inclusive) for a report's
// heading, in the active language: a whole month as its name and year
// ("December 2026"), else both days in the short date format the report's
// rows write dates in ("01.12.2026 - 15.12.2026", with an en dash); empty
// when either is the null date or `last` is before `first`.
std::string ReportPeriodBetween(TDateTime first, TDateTime last);

class TObjectListBaseWnd : public QDialog,
                           public TBaseForm,
                           public TManagedListWnd,
                           public TServicesWindow {
    Q_OBJECT

  public:
    // Its texts: section BASEOBJECTLISTWND of the language file.
    static constexpr const char* kTextSection = "BASEOBJECTLISTWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // Makes the query, takes the report dialogs and sets the minimum size
    // (700 x 450 at 120 dpi, scaled by the screen's logical dpi) unless the
    // caller set one. `services`: those of its maker, which a delete writes
    // the data file through and the windows it opens are made with.
    explicit TObjectListBaseWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TObjectListBaseWnd() override;

    // Binds the frame of the derived window: its Query becomes this window's
    // query, its OnOpen runs the row activation and its OnSelectionChanged
    // ListSelectionChanged.
    void SetSelectResultFrame(TSelectResultFrame* frame);

    // --- Fields ---
    TSelectResultFrame* SelectResultFrame = nullptr;  // not owned (a child)
    // The object that holds the derived window's actions; not owned.
    QObject* ActionList = nullptr;
    // The standard actions; each null unless the derived window sets it.
    QAction* AOpen = nullptr;
    QAction* AAdd = nullptr;
    QAction* AAddExternal = nullptr;
    QAction* ADelete = nullptr;
    QAction* ARefresh = nullptr;
    QAction* ACsv = nullptr;
    QAction* APick = nullptr;
    QAction* APrint = nullptr;
    QAction* AHtml = nullptr;
    QAction* AShowFilters = nullptr;
    QAction* AShowSearch = nullptr;
    QAction* ASelectAll = nullptr;
    QAction* AXls = nullptr;
    QAction* APdf = nullptr;
    std::unique_ptr<TSelectQuery> Query;
    TObjectBaseWnd* EditWnd = nullptr;  // not owned
    int32_t ObjectType = 0;             // the store of the listed objects
    // The result column holding each row's object type code, when the list
    // shows one row per stored object: after the edit of one object only
    // its row is read again (TSelectResultFrame::RefreshRows). 0: the whole
    // list is read again.
    uint32_t TypeField = 0;
    QWidget* SearchPanel = nullptr;   // not owned
    QWidget* FiltersPanel = nullptr;  // not owned
    // The report dialogs kept by the window registry; null while a dialog is
    // not registered.
    QPointer<QWidget> PrintReportWnd;
    QPointer<QWidget> HtmlReportWnd;
    QPointer<QWidget> CsvReportWnd;
    QPointer<QWidget> XlsReportWnd;
    QPointer<QWidget> PdfReportWnd;
    TObjListSidePanelFrame* SidePanel = nullptr;  // not owned
    // The frame's remembered column widths still wait for the first show.
    bool WidthsPending = true;
    // Set by the pick windows: row activation picks instead of opening.
    bool PickWindow = false;

    // --- Operations ---
    // Opens the first selected row's object in EditWnd (mode 1, modal over
    // this window); OK re-runs the query keeping the selection, for that
    // object's row alone when TypeField is set and the editor changed no
    // other object (TObjectBaseWnd::SavesChangingOthers). Nothing without a
    // selected row or for id 0.
    virtual void OpenSelected();
    // Asks DeletePrompt, deletes every selected object of ObjectType in one
    // request, writes the data file and re-runs the query (RefreshFrameRows).
    // Nothing without a selected row or on No.
    virtual void DeleteSelected();
    // Re-runs the query and shows it, keeping the selection.
    virtual void Refresh();
    // Writes the CSV file the CSV dialog asks for.
    virtual void ExportCsv();
    // Runs EditWnd on a new object; OK: AfterAdd.
    virtual void AddNew();
    // Runs EditWnd on the object GetExternalObject yields (none: nothing).
    virtual void AddExternal();
    // The object AddExternal edits; not owned. The base has none.
    virtual TBasicDataObject* GetExternalObject();
    // Appends one record's report cells (chosen shown columns, result order):
    // display texts, or typed canonical forms for tsXLS.
    virtual void GetRowValues(std::vector<std::string>& cells, const TSelectRecord& record,
                              const TFieldIdSet& columns, TTableScriptType kind);
    // Appends the captions of the chosen shown columns.
    virtual void GetColumnCaptions(std::vector<std::string>& cells, const TFieldIdSet& columns);
    // The heading, then the rows of the list in display order (only the
    // selected ones with selectedOnly).
    virtual void WriteRows(std::vector<std::string>& cells, bool selectedOnly,
                           const TFieldIdSet& columns, TTableScriptType kind);
    // Appends a summary row and answers true when it did; the base: false.
    virtual bool AppendSummaryRow(std::vector<std::string>& cells, bool selectedOnly,
                                  const TFieldIdSet& columns, TTableScriptType kind);
    // Font and margins from the list-report settings.
    virtual void FillReportFormat(TTableScriptParams& params);
    // Cells, column count, layout and title from the dialog's choices.
    virtual void FillTableScriptParams(TTableScriptParams& params, TListReportDialog& dialog);
    virtual void BeforeMakeTable(TTableScriptParams& params);
    virtual void AfterMakeTable(TTableScriptParams& params);
    // The period the list covers, for the lines under a report's title;
    // empty (the base): none named.
    virtual std::string ReportPeriodText() const;
    // The lines under a printed, PDF or XHTML report's title: the seller's
    // name and VAT ID (from the settings, when given) and the period
    // (ReportPeriodText, when there is one).
    std::vector<std::string> ReportHeadingLines() const;
    // The spreadsheet's sheet name for a report titled `title`; empty (the
    // base): the title, shortened by the writer where it is too long.
    virtual std::string ReportSheetName(const std::string& title) const;
    // Completes the CSV file's settings from the dialog's choices (cells
    // left empty, lines after the rows) before the file is written; the
    // base adds nothing.
    virtual void PrepareCsv(TSelectResultFrameCsvSettings& settings);
    // The report table of the dialog's choices through the document output:
    // the dialog's choices (with the report settings' font and margins when
    // `withFormat`), then BeforeMakeTable, the table writer, AfterMakeTable;
    // `params.Cells` is empty afterwards (the texts are in `params.Output`).
    void MakeReportTable(TTableScriptParams& params, TListReportDialog& dialog, bool withFormat);
    // Prints or previews the list; a preview that did not print shows the
    // dialog again.
    virtual void PrintList();
    virtual void ExportHtml();
    // Sets the modal result OK when at least one row is selected.
    virtual void PickSelected();
    // The spreadsheet-XML file starts with the UTF-8 signature.
    virtual void ExportXls();
    // Writes (or previews, then writes) the PDF file.
    virtual void ExportPdf();
    // PDF output is built in: true.
    virtual bool CanExportPdf();
    virtual void ListSelectionChanged();
    // AOpen for exactly one selected row, ADelete for at least one, APick for
    // one (single select) or at least one (multi-select); the report actions
    // only while their dialog is registered.
    virtual void UpdateActionStates();
    // Re-runs the query and selects EditWnd's stored id.
    virtual void AfterAdd();
    // The handlers of the standard actions: each runs its operation
    // (AShowSearch and AShowFilters show their panel exactly while checked).
    virtual void AOpenExecute();
    virtual void AAddExecute();
    virtual void AAddExternalExecute();
    virtual void ADeleteExecute();
    virtual void ARefreshExecute();
    virtual void ACsvExecute();
    virtual void APickExecute();
    virtual void APrintExecute();
    virtual void AHtmlExecute();
    virtual void AShowSearchExecute();
    virtual void AShowFiltersExecute();
    virtual void ASelectAllExecute();
    virtual void AXlsExecute();
    virtual void APdfExecute();
    // Connects the set actions to their handlers (what a handler throws is
    // shown in a message box); Del for ADelete, Ctrl+A for ASelectAll.
    virtual void BindActions();
    // Sets the window caption when it differs, and always tells the window
    // manager (the View menu item).
    virtual void SetCaption(const QString& caption);
    QString GetCaption() const override;
    // Gives the dialog the caption, the query's result and the hidden columns.
    virtual void PrepareReportWnd(TListReportDialog& dialog);
    void RunQuery() override;
    void ShowQueryResult() override;
    void RefreshList() override;
    // With TypeField set, the objects' rows alone (TSelectResultFrame::
    // RefreshRows, keeping the selection); otherwise, or when the rows
    // cannot be placed so, RefreshList.
    void RefreshListRows(const std::vector<TObjectKey>& objects) override;
    // Header filters and panels for the window manager's view mode; always
    // stops the frame's resize timer.
    void ApplyViewMode() override;
    virtual void DeactivateFilters(bool unused);
    virtual void ClearFilterValues();
    virtual void SetFilterValue(uint32_t fieldId, const WideString& text, bool active);
    virtual void EnableFilter(uint32_t fieldId, bool locked);
    // Pops the menu up at the screen position of the control's top-left.
    virtual void PopupMenuAt(QWidget* control, QMenu* menu);
    virtual bool IsPickWindow() const;

    // Takes the print, HTML and PDF report dialogs from these registry
    // classes instead of the general ones (a list with report variants of its
    // own); while a class is not registered its action stays disabled.
    void UseReportDialogs(const char* printClass, const char* htmlClass, const char* pdfClass);

    // The window sits in a sub-window of the MDI area.
    bool IsMdiChild() const;
    // The report dialog of a kept window; null when not registered or of
    // another kind.
    template <typename TDialog>
    static TDialog* DialogOf(QWidget* window) {
        return dynamic_cast<TDialog*>(window);
    }

    void OnShellLoaded() override;
    void MakeActive() override;

  protected:
    // When the list's rows are read from stored objects that were replaced
    // since (an import, a restore, a load): reads the list again, tells the
    // user to check it and give the command again, and answers true; the
    // command then stops, so nothing opens, goes or is written by ids that
    // may name other objects now. Otherwise false.
    bool ReadAgainIfStale();
    // After a change of these stored objects alone: their rows re-read
    // (TSelectResultFrame::RefreshRows with TypeField), else the frame's
    // whole Refresh. Keeps the selection.
    void RefreshFrameRows(const std::vector<TObjectKey>& objects);
    // Selects the list's first row when it has rows and none is selected:
    // the row a list opens at, so that Enter opens (or picks) it.
    void SelectFirstRowIfNone();
    // The frame's double click or Enter.
    virtual void RowActivated();
    // The control that holds the focus when the window is shown.
    QPointer<QWidget> OpeningFocus;
    // Shown, the window selects its list's first row when none is, and
    // puts the focus on OpeningFocus when it is set, so that it opens alike
    // whatever the user left focused the time before.
    void showEvent(QShowEvent* event) override;
    // Along the areas the window chained (ChainTabOrder), when it did.
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // In the MDI area a dialog result closes nothing: the sub-window stays.
    void done(int result) override;

  private:
    // Object ids of the selected rows in list order (0 for a cell that is no
    // number).
    std::vector<uint32_t> SelectedIds() const;
    uint32_t IdOfRecord(const TSelectRecord* record) const;
    // Shows EditWnd modally over this window; its result.
    int RunEditor();
    void ApplyWidthsOnce();
    // The export end: open the file or say it was written.
    void OpenOrNotify(const TListReportDialog& dialog);
    // Writes `parts` to the dialog's file atomically; throws with the reason.
    static void WriteExportFile(const std::string& path,
                                std::initializer_list<std::string_view> parts);
    void TakeReportDialogs();
    QWidget* FWatchedSubWindow = nullptr;
    // The registry classes of the print, HTML and PDF dialogs.
    std::string FPrintReportClass = kPrintReportWndClass;
    std::string FHtmlReportClass = kHtmlReportWndClass;
    std::string FPdfReportClass = kPdfReportWndClass;
};

// The lines of a written report or CSV file as the file's bytes: each line
// followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);
// The same bytes, taking the lines: the first line's text is reused, so a
// report already joined into one line is not copied again. Leaves `lines`
// empty.
std::string JoinLines(std::vector<std::string>&& lines);
