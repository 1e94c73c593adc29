#pragma once

// TReceiptWnd: the editor of receipts (kind 7, object type 19). On the
// shared frame of the sale editors it lays out the number, the date of
// issue and the duplicate's date, the seller, the purchaser (name, address,
// tax id), the payment terms with the agreement, and the gross-priced item
// grid with the delayed-ownership box. Before a save it checks the number,
// the purchaser's, the seller's and the lines' data and the purchaser's tax
// id; afterwards the purchaser and the products go to their lists. Texts:
// section RECEIPTWND. GUI thread only.

#include <memory>

#include "editors/sale_editor_wnd.h"

class TItemGridEntries;
class TReceipt;

class TReceiptWnd : public TSaleEditorWnd {
    Q_OBJECT

  public:
    explicit TReceiptWnd(const TApplicationServices& services, QWidget* parent = nullptr,
                         std::shared_ptr<TItemGridEntries> gridEntries = nullptr);

    // A receipt only.
    bool SetDocument(TBasicDataObject* object) override;
    void LoadControls(bool first) override;
    // The duplicate's date for a duplicate only; the delayed-ownership box
    // for the payment modes cash (0) and transfer (1) only.
    void UpdateVisibility() override;
    // Every control into the receipt, hidden ones included; with
    // `accepting` the number (refused when missing), then purchaser, seller
    // and lines with their prompts, then the purchaser's tax id. False when
    // the user declined or the number is missing.
    bool ValidateObject(bool accepting) override;
    // The purchaser (when it has a name and an address) and the named
    // products into their lists, by the auto-save settings; the discount
    // column by the discount type. Swallows what the saves throw.
    void AutoSaveToDictionaries() override;
    int GetCopyHeaders() override;
    int GetCopyCount() override;
    void OnShellLoaded() override;

    TReceipt* Receipt() const;

    QLabel* LDuplicate = nullptr;
    TTDateFrame* DuplicateFrame = nullptr;

  protected:
    void Unbind() override;
};
