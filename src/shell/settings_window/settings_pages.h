#pragma once

// The eleven pages of the settings window. Each page's controls carry the
// names of the settings keys they edit (see each LoadSettings/SaveSettings);
// frames of other layers come from the settings frame registry, and a page
// leaves the keys of a frame nobody registered as they are. GUI thread only.

#include <QString>
#include <functional>
#include <memory>

#include "shell/settings_window/settings_frame.h"

namespace Ui {
class SettingsPageSeller;
class SettingsPageDatabase;
class SettingsPageLocalization;
class SettingsPageDocuments;
class SettingsPageSales;
class SettingsPageInvoices;
class SettingsPageSlips;
class SettingsPagePaymentReceipts;
class SettingsPagePayments;
class SettingsPageDigitalSignature;
class SettingsPageEmail;
}  // namespace Ui

class TCopyHeadersTarget;
class TCurrencyFrameTarget;
class TDocLanguageFrame;
class TGUILanguageFrame;
class TOptionComboTarget;
class TSellerFrameTarget;
class TSeqNoTemplatesTarget;

// The seller's data (DEFAULT_SELLER) through the seller frame.
class TSettingsPageSeller : public TSettingsFrame {
  public:
    explicit TSettingsPageSeller(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSettingsPageSeller() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The seller frame's check (a doubtful VAT ID).
    bool Validate() override;

  private:
    std::unique_ptr<Ui::SettingsPageSeller> FUi;
    TSellerFrameTarget* FSeller = nullptr;
};

// Autobackup, automatic saving of new customers and products, rate update.
class TSettingsPageDatabase : public TSettingsFrame {
  public:
    explicit TSettingsPageDatabase(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSettingsPageDatabase() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The compression choice is enabled only while autobackup is on.
    void UpdateControls();

  private:
    std::unique_ptr<Ui::SettingsPageDatabase> FUi;
};

// GUI and document languages, the kinds of sale (StateCode bits) and the
// document-language editor.
class TSettingsPageLocalization : public TSettingsFrame {
  public:
    explicit TSettingsPageLocalization(const TApplicationServices& services,
                                       QWidget* parent = nullptr);
    ~TSettingsPageLocalization() override;
    void LoadSettings() override;
    void SaveSettings() override;

  private:
    std::unique_ptr<Ui::SettingsPageLocalization> FUi;
    TGUILanguageFrame* FGUILanguage;
    TDocLanguageFrame* FDocLanguage;
};

// Numbering mode and templates, the document layout designer.
class TSettingsPageDocuments : public TSettingsFrame {
  public:
    explicit TSettingsPageDocuments(const TApplicationServices& services,
                                    QWidget* parent = nullptr);
    ~TSettingsPageDocuments() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The templates button is enabled only in numbering mode 2 (and when the
    // templates editor exists).
    void UpdateControls();

  private:
    void SerialNoModeChanged();
    // The page's numbering-templates window (its working copy of the
    // templates); null when nobody registered it.
    TSeqNoTemplatesTarget* SeqNoTemplates();
    std::unique_ptr<Ui::SettingsPageDocuments> FUi;
    TOptionComboTarget* FSerialNoMode = nullptr;
    bool FLoading = false;
};

// Defaults of new sale documents.
class TSettingsPageSales : public TSettingsFrame {
  public:
    explicit TSettingsPageSales(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSettingsPageSales() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The tax rates and the discount read as typed; a refusal is shown.
    bool Validate() override;
    // Term counter, timing and their label by payment mode and timing; the
    // discount edit by discount type. A rule whose frame is missing is
    // skipped.
    void UpdateControls();

  private:
    void OnTranslated() override;
    std::unique_ptr<Ui::SettingsPageSales> FUi;
    TCurrencyFrameTarget* FCurrency = nullptr;
    TOptionComboTarget* FTerritoriality = nullptr;
    TOptionComboTarget* FPaymentMode = nullptr;
    TOptionComboTarget* FPaymentTiming = nullptr;
    TOptionComboTarget* FDiscountType = nullptr;
    TOptionComboTarget* FVatRRFund = nullptr;
};

// Default kind, copies, place, VAT RR issuer and invoice mode.
class TSettingsPageInvoices : public TSettingsFrame {
  public:
    explicit TSettingsPageInvoices(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSettingsPageInvoices() override;
    void LoadSettings() override;
    void SaveSettings() override;

  private:
    std::unique_ptr<Ui::SettingsPageInvoices> FUi;
    TOptionComboTarget* FDocumentType = nullptr;
    TCopyHeadersTarget* FCopyHeaders = nullptr;
    TOptionComboTarget* FRRPrintedBy = nullptr;
    TOptionComboTarget* FInvoiceMode = nullptr;
};

// Remittance forms: defaults, automatic creation and printing.
class TSettingsPageSlips : public TSettingsFrame {
  public:
    explicit TSettingsPageSlips(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSettingsPageSlips() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The purpose is disabled while the type is 1; the options of automatic
    // creation are enabled only while it is on.
    void UpdateControls();

  private:
    void RemittanceTypeChanged();
    std::unique_ptr<Ui::SettingsPageSlips> FUi;
    TOptionComboTarget* FRemittanceType = nullptr;
    TOptionComboTarget* FRemittancePurpose = nullptr;
    TOptionComboTarget* FRemittancePaymentMode = nullptr;
};

// Payment receipts: printing and automatic creation.
class TSettingsPagePaymentReceipts : public TSettingsFrame {
  public:
    explicit TSettingsPagePaymentReceipts(const TApplicationServices& services,
                                          QWidget* parent = nullptr);
    ~TSettingsPagePaymentReceipts() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The options are enabled only while automatic creation is on.
    void UpdateControls();

  private:
    std::unique_ptr<Ui::SettingsPagePaymentReceipts> FUi;
};

// Payment information and the payment modes settled when issued.
class TSettingsPagePayments : public TSettingsFrame {
  public:
    explicit TSettingsPagePayments(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSettingsPagePayments() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The modes and their labels are enabled only while payment information
    // is stored.
    void UpdateControls();

  private:
    std::unique_ptr<Ui::SettingsPagePayments> FUi;
};

// The certificate and the texts of PDF signatures.
class TSettingsPageDigitalSignature : public TSettingsFrame {
  public:
    explicit TSettingsPageDigitalSignature(const TApplicationServices& services,
                                           QWidget* parent = nullptr);
    ~TSettingsPageDigitalSignature() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // False, after a message naming the file with the cursor in its field,
    // when the certificate file was changed here to one that cannot sign (no
    // such file, no PKCS#12 file, ...). The file the settings already held
    // is left to the signing, which tells of it then: a card reader or a
    // stick not plugged in today must not keep the other settings unsaved.
    bool Validate() override;

    // How the certificate file is chosen: given the starting file name,
    // answers the chosen one, empty when the user cancelled. The default
    // shows a file dialog; tests replace it.
    using TFileChooser = std::function<QString(QWidget* parent, const QString& start)>;
    void SetFileChooser(TFileChooser chooser) { FChooseFile = std::move(chooser); }

  private:
    void ChooseCertificate();
    // Whether `file` can sign; else the message naming it, the cursor in the
    // certificate field.
    bool CertificateAccepted(const QString& file);
    std::unique_ptr<Ui::SettingsPageDigitalSignature> FUi;
    TFileChooser FChooseFile;
    // The certificate file as the settings held it when the page was loaded.
    QString FLoadedCertificateFile;
};

// The SMTP account, the defaults of messages and the message templates.
//
// The account may name a certificate file to trust for its server besides
// the system's (a self-signed or company-issued server certificate); the
// page shows what the file holds (subject, issuer, SHA-256 fingerprint,
// validity) or why it cannot be used, as soon as the path changes.
// Verification itself is never optional.
class TSettingsPageEmail : public TSettingsFrame {
  public:
    explicit TSettingsPageEmail(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSettingsPageEmail() override;
    // False, after the "ErrorIncompleteSMTP" box, when the account is to be
    // configured but login, sender's address or host is empty; false, after
    // the "ErrorTrustedCertificate" box, when it names a trusted certificate
    // file that cannot be used.
    bool Validate() override;
    // Also clears TemplatesTouched.
    void LoadSettings() override;
    void SaveSettings() override;
    // The account's controls are enabled only while CBConfigureSMTP is
    // checked.
    void UpdateControls();
    // True once the templates editor stored edited templates into the
    // settings since the last LoadSettings.
    bool TemplatesTouched() const { return FTemplatesTouched; }

    // How the trusted certificate file is chosen, as on the digital
    // signature page; tests replace the file dialog.
    using TFileChooser = std::function<QString(QWidget* parent, const QString& start)>;
    void SetFileChooser(TFileChooser chooser) { FChooseFile = std::move(chooser); }

  protected:
    void OnTranslated() override;

  private:
    void EncryptionChosen(int index);
    void EditTemplates();
    void ChooseTrustedCertificate();
    // Shows what the trusted certificate file holds, or why it cannot be
    // used; answers that reason, empty when the file is usable or none is
    // named.
    QString ShowTrustedCertificate();
    std::unique_ptr<Ui::SettingsPageEmail> FUi;
    bool FTemplatesTouched = false;
    TFileChooser FChooseFile;
};
