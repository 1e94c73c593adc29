#pragma once

// TBasePaymentDocWnd: the base of the editors of payment documents, the cash
// voucher editor TPaymentReceiptWnd and the remittance form editor. On
// TObjectBaseWnd it adds what both share: the amount, currency and agreement
// controls and the link to the parent invoice; loading that parent when a
// document is opened on its own; the save with its number check against the
// database (cash vouchers only) and the checks of an attached voucher's
// number against its siblings of the same kind; output behind the A4 paper check;
// and the undo of the edits made to a document that lives inside its parent
// invoice when the user cancels. Texts: section BASEPAYMENTDOCWND, which the
// subclasses' sections include.
//
// A subclass puts its controls into Body, points the six shared control
// fields at its own, and fills in GetDocument, the owner link and
// BuildDocument. Errors: every handler catches what the data layer throws
// and shows it; SaveObject catches it too and answers false, leaving the
// window open with the user's data. GUI thread only.

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/services_window.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QShowEvent;
class QPushButton;
class QToolButton;
class TBasicInvoice;
class TCurrencyFrame;
class TCustomer;
class TPaymentDocument;

class TBasePaymentDocWnd : public TObjectBaseWnd, public TServicesWindow {
    Q_OBJECT

  public:
    // Its texts: section BASEPAYMENTDOCWND of the language file.
    static constexpr const char* kTextSection = "BASEPAYMENTDOCWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // `services`: those of its maker, which a save writes the data file
    // through and the windows it opens are made with.
    explicit TBasePaymentDocWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TBasePaymentDocWnd() override;

    // Lets go of the loaded parent (the edited document leaves it first),
    // then the base's SetMode.
    void SetMode(int mode) override;
    // ValidateObject with checks, the numbers of an attached voucher, the
    // number check against the vouchers of the same kind in the database
    // with ReplacePrompt, which names each one it would replace and
    // defaults to No (not for a remittance form), the insert (owner link first) or the save of the
    // changed columns, the removal of the other documents bearing the
    // number when the user chose so, and the data file. True when stored;
    // a failing request shows its message and answers false.
    bool SaveObject(bool accepting) override;
    // Saves that replaced other documents of the number.
    std::optional<uint64_t> SavesChangingOthers() const override { return FSavesChangingOthers; }
    // The shared controls into the document; true. With `check` a typed
    // amount of 0 is refused and one below 0 asked about
    // (PaymentSignAccepted). The subclasses add their fields and, with
    // `check`, their prompts.
    bool ValidateObject(bool check) override;
    // Only after the A4 paper check; printing and PDF run strict (a blank
    // field refuses) and a printed state becomes what a cancel restores.
    void Print(bool saveFirst, bool reopen) override;
    void Preview(bool saveFirst, bool reopen) override;
    void DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email) override;
    // The texts of the buttons and the menu from BASEPAYMENTDOCWND.
    void OnShellLoaded() override;

    // The controls from the document; with `first` the parent of a document
    // opened on its own is loaded (sub-action 11) when it has an owner link.
    virtual void LoadControls(bool first);
    // The edited document; null when the window edits nothing.
    virtual TPaymentDocument* GetDocument() const = 0;
    // Enabled state of the shared controls by the parent and the
    // amount-from-parent box.
    virtual void UpdateControls();
    // While the amount-from-parent box is enabled: the amount and currency
    // are editable exactly when it is unchecked, and show the parent's
    // values while it is checked.
    virtual void ApplyAmountFromParent();
    // Before a new attached document is first stored: the owner link := the
    // parent's invoice-data id.
    virtual void SetOwnerLink() = 0;
    // Puts the edited document into the loaded parent's list of its kind.
    virtual void AttachToLoadedParent(TBasicInvoice& parent) = 0;
    virtual bool HasOwnerLink() const = 0;
    virtual uint32_t GetOwnerId() const = 0;
    // False, after ErrorSiblingDuplication, when an attached document's
    // non-empty number equals (in lower case) that of another voucher of
    // the same kind attached to the parent. The parent's own number never
    // clashes: invoices and vouchers are numbered in series of their own.
    virtual bool CheckNumberDuplicates();
    // Whether the document's amount (its own, or what it takes from the
    // parent invoice) may be stored: one document holds it, and an attached
    // document going beyond what the other documents of its kind leave of
    // the invoice's amount due was confirmed (PaymentAmountAccepted). Else
    // the refusal or the question was shown and the cursor is in the amount,
    // or on the amount-from-parent box when the amount follows the parent.
    virtual bool AmountAccepted();
    // The box of the document's number, where the cursor goes after a
    // question about the number was answered No; null when it has none.
    virtual QWidget* NumberField() const;
    // For an attached document: a copy of its values, which RestoreSnapshot
    // writes back.
    // Called by the save right after the document is stored, in the same
    // command (so before the data file is written): what the save changed in
    // a record the document reads a value from is stored with it. Nothing
    // here.
    virtual void StoreLinkedValues();
    virtual void TakeSnapshot();
    virtual void RestoreSnapshot();
    // The answer to a blank field: true when `check` is off; in strict mode
    // `error` is shown and the answer is false; otherwise the Yes/No
    // `question`, false on No, which is its default (and the answer of
    // Escape). After the error or No the cursor is in `field`.
    bool ConfirmBlank(bool check, const QString& question, const QString& error,
                      const TFieldPlace& field);
    // A named label for `buddy`, and a named "..." pick button (reached by
    // Tab like any control), both in `parent`; for the subclasses' layouts.
    static QLabel* MakeLabel(QWidget* parent, const char* name, QWidget* buddy);
    static QToolButton* MakePickButton(QWidget* parent, const char* name);
    // The window's Tab order: through `areas` (controls, or frames whose
    // own controls follow one another) in the order given, then the button
    // bar, and round to the first again.
    void SetTabChain(std::initializer_list<QWidget*> areas);
    // The customer pick window (searching by name, one row, list refreshed)
    // shown modally; the picked customer loaded from the database, or null
    // when the user picked none.
    std::unique_ptr<TCustomer> PickCustomer();

    // --- Components ---
    QWidget* Body = nullptr;
    QWidget* ActionPanel = nullptr;
    QPushButton* BPrinter = nullptr;
    QPushButton* BPreview = nullptr;
    QPushButton* BPrint = nullptr;
    QPushButton* BPDF = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;
    QMenu* PdfMenu = nullptr;
    QAction* popSaveAsPdf = nullptr;
    QAction* popSaveAsSignedPdf = nullptr;

    // The subclass's shared controls.
    QLabel* AttachedToLabel = nullptr;
    QCheckBox* PrintWithParentBox = nullptr;
    QLineEdit* AmountEdit = nullptr;
    QCheckBox* AmountFromParentBox = nullptr;
    TCurrencyFrame* CurrencyEdit = nullptr;
    QLineEdit* AgreementEdit = nullptr;

    // --- Fields ---
    // Set while printing or writing a PDF; cleared by the save button.
    bool Strict = false;
    // The parent loaded by LoadControls; owned.
    std::unique_ptr<TBasicInvoice> LoadedParent;
    // The attached document's values a cancel restores; owned.
    std::unique_ptr<TPaymentDocument> Snapshot;

    // --- Handlers ---
    void BOKClick();
    void BCancelClick();
    void BPrinterClick();
    void BPreviewClick();
    void BPrintClick();
    void popSaveAsPdfClick();
    void popSaveAsSignedPdfClick();

    // Whether the document (its controls copied in first) differs from what
    // was shown or last stored. False for a view-only window and before the
    // first showing; true when the controls cannot be read.
    bool HasUnsavedChanges();

  protected:
    // Save closes only when the save succeeds. Anything else (Discard,
    // Escape, the title-bar button) first asks Save / Discard / Cancel when
    // the document holds unsaved changes: Save closes as Save would, Cancel
    // keeps the window open; then it closes after Discard (with OK when
    // printed meanwhile) and restores the parent's copy of an attached
    // document.
    void done(int result) override;
    // Remembers the document as shown, for HasUnsavedChanges.
    void showEvent(QShowEvent* event) override;
    // Tab and Shift+Tab follow the chain set by SetTabChain.
    bool focusNextPrevChild(bool next) override;
    // Takes the document's values (controls copied in) as the saved state.
    void RememberSavedState();

  private:
    uint64_t FSavesChangingOthers = 0;
    // The edited document as it was put into LoadedParent's list; it leaves
    // that list again before the parent goes (ReleaseLoadedParent).
    TPaymentDocument* FAttachedToLoadedParent = nullptr;
    // The document's values as shown or last stored; empty while unknown.
    std::optional<std::string> FSavedState;
    // The date of issue as shown or last saved; null while unknown.
    double FShownIssueDate = 0;
    // True unless the date of issue, changed since FShownIssueDate, takes
    // the number out of the period its numbering template wrote into it
    // (NumberLeftInOtherPeriod); then asks as the invoice editors do, No
    // (the default) putting the cursor on the date.
    bool NumberFitsIssueDate(const TPaymentDocument& document);
    // RememberSavedState ran since the window was made.
    bool FStateTaken = false;

    void ReleaseLoadedParent();
    void RunPdf(bool sign);
    // Runs the base's output with the printed-flag handling: a printed
    // document's state becomes the one a cancel restores.
    template <typename TOutput>
    void RunOutput(TOutput output);
};
