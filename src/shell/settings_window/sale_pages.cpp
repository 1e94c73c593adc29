// The sale and invoices pages.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>

#include "framework/core/display_numbers.h"
#include "model/number_fields.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/page_support.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/toolkit/text_input_limits.h"
#include "shell/toolkit/typed_number_field.h"
#include "ui_settings_page_invoices.h"
#include "ui_settings_page_sales.h"

namespace {

// With this payment mode the timing controls are disabled.
constexpr int kPaymentModeSkip = 7;
// With this timing the counter has no use and is disabled.
constexpr int kTimingFixedDate = 0;
// The discount field is shown for this discount type alone.
constexpr int kDiscountOnAllProducts = 2;
// An entry of the VAT fund frame that stands for no fund. It is turned into CompensateVatRRFund on
// saving and back on loading, and is never stored in VatRRFund.
constexpr int kDoNotCompensate = 100;
// The tax-rate lists end with the exempt and not-applicable items.
constexpr int kTaxExemptItem = 6;
// The higher of the two positions, so a list long enough for this item also has the exempt one.
constexpr int kTaxNotApplicableItem = 7;

QString TaxRateText(double rate) {
    return FromUtf8(TaxRateToText(rate, true, false));
}

// Puts the texts of the two special items into a list. It needs at least eight items: a count of 8
// is above 7 and passes, while a list of seven is left untouched.
void SetTaxRateItems(QComboBox* combo) {
    if (combo->count() > kTaxNotApplicableItem) {
        combo->setItemText(kTaxExemptItem, TaxRateText(kTaxExempt));
        combo->setItemText(kTaxNotApplicableItem, TaxRateText(kTaxNotApplicable));
    }
}

}  // namespace

// --- Sale ---

TSettingsPageSales::TSettingsPageSales(const TApplicationServices& services, QWidget* parent)
    : TSettingsFrame(services, parent), FUi(std::make_unique<Ui::SettingsPageSales>()) {
    FUi->setupUi(this);
    // The number fields are set up before any value is shown in them or read from them.
    SetNumberField(FUi->EDiscount, kDiscountField);
    SetTaxRateField(FUi->CBTaxRate);
    SetTaxRateField(FUi->CBTaxRateRR);
    // The default unit becomes a new product's unit, a short text.
    LimitTextInput(FUi->CBUnit->lineEdit(), TextLimits::kShortText);
    // Any of the hosted frames may be null. Loading, saving and UpdateControls test each one
    // separately, so a missing frame leaves its own setting unchanged and does not disturb the
    // others.
    FCurrency = HostFrameAs<TCurrencyFrameTarget>("TCurrencyFrame", FUi->CurrencyFrameSlot);
    FTerritoriality =
        HostFrameAs<TOptionComboTarget>("TTerritorialityFrame", FUi->TerritorialityFrameSlot);
    FPaymentMode = HostFrameAs<TOptionComboTarget>("TPaymentModeFrame", FUi->PaymentModeFrameSlot);
    FPaymentTiming =
        HostFrameAs<TOptionComboTarget>("TPaymentTimingFrame", FUi->PaymentTimingFrameSlot);
    FDiscountType =
        HostFrameAs<TOptionComboTarget>("TDiscountTypeFrame", FUi->DiscountTypeFrameSlot);
    FVatRRFund = HostFrameAs<TOptionComboTarget>("TVatRRFundFrame", FUi->VatRRFundFrameSlot);
    // Only these three frames are watched, because UpdateControls reads no others. A frame added
    // to its conditions must be added to this list too.
    for (TOptionComboTarget* frame : {FPaymentMode, FPaymentTiming, FDiscountType})
        if (frame != nullptr)
            frame->SetOnChange([this] { UpdateControls(); });
    Translate();
}

TSettingsPageSales::~TSettingsPageSales() = default;

// Both lists have their special items at the same positions, so one helper serves them. Their
// texts come from TaxRateToText and replace whatever the form holds there.
void TSettingsPageSales::OnTranslated() {
    SetTaxRateItems(FUi->CBTaxRate);
    SetTaxRateItems(FUi->CBTaxRateRR);
}

void TSettingsPageSales::LoadSettings() {
    const TMySettings& settings = Services().Settings;
    // The rate goes into the line edit and not through the list's selection, so a rate that is not
    // among the items can be shown as well.
    ShowFieldNumber(FUi->CBTaxRate->lineEdit(), settings.TaxRate);
    ShowFieldNumber(FUi->CBTaxRateRR->lineEdit(), settings.TaxRateRR);
    FUi->CBUnit->setCurrentText(FromUtf8(settings.Unit));
    if (FCurrency != nullptr)
        FCurrency->SetCurrencyId(settings.Currency);
    if (FTerritoriality != nullptr)
        FTerritoriality->SetValue(settings.Teritoriality);
    FUi->CBContinuousSale->setChecked(settings.ContinuousSale);
    FUi->CBDelayedOwnership->setChecked(settings.DelayedOwnership);
    if (FPaymentMode != nullptr)
        FPaymentMode->SetValue(settings.PaymentType);
    if (FPaymentTiming != nullptr)
        FPaymentTiming->SetValue(settings.PaymentTiming);
    FUi->EPaymentTimingCounter->setValue(settings.PaymentTimingCount);
    FUi->CBPaymentTimingAsDate->setChecked(settings.PaymentTimingAsDate);
    if (FDiscountType != nullptr)
        FDiscountType->SetValue(settings.DiscountType);
    ShowFieldNumber(FUi->EDiscount, settings.DiscountValue);
    // While compensation is off the frame shows 100, whatever fund is stored. With it on, a stored
    // fund of 3 is shown as 3.
    if (FVatRRFund != nullptr)
        FVatRRFund->SetValue(settings.CompensateVatRRFund ? settings.VatRRFund : kDoNotCompensate);
    FUi->CBApproximateVatRRFund->setChecked(settings.ApproximateVatRRFund);
    // Runs last, since it reads the payment mode, timing and discount type just set.
    UpdateControls();
}

// Stops at the first field that is not accepted, leaving the later ones unchecked. The discount is
// checked even while its field is hidden, because SaveSettings stores it in that state too.
bool TSettingsPageSales::Validate() {
    return TaxRateAccepted(FUi->CBTaxRate) && TaxRateAccepted(FUi->CBTaxRateRR) &&
           TypedNumberAccepted(FUi->EDiscount);
}

// The number fields are read without being checked again, so Validate has to have passed before
// this is called.
void TSettingsPageSales::SaveSettings() {
    TMySettings& settings = Services().Settings;
    settings.TaxRate = FieldNumber(FUi->CBTaxRate->lineEdit());
    settings.TaxRateRR = FieldNumber(FUi->CBTaxRateRR->lineEdit());
    settings.Unit = TrimmedText(FUi->CBUnit->currentText());
    if (FCurrency != nullptr)
        settings.Currency = FCurrency->GetCurrencyId();
    if (FTerritoriality != nullptr)
        settings.Teritoriality = FTerritoriality->GetValue();
    settings.ContinuousSale = FUi->CBContinuousSale->isChecked();
    settings.DelayedOwnership = FUi->CBDelayedOwnership->isChecked();
    if (FPaymentMode != nullptr)
        settings.PaymentType = FPaymentMode->GetValue();
    if (FPaymentTiming != nullptr)
        settings.PaymentTiming = FPaymentTiming->GetValue();
    settings.PaymentTimingCount = FUi->EPaymentTimingCounter->value();
    settings.PaymentTimingAsDate = FUi->CBPaymentTimingAsDate->isChecked();
    if (FDiscountType != nullptr)
        settings.DiscountType = FDiscountType->GetValue();
    settings.DiscountValue = FieldNumber(FUi->EDiscount);
    if (FVatRRFund != nullptr) {
        const int fund = FVatRRFund->GetValue();
        // With 100 chosen the flag becomes false and a stored fund of 3 remains 3. With 5 chosen
        // the flag becomes true and the fund becomes 5.
        settings.CompensateVatRRFund = fund != kDoNotCompensate;
        // "Do not compensate" is no fund the settings file can keep: the
        // fund stays as it was, so that the file reads back what is held.
        if (settings.CompensateVatRRFund)
            settings.VatRRFund = fund;
    }
    settings.ApproximateVatRRFund = FUi->CBApproximateVatRRFund->isChecked();
}

// Works out which payment and discount controls apply to the present choices. The order matters:
// the frames and the counter are switched first, as the label's state is then read from them.
void TSettingsPageSales::UpdateControls() {
    if (FPaymentMode != nullptr) {
        const bool paid = FPaymentMode->GetValue() != kPaymentModeSkip;
        if (FPaymentTiming != nullptr) {
            FPaymentTiming->SetEnabled(paid);
            // The counter needs both a payment that is not skipped and a timing other than the
            // fixed date. Mode 7 disables the timing and the counter; another mode with timing 0
            // leaves the timing enabled and disables only the counter.
            FUi->EPaymentTimingCounter->setEnabled(paid &&
                                                   FPaymentTiming->GetValue() != kTimingFixedDate);
        }
    } else if (FPaymentTiming != nullptr) {
        // Without the payment mode frame the timing alone decides. If the timing frame is missing
        // too, the counter keeps the state it has.
        FUi->EPaymentTimingCounter->setEnabled(FPaymentTiming->GetValue() != kTimingFixedDate);
    }
    const bool timingEnabled = FPaymentTiming != nullptr && FPaymentTiming->GetEnabled();
    // The label serves both the timing frame and the counter, so it is greyed only when neither
    // can be used.
    FUi->LPaymentTiming->setEnabled(FUi->EPaymentTimingCounter->isEnabled() || timingEnabled);
    if (FDiscountType != nullptr) {
        // The field is hidden, not emptied, so a percentage typed earlier reappears when this
        // discount type is chosen again.
        const bool shown = FDiscountType->GetValue() == kDiscountOnAllProducts;
        FUi->EDiscount->setVisible(shown);
        FUi->LDiscountPercent->setVisible(shown);
    }
}

// --- Invoices ---

TSettingsPageInvoices::TSettingsPageInvoices(const TApplicationServices& services, QWidget* parent)
    : TSettingsFrame(services, parent), FUi(std::make_unique<Ui::SettingsPageInvoices>()) {
    FUi->setupUi(this);
    // As on the sale page, each frame may be null, and its setting is then neither shown nor
    // changed.
    FDocumentType =
        HostFrameAs<TOptionComboTarget>("TDocumentTypeFrame", FUi->DocumentTypeFrameSlot);
    FCopyHeaders = HostFrameAs<TCopyHeadersTarget>("TCopyHeadersFrame", FUi->CopyHeadersFrameSlot);
    FRRPrintedBy = HostFrameAs<TOptionComboTarget>("TRRPrintedByFrame", FUi->RRPrintedByFrameSlot);
    FInvoiceMode = HostFrameAs<TOptionComboTarget>("TInvoiceModeFrame", FUi->InvoiceModeFrameSlot);
    // The place of issue becomes every new invoice's, a short text.
    LimitTextInput(FUi->EPlace, TextLimits::kShortText);
    Translate();
}

TSettingsPageInvoices::~TSettingsPageInvoices() = default;

void TSettingsPageInvoices::LoadSettings() {
    const TMySettings& settings = Services().Settings;
    if (FDocumentType != nullptr)
        FDocumentType->SetValue(settings.Type);
    // The variant and the copy count belong to one frame, so both are loaded and saved under a
    // single test.
    if (FCopyHeaders != nullptr) {
        FCopyHeaders->SetVariant(settings.DefaultPages);
        FCopyHeaders->SetCopyCount(settings.CopyCount);
    }
    FUi->EPlace->setText(FromUtf8(settings.Place));
    if (FRRPrintedBy != nullptr)
        FRRPrintedBy->SetValue(settings.DefaultRRInvPrintedBy);
    if (FInvoiceMode != nullptr)
        FInvoiceMode->SetValue(settings.InvoiceMode);
    // The items stand in the order of the schemes' numbers, "not chosen"
    // first.
    FUi->CBMarginScheme->setCurrentIndex(settings.MarginScheme);
}

void TSettingsPageInvoices::SaveSettings() {
    TMySettings& settings = Services().Settings;
    if (FDocumentType != nullptr)
        settings.Type = FDocumentType->GetValue();
    if (FCopyHeaders != nullptr) {
        settings.DefaultPages = FCopyHeaders->GetVariant();
        settings.CopyCount = FCopyHeaders->GetCopyCount();
    }
    settings.Place = FUi->EPlace->text().toStdString();
    if (FRRPrintedBy != nullptr)
        settings.DefaultRRInvPrintedBy = FRRPrintedBy->GetValue();
    if (FInvoiceMode != nullptr)
        settings.InvoiceMode = FInvoiceMode->GetValue();
    // The position in the list is itself the stored number. Reordering the form's items, or
    // inserting one before the end, would change what settings already saved mean.
    settings.MarginScheme = FUi->CBMarginScheme->currentIndex();
}
