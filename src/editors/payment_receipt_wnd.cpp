/*
 * Edits one cash voucher: its number, date and direction, the remitter and recipient, the amount
 * and currency, and its tie to an invoice. SetMode takes the current object and loads the controls
 * from it, UpdateControls enables them by direction and parent invoice, and ValidateObject writes
 * the number and the parties back. A new direction or date goes into the document at once, because
 * a number is proposed from the document right after. Document is null when the current object is
 * no TPaymentReceipt, so code that reads through it tests it first.
 */
#include "editors/payment_receipt_wnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/run_database.h"
#include "editors/invoice_base_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/core/canonical_text.h"
#include "framework/core/wide_string.h"
#include "layout/cash_voucher_script.h"
#include "masterdata/currency_frame.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/number_fields.h"
#include "model/payment_document.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/text_input_limits.h"
#include "shell/toolkit/typed_number_field.h"
#include "shell/toolkit/window_registry.h"

TPaymentReceiptWnd::TPaymentReceiptWnd(const TApplicationServices& services, QWidget* parent)
    : TBasePaymentDocWnd(services, parent) {
    setObjectName("PaymentReceiptWnd");
    TypeId = ObjectType::kPaymentReceipt;
    resize(560, 420);

    auto* layout = new QVBoxLayout(Body);
    layout->setContentsMargins(8, 8, 8, 0);

    GBDocument = new QGroupBox(Body);
    GBDocument->setObjectName("GBDocument");
    auto* top = new QGridLayout(GBDocument);
    SerialNoFrame = new TSerialNoFrame(GBDocument);
    SerialNoFrame->setObjectName("SerialNoFrame");
    // Labels are made after their fields, since MakeLabel takes the field's pointer. For a
    // composite frame that is the edit inside it, not the frame.
    LSerialNo = MakeLabel(GBDocument, "LSerialNo", SerialNoFrame->ESerialNo);
    IssueDateFrame = new TTDateFrame(Services().Clock, GBDocument);
    IssueDateFrame->setObjectName("IssueDateFrame");
    // A document is never without its date of issue.
    IssueDateFrame->SetNullDateRefused(true);
    LDateOfIssue = MakeLabel(GBDocument, "LDateOfIssue", IssueDateFrame->EDate);
    CBDocType = new QComboBox(GBDocument);
    CBDocType->setObjectName("CBDocType");
    // Two empty entries hold the places of the directions, because setItemText changes only
    // entries that exist. The order is relied on throughout: 0 is incoming (kDocKP) and 1 is
    // outgoing (kDocKW).
    CBDocType->addItems({QString(), QString()});
    LDocType = MakeLabel(GBDocument, "LDocType", CBDocType);
    top->addWidget(LSerialNo, 0, 0);
    top->addWidget(SerialNoFrame, 0, 1);
    top->addWidget(LDateOfIssue, 0, 2);
    top->addWidget(IssueDateFrame, 0, 3);
    top->addWidget(LDocType, 1, 0);
    top->addWidget(CBDocType, 1, 1);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    layout->addWidget(GBDocument);

    GBTransaction = new QGroupBox(Body);
    GBTransaction->setObjectName("GBTransaction");
    auto* grid = new QGridLayout(GBTransaction);
    ERemitter = new QLineEdit(GBTransaction);
    ERemitter->setObjectName("ERemitter");
    SBRemitter = MakePickButton(GBTransaction, "SBRemitter");
    LRemitter = MakeLabel(GBTransaction, "LRemitter", ERemitter);
    ERecipient = new QLineEdit(GBTransaction);
    ERecipient->setObjectName("ERecipient");
    SBRecipient = MakePickButton(GBTransaction, "SBRecipient");
    LRecipient = MakeLabel(GBTransaction, "LRecipient", ERecipient);
    EAmount = new QLineEdit(GBTransaction);
    EAmount->setObjectName("EAmount");
    EAmount->setAlignment(Qt::AlignRight);
    LAmount = MakeLabel(GBTransaction, "LAmount", EAmount);
    CurrencyFrame = new TCurrencyFrame(GBTransaction);
    CurrencyFrame->setObjectName("CurrencyFrame");
    LCurrency = MakeLabel(GBTransaction, "LCurrency", CurrencyFrame->EISO);
    CBAmountFromParent = new QCheckBox(GBTransaction);
    CBAmountFromParent->setObjectName("CBAmountFromParent");
    EAgreement = new QLineEdit(GBTransaction);
    EAgreement->setObjectName("EAgreement");
    LAgreement = MakeLabel(GBTransaction, "LAgreement", EAgreement);
    CBPrintWithParent = new QCheckBox(GBTransaction);
    CBPrintWithParent->setObjectName("CBPrintWithParent");
    LAttachedTo = new QLabel(GBTransaction);
    LAttachedTo->setObjectName("LAttachedTo");

    grid->addWidget(LRemitter, 0, 0);
    grid->addWidget(ERemitter, 0, 1, 1, 3);
    grid->addWidget(SBRemitter, 0, 4);
    grid->addWidget(LRecipient, 1, 0);
    grid->addWidget(ERecipient, 1, 1, 1, 3);
    grid->addWidget(SBRecipient, 1, 4);
    grid->addWidget(LAmount, 2, 0);
    grid->addWidget(EAmount, 2, 1);
    grid->addWidget(LCurrency, 2, 2);
    grid->addWidget(CurrencyFrame, 2, 3);
    grid->addWidget(CBAmountFromParent, 3, 1, 1, 3);
    grid->addWidget(LAgreement, 4, 0);
    grid->addWidget(EAgreement, 4, 1, 1, 4);
    grid->addWidget(CBPrintWithParent, 5, 1, 1, 3);
    grid->addWidget(LAttachedTo, 6, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(GBTransaction);
    layout->addStretch(1);

    // These pointers name the same widgets a second time; they are not copies. AmountEdit must be
    // set before SetNumberField is given it.
    AttachedToLabel = LAttachedTo;
    PrintWithParentBox = CBPrintWithParent;
    AmountEdit = EAmount;
    SetNumberField(AmountEdit, kPaymentAmountField);
    AmountFromParentBox = CBAmountFromParent;
    CurrencyEdit = CurrencyFrame;
    AgreementEdit = EAgreement;

    IssueDateFrame->OnChange = [this](TTDateFrame&) {
        RunShowingErrors([this] { IssueDateChange(); });
    };
    // activated answers only a choice by the user. LoadControls also moves the index, and with
    // currentIndexChanged each load could swap the parties.
    connect(CBDocType, &QComboBox::activated, this,
            [this] { RunShowingErrors([this] { CBDocTypeSelect(); }); });
    connect(SBRemitter, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { SBRemitterClick(); }); });
    connect(SBRecipient, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { SBRecipientClick(); }); });
    // clicked is not sent when code sets the box, so LoadControls calls ApplyAmountFromParent
    // itself.
    connect(CBAmountFromParent, &QCheckBox::clicked, this,
            [this] { RunShowingErrors([this] { ApplyAmountFromParent(); }); });

    // The parties are long texts in the store (a customer's whole name and
    // address on one line): they take what the store keeps, not a short
    // text's 255 bytes.
    LimitTextInput(ERemitter, TextLimits::kLongText);
    LimitTextInput(ERecipient, TextLimits::kLongText);
    SetTabChain({SerialNoFrame, IssueDateFrame, CBDocType, ERemitter, SBRemitter, ERecipient,
                 SBRecipient, EAmount, CurrencyFrame, CBAmountFromParent, EAgreement,
                 CBPrintWithParent});
    OnShellLoaded();
    // The texts a language file cannot set by control names.
    setWindowTitle(Text("PaymentReceiptWnd"));
    SBRemitter->setAccessibleName(Text("SBRemitterName"));
    SBRecipient->setAccessibleName(Text("SBRecipientName"));
    CBDocType->setItemText(0, Text("Incoming"));
    CBDocType->setItemText(1, Text("Outgoing"));
}

void TPaymentReceiptWnd::SetMode(int mode) {
    // The base goes first, and CurrentObject is read only after it. An object of another type
    // gives null, and the controls then stay as they are.
    TBasePaymentDocWnd::SetMode(mode);
    Document = dynamic_cast<TPaymentReceipt*>(CurrentObject);
    if (Document == nullptr)
        return;
    // Mode 1 with a stored id reads the document again from the database, so the controls show
    // what is stored. With StoredId at 0 the object is shown as it came. The id is set before
    // LoadFrom so that the document carries it when it is read.
    if (mode == 1 && StoredId != 0) {
        Document->Id = StoredId;
        Document->LoadFrom(Services().Database.Server(), 2);
    }
    LoadControls(true);
    // Taken after the controls are filled, so that the snapshot follows the load and not the state
    // before it.
    TakeSnapshot();
    setWindowTitle(Text("PaymentReceiptWnd"));
    CBDocType->setItemText(0, Text("Incoming"));
    CBDocType->setItemText(1, Text("Outgoing"));
}

TPaymentDocument* TPaymentReceiptWnd::GetDocument() const {
    return Document;
}

void TPaymentReceiptWnd::LoadControls(bool first) {
    TBasePaymentDocWnd::LoadControls(first);
    if (Document == nullptr || Document->GetData() == nullptr)
        return;
    // Only the first load records the kind. A later reload must not overwrite it, since
    // CBDocTypeSelect compares each new direction with it.
    if (first)
        LoadedKind = static_cast<int>(Document->GetKind());
    SerialNoFrame->ShowNumber(*Document, 0, kNullDate);
    ERemitter->setText(QString::fromStdU16String(Document->GetRemitterText()));
    ERecipient->setText(QString::fromStdU16String(Document->GetRecipientText()));
    IssueDateFrame->SetDate(Document->GetData()->IssueDate.GetValue());
    // Clearing first means that a kind which is neither KP nor KW shows no direction, rather than
    // the one left from an earlier load.
    CBDocType->setCurrentIndex(-1);
    if (Document->GetKind() == kDocKP)
        CBDocType->setCurrentIndex(0);
    else if (Document->GetKind() == kDocKW)
        CBDocType->setCurrentIndex(1);
    // Records the direction on show, so that CBDocTypeSelect can tell a real change from the same
    // entry chosen again. UpdateControls reads the combo's index too, so both come after the
    // selection.
    SelectedDirection = CBDocType->currentIndex();
    UpdateControls();
    ApplyAmountFromParent();
}

bool TPaymentReceiptWnd::ValidateObject(bool check) {
    // The base must accept its part first. If it refuses, the number and the parties are not
    // written to the document.
    if (!TBasePaymentDocWnd::ValidateObject(check) || Document == nullptr)
        return false;
    // The fields are written whether or not `check` is set, and before CheckBlanks, which examines
    // the document and not the controls. With `check` false, blanks are let through but the values
    // are still stored.
    Document->GetData()->Number = SerialNoFrame->GetText().toStdU16String();
    Document->SetRemitterText(ERemitter->text().trimmed().toStdU16String());
    Document->SetRecipientText(ERecipient->text().trimmed().toStdU16String());
    const uint32_t blanks = Document->CheckBlanks();
    if (blanks == 0 || !check)
        return true;
    // A missing number is refused with no way round it, while the other blanks go through
    // ConfirmBlank with both a prompt and an error text.
    if ((blanks & kBlankOwnNumber) != 0) {
        ErrorAboutField(Text("ErrorNoSerialNo"), NumberField());
        return false;
    }
    // The first ConfirmBlank that returns false ends the chain. With the recipient and the amount
    // both blank, going back to the recipient means the amount is not asked about yet.
    return ConfirmBlank((blanks & kBlankRemitter) != 0, Text("RemitterBlankPrompt"),
                        Text("RemitterBlankError"), ERemitter) &&
           ConfirmBlank((blanks & kBlankRecipient) != 0, Text("RecipientBlankPrompt"),
                        Text("RecipientBlankError"), ERecipient) &&
           ConfirmBlank((blanks & kBlankAmount) != 0, Text("PayableAmountBlankPrompt"),
                        Text("PayableAmountBlankError"), EAmount);
}

void TPaymentReceiptWnd::BuildDocument(const TPrinterPage& sheet, TMarkupLines& markup) {
    // The script is given the document, not the controls, so texts typed for the parties must have
    // been stored by ValidateObject before this runs. The document and the settings are put in
    // place before Make writes the markup.
    TPaymentReceiptScript script(sheet, Services().Database.Server());
    script.Document = Document;
    script.ApplySettings(Services().Settings);
    script.Make(markup);
}

void TPaymentReceiptWnd::UpdateControls() {
    TBasePaymentDocWnd::UpdateControls();
    if (Document == nullptr)
        return;
    const bool attached = Document->GetParentInvoice() != nullptr;
    const TPaymentDocumentData* payment = Document->GetPaymentData();
    // A party is locked only while the voucher has a parent invoice and its own data says that the
    // party follows it. The flag alone, without a parent, leaves the field open.
    const bool remitterFollows =
        attached && payment != nullptr && payment->RemitterFromInvoice.GetValue();
    const bool recipientFollows =
        attached && payment != nullptr && payment->RecipientFromInvoice.GetValue();
    ERemitter->setEnabled(!remitterFollows);
    // Customers can be picked only for the side that is not fixed by the direction: the remitter
    // when money comes in, the recipient when it goes out. On an outgoing voucher with no parent
    // both texts can be typed, but only SBRecipient is enabled.
    SBRemitter->setEnabled(!remitterFollows && CBDocType->currentIndex() == 0);
    ERecipient->setEnabled(!recipientFollows);
    SBRecipient->setEnabled(!recipientFollows && CBDocType->currentIndex() == 1);
    // While attached, the direction cannot be chosen, so CBDocTypeSelect cannot swap the parties
    // or change the kind under the invoice.
    CBDocType->setEnabled(!attached);
}

void TPaymentReceiptWnd::SetOwnerLink() {
    if (Document == nullptr)
        return;
    const TBasicInvoice* parent = Document->GetParentInvoice();
    // Without a parent the link keeps the value it had; it is not cleared.
    if (parent != nullptr)
        Document->ListOwner = parent->InvoiceDataLink.GetValue();
}

void TPaymentReceiptWnd::AttachToLoadedParent(TBasicInvoice& parent) {
    // An invoice without a list of receipts is left unchanged.
    if (Document != nullptr && parent.GetPaymentReceipts() != nullptr)
        parent.GetPaymentReceipts()->AddItem(Document);
}

bool TPaymentReceiptWnd::HasOwnerLink() const {
    // A ListOwner of 0 means that no owner is linked; GetOwnerId returns the same 0 when there is
    // no document.
    return Document != nullptr && Document->ListOwner.GetValue() != 0;
}

uint32_t TPaymentReceiptWnd::GetOwnerId() const {
    return Document != nullptr ? Document->ListOwner.GetValue() : 0;
}

void TPaymentReceiptWnd::CBDocTypeSelect() {
    const int index = CBDocType->currentIndex();
    // Choosing the entry already shown also sends activated. Without the comparison it would swap
    // the parties although the direction stayed the same.
    if (Document == nullptr || Document->GetData() == nullptr || index == SelectedDirection)
        return;
    // The parties change places with the direction: who paid on an incoming voucher is who
    // receives on an outgoing one. The remitter's text is saved first because the next line
    // overwrites it.
    const QString remitter = ERemitter->text();
    ERemitter->setText(ERecipient->text());
    ERecipient->setText(remitter);
    // Has to be read before Kind is overwritten below, as it names the kind being left.
    const int previousKind = static_cast<int>(StoredKind(Document->GetKind()));
    const int kind = static_cast<int>(StoredKind(index == 1 ? kDocKW : kDocKP));
    Document->GetData()->Kind = static_cast<uint32_t>(kind);
    SelectedDirection = index;
    UpdateControls();
    // Comes last because the proposal is made from the document, which must already carry the new
    // kind. The kind just left goes along with it, or 0 when the new one equals LoadedKind.
    SerialNoFrame->ProposeAgain(*Document, kind == LoadedKind ? 0 : previousKind);
}

void TPaymentReceiptWnd::IssueDateChange() {
    if (Document == nullptr || Document->GetData() == nullptr)
        return;
    // Stored before the proposal, so that ProposeAgain sees the new date in the document.
    Document->GetData()->IssueDate = IssueDateFrame->GetDate();
    SerialNoFrame->ProposeAgain(*Document, 0);
}

void TPaymentReceiptWnd::SBRemitterClick() {
    // Repeats the condition of UpdateControls, so the handler does nothing for the wrong direction
    // even if it is called while the button is disabled.
    if (CBDocType->currentIndex() != 0)
        return;
    // A null customer leaves the text as it was. Only the name and address are copied into the
    // field, and the customer object is freed when the if ends.
    if (std::unique_ptr<TCustomer> customer = PickCustomer())
        ERemitter->setText(QString::fromStdU16String(customer->GetNameAndAddress()));
}

void TPaymentReceiptWnd::SBRecipientClick() {
    // The counterpart of SBRemitterClick: the recipient is picked only on an outgoing voucher, and
    // the picked text replaces what was typed.
    if (CBDocType->currentIndex() != 1)
        return;
    if (std::unique_ptr<TCustomer> customer = PickCustomer())
        ERecipient->setText(QString::fromStdU16String(customer->GetNameAndAddress()));
}

void TPaymentReceiptWnd::showEvent(QShowEvent* event) {
    TBasePaymentDocWnd::showEvent(event);
    // Set after the base has handled the event, so the number field gets the cursor each time the
    // window is shown.
    SerialNoFrame->ESerialNo->setFocus();
}

QWidget* TPaymentReceiptWnd::NumberField() const {
    // Returns the edit inside the frame, so that the error about a missing number in
    // ValidateObject points at the place where it is typed.
    return SerialNoFrame != nullptr ? SerialNoFrame->ESerialNo : nullptr;
}
