#pragma once

// TCrtDocumentWnd: what the correction note editor and the correction
// invoice editor share on the sales-document editor base: the head controls
// (number, date of issue, duplicate date, Advanced...), the drawer or
// seller frame, the correction reference frame, the loading of a picked
// invoice, the issue-date handling and the release of the document when the
// window closes. A subclass lays the controls out in its own groups, takes
// its document type in SetDocument and fills in LoadControls and the rest of
// the base's operations. GUI thread only; the handlers show what they catch.

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "editors/invoice_base_wnd.h"

class QLabel;
class TCrtDocument;
class TCustomer;
class TCrtFrame;
class TCustomerFrame;
class TTDateFrame;

class TCrtDocumentWnd : public TInvoiceBaseWnd {
    Q_OBJECT

  public:
    // The head controls, the date of issue before the number when asked.
    // The subclass makes the issuer and reference frames with its own
    // controls, in the order Tab goes through them.
    explicit TCrtDocumentWnd(const TApplicationServices& services, QWidget* parent = nullptr,
                             bool issueDateFirst = false);

    // The base's mode; the current object taken as the correction (a stored
    // id loads it); the controls loaded as for a first showing.
    void SetMode(int mode) override;
    // LoadControls(full).
    void UpdateView(bool full) override;
    int GetCopyHeaders() override;
    int GetCopyCount() override;
    TBasicInvoice* GetDocument() const override;

    // Takes the object as the edited correction when it is of the editor's
    // type; whether it did (otherwise the window edits nothing).
    virtual bool SetDocument(TBasicDataObject* object) = 0;
    // Every control from the document; `first` at the first load of a
    // showing.
    virtual void LoadControls(bool first) = 0;
    // The duplicate date shown only for a duplicate.
    virtual void UpdateVisibility();
    virtual void NumberPickedEvent(int kind, uint32_t id);
    // The answer to the reference frame's pick: fills the correction from
    // the stored invoice (kind, id) and reloads the controls. A failure to
    // load the invoice throws and leaves the correction as it was.
    virtual void CorrectedInvoicePicked(int kind, uint32_t id) = 0;
    // The date of issue follows the frame; a new document gets a fresh
    // number proposal for the date.
    virtual void IssueDateChanged();
    void BAdvancedClick();

    // --- Components (placed by the subclass; the two frames made by it) ---
    QLabel* LSerialNo = nullptr;
    QLabel* LDateOfIssue = nullptr;
    TTDateFrame* IssueDateFrame = nullptr;
    QLabel* LDuplicate = nullptr;
    TTDateFrame* DuplicateFrame = nullptr;
    QPushButton* BAdvanced = nullptr;
    TCrtFrame* CrtFrame = nullptr;

  protected:
    QWidget* IssueDateField() const override;
    // The edited correction as the shared type; null when none.
    TCrtDocument* Correction = nullptr;
    // The user typed into the number field since the frame last filled it.
    bool NumberTyped = false;

    // The stored invoice of the kind's type under `id`, loaded from the
    // window's database; null when the kind's type is no invoice. Throws
    // what the load throws.
    std::unique_ptr<TBasicInvoice> LoadPickedInvoice(int kind, uint32_t id) const;
    // The shared part of LoadControls: caption, number (proposed or stored
    // when `askNumber`, which clears NumberTyped), dates, the advanced dialog (print options reset
    // when `first`), the issuer frame and the reference frame; then the
    // party frame shows `party`.
    void LoadHead(bool first, bool askNumber, TCustomerFrame& partyFrame, TCustomer* party);
    // The shared part of ValidateObject, in this order: number, date of
    // issue, duplicate date, the issuer frame, the party frame, the
    // reference frame.
    void StoreHead(TCustomerFrame& partyFrame);
    // The party into the customer list with the columns (and the discount
    // column when asked) when the auto-save setting asks for it and the
    // party has a name and an address; what the save throws is swallowed.
    void SavePartyToDictionary(TCustomer* party, std::initializer_list<uint32_t> columns);
    // IssuerFrame, and CrtFrame bound to CorrectedInvoicePicked, in Body.
    void MakeIssuerFrame();
    void MakeCrtFrame();
    // Drops the document pointers; the subclass drops its own.
    void Unbind() override;
};
