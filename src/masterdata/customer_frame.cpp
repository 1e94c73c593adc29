#include "masterdata/customer_frame.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <cmath>
#include <utility>

#include "database/run_database.h"
#include "framework/core/canonical_text.h"
#include "lists/pick/customers_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "model/amount_text.h"
#include "model/customer.h"
#include "model/number_fields.h"
#include "model/party_items.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/text_input_limits.h"
#include "shell/toolkit/text_widths.h"
#include "shell/toolkit/typed_number_field.h"
#include "shell/toolkit/typed_value_field.h"
#include "shell/toolkit/window_registry.h"
#include "ui_customer_frame.h"

namespace {

constexpr uint32_t kNameField = 422;
constexpr uint32_t kVatIdField = 423;
constexpr uint32_t kPeselField = 432;
constexpr uint32_t kOtherCategory = 2;

// Asks about the identifier typed in `field` when its kind doubts it,
// quoting it; going back to the field is the default and puts the cursor
// there.
bool AskAboutIdentifier(const char* key, QLineEdit* field) {
    const QString text = QString::fromStdU16String(
        GLS_LngStrW(TCustomerFrame::kTextSection, key, field->text().trimmed().toStdU16String()));
    return TypedValueAccepted(field, text);
}

}  // namespace

TCustomerFrame::TCustomerFrame(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::CustomerFrame>()) {
    FUi->setupUi(this);
    EName = FUi->EName;
    MAddress = FUi->MAddress;
    ENIP = FUi->ENIP;
    EPESEL = FUi->EPESEL;
    EAccount = FUi->EAccount;
    SetValueField(ENIP, TValueKind::VatId);
    SetValueField(EPESEL, TValueKind::Pesel);
    SetValueField(EAccount, TValueKind::BankAccount);
    EDiscount = FUi->EDiscount;
    // A discount is kept with two decimals.
    SetNumberField(EDiscount, kDiscountField);
    EIDNo = FUi->EIDNo;
    EIDIssuer = FUi->EIDIssuer;
    IDDateFrame = FUi->IDDateFrame;
    // A date picked by mistake can be taken back to none.
    IDDateFrame->SetClearVisible(true);
    LName = FUi->LName;
    LAddress = FUi->LAddress;
    LNIP = FUi->LNIP;
    LPESEL = FUi->LPESEL;
    LAccount = FUi->LAccount;
    LDiscount = FUi->LDiscount;
    LIDNo = FUi->LIDNo;
    LIDIssuer = FUi->LIDIssuer;
    LIDDate = FUi->LIDDate;
    SBName = FUi->SBName;
    SBNIP = FUi->SBNIP;
    SBPESEL = FUi->SBPESEL;
    CBSupplierIsPerson = FUi->CBSupplierIsPerson;
    // The document's date of issue (right of its issuer) comes before the
    // box below both, as they are read.
    QWidget::setTabOrder(EIDIssuer, IDDateFrame->EDate);
    QWidget::setTabOrder(IDDateFrame->EDate, IDDateFrame->BChange);
    QWidget::setTabOrder(IDDateFrame->BChange, IDDateFrame->BClear);
    QWidget::setTabOrder(IDDateFrame->BClear, CBSupplierIsPerson);
    // The name is a long text; the other lines are short texts
    // (TObjectBaseWnd limits them).
    LimitTextInput(EName, TextLimits::kLongText);

    // A tax id of 13 characters ("740-001-45-44") is shown whole, whatever
    // the room the frame's window leaves.
    ENIP->setMinimumWidth(LineEditWidthFor(*ENIP, LongestTaxIdSample()));
    // So is an account of 26 digits in groups, with its country.
    EAccount->setMinimumWidth(LineEditWidthFor(*EAccount, LongestAccountSample()));
    connect(SBName, &QToolButton::clicked, this, [this] { PickFromButton(kNameField); });
    connect(SBNIP, &QToolButton::clicked, this, [this] { PickFromButton(kVatIdField); });
    connect(SBPESEL, &QToolButton::clicked, this, [this] { PickFromButton(kPeselField); });
    connect(CBSupplierIsPerson, &QCheckBox::clicked, this, [this] {
        try {
            CBSupplierIsPersonClick();
        } catch (...) {
            ShowCurrentException();
        }
    });
    UpdateLayout();
    NameControls();
}

TCustomerFrame::~TCustomerFrame() = default;

void TCustomerFrame::NameControls() {
    for (const auto& [button, key] :
         {std::pair{SBName, "SBNameName"}, std::pair{SBNIP, "SBNIPName"},
          std::pair{SBPESEL, "SBPESELName"}}) {
        const QString name = QString::fromStdString(GLS_LngStr("SUBJECTFRAME", key));
        button->setAccessibleName(name);
        button->setToolTip(name);
    }
    // The date field and its buttons are named after the label in the
    // interface's language, with every label, when the window's texts are
    // set (NameFieldsAfterTheirLabels).
    LIDDate->setBuddy(IDDateFrame);
}

bool TCustomerFrame::PersonDataApply() const {
    if (PartyMode == 1)
        return true;
    if (PartyMode != 2)
        return false;
    // Without a customer the check box stands for the category.
    return Customer != nullptr ? Customer->Category.GetValue() == kFarmerCategory
                               : CBSupplierIsPerson->isChecked();
}

void TCustomerFrame::SetPickButtonsVisible(bool visible) {
    ShowPickButtons = visible;
    UpdateLayout();
}

void TCustomerFrame::SetPartyMode(uint8_t mode) {
    PartyMode = mode;
    UpdateLayout();
}

void TCustomerFrame::UpdateLayout() {
    const bool person = PersonDataApply();
    const bool extended = PartyMode == 1 || PartyMode == 2;
    // setVisible would show a control of a frame not shown yet as a window
    // of its own; setHidden only marks it.
    SBName->setHidden(!ShowPickButtons);
    SBNIP->setHidden(!ShowPickButtons);
    SBPESEL->setHidden(!(ShowPickButtons && person));
    // The edits take the room of a hidden button through the layout.
    for (QWidget* control : {static_cast<QWidget*>(EPESEL), static_cast<QWidget*>(EAccount),
                             static_cast<QWidget*>(EIDNo), static_cast<QWidget*>(EIDIssuer),
                             static_cast<QWidget*>(IDDateFrame), static_cast<QWidget*>(LPESEL),
                             static_cast<QWidget*>(LAccount), static_cast<QWidget*>(LIDNo),
                             static_cast<QWidget*>(LIDIssuer), static_cast<QWidget*>(LIDDate)})
        control->setHidden(!extended);
    EDiscount->setHidden(PartyMode != 1);
    LDiscount->setHidden(PartyMode != 1);
    for (QWidget* control : {static_cast<QWidget*>(EPESEL), static_cast<QWidget*>(EIDNo),
                             static_cast<QWidget*>(EIDIssuer), static_cast<QWidget*>(LPESEL),
                             static_cast<QWidget*>(LIDNo), static_cast<QWidget*>(LIDIssuer),
                             static_cast<QWidget*>(LIDDate)})
        control->setEnabled(person);
    IDDateFrame->SetEnabled(person);
    CBSupplierIsPerson->setHidden(PartyMode != 2);
}

void TCustomerFrame::SetEnabled(bool enabled) {
    for (QWidget* child : findChildren<QWidget*>())
        child->setEnabled(enabled);
    setEnabled(enabled);
    if (enabled)
        UpdateLayout();
}

void TCustomerFrame::LoadFromCustomer() {
    if (Customer == nullptr)
        return;
    EName->setText(FromWide(Customer->Name.GetValue()));
    MAddress->setPlainText(FromWide(Customer->Address.GetValue()));
    ENIP->setText(FromWide(Customer->VatId.GetValue()));
    EPESEL->setText(FromWide(Customer->Pesel.GetValue()));
    EAccount->setText(FromWide(Customer->BankAccount.GetValue()));
    // A stored discount of more places than the field takes (imported) is
    // shown whole and kept while the field is left alone.
    ShowFieldNumber(EDiscount, Customer->Discount.GetValue());
    EIDNo->setText(FromWide(Customer->IdNumber.GetValue()));
    EIDIssuer->setText(FromWide(Customer->IdIssuer.GetValue()));
    IDDateFrame->SetDate(Customer->IdDate.GetValue());
    CBSupplierIsPerson->setChecked(Customer->Category.GetValue() == kFarmerCategory);
    UpdateLayout();
}

void TCustomerFrame::StoreToCustomer() {
    if (Customer == nullptr)
        return;
    Customer->Name = TrimmedWide(EName->text());
    Customer->Address = TrimmedWide(MAddress->toPlainText());
    Customer->VatId = TrimmedWide(ENIP->text());
    if (PartyMode == 1)
        Customer->Discount = FieldNumber(EDiscount);
    if (PartyMode == 1 || PartyMode == 2)
        Customer->BankAccount = TrimmedWide(EAccount->text());
    if (PersonDataApply()) {
        Customer->Pesel = TrimmedWide(EPESEL->text());
        Customer->IdNumber = TrimmedWide(EIDNo->text());
        Customer->IdIssuer = TrimmedWide(EIDIssuer->text());
        Customer->IdDate = std::floor(IDDateFrame->GetDate());
    }
}

bool TCustomerFrame::Validate() {
    if (EName->text().trimmed().isEmpty()) {
        ErrorAboutField(
            QString::fromStdU16String(GLS_LngStrW(TCustomerFrame::kTextSection, "ErrorNoName")),
            EName);
        return false;
    }
    if (PartyMode == 1 && !TypedNumberAccepted(EDiscount))
        return false;
    if (!AskAboutIdentifier("SuspectedNIPPrompt", ENIP))
        return false;
    // The account is kept for a customer and an RR supplier only; one
    // typed whose check digits fail is asked about, as in every account
    // field.
    if ((PartyMode == 1 || PartyMode == 2) && EAccount->isModified() &&
        !TypedValueAccepted(EAccount))
        return false;
    if (!PersonDataApply())
        return true;
    return AskAboutIdentifier("SuspectedPESELPrompt", EPESEL) &&
           TypedValueReads(IDDateFrame->EDate);
}

QWidget* TCustomerFrame::FieldLacking(uint32_t items) const {
    if ((items & kItemName) != 0)
        return EName;
    if ((items & kItemAddress) != 0)
        return MAddress;
    if ((items & (kItemVatId | kItemVatIdOrPesel)) != 0)
        return ENIP;
    if ((items & kItemIdNumber) != 0)
        return EIDNo;
    if ((items & kItemIdIssuer) != 0)
        return EIDIssuer;
    return nullptr;
}

void TCustomerFrame::PickCustomer(uint32_t fieldId) {
    if (Customer == nullptr)
        return;
    auto* pick = GetWindowAs<TCustomersPickWnd>("TCustomersPickWnd", ServicesOfWindow(*this));
    if (pick == nullptr)
        return;
    pick->SearchColumn = fieldId;
    pick->RunQuery();
    pick->ShowQueryResult();
    pick->SelectResultFrame->SetMultiSelect(false);
    if (ExecOver(*pick, this) != QDialog::Accepted)
        return;
    const uint32_t id = pick->SelectResultFrame->GetSelectedId(0);
    if (id == 0)
        return;
    TCustomer picked;
    picked.Id = id;
    picked.LoadFrom(ServicesOfWindow(*this).Database.Server(), 0);
    Customer->CopyValues(picked, false, true);
    LoadFromCustomer();
    if (OnCustomerPicked)
        OnCustomerPicked(*this);
}

void TCustomerFrame::PickFromButton(uint32_t fieldId) {
    try {
        PickCustomer(fieldId);
    } catch (...) {
        ShowCurrentException();
    }
}

void TCustomerFrame::CBSupplierIsPersonClick() {
    if (Customer != nullptr)
        Customer->Category = CBSupplierIsPerson->isChecked() ? kFarmerCategory : kOtherCategory;
    UpdateLayout();
}

void TCustomerFrame::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (EName->isVisible() && EName->isEnabled())
        EName->setFocus(Qt::TabFocusReason);
}
