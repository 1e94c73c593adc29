// The seller, database, localization and documents pages.

#include <QCheckBox>
#include <QPushButton>

#include "platform/translation/language_registry.h"
#include "shell/info/hints.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/page_support.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/toolkit/language_frames.h"
#include "shell/toolkit/window_registry.h"
#include "ui_settings_page_database.h"
#include "ui_settings_page_documents.h"
#include "ui_settings_page_localization.h"
#include "ui_settings_page_seller.h"

// --- Seller ---

TSettingsPageSeller::TSettingsPageSeller(const TApplicationServices& services, QWidget* parent)
    : TSettingsFrame(services, parent), FUi(std::make_unique<Ui::SettingsPageSeller>()) {
    // The form's widgets do not exist before setupUi, so it comes ahead of every use of FUi.
    FUi->setupUi(this);
    // FSeller stays null when no frame of that kind can be hosted. The page then opens without it,
    // and each method below tests the pointer first.
    FSeller = HostFrameAs<TSellerFrameTarget>("TSellerFrame", FUi->SellerFrameSlot);
    Translate();
}

TSettingsPageSeller::~TSettingsPageSeller() = default;

void TSettingsPageSeller::LoadSettings() {
    if (FSeller != nullptr)
        FSeller->LoadFromSettings();
}

void TSettingsPageSeller::SaveSettings() {
    if (FSeller != nullptr)
        FSeller->SaveToSettings();
}

// Without the frame there is nothing to check, so the page passes. The test for null must stay on
// the left, as it keeps the call on the right from running.
bool TSettingsPageSeller::Validate() {
    return FSeller == nullptr || FSeller->Validate();
}

// --- Database ---

TSettingsPageDatabase::TSettingsPageDatabase(const TApplicationServices& services, QWidget* parent)
    : TSettingsFrame(services, parent), FUi(std::make_unique<Ui::SettingsPageDatabase>()) {
    FUi->setupUi(this);
    // QCheckBox emits clicked when the user toggles the box but not on setChecked, which is why
    // LoadSettings calls UpdateControls itself.
    connect(FUi->CBDoAutobackup, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    Translate();
}

TSettingsPageDatabase::~TSettingsPageDatabase() = default;

void TSettingsPageDatabase::LoadSettings() {
    const TMySettings& settings = Services().Settings;
    FUi->CBDoAutobackup->setChecked(settings.DoAutobackup);
    FUi->CBCompressAutobackup->setChecked(settings.CompressAutobackup);
    FUi->CBCustomersAutoSave->setChecked(settings.CustomersAutoSave);
    FUi->CBProductsAutoSave->setChecked(settings.ProductsAutoSave);
    FUi->CBExchangeRatesAutoUpdate->setChecked(settings.ExchangeRatesAutoUpdate);
    UpdateControls();
}

// The compression box is read even while it is disabled, so switching automatic backups off and on
// again does not lose that choice.
void TSettingsPageDatabase::SaveSettings() {
    TMySettings& settings = Services().Settings;
    settings.DoAutobackup = FUi->CBDoAutobackup->isChecked();
    settings.CompressAutobackup = FUi->CBCompressAutobackup->isChecked();
    settings.CustomersAutoSave = FUi->CBCustomersAutoSave->isChecked();
    settings.ProductsAutoSave = FUi->CBProductsAutoSave->isChecked();
    settings.ExchangeRatesAutoUpdate = FUi->CBExchangeRatesAutoUpdate->isChecked();
}

void TSettingsPageDatabase::UpdateControls() {
    FUi->CBCompressAutobackup->setEnabled(FUi->CBDoAutobackup->isChecked());
}

// --- Localization ---

namespace {

// StateCode bits: local, intra-Community, export sale.
constexpr int kStateLocal = 1;
// Each kind of sale has a bit of its own, so the three can be combined freely in one number.
constexpr int kStateIntraCommunity = 2;
constexpr int kStateExport = 4;

}  // namespace

TSettingsPageLocalization::TSettingsPageLocalization(const TApplicationServices& services,
                                                     QWidget* parent)
    : TSettingsFrame(services, parent), FUi(std::make_unique<Ui::SettingsPageLocalization>()) {
    FUi->setupUi(this);
    FGUILanguage = new TGUILanguageFrame;
    PlaceFrame(FGUILanguage, FUi->GUILanguageSlot);
    FDocLanguage = new TDocLanguageFrame;
    PlaceFrame(FDocLanguage, FUi->DocLanguageSlot);
    // The document languages are listed here and again after the translator dialog. LoadSettings
    // only selects in this list, so it must be filled before the settings are loaded.
    FDocLanguage->Load();
    EnableWhenRegistered(FUi->BTranslations, "TTranslatorWnd");
    // If the dialog throws, RunGuarded shows the error and the reload after it is skipped.
    connect(FUi->BTranslations, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            ExecOwnDialog("TTranslatorWnd");
            // A translation may have been named anew there.
            FDocLanguage->Load();
        });
    });
    Translate();
}

TSettingsPageLocalization::~TSettingsPageLocalization() = default;

void TSettingsPageLocalization::LoadSettings() {
    const TMySettings& settings = Services().Settings;
    // The list is filled before the selection is set, as a code can only be found among entries
    // already there.
    FGUILanguage->Load();
    FGUILanguage->SetSelection(settings.GUILanguage);
    FDocLanguage->SetSelection(settings.DocsLanguage);
    // A StateCode of 5 is 1 + 4, so the local and export boxes are checked and the intra-Community
    // box is cleared.
    FUi->CBLocal->setChecked((settings.StateCode & kStateLocal) != 0);
    FUi->CBIntraCommunity->setChecked((settings.StateCode & kStateIntraCommunity) != 0);
    FUi->CBExport->setChecked((settings.StateCode & kStateExport) != 0);
}

void TSettingsPageLocalization::SaveSettings() {
    TMySettings& settings = Services().Settings;
    // A list without a selection (no language known) keeps the stored code.
    if (const int code = FGUILanguage->GetSelection(); code >= 0)
        settings.GUILanguage = code;
    if (const int code = FDocLanguage->GetSelection(); code >= 0)
        settings.DocsLanguage = code;
    // The code is built anew from the three boxes. Each adds its own bit at most once, so adding
    // gives the same result as a bitwise or: local and export give 1 + 4 = 5, and no box checked
    // gives 0.
    int stateCode = 0;
    if (FUi->CBLocal->isChecked())
        stateCode += kStateLocal;
    if (FUi->CBIntraCommunity->isChecked())
        stateCode += kStateIntraCommunity;
    if (FUi->CBExport->isChecked())
        stateCode += kStateExport;
    settings.StateCode = stateCode;
}

// --- Documents ---

namespace {

// In this mode the templates button can be used and the hint about templates is offered.
constexpr int kSerialNoAutomatic = 2;

}  // namespace

// The cast gives null when there is no window or when it is not a TSeqNoTemplatesTarget. Callers
// look the window up on each use and test the result.
TSeqNoTemplatesTarget* TSettingsPageDocuments::SeqNoTemplates() {
    return dynamic_cast<TSeqNoTemplatesTarget*>(OwnWindow("TSeqNoTemplatesWnd"));
}

TSettingsPageDocuments::TSettingsPageDocuments(const TApplicationServices& services,
                                               QWidget* parent)
    : TSettingsFrame(services, parent), FUi(std::make_unique<Ui::SettingsPageDocuments>()) {
    FUi->setupUi(this);
    FSerialNoMode =
        HostFrameAs<TOptionComboTarget>("TSerialNoModeFrame", FUi->SerialNoModeFrameSlot);
    // The callback is set only on an existing frame, so SerialNoModeChanged can use FSerialNoMode
    // without a test.
    if (FSerialNoMode != nullptr)
        FSerialNoMode->SetOnChange([this] { RunGuarded([this] { SerialNoModeChanged(); }); });
    EnableWhenRegistered(FUi->BInvoiceDesigner, "TDesignerWnd");
    connect(FUi->BSerialNoTemplates, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ExecOwnDialog("TSeqNoTemplatesWnd"); }); });
    connect(FUi->BInvoiceDesigner, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ExecOwnDialog("TDesignerWnd"); }); });
    // Gives the templates button a fitting state even before LoadSettings runs.
    UpdateControls();
    Translate();
}

TSettingsPageDocuments::~TSettingsPageDocuments() = default;

void TSettingsPageDocuments::LoadSettings() {
    if (FSerialNoMode != nullptr) {
        // Setting the value may report a change just as a user's choice does. The flag lets
        // SerialNoModeChanged tell the two apart and hold the hint back.
        FLoading = true;
        // The destructor clears the flag at the end of this block, also when SetValue throws. A
        // flag left set would suppress the hint for as long as the page lives.
        struct TDone {
            bool& flag;
            ~TDone() { flag = false; }
        } done{FLoading};
        FSerialNoMode->SetValue(Services().Settings.SerialNoMode);
    }
    if (TSeqNoTemplatesTarget* templates = SeqNoTemplates())
        templates->LoadFromSettings();
    // Needed besides the change callback, which never runs on a page without the mode frame.
    UpdateControls();
}

void TSettingsPageDocuments::SaveSettings() {
    if (FSerialNoMode != nullptr)
        Services().Settings.SerialNoMode = FSerialNoMode->GetValue();
    // Templates edited in their own window reach the settings here, together with the rest of the
    // page, and not when that dialog closes.
    if (TSeqNoTemplatesTarget* templates = SeqNoTemplates())
        templates->SaveToSettings();
}

void TSettingsPageDocuments::UpdateControls() {
    // Without the mode frame the stored mode decides.
    const int mode =
        FSerialNoMode != nullptr ? FSerialNoMode->GetValue() : Services().Settings.SerialNoMode;
    // Both conditions must hold: automatic numbering alone does not enable the button when the
    // templates window is not registered.
    FUi->BSerialNoTemplates->setEnabled(mode == kSerialNoAutomatic &&
                                        IsWindowRegistered("TSeqNoTemplatesWnd"));
}

// The button follows the mode during loading too; only the hint below depends on who made the
// change.
void TSettingsPageDocuments::SerialNoModeChanged() {
    UpdateControls();
    // The hint belongs to the user's choice, not to loading the page; it
    // comes once the user pauses, who may type on after choosing.
    if (!FLoading && FSerialNoMode->GetValue() == kSerialNoAutomatic)
        OfferSerialNoTemplatesHint(Services().Settings, this);
}
