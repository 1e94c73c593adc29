#pragma once

// TDictionaryListWnd: what the customers and products lists share. The form
// (side panel on the left; the filters panel, the list and a bottom panel
// with the search bar and the buttons BAdd, BMenu and BClose), the standard
// actions the base binds, the popup menu (open, add, delete, select all,
// print, save report as, and the "Issue" submenu of document actions), the
// caption with the query's record count and the visible row count, and the
// BMenu button whose second click in a run of the program offers the
// context-menus hint instead of the menu. A derived window adds its filters
// to FiltersLayout, its document actions through AddDocumentAction, then
// calls FinishForm. GUI thread only.

#include <QString>
#include <functional>
#include <vector>

#include "lists/object_list_base_wnd.h"
#include "model/document_kind.h"

class QHBoxLayout;
class QMenu;
class QPushButton;
class TListSearchFrame;

class TDictionaryListWnd : public TObjectListBaseWnd {
    Q_OBJECT

  public:
    // `name` is the window's component name (its language section is the
    // name in capitals).
    TDictionaryListWnd(const TApplicationServices& services, const char* name,
                       QWidget* parent = nullptr);

    // The caption of the window's section key "Caption" with the query's
    // record count and the list's visible row count.
    virtual void UpdateCaption();
    // The base's captions, then each document action's text from section
    // CONTEXTINVOICES under the action's own name.
    void OnShellLoaded() override;
    // The base's rules; AOpen for exactly one selected row; popIssue as
    // IssueEnabled says.
    void UpdateActionStates() override;
    // BMenu: the second click of the session (per window class) offers the
    // context-menus hint; every other click pops the menu up at BMenu.
    void BMenuClick();

    QWidget* FiltersPanelBox = nullptr;
    QHBoxLayout* FiltersLayout = nullptr;  // the derived window's filters go here
    TListSearchFrame* SearchFrame = nullptr;
    QPushButton* BAdd = nullptr;
    QPushButton* BMenu = nullptr;
    QPushButton* BClose = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* popIssue = nullptr;
    QMenu* popSaveReportAs = nullptr;
    // Where a kind's action stands in popIssue: its place (-1: not offered)
    // and whether a separator comes before it.
    struct TIssuePlace {
        int Place;
        bool SeparatorBefore;
    };
    // The document actions in menu order, with their document kinds.
    struct TDocumentAction {
        QAction* Action;
        int Kind;
    };
    std::vector<TDocumentAction> DocumentActions;

  protected:
    // Adds a document action (its object name `name`) to popIssue; a
    // separator before it when `separatorBefore`. Triggering it runs
    // IssueDocument(kind); what that throws is shown in a message box.
    QAction* AddDocumentAction(const char* name, int kind, bool separatorBefore = false);
    // Adds the action of each kind `placeOf` offers, in the order of their
    // places, each named for its kind ("ANewVAT", ... of section
    // CONTEXTINVOICES). `placeOf` switches over every kind, so that a new
    // kind is placed or left out on purpose.
    void AddDocumentActions(TIssuePlace (*placeOf)(TDocumentKind kind));
    // A filter frame of the derived window: a TFrame on FiltersPanelBox named
    // `name`, at least `minimumWidth` wide, added to FiltersLayout.
    template <typename TFrame>
    TFrame* AddFilter(const char* name, int minimumWidth) {
        auto* filter = new TFrame(FiltersPanelBox);
        PlaceFilter(filter, name, minimumWidth);
        return filter;
    }
    void PlaceFilter(QWidget* filter, const char* name, int minimumWidth);
    // Hands the base the panels and the frame and binds the actions. Call
    // once, last in the derived constructor.
    void FinishForm(const std::vector<double>& widthRatios);
    // The document action's work.
    virtual void IssueDocument(int kind) = 0;
    // Whether popIssue is enabled for that many selected rows.
    virtual bool IssueEnabled(int selected) const = 0;
    // Runs `makeDocument` (a new document of `kind` through its editor: the
    // stored id, 0 for none; it sets the kind the document ended with). After
    // a stored document, in the advanced view the open document list of that
    // class reads the document's row, or itself whole when the editor's save
    // changed other documents too (RefreshAfterNewDocument); in the simple
    // view this list refreshes.
    void IssueAndShowDocument(const char* documentListClass, int kind,
                              const std::function<uint32_t(int& madeKind)>& makeDocument);

  private:
    QString FSection;
};
