#pragma once

// TCustomersListWnd: the list of the customer dictionary. Edits, adds and
// deletes customers through TCustomerWnd, prints and exports the list, and
// issues a new sale document (kinds 1-3, 5-9) or payment document (11-13)
// for the one selected customer. Filters: name, VAT ID and PESEL (ticked
// values) and the address (typed text). Made by the window manager through
// the registry ("TCustomersListWnd"). Texts: section CUSTOMERSLISTWND.
// GUI thread only.

#include "registers/dictionary_list_wnd.h"

class TListFilterFrame;
class TListMultifilterFrame;

class TCustomersListWnd : public TDictionaryListWnd {
    Q_OBJECT

  public:
    explicit TCustomersListWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // With exactly one selected row: loads that customer and hands it to
    // NewSaleDocument with `kind`; a stored document refreshes the document
    // register (advanced view) or this list (simple view). Otherwise nothing.
    // Load and editor errors pass to the caller; the list stays as it was.
    virtual void NewSaleDocumentForSelected(int kind);
    // The same with NewPaymentDocument (kinds 11, 12, 13) and the list of
    // payment documents.
    virtual void NewPaymentDocumentForSelected(int kind);

    TListMultifilterFrame* NameFilter = nullptr;
    TListMultifilterFrame* NipFilter = nullptr;
    TListMultifilterFrame* PeselFilter = nullptr;
    TListFilterFrame* AddressFilter = nullptr;

  protected:
    void IssueDocument(int kind) override;
    bool IssueEnabled(int selected) const override { return selected == 1; }
};
