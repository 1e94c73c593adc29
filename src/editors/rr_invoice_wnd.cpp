/*
 * Builds and drives the editor window for RR invoices: SetDocument binds the invoice, LoadControls
 * fills the controls from it, and ValidateObject writes them back before it asks about blanks and
 * doubtful identifiers. The invoice's PrintedBy field steers captions, checks, the place of a
 * refused field and the dictionary columns, so the methods that read it have to agree on which
 * party the customer frame shows. The RR dialog is a kept window holding a plain pointer to the
 * invoice; loading sets that pointer and Unbind clears it. Printing and PDF output wrap the base
 * class with a flag that keeps the identity questions from being asked twice.
 */
#include "editors/rr_invoice_wnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "editors/invoice_remarks_wnd.h"
#include "editors/issuer_frame.h"
#include "editors/payment_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/rr_dialogs.h"
#include "editors/serial_no_frame.h"
#include "framework/objects/column_sets.h"
#include "masterdata/customer_frame.h"
#include "model/customer.h"
#include "model/item_line.h"
#include "model/rr_invoice.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/qt_texts.h"

namespace {

// Hands out the one kept dialog. What is set in it, such as the number of copies, outlasts its
// closing, and so does its invoice pointer, which is why Unbind has to clear it.
TRRAdvancedWnd* RRAdvancedWnd(const TApplicationServices& services) {
    return KeptWindow<TRRAdvancedWnd>("TRRAdvancedWnd", services);
}

// The customer frame's party modes.
constexpr uint8_t kPurchaserMode = 0;
constexpr uint8_t kSupplierMode = 2;

// Needs a document that has its data record; the callers test the document for null first.
bool PrintedByPurchaser(const TBasicInvoice& document) {
    return document.GetData()->PrintedBy.GetValue() == kPrintedByPurchaser;
}

}  // namespace

TRRInvoiceWnd::TRRInvoiceWnd(const TApplicationServices& services, QWidget* parent,
                             std::shared_ptr<TItemGridEntries> gridEntries)
    : TSaleEditorWnd(services, "RRINVOICEWND", "GBInvoice", ObjectType::kRRInvoice, parent,
                     std::move(gridEntries)) {
    setObjectName("RRInvoiceWnd");
    // 860 x 760 at 120 pixels per inch.
    setMinimumSize(688, 608);
    // The supplier's identity data make the party row tall; the grid keeps
    // room for its lines below it.
    resize(1100, 820);
    AddPartyGroups();

    // The transaction date is this editor's own addition to the head; the other controls placed
    // below come from the base class. GBHead as parent owns both new widgets.
    LDateOfTransaction = new QLabel(GBHead);
    LDateOfTransaction->setObjectName("LDateOfTransaction");
    DateOfTransactionFrame = new TTDateFrame(Services().Clock, GBHead);
    DateOfTransactionFrame->setObjectName("DateOfTransactionFrame");
    HeadLayout->addWidget(LDateOfIssue, 0, 0);
    HeadLayout->addWidget(IssueDateFrame, 0, 1);
    HeadLayout->addWidget(LDateOfTransaction, 1, 0);
    HeadLayout->addWidget(DateOfTransactionFrame, 1, 1);
    HeadLayout->addWidget(LSerialNo, 2, 0);
    HeadLayout->addWidget(SerialNoFrame, 2, 1);
    HeadLayout->addWidget(BAdvanced, 3, 1);
    // The empty row 4 takes the spare height, so that rows 0 to 3 stay together at the top.
    HeadLayout->setRowStretch(4, 1);

    // Three columns of equal width: head and payment stacked in the first, then the issuer, then
    // the recipient. The items span all three in row 1, which alone gets the spare height.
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
    // payment under it, the two parties, the items with the box under them
    // and the button bar.
    ChainTabOrder({IssueDateFrame, DateOfTransactionFrame, SerialNoFrame, BAdvanced, GBPayment,
                   GBIssuer, GBRecipient, ProductsGridFrame, CBDelayedOwnership, ActionPanel});
    // Comes last, since it sets texts on the widgets made above. Called from a constructor, it
    // runs this class's version even if a derived class overrides it.
    OnShellLoaded();
}

void TRRInvoiceWnd::OnShellLoaded() {
    TSaleEditorWnd::OnShellLoaded();
    LDateOfTransaction->setText(Text("LDateOfTransaction"));
    // The accessible name is derived from the label, so the label's text has to be set first.
    DateOfTransactionFrame->SetFieldName(AccessibleNameOfLabel(LDateOfTransaction->text()));
    // Without a document the captions are those of the usual case, an invoice made out by the
    // purchaser.
    if (Document != nullptr)
        UpdateVisibility();
    else {
        GBIssuer->setTitle(Text("Purchaser"));
        GBRecipient->setTitle(Text("Supplier"));
    }
}

// The static cast relies on SetDocument, which lets nothing but an RR invoice through. The result
// is null while no document is bound.
TRRInvoice* TRRInvoiceWnd::Invoice() const {
    return static_cast<TRRInvoice*>(Document);
}

// An object of another type clears Document rather than leaving the earlier invoice bound.
bool TRRInvoiceWnd::SetDocument(TBasicDataObject* object) {
    Document = dynamic_cast<TRRInvoice*>(object);
    return Document != nullptr;
}

void TRRInvoiceWnd::LoadControls(bool first) {
    if (Document == nullptr)
        return;
    TRRInvoice& invoice = *Invoice();
    LoadHeadControls();
    DateOfTransactionFrame->SetDate(invoice.GetSaleData()->SaleDate.GetValue());
    TRRAdvancedWnd* advanced = RRAdvancedWnd(Services());
    // The dialog is shared, so each load points it at the invoice now being edited.
    advanced->Invoice = &invoice;
    // Done on the first load alone: a later reload must not undo the copies the user has chosen
    // meanwhile.
    if (first)
        advanced->LoadPrintDefaults(Services().Settings);
    // The frame's mode first, so that it loads the fields of that mode.
    UpdateVisibility();
    LoadPartyControls(invoice);
    // The grid is given this invoice's own list of lines before it is rebuilt, or it would show
    // the earlier one.
    ProductsGridFrame->SetObjectList(invoice.GetRecords());
    ProductsGridFrame->Rebuild();
    if (first)
        KeptWindow<TInvoiceRemarksWnd>("TInvoiceRemarksWnd", Services())->LoadPhrases();
    // A second pass, now that the controls hold this invoice's values: the delayed-ownership box
    // depends on the payment mode.
    UpdateVisibility();
}

void TRRInvoiceWnd::UpdateVisibility() {
    if (Document == nullptr)
        return;
    const bool byPurchaser = PrintedByPurchaser(*Document);
    GBIssuer->setTitle(Text(byPurchaser ? "Purchaser" : "Supplier"));
    GBRecipient->setTitle(Text(byPurchaser ? "Supplier" : "Purchaser"));
    const uint8_t mode = byPurchaser ? kSupplierMode : kPurchaserMode;
    // The mode is set on a change alone, so the repeated calls, such as the two in LoadControls,
    // do not switch the frame again.
    if (PurchaserFrame->PartyMode != mode)
        PurchaserFrame->SetPartyMode(mode);
    UpdateDelayedOwnership();
}

bool TRRInvoiceWnd::ValidateObject(bool accepting) {
    if (Document == nullptr)
        return false;
    TRRInvoice& invoice = *Invoice();
    // The controls are written first because the checks below read the invoice. An answer of false
    // therefore does not mean the invoice is untouched: what was stored so far stays in it.
    StoreHeadControls();
    invoice.GetSaleData()->SaleDate = DayOf(DateOfTransactionFrame->GetDate());
    StorePartyControls(invoice);
    if (!ProductsGridFrame->StoreRows(accepting))
        return false;

    // The quiet flag is read in the other branch only. A save with `accepting` set thus asks the
    // identity questions even while an output has the flag raised, and the plain copy made before
    // it does not.
    if (accepting) {
        if (!ConfirmBlanks(invoice.CheckBlanks(),
                           {{kBlankPurchaser, "PurchaserBlanksPrompt", "PurchaserBlanksWarn"},
                            {kBlankSupplier, "SupplierBlanksPrompt", "SupplierBlanksWarn"},
                            {kBlankLines, "ProductsBlanksPrompt", "ProductsBlanksWarn"}}))
            return false;
    } else if (FQuietCopy) {
        return true;
    }
    return ConfirmIdentifiers();
}

bool TRRInvoiceWnd::ConfirmIdentifiers() {
    TRRInvoice& invoice = *Invoice();
    // The party checked is the one the customer frame shows.
    if (PrintedByPurchaser(invoice)) {
        const TCustomer* supplier = invoice.GetSupplier();
        // With no party there is nothing to doubt, and the check passes.
        if (supplier == nullptr)
            return true;
        // The tax id comes first; a No there ends the check before the PESEL is asked about.
        if (!ConfirmVatId(FromWide(supplier->VatId.GetValue()).trimmed(),
                          Text("InvalidSupplierNIPPrompt"), PurchaserFrame->ENIP))
            return false;
        return ConfirmPesel(FromWide(supplier->Pesel.GetValue()).trimmed(),
                            Text("InvalidSupplierPESELPrompt"), PurchaserFrame->EPESEL);
    }
    // When the supplier makes the invoice out, the customer frame shows the purchaser, for whom
    // the tax id alone is checked.
    const TCustomer* purchaser = invoice.GetPurchaser();
    if (purchaser == nullptr)
        return true;
    return ConfirmVatId(FromWide(purchaser->VatId.GetValue()).trimmed(),
                        Text("InvalidPurchaserNIPPrompt"), PurchaserFrame->ENIP);
}

// Comparing the two flags covers both cases: made out by the purchaser (true), the supplier (true)
// is in the customer frame; made out by the supplier (false), the purchaser (false) is. The two
// unequal pairs fall to the issuer frame.
TFieldPlace TRRInvoiceWnd::PartyPlace(bool supplier, uint32_t items) {
    // The customer frame shows the farmer: the supplier when the purchaser
    // prints the invoice, else the purchaser; the other party is the seller
    // data of the issuer frame.
    if (Document != nullptr && supplier == PrintedByPurchaser(*Document))
        return TFieldPlace(PurchaserFrame->FieldLacking(items));
    // The base is given true whatever `supplier` was: what is wanted is its place for the seller
    // data, which here hold the user's own party, be it supplier or purchaser.
    return TInvoiceBaseWnd::PartyPlace(true, items);
}

// Puts back the earlier flag instead of false, since the call may come while Print or DoPDF has it
// raised.
bool TRRInvoiceWnd::CopyControlsQuietly() {
    const bool previous = FQuietCopy;
    FQuietCopy = true;
    bool copied = false;
    try {
        copied = ValidateObject(false);
    } catch (...) {
        // Without this an exception would leave the flag raised, and later checks without
        // `accepting` would skip the identity questions.
        FQuietCopy = previous;
        throw;
    }
    FQuietCopy = previous;
    return copied;
}

// With `saveFirst` the save will ask the identity questions, so the copy before it stays quiet.
// Without a save the copy is the one occasion to ask, and the flag stays down.
void TRRInvoiceWnd::Print(bool saveFirst, bool reopen) {
    FQuietCopy = saveFirst;
    try {
        TSaleEditorWnd::Print(saveFirst, reopen);
    } catch (...) {
        FQuietCopy = false;
        throw;
    }
    FQuietCopy = false;
}

// Follows the same rule as Print; the flag is lowered on the normal way out and on an exception
// alike.
void TRRInvoiceWnd::DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email) {
    FQuietCopy = saveFirst;
    try {
        TSaleEditorWnd::DoPDF(saveFirst, reopen, imageMode, sign, email);
    } catch (...) {
        FQuietCopy = false;
        throw;
    }
    FQuietCopy = false;
}

void TRRInvoiceWnd::AutoSaveToDictionaries() {
    if (Document == nullptr)
        return;
    try {
        TRRInvoice& invoice = *Invoice();
        TCustomer* recipient = invoice.GetRecipient();
        // Collects the columns by which a stored customer is recognised. The four below hold for
        // every counterparty; the farmer's and the discount's are added as the invoice calls for
        // them.
        TSmartColsRange columns;
        for (uint32_t column : {422u, 423u, 424u, 427u})
            columns.Include(column);
        if (PrintedByPurchaser(invoice) && recipient != nullptr) {
            // The recipient is the farmer: his account and category, and
            // for a natural person the identity document, tell him apart.
            columns.Include(429);
            columns.Include(436);
            if (recipient->Category.GetValue() == kFarmerCategory)
                for (uint32_t column : {432u, 433u, 434u, 435u})
                    columns.Include(column);
        }
        // Column 437 takes part only when the invoice's discount is of the customer type.
        if (invoice.GetInvoiceData()->DiscountType.GetValue() == kDiscountCustomer)
            columns.Include(437);
        // Both saves share one try block, so a failure on the customer skips the products too.
        SaveCustomerToDictionary(recipient, columns);
        SaveProductsToDictionary(invoice.GetRecords(), {462, 463, 464, 466, 467, 468, 469, 470});
    } catch (const std::exception&) {
        // A party or product that did not reach its list never fails the
        // document.
    }
}

// Also does nothing while the invoice has no list of lines.
void TRRInvoiceWnd::ApplyCalculationMode(TCalcMode mode) {
    if (Document != nullptr && Invoice()->GetRecords() != nullptr)
        Invoice()->GetRecords()->SetCalcBasis(BasisOfCalcMode(mode));
}

bool TRRInvoiceWnd::ShowAdvanced(TBasicInvoice& document) {
    auto* invoice = dynamic_cast<TRRInvoice*>(&document);
    if (invoice == nullptr || invoice->GetInvoiceData() == nullptr)
        return false;
    TRRAdvancedWnd* dialog = RRAdvancedWnd(Services());
    dialog->Invoice = invoice;
    dialog->LoadFromDocument();
    // Has to be read before StoreToDocument overwrites the field, or a change could not be
    // noticed.
    const TCalcMode mode = CalcModeOf(invoice->GetInvoiceData()->CalcMode.GetValue());
    if (ExecOver(*dialog, this) != QDialog::Accepted)
        return false;
    dialog->StoreToDocument();
    const TCalcMode newMode = CalcModeOf(invoice->GetInvoiceData()->CalcMode.GetValue());
    // From mode 1 to 3 the lines keep their values and only the grid is rebuilt; from 3 to 1 the
    // lines are first given the net basis.
    if (newMode != mode) {
        // Mixed calculation keeps the values the lines have.
        if (newMode == kCalcNet || newMode == kCalcGross)
            ApplyCalculationMode(newMode);
        ProductsGridFrame->Rebuild();
    }
    // Who makes the invoice out may have changed: the captions, the frame's
    // mode and the issuer's block follow at once.
    UpdateVisibility();
    IssuerFrame->Redraw();
    UpdateCaption();
    return true;
}

// Comes from the kept dialog, where LoadControls put the defaults, so it has a value even if the
// user did not open the dialog.
int TRRInvoiceWnd::GetCopyHeaders() {
    return RRAdvancedWnd(Services())->GetCopyHeaders();
}

int TRRInvoiceWnd::GetCopyCount() {
    return RRAdvancedWnd(Services())->GetCopyCount();
}

// The frame is loaded again so that it does not hold older customer data, which the next
// ValidateObject would write back over the invoice.
void TRRInvoiceWnd::SlipEdited(TBasicInvoice&) {
    PurchaserFrame->LoadFromCustomer();
}

void TRRInvoiceWnd::SlipCreated(TBasicInvoice&) {
    PurchaserFrame->LoadFromCustomer();
}

void TRRInvoiceWnd::Unbind() {
    // Another editor may have taken the shared dialog over since, so the pointer is cleared only
    // if it still names this document. The test uses Document and therefore comes before the
    // base's Unbind.
    if (RRAdvancedWnd(Services())->Invoice == Document)
        RRAdvancedWnd(Services())->Invoice = nullptr;
    TSaleEditorWnd::Unbind();
}
