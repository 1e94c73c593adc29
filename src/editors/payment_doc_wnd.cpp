/*
 * Carries a payment document through editing: controls are filled from it, copied back into it,
 * checked, stored, printed and compared with the last stored state when the window closes.
 * LoadControls goes from document to controls and ValidateObject goes back, so the checks, the
 * comparison and the save read the document only after ValidateObject has run. The window's own
 * buttons for saving and cancelling both end in done, which decides whether to ask, save, discard
 * or restore. The parent invoice comes with the document or is loaded here into LoadedParent; in
 * the second case the edited document sits in that parent's list and must leave it before the
 * parent is destroyed. Snapshot, Printed and Strict tie output to closing: a printed state is what
 * a later cancel returns to.
 */
#include "editors/payment_doc_wnd.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>
#include <vector>

#include "database/db_server.h"
#include "database/run_database.h"
#include "editors/editor_changes.h"
#include "editors/invoice_base_wnd.h"
#include "editors/output_buttons_frame.h"
#include "editors/payment_questions.h"
#include "editors/replace_prompt.h"
#include "framework/core/ascii_text.h"
#include "framework/core/service_request_keys.h"
#include "framework/core/wait_cursor.h"
#include "framework/network/database_client.h"
#include "framework/network/request_keys.h"
#include "framework/objects/object_factory.h"
#include "layout/invoice_script.h"
#include "lists/pick/customers_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/currency_frame.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/payment_amounts.h"
#include "model/payment_document.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/document_output.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/run_session.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/typed_number_field.h"
#include "shell/toolkit/unsaved_changes.h"
#include "shell/toolkit/window_registry.h"

namespace {
constexpr uint32_t kCustomerNameField = 422;

// Folds case so that numbers compare without regard to it: "KP/7" and "kp/7" count as the same
// number.
QString Lower(const WideString& text) {
    return QString::fromStdU16String(text).toLower();
}

}  // namespace

TBasePaymentDocWnd::TBasePaymentDocWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectBaseWnd(parent), TServicesWindow(services) {
    // The hints are listed in full because naming any of them replaces Qt's default set for a
    // dialog; minimize, maximize and help buttons are therefore not requested.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Body = new QWidget(this);
    Body->setObjectName("Body");
    // Only Body has a stretch factor, so extra height goes to the subclass's controls and the
    // button bar keeps its own height.
    layout->addWidget(Body, 1);

    // The printer and the preview stand at the left, apart from the rest.
    auto* bar = new TOutputButtonsFrame(this, {.SaveName = "BOK", .PrinterAtLeft = true});
    layout->addWidget(bar);
    ActionPanel = bar;
    // These pointers are shortcuts to widgets of the bar, which Qt destroys together with the
    // window; they must not be deleted through these fields.
    BPrinter = bar->BPrinter;
    BPreview = bar->BPreview;
    BPrint = bar->BPrint;
    BPDF = bar->BPDF;
    BOK = bar->BSave;
    BCancel = bar->BCancel;
    PdfMenu = bar->PdfMenu;
    popSaveAsPdf = bar->popSaveAsPdf;
    popSaveAsSignedPdf = bar->popSaveAsSignedPdf;

    SetSaveButton(BOK);
    // The bar only emits signals; the handlers here decide what happens, so a subclass gets
    // working buttons without connecting anything.
    connect(bar, &TOutputButtonsFrame::SaveClicked, this, &TBasePaymentDocWnd::BOKClick);
    connect(bar, &TOutputButtonsFrame::CancelClicked, this, &TBasePaymentDocWnd::BCancelClick);
    connect(bar, &TOutputButtonsFrame::PrinterClicked, this, &TBasePaymentDocWnd::BPrinterClick);
    connect(bar, &TOutputButtonsFrame::PreviewClicked, this, &TBasePaymentDocWnd::BPreviewClick);
    connect(bar, &TOutputButtonsFrame::PrintClicked, this, &TBasePaymentDocWnd::BPrintClick);
    connect(bar, &TOutputButtonsFrame::SavePdfChosen, this, &TBasePaymentDocWnd::popSaveAsPdfClick);
    connect(bar, &TOutputButtonsFrame::SaveSignedPdfChosen, this,
            &TBasePaymentDocWnd::popSaveAsSignedPdfClick);
    // Needs ActionPanel, so it comes after the bar is made. Called from a constructor, it runs
    // this class's OnShellLoaded even when a subclass overrides it, and the subclass's controls do
    // not exist yet.
    OnShellLoaded();
}

TBasePaymentDocWnd::~TBasePaymentDocWnd() {
    // Must run before the members are destroyed: LoadedParent would otherwise go while the edited
    // document is still in its list.
    ReleaseLoadedParent();
}

void TBasePaymentDocWnd::OnShellLoaded() {
    // Printing, the preview and the PDF store the document first: their
    // tool tips say so, since a document stored this way stays after the
    // editor is discarded.
    static_cast<TOutputButtonsFrame*>(ActionPanel)->SetTexts([this](const char* key) {
        return Text(key);
    });
    NameFieldsAfterTheirLabels(this);
}

void TBasePaymentDocWnd::ReleaseLoadedParent() {
    // The pointer is cleared while it is read, so a second call, as from SetMode and later the
    // destructor, finds nothing left to detach.
    TPaymentDocument* document = std::exchange(FAttachedToLoadedParent, nullptr);
    if (!LoadedParent)
        return;
    // The edited document is the caller's: it leaves the parent's list
    // before the parent dies. It is the one put there, not asked of the
    // subclass: the destructor lets go too, when the subclass is gone.
    if (document != nullptr && document->GetParentInvoice() == LoadedParent.get()) {
        if (auto* list = dynamic_cast<TBasicObjectList*>(document->GetParent())) {
            // Ownership is switched off first, so that taking the item out of the list leaves the
            // document itself alive.
            list->SetItemsOwned(false);
            list->DeleteItem(document);
        }
        // Cuts the link upwards as well; the document would otherwise keep pointing at the invoice
        // destroyed just below.
        document->SetParent(nullptr);
    }
    LoadedParent.reset();
}

void TBasePaymentDocWnd::SetMode(int mode) {
    // What belongs to the previous document goes before the base switches mode: its loaded parent,
    // its snapshot, and the strictness left by an earlier print.
    ReleaseLoadedParent();
    Snapshot.reset();
    Strict = false;
    TObjectBaseWnd::SetMode(mode);
}

// --- Closing ---

void TBasePaymentDocWnd::done(int result) {
    // Both flags start false and are set only inside the guarded block, so an exception there is
    // shown and leaves the window open.
    bool close = false;
    bool saved = false;
    RunShowingErrors([&] {
        // The changes are compared only for a close that is no save.
        const std::optional<int> decided =
            CloseResultAfterAsking(result, result != QDialog::Accepted && HasUnsavedChanges());
        // No value means the user chose to go on editing: close stays false and the window
        // remains.
        if (!decided)
            return;
        // The answer may turn a rejection into a save: Escape followed by Save arrives here as
        // Accepted and takes the same path as the save button.
        result = *decided;
        if (result == QDialog::Accepted) {
            // An earlier print or PDF left this set; without clearing it a blank field would be
            // refused outright instead of asked about.
            Strict = false;
            close = Accept();
            saved = close;
        } else {
            close = Discard();
            // A document printed during this session reports Accepted even when the later edits
            // are discarded, so the caller learns that something was stored.
            if (close && Printed)
                result = QDialog::Accepted;
        }
    });
    if (!close)
        return;
    // Guarded separately from the decision above: a failing restore is shown, but the window still
    // closes. With no snapshot taken, or no parent invoice, RestoreSnapshot does nothing.
    if (!saved)
        RunShowingErrors([this] { RestoreSnapshot(); });
    TObjectBaseWnd::done(result);
}

void TBasePaymentDocWnd::showEvent(QShowEvent* event) {
    TObjectBaseWnd::showEvent(event);
    RememberSavedState();
}

void TBasePaymentDocWnd::RememberSavedState() {
    FStateTaken = true;
    // Emptied before anything can fail, so a null document, refused controls or an exception
    // leaves the state unknown rather than outdated.
    FSavedState.reset();
    FShownIssueDate = kNullDate;
    const TPaymentDocument* document = GetDocument();
    if (document == nullptr)
        return;
    try {
        // The controls are copied into the document before its text is taken. HasUnsavedChanges
        // does the same, so a difference caused merely by passing through the controls does not
        // look like an edit.
        if (ValidateObject(false)) {
            FSavedState = DocumentValuesText(*document);
            FShownIssueDate = document->GetData()->IssueDate.GetValue();
        }
    } catch (const std::exception&) {
        // Unknown: a close then asks.
    }
}

bool TBasePaymentDocWnd::HasUnsavedChanges() {
    const TPaymentDocument* document = GetDocument();
    if (document == nullptr || !FStateTaken)
        return false;
    // ValidateObject writes the controls into the document, so asking about changes already alters
    // it; this is why a rejected close goes on to restore the snapshot.
    if (!FSavedState.has_value() || !ValidateObject(false))
        return true;
    return DocumentValuesText(*document) != *FSavedState;
}

// --- Handlers ---

void TBasePaymentDocWnd::BOKClick() {
    // Closing goes through done rather than straight to the save, so the result code and the
    // window's closing are settled in one place.
    done(QDialog::Accepted);
}

void TBasePaymentDocWnd::BCancelClick() {
    done(QDialog::Rejected);
}

void TBasePaymentDocWnd::BPrinterClick() {
    RunShowingErrors([this] { PrinterSetup(); });
}

void TBasePaymentDocWnd::BPreviewClick() {
    // The first argument asks the base to save before the output, the second not to reopen;
    // printing and PDF pass the same pair.
    RunShowingErrors([this] { Preview(true, false); });
}

void TBasePaymentDocWnd::BPrintClick() {
    RunShowingErrors([this] { Print(true, false); });
}

void TBasePaymentDocWnd::RunPdf(bool sign) {
    // Set before DoPDF starts, so it already holds for everything DoPDF does before it reaches
    // RunOutput, which sets it again.
    Strict = true;
    RunShowingErrors([&] { DoPDF(true, false, false, sign, false); });
}

void TBasePaymentDocWnd::popSaveAsPdfClick() {
    RunPdf(false);
}

void TBasePaymentDocWnd::popSaveAsSignedPdfClick() {
    RunPdf(true);
}

// --- Validation and saving ---

bool TBasePaymentDocWnd::ConfirmBlank(bool check, const QString& question, const QString& error,
                                      const TFieldPlace& field) {
    // Copying the controls without checks, as the change comparison does, must not raise a
    // question.
    if (!check)
        return true;
    // Output does not offer to carry on with a blank field: the error is final and the user has to
    // fill the field in first.
    if (Strict) {
        ErrorAboutField(error, field);
        return false;
    }
    // Going back to the form is the default: Enter never saves a document
    // that lacks what the question names.
    return AskAboutField(question, kMbYesNo | kMbIconExclamation | kMbDefButton2, field, kIdYes) ==
           kIdYes;
}

bool TBasePaymentDocWnd::ValidateObject(bool check) {
    TPaymentDocument* document = GetDocument();
    // Every refusal comes before the first assignment below, so a false answer from this method
    // leaves the document's values as they were.
    if (document == nullptr || document->GetData() == nullptr ||
        document->GetPaymentData() == nullptr || !TypedNumberAccepted(AmountEdit))
        return false;
    // A typed amount of 0 moves no money, and one below 0 moves it the
    // other way than the document's kind: refused and asked about on a
    // save, as a payment's is. An amount following the parent invoice is
    // the invoice's.
    if (check && !AmountFromParentBox->isChecked() && AmountEdit->isEnabled() &&
        !PaymentSignAccepted(Services().Database.Server(), FieldAmount(AmountEdit), 0,
                             static_cast<uint32_t>(CurrencyEdit->GetCurrencyId()),
                             TPaymentItem::Document, AmountEdit))
        return false;
    // These assignments also run when the amount follows the parent; the disabled fields then show
    // the parent's amount and currency, put there by LoadControls or ApplyAmountFromParent.
    document->GetPaymentData()->AmountFromInvoice = AmountFromParentBox->isChecked();
    document->SetCurrency(static_cast<uint32_t>(CurrencyEdit->GetCurrencyId()));
    document->SetAmount(FieldAmount(AmountEdit));
    document->GetData()->PrintWithPayment = PrintWithParentBox->isChecked();
    document->GetData()->Agreement = AgreementEdit->text().toStdU16String();
    return true;
}

bool TBasePaymentDocWnd::CheckNumberDuplicates() {
    // Compares the number held by the document, not the text on the form, so ValidateObject has to
    // run first. A document without a parent has no siblings and passes.
    const TPaymentDocument* document = GetDocument();
    const TBasicInvoice* parent = document != nullptr ? document->GetParentInvoice() : nullptr;
    if (parent == nullptr || document->GetData() == nullptr)
        return true;
    const QString number = Lower(document->GetData()->Number.GetValue());
    // Blank numbers do not clash; several vouchers without a number may hang on one invoice.
    if (number.isEmpty())
        return true;
    // The parent is an invoice and each kind numbers in a series of its
    // own: only a voucher of the same kind (KP beside KP) can clash.
    const uint32_t kind = document->GetData()->Kind.GetValue();
    if (const TPaymentReceiptsList* receipts = parent->GetPaymentReceipts()) {
        for (int32_t i = 0; i < receipts->GetCount(); ++i) {
            // The document itself is in this list when attached, so it is skipped by identity;
            // vouchers marked as deleted give their number free.
            const TPaymentReceipt* other = receipts->TypedItem(i);
            if (other == nullptr || other == document || other->IsDeleted ||
                other->GetData() == nullptr || other->GetData()->Kind.GetValue() != kind)
                continue;
            if (Lower(other->GetData()->Number.GetValue()) == number) {
                ErrorAboutField(Text("ErrorSiblingDuplication"), NumberField());
                return false;
            }
        }
    }
    return true;
}

bool TBasePaymentDocWnd::AmountAccepted() {
    const TPaymentDocument* document = GetDocument();
    if (document == nullptr)
        return false;
    // The enabled state counts too: on an unattached document the box is disabled, and the
    // question must then point to the amount field.
    const bool fromParent = AmountFromParentBox->isEnabled() && AmountFromParentBox->isChecked();
    QWidget* field = fromParent ? static_cast<QWidget*>(AmountFromParentBox) : AmountEdit;
    // Rounded once here, so the size limit and both comparisons with the invoice judge the same
    // figure.
    const Money amount = AmountToTheGrosz(document->GetAmount());
    const uint32_t currency = document->GetCurrency();
    // Applies to unattached documents as well, which is why it stands before the test for a
    // parent.
    if (!FitsOnePayment(amount)) {
        RefuseLargerThanOnePayment(Services().Database.Server(),
                                   fromParent ? "FromParentTooLarge" : "TooLargeForOne", amount,
                                   currency, field);
        return false;
    }
    const TBasicInvoice* parent = document->GetParentInvoice();
    if (parent == nullptr)
        return true;
    // A parent loaded for a document opened alone holds none of its other
    // documents: they are counted from a copy of the stored parent.
    std::unique_ptr<TBasicDataObject> stored;
    // An Id of 0 means there is no stored row to count from, so the parent is used as it is. A
    // parent supplied with the document is also used directly, with the vouchers it holds in
    // memory.
    if (parent == LoadedParent.get() && parent->Id != 0) {
        stored = CreateDataObject(parent->TypeId, false);
        if (auto* copy = dynamic_cast<TBasicInvoice*>(stored.get())) {
            copy->Id = parent->Id;
            copy->LoadFrom(Services().Database.Server(), 0);
            // The local pointer now refers to the copy, which `stored` keeps alive until the
            // method returns; LoadedParent is untouched.
            parent = copy;
        }
    }
    if (document->GetKind() == kDocRemittance) {
        const std::optional<TPaymentStanding> before = RemittanceFormsStanding(*parent, document);
        if (!before)
            return true;  // nothing to compare with: the field's bounds hold
        return PaymentAmountAccepted(Services().Database.Server(), *before, amount, currency,
                                     TPaymentItem::Document, field);
    }
    // A cash voucher joins the invoice's one figure: a KP as money received,
    // a KW as money paid out.
    const std::optional<TPaidRecords> before = PaymentRecordsOf(*parent, document);
    if (!before)
        return true;
    // The sign comes from the kind, not from the typed amount: a KP of 120 or -120 counts as 120,
    // a KW of either counts as -120. The amount as entered is passed on separately.
    const Money size = amount < 0 ? -amount : amount;
    return PaymentAmountAccepted(Services().Database.Server(), *before, TPaidRecords::kVouchers,
                                 document->GetKind() == kDocKW ? -size : size, amount, currency,
                                 field);
}

QWidget* TBasePaymentDocWnd::NumberField() const {
    return nullptr;
}

bool TBasePaymentDocWnd::NumberFitsIssueDate(const TPaymentDocument& document) {
    // FShownIssueDate is the date when the document was shown or last stored, so after a
    // successful save the next question is measured from the newly stored date.
    const std::optional<QString> question =
        TInvoiceBaseWnd::NumberPeriodQuestion(Services(), document.GetData(), FShownIssueDate);
    return !question ||
           AskAboutField(*question, kMbYesNo | kMbIconExclamation | kMbDefButton2,
                         TFieldPlace(findChild<QWidget*>("IssueDateFrame")), kIdYes) == kIdYes;
}

bool TBasePaymentDocWnd::SaveObject(bool) {
    TWaitCursor wait;
    TPaymentDocument* document = GetDocument();
    if (document == nullptr || document->GetData() == nullptr)
        return false;

    // Up to the store any failure ends the save with the window open.
    bool replace = false;
    bool stored = false;
    RunShowingErrors([&] {
        // ValidateObject comes first because each later check reads the document, which until then
        // may hold older values than the form.
        if (!ValidateObject(true) || !NumberFitsIssueDate(*document))
            return;
        // After a question about the number, the corrected one is typed
        // next.
        if (!AmountAccepted())
            return;
        if (!CheckNumberDuplicates())
            return;
        // The answer only sets `replace`; the other documents are removed after this one is
        // stored, so a failing store costs none of them.
        if (document->GetKind() != kDocRemittance &&
            !AskToReplaceDocumentsWithNumber(Services().Database.Client(), Services().Settings,
                                             kTextSection, *document, replace, NumberField()))
            return;
        // A document with an Id updates its row; one without is inserted. IsNew only decides
        // whether the owner link still has to be set before that insert.
        if (document->Id != 0) {
            TSmartColsRange columns = document->GetChangedColumns();
            // Column 0 is added to whatever was changed, so the range handed to the save is not
            // empty even when no other column changed.
            columns.Include(0);
            document->SetChangedColumns(columns);
            document->SaveWithChildren(Services().Database.Client(), true, std::nullopt);
        } else {
            if (document->IsNew)
                SetOwnerLink();
            StoredId = document->CreateWithChildren(Services().Database.Client(), std::nullopt,
                                                    std::nullopt);
            document->IsNew = false;
        }
        StoreLinkedValues();
        // Reached only when no check returned early and nothing threw; it alone separates a
        // completed store from a failed one.
        stored = true;
    });
    if (!stored)
        return false;
    // Counted before the removal is attempted, so a removal that fails below is counted too.
    if (replace)
        ++FSavesChangingOthers;

    // Stored: what follows cannot undo that; a failure is shown and the save
    // still counts.
    if (replace) {
        RunShowingErrors([&] {
            // The request is built from the document after the store, so it carries the identity
            // and number just saved.
            Network::TDatabaseClient& client = Services().Database.Client();
            PrepareDocumentNumberRequest(client, Services().Settings,
                                         Network::ExAction::kDeleteOtherDocumentsWithSeqNo,
                                         *document);
            client.PostText();
        });
    }
    // The open list re-reads this document's row alone, unless other
    // documents went with the number.
    const TObjectKey key{static_cast<int32_t>(document->TypeId), document->Id};
    // An Id of 0 cannot name a row, so the whole list is refreshed then, as it is after a
    // replacement. A failure here is shown without changing the save's answer.
    RunShowingErrors([&] {
        if (replace || key.Id == 0)
            RefreshOpenDocumentList("TSlipsListWnd");
        else
            RefreshOpenDocumentRows("TSlipsListWnd", {key});
    });
    // The stored values become the new baseline; a close right after the save then finds no
    // changes to ask about.
    RememberSavedState();
    return true;
}

// --- Controls ---

void TBasePaymentDocWnd::LoadControls(bool first) {
    TPaymentDocument* document = GetDocument();
    if (document == nullptr || document->GetData() == nullptr ||
        document->GetPaymentData() == nullptr)
        return;
    // A document already attached keeps the parent it came with; loading another copy would cut it
    // off from the caller's invoice.
    if (first && HasOwnerLink() && document->GetParentInvoice() == nullptr) {
        uint32_t typeId = 0;
        uint32_t objectId = 0;
        if (RequestParentDocument(Services().Database.Client(), GetOwnerId(), typeId, objectId) &&
            typeId != 0) {
            std::unique_ptr<TBasicDataObject> object = CreateDataObject(typeId, false);
            // If the owner is not an invoice the cast gives null, the temporary pointer frees the
            // object and the document stays unattached.
            if (auto* parent = dynamic_cast<TBasicInvoice*>(object.get())) {
                parent->Id = objectId;
                parent->LoadFrom(Services().Database.Server(), 0);
                // The freshly read lists can hold a second copy of the document being edited. They
                // are emptied so that the edited object is the only one standing for it.
                if (TBasicObjectList* list = parent->GetPaymentReceipts())
                    list->ClearItems();
                if (TBasicObjectList* list = parent->GetRemittanceForms())
                    list->ClearItems();
                // Ownership passes from the general pointer to the typed one; releasing first
                // prevents both from deleting the same invoice.
                object.release();
                LoadedParent.reset(parent);
                AttachToLoadedParent(*parent);
                FAttachedToLoadedParent = document;
            }
        }
    }
    // Asked again because the block above may just have attached one.
    const TBasicInvoice* parent = document->GetParentInvoice();
    // Without a parent the box is shown unchecked whatever the document stores, and the next
    // ValidateObject writes that back.
    PrintWithParentBox->setChecked(parent != nullptr &&
                                   document->GetData()->PrintWithPayment.GetValue());
    WideString parentNumber;
    if (parent != nullptr && parent->GetData() != nullptr)
        parentNumber = parent->GetData()->Number.GetValue();
    AttachedToLabel->setText(
        QString::fromStdU16String(GLS_LngStrW(kTextSection, "LAttachedTo", parentNumber)));
    // Written from the count's digits: an amount from the parent may be
    // longer than a double holds exactly.
    ShowAmount(AmountEdit, GroszAmountText(document->GetAmount()), document->GetAmount());
    CurrencyEdit->SetCurrencyId(static_cast<int>(document->GetCurrency()));
    AmountFromParentBox->setChecked(parent != nullptr &&
                                    document->GetPaymentData()->AmountFromInvoice.GetValue());
    AgreementEdit->setText(QString::fromStdU16String(document->GetData()->Agreement.GetValue()));
}

void TBasePaymentDocWnd::UpdateControls() {
    const TPaymentDocument* document = GetDocument();
    const bool attached = document != nullptr && document->GetParentInvoice() != nullptr;
    AttachedToLabel->setEnabled(attached);
    PrintWithParentBox->setEnabled(attached);
    AmountFromParentBox->setEnabled(attached);
    // An unattached document keeps its own amount even if the box were checked. An attached one
    // has editable amount and currency only while the box is unchecked.
    const bool own = !attached || !AmountFromParentBox->isChecked();
    AmountEdit->setEnabled(own);
    CurrencyEdit->SetEnabled(own);
}

void TBasePaymentDocWnd::ApplyAmountFromParent() {
    if (!AmountFromParentBox->isEnabled())
        return;
    const bool fromParent = AmountFromParentBox->isChecked();
    AmountEdit->setEnabled(!fromParent);
    CurrencyEdit->SetEnabled(!fromParent);
    TPaymentDocument* document = GetDocument();
    if (!fromParent || document == nullptr || document->GetPaymentData() == nullptr)
        return;
    // The flag is turned on just long enough for GetAmount and GetCurrency to answer with the
    // invoice's values, then put back: the choice itself reaches the document through
    // ValidateObject.
    TPaymentDocumentData& payment = *document->GetPaymentData();
    const bool previous = payment.AmountFromInvoice.GetValue();
    payment.AmountFromInvoice = true;
    const Money amount = document->GetAmount();
    const uint32_t currency = document->GetCurrency();
    payment.AmountFromInvoice = previous;
    ShowAmount(AmountEdit, GroszAmountText(amount), amount);
    CurrencyEdit->SetCurrencyId(static_cast<int>(currency));
}

QLabel* TBasePaymentDocWnd::MakeLabel(QWidget* parent, const char* name, QWidget* buddy) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QToolButton* TBasePaymentDocWnd::MakePickButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText("...");
    // A tool button takes focus by Tab alone by default; this adds focus by click, so the field
    // being edited loses it when the button is pressed.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void TBasePaymentDocWnd::SetTabChain(std::initializer_list<QWidget*> areas) {
    // Recorded rather than made with QWidget::setTabOrder: reordering
    // controls that sit in frames of their own that way left rings that
    // skipped most of the window.
    std::vector<QWidget*> chain(areas);
    // The bar is added here for every subclass, so callers list only their own areas.
    chain.push_back(ActionPanel);
    ChainTabOrder(chain);
}

bool TBasePaymentDocWnd::focusNextPrevChild(bool next) {
    if (MoveAlongTabChain(this, next))
        return true;
    // Qt's own order still applies when the recorded chain does not handle the move.
    return TObjectBaseWnd::focusNextPrevChild(next);
}

std::unique_ptr<TCustomer> TBasePaymentDocWnd::PickCustomer() {
    auto* pick = GetWindowAs<TCustomersPickWnd>("TCustomersPickWnd", Services());
    if (pick == nullptr)
        return nullptr;
    // Set up on each call before the query runs, so the choice does not depend on how the pick
    // window was last used.
    pick->SearchColumn = kCustomerNameField;
    pick->SelectResultFrame->SetMultiSelect(false);
    pick->RunQuery();
    pick->ShowQueryResult();
    if (ExecOver(*pick, this) != QDialog::Accepted)
        return nullptr;
    const uint32_t id = pick->SelectResultFrame->GetSelectedId(0);
    // Accepting with no row selected yields 0 and is treated like a cancel.
    if (id == 0)
        return nullptr;
    auto customer = std::make_unique<TCustomer>();
    customer->Id = id;
    // Errors from loading are not caught here and reach the handler that asked for the customer.
    customer->LoadFrom(Services().Database.Server(), 0);
    return customer;
}

void TBasePaymentDocWnd::StoreLinkedValues() {}

// --- Snapshot ---

void TBasePaymentDocWnd::TakeSnapshot() {
    const TPaymentDocument* document = GetDocument();
    if (document == nullptr || document->GetParentInvoice() == nullptr)
        return;
    // The old copy goes before the new one is made; if making it fails, a cancel restores nothing
    // rather than an outdated state.
    Snapshot.reset();
    std::unique_ptr<TBasicDataObject> copy = CreateDataObject(document->TypeId, false);
    auto* typed = dynamic_cast<TPaymentDocument*>(copy.get());
    if (typed == nullptr)
        return;
    typed->CopyValues(*document, false, false);
    // The typed pointer takes over the same object; without the release it would be deleted twice.
    copy.release();
    Snapshot.reset(typed);
}

void TBasePaymentDocWnd::RestoreSnapshot() {
    TPaymentDocument* document = GetDocument();
    if (document == nullptr || document->GetParentInvoice() == nullptr || !Snapshot)
        return;
    document->CopyValues(*Snapshot, false, false);
}

// --- Output ---

template <typename TOutput>
void TBasePaymentDocWnd::RunOutput(TOutput output) {
    Strict = true;
    // Printed is cleared so that it tells whether this run printed. Example: it was true from an
    // earlier print and the new one is refused; it is still false afterwards, so the old true is
    // put back and no snapshot is taken.
    const bool wasPrinted = Printed;
    Printed = false;
    try {
        output();
    } catch (...) {
        // An error may come after the printing itself; the printed state is then kept as on
        // success, and the error still goes on to the handler.
        if (Printed)
            TakeSnapshot();
        else
            Printed = wasPrinted;
        throw;
    }
    if (Printed)
        TakeSnapshot();
    else
        Printed = wasPrinted;
}

void TBasePaymentDocWnd::Print(bool saveFirst, bool reopen) {
    // Copies the form into the document without questions; the answer is ignored here, as the full
    // checks belong to the save that precedes output.
    ValidateObject(false);
    if (!TInvoiceScript::CheckSlipPaperSize(OutputSheet(Services().Session.DocumentOutput())))
        return;
    RunOutput([&] { TObjectBaseWnd::Print(saveFirst, reopen); });
}

void TBasePaymentDocWnd::Preview(bool saveFirst, bool reopen) {
    if (!TInvoiceScript::CheckSlipPaperSize(OutputSheet(Services().Session.DocumentOutput())))
        return;
    // Runs outside RunOutput: a preview does not turn strictness on, and takes no snapshot.
    TObjectBaseWnd::Preview(saveFirst, reopen);
}

void TBasePaymentDocWnd::DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email) {
    // Asked before anything is copied from the form, so a refused PDF leaves the document as it
    // was.
    if (!CanDoPDF(email))
        return;
    ValidateObject(false);
    if (!TInvoiceScript::CheckSlipPaperSize(OutputSheet(Services().Session.DocumentOutput())))
        return;
    RunOutput([&] { TObjectBaseWnd::DoPDF(saveFirst, reopen, imageMode, sign, email); });
}
