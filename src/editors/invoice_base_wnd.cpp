/*
 * Carries a sales document through its editor window: tracks changes, validates, stores it with
 * its payments and slips, and prints, exports or mails it. Save, Cancel and Escape lead to done;
 * the output buttons lead to Print, Preview or DoPDF. Showing the window takes a snapshot that
 * later closes and saves compare with, and SaveObject takes a new one after each store.
 * OutputRequested decides whether certain doubts are asked about or refused, and Printed whether a
 * cancelled editor still reports success. GetDocument gives null when the current object is no
 * TBasicInvoice.
 */
#include "editors/invoice_base_wnd.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>
#include <optional>

#include "database/db_server.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "editors/advanced_invoice_wnd.h"
#include "editors/editor_changes.h"
#include "editors/invoice_payments_wnd.h"
#include "editors/issuer_frame.h"
#include "editors/output_buttons_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/replace_prompt.h"
#include "editors/serial_no_frame.h"
#include "framework/core/ascii_text.h"
#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "framework/core/service_request_keys.h"
#include "framework/core/wait_cursor.h"
#include "framework/network/database_client.h"
#include "framework/network/request_keys.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_list.h"
#include "framework/objects/object_type_codes.h"
#include "layout/invoice_script.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/derived_amounts.h"
#include "model/item_line.h"
#include "model/party_items.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/product.h"
#include "model/receipt.h"
#include "model/sale_document.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/document_output.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/email_service.h"
#include "shell/services/error_reasons.h"
#include "shell/services/payment_documents.h"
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
#include "shell/toolkit/stored_value_question.h"
#include "shell/toolkit/typed_value_field.h"
#include "shell/toolkit/unsaved_changes.h"

namespace {

// The list windows of the advanced view that show what a document save may
// have changed, read again whole (the payment-document list re-reads the
// document's own payment documents: PaymentDocumentKeys).
constexpr const char* kRefreshedLists[] = {"TCustomersListWnd", "TProductsListWnd"};

// The stored payment documents of the invoice, those flagged deleted too:
// their rows show the invoice's number. None when the document keeps no
// lists of them (then every row is read again).
std::optional<std::vector<TObjectKey>> PaymentDocumentKeys(const TBasicInvoice& document) {
    const TPaymentReceiptsList* receipts = document.GetPaymentReceipts();
    const TRemittanceFormsList* forms = document.GetRemittanceForms();
    if (receipts == nullptr || forms == nullptr)
        return std::nullopt;
    std::vector<TObjectKey> keys;
    const auto add = [&keys](const TBasicDataObject* item) {
        // An item with Id 0 is not stored yet, so no row of the list can show it.
        if (item != nullptr && item->Id != 0)
            keys.push_back({static_cast<int32_t>(item->TypeId), item->Id});
    };
    for (int32_t i = 0; i < receipts->GetCount(); ++i)
        add(receipts->TypedItem(i));
    for (int32_t i = 0; i < forms->GetCount(); ++i)
        add(forms->TypedItem(i));
    return keys;
}

}  // namespace

TInvoiceBaseWnd::TInvoiceBaseWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectBaseWnd(parent), TServicesWindow(services) {
    setObjectName("InvoiceBaseWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // 857 x 589 at 120 pixels per inch.
    resize(686, 471);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Body = new QWidget(this);
    Body->setObjectName("Body");
    layout->addWidget(Body, 1);

    // 42 pixels high: the row of an invoice editor stands at the right.
    auto* bar = new TOutputButtonsFrame(
        this, {.SaveName = "BSave", .Extras = true, .Email = true, .FixedHeight = 42});
    layout->addWidget(bar);
    // OnShellLoaded casts this pointer back to TOutputButtonsFrame without a check, so nothing of
    // another type may be put here.
    ActionPanel = bar;
    BPrinter = bar->BPrinter;
    BPreview = bar->BPreview;
    BExtras = bar->BExtras;
    BPrint = bar->BPrint;
    BPDF = bar->BPDF;
    BSave = bar->BSave;
    BCancel = bar->BCancel;
    PdfMenu = bar->PdfMenu;
    popSaveAsPdf = bar->popSaveAsPdf;
    popSaveAsSignedPdf = bar->popSaveAsSignedPdf;
    popEmail = bar->popEmail;

    SetSaveButton(BSave);
    connect(bar, &TOutputButtonsFrame::SaveClicked, this, &TInvoiceBaseWnd::BSaveClick);
    connect(bar, &TOutputButtonsFrame::CancelClicked, this, &TInvoiceBaseWnd::BCancelClick);
    connect(bar, &TOutputButtonsFrame::PrinterClicked, this, &TInvoiceBaseWnd::BPrinterClick);
    connect(bar, &TOutputButtonsFrame::PreviewClicked, this, &TInvoiceBaseWnd::BPreviewClick);
    connect(bar, &TOutputButtonsFrame::PrintClicked, this, &TInvoiceBaseWnd::BPrintClick);
    connect(bar, &TOutputButtonsFrame::ExtrasClicked, this, &TInvoiceBaseWnd::BExtrasClick);
    connect(bar, &TOutputButtonsFrame::SavePdfChosen, this, &TInvoiceBaseWnd::popSaveAsPdfClick);
    connect(bar, &TOutputButtonsFrame::SaveSignedPdfChosen, this,
            &TInvoiceBaseWnd::popSaveAsSignedPdfClick);
    connect(bar, &TOutputButtonsFrame::EmailChosen, this, &TInvoiceBaseWnd::popEmailClick);
    // A call from the constructor reaches this class's version even when a subclass has its own,
    // so texts that a subclass adds are not set by it.
    OnShellLoaded();
}

TInvoiceBaseWnd::~TInvoiceBaseWnd() = default;

void TInvoiceBaseWnd::OnShellLoaded() {
    // The subclasses' sections include this one; the bar's texts are set
    // from it also for a window whose own section does not.
    // Printing, the preview and the PDF store the document first: their
    // tool tips say so, since a document stored this way stays after the
    // editor is discarded.
    static_cast<TOutputButtonsFrame*>(ActionPanel)->SetTexts([this](const char* key) {
        return Text(key);
    });
    // The translation gave the window its bare caption: the document's kind
    // and number come back in the new language.
    UpdateCaption();
    for (TCustomerFrame* party : findChildren<TCustomerFrame*>())
        party->NameControls();
    // Comes after the texts were set, since it reads the labels as they stand at this moment.
    NameFieldsAfterTheirLabels(this);
}

// --- Closing ---

void TInvoiceBaseWnd::done(int result) {
    // Stays false when the user calls the close off, when Accept or Discard refuses, and when an
    // exception was shown; the editor then remains open.
    bool close = false;
    RunShowingErrors([&] {
        // The changes are compared only for a close that is no save.
        const std::optional<int> decided =
            CloseResultAfterAsking(result, result != QDialog::Accepted && HasUnsavedChanges());
        if (!decided)
            return;
        // The answer may turn a cancel into a save, so the branch below looks at the decided
        // result and not at the one passed in.
        result = *decided;
        if (result == QDialog::Accepted) {
            // May still be set from an earlier print or preview. Cleared, it lets ConfirmOrRefuse
            // ask during a plain save instead of refusing.
            OutputRequested = false;
            close = Accept();
        } else {
            close = Discard();
            // Output, or a slip made from the payments window, has already stored the document,
            // and discarding does not undo that. The caller therefore gets Accepted although the
            // user cancelled.
            if (close && Printed)
                result = QDialog::Accepted;
        }
    });
    if (close)
        TObjectBaseWnd::done(result);
    // Once hidden, the grid lets go of its list before the document is unbound, so it does not
    // keep a pointer to lines that may go away. A document still held in NewObject stays bound.
    if (!isVisible()) {
        if (ItemGrid != nullptr)
            ItemGrid->SetObjectList(nullptr);
        if (GetDocument() != NewObject.get())
            Unbind();
    }
}

// The snapshot and the later comparison both use this text, so the same subtrees are left out on
// both sides and a slip stored meanwhile does not count as a change.
std::string TInvoiceBaseWnd::SavedStateOf(const TBasicInvoice& document) {
    return DocumentValuesText(document,
                              {document.GetPaymentReceipts(), document.GetRemittanceForms()});
}

void TInvoiceBaseWnd::RememberSavedState() {
    // Set before anything can fail. Together with an empty FSavedState it means that the state is
    // unknown, which HasUnsavedChanges reports as changed; unset, it means that there is nothing
    // to compare yet.
    FStateTaken = true;
    FSavedState.reset();
    FShownIssueDate = kNullDate;
    FCopiedValues.clear();
    FAgreedColumns.clear();
    const TBasicInvoice* document = GetDocument();
    if (document == nullptr)
        return;
    try {
        // The controls are copied in before the text is taken, as they are before the comparison.
        // A value that a control merely writes in another form therefore does not look like an
        // edit.
        if (CopyControlsQuietly()) {
            FSavedState = SavedStateOf(*document);
            RememberCopiedValues();
            if (document->GetData() != nullptr)
                FShownIssueDate = document->GetData()->IssueDate.GetValue();
        }
    } catch (const std::exception&) {
        // Unknown: a close then asks, and every copied value counts as changed.
    }
}

namespace {

// Calls `visit` for every customer and product copy of the tree, the lines'
// products included.
void ForEachCopy(const TBasicDataObject& object,
                 const std::function<void(const TBasicDataObject&)>& visit) {
    // The object itself is visited first and then searched further, so a copy nested inside
    // another copy is found too. A list is walked by its elements and returns before the walk over
    // children.
    if (dynamic_cast<const TCustomer*>(&object) != nullptr ||
        dynamic_cast<const TProduct*>(&object) != nullptr)
        visit(object);
    if (const auto* list = dynamic_cast<const TBasicObjectList*>(&object)) {
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            if (const TBasicDataObject* item = list->GetItem(i))
                ForEachCopy(*item, visit);
        }
        return;
    }
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        if (const TBasicDataObject* child = object.GetChildAt(i))
            ForEachCopy(*child, visit);
    }
}

// The texts stand in the order of the properties, since ColumnsToTakeOver pairs them with the
// properties by index.
std::vector<std::u16string> ValuesOf(const TBasicDataObject& object) {
    std::vector<std::u16string> values;
    values.reserve(static_cast<size_t>(object.GetPropertyCount()));
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i)
        values.push_back(object.GetPropertyAt(i)->GetText());
    return values;
}

}  // namespace

void TInvoiceBaseWnd::RememberCopiedValues() {
    FCopiedValues.clear();
    FAgreedColumns.clear();
    // A new document's parties and lines are all the user's entry; a stored
    // one's are what the user found there.
    if (const TBasicInvoice* document = GetDocument(); document != nullptr && document->Id != 0) {
        ForEachCopy(*document, [this](const TBasicDataObject& copy) {
            // The key is the address of the object in the document, not its Id. An object that
            // replaces this one later is not found, and its filled values then count as changed.
            FCopiedValues[&copy] = ValuesOf(copy);
        });
    }
}

QString TInvoiceBaseWnd::SeenValue(const TObjectProperty& property) {
    // Trims the ends and folds inner runs of white space into one space, so values that differ
    // only in spacing or line breaks compare as equal.
    return QString::fromStdU16String(property.GetText()).simplified();
}

// Picks the fields of a party or product that its list should take over: marked as changed, not
// empty, and different from what the snapshot holds. If a stored invoice was opened with city A
// and street B and the user typed street C, only the street is picked. In a new document nothing
// was remembered, so every marked, filled field is.
TSmartColsRange TInvoiceBaseWnd::ColumnsToTakeOver(const TBasicDataObject& object) const {
    const TSmartColsRange carried = object.GetChangedColumns();
    const auto before = FCopiedValues.find(&object);
    // The size is compared because the loop below indexes the remembered texts by property number.
    const bool known = before != FCopiedValues.end() &&
                       before->second.size() == static_cast<size_t>(object.GetPropertyCount());
    TSmartColsRange columns;
    columns.Allocate();
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i) {
        const TObjectProperty& property = *object.GetPropertyAt(i);
        const uint32_t field = property.GetFieldId();
        // Column 0 in the set stands for all columns, so the single field is looked for only
        // without it.
        if (!carried.Contains(0) && !carried.Contains(field))
            continue;
        const QString seen = SeenValue(property);
        // A field left blank on the document is never taken over, so clearing it here cannot erase
        // the value kept in the list.
        if (seen.isEmpty())
            continue;
        if (known &&
            QString::fromStdU16String(before->second[static_cast<size_t>(i)]).simplified() == seen)
            continue;
        columns.Include(field);
    }
    return columns;
}

bool TInvoiceBaseWnd::CopyControlsQuietly() {
    return StoreControls();
}

// Has a side effect: the typed values are copied into the document before the comparison. Controls
// that cannot be copied count as a change, since what they hold cannot be compared.
bool TInvoiceBaseWnd::HasUnsavedChanges() {
    const TBasicInvoice* document = GetDocument();
    if (document == nullptr || !FStateTaken)
        return false;
    if (!FSavedState.has_value() || !CopyControlsQuietly())
        return true;
    return SavedStateOf(*document) != *FSavedState;
}

bool TInvoiceBaseWnd::eventFilter(QObject* watched, QEvent* event) {
    // While a cell is being edited, Escape is passed on to the grid; only outside cell editing
    // does it close the window.
    if (ItemGrid != nullptr && watched == ItemGrid->List && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !ItemGrid->List->GetEditing()) {
        done(QDialog::Rejected);
        return true;
    }
    return TObjectBaseWnd::eventFilter(watched, event);
}

void TInvoiceBaseWnd::showEvent(QShowEvent* event) {
    TObjectBaseWnd::showEvent(event);
    // Belongs to one showing. Left set from an earlier one, it would keep AddAutoFullPayment from
    // adding the payment.
    PaymentsEdited = false;
    // Installing the same filter again at a later showing does not double the calls, since Qt
    // keeps an object only once among the filters.
    if (ItemGrid != nullptr && ItemGrid->List != nullptr)
        ItemGrid->List->installEventFilter(this);
    RememberSavedState();
    // Signing and sending need the e-mail service; without it the two
    // commands are off.
    const bool mail = Services().Session.EmailService() != nullptr;
    popSaveAsSignedPdf->setEnabled(mail);
    popEmail->setEnabled(mail);
    if (OpenPaymentsWhenShown) {
        // Cleared before the call is queued, so the next showing does not open the payments again.
        OpenPaymentsWhenShown = false;
        // After the showing: the payments window runs over the editor.
        QTimer::singleShot(0, this, [this] {
            // The call runs only after the event loop has turned, and by then the editor may be
            // closed or its button hidden.
            if (isVisible() && BExtras->isVisible())
                ShowPayments(1);
        });
    }
    if (ItemGrid != nullptr)
        ItemGrid->Arrange();
    if (SerialNoFrame != nullptr)
        SerialNoFrame->setFocus();
}

void TInvoiceBaseWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // With the focus in the grid, Escape does nothing here but is still accepted; passed on,
        // it would reach the dialog's own Escape handling, which closes the window.
        if (ItemGrid == nullptr || !ItemGrid->GridHasFocus())
            done(QDialog::Rejected);
        event->accept();
        return;
    }
    TObjectBaseWnd::keyPressEvent(event);
}

void TInvoiceBaseWnd::changeEvent(QEvent* event) {
    TObjectBaseWnd::changeEvent(event);
    if (ItemGrid != nullptr && event->type() == QEvent::ActivationChange && isActiveWindow())
        ItemGrid->Arrange();
}

// --- Output ---

void TInvoiceBaseWnd::BuildDocument(const TPrinterPage& sheet, TMarkupLines& markup) {
    TBasicInvoice* document = GetDocument();
    if (document == nullptr)
        return;
    // The script is filled completely before Make runs, because Make writes the markup from the
    // document, the copy choices and the settings set above it.
    auto script = std::make_unique<TInvoiceScript>(sheet, Services().Database.Server());
    script->Document = document;
    script->PrintMode = GetCopyHeaders();
    script->Copies = static_cast<unsigned>(GetCopyCount());
    script->ApplySettings(Services().Settings);
    script->Make(markup);
}

void TInvoiceBaseWnd::Print(bool saveFirst, bool reopen) {
    // Serves here to bring the typed values into the document; the result is not used.
    ValidateObject(false);
    if (!TInvoiceScript::CheckInvoicePaperSize(OutputSheet(Services().Session.DocumentOutput())))
        return;
    // KeepingPrinted clears Printed before the run, so the test inside tells whether this very
    // print went through. The attached payment documents follow only then, and not on the strength
    // of an earlier print.
    KeepingPrinted([&] {
        TObjectBaseWnd::Print(saveFirst, reopen);
        if (Printed) {
            if (const TBasicInvoice* document = GetDocument())
                PrintAttachedPaymentDocuments(Services(), *document);
        }
    });
}

void TInvoiceBaseWnd::Preview(bool saveFirst, bool reopen) {
    if (!TInvoiceScript::CheckInvoicePaperSize(OutputSheet(Services().Session.DocumentOutput())))
        return;
    TObjectBaseWnd::Preview(saveFirst, reopen);
}

void TInvoiceBaseWnd::DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email) {
    if (!CanDoPDF(email))
        return;
    ValidateObject(false);
    if (!TInvoiceScript::CheckInvoicePaperSize(OutputSheet(Services().Session.DocumentOutput())))
        return;
    // Each doubtful value is asked about once in the command, though the
    // e-mail command validates twice.
    struct TPromptScope {
        // While this set exists, ConfirmDoubtful notes each question answered with Yes and passes
        // it the next time. The destructor drops the set on every way out, an exception included,
        // so the next command asks afresh.
        std::optional<std::set<QString>>& passed;
        explicit TPromptScope(std::optional<std::set<QString>>& prompts) : passed(prompts) {
            passed.emplace();
        }
        ~TPromptScope() { passed.reset(); }
        TPromptScope(const TPromptScope&) = delete;
        TPromptScope& operator=(const TPromptScope&) = delete;
    } scope(PassedPrompts);
    KeepingPrinted([&] {
        // A message calls for the full validation before anything is produced; a refusal ends the
        // command here.
        if (email && !ValidateObject(true))
            return;
        // The name is taken again although RunPdf has set it: the controls have been copied in
        // since then, and the values it is made from may have changed.
        if (const TBasicInvoice* document = GetDocument())
            DocumentFileName = GetDocumentFileName(*document);
        TObjectBaseWnd::DoPDF(saveFirst, reopen, imageMode, sign, email);
    });
}

// Runs one output with Printed cleared, then restores it as true if it was true before or the
// output set it. An earlier success thus survives a later failure: before true and a run that
// throws still gives true. The exception goes on to the caller.
void TInvoiceBaseWnd::KeepingPrinted(const std::function<void()>& output) {
    const bool before = Printed;
    Printed = false;
    try {
        output();
    } catch (...) {
        Printed = before || Printed;
        throw;
    }
    Printed = before || Printed;
}

// --- E-mail ---

namespace {

// The settings' priority 1 (high), 2 (normal), 3 (low) as the send window's
// and the sender's 0, 1, 2; -1 for any other value.
int MailPriority(int settingsPriority) {
    return settingsPriority >= 1 && settingsPriority <= 3 ? settingsPriority - 1 : -1;
}

// The folder part of a path typed in the send window; empty when it names
// no folder.
std::string FolderOf(const std::string& path) {
    // "/docs/out/a.pdf" gives "/docs/out", while a bare "a.pdf" gives an empty text.
    return std::filesystem::path(TrimmedText(FromUtf8(path))).parent_path().string();
}

}  // namespace

void TInvoiceBaseWnd::PrepareEmail() {
    TEmailService* mail = Services().Session.EmailService();
    const TBasicInvoice* document = GetDocument();
    if (mail == nullptr || document == nullptr)
        return;
    const TMySettings& settings = Services().Settings;
    // Starts from the values the service holds, so what is not set below is carried over, such as
    // the folder of the last attachment path.
    TSendEmailValues values = mail->GetSendEmailValues();

    // A setting outside 1 to 3 leaves the priority the service already holds.
    if (const int priority = MailPriority(settings.Priority); priority >= 0)
        values.Priority = priority;
    values.ReturnReceipt = settings.ReturnReceipt;
    values.FontFace = settings.DefaultFontFace;
    values.FontSize = settings.DefaultFontSize;
    // The buyer's address on the document, else the one the customers list
    // keeps for the buyer.
    const TCustomer* purchaser = document->GetPurchaser();
    values.Recipient =
        purchaser != nullptr ? TrimmedText(FromUtf8(purchaser->Email.GetUTF8Text())) : "";
    if (values.Recipient.empty() && purchaser != nullptr) {
        if (const std::optional<QString> stored = StoredBuyerEmail(*purchaser))
            values.Recipient = stored->toStdString();
    }
    const std::string number = document->GetData()->Number.GetUTF8Text();
    values.Subject = number;
    values.Content.clear();
    if (const TMessageTemplate* chosen = settings.MessageTemplates->GetDefault()) {
        values.Subject = chosen->Title;
        values.Content = chosen->Content;
    }
    // A template with a blank title would give a message without a subject, so the document's
    // number takes its place again.
    if (TrimmedText(FromUtf8(values.Subject)).empty())
        values.Subject = number;
    values.SignEnabled = true;

    std::string folder = FolderOf(values.AttachmentPath);
    if (folder.empty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    // A slash is added only where the folder does not end in one: "/docs/out" becomes
    // "/docs/out/a.pdf" once the file name is joined on.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    values.AttachmentPath = folder + GetDocumentFileName(*document) + ".pdf";
    mail->SetSendEmailValues(values, *settings.MessageTemplates);
}

void TInvoiceBaseWnd::FillEmail(TEmailSender& sender) {
    const TMySettings& settings = Services().Settings;
    sender.Login = settings.Login;
    sender.Password = settings.Password;
    sender.From = settings.From;
    sender.ReplyTo = settings.ReplyTo;
    sender.DescriptiveName = settings.DescriptiveName;
    sender.Host = settings.Host;
    sender.Port = settings.Port;
    sender.UseSSL = settings.UseSSL;
    sender.TrustedCertificateFile = settings.TrustedCertificateFile;
    sender.MailAgent = Services().Application.GetTitle();
    TEmailService* mail = Services().Session.EmailService();
    const TBasicInvoice* document = GetDocument();
    // Names the attachment after the document only when the user does not store it; otherwise the
    // sender's names are left as they are.
    if (mail != nullptr && document != nullptr && !mail->GetSendEmailValues().StoreAttachment)
        sender.AttachmentNames = {GetDocumentFileName(*document) + ".pdf"};
}

void TInvoiceBaseWnd::EmailAccepted() {
    TEmailService* mail = Services().Session.EmailService();
    const TBasicInvoice* document = GetDocument();
    if (mail == nullptr || document == nullptr)
        return;
    TCustomer* purchaser = document->GetPurchaser();
    if (purchaser == nullptr)
        return;
    // The message goes to the typed address whatever the answer; only the
    // buyer's stored address waits for it. (The invoice is stored before it
    // is sent, and with it, when customers are saved automatically, the
    // customers list.)
    const QString typed =
        QString::fromStdString(TrimmedText(FromUtf8(mail->GetSendEmailValues().Recipient)))
            .simplified();
    // The address the customers list keeps for the buyer is the stored one;
    // only a buyer the list lacks is compared with the document's own. The
    // document's own address sent to is nothing typed: what it changes in
    // the list the save asks about.
    const std::optional<QString> kept = StoredBuyerEmail(*purchaser);
    // A buyer found in the list without an address gives an empty text here, not the document's
    // own address; that one is used only when the list lacks the buyer.
    const QString stored = kept ? *kept : SeenValue(purchaser->Email);
    // With A in the list and B on the document, sending to A or B asks nothing, while sending to C
    // asks whether A should become C.
    if (typed.isEmpty() || typed == stored || typed == SeenValue(purchaser->Email))
        return;
    const QString name = QString::fromStdString(purchaser->Name.GetUTF8Text()).simplified();
    if (AskToChangeStoredValue({.question = Text("EmailToCustomerQuestion"),
                                .record = Text("EmailToCustomerRecord").arg(name),
                                .before = stored,
                                .after = typed})) {
        // Changes the buyer on the document; the list gets the address when a later save takes the
        // document's parties over.
        purchaser->Email.SetUTF8Text(typed.toStdString());
        // Asked and answered: the save takes it over without asking again.
        FAgreedColumns[purchaser].Include(purchaser->Email.GetFieldId());
    }
}

// Finds the buyer with the same duplicate check that the save uses, so both speak of the same
// customers; of several matches the first is read. No value means that the list lacks the buyer,
// an empty text that it holds no address for him.
std::optional<QString> TInvoiceBaseWnd::StoredBuyerEmail(const TCustomer& purchaser) {
    std::vector<uint32_t> ids;
    Services().Storage.FindDuplicates(purchaser, TDuplicateCheck{3, 1}, ids);
    if (ids.empty())
        return std::nullopt;
    TCustomer stored;
    stored.Id = ids.front();
    stored.LoadFrom(Services().Database.Server(), 0);
    return SeenValue(stored.Email);
}

// --- Handlers ---

void TInvoiceBaseWnd::BSaveClick() {
    done(QDialog::Accepted);
}

void TInvoiceBaseWnd::BCancelClick() {
    done(QDialog::Rejected);
}

void TInvoiceBaseWnd::BPrinterClick() {
    RunShowingErrors([this] { PrinterSetup(); });
}

void TInvoiceBaseWnd::BPreviewClick() {
    // Set before the run, so that ConfirmOrRefuse turns its doubts into refusals. It stays set
    // until a save through done clears it.
    OutputRequested = true;
    RunShowingErrors([this] { Preview(true, false); });
}

void TInvoiceBaseWnd::BPrintClick() {
    OutputRequested = true;
    RunShowingErrors([this] { Print(true, false); });
}

void TInvoiceBaseWnd::BExtrasClick() {
    ShowPayments(-1);
}

void TInvoiceBaseWnd::ShowPayments(int page) {
    RunShowingErrors([this, page] {
        TBasicInvoice* document = GetDocument();
        if (document == nullptr)
            return;
        auto* payments = KeptWindow<TInvoicePaymentsWnd>("TInvoicePaymentsWnd", Services());
        // A negative page leaves the tab that the window, kept between calls, last showed.
        if (page >= 0)
            payments->PageControl->setCurrentIndex(page);
        // The window holds the document only while it is shown.
        struct TRelease {
            // The destructor also runs when loading or showing throws, so the kept window is not
            // left with pointers to this editor and its document.
            TInvoicePaymentsWnd* window;
            ~TRelease() {
                window->Document = nullptr;
                window->Editor = nullptr;
            }
        } release{payments};
        payments->Document = document;
        payments->Editor = this;
        payments->LoadDocument();
        ExecOver(*payments, this);
        // Only ever set here, never cleared: opening the payments again without a change does not
        // undo an earlier one.
        if (payments->Changed)
            PaymentsEdited = true;
    });
}

void TInvoiceBaseWnd::RunPdf(bool sign, bool email) {
    OutputRequested = true;
    RunShowingErrors([&] {
        if (const TBasicInvoice* document = GetDocument())
            DocumentFileName = GetDocumentFileName(*document);
        // Vector pages: the text stays searchable and copyable, and a page
        // weighs kilobytes where a page image weighs megabytes.
        DoPDF(true, false, false, sign, email);
    });
}

void TInvoiceBaseWnd::popSaveAsPdfClick() {
    RunPdf(false, false);
}

void TInvoiceBaseWnd::popSaveAsSignedPdfClick() {
    RunPdf(true, false);
}

void TInvoiceBaseWnd::popEmailClick() {
    RunPdf(false, true);
}

// --- Saving ---

bool TInvoiceBaseWnd::CheckNumber(const TBasicInvoice& document, bool& replace) {
    // The number is what the question is about: after No the corrected one
    // is typed next.
    return AskToReplaceDocumentsWithNumber(Services().Database.Client(), Services().Settings,
                                           kTextSection, document, replace, NumberPlace());
}

void TInvoiceBaseWnd::InsertNewDocument(TBasicInvoice& document) {
    // Cleared first, so that the clean-up below touches only objects added in this attempt.
    FAutoRemittance = nullptr;
    FAutoPayment = nullptr;
    FAutoReceipt = nullptr;
    try {
        // The payment has to come before the voucher, because AddAutoPaymentReceipt looks at the
        // active payments and takes their sum.
        AddAutoRemittance();
        AddAutoFullPayment();
        AddAutoPaymentReceipt();
        const uint32_t id =
            document.CreateWithChildren(Services().Database.Client(), std::nullopt, std::nullopt);
        StoredId = id;
    } catch (...) {
        // Nothing of the automatic objects may stay behind in the document
        // the user goes on editing.
        if (FAutoRemittance != nullptr)
            document.RemovePaymentDocument(*static_cast<TPaymentDocument*>(FAutoRemittance));
        if (FAutoReceipt != nullptr)
            document.RemovePaymentDocument(*static_cast<TPaymentDocument*>(FAutoReceipt));
        if (FAutoPayment != nullptr && document.GetPayments() != nullptr)
            document.GetPayments()->DeleteItem(FAutoPayment);
        // Once removed, the objects may no longer exist, so the pointers to them must not remain.
        // A second attempt then adds its own.
        FAutoRemittance = FAutoPayment = FAutoReceipt = nullptr;
        throw;
    }
    FAutoRemittance = FAutoPayment = FAutoReceipt = nullptr;
}

// Stores the document in two stages. Up to the store, a refusal or an error leaves it unsaved and
// gives false. Afterwards the numbers, customer and product lists and open windows are brought
// into line, and a failure there no longer changes the result.
bool TInvoiceBaseWnd::SaveObject(bool) {
    TWaitCursor wait;
    TBasicInvoice* document = GetDocument();
    if (document == nullptr || document->GetData() == nullptr)
        return false;

    // Up to the store, any failure shows its message and ends the save:
    // nothing after it may act on a document that was not stored.
    bool replace = false;
    bool stored = false;
    RunShowingErrors([&] {
        // The order matters: ValidateObject copies the controls in, so the checks after it see
        // what was typed. The first refusal ends the chain, and the user gets no further
        // questions.
        if (!ValidateObject(true) || !DerivedAmountsAccepted(*document) || !ConfirmZeroTotal() ||
            !NumberFitsIssueDate(*document))
            return;
        // A duplicate skips the number question. For other documents the answer may set replace,
        // which is acted on only after the store.
        if (!document->GetData()->Duplicate.GetValue() && !CheckNumber(*document, replace))
            return;
        if (document->Id == 0) {
            InsertNewDocument(*document);
        } else {
            // Column 0 stands for all columns, so adding it marks the whole document as changed.
            // The set has to be written back because the change is made to a local copy.
            TSmartColsRange columns = document->GetChangedColumns();
            columns.Include(0);
            document->SetChangedColumns(columns);
            document->SaveWithChildren(Services().Database.Client(), true, std::nullopt);
        }
        // Reached only when no check refused and nothing threw; everything below relies on it.
        stored = true;
    });
    // Refused, the lines stand as the user left them, blank line and all.
    if (ItemGrid != nullptr)
        ItemGrid->EndSave(stored);
    if (!stored)
        return false;
    // A replacement or a correction touches other documents as well, so re-reading this document's
    // own rows in the slips list would not be enough.
    const bool changingOthers = replace || document->TypeId == ObjectType::kCrtNote ||
                                document->TypeId == ObjectType::kCrtInvoice;
    if (changingOthers)
        ++FSavesChangingOthers;

    // The document is stored: what follows cannot undo that, so a failure
    // is shown and the save still counts.
    if (replace) {
        // The other documents with this number go only after the new one is stored, so a failed
        // save does not cost the user the old ones.
        RunShowingErrors([&] {
            Network::TDatabaseClient& client = Services().Database.Client();
            PrepareDocumentNumberRequest(client, Services().Settings,
                                         Network::ExAction::kDeleteOtherDocumentsWithSeqNo,
                                         *document);
            client.PostText();
        });
    }
    try {
        AutoSaveToDictionaries();
    } catch (const std::exception&) {
        // A party or product that did not reach its list never fails the
        // document.
    }
    // Each list is refreshed under its own error handling, so a failure in one does not keep the
    // others from being read again.
    for (const char* list : kRefreshedLists)
        RunShowingErrors([list] { RefreshOpenDocumentList(list); });
    RunShowingErrors([&] {
        const std::optional<std::vector<TObjectKey>> slips = PaymentDocumentKeys(*document);
        if (changingOthers || !slips)
            RefreshOpenDocumentList("TSlipsListWnd");
        else
            RefreshOpenDocumentRows("TSlipsListWnd", *slips);
    });
    // The stored state becomes the new base: a close right after it finds nothing changed, and
    // changes agreed to for this save are forgotten.
    RememberSavedState();
    return true;
}

bool TInvoiceBaseWnd::DerivedAmountsAccepted(TBasicInvoice& document) {
    const TAmountsBeyond beyond = DocumentAmountsBeyond(document);
    if (beyond == TAmountsBeyond::None)
        return true;
    // The cursor goes where the value in the way is corrected: the button
    // of the window that holds the rate or the fund, else the lines.
    QWidget* place = ItemGrid;
    if (beyond == TAmountsBeyond::Converted)
        place = findChild<QPushButton*>("BAdvanced");
    else if (beyond == TAmountsBeyond::Fund && ItemGrid != nullptr)
        place = ItemGrid->BFunds;
    ErrorAboutField(QString::fromStdString(
                        DocumentAmountsRefusal(Services().Database.Server(), document, beyond)),
                    place);
    return false;
}

// --- Prompts ---

bool TInvoiceBaseWnd::ConfirmOrRefuse(bool check, const QString& prompt, const QString& warning,
                                      const TFieldPlace& place) {
    if (!check)
        return true;
    // During output the doubt cannot be waved through: the warning is shown and the command ends.
    // On a plain save the user may answer Yes and go on.
    if (OutputRequested) {
        ErrorAboutField(warning, place);
        return false;
    }
    return ConfirmDoubtful(prompt, place);
}

TFieldPlace TInvoiceBaseWnd::PartyPlace(bool supplier, uint32_t) {
    // Only the supplier has a place here; for the other party the result is empty.
    if (supplier && IssuerFrame != nullptr)
        return TFieldPlace(IssuerFrame->BEdit);
    return {};
}

TFieldPlace TInvoiceBaseWnd::IncompleteLinePlace() const {
    const TBasicObjectList* list = ItemGrid != nullptr ? ItemGrid->Objects : nullptr;
    if (list == nullptr)
        return {};
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const TBasicDataObject* line = list->GetItem(i);
        if (line == nullptr || line->IsDeleted)
            continue;
        const TProduct* product = nullptr;
        if (const auto* regular = dynamic_cast<const TRegInvoiceRecordBase*>(line))
            product = regular->GetProduct();
        else if (const auto* grossPriced = dynamic_cast<const TGrossPricedRecord*>(line))
            product = grossPriced->GetProduct();
        else
            continue;
        // Name comes before unit, and the first line lacking either wins, so the cursor goes to
        // the first gap that IncompleteLinesText names. A line without a product counts as lacking
        // its name.
        if (product == nullptr || product->Name.IsBlank())
            return ItemGrid->CellPlace(line, ItemGrid->ColName);
        if (product->Unit.IsBlank())
            return ItemGrid->CellPlace(line, ItemGrid->ColUnit);
    }
    return {};
}

QString TInvoiceBaseWnd::PartyItemsText(uint32_t items) {
    // The order of this table is the order of the names in the text. Bits without an entry are
    // ignored: kItemName and kItemVatId together give two names joined by a comma.
    static constexpr struct {
        uint32_t item;
        const char* key;
    } kNames[] = {
        {kItemName, "MissingName"},         {kItemAddress, "MissingAddress"},
        {kItemVatId, "MissingVatId"},       {kItemVatIdOrPesel, "MissingVatIdOrPesel"},
        {kItemIdNumber, "MissingIdNumber"}, {kItemIdIssuer, "MissingIdIssuer"},
    };
    QStringList names;
    for (const auto& name : kNames)
        if ((items & name.item) != 0)
            names.append(Text(name.key));
    return names.join(", ");
}

QString TInvoiceBaseWnd::IncompleteLinesText() const {
    // The grid's texts: every editor's section takes them in.
    const auto text = [](const char* key) { return SectionText("PRODUCTSGRIDFRAME", key); };
    const TBasicObjectList* list = ItemGrid != nullptr ? ItemGrid->Objects : nullptr;
    if (list == nullptr)
        return {};
    QStringList lines;
    int number = 0;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const TBasicDataObject* line = list->GetItem(i);
        if (line == nullptr || line->IsDeleted)
            continue;
        ++number;
        const TProduct* product = nullptr;
        if (const auto* regular = dynamic_cast<const TRegInvoiceRecordBase*>(line))
            product = regular->GetProduct();
        else if (const auto* grossPriced = dynamic_cast<const TGrossPricedRecord*>(line))
            product = grossPriced->GetProduct();
        else
            continue;
        QStringList items;
        if (product == nullptr || product->Name.IsBlank())
            items << text("MissingLineName");
        if (product == nullptr || product->Unit.IsBlank())
            items << text("MissingLineUnit");
        if (!items.isEmpty())
            lines << text("MissingInLine").arg(number).arg(items.join(", "));
    }
    return lines.join("; ");
}

QString TInvoiceBaseWnd::PartyBlanksText(const char* section, const char* key, uint32_t items) {
    return QString::fromStdU16String(
        GLS_LngStrW(section, key, PartyItemsText(items).toStdU16String()));
}

// Only the verdict Doubtful leads to a question; with any other verdict the value passes here, so
// a true result does not prove that the number is correct.
bool TInvoiceBaseWnd::ConfirmVatId(const QString& text, const QString& prompt, QWidget* field) {
    // The question quotes what it doubts; the VAT ID fields' own reader
    // doubts it.
    return ReadTypedValue(TValueKind::VatId, text).Verdict != TValueVerdict::Doubtful ||
           ConfirmDoubtful(QString(prompt).replace("%s", text), field);
}

bool TInvoiceBaseWnd::ConfirmPesel(const QString& text, const QString& prompt, QWidget* field) {
    // The question quotes what it doubts; the PESEL fields' own reader
    // doubts it.
    return ReadTypedValue(TValueKind::Pesel, text).Verdict != TValueVerdict::Doubtful ||
           ConfirmDoubtful(QString(prompt).replace("%s", text), field);
}

void TInvoiceBaseWnd::FocusNumber() {
    NumberPlace().Focus();
}

TFieldPlace TInvoiceBaseWnd::NumberPlace() const {
    return SerialNoFrame != nullptr ? TFieldPlace(SerialNoFrame->ESerialNo) : TFieldPlace();
}

bool TInvoiceBaseWnd::ConfirmZeroTotal() {
    const std::optional<QString> total =
        ItemGrid != nullptr ? ItemGrid->ZeroTotalText() : std::nullopt;
    // A text is there only when there is a grid, so the grid can be used below without another
    // test.
    if (!total)
        return true;
    // A total of nothing is most often a slip (a discount of 100 %, a
    // quantity or price left at 0): the default goes back to the lines.
    return AskAboutField(Text("ZeroTotalPrompt").arg(*total),
                         kMbYesNo | kMbIconExclamation | kMbDefButton2, TFieldPlace(ItemGrid->List),
                         kIdYes) == kIdYes;
}

// Compares the issue date with the one remembered by the last snapshot, so it reacts to a date
// changed in this editor. After a save the new date is the base, and the same change is not asked
// about again.
bool TInvoiceBaseWnd::NumberFitsIssueDate(const TBasicInvoice& document) {
    const TBasicDocumentData* data = document.GetData();
    if (data == nullptr || data->Duplicate.GetValue())
        return true;
    const std::optional<QString> question = NumberPeriodQuestion(Services(), data, FShownIssueDate);
    return !question || ConfirmDoubtful(*question, TFieldPlace(IssueDateField()));
}

std::optional<QString> TInvoiceBaseWnd::NumberPeriodQuestion(const TApplicationServices& services,
                                                             const TBasicDocumentData* data,
                                                             TDateTime shown) {
    const TDateTime issued = data != nullptr ? data->IssueDate.GetValue() : kNullDate;
    // Without a remembered date, as after a failed snapshot, there is nothing to compare and no
    // question. The same holds when the date was not changed.
    if (data == nullptr || shown == kNullDate || issued == kNullDate || issued == shown)
        return std::nullopt;
    const std::string number = TrimmedText(FromUtf8(data->Number.GetUTF8Text()));
    std::string expected;
    if (!NumberLeftInOtherPeriod(services.Storage, services.Settings,
                                 static_cast<int>(data->Kind.GetValue()), number, shown, issued,
                                 expected))
        return std::nullopt;
    const auto text = [](TDateTime date) { return FormatShortDate(DateTimeToQDate(date)); };
    // All texts go into one arg call. In chained calls, a number that itself contains something
    // like %2 would be filled in by the next call.
    return Text("NumberPeriodPrompt")
        .arg(QString::fromStdString(number), text(shown), text(issued),
             QString::fromStdString(expected));
}

bool TInvoiceBaseWnd::ConfirmDoubtful(const QString& prompt, const TFieldPlace& place) {
    // The key is the full question, which may quote the value, so the same doubt about another
    // value is asked again. Only a Yes is remembered.
    if (PassedPrompts.has_value() && PassedPrompts->count(prompt) != 0)
        return true;
    // No is the default: Enter goes back to editing.
    if (AskAboutField(prompt, kMbYesNo | kMbIconExclamation | kMbDefButton2, place, kIdYes) !=
        kIdYes)
        return false;
    if (PassedPrompts.has_value())
        PassedPrompts->insert(prompt);
    return true;
}

// --- Document operations ---

QString TInvoiceBaseWnd::ShownValue(const TObjectProperty& property) {
    QString text = QString::fromStdU16String(property.GetText());
    // The pair is replaced first; otherwise a Windows line break would become two spaces.
    text.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
    // Keeps a line of the question short: a text of 100 characters becomes its first 77 and three
    // dots, 80 in all.
    if (text.size() > 80)
        text = text.left(77) + "...";
    return text;
}

// Decides whether the party's values may go into the customers list, and narrows the copy's
// changed columns to what really differs. True also covers a party the list does not hold yet.
// False means that nothing is to be written, either because nothing differs or because the user
// keeps the stored customer.
bool TInvoiceBaseWnd::MergeIntoStoredCustomersAllowed(TBasicDataObject& copy,
                                                      const TSmartColsRange& takeOver,
                                                      const TSmartColsRange& agreed) {
    if (dynamic_cast<const TCustomer*>(&copy) == nullptr)
        return true;
    // The customers of the list that the save would take the party's values
    // over into (the same VAT ID, PESEL or name).
    std::vector<uint32_t> ids;
    Services().Storage.FindDuplicates(copy, TDuplicateCheck{3, 1}, ids);
    if (ids.empty())
        return true;
    // Only what the user changed and reads otherwise than the stored value
    // goes over, and is named; a value the send window's question already
    // took over is not asked about again.
    const TSmartColsRange& carried = takeOver;
    TSmartColsRange differing;
    differing.Allocate();
    QStringList changes;
    for (uint32_t id : ids) {
        TCustomer stored;
        stored.Id = id;
        stored.LoadFrom(Services().Database.Server(), 0);
        QStringList lines;
        for (int32_t i = 0; i < stored.GetPropertyCount(); ++i) {
            const TObjectProperty& before = *stored.GetPropertyAt(i);
            const uint32_t field = before.GetFieldId();
            // Looked up by field and not by position, so a field the copy lacks is simply passed
            // over.
            const TObjectProperty* after = copy.GetProperty(static_cast<int32_t>(field));
            if (after == nullptr || !carried.Contains(field) ||
                SeenValue(*after) == SeenValue(before))
                continue;
            // Noted before the test for agreed fields: a value already agreed to still goes over
            // and is only left out of the question. With several matching customers, a field that
            // differs from one of them is enough.
            differing.Include(field);
            if (agreed.Contains(field))
                continue;
            const std::u16string caption =
                Services().Storage.FieldCaption(static_cast<int32_t>(field));
            lines << Text("CustomerChangeLine")
                         .arg(QString::fromStdU16String(caption), ShownValue(before),
                              ShownValue(*after));
        }
        if (!lines.isEmpty())
            changes << Text("CustomerChanged").arg(ShownValue(stored.Name)) + "\n" +
                           lines.join("\n");
    }
    if (differing.IsEmpty())
        return false;
    // From here on the copy carries only the differing fields, so the save that follows does not
    // offer the untouched ones for the stored customer.
    copy.SetChangedColumns(differing);
    // Everything that differs was agreed to before, so no second question is shown.
    if (changes.isEmpty())
        return true;
    // Keeping the stored customer is the safe answer: the document keeps the
    // party as typed either way.
    return StoredChangesAllowed(Text("CustomerChangesPrompt") + "\n\n" + changes.join("\n\n") +
                                    "\n\n" + Text("CustomerChangesQuestion"),
                                Text("UpdateStoredCustomer"), Text("KeepStoredCustomer"));
}

// Works on a copy marked as new, so the narrowing of columns and the storing in the list leave the
// document's own party or line as it is.
void TInvoiceBaseWnd::SaveToDictionary(const TBasicDataObject& object) {
    std::unique_ptr<TBasicDataObject> copy = CreateDataObject(object.TypeId, false);
    if (!copy)
        return;
    copy->CopyValues(object, false, false);
    copy->SetChangedColumns(object.GetChangedColumns());
    copy->IsNew = true;
    // Asked with the document's object and not with the copy, because remembered values and agreed
    // columns are kept by object address; the copy would not be found, and all its filled fields
    // would count as changed.
    const TSmartColsRange takeOver = ColumnsToTakeOver(object);
    if (auto* product = dynamic_cast<TProduct*>(copy.get())) {
        SaveProductToList(*product, takeOver);
        return;
    }
    const auto agreed = FAgreedColumns.find(&object);
    if (!MergeIntoStoredCustomersAllowed(
            *copy, takeOver, agreed != FAgreedColumns.end() ? agreed->second : TSmartColsRange()))
        return;
    copy->CreateWithChildren(Services().Database.Client(), TDuplicateCheck{3, 1}, 0);
}

void TInvoiceBaseWnd::NumberPicked(int kind, uint32_t id) {
    TBasicInvoice* document = GetDocument();
    if (document == nullptr ||
        DocumentKindToTypeId(static_cast<TDocumentKind>(kind)) != document->TypeId)
        return;
    // The picked document is loaded into a second object, so a failed load leaves the edited one
    // untouched. Only a complete source is turned into the duplicate.
    std::unique_ptr<TBasicDataObject> loaded = CreateDataObject(document->TypeId, false);
    auto* source = dynamic_cast<TBasicInvoice*>(loaded.get());
    if (source == nullptr)
        return;
    source->Id = id;
    source->LoadFrom(Services().Database.Server(), 0);
    document->MakeDuplicateOf(*source, Services().Clock.Day());
    UpdateView(false);
}

void TInvoiceBaseWnd::UpdateCaption() {
    const TBasicInvoice* document = GetDocument();
    if (document == nullptr || document->GetData() == nullptr)
        return;
    const TBasicDocumentData& data = *document->GetData();
    QString caption = QString::fromStdU16String(GetDocumentTypeCaption(document->GetKind()));
    // A document not stored yet shows only its kind, since its number may still change before the
    // save.
    if (document->Id != 0)
        caption += " " + QString::fromStdU16String(data.Number.GetValue());
    if (data.Duplicate.GetValue())
        caption += " (" + Text("Duplicate") + ")";
    setWindowTitle(caption);
}

// Does nothing here. ShowAdvanced calls it for a change to net or gross calculation, before the
// grid is rebuilt from the lines.
void TInvoiceBaseWnd::ApplyCalculationMode(TCalcMode) {}

bool TInvoiceBaseWnd::ShowAdvanced(TBasicInvoice& document) {
    TBasicDocumentData* data = document.GetData();
    TBasicInvoiceData* invoiceData = document.GetInvoiceData();
    if (data == nullptr || invoiceData == nullptr)
        return false;
    auto* dialog = KeptAdvancedInvoiceWnd(Services());
    dialog->FDocument = &document;
    dialog->LoadFromDocument();
    // The old values are read before StoreToDocument overwrites them in the same objects; read
    // later, they would always equal the new ones.
    const uint32_t currency = data->Currency.GetValue();
    const uint32_t territoriality = invoiceData->Territoriality.GetValue();
    const TCalcMode mode = CalcModeOf(invoiceData->CalcMode.GetValue());
    if (ExecOver(*dialog, this) != QDialog::Accepted)
        return false;
    dialog->StoreToDocument();
    if (ItemGrid != nullptr) {
        const TCalcMode newMode = CalcModeOf(invoiceData->CalcMode.GetValue());
        // With the mode unchanged, the grid is told of each change by itself; a new mode rebuilds
        // it as a whole, so the single calls are left out.
        if (newMode == mode) {
            if (data->Currency.GetValue() != currency)
                ItemGrid->CurrencyChanged();
            if (invoiceData->Territoriality.GetValue() != territoriality)
                ItemGrid->TerritorialityChanged();
        } else {
            // Mixed calculation keeps the values the items have.
            if (newMode == kCalcNet || newMode == kCalcGross)
                ApplyCalculationMode(newMode);
            ItemGrid->Rebuild();
        }
    }
    if (IssuerFrame != nullptr)
        IssuerFrame->Redraw();
    return true;
}

TBasicInvoice* TInvoiceBaseWnd::GetDocument() const {
    return dynamic_cast<TBasicInvoice*>(CurrentObject);
}

// --- The payments window's calls ---

bool TInvoiceBaseWnd::SaveForNewSlip() {
    if (!SaveObject(false))
        return false;
    // The invoice is stored now, whatever becomes of the slip. Marked this way, the editor reports
    // Accepted even if the user cancels it later.
    Printed = true;
    UpdateView(false);
    return true;
}

bool TInvoiceBaseWnd::SaveForSlipEdit() {
    return SaveForNewSlip();
}

bool TInvoiceBaseWnd::StoreControls() {
    return ValidateObject(false);
}

void TInvoiceBaseWnd::SlipEdited(TBasicInvoice&) {}
void TInvoiceBaseWnd::SlipCreated(TBasicInvoice&) {}

bool TInvoiceBaseWnd::focusNextPrevChild(bool next) {
    if (MoveAlongTabChain(this, next))
        return true;
    return TObjectBaseWnd::focusNextPrevChild(next);
}
