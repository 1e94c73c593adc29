#pragma once

// TObjectListBaseWndEx: a list window base that brings its own sixteen
// actions (the fourteen standard ones, bound to the base, plus AClose and
// ACancel), so that a derived window only places them on its buttons and
// menus. The standard actions take their captions from BASEOBJECTLISTWND;
// AClose and ACancel from the window's own section with its other controls
// (OBJECTLISTBASEWNDEX, which a derived window's section includes).
// GUI thread only.

#include "lists/object_list_base_wnd.h"

class TObjectListBaseWndEx : public TObjectListBaseWnd {
    Q_OBJECT

  public:
    // Client area 643 x 298 at 120 dpi, scaled by the screen's logical dpi.
    explicit TObjectListBaseWndEx(const TApplicationServices& services, QWidget* parent = nullptr);

    QAction* AClose = nullptr;
    QAction* ACancel = nullptr;

    // Closes the window.
    virtual void ACloseExecute();
    // Modal result Cancel (no visible effect in the MDI area).
    virtual void ACancelExecute();
};
