#pragma once

// TInvoiceBaseWnd: the common base of the editors of sales documents (VAT,
// VAT MP, pro forma, internal, margin and RR invoices, receipts, daily
// reports and corrections). On TObjectBaseWnd it adds what they all share:
// the bottom button bar (printer, preview, payments, print, PDF / e-mail,
// save, discard), the close handling (Save closes only after a successful
// save; Discard closes, with OK when something was stored or printed
// meanwhile), the save with its duplicate-number check, the automatic
// remittance form, full payment and cash voucher of a new document, the
// prompts that let a save go on with incomplete data while refusing output,
// the window caption and the additional-settings dialog. Texts: section
// INVOICEBASEWND.
//
// A subclass puts its controls into Body, sets SerialNoFrame, and ItemGrid
// and IssuerFrame when it has them, and fills in UpdateView, ValidateObject,
// AutoSaveToDictionaries, GetCopyHeaders, GetCopyCount and Unbind.
//
// Errors: every handler of a control catches what the data layer and the
// model throw (std::exception), shows it in an error box and leaves the
// window open; SaveObject catches them too and answers false. GUI thread
// only.

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editors/payments_window_editor.h"
#include "editors/run_showing_errors.h"
#include "framework/core/canonical_text.h"
#include "framework/objects/column_sets.h"
#include "model/calc_mode.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/services_window.h"

class QAction;
class QMenu;
class QPushButton;
class QEvent;
class QShowEvent;
class TBasicDataObject;
class TBasicDocumentData;
class TBasicInvoice;
class TCustomer;
class TIssuerFrame;
class TObjectProperty;
class TProduct;
class TProductsGridFrame;
class TSerialNoFrame;

class TInvoiceBaseWnd : public TObjectBaseWnd,
                        public TServicesWindow,
                        public TPaymentsWindowEditor {
    Q_OBJECT

  public:
    // Its texts: section INVOICEBASEWND of the language file.
    static constexpr const char* kTextSection = "INVOICEBASEWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // Also installs the layout designer's example handler (the sample
    // invoice, ShowDesignerExample).
    // `services`: those of its maker, which a save writes the data file
    // through and the windows it opens are made with.
    explicit TInvoiceBaseWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TInvoiceBaseWnd() override;

    // --- Operations of the editor base ---

    // Validate (with prompts), the number check against the documents of
    // the same kind in the database (not for a duplicate) with ReplacePrompt,
    // which names each document it would replace and defaults to No, then the insert of a new
    // document with its automatic payment objects or the save of the changed columns of a stored
    // one, the removal of the other documents bearing the number when the user chose to replace
    // them, the dictionaries, the data file and the lists of the advanced view. True when the
    // document was stored. A failing request shows its message and answers false; after a failed
    // insert the automatic objects are taken out of the document again.
    bool SaveObject(bool accepting) override;
    // Saves that replaced other documents of the number, and every save of
    // a correction (which may change what its corrected document shows).
    std::optional<uint64_t> SavesChangingOthers() const override { return FSavesChangingOthers; }
    // Sets the texts of the button bar and its menu from INVOICEBASEWND.
    void OnShellLoaded() override;
    // The edited document's pages through the invoice script: the copy
    // variant and count of the additional-settings dialog, the look of the
    // current settings. Nothing without a document.
    void BuildDocument(const TPrinterPage& sheet, TMarkupLines& markup) override;
    // The controls copied into the document, the paper check (A5 at least;
    // its error shown), then the base's print; after a print the attached
    // payment documents marked to print with the document follow. The
    // printed flag stays set when it was set before.
    void Print(bool saveFirst, bool reopen) override;
    // The paper check, then the base's preview, whose print command runs
    // Print with the same arguments.
    void Preview(bool saveFirst, bool reopen) override;
    // The controls copied, the paper check, for e-mail the checks with their
    // warnings, the file name proposed from the document, then the base's
    // PDF flow. The printed flag stays set when it was set before.
    void DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email) override;
    // Fills the send-e-mail window from the settings and the document:
    // priority (settings 1, 2, 3 as 0, 1, 2), read receipt, composer font,
    // the purchaser's address, the number as the subject (again when the
    // default template left it blank), the default template's subject and
    // body, signing offered, and the attachment path: the document's file
    // name in the window's current attachment folder, else in the user's
    // documents folder. The keep-attachment and sign choices stay as they
    // were. Nothing without the e-mail service or a document.
    void PrepareEmail() override;
    // The SMTP account of the settings (section EMAIL) and the program's
    // name as the mail agent; the recipient, subject, body, font, priority
    // and read receipt stay as the send window gave them. A temporary
    // attachment is named after the document.
    void FillEmail(TEmailSender& sender) override;
    // Stores the address typed in the send window, trimmed, as the
    // purchaser's e-mail address; the output flow saves it with the document.
    void EmailAccepted() override;

    // --- Operations of sales-document editors ---

    // True when `check` is false. Else, for output, `warning` in an error
    // box and false; for Save, `prompt` as a Yes/No question: false on No.
    // After the error or No the cursor is at `place`, what the question
    // names (shell/toolkit/field_questions.h).
    virtual bool ConfirmOrRefuse(bool check, const QString& prompt, const QString& warning,
                                 const TFieldPlace& place = {});
    // Where the cursor goes after a question about the items (kItem... bits)
    // a party lacks: the field of the first of them in the party's frame, or
    // the button that edits the seller's data. `supplier`: the party that
    // sells (else the one that buys). The base: the issuer frame's edit
    // button for the supplier, nowhere for the purchaser.
    virtual TFieldPlace PartyPlace(bool supplier, uint32_t items);
    // The cell of the first incomplete line (IncompleteLinesText) that lacks
    // something: its name, else its unit. Nowhere without such a line.
    TFieldPlace IncompleteLinePlace() const;
    // The names of the party items (kItem... bits of model/party_items.h) in
    // the interface language, comma-separated: name, address, tax id (or
    // PESEL), identity document number, its issuer.
    static QString PartyItemsText(uint32_t items);
    // The text of `section`/`key` with PartyItemsText(items) for its %s.
    static QString PartyBlanksText(const char* section, const char* key, uint32_t items);
    // The item grid's incomplete lines, each by its number in the grid and
    // what it lacks (name, unit), in the interface language: "line 2: name,
    // unit; line 5: unit". Empty when every line is complete or there is no
    // grid.
    QString IncompleteLinesText() const;
    // True for an empty text or a valid tax id / PESEL, else the Yes/No
    // `prompt`: true on Yes. On No the cursor goes to `field` (the control
    // the question is about).
    virtual bool ConfirmVatId(const QString& text, const QString& prompt, QWidget* field);
    virtual bool ConfirmPesel(const QString& text, const QString& prompt, QWidget* field);
    // FocusField on the number frame's box.
    void FocusNumber();
    // The number frame's box as the place of a question; none without it.
    TFieldPlace NumberPlace() const;
    // The Yes/No `prompt` with the exclamation icon: true on Yes; on No the
    // cursor goes to `place`. Within one PDF or e-mail command a prompt the
    // user already let pass is not asked again (the e-mail command validates
    // before its send window and again when it stores the document).
    bool ConfirmDoubtful(const QString& prompt, const TFieldPlace& place = {});
    // A document whose lines total 0 (ItemGrid's ZeroTotalText) is asked
    // about before it is saved; "No", the default, goes back to editing.
    // True when there is nothing to ask or the user keeps the total.
    bool ConfirmZeroTotal();
    // True unless the date of issue, changed since the document was shown
    // or last saved, takes its number out of the period the numbering
    // template wrote into it (NumberLeftInOtherPeriod: FV/2/12/2026 dated in
    // January); then asks, naming the number, both dates and how the numbers
    // of the new date read, No (the default) putting the cursor on the date.
    bool NumberFitsIssueDate(const TBasicInvoice& document);
    // The question NumberFitsIssueDate asks of `data` (an invoice's or a
    // cash voucher's) shown with the date of issue `shown`; none when its
    // date was not changed or its number still fits the new date.
    static std::optional<QString> NumberPeriodQuestion(const TApplicationServices& services,
                                                       const TBasicDocumentData* data,
                                                       TDateTime shown);
    // The field of the date of issue; null in an editor without one.
    virtual QWidget* IssueDateField() const { return nullptr; }
    // True when every amount the document derives lies within the largest
    // the program keeps (DocumentAmountsBeyond); otherwise refuses the save
    // naming what lies beyond, the limit and where it is corrected, with
    // the cursor on the button of the window that holds the rate or the
    // fund (else in the lines), and answers false.
    bool DerivedAmountsAccepted(TBasicInvoice& document);
    // Inserts a copy of the customer or product with the columns the caller
    // chose (its changed set) into its own store, where the database merges
    // a customer with an equal stored one; a product goes through
    // SaveProductToList. The copy lives for the call. Throws what the
    // requests throw.
    virtual void SaveToDictionary(const TBasicDataObject& object);
    // Whether a party saved to the customers list may change the stored
    // customers it counts as the same (the same VAT ID, PESEL or name): true
    // when it changes none or the user chose to update them; the question
    // names each customer and each value it would change, and keeping the
    // stored customers is its default (StoredChangesAllowed). True for
    // anything but a customer.
    // Of the columns of `takeOver` (ColumnsToTakeOver), only those whose
    // values read otherwise than the stored customer's are named and taken
    // over (the copy's changed set becomes those); false, with nothing to
    // do, when there are none. Those of `agreed` are taken over without
    // being asked about again. A party the list lacks is added whole (true).
    bool MergeIntoStoredCustomersAllowed(TBasicDataObject& copy, const TSmartColsRange& takeOver,
                                         const TSmartColsRange& agreed);
    // A line's product (a copy whose changed set holds the columns the
    // editor saves) into the products list. A name the list lacks is added,
    // its other price computed from its basis first. Each stored product of
    // the name (ignoring case) takes the carried columns, and the price that
    // is not its basis is computed again at the rate it then has, so that
    // its net price, gross price and rate always agree. A change of its
    // name, symbol, unit, a price or the rate is asked first, naming the
    // product and each change, keeping the stored product being the default
    // (StoredChangesAllowed); a change of nothing but its discount, basis or
    // price decimals is made without a question.
    // Into a stored product only the columns of `takeOver` go
    // (ColumnsToTakeOver), and only where they read otherwise than its own.
    void SaveProductToList(TProduct& copy, const TSmartColsRange& takeOver);
    // A stored value as the questions above name it: the property's text on
    // one line, cut to 80 characters.
    static QString ShownValue(const TObjectProperty& property);
    // A value as the user reads it in a field or on a printout: line ends,
    // tabs and runs of spaces as one space, none at either end. Two values
    // that read alike are the same value to every comparison of a
    // document's copy with the list it came from.
    static QString SeenValue(const TObjectProperty& property);
    // The columns of the changed set of `object` (a customer or product copy
    // of the document) that a save takes over into its list: those whose
    // value the user changed since the stored document was shown or last
    // saved (every one of a new document, or of a copy made since), and never
    // one left blank, which would empty the stored value.
    TSmartColsRange ColumnsToTakeOver(const TBasicDataObject& object) const;
    // Remembers the values of every customer and product copy of the
    // document, for ColumnsToTakeOver; forgets what the send window agreed.
    void RememberCopiedValues();
    // The e-mail address (SeenValue) of the stored customer the document's
    // buyer counts as (the same VAT ID, PESEL or name, the first such in the
    // list's order); none when the list holds none.
    std::optional<QString> StoredBuyerEmail(const TCustomer& purchaser);
    // The question `text` with the buttons `update` and `keep` (the
    // default): true when the user chose to update. A question this document
    // had answered with `keep` is not asked again while its text stays the
    // same (the document's data and the stored entry as they were); it
    // answers false.
    bool StoredChangesAllowed(const QString& text, const QString& update, const QString& keep);
    // Saves the document's parties and products into their lists after a
    // successful store; what it throws is ignored by SaveObject.
    virtual void AutoSaveToDictionaries() = 0;
    // Makes the edited document a duplicate of the stored document `id`
    // when `kind` is of the edited document's object type, then reloads the
    // controls; any other kind changes nothing.
    virtual void NumberPicked(int kind, uint32_t id);
    // The kind's caption, with the number for a stored document, and
    // " (duplicate)" for a duplicate.
    virtual void UpdateCaption();
    // Hands a net or gross calculation mode to the document's item records;
    // the base does nothing.
    virtual void ApplyCalculationMode(TCalcMode mode);
    // The additional-settings dialog for the document; after OK the changes
    // of currency, territoriality or calculation mode reach the item grid
    // and the issuer frame redraws. True when the dialog was accepted.
    virtual bool ShowAdvanced(TBasicInvoice& document);
    // The copy-caption variant (0..6) and the number of copies to print.
    virtual int GetCopyHeaders() = 0;
    virtual int GetCopyCount() = 0;
    // The edited document; null when the window edits nothing.
    virtual TBasicInvoice* GetDocument() const;
    // The automatic objects of a new document; each answers whether it
    // added one.
    virtual bool AddAutoFullPayment();
    virtual bool AddAutoRemittance();
    virtual bool AddAutoPaymentReceipt();
    // For the payments window (payments_window_editor.h): save; on success
    // the printed-or-saved flag is set and the controls reloaded. Whether it
    // saved.
    bool SaveForNewSlip() override;
    bool SaveForSlipEdit() override;
    // Copies the controls into the document without prompts.
    bool StoreControls() override;
    // Hooks of the payments window; the base does nothing.
    void SlipEdited(TBasicInvoice& document) override;
    void SlipCreated(TBasicInvoice& document) override;
    // Sets PaymentsEdited.
    void NotePaymentsEdited() override { PaymentsEdited = true; }

    // --- Components ---
    QWidget* Body = nullptr;  // the subclass's controls
    QWidget* ActionPanel = nullptr;
    QPushButton* BPrinter = nullptr;
    QPushButton* BPreview = nullptr;
    QPushButton* BExtras = nullptr;
    QPushButton* BPrint = nullptr;
    QPushButton* BPDF = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BCancel = nullptr;
    QMenu* PdfMenu = nullptr;
    QAction* popSaveAsPdf = nullptr;
    QAction* popSaveAsSignedPdf = nullptr;
    QAction* popEmail = nullptr;

    // --- Fields ---
    // Set while a save runs for output (preview, print, PDF, e-mail).
    bool OutputRequested = false;
    // The doubtful-value prompts let pass in the running PDF or e-mail
    // command; empty outside one.
    std::optional<std::set<QString>> PassedPrompts;
    // The subclass's number frame, which has the focus when the window shows.
    TSerialNoFrame* SerialNoFrame = nullptr;
    // The subclass's item grid and issuer frame; null when it has none.
    TProductsGridFrame* ItemGrid = nullptr;
    TIssuerFrame* IssuerFrame = nullptr;
    // The payments window changed something during this showing: no
    // automatic full payment then.
    bool PaymentsEdited = false;
    // Set by a caller that wants the document's payments: the next showing
    // opens the payments window at its payments page once the editor is on
    // the screen, and clears the flag.
    bool OpenPaymentsWhenShown = false;

    // --- Handlers ---
    void BSaveClick();
    void BCancelClick();
    void BPrinterClick();
    void BPreviewClick();
    void BPrintClick();
    void BExtrasClick();
    // The payments window over the editor, at the page (0 the payment
    // documents, 1 the payments; below 0 the page it showed last).
    void ShowPayments(int page);
    void popSaveAsPdfClick();
    void popSaveAsSignedPdfClick();
    void popEmailClick();

  protected:
    // The close query: OK closes only when Accept succeeds. Anything else
    // (Discard, Escape, the title-bar button) first asks Save / Discard /
    // Cancel when the document holds unsaved changes: Save closes as OK
    // would, Cancel keeps the window open; then it closes after Discard,
    // with OK when something was stored or printed. Once closed, the item
    // grid lets go of the lines the caller may free, and a document the
    // caller gave is its own again (Unbind); the one made for a stored id
    // stays readable until the next showing.
    void done(int result) override;
    // Remembers the document as shown (HasUnsavedChanges compares with it)
    // and lets Escape in the item grid, while no cell is edited, close the
    // window as Escape elsewhere does; then the item grid arranges itself and
    // the number frame takes the focus.
    void showEvent(QShowEvent* event) override;
    // Escape in the item grid stays there (it ends a cell edit); elsewhere it
    // discards.
    void keyPressEvent(QKeyEvent* event) override;
    // Each time the window becomes the active one, the item grid arranges its
    // columns again (another window may have changed the list's look).
    void changeEvent(QEvent* event) override;
    // The window and its frames and dialogs let go of the document.
    virtual void Unbind() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab follow the areas the editor chained in reading
    // order (ChainTabOrder); Qt's own chain where it chained none.
    bool focusNextPrevChild(bool next) override;

  public:
    // Whether the document (its controls copied in first) differs from what
    // was shown or last stored; the payment documents it lists are stored by
    // their own editors and do not count. False for a view-only window and
    // before the first showing; true when the controls cannot be read.
    bool HasUnsavedChanges();

  protected:
    // Takes the document's values (controls copied in) as the saved state.
    void RememberSavedState();
    // Copies the controls into the document for HasUnsavedChanges, asking
    // nothing; StoreControls here.
    virtual bool CopyControlsQuietly();

  private:
    uint64_t FSavesChangingOthers = 0;
    // The number check (action 51, sub-action 15): false when another
    // document of the kind bears the number and the user declined to
    // replace it; `replace` tells whether he accepted.
    bool CheckNumber(const TBasicInvoice& document, bool& replace);
    // Inserts a new document with its automatic objects; on a failure they
    // are taken out again and the failure passes on.
    void InsertNewDocument(TBasicInvoice& document);
    // DoPDF for a menu command, as output.
    void RunPdf(bool sign, bool email);
    // Runs `output` with the printed flag cleared, so that the flag tells
    // whether this output left the program; afterwards (also when `output`
    // throws) it is set when it was set before or the output set it.
    void KeepingPrinted(const std::function<void()>& output);

    // The document's values as HasUnsavedChanges compares them.
    static std::string SavedStateOf(const TBasicInvoice& document);

    // The document's values as shown or last stored; empty while unknown.
    std::optional<std::string> FSavedState;
    // RememberSavedState ran since the window was made.
    bool FStateTaken = false;
    // The date of issue as shown or last saved; null while unknown.
    TDateTime FShownIssueDate = 0;

    // The questions about changing stored customers and products that each
    // document (type, id) had answered by keeping the stored entry.
    std::map<std::pair<int32_t, uint32_t>, std::set<QString>> FKeptStoredEntries;
    // The values of each customer and product copy of the document as shown
    // or last saved (RememberCopiedValues), by the copy.
    std::map<const TBasicDataObject*, std::vector<std::u16string>> FCopiedValues;
    // Columns of a copy that the user agreed already to take over into the
    // stored entry (the buyer's address typed in the send window): taken
    // over without asking again.
    std::map<const TBasicDataObject*, TSmartColsRange> FAgreedColumns;

    // The automatic objects the running insert added, taken out again when
    // it fails.
    TBasicDataObject* FAutoRemittance = nullptr;
    TBasicDataObject* FAutoPayment = nullptr;
    TBasicDataObject* FAutoReceipt = nullptr;
};
