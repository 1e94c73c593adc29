#pragma once

// What the payments window of a sales document (TInvoicePaymentsWnd) asks
// of the editor that opened it: the sales-document editor answers it. The
// window knows no editor class, so the two do not include each other.

class TBasicInvoice;

class TPaymentsWindowEditor {
  public:
    virtual ~TPaymentsWindowEditor() = default;

    // Save; on success the printed-or-saved flag is set and the controls
    // reloaded. Whether it saved: before a voucher or remittance form is
    // made for the document, and before one of its own is edited.
    virtual bool SaveForNewSlip() = 0;
    virtual bool SaveForSlipEdit() = 0;
    // Copies the controls into the document without prompts.
    virtual bool StoreControls() = 0;
    // A slip of the document was edited or made.
    virtual void SlipEdited(TBasicInvoice& document) = 0;
    virtual void SlipCreated(TBasicInvoice& document) = 0;
    // The window changed the document's payments during this showing.
    virtual void NotePaymentsEdited() = 0;
};
