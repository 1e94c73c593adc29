#pragma once

// TCustomersPickWnd: picks a stored customer of the customer directory. The
// caller sets SearchColumn (422 name, 423 VAT ID, 432 PESEL: that field's
// type-ahead filter is the one shown; any other value shows none), usually
// switches the list to single selection, runs the query, shows the result
// and runs the window modally; after Accepted it reads the selected ids from
// SelectResultFrame (GetSelCount, GetSelectedId) and loads the customers
// itself. The list is in the order of the customers' names; the filter
// boxes steer it as every pick window's search box does. The edit window is TCustomerWnd.
// One instance, kept by the window registry ("TCustomersPickWnd");
// SearchColumn and the selection mode stay as the last caller left them.
// Texts: section CUSTOMERSPICKWND. GUI thread only.

#include <cstdint>

#include "lists/object_list_base_wnd.h"

class QPushButton;
class TListAutoSearchFilterFrame;

class TCustomersPickWnd : public TObjectListBaseWnd {
    Q_OBJECT

  public:
    // The section of the language files that holds the texts of its code.
    static constexpr const char* kTextSection = "CUSTOMERSPICKWND";
    explicit TCustomersPickWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // Switches the three filters off, shows and switches on (empty) the one
    // of SearchColumn, then runs the query (kind 9).
    void RunQuery() override;
    void OnShellLoaded() override;

    uint32_t SearchColumn = 0;

    TListAutoSearchFilterFrame* NameFilter = nullptr;
    TListAutoSearchFilterFrame* NIPFilter = nullptr;
    TListAutoSearchFilterFrame* PESELFilter = nullptr;
    QPushButton* BPick = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // The shown filter's box takes the focus.
    void showEvent(QShowEvent* event) override;

  private:
    // The filter frame of a field id; null for any other field.
    TListAutoSearchFilterFrame* FilterOf(uint32_t fieldId) const;
};
