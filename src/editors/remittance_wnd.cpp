#include "editors/remittance_wnd.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "database/run_database.h"
#include "editors/invoice_base_wnd.h"
#include "framework/network/database_client.h"
#include "framework/objects/column_sets.h"
#include "layout/remittance_form_script.h"
#include "masterdata/currency_frame.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/number_fields.h"
#include "model/payment_document.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/document_service_requests.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/text_widths.h"
#include "shell/toolkit/typed_number_field.h"
#include "shell/toolkit/typed_value_field.h"
#include "shell/toolkit/window_registry.h"

namespace {

QComboBox* MakeCombo(QWidget* parent, const char* name, bool editable) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(editable);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Replaces the list of an editable combo and keeps its text.
void SetList(QComboBox* combo, const QStringList& items) {
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

void SetText(QComboBox* combo, const WideString& text) {
    combo->setCurrentIndex(-1);
    combo->setEditText(QString::fromStdU16String(text));
}

// A simple combo is an edit without its list; a drop-down one shows it.
void SetSimple(QComboBox* combo, bool simple) {
    combo->setMaxVisibleItems(simple ? 1 : 10);
    combo->setProperty("simple", simple);
}

}  // namespace

TRemittanceWnd::TRemittanceWnd(const TApplicationServices& services, QWidget* parent)
    : TBasePaymentDocWnd(services, parent) {
    setObjectName("RemittanceWnd");
    TypeId = ObjectType::kRemittanceForm;
    resize(620, 520);

    auto* layout = new QVBoxLayout(Body);
    layout->setContentsMargins(8, 8, 8, 0);
    GBForm = new QGroupBox(Body);
    GBForm->setObjectName("GBForm");
    auto* grid = new QGridLayout(GBForm);
    CBRecipient = MakeCombo(GBForm, "CBRecipient", true);
    SBRecipient = MakePickButton(GBForm, "SBRecipient");
    LRecipient = MakeLabel(GBForm, "LRecipient", CBRecipient);
    CBRecipientsAccount = MakeCombo(GBForm, "CBRecipientsAccount", true);
    LRecipientsAccount = MakeLabel(GBForm, "LRecipientsAccount", CBRecipientsAccount);
    EAmount = new QLineEdit(GBForm);
    EAmount->setObjectName("EAmount");
    EAmount->setAlignment(Qt::AlignRight);
    LAmount = MakeLabel(GBForm, "LAmount", EAmount);
    CurrencyFrame = new TCurrencyFrame(GBForm);
    CurrencyFrame->setObjectName("CurrencyFrame");
    LCurrency = MakeLabel(GBForm, "LCurrency", CurrencyFrame->EISO);
    CBPaymentMode = MakeCombo(GBForm, "CBPaymentMode", false);
    CBPaymentMode->addItems({QString(), QString()});
    LPaymentMode = MakeLabel(GBForm, "LPaymentMode", CBPaymentMode);
    CBRemittersAccount = MakeCombo(GBForm, "CBRemittersAccount", true);
    LRemittersAccount = MakeLabel(GBForm, "LRemittersAccount", CBRemittersAccount);
    CBRemitter = MakeCombo(GBForm, "CBRemitter", true);
    SBRemitter = MakePickButton(GBForm, "SBRemitter");
    LRemitter = MakeLabel(GBForm, "LRemitter", CBRemitter);
    EAgreement = new QLineEdit(GBForm);
    EAgreement->setObjectName("EAgreement");
    LAgreement = MakeLabel(GBForm, "LAgreement", EAgreement);
    const auto roomLabel = [this](const char* name) {
        auto* label = new QLabel(GBForm);
        label->setObjectName(name);
        label->setWordWrap(true);
        return label;
    };
    LRecipientRoom = roomLabel("LRecipientRoom");
    LRemitterRoom = roomLabel("LRemitterRoom");
    LAgreementRoom = roomLabel("LAgreementRoom");
    CBAmountFromParent = new QCheckBox(GBForm);
    CBAmountFromParent->setObjectName("CBAmountFromParent");
    CBPrintWithParent = new QCheckBox(GBForm);
    CBPrintWithParent->setObjectName("CBPrintWithParent");
    LAttachedTo = new QLabel(GBForm);
    LAttachedTo->setObjectName("LAttachedTo");
    // The accounts of 26 digits in groups, with their country, are shown
    // whole.
    for (QComboBox* account : {CBRecipientsAccount, CBRemittersAccount})
        account->setMinimumWidth(ComboBoxWidthFor(*account, LongestAccountSample()));
    int row = 0;
    grid->addWidget(LRecipient, row, 0);
    grid->addWidget(CBRecipient, row, 1, 1, 3);
    grid->addWidget(SBRecipient, row++, 4);
    grid->addWidget(LRecipientRoom, row++, 1, 1, 4);
    grid->addWidget(LRecipientsAccount, row, 0);
    grid->addWidget(CBRecipientsAccount, row++, 1, 1, 3);
    grid->addWidget(LAmount, row, 0);
    grid->addWidget(EAmount, row, 1);
    grid->addWidget(LCurrency, row, 2);
    grid->addWidget(CurrencyFrame, row++, 3);
    grid->addWidget(CBAmountFromParent, row++, 1, 1, 3);
    grid->addWidget(LPaymentMode, row, 0);
    grid->addWidget(CBPaymentMode, row++, 1);
    grid->addWidget(LRemittersAccount, row, 0);
    grid->addWidget(CBRemittersAccount, row++, 1, 1, 3);
    grid->addWidget(LRemitter, row, 0);
    grid->addWidget(CBRemitter, row, 1, 1, 3);
    grid->addWidget(SBRemitter, row++, 4);
    grid->addWidget(LRemitterRoom, row++, 1, 1, 4);
    grid->addWidget(LAgreement, row, 0);
    grid->addWidget(EAgreement, row++, 1, 1, 4);
    grid->addWidget(LAgreementRoom, row++, 1, 1, 4);
    grid->addWidget(CBPrintWithParent, row++, 1, 1, 3);
    grid->addWidget(LAttachedTo, row++, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(GBForm);

    GBSettings = new QGroupBox(Body);
    GBSettings->setObjectName("GBSettings");
    auto* settings = new QGridLayout(GBSettings);
    CBPrintOnForm = new QCheckBox(GBSettings);
    CBPrintOnForm->setObjectName("CBPrintOnForm");
    auto* panel1 = new QWidget(GBSettings);
    panel1->setObjectName("Panel1");
    auto* directions = new QHBoxLayout(panel1);
    directions->setContentsMargins(0, 0, 0, 0);
    RBOutgoing = new QRadioButton(panel1);
    RBOutgoing->setObjectName("RBOutgoing");
    RBIncoming = new QRadioButton(panel1);
    RBIncoming->setObjectName("RBIncoming");
    directions->addWidget(RBOutgoing);
    directions->addWidget(RBIncoming);
    directions->addStretch(1);
    LTransactionType = MakeLabel(GBSettings, "LTransactionType", RBOutgoing);
    auto* panel2 = new QWidget(GBSettings);
    panel2->setObjectName("Panel2");
    auto* purposes = new QHBoxLayout(panel2);
    purposes->setContentsMargins(0, 0, 0, 0);
    RBPostal = new QRadioButton(panel2);
    RBPostal->setObjectName("RBPostal");
    RBForCustomer = new QRadioButton(panel2);
    RBForCustomer->setObjectName("RBForCustomer");
    purposes->addWidget(RBPostal);
    purposes->addWidget(RBForCustomer);
    purposes->addStretch(1);
    LFormPurpose = MakeLabel(GBSettings, "LFormPurpose", RBPostal);
    settings->addWidget(CBPrintOnForm, 0, 0, 1, 2);
    settings->addWidget(LTransactionType, 1, 0);
    settings->addWidget(panel1, 1, 1);
    settings->addWidget(LFormPurpose, 2, 0);
    settings->addWidget(panel2, 2, 1);
    settings->setColumnStretch(1, 1);
    layout->addWidget(GBSettings);
    layout->addStretch(1);

    SetTabChain({CBRecipient, SBRecipient, CBRecipientsAccount, EAmount, CurrencyFrame,
                 CBAmountFromParent, CBPaymentMode, CBRemittersAccount, CBRemitter, SBRemitter,
                 EAgreement, CBPrintWithParent, CBPrintOnForm, RBOutgoing, RBIncoming, RBPostal,
                 RBForCustomer});

    AttachedToLabel = LAttachedTo;
    PrintWithParentBox = CBPrintWithParent;
    AmountEdit = EAmount;
    SetNumberField(AmountEdit, kPaymentAmountField);
    SetValueField(CBRecipientsAccount, TValueKind::BankAccount);
    SetValueField(CBRemittersAccount, TValueKind::BankAccount);
    AmountFromParentBox = CBAmountFromParent;
    CurrencyEdit = CurrencyFrame;
    AgreementEdit = EAgreement;

    auto guarded = [this](void (TRemittanceWnd::*handler)()) {
        return [this, handler] { RunShowingErrors([this, handler] { (this->*handler)(); }); };
    };
    connect(RBIncoming, &QRadioButton::clicked, this, guarded(&TRemittanceWnd::RBIncomingClick));
    connect(RBOutgoing, &QRadioButton::clicked, this, guarded(&TRemittanceWnd::RBIncomingClick));
    connect(RBPostal, &QRadioButton::clicked, this, [this] {
        if (!Loading)
            UpdateControls();
    });
    connect(RBForCustomer, &QRadioButton::clicked, this, [this] {
        if (!Loading)
            UpdateControls();
    });
    connect(CBPaymentMode, &QComboBox::activated, this, [this] { UpdateControls(); });
    connect(CBAmountFromParent, &QCheckBox::clicked, this,
            guarded(&TRemittanceWnd::ApplyAmountFromParent));
    connect(SBRecipient, &QToolButton::clicked, this, guarded(&TRemittanceWnd::SBRecipientClick));
    connect(SBRemitter, &QToolButton::clicked, this, guarded(&TRemittanceWnd::SBRemitterClick));
    for (QComboBox* party : {CBRecipient, CBRemitter})
        connect(party, &QComboBox::editTextChanged, this, guarded(&TRemittanceWnd::ShowSlipRoom));
    connect(EAgreement, &QLineEdit::textChanged, this, guarded(&TRemittanceWnd::ShowSlipRoom));
    OnShellLoaded();
}

void TRemittanceWnd::SetMode(int mode) {
    TBasePaymentDocWnd::SetMode(mode);
    Document = dynamic_cast<TRemittanceForm*>(CurrentObject);
    setWindowTitle(Text("RemittanceWnd"));
    SBRemitter->setAccessibleName(Text("SBRemitterName"));
    SBRecipient->setAccessibleName(Text("SBRecipientName"));
    CBPaymentMode->setItemText(0, Text("Transfer"));
    CBPaymentMode->setItemText(1, Text("Cash"));
    if (Document == nullptr)
        return;
    if (mode == 1 && StoredId != 0) {
        Document->Id = StoredId;
        Document->LoadFrom(Services().Database.Server(), 2);
    }
    LoadControls(true);
    UpdateControls();
    ApplyAmountFromParent();
    TakeSnapshot();
}

TPaymentDocument* TRemittanceWnd::GetDocument() const {
    return Document;
}

void TRemittanceWnd::FillPartyLists() {
    const TMySettings& settings = Services().Settings;
    TCustomer seller;
    seller.Name = textconv::Utf8ToUtf16(settings.Name);
    seller.Address = textconv::Utf8ToUtf16(settings.Address);
    // Without seller data there is nothing to offer (not a lone comma).
    QStringList sellerName;
    if (!seller.Name.IsBlank() || !seller.Address.IsBlank())
        sellerName << QString::fromStdU16String(seller.GetNameAndAddress());
    QStringList accounts;
    for (const std::string& account : settings.Accounts)
        accounts << QString::fromStdString(account);
    const bool outgoing = Direction == kTransactionOutgoing;
    SetList(CBRecipient, outgoing ? QStringList() : sellerName);
    SetList(CBRecipientsAccount, outgoing ? QStringList() : accounts);
    SetList(CBRemitter, outgoing ? sellerName : QStringList());
    SetList(CBRemittersAccount, outgoing ? accounts : QStringList());
}

void TRemittanceWnd::LoadControls(bool first) {
    Loading = true;
    struct TLoadingOff {
        bool& flag;
        ~TLoadingOff() { flag = false; }
    } off{Loading};
    TBasePaymentDocWnd::LoadControls(first);
    if (Document == nullptr)
        return;
    Direction = Document->GetTransactionType();
    FillPartyLists();
    SetText(CBRecipient, Document->GetRecipientText());
    SetText(CBRemitter, Document->GetRemitterText());
    SetText(CBRecipientsAccount, Document->GetRecipientAccount());
    SetText(CBRemittersAccount, Document->GetRemitterAccount());
    CBPaymentMode->setCurrentIndex(Document->GetPaymentMode() == kPaymentModeTransfer ? 0 : 1);
    RBOutgoing->setChecked(Direction == kTransactionOutgoing);
    RBIncoming->setChecked(Direction != kTransactionOutgoing);
    RBPostal->setChecked(Document->GetPurpose() == kPurposePostOffice);
    RBForCustomer->setChecked(Document->GetPurpose() != kPurposePostOffice);
    if (first)
        CBPrintOnForm->setChecked(Services().Settings.RemittancePrintOnForm);
}

void TRemittanceWnd::UpdateControls() {
    TBasePaymentDocWnd::UpdateControls();
    const bool attached = Document != nullptr && Document->GetParentInvoice() != nullptr;
    const bool postal = RBPostal->isChecked();
    const bool forCustomer = RBForCustomer->isChecked();
    const bool incoming = Direction == kTransactionIncoming;
    const bool cash = CBPaymentMode->currentIndex() == 1;
    CBRemitter->setEnabled(!attached && !postal);
    CBRecipient->setEnabled(!attached);
    SBRemitter->setEnabled(!attached && !postal && incoming);
    SBRecipient->setEnabled(!attached && !incoming);
    CBRemittersAccount->setEnabled(!((attached && !incoming) || postal || (forCustomer && cash)));
    CBRecipientsAccount->setEnabled(!(attached && incoming));
    SetSimple(CBRemittersAccount, RBIncoming->isChecked());
    SetSimple(CBRecipientsAccount, RBOutgoing->isChecked());
    LRemittersAccount->setEnabled(!(postal || (forCustomer && cash)));
    LRemitter->setEnabled(!postal);
    LTransactionType->setEnabled(!attached);
    RBIncoming->setEnabled(!attached);
    RBOutgoing->setEnabled(!attached);
    const bool purposeOn = RBIncoming->isChecked();
    LFormPurpose->setEnabled(purposeOn);
    RBPostal->setEnabled(purposeOn);
    RBForCustomer->setEnabled(purposeOn);
    LPaymentMode->setEnabled(forCustomer);
    CBPaymentMode->setEnabled(forCustomer);
    ShowSlipRoom();
}

namespace {

// The texts the slip writes into its rows of boxes, with the field each
// is typed in; the payer's only for a customer's payment, which the slip
// names.
struct TSlipText {
    QWidget* field;
    QLabel* room;
    QString text;
    TSlipTextField rows;
};

}  // namespace

void TRemittanceWnd::ShowSlipRoom() {
    const std::vector<TSlipText> texts = {
        {CBRecipient, LRecipientRoom, CBRecipient->currentText(), kPartyOnSlip},
        {CBRemitter, LRemitterRoom, RBPostal->isChecked() ? QString() : CBRemitter->currentText(),
         kPartyOnSlip},
        {EAgreement, LAgreementRoom, EAgreement->text(), kTitleOnSlip}};
    for (const TSlipText& slip : texts) {
        const std::optional<TSlipFieldRoom> room =
            slip.text.trimmed().isEmpty() ? std::nullopt
                                          : SlipFieldRoom(TrimmedWide(slip.text), slip.rows);
        if (!room) {
            slip.room->clear();
            continue;
        }
        const QString count = QString::number(room->characters);
        slip.room->setText(room->fits ? Text("SlipRoomLeft").replace("%s", count)
                                      : Text("SlipRoomOver").replace("%s", count));
        slip.room->setStyleSheet(room->fits ? QString() : QStringLiteral("color: #b00000"));
    }
}

bool TRemittanceWnd::SlipTextsAccepted() {
    const std::vector<TSlipText> texts = {
        {CBRecipient, nullptr, CBRecipient->currentText(), kPartyOnSlip},
        {CBRemitter, nullptr, RBPostal->isChecked() ? QString() : CBRemitter->currentText(),
         kPartyOnSlip},
        {EAgreement, nullptr, EAgreement->text(), kTitleOnSlip}};
    const auto caption = [](const QLabel* label) { return label->text().remove(':').trimmed(); };
    const QLabel* const labels[] = {LRecipient, LRemitter, LAgreement};
    for (size_t i = 0; i < texts.size(); ++i) {
        const TSlipText& slip = texts[i];
        if (slip.text.trimmed().isEmpty() || !slip.field->isEnabled())
            continue;
        const std::optional<TSlipFieldRoom> room = SlipFieldRoom(TrimmedWide(slip.text), slip.rows);
        if (!room || room->fits)
            continue;
        ErrorAboutField(Text("SlipTextTooLong")
                            .replace("%1", caption(labels[i]))
                            .replace("%2", QString::number(room->characters)),
                        slip.field);
        return false;
    }
    // A cash deposit (or a postal payment) writes the amount in words into
    // one row.
    const bool transfer = CBPaymentMode->currentIndex() != 1 && !RBPostal->isChecked();
    std::optional<Money> amount;
    try {
        amount = FieldAmount(EAmount);
    } catch (const std::exception&) {
        // Not a number: the amount's own check refuses it.
    }
    if (!transfer && amount &&
        !SlipAmountWordsFit(Services().Database.Server(), *amount,
                            static_cast<uint32_t>(CurrencyFrame->GetCurrencyId()))
             .value_or(true)) {
        ErrorAboutField(Text("SlipAmountTooLong").replace("%1", EAmount->text().trimmed()),
                        EAmount);
        return false;
    }
    for (QComboBox* account : {CBRecipientsAccount, CBRemittersAccount}) {
        if (!account->isEnabled())
            continue;
        const std::string digits =
            TRemittanceFormScript::DigitsOnly(TrimmedWide(account->currentText()));
        if (digits.size() <= kSlipAccountDigits)
            continue;
        ErrorAboutField(Text("SlipAccountTooLong")
                            .replace("%1", account->currentText().trimmed())
                            .replace("%2", QString::number(digits.size())),
                        account);
        return false;
    }
    return true;
}

void TRemittanceWnd::Print(bool saveFirst, bool reopen) {
    if (SlipTextsAccepted())
        TBasePaymentDocWnd::Print(saveFirst, reopen);
}

void TRemittanceWnd::Preview(bool saveFirst, bool reopen) {
    if (SlipTextsAccepted())
        TBasePaymentDocWnd::Preview(saveFirst, reopen);
}

void TRemittanceWnd::DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email) {
    if (SlipTextsAccepted())
        TBasePaymentDocWnd::DoPDF(saveFirst, reopen, imageMode, sign, email);
}

void TRemittanceWnd::RBIncomingClick() {
    if (Loading)
        return;
    const uint32_t previous = Direction;
    if (RBIncoming->isChecked()) {
        Direction = kTransactionIncoming;
    } else {
        Direction = kTransactionOutgoing;
        RBForCustomer->setChecked(true);
    }
    UpdateControls();
    if (Direction == previous)
        return;
    const QString remitter = CBRemitter->currentText();
    const QString remitterAccount = CBRemittersAccount->currentText();
    const QString recipient = CBRecipient->currentText();
    const QString recipientAccount = CBRecipientsAccount->currentText();
    FillPartyLists();
    CBRemitter->setEditText(recipient);
    CBRecipient->setEditText(remitter);
    CBRemittersAccount->setEditText(recipientAccount);
    CBRecipientsAccount->setEditText(remitterAccount);
}

void TRemittanceWnd::TakePicked(QComboBox* party, QComboBox* account) {
    if (std::unique_ptr<TCustomer> customer = PickCustomer()) {
        party->setEditText(QString::fromStdU16String(customer->GetNameAndAddress()));
        account->setEditText(QString::fromStdU16String(customer->BankAccount.GetValue()));
    }
}

void TRemittanceWnd::SBRecipientClick() {
    if (RBOutgoing->isChecked())
        TakePicked(CBRecipient, CBRecipientsAccount);
}

void TRemittanceWnd::SBRemitterClick() {
    if (RBIncoming->isChecked())
        TakePicked(CBRemitter, CBRemittersAccount);
}

bool TRemittanceWnd::ValidateObject(bool check) {
    // An account typed whose check digits fail is kept only when the user
    // says so, as in every account field; before anything goes into the
    // form. One taken from the list or a party was asked about where it was
    // typed.
    if (check)
        for (QComboBox* account : {CBRecipientsAccount, CBRemittersAccount})
            if (account->isEnabled() && account->lineEdit()->isModified() &&
                !TypedValueAccepted(account))
                return false;
    if (!TBasePaymentDocWnd::ValidateObject(check) || Document == nullptr)
        return false;
    Document->SetPaymentMode(CBPaymentMode->currentIndex() == 1 ? kPaymentModeCash
                                                                : kPaymentModeTransfer);
    Document->SetTransactionType(RBIncoming->isChecked() ? kTransactionIncoming
                                                         : kTransactionOutgoing);
    Document->SetPurpose(RBForCustomer->isChecked() ? kPurposeCustomer : kPurposePostOffice);
    Document->SetRemitterText(TrimmedWide(CBRemitter->currentText()));
    Document->SetRemitterAccount(TrimmedWide(CBRemittersAccount->currentText()));
    Document->SetRecipientText(TrimmedWide(CBRecipient->currentText()));
    Document->SetRecipientAccount(TrimmedWide(CBRecipientsAccount->currentText()));
    // A customer's transfer keeps the customer's account in the parent's
    // party, where the parent's printout and later forms find it. Only when
    // the form moves money the parent's way: otherwise that party is the
    // seller, whose account the customer's must not replace.
    TBasicInvoice* parent = Document->GetParentInvoice();
    if (parent != nullptr && Document->GetPurpose() == kPurposeCustomer &&
        Document->GetPaymentMode() == kPaymentModeTransfer) {
        const bool outgoing = Document->GetTransactionType() == kTransactionOutgoing;
        const bool parentOutgoing = parent->GetBalanceAmount() < 0;
        TCustomer* customer = outgoing ? parent->GetPayee() : parent->GetPayer();
        if (customer != nullptr && outgoing == parentOutgoing)
            customer->BankAccount =
                TrimmedWide((outgoing ? CBRecipientsAccount : CBRemittersAccount)->currentText());
    }
    if (check && (!AccountsKeptAsTyped() || !SlipTextsAccepted()))
        return false;
    if (!check)
        return true;
    const uint32_t blanks = Document->CheckBlanks();
    const bool blanksAgreed =
        blanks == 0 ||
        (ConfirmBlank((blanks & kBlankRemitter) != 0, Text("RemitterBlankPrompt"),
                      Text("RemitterBlankError"), CBRemitter) &&
         ConfirmBlank((blanks & kBlankRemitterAccount) != 0, Text("RemittersAccountBlankPrompt"),
                      Text("RemittersAccountBlankError"), CBRemittersAccount) &&
         ConfirmBlank((blanks & kBlankRecipient) != 0, Text("RecipientBlankPrompt"),
                      Text("RecipientBlankError"), CBRecipient) &&
         ConfirmBlank((blanks & kBlankRecipientAccount) != 0, Text("RecipientsAccountBlankPrompt"),
                      Text("RecipientsAccountBlankError"), CBRecipientsAccount) &&
         ConfirmBlank((blanks & kBlankAmount) != 0, Text("PayableAmountBlankPrompt"),
                      Text("PayableAmountBlankError"), EAmount));
    return blanksAgreed && ParentAccountChangesAgreed();
}

namespace {

QString LabelCaption(const QLabel* label) {
    return label->text().remove(':').trimmed();
}

QString ParentName(const TBasicInvoice& parent) {
    const TBasicDocumentData* data = parent.GetData();
    return QString::fromStdU16String(GetDocumentTypeCaption(parent.GetKind())) + " " +
           (data != nullptr ? QString::fromStdU16String(data->Number.GetValue()) : QString());
}

}  // namespace

bool TRemittanceWnd::AccountsKeptAsTyped() {
    const TBasicInvoice* parent = Document->GetParentInvoice();
    if (parent == nullptr)
        return true;
    const std::pair<QComboBox*, WideString> fields[] = {
        {CBRemittersAccount, Document->GetRemitterAccount()},
        {CBRecipientsAccount, Document->GetRecipientAccount()}};
    const QLabel* const labels[] = {LRemittersAccount, LRecipientsAccount};
    for (size_t i = 0; i < std::size(fields); ++i) {
        QComboBox* field = fields[i].first;
        const WideString typed = TrimmedWide(field->currentText());
        if (!field->isEnabled() || typed == fields[i].second)
            continue;
        ErrorAboutField(Text("AccountFromParentFixed")
                            .replace("%1", LabelCaption(labels[i]))
                            .replace("%2", ParentName(*parent))
                            .replace("%3", QString::fromStdU16String(fields[i].second))
                            .replace("%4", QString::fromStdU16String(typed)),
                        field);
        return false;
    }
    return true;
}

bool TRemittanceWnd::ParentAccountChangesAgreed() {
    FStoreParentAccounts = false;
    TBasicInvoice* parent = Document->GetParentInvoice();
    if (parent == nullptr)
        return true;
    const std::pair<TCustomer*, const WideString*> sides[] = {
        {parent->GetPayer(), &ParentPayerAccount}, {parent->GetPayee(), &ParentPayeeAccount}};
    const std::pair<QComboBox*, QLabel*> fields[] = {{CBRemittersAccount, LRemittersAccount},
                                                     {CBRecipientsAccount, LRecipientsAccount}};
    bool changed = false;
    for (size_t i = 0; i < std::size(sides); ++i) {
        TCustomer* party = sides[i].first;
        if (party == nullptr || party->BankAccount.GetValue() == *sides[i].second)
            continue;
        changed = true;
        const QString question =
            Text("ParentAccountChangePrompt")
                .replace("%1", LabelCaption(fields[i].second))
                .replace("%2", QString::fromStdU16String(party->BankAccount.GetValue()))
                .replace("%3", ParentName(*parent))
                .replace("%4", QString::fromStdU16String(*sides[i].second));
        if (AskChoice(question, kMbIconExclamation, Text("BChangeParentAccount"),
                      Text("BBackToAccount")) != kIdYes) {
            TFieldPlace(fields[i].first).Focus();
            return false;
        }
    }
    FStoreParentAccounts = changed;
    return true;
}

void TRemittanceWnd::StoreLinkedValues() {
    TBasicInvoice* parent = Document != nullptr ? Document->GetParentInvoice() : nullptr;
    if (!std::exchange(FStoreParentAccounts, false) || parent == nullptr)
        return;
    Network::TDatabaseClient& client = Services().Database.Client();
    for (const auto& [party, kept] :
         {std::pair<TCustomer*, WideString*>{parent->GetPayer(), &ParentPayerAccount},
          std::pair<TCustomer*, WideString*>{parent->GetPayee(), &ParentPayeeAccount}}) {
        if (party == nullptr || party->Id == 0 || party->BankAccount.GetValue() == *kept)
            continue;
        // The account column alone: whatever else of the parent is being
        // edited stays for the parent's own save.
        const TSmartColsRange before = party->GetChangedColumns();
        TSmartColsRange account;
        account.Include(static_cast<uint32_t>(party->BankAccount.GetFieldId()));
        party->SetChangedColumns(account);
        try {
            party->BuildSaveRequest(client, true, std::nullopt);
            client.PostText();
        } catch (...) {
            party->SetChangedColumns(before);
            throw;
        }
        party->SetChangedColumns(before);
        // Stored: a later cancel keeps it.
        *kept = party->BankAccount.GetValue();
    }
}

void TRemittanceWnd::BuildDocument(const TPrinterPage& sheet, TMarkupLines& markup) {
    TRemittanceFormScript script(sheet, Services().Database.Server());
    script.Document = Document;
    script.ApplySettings(Services().Settings);
    script.PrintOnForm = CBPrintOnForm->isChecked();
    script.Make(markup);
}

void TRemittanceWnd::SetOwnerLink() {
    if (Document == nullptr)
        return;
    if (const TBasicInvoice* parent = Document->GetParentInvoice())
        Document->ListOwner = parent->InvoiceDataLink.GetValue();
}

void TRemittanceWnd::AttachToLoadedParent(TBasicInvoice& parent) {
    if (Document != nullptr && parent.GetRemittanceForms() != nullptr)
        parent.GetRemittanceForms()->AddItem(Document);
}

void TRemittanceWnd::TakeSnapshot() {
    TBasePaymentDocWnd::TakeSnapshot();
    const TBasicInvoice* parent = Document != nullptr ? Document->GetParentInvoice() : nullptr;
    const TCustomer* payer = parent != nullptr ? parent->GetPayer() : nullptr;
    const TCustomer* payee = parent != nullptr ? parent->GetPayee() : nullptr;
    ParentPayerAccount = payer != nullptr ? payer->BankAccount.GetValue() : WideString();
    ParentPayeeAccount = payee != nullptr ? payee->BankAccount.GetValue() : WideString();
}

void TRemittanceWnd::RestoreSnapshot() {
    TBasePaymentDocWnd::RestoreSnapshot();
    TBasicInvoice* parent = Document != nullptr ? Document->GetParentInvoice() : nullptr;
    if (parent == nullptr)
        return;
    // Only a changed account is written, so an untouched party stays
    // unchanged for the parent's next save.
    auto restore = [](TCustomer* party, const WideString& account) {
        if (party != nullptr && party->BankAccount.GetValue() != account)
            party->BankAccount = account;
    };
    restore(parent->GetPayer(), ParentPayerAccount);
    restore(parent->GetPayee(), ParentPayeeAccount);
}

bool TRemittanceWnd::HasOwnerLink() const {
    return Document != nullptr && Document->ListOwner.GetValue() != 0;
}

uint32_t TRemittanceWnd::GetOwnerId() const {
    return Document != nullptr ? Document->ListOwner.GetValue() : 0;
}

void TRemittanceWnd::showEvent(QShowEvent* event) {
    TBasePaymentDocWnd::showEvent(event);
    for (QWidget* field : std::initializer_list<QWidget*>{
             CBRecipient, CBRecipientsAccount, EAmount, CBRemittersAccount, CBRemitter, EAgreement})
        if (field->isEnabled()) {
            field->setFocus();
            return;
        }
}
