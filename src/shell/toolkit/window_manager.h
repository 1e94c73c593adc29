#pragma once

// The window manager: how list windows appear in the two view modes. Mode 0
// (simple view): a list window is a top-level dialog run with exec(), hidden
// when closed and reused by the next opening, which translates it again and
// runs its query again. Mode 1 (advanced view): the main window's central
// widget is a QMdiArea (SetMdiArea) and a list window is one of its
// sub-windows, fitted into the area when it is made, destroyed when closed,
// and only brought to the front when opened again; the View menu
// (SetViewMenu) lists the open ones. A switch of mode destroys every list
// window the manager made and tells every live TBaseForm before and after.
//
// List windows are made through the window registry by class name
// ("TInvoicesListWnd") and must implement TManagedListWnd; the manager keeps
// one slot per class name. GUI thread only. Exceptions of the list windows
// (their queries) reach the caller of ShowForm, SetMode or Refresh; a window
// made before the failure stays registered.

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "shell/toolkit/managed_list_wnd.h"

// The QPointer members need the complete types in every includer.
class QMdiSubWindow;
class QWidget;
struct TApplicationServices;

class TXDI : public QObject {
  public:
    // One record per list window the manager made and that is still
    // registered, in creation order.
    struct TFormData {
        std::string className;  // the slot
        QPointer<QWidget> form;
        TManagedListWnd* list = nullptr;
        QPointer<QAction> menuItem;    // its View menu item; none in mode 0
        const QWidget* key = nullptr;  // the window's address, also once it is gone
    };

    TXDI();
    ~TXDI() override;

    // 0 simple, 1 advanced; 0 until the first SetMode.
    int GetMode() const { return FMode; }
    bool IsInitialized() const { return FInitialized; }
    // The modes in which list windows filter in their column headers ({1})
    // and in which they show their side panel ({0}).
    static bool HeaderFiltersIn(int mode) { return mode == 1; }
    static bool SidePanelIn(int mode) { return mode == 0; }

    // The main window's View menu (items are appended after its own) and
    // its MDI area; either may be null. Without an area, mode 1 shows list
    // windows as ordinary top-level windows.
    void SetViewMenu(QMenu* menu) { FViewMenu = menu; }
    void SetMdiArea(QMdiArea* area) { FMdiArea = area; }
    QMdiArea* GetMdiArea() const { return FMdiArea; }
    // The main window's commands whose keys (Ctrl+L, Ctrl+F, ...) work in
    // every list window the manager makes from now on in the main window's
    // area (the advanced view); a list shown as a modal window of its own
    // (the simple view) owns its keys, and the commands wait until it is
    // closed (shell/toolkit/window_keys.h). A command deleted later drops
    // out by itself.
    void SetCommands(const QList<QAction*>& commands);

    // Switches the view mode. Nothing when `mode` is the current one and the
    // manager was initialised; otherwise OnBeforeXDIChange on every live
    // TBaseForm (destroying the list windows the manager made and freeing
    // their slots and menu items), then the new mode, then OnXDIChanged on
    // every live TBaseForm.
    virtual void SetMode(int mode);
    // Opens the list window of that class: made through the registry on first
    // use with `services`, those of the window that opens it (Managed set,
    // ApplyViewMode, a View menu item in mode 1), its query run when it was
    // made now or in mode 0, then brought up (mode 1) or run modally (mode
    // 0: returns when the user closed it). A window shown already (a list that opened itself by its
    // key in mode 0) is only brought to the front. Throws EWindowNotRegistered, or
    // std::runtime_error when the window is no TManagedListWnd.
    virtual void ShowForm(const std::string& className, const TApplicationServices& services);
    // In mode 1 runs the query of every registered list window again, in
    // register order; nothing in mode 0.
    virtual void Refresh();
    // Keeps the window's View menu item in step with its caption.
    virtual void SetCaption(QWidget* window, const QString& caption);
    // Called by a list window that closes: its menu item goes; in mode 1 its
    // record and slot are freed too (in mode 0 the hidden window is kept).
    virtual void Unregister(QWidget* window);
    // The record of a window, or null.
    virtual TFormData* FindForm(const QWidget* window);

    // The registered list window of a class, or null (for callers that
    // refresh an open list after a change).
    TManagedListWnd* FindManagedWindow(const std::string& className);
    // The registered windows in creation order.
    // Tests check which windows are registered through it.
    std::vector<QWidget*> Windows() const;

  protected:
    virtual void AddMenuItem(TFormData& record);
    virtual void ViewMenuItemClick(QAction* item);

  private:
    TFormData* FindSlot(const std::string& className);
    void Drop(const QWidget* window);
    void Destroy(TFormData& record);
    void DestroyWindow(QWidget* window);
    void FitIntoArea(QWidget* window);
    // Takes from the sub-window's own menu the keys a command has: its Close
    // claims Ctrl+W here, as Currencies does, and a key claimed twice reaches
    // neither. Ctrl+F4 still closes it.
    void LeaveCommandKeys(QMdiSubWindow& sub) const;

    int FMode = 0;
    bool FInitialized = false;
    QPointer<QMenu> FViewMenu;
    QPointer<QMdiArea> FMdiArea;
    QList<QPointer<QAction>> FCommands;
    std::vector<std::unique_ptr<TFormData>> FForms;
};

// The process's window manager; a default one is made on first use when none
// was installed. Never null.
TXDI* GetXDI();
// Makes GetXDI() answer `manager` (not owned; null goes back to the default)
// and returns the one answered before. Tests only: each watches a manager of
// its own.
TXDI* SetXDI(TXDI* manager);
