#pragma once

// TProductsListWnd: the list of the product dictionary with each product's
// prices in its own precision (2 or 4 decimals) and its tax rate's text.
// Edits, adds and deletes products through TProductWnd, prints and exports
// the list, and issues one new sale document (kinds 1-3, 6-9) holding the
// selected products, one line each in list order. Filters: name, symbol,
// unit and tax rate; the price columns get no header filter. Made by the
// window manager through the registry ("TProductsListWnd"). Texts: section
// PRODUCTSLISTWND. GUI thread only.

#include "registers/dictionary_list_wnd.h"

class TListMultifilterFrame;

class TProductsListWnd : public TDictionaryListWnd {
    Q_OBJECT

  public:
    explicit TProductsListWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // With at least one selected row: loads the selected products in list
    // order and hands them to NewSaleDocument with `kind` and no customer; a
    // stored document refreshes the document register (advanced view) or
    // this list (simple view). Load and editor errors pass to the caller;
    // the products loaded so far are freed and the list stays as it was.
    virtual void NewSaleDocumentForSelected(int kind);

    TListMultifilterFrame* NameFilter = nullptr;
    TListMultifilterFrame* SymbolFilter = nullptr;
    TListMultifilterFrame* UnitTypeFilter = nullptr;
    TListMultifilterFrame* TaxRateFilter = nullptr;

  protected:
    void IssueDocument(int kind) override { NewSaleDocumentForSelected(kind); }
    bool IssueEnabled(int selected) const override { return selected >= 1; }
};
