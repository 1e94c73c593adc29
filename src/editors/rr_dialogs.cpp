/*
 * Moves values between an RR invoice and the controls of two dialogs. The caller sets `Invoice`,
 * loads the controls, runs the dialog and, after OK, calls the store method; until then the typed
 * values stay in the controls. OK first checks the typed numbers, and in the funds dialog also
 * what they come to on the invoice's lines. Showing a dialog records its values, and `done` relies
 * on that record to decide whether closing needs a question, so loading belongs before showing.
 */
#include "editors/rr_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>

#include "editors/copy_headers_frame.h"
#include "editors/option_frames.h"
#include "framework/core/display_numbers.h"
#include "model/derived_amounts.h"
#include "model/number_fields.h"
#include "model/rr_invoice.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/typed_number_field.h"
#include "ui_funds_wnd.h"
#include "ui_rr_advanced_wnd.h"

namespace {

// The value of the fund frame for which FundChanged picks the rate per unit.
constexpr int kMilkFund = 0;

// Four decimals at most: 0.001 is first written as 0.0010 and then loses its last zero.
std::string FourDecimals(double value) {
    return TrimTrailingZeros(FormatNumber(value, 4, true));
}

}  // namespace

// --- TRRAdvancedWnd ---

TRRAdvancedWnd::TRRAdvancedWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      TServicesWindow(services),
      FUi(std::make_unique<Ui::RRAdvancedWnd>()) {
    // Creates the child controls; lines that reach through FUi have to come after it.
    FUi->setupUi(this);
    setWindowFlag(Qt::Tool);
    FUi->CopyHeadersFrame->SetCountVisible(true);
    FUi->DuplicateFrame->SetClearVisible(true);
    // A refused number leaves the dialog open. QDialog's accept() ends in the virtual done(), so
    // this path also passes the check made there.
    connect(FUi->BOK, &QPushButton::clicked, this, [this] {
        if (NumberFieldsAccepted(this))
            accept();
    });
    connect(FUi->BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where the Ui class is complete: the unique_ptr in the header knows it by a forward
// declaration and could not delete it there.
TRRAdvancedWnd::~TRRAdvancedWnd() = default;

// Read from the controls, not from the invoice: the copy choices belong to the kept dialog and
// outlast the document they were made for.
int TRRAdvancedWnd::GetCopyHeaders() const {
    return FUi->CopyHeadersFrame->GetValue();
}

int TRRAdvancedWnd::GetCopyCount() const {
    return FUi->CopyHeadersFrame->GetCopyCount();
}

void TRRAdvancedWnd::LoadFromDocument() {
    if (Invoice == nullptr || Invoice->GetData() == nullptr)
        return;
    const TBasicDocumentData& data = *Invoice->GetData();
    FUi->PrintedByFrame->SetValue(static_cast<int>(data.PrintedBy.GetValue()));
    FUi->DuplicateFrame->SetDate(data.DuplicateDate.GetValue());
    // The date is loaded even when its frame is hidden; StoreToDocument makes the same test before
    // writing it back.
    const bool duplicate = data.Duplicate.GetValue() != 0;
    FUi->DuplicateFrame->setVisible(duplicate);
    FUi->LDuplicate->setVisible(duplicate);
    if (const TBasicInvoiceData* invoiceData = Invoice->GetInvoiceData())
        FUi->InvoiceModeFrame->SetValue(static_cast<int>(invoiceData->CalcMode.GetValue()));
}

void TRRAdvancedWnd::LoadPrintDefaults(const TMySettings& settings) {
    FUi->CopyHeadersFrame->SetValue(settings.DefaultPages);
    FUi->CopyHeadersFrame->SetCopyCount(settings.CopyCount);
}

void TRRAdvancedWnd::StoreToDocument() {
    if (Invoice == nullptr || Invoice->GetData() == nullptr)
        return;
    TBasicDocumentData& data = *Invoice->GetData();
    data.PrintedBy = static_cast<uint32_t>(FUi->PrintedByFrame->GetValue());
    // The field is unsigned, so a negative value from the frame would be stored as a huge number:
    // -1 would become 4294967295. The range test keeps the invoice's earlier mode instead.
    const int mode = FUi->InvoiceModeFrame->GetValue();
    if (TBasicInvoiceData* invoiceData = Invoice->GetInvoiceData();
        invoiceData && mode >= 1 && mode <= 3)
        invoiceData->CalcMode = static_cast<uint32_t>(mode);
    if (data.Duplicate.GetValue() != 0)
        data.DuplicateDate = FUi->DuplicateFrame->GetDate();
}

// --- TFundsWnd ---

TFundsWnd::TFundsWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this), FUi(std::make_unique<Ui::FundsWnd>()) {
    FUi->setupUi(this);
    setWindowFlag(Qt::Tool);
    // The percent field works with fractions: the preset 0.001 below shows as 0.1 percent.
    SetNumberField(FUi->ENetPercent, kFundPercentField);
    SetNumberField(FUi->EPerUnitRate, kFundPerUnitField);
    // The presets follow the user locale's decimal separator.
    ShowFieldNumber(FUi->ENetPercent, 0.001);
    // The last argument is the same rate as money, counted in ten-thousandths: 10 / 10000 = 0.001,
    // which matches the text shown.
    ShowAmount(FUi->EPerUnitRate, FourDecimals(0.001), 10);
    connect(FUi->CBCompensate, &QCheckBox::toggled, this, [this] { EnableControls(); });
    connect(FUi->FundFrame, &TOptionComboFrame::Changed, this,
            [this] { RunGuarded([this] { FundChanged(); }); });
    // The order matters: FundAccepted reads both fields, so each must have passed its own check
    // before. The first refusal stops the chain and leaves the dialog open.
    connect(FUi->BOK, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (TypedNumberAccepted(FUi->ENetPercent) && TypedNumberAccepted(FUi->EPerUnitRate) &&
                FundAccepted())
                accept();
        });
    });
    connect(FUi->BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // `toggled` fires on a change alone, so the starting state has to be set by hand.
    EnableControls();
}

TFundsWnd::~TFundsWnd() = default;

void TFundsWnd::EnableControls() {
    const bool on = FUi->CBCompensate->isChecked();
    // The casts bring the different control classes to the one type the braced list needs. The
    // switch itself is left out, or it could not be turned on again once it was off.
    for (QWidget* control :
         {static_cast<QWidget*>(FUi->FundFrame), static_cast<QWidget*>(FUi->LMethod),
          static_cast<QWidget*>(FUi->RBNetValue), static_cast<QWidget*>(FUi->RBMeasUnit),
          static_cast<QWidget*>(FUi->ENetPercent), static_cast<QWidget*>(FUi->EPerUnitRate),
          static_cast<QWidget*>(FUi->LNetPercent), static_cast<QWidget*>(FUi->LPerUnitRate),
          static_cast<QWidget*>(FUi->CBApproximate)})
        control->setEnabled(on);
}

void TFundsWnd::FundChanged() {
    if (FUi->FundFrame->GetValue() == kMilkFund)
        FUi->RBMeasUnit->setChecked(true);
    else
        FUi->RBNetValue->setChecked(true);
}

void TFundsWnd::LoadFunds() {
    if (Invoice == nullptr)
        return;
    FUi->CBCompensate->setChecked(Invoice->GetCompensateFund());
    // The fund goes in before the method: a change of the fund frame runs FundChanged, which picks
    // a method by itself. In the other order an invoice with fund 0 and the net percent method
    // could show the rate per unit.
    FUi->FundFrame->SetValue(static_cast<int>(Invoice->GetFund()));
    if (Invoice->GetFundMethod() == kFundNetPercent)
        FUi->RBNetValue->setChecked(true);
    else
        FUi->RBMeasUnit->setChecked(true);
    ShowFieldNumber(FUi->ENetPercent, Invoice->GetFundPercent());
    const Money rate = Invoice->GetFundPerUnitRate();
    // Text and amount are given together: a rate of 25 ten-thousandths is shown as 0.0025.
    ShowAmount(FUi->EPerUnitRate, TrimTrailingZeros(FormatCurrencyValue(rate, 4, true)), rate);
    FUi->CBApproximate->setChecked(Invoice->GetFundApproximate());
    // Needed when the box already had the invoice's value, as setChecked then emits no signal.
    EnableControls();
}

void TFundsWnd::StoreFunds() {
    if (Invoice == nullptr)
        return;
    TRRInvoiceData* data = Invoice->GetRRData();
    if (data == nullptr)
        return;
    // Both numbers first: a refused one changes nothing.
    const double fraction = FieldNumber(FUi->ENetPercent);
    const Money rate = FieldAmount(FUi->EPerUnitRate);
    data->CompensateFund = FUi->CBCompensate->isChecked();
    // A value outside 0..8 leaves the invoice's earlier fund in place, while the other settings
    // are still written.
    const int fund = FUi->FundFrame->GetValue();
    if (fund >= 0 && fund <= 8)
        data->Fund = static_cast<uint32_t>(fund);
    data->FundMethod = FUi->RBNetValue->isChecked() ? kFundNetPercent : kFundPerUnit;
    data->FundPercent = fraction;
    data->FundPerUnitRate = rate;
    data->FundApproximate = FUi->CBApproximate->isChecked();
}

bool TFundsWnd::FundAccepted() {
    if (Invoice == nullptr || !FUi->CBCompensate->isChecked())
        return true;
    // A trial set of settings, read from the controls in the same way as StoreFunds reads them, so
    // that what is tested is what would be stored. The invoice keeps its own settings meanwhile,
    // and Cancel has nothing to undo.
    TFundSettings settings;
    settings.Compensate = true;
    settings.Method = FUi->RBNetValue->isChecked() ? kFundNetPercent : kFundPerUnit;
    settings.Percent = FieldNumber(FUi->ENetPercent);
    settings.PerUnitRate = FieldAmount(FUi->EPerUnitRate);
    settings.Approximate = FUi->CBApproximate->isChecked();
    if (FundWithin(*Invoice, settings))
        return true;
    // The contribution is the invoice's lines times what was typed here:
    // refused where it was typed, with the rate the lines take.
    ErrorAboutField(QString::fromStdString(FundRefusal(*Invoice, settings)),
                    settings.Method == kFundPerUnit ? FUi->EPerUnitRate : FUi->ENetPercent);
    return false;
}

void TFundsWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The enabled states are settled before the values are remembered as the starting point for
    // done().
    EnableControls();
    FShown.Remember(this);
}

// OK, Cancel and Escape all end here in QDialog. Not calling the base keeps the dialog open; BOK
// is handed over as the button that a choice to save stands for.
void TFundsWnd::done(int result) {
    if (MayCloseWithoutSaving(*this, result, FShown, FUi->BOK))
        QDialog::done(result);
}

void TRRAdvancedWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // From here on, a difference from these values counts as the user's change.
    FShown.Remember(this);
}

void TRRAdvancedWnd::done(int result) {
    if (MayCloseWithoutSaving(*this, result, FShown, FUi->BOK))
        QDialog::done(result);
}
