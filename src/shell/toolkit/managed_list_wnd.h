#pragma once

// What the window manager (TXDI, window_manager.h) needs of a list window.
// The list window base implements it beside QDialog and TBaseForm; the
// manager makes list windows through the window registry and reaches them
// only through this interface.
//
// A list window must also tell the manager when its caption changes
// (GetXDI()->SetCaption) and when it closes (GetXDI()->Unregister).

#include <QString>
#include <vector>

#include "framework/network/query_request.h"

class TManagedListWnd {
  public:
    virtual ~TManagedListWnd() = default;

    // True once the manager made the window its own; false at creation.
    bool Managed() const { return FManaged; }
    void SetManaged(bool managed) { FManaged = managed; }

    // Adapts the window to the manager's current view mode (header filters or
    // side panel: TXDI::HeaderFiltersIn, TXDI::SidePanelIn).
    virtual void ApplyViewMode() = 0;
    // The caption the View menu shows for the window.
    virtual QString GetCaption() const = 0;
    // Runs the list's query, then shows its result.
    virtual void RunQuery() = 0;
    virtual void ShowQueryResult() = 0;
    // Re-reads the list after a change made elsewhere (a saved document),
    // keeping the selection where it can.
    virtual void RefreshList() = 0;
    // Re-reads the rows of the given stored objects after a change of them
    // alone (changed, new or deleted; every other object as it was); a list
    // that cannot, or that shows no row per object, re-reads itself whole.
    virtual void RefreshListRows(const std::vector<TObjectKey>& objects) {
        (void)objects;
        RefreshList();
    }

  private:
    bool FManaged = false;
};
