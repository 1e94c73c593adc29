#pragma once

// The user's settings: one object with a field per key of the settings file
// (zm.ini), filled with the built-in defaults when it is made, read from the
// file at start-up and written back whole at the end of every command that
// changed one (WriteChangedSettings of the services) and at shutdown. Windows and document scripts
// read the fields directly. Text fields hold UTF-8. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "shell/settings/document_layout.h"
#include "shell/settings/message_templates.h"
#include "shell/settings/serial_no_templates.h"

class TFileSystem;
class TIniFile;

// The key text of the stored e-mail password's cipher when the settings file
// names none.
inline constexpr const char* kDefaultPasswordKey = "zM4#tq9!";

// The central bank's server of exchange-rate tables (scheme and host).
inline constexpr const char* kDefaultExchangeRatesServer = "https://www.nbp.pl";

class TMySettings {
  public:
    // Every field at its built-in default; twelve numbering templates and the
    // two built-in message templates, none marked as the default.
    TMySettings();
    virtual ~TMySettings();
    TMySettings(const TMySettings&) = delete;
    TMySettings& operator=(const TMySettings&) = delete;

    // Reads the settings file at `path` through `fileSystem`; each key missing from it keeps the
    // field's value (with the few exceptions the file format names), each
    // value out of range is replaced. A missing file is no error and changes
    // nothing but the default message template (read as without section
    // EMAIL). Throws EFileError when the file cannot be read.
    virtual void LoadFromFile(TFileSystem& fileSystem, const std::string& path);
    // Writes every key into the file at `path` through `fileSystem`, keeping the keys, sections
    // and comments of the file that the program does not know, in one atomic
    // write (a new file gets mode 0600, a replaced one keeps its mode). Throws
    // EFileError; the old file then stays as it was. A file the user made
    // read-only or that belongs to another user is not written
    // (RequireWritableFile).
    virtual void SaveToFile(TFileSystem& fileSystem, const std::string& path);
    // What the settings file holds of the settings: every key SaveToFile
    // writes, as a file of its own would hold them. Equal texts mean equal
    // settings as the file keeps them (the values the file never keeps
    // aside), so that the settings file can be written exactly when a
    // setting changed.
    std::string StoredForm() const;
    // The text of the default bank account; empty when DefaultAccount is
    // negative or not below the number of accounts.
    virtual std::string GetSellerDefaultAccountString() const;

    // The built-in footer of printouts: "Wydruk z programu Zelmora", followed
    // by " - więcej informacji na " and the program's web address when the
    // application object has one.
    static std::string GetDefaultAdFooter();
    // Kept for the paths read from the file (certificate, images). Paths here
    // have no drive letter to repair, so every path stays as it is.
    static void CorrectFilePath(std::string& path);

    // --- The block grid and the alignments of printed documents ---

    TDocItem GetInvoiceMatrix(int column, int row) const;
    void SetInvoiceMatrix(int column, int row, TDocItem item);
    void GetInvoiceMatrix(TInvoiceMatrix& matrix) const { matrix = InvoiceMatrix; }
    void SetInvoiceMatrix(const TInvoiceMatrix& matrix) { InvoiceMatrix = matrix; }
    static void GetDefaultInvoiceMatrix(TInvoiceMatrix& matrix);
    // The layout a new data folder starts with: the default one with the
    // issuer and the recipient side by side, so that a short invoice with a
    // full seller fits on one page. Files that hold a layout keep theirs.
    static void GetFirstRunInvoiceMatrix(TInvoiceMatrix& matrix);
    void SetDefaultInvoiceMatrix();
    static void GetDefaultAlignments(TItemAlignment& alignment);
    void SetDefaultAlignments();
    void GetInvoiceAlignments(TItemAlignment& alignment) const { alignment = ItemAlignments; }
    void SetInvoiceAlignments(const TItemAlignment& alignment) { ItemAlignments = alignment; }
    // Puts back the default alignments when a required block has no pair, and
    // the default grid when a required block is in no cell; true when neither
    // had to be done.
    bool VerifyInvoiceMatrices();

    // The file's codes: alignments 0 left, 1 centre, 2 right (anything else
    // read as centre); blocks 1..10 (anything else read as an empty cell).
    static int AlignmentCodeToInteger(uint8_t alignment);
    static uint8_t IntegerToAlignmentCode(int code);
    static int DocItemCodeToInteger(TDocItem item);
    static TDocItem IntegerToDocItemCode(int code);

    // The stored form of the e-mail password: empty for an empty password,
    // else upper-case hex of the password's bytes zero-padded to the next
    // multiple of 8 above its length and enciphered under `key`.
    static std::string EncodePassword(const std::string& password, const std::string& key);
    // The inverse; an empty password for anything that does not decode to a
    // text of valid UTF-8 without control characters followed only by its
    // padding (a wrong key, a length not a multiple of 16 hex digits).
    static std::string DecodePassword(const std::string& stored, const std::string& key);

    // LANGUAGES
    int GUILanguage = -1;
    int DocsLanguage = 0;
    // GENERAL
    int View = 0;
    // DEFAULT_SELLER
    std::string Name;
    std::string Address;
    std::string NIP;
    int StateCode = 2;
    std::string PESEL;
    std::string Phone;
    std::string Fax;
    std::string Website;
    std::string Email;
    std::string IDNo;
    std::string IDIssuer;
    double IDDate = 0.0;
    std::vector<std::string> Accounts;
    int DefaultAccount = -1;
    // DEFAULT_INVOICE
    std::string Place;
    int Type = 1;
    int DefaultRRInvPrintedBy = 0;
    int Currency = 1;
    int Teritoriality = 0;
    bool ContinuousSale = false;
    int PaymentType = 7;
    int PaymentTiming = 0;
    int PaymentTimingCount = 1;
    bool PaymentTimingAsDate = false;
    bool DelayedOwnership = false;
    double DiscountValue = 0.0;
    int DiscountType = 0;
    bool CompensateVatRRFund = false;
    int VatRRFund = 0;
    bool ApproximateVatRRFund = true;
    // The margin scheme the business sells under (TMarginScheme,
    // margin_scheme.h): 0 until it is chosen.
    int MarginScheme = 0;
    // Remarks of earlier versions' files; read, never written.
    std::vector<std::string> Remarks;
    double TaxRate = 23.0;
    double TaxRateRR = 7.0;
    std::string Unit = "szt.";
    int InvoiceMode = 3;
    // HINTS
    bool ShowWelcomeScreen = true;
    bool DLHint = true;
    bool FocusTransmissionHint = true;
    bool NIPChangesHint = true;
    bool ContextMenusHint = true;
    bool GridNavigationHint = true;
    bool SerialNoTemplatesHint = true;
    bool AutonumberingHint = true;
    bool SpecimenHint = true;
    bool LayoutHint = true;
    bool InternationalHint = true;
    bool BackupHint = true;
    bool AutosaveHint = true;
    bool DocTranslHint = true;
    bool GUIHint = true;
    bool PDFHint = true;
    bool PaymentsHint = true;
    // DEFAULT_INVOICE
    int DefaultPages = 0;
    int CopyCount = 1;
    // GENERAL
    bool CustomersAutoSave = true;
    bool ProductsAutoSave = true;
    bool ExchangeRatesAutoUpdate = false;
    bool DoAutobackup = true;
    bool CompressAutobackup = false;
    // Scheme and host of the exchange-rate tables' server.
    std::string ExchangeRatesServer = kDefaultExchangeRatesServer;
    // SERIALS
    // 0 no assistance, 1 the last number shown, 2 the next number proposed
    // from the kind's template. A file without the key reads as 0; a new
    // data folder (no settings file yet) starts with kFirstRunSerialNoMode,
    // so that a first invoice gets a number without a trip to the settings.
    static constexpr int kFirstRunSerialNoMode = 2;
    int SerialNoMode = 0;
    const std::unique_ptr<TSerialNoTemplates> SerialNoTemplates;
    // INVOICE_LIST
    int TaxationPeriod = 1;
    bool ShowPaymentTerms = false;
    int PaymentOverdue = 1;
    bool HilightOverdue = false;
    // REPORTS
    std::string ReportFontName = "Arial";
    int ReportFontSize = 9;
    int ReportMarginLeft = 20;
    int ReportMarginTop = 20;
    int ReportMarginRight = 20;
    int ReportMarginBottom = 20;
    std::string SalesReportFontName = "Arial";
    int SalesReportFontSize = 8;
    int SalesReportMarginLeft = 10;
    int SalesReportMarginTop = 10;
    int SalesReportMarginRight = 10;
    int SalesReportMarginBottom = 10;
    // The PDF page of list reports: orientation, paper size in mm in portrait
    // order, dpi. The file never keeps them: each run starts with portrait
    // A4 at 600 dpi, and the page settings dialog stores its values unchanged,
    // without a range test.
    bool PdfReportLandscape = false;
    int PdfReportPaperWidth = 210;
    int PdfReportPaperHeight = 297;
    int PdfReportResolution = 600;
    // PAYMENTS
    bool StorePaymentInformation = true;
    bool CashAutoPaid = false;
    bool TransferAutoPaid = false;
    bool PaidInCashAutoPaid = true;
    bool PaidByTransferAutoPaid = true;
    bool CompensationAutoPaid = true;
    bool CashOnDeliveryAutoPaid = false;
    bool CardAutoPaid = true;
    bool SkipAutoPaid = true;
    // SPECIALS
    // Transaction type of new remittance forms: 0 incoming (the customer pays
    // the seller), 1 outgoing (the seller pays the customer).
    int RemittanceType = 0;
    // The form's recipient: 0 the customer, 1 the post or a courier; always 0
    // for outgoing forms.
    int RemittancePurpose = 0;
    // 1 bank transfer, 0 cash.
    int RemittancePaymentMode = 1;
    bool RemittancePrintWithParent = false;
    bool RemittancePrintOnForm = false;
    int RemittanceTop = 2;
    int RemittanceLeft = 7;
    int RemittanceCopyCount = 2;
    bool RemittanceAutoCreate = false;
    int RemittanceAutoCreateOption = 2;
    bool PaymentReceiptPrintWithParent = false;
    bool PaymentReceiptAutoCreate = false;
    int PaymentReceiptAutoCreateOption = 1;
    // DIGITAL_SIGNATURE
    std::string CertificateFile;
    std::string SignatureReason;
    std::string SignatureLocation;
    std::string SignatureContact;
    // GENERAL
    std::string PDFMultipleSaveDirectory;
    // EMAIL
    bool ConfigureSMTP = false;
    std::string Login;
    // In clear in memory only; the file holds it enciphered.
    std::string Password;
    std::string From;
    std::string ReplyTo;
    std::string DescriptiveName;
    std::string Host;
    int Port = 25;
    bool UseSSL = false;
    // A certificate file trusted for the SMTP server besides the system's
    // (its own, or its issuer's); empty = none.
    std::string TrustedCertificateFile;
    bool ReturnReceipt = false;
    int Priority = 2;
    std::string DefaultFontFace = "Arial";
    int DefaultFontSize = 10;
    const std::unique_ptr<TMessageTemplates> MessageTemplates;
    int DefaultTemplate = 0;
    // The key text of the password's cipher; written only when it is not
    // kDefaultPasswordKey.
    std::string PasswordKey = kDefaultPasswordKey;

    // DEFAULT_INVOICE: the look of printed documents.
    std::string AdFooter;
    bool PrintAdFooter = true;
    bool AdFooterAsImage = false;
    TDocumentImage AdFooterImage;
    bool PrintRecipientSignature = true;
    bool PrintIssuerSignature = true;
    bool PrintIssuerFacsimile = false;
    TDocumentImage IssuerFacsimileImage;
    bool PrintLogo = false;
    TDocumentImage LogoImage;
    bool PrintPageBcg = false;
    TDocumentImage PageBcgImage;
    // INVOICE_MATRIX
    TInvoiceMatrix InvoiceMatrix{};
    TItemAlignment ItemAlignments{};
    // DEFAULT_INVOICE font, COLORS, SPACING
    TDocumentFont DocumentFont;
    TDocumentColors DocumentColors;
    TDocumentSpacing DocumentSpacing;

  private:
    void LoadSeller(const TIniFile& file);
    void LoadInvoiceDefaults(const TIniFile& file);
    void LoadHints(const TIniFile& file);
    void LoadSerials(const TIniFile& file);
    void LoadSpecials(const TIniFile& file);
    void LoadReportsAndPayments(const TIniFile& file);
    void LoadLayout(const TIniFile& file);
    void LoadEmail(const TIniFile& file);
    void SaveSeller(TIniFile& file) const;
    void SaveInvoiceDefaults(TIniFile& file) const;
    void SaveHints(TIniFile& file) const;
    void SaveSerials(TIniFile& file) const;
    void SaveSpecials(TIniFile& file) const;
    void SaveReportsAndPayments(TIniFile& file) const;
    void SaveLayout(TIniFile& file) const;
    void SaveEmail(TIniFile& file) const;
    // Writes every key into `file`, its sections first in the file's order.
    void SaveKeys(TIniFile& file) const;
};

// The process's settings object, made with the defaults on first use (or the
// one a test installed). Never null.
TMySettings& Settings();
// Makes Settings() answer the given object (not owned; null goes back to the
// process's own) and returns the one answered before. Tests only: each works
// on settings of its own, not on the user's file.
TMySettings* SetSettings(TMySettings* settings);
