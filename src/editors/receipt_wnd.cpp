/*
 * Edits one receipt on the frame shared by the sale editors. The constructor arranges the groups,
 * SetDocument binds a receipt, LoadControls copies it into the controls, and ValidateObject copies
 * the controls back before it asks about gaps. Document is the state these methods share, so
 * SetDocument must have accepted an object before Receipt() is used. The advanced window is
 * obtained through the services and serves the invoice editors too, so LoadControls points it at
 * this receipt and Unbind withdraws that pointer.
 */
#include "editors/receipt_wnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "editors/advanced_invoice_wnd.h"
#include "editors/invoice_remarks_wnd.h"
#include "editors/issuer_frame.h"
#include "editors/payment_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "framework/objects/column_sets.h"
#include "masterdata/customer_frame.h"
#include "model/customer.h"
#include "model/item_line.h"
#include "model/receipt.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/message_boxes.h"

TReceiptWnd::TReceiptWnd(const TApplicationServices& services, QWidget* parent,
                         std::shared_ptr<TItemGridEntries> gridEntries)
    : TSaleEditorWnd(services, "RECEIPTWND", "GBInvoice", ObjectType::kReceipt, parent,
                     std::move(gridEntries)) {
    setObjectName("ReceiptWnd");
    // 860 x 700 at 120 pixels per inch.
    setMinimumSize(688, 560);
    AddPartyGroups();

    LDuplicate = new QLabel(GBHead);
    LDuplicate->setObjectName("LDuplicate");
    DuplicateFrame = new TTDateFrame(Services().Clock, GBHead);
    DuplicateFrame->setObjectName("DuplicateFrame");
    HeadLayout->addWidget(LDateOfIssue, 0, 0);
    HeadLayout->addWidget(IssueDateFrame, 0, 1);
    HeadLayout->addWidget(LSerialNo, 1, 0);
    HeadLayout->addWidget(SerialNoFrame, 1, 1);
    HeadLayout->addWidget(LDuplicate, 2, 0);
    HeadLayout->addWidget(DuplicateFrame, 2, 1);
    HeadLayout->addWidget(BAdvanced, 3, 1);
    HeadLayout->setRowStretch(4, 1);

    auto* body = new QGridLayout(Body);
    body->setContentsMargins(8, 8, 8, 4);
    auto* firstColumn = new QVBoxLayout;
    firstColumn->addWidget(GBHead);
    firstColumn->addWidget(GBPayment);
    body->addLayout(firstColumn, 0, 0);
    body->addWidget(GBIssuer, 0, 1);
    body->addWidget(GBRecipient, 0, 2);
    body->addWidget(GBItems, 1, 0, 1, 3);
    for (int column = 0; column < 3; ++column)
        body->setColumnStretch(column, 1);
    body->setRowStretch(1, 1);

    // Tab goes the way the window reads: the head row by row and the
    // payment under it, the seller, the purchaser, the items with the box
    // under them and the button bar.
    ChainTabOrder({IssueDateFrame, SerialNoFrame, DuplicateFrame, BAdvanced, GBPayment, GBIssuer,
                   GBRecipient, ProductsGridFrame, CBDelayedOwnership, ActionPanel});
    // Comes last because it writes into LDuplicate and DuplicateFrame, which must exist by then.
    // Called from a constructor, it runs this class's version even when a derived window is being
    // built.
    OnShellLoaded();
}

void TReceiptWnd::OnShellLoaded() {
    TSaleEditorWnd::OnShellLoaded();
    GBIssuer->setTitle(Text("GBIssuer"));
    GBRecipient->setTitle(Text("GBRecipient"));
    LDuplicate->setText(Text("LDuplicate"));
    DuplicateFrame->SetFieldName(AccessibleNameOfLabel(LDuplicate->text()));
}

TReceipt* TReceiptWnd::Receipt() const {
    // The unchecked cast is valid because SetDocument stores nothing but a TReceipt or null; a
    // null Document comes back as null.
    return static_cast<TReceipt*>(Document);
}

bool TReceiptWnd::SetDocument(TBasicDataObject* object) {
    // An object of another type sets Document to null, so a refused call also drops the receipt
    // bound before it.
    Document = dynamic_cast<TReceipt*>(object);
    return Document != nullptr;
}

void TReceiptWnd::LoadControls(bool first) {
    if (Document == nullptr)
        return;
    TReceipt& receipt = *Receipt();
    LoadHeadControls();
    DuplicateFrame->SetDate(receipt.GetData()->DuplicateDate.GetValue());
    // The copy variant and count live in this kept window, not in the receipt. They are reset on
    // the first load only, so a later refresh leaves the user's choice of copies alone.
    TAdvancedInvoiceWnd* advanced = KeptAdvancedInvoiceWnd(Services());
    advanced->FDocument = &receipt;
    if (first)
        advanced->ResetCopyOptions(Services().Settings);
    LoadPartyControls(receipt);
    ProductsGridFrame->SetObjectList(receipt.GetRecords());
    ProductsGridFrame->Rebuild();
    if (first)
        KeptWindow<TInvoiceRemarksWnd>("TInvoiceRemarksWnd", Services())->LoadPhrases();
    UpdateVisibility();
}

void TReceiptWnd::UpdateVisibility() {
    if (Document == nullptr)
        return;
    const bool duplicate = Document->GetData()->Duplicate.GetValue();
    DuplicateFrame->setVisible(duplicate);
    LDuplicate->setVisible(duplicate);
    UpdateDelayedOwnership();
}

bool TReceiptWnd::ValidateObject(bool accepting) {
    if (Document == nullptr)
        return false;
    TReceipt& receipt = *Receipt();
    // The controls are stored before anything is asked, so the receipt already holds the edited
    // values when the user declines a prompt and the method returns false.
    StoreHeadControls();
    receipt.GetData()->DuplicateDate = DayOf(DuplicateFrame->GetDate());
    StorePartyControls(receipt);
    if (!ProductsGridFrame->StoreRows(accepting))
        return false;
    if (!accepting)
        return true;

    if (!ConfirmBlanks(receipt.CheckBlanks(),
                       {{kBlankPurchaser, "PurchaserBlanksPrompt", "PurchaserBlanksWarn"},
                        {kBlankSupplier, "SellerBlanksPrompt", "SellerBlanksWarn"},
                        {kBlankLines, "ProductsBlanksPrompt", "ProductsBlanksWarn"}}))
        return false;
    // A receipt without a purchaser goes through the tax id check with an empty string instead of
    // being dereferenced.
    const TCustomer* purchaser = receipt.GetRecipient();
    const QString vatId =
        purchaser == nullptr ? QString() : QString::fromStdU16String(purchaser->VatId.GetValue());
    return ConfirmVatId(vatId.trimmed(), Text("InvalidNIPPrompt"), PurchaserFrame->ENIP);
}

void TReceiptWnd::AutoSaveToDictionaries() {
    if (Document == nullptr)
        return;
    try {
        TReceipt& receipt = *Receipt();
        TSmartColsRange columns;
        for (uint32_t column : {422u, 423u, 424u, 427u, 429u})
            columns.Include(column);
        // Column 437 joins the five fixed ones only when the discount is the customer's; with
        // another discount type the saved column set leaves it out.
        if (receipt.GetInvoiceData()->DiscountType.GetValue() == kDiscountCustomer)
            columns.Include(437);
        SaveCustomerToDictionary(receipt.GetRecipient(), columns);
        // Receipt lines are recognised without the symbol and the rate.
        SaveProductsToDictionary(receipt.GetRecords(), {462, 464, 466, 467, 469, 470});
    } catch (const std::exception&) {
        // A party or product that did not reach its list never fails the
        // document.
    }
}

void TReceiptWnd::Unbind() {
    // Another editor may have pointed the kept window at its own document since, so the pointer is
    // cleared only while it still names this receipt. The test needs Document as it was bound and
    // therefore precedes the base call.
    if (KeptAdvancedInvoiceWnd(Services())->FDocument == Document)
        KeptAdvancedInvoiceWnd(Services())->FDocument = nullptr;
    TSaleEditorWnd::Unbind();
}

int TReceiptWnd::GetCopyHeaders() {
    return KeptAdvancedInvoiceWnd(Services())->GetCopyVariant();
}

int TReceiptWnd::GetCopyCount() {
    return KeptAdvancedInvoiceWnd(Services())->GetCopyCount();
}
