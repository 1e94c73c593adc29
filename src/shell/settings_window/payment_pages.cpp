// The remittance-form, payment-receipt, payments and digital-signature pages.

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <iterator>
#include <string>

#include "shell/services/document_output.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/page_support.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/services_window.h"
#include "ui_settings_page_digital_signature.h"
#include "ui_settings_page_payment_receipts.h"
#include "ui_settings_page_payments.h"
#include "ui_settings_page_slips.h"

namespace {

// The seller pays the customer: the form always goes to the customer.
constexpr int kRemittanceOutgoing = 1;
// RemittanceAutoCreateOption of the three buttons, in their order.
constexpr int kRemittanceOptions[] = {1, 2, 4};
// PaymentReceiptAutoCreateOption of the two buttons, in their order.
constexpr int kPaymentReceiptOptions[] = {1, 2};

// The index of `value` in `options`; -1 when it is none of them.
template <size_t N>
int OptionIndex(const int (&options)[N], int value) {
    // The position links a stored option to its radio button. In {1, 2, 4} the value 4 gives 2,
    // while 3 is not found and gives -1, which CheckOnlyRadio shows as no button checked.
    const int* found = std::find(std::begin(options), std::end(options), value);
    return found == std::end(options) ? -1 : static_cast<int>(found - std::begin(options));
}

}  // namespace

// --- Remittance forms ---

TSettingsPageSlips::TSettingsPageSlips(const TApplicationServices& services, QWidget* parent)
    : TSettingsFrame(services, parent), FUi(std::make_unique<Ui::SettingsPageSlips>()) {
    FUi->setupUi(this);
    // Each of the three frames may be null, and they are tested one by one, so the page works with
    // whichever of them could be hosted.
    FRemittanceType =
        HostFrameAs<TOptionComboTarget>("TRemittanceTypeFrame", FUi->RemittanceTypeFrameSlot);
    FRemittancePurpose =
        HostFrameAs<TOptionComboTarget>("TRemittancePurposeFrame", FUi->RemittancePurposeFrameSlot);
    FRemittancePaymentMode = HostFrameAs<TOptionComboTarget>("TRemittancePaymentModeFrame",
                                                             FUi->RemittancePaymentModeFrameSlot);
    // RemittanceTypeChanged uses FRemittanceType without a test, which holds because only this
    // frame's callback calls it.
    if (FRemittanceType != nullptr)
        FRemittanceType->SetOnChange([this] { RemittanceTypeChanged(); });
    // The clicked signal comes from the user's toggling only; loading the page has to call
    // UpdateControls on its own.
    connect(FUi->CBRemittanceAutoCreate, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    Translate();
}

TSettingsPageSlips::~TSettingsPageSlips() = default;

// Fills the page from the settings. The controls that depend on others are brought into line at
// the end, once all values are in place.
void TSettingsPageSlips::LoadSettings() {
    const TMySettings& settings = Services().Settings;
    if (FRemittanceType != nullptr)
        FRemittanceType->SetValue(settings.RemittanceType);
    // The purpose is set after the type. Should setting an outgoing type report a change,
    // RemittanceTypeChanged resets the purpose to 0, and the stored purpose then still replaces
    // that value. In the opposite order it would be lost.
    if (FRemittancePurpose != nullptr)
        FRemittancePurpose->SetValue(settings.RemittancePurpose);
    if (FRemittancePaymentMode != nullptr)
        FRemittancePaymentMode->SetValue(settings.RemittancePaymentMode);
    FUi->CBRemittancePrintWithParent->setChecked(settings.RemittancePrintWithParent);
    FUi->CBRemittanceAutoCreate->setChecked(settings.RemittanceAutoCreate);
    // The buttons stand in the order of kRemittanceOptions, and SaveSettings must list them in the
    // same order. A stored 2 is at index 1 and checks the cash-on-delivery button.
    CheckOnlyRadio({FUi->RBRemittanceAutoCreateTransfer, FUi->RBRemittanceAutoCreateCashOnDelivery,
                    FUi->RBRemittanceAutoCreateAny},
                   OptionIndex(kRemittanceOptions, settings.RemittanceAutoCreateOption));
    FUi->CBRemittancePrintOnForm->setChecked(settings.RemittancePrintOnForm);
    FUi->ETransferTopMargin->setValue(settings.RemittanceTop);
    FUi->ETransferLeftMargin->setValue(settings.RemittanceLeft);
    FUi->ETransferCopyCount->setValue(settings.RemittanceCopyCount);
    // The setChecked calls above emit no clicked signal, so the radio buttons would otherwise keep
    // the enabled state they had before.
    UpdateControls();
}

// Copies the page back into the settings. A value whose frame is missing stays as stored, since
// nothing on the page could have changed it.
void TSettingsPageSlips::SaveSettings() {
    TMySettings& settings = Services().Settings;
    if (FRemittanceType != nullptr)
        settings.RemittanceType = FRemittanceType->GetValue();
    if (FRemittancePurpose != nullptr)
        settings.RemittancePurpose = FRemittancePurpose->GetValue();
    if (FRemittancePaymentMode != nullptr)
        settings.RemittancePaymentMode = FRemittancePaymentMode->GetValue();
    settings.RemittancePrintWithParent = FUi->CBRemittancePrintWithParent->isChecked();
    settings.RemittanceAutoCreate = FUi->CBRemittanceAutoCreate->isChecked();
    // No option checked (a stored value of none of them) keeps the stored one.
    if (const int checked = CheckedRadio({FUi->RBRemittanceAutoCreateTransfer,
                                          FUi->RBRemittanceAutoCreateCashOnDelivery,
                                          FUi->RBRemittanceAutoCreateAny});
        checked >= 0)
        settings.RemittanceAutoCreateOption = kRemittanceOptions[checked];
    settings.RemittancePrintOnForm = FUi->CBRemittancePrintOnForm->isChecked();
    settings.RemittanceTop = FUi->ETransferTopMargin->value();
    settings.RemittanceLeft = FUi->ETransferLeftMargin->value();
    settings.RemittanceCopyCount = FUi->ETransferCopyCount->value();
}

// Brings the dependent controls into line with the present choices. It changes only whether they
// are enabled, never their values, so it may be called at any time and any number of times.
void TSettingsPageSlips::UpdateControls() {
    // Both frames are needed: one tells the type, the other is switched. For an outgoing
    // remittance the purpose is fixed and cannot be chosen.
    if (FRemittanceType != nullptr && FRemittancePurpose != nullptr)
        FRemittancePurpose->SetEnabled(FRemittanceType->GetValue() != kRemittanceOutgoing);
    const bool autoCreate = FUi->CBRemittanceAutoCreate->isChecked();
    FUi->RBRemittanceAutoCreateTransfer->setEnabled(autoCreate);
    FUi->RBRemittanceAutoCreateCashOnDelivery->setEnabled(autoCreate);
    FUi->RBRemittanceAutoCreateAny->setEnabled(autoCreate);
}

// Choosing the outgoing type sets the purpose to 0 before UpdateControls disables it, so a purpose
// picked earlier is not kept behind a disabled control. Changing the type back enables the choice
// again but does not restore the earlier purpose.
void TSettingsPageSlips::RemittanceTypeChanged() {
    if (FRemittancePurpose != nullptr && FRemittanceType->GetValue() == kRemittanceOutgoing)
        FRemittancePurpose->SetValue(0);
    UpdateControls();
}

// --- Payment receipts ---

TSettingsPagePaymentReceipts::TSettingsPagePaymentReceipts(const TApplicationServices& services,
                                                           QWidget* parent)
    : TSettingsFrame(services, parent), FUi(std::make_unique<Ui::SettingsPagePaymentReceipts>()) {
    FUi->setupUi(this);
    connect(FUi->CBPaymentReceiptAutoCreate, &QCheckBox::clicked, this,
            [this] { UpdateControls(); });
    Translate();
}

TSettingsPagePaymentReceipts::~TSettingsPagePaymentReceipts() = default;

void TSettingsPagePaymentReceipts::LoadSettings() {
    const TMySettings& settings = Services().Settings;
    FUi->CBPaymentReceiptPrintWithParent->setChecked(settings.PaymentReceiptPrintWithParent);
    FUi->CBPaymentReceiptAutoCreate->setChecked(settings.PaymentReceiptAutoCreate);
    // A stored 1 checks the paid-in-cash button and a 2 the other one. Any other value checks
    // neither, and SaveSettings then leaves it as it is.
    CheckOnlyRadio({FUi->RBPaymentReceiptAutoCreatePaidInCash, FUi->RBPaymentReceiptAutoCreateAny},
                   OptionIndex(kPaymentReceiptOptions, settings.PaymentReceiptAutoCreateOption));
    UpdateControls();
}

void TSettingsPagePaymentReceipts::SaveSettings() {
    TMySettings& settings = Services().Settings;
    settings.PaymentReceiptPrintWithParent = FUi->CBPaymentReceiptPrintWithParent->isChecked();
    settings.PaymentReceiptAutoCreate = FUi->CBPaymentReceiptAutoCreate->isChecked();
    // The index found here is a position, not the option itself: the second button has index 1 and
    // is stored as 2. With -1 the array must not be read, hence the test.
    if (const int checked = CheckedRadio(
            {FUi->RBPaymentReceiptAutoCreatePaidInCash, FUi->RBPaymentReceiptAutoCreateAny});
        checked >= 0)
        settings.PaymentReceiptAutoCreateOption = kPaymentReceiptOptions[checked];
}

// The option can be chosen only while receipts are created automatically. The checked button stays
// checked when disabled, so the option is still saved and is back when the box is checked again.
void TSettingsPagePaymentReceipts::UpdateControls() {
    const bool autoCreate = FUi->CBPaymentReceiptAutoCreate->isChecked();
    FUi->RBPaymentReceiptAutoCreatePaidInCash->setEnabled(autoCreate);
    FUi->RBPaymentReceiptAutoCreateAny->setEnabled(autoCreate);
}

// --- Payments ---

TSettingsPagePayments::TSettingsPagePayments(const TApplicationServices& services, QWidget* parent)
    : TSettingsFrame(services, parent), FUi(std::make_unique<Ui::SettingsPagePayments>()) {
    FUi->setupUi(this);
    connect(FUi->CBStorePaymentInformation, &QCheckBox::clicked, this,
            [this] { UpdateControls(); });
    Translate();
}

TSettingsPagePayments::~TSettingsPagePayments() = default;

void TSettingsPagePayments::LoadSettings() {
    const TMySettings& settings = Services().Settings;
    FUi->CBStorePaymentInformation->setChecked(settings.StorePaymentInformation);
    FUi->CBCash->setChecked(settings.CashAutoPaid);
    FUi->CBAccount->setChecked(settings.TransferAutoPaid);
    FUi->CBPaidInCash->setChecked(settings.PaidInCashAutoPaid);
    FUi->CBAccountSettled->setChecked(settings.PaidByTransferAutoPaid);
    FUi->CBCard->setChecked(settings.CardAutoPaid);
    FUi->CBCashOnDelivery->setChecked(settings.CashOnDeliveryAutoPaid);
    FUi->CBCompensation->setChecked(settings.CompensationAutoPaid);
    FUi->CBSkip->setChecked(settings.SkipAutoPaid);
    // The setChecked calls above do not emit clicked, so the dependent boxes are updated here.
    UpdateControls();
}

// The boxes for the payment modes are saved whether enabled or not. Clearing the box for storing
// payment information therefore does not wipe them.
void TSettingsPagePayments::SaveSettings() {
    TMySettings& settings = Services().Settings;
    settings.StorePaymentInformation = FUi->CBStorePaymentInformation->isChecked();
    settings.CashAutoPaid = FUi->CBCash->isChecked();
    settings.TransferAutoPaid = FUi->CBAccount->isChecked();
    settings.PaidInCashAutoPaid = FUi->CBPaidInCash->isChecked();
    settings.PaidByTransferAutoPaid = FUi->CBAccountSettled->isChecked();
    settings.CardAutoPaid = FUi->CBCard->isChecked();
    settings.CashOnDeliveryAutoPaid = FUi->CBCashOnDelivery->isChecked();
    settings.CompensationAutoPaid = FUi->CBCompensation->isChecked();
    settings.SkipAutoPaid = FUi->CBSkip->isChecked();
}

void TSettingsPagePayments::UpdateControls() {
    const bool stored = FUi->CBStorePaymentInformation->isChecked();
    // The element type is spelled out because the list mixes labels and check boxes, from which
    // the compiler could not deduce a common type. A new payment mode's box has to be added here
    // as well as in LoadSettings and SaveSettings.
    for (QWidget* control : std::initializer_list<QWidget*>{
             FUi->LAutoPaid, FUi->LAutoPaidNote, FUi->CBCash, FUi->CBAccount, FUi->CBPaidInCash,
             FUi->CBAccountSettled, FUi->CBCard, FUi->CBCashOnDelivery, FUi->CBCompensation,
             FUi->CBSkip})
        control->setEnabled(stored);
}

// --- Digital signature ---

namespace {

// Gives an empty string when the user cancels, which ChooseCertificate takes as no choice. The
// empty caption leaves the dialog's title to Qt.
QString ChooseCertificateFile(QWidget* parent, const QString& start) {
    return QFileDialog::getOpenFileName(
        parent, QString(), start, JoinedFileFilters({TFileKind::Certificate, TFileKind::All}));
}

}  // namespace

// The file dialog is reached through FChooseFile, so ChooseCertificate relies on nothing but a
// call that takes a parent and a starting path and gives back a path or an empty string.
TSettingsPageDigitalSignature::TSettingsPageDigitalSignature(const TApplicationServices& services,
                                                             QWidget* parent)
    : TSettingsFrame(services, parent),
      FUi(std::make_unique<Ui::SettingsPageDigitalSignature>()),
      FChooseFile(ChooseCertificateFile) {
    FUi->setupUi(this);
    connect(FUi->SBFile, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { ChooseCertificate(); }); });
    Translate();
}

TSettingsPageDigitalSignature::~TSettingsPageDigitalSignature() = default;

void TSettingsPageDigitalSignature::LoadSettings() {
    const TMySettings& settings = Services().Settings;
    FUi->ECertificateFile->setText(FromUtf8(settings.CertificateFile));
    // Remembered so that Validate can tell an edited path from the stored one. It is read back
    // from the field and trimmed just as Validate does it, so the two compare equal as long as
    // nobody changes the path.
    FLoadedCertificateFile = FUi->ECertificateFile->text().trimmed();
    FUi->ESignatureReason->setText(FromUtf8(settings.SignatureReason));
    FUi->ESignatureLocation->setText(FromUtf8(settings.SignatureLocation));
    FUi->ESignatureContact->setText(FromUtf8(settings.SignatureContact));
}

void TSettingsPageDigitalSignature::SaveSettings() {
    TMySettings& settings = Services().Settings;
    settings.CertificateFile = TrimmedText(FUi->ECertificateFile->text());
    settings.SignatureReason = TrimmedText(FUi->ESignatureReason->text());
    settings.SignatureLocation = TrimmedText(FUi->ESignatureLocation->text());
    settings.SignatureContact = TrimmedText(FUi->ESignatureContact->text());
}

// Three cases pass, tried from left to right: no file, the file that was loaded, and a new one
// that proves usable. The stored path is not examined again, so a certificate that has since been
// moved or has expired does not keep the user from saving other settings.
bool TSettingsPageDigitalSignature::Validate() {
    const QString file = FUi->ECertificateFile->text().trimmed();
    return file.isEmpty() || file == FLoadedCertificateFile || CertificateAccepted(file);
}

bool TSettingsPageDigitalSignature::CertificateAccepted(const QString& file) {
    // Looked at without its password: the password is asked only when a
    // document is signed, and never for a file that cannot sign anyway.
    TDocumentOutput* output = Services().Session.DocumentOutput();
    // Without a document output nobody can judge the file. The problem text is then empty, and the
    // file counts as accepted.
    const std::string problem =
        output != nullptr ? output->SigningCertificateProblem(file.toStdString()) : std::string();
    if (problem.empty())
        return true;
    // Reached only with a problem to report. The caller needs no message of its own and just acts
    // on the false result.
    ErrorAboutField(QString::fromStdString(problem), FUi->ECertificateFile);
    return false;
}

void TSettingsPageDigitalSignature::ChooseCertificate() {
    // The dialog starts from the path now in the field, which may have been typed and not yet
    // saved. An accepted file only fills the field; the settings change when the page is saved.
    const QString chosen = FChooseFile(this, FUi->ECertificateFile->text().trimmed());
    // A chosen file that cannot sign is refused at once; the field keeps
    // what it held.
    if (!chosen.isEmpty() && CertificateAccepted(chosen))
        FUi->ECertificateFile->setText(chosen);
}
