#pragma once

// TCrtNoteWnd: the editor of correction notes (kind 4, object type 31). A
// note names an invoice (its number, dates, seller and purchaser), states
// the incorrect content of that invoice and the content that is correct
// instead, and carries its own number, date, drawer and addressee. It has no
// item lines, no payments and no payment documents: the base's Payments...
// button is hidden. On the sales-document editor base it lays out the note's
// head, the addressee, the drawer, the corrected invoice and the two texts,
// copies them into the note before a save or an output and saves the
// addressee into the customer list afterwards. Texts: section CRTNOTEWND
// (which includes the sections of its frames). GUI thread only; the
// handlers show what they catch.

#include <cstdint>
#include <memory>

#include "editors/correction_document_wnd.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TCrtNote;
class TCustomerFrame;
class TItemGridEntries;

class TCrtNoteWnd : public TCrtDocumentWnd {
    Q_OBJECT

  public:
    // Its texts: section CRTNOTEWND of the language file.
    static constexpr const char* kTextSection = "CRTNOTEWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TCrtNoteWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // The controls into the note, texts trimmed (see LoadControls); with
    // `accepting` the blank checks in the order number, drawer, addressee,
    // corrected invoice, incorrect content, corrected content, then the
    // addressee's tax id: false when the user declined, output was refused
    // or the number is missing.
    bool ValidateObject(bool accepting) override;
    // Where a question about the blanks `blanks` (kBlank... bits of one
    // check; `items`: what a party lacks) points: the addressee's field, the
    // seller's edit button, the corrected invoice's number or first empty
    // party field, the incorrect or the corrected content.
    TFieldPlace BlankPlace(uint32_t blanks, uint32_t items) const;
    // The addressee into the customer list (name, tax id, address, e-mail)
    // when the auto-save setting asks for it and it has a name and an
    // address. Swallows what the save throws.
    void AutoSaveToDictionaries() override;
    // The base's bar, then the group captions and labels.
    void OnShellLoaded() override;

    // Every control from the note; the number frame asked for the number
    // only when `first` (a pick keeps the note's number), which also resets
    // the print options of the advanced dialog.
    void LoadControls(bool first) override;
    // The stored invoice (kind, id) fills the note's reference, its
    // addressee and the corrected invoice's parties; the note's number,
    // dates and texts stay. A failure to load the invoice throws and leaves
    // the note as it was.
    void CorrectedInvoicePicked(int kind, uint32_t id) override;
    // The addressee frame took a stored customer: it is stored into the
    // addressee, whose name, address and tax id replace the corrected
    // invoice's seller fields on screen.
    virtual void RecipientChanged();
    // Takes a correction note as the edited document; whether it did.
    bool SetDocument(TBasicDataObject* object) override;

    // --- Fields ---
    TCrtNote* Document = nullptr;  // the base's current object, typed

    // --- Components ---
    QGroupBox* GBNote = nullptr;
    QGroupBox* GBRecipient = nullptr;
    TCustomerFrame* RecipientFrame = nullptr;
    QGroupBox* GBIssuer = nullptr;
    QGroupBox* GBCorrectedInvoice = nullptr;
    QLabel* LCISellerName = nullptr;
    QLineEdit* ECISellerName = nullptr;
    QLabel* LCISellerAddress = nullptr;
    QPlainTextEdit* MCISellerAddress = nullptr;
    QLabel* LCISellerNIP = nullptr;
    QLineEdit* ECISellerNIP = nullptr;
    QLabel* LCIPurchaserName = nullptr;
    QLineEdit* ECIPurchaserName = nullptr;
    QLabel* LCIPurchaserAddress = nullptr;
    QPlainTextEdit* MCIPurchaserAddress = nullptr;
    QLabel* LCIPurchaserNIP = nullptr;
    QLineEdit* ECIPurchaserNIP = nullptr;
    QGroupBox* GBCorrection = nullptr;
    QLabel* LIncorrect = nullptr;
    QPlainTextEdit* MIncorrect = nullptr;
    QLabel* LCorrected = nullptr;
    QPlainTextEdit* MCorrected = nullptr;

  protected:
    void Unbind() override;
};

// Registers the correction note and correction invoice editors with the
// window registry.
void RegisterCorrectionEditors(const std::shared_ptr<TItemGridEntries>& gridEntries);
