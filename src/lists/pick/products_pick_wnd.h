#pragma once

// TProductsPickWnd: picks one or more products of the product directory for
// the item lines of a document. The caller sets DocumentKind (kinds priced
// gross, receipts and margin invoices, see the price list: name, unit and the
// gross price titled "Price"; every other kind, and no kind, sees net price,
// rate and gross price),
// runs the query, shows the result and runs the window modally; after
// Accepted it reads the selected ids from SelectResultFrame in list order
// and loads the products itself. Prices show with each product's own
// precision. The edit window is TProductWnd. One instance, kept by the
// window registry ("TProductsPickWnd"). Texts: section PRODUCTSPICKWND. GUI
// thread only.

#include <cstdint>
#include <optional>

#include "lists/object_list_base_wnd.h"
#include "model/document_kind.h"

class QPushButton;
class TListAutoSearchFilterFrame;
class TSelectQuery;

class TProductsPickWnd : public TObjectListBaseWnd {
    Q_OBJECT

  public:
    // The section of the language files that holds the texts of its code.
    static constexpr const char* kTextSection = "PRODUCTSPICKWND";
    explicit TProductsPickWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // Switches the name filter on (empty), chooses the query and the shown
    // columns for DocumentKind, then runs the query.
    void RunQuery() override;
    void OnShellLoaded() override;

    std::optional<TDocumentKind> DocumentKind;

    TListAutoSearchFilterFrame* NameFilter = nullptr;
    QPushButton* BPick = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // The name filter's box takes the focus.
    void showEvent(QShowEvent* event) override;
};

// After every execution of a product query: the net and gross price cells
// show their value with the record's precision (field 470), the tax-rate
// cell the rate's text (user locale, no percent sign). Columns the result
// lacks are skipped.
void FormatProductPriceCells(TSelectQuery& query);
