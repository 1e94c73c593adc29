/*
 * Holds the program's settings and moves them to and from a sectioned settings file. The
 * constructor sets defaults; LoadFromFile then reads key by key, mostly with the current field as
 * the fallback, and brings many numbers into range. SaveToFile and StoredForm share SaveKeys, the
 * first over the file as it stands, the second over an empty one. Apart from a few tables that
 * serve both directions, key names are repeated in the load and save halves, so a change in one
 * needs the same in the other. Settings hands out the installed object, else one of its own.
 */
#include "shell/settings/my_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/core/file_system.h"
#include "model/document_kind.h"
#include "platform/context/application_context.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/ini_file.h"
#include "shell/settings/margin_scheme.h"
#include "shell/settings/password_cipher.h"
#include "shell/settings/serial_no_templates.h"
#include "shell/settings/settings_sections.h"

namespace {

// These names stand in users' settings files. Renaming one makes the existing values look missing,
// and the load falls back on defaults.
constexpr const char* kLanguages = "LANGUAGES";
constexpr const char* kGeneral = "GENERAL";
constexpr const char* kSeller = "DEFAULT_SELLER";
constexpr const char* kHints = "HINTS";
constexpr const char* kSerials = "SERIALS";
constexpr const char* kInvoiceList = "INVOICE_LIST";
constexpr const char* kSpecials = "SPECIALS";
constexpr const char* kPayments = "PAYMENTS";
constexpr const char* kReports = "REPORTS";
constexpr const char* kSignature = "DIGITAL_SIGNATURE";
// The e-mail templates are kept in this section too, and LoadFromFile takes its presence as the
// sign that templates were saved before.
constexpr const char* kEmail = "EMAIL";

// The order in which a new file gets its sections.
constexpr const char* kSectionOrder[] = {
    kLanguages,       kGeneral,     kSeller,   kInvoiceSection, kHints,
    kSerials,         kInvoiceList, kSpecials, kPayments,       kReports,
    "INVOICE_MATRIX", "COLORS",     "SPACING", kSignature,      kEmail,
};

// 1 January 2000, what a file without IDDate gives.
constexpr double kDefaultIDDate = 36526.0;

// Ties a key name to a field through a pointer to member, so that one table can drive both the
// load loop and the save loop.
struct TBoolKey {
    const char* key;
    bool TMySettings::*field;
};

// A new hint needs a field and a row here; LoadHints and SaveHints then pick it up. The text is
// the key in the file, so it has to stay even when the field is renamed.
constexpr TBoolKey kHintKeys[] = {
    {"ShowWelcomeScreen", &TMySettings::ShowWelcomeScreen},
    {"DLHint", &TMySettings::DLHint},
    {"FocusTransmissionHint", &TMySettings::FocusTransmissionHint},
    {"NIPChangesHint", &TMySettings::NIPChangesHint},
    {"ContextMenusHint", &TMySettings::ContextMenusHint},
    {"GridNavigationHint", &TMySettings::GridNavigationHint},
    {"SerialNoTemplatesHint", &TMySettings::SerialNoTemplatesHint},
    {"AutonumberingHint", &TMySettings::AutonumberingHint},
    {"SpecimenHint", &TMySettings::SpecimenHint},
    {"LayoutHint", &TMySettings::LayoutHint},
    {"InternationalHint", &TMySettings::InternationalHint},
    {"BackupHint", &TMySettings::BackupHint},
    {"AutosaveHint", &TMySettings::AutosaveHint},
    {"DocTranslHint", &TMySettings::DocTranslHint},
    {"GUIHint", &TMySettings::GUIHint},
    {"PDFHint", &TMySettings::PDFHint},
    {"PaymentsHint", &TMySettings::PaymentsHint},
};

// Goes to section PAYMENTS, though the loops that use it stand in the functions that also handle
// the reports.
constexpr TBoolKey kPaymentKeys[] = {
    {"StorePaymentInformation", &TMySettings::StorePaymentInformation},
    {"CashAutoPaid", &TMySettings::CashAutoPaid},
    {"TransferAutoPaid", &TMySettings::TransferAutoPaid},
    {"PaidInCashAutoPaid", &TMySettings::PaidInCashAutoPaid},
    {"PaidByTransferAutoPaid", &TMySettings::PaidByTransferAutoPaid},
    {"CompensationAutoPaid", &TMySettings::CompensationAutoPaid},
    {"CashOnDeliveryAutoPaid", &TMySettings::CashOnDeliveryAutoPaid},
    {"CardAutoPaid", &TMySettings::CardAutoPaid},
    {"SkipAutoPaid", &TMySettings::SkipAutoPaid},
};

struct TIntKey {
    const char* key;
    int TMySettings::*field;
};

// The report and the sales report have the same five values under separate keys, so changing one
// leaves the other alone.
constexpr TIntKey kReportIntKeys[] = {
    {"ReportFontSize", &TMySettings::ReportFontSize},
    {"ReportMarginLeft", &TMySettings::ReportMarginLeft},
    {"ReportMarginTop", &TMySettings::ReportMarginTop},
    {"ReportMarginRight", &TMySettings::ReportMarginRight},
    {"ReportMarginBottom", &TMySettings::ReportMarginBottom},
    {"SalesReportFontSize", &TMySettings::SalesReportFontSize},
    {"SalesReportMarginLeft", &TMySettings::SalesReportMarginLeft},
    {"SalesReportMarginTop", &TMySettings::SalesReportMarginTop},
    {"SalesReportMarginRight", &TMySettings::SalesReportMarginRight},
    {"SalesReportMarginBottom", &TMySettings::SalesReportMarginBottom},
};

// Both ends belong to the range.
bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// `value` when it lies in low..high, else `replacement`.
int Within(int value, int low, int high, int replacement) {
    // The replacement is not tested and may lie outside the range. DiscountType uses 1..3 with the
    // replacement 0, so a stored 0 comes back as 0, and so does a 7.
    return InRange(value, low, high) ? value : replacement;
}

// Drops empty and repeated texts, so a list can come out shorter than the number of keys read,
// with later entries moved forward.
void AddDistinct(std::vector<std::string>& list, const std::string& text) {
    if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

// The first key carries no number: index 0 gives Account, index 1 gives Account1.
std::string AccountKey(size_t index) {
    return index == 0 ? "Account" : "Account" + std::to_string(index);
}

// Document types count from 1 but the keys from 0: type 1 with Prefix gives Template0Prefix.
std::string SerialKey(int documentType, const char* part) {
    return "Template" + std::to_string(documentType - 1) + part;
}

// Accepts a lower-case http or https scheme followed by at least one character, with no space,
// tab, quote, angle bracket or backslash in the text. This tests the form only, not whether a
// server answers.
bool IsServerAddress(const std::string& text) {
    for (const char* scheme : {"https://", "http://"}) {
        const std::string_view prefix(scheme);
        if (text.size() > prefix.size() && text.starts_with(prefix) &&
            text.find_first_of(" \t\"'<>\\") == std::string::npos)
            return true;
    }
    return false;
}

// Covers the C0 and C1 ranges with DEL, and U+FFFD, the character that stands for undecodable
// input. Tabs and line breaks count too. DecodePassword uses it to tell a password from the noise
// that a wrong key gives.
bool HasControlCharacters(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) {
        return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD;
    });
}

}  // namespace

// What is set here is what a load falls back on for a missing key, so the defaults have to be
// complete before LoadFromFile runs.
TMySettings::TMySettings()
    : SerialNoTemplates(std::make_unique<TSerialNoTemplates>()),
      MessageTemplates(std::make_unique<TMessageTemplates>()),
      AdFooter(GetDefaultAdFooter()) {
    const std::string suffix = "/#MM#/#RRRR#";
    // LoadSerials fills templates that exist and adds none, so a kind left out here takes nothing
    // from the file.
    for (const TDocumentKind kind : NumberedKinds())
        SerialNoTemplates->Add(static_cast<int>(StoredKind(kind)), DefaultSerialPrefix(kind),
                               suffix, 0);
    // Uses the function's default language, 0; LoadFromFile replaces the pair when the file has no
    // EMAIL section.
    AddBuiltInMessageTemplates(*MessageTemplates);
    SetDefaultInvoiceMatrix();
    SetDefaultAlignments();
}

TMySettings::~TMySettings() = default;

// Gives an empty string when the index names no account, including the -1 that LoadSeller sets for
// an empty list.
std::string TMySettings::GetSellerDefaultAccountString() const {
    if (DefaultAccount < 0 || static_cast<size_t>(DefaultAccount) >= Accounts.size())
        return {};
    return Accounts[static_cast<size_t>(DefaultAccount)];
}

void TMySettings::CorrectFilePath(std::string& path) {
    // Files of earlier versions may name another drive letter for a file that
    // moved with the program; paths here have no drive to swap.
    (void)path;
}

// Loads over the current values, so a key the file lacks mostly keeps what the object held before
// the call. A file that cannot be loaded is treated as a first run and not reported as an error.
void TMySettings::LoadFromFile(TFileSystem& fileSystem, const std::string& path) {
    TIniFile file;
    const bool loaded = file.LoadFromFile(fileSystem, path);
    // Templates never saved are the built-in ones, in the interface's
    // language as loaded by now.
    if (!file.SectionExists(kEmail)) {
        // Emptied first because AddBuiltInMessageTemplates appends; otherwise the constructor's
        // pair would stay in front of the new one.
        MessageTemplates->Clear();
        AddBuiltInMessageTemplates(*MessageTemplates, translation::LoadedGUILanguage());
    }
    if (!loaded) {
        // A first run reads like a file without section EMAIL: the first
        // built-in template becomes the default. Its documents get the
        // compact block layout and numbers proposed from the templates.
        LoadMessageTemplates(file, *MessageTemplates, DefaultTemplate);
        // Neither this line nor the next runs for an existing file. There the numbering mode comes
        // from LoadSerials, which keeps the mode already held when the key is missing.
        GetFirstRunInvoiceMatrix(InvoiceMatrix);
        SerialNoMode = kFirstRunSerialNoMode;
        return;
    }

    // A missing key gives the current value, and a value out of range gives the last argument: a
    // stored 5 loads as 0 here. The Within calls below follow the same pattern with their own
    // limits.
    GUILanguage = Within(file.ReadInteger(kLanguages, "GUILanguage", GUILanguage), 0, 1, 0);
    // Two separate ranges are valid, 0..2 and 31..33, so Within does not fit. Another number, such
    // as 10, leaves the language as it was instead of resetting it.
    const int docsLanguage = file.ReadInteger(kLanguages, "DocsLanguage", DocsLanguage);
    if (InRange(docsLanguage, 0, 2) || InRange(docsLanguage, 31, 33))
        DocsLanguage = docsLanguage;
    View = Within(file.ReadInteger(kGeneral, "View", View), 0, 1, 0);

    LoadSeller(file);
    LoadInvoiceDefaults(file);

    CustomersAutoSave = file.ReadBool(kGeneral, "CustomersAutoSave", CustomersAutoSave);
    ProductsAutoSave = file.ReadBool(kGeneral, "ProductsAutoSave", ProductsAutoSave);
    LoadHints(file);

    Unit = file.ReadEscapedString(kInvoiceSection, "Unit", Unit);
    TaxRate = file.ReadFloat(kInvoiceSection, "TaxRate", TaxRate);
    // Exactly 22 is raised to 23, and further down a TaxRateRR of 5 or 6 becomes 7; other rates,
    // such as 8, pass unchanged. The file itself changes only at the next save.
    if (TaxRate == 22.0)
        TaxRate = 23.0;
    TaxRateRR = file.ReadFloat(kInvoiceSection, "TaxRateRR", TaxRateRR);
    if (TaxRateRR == 5.0 || TaxRateRR == 6.0)
        TaxRateRR = 7.0;
    InvoiceMode = Within(file.ReadInteger(kInvoiceSection, "InvoiceMode", InvoiceMode), 1, 3, 3);
    DefaultPages = Within(file.ReadInteger(kInvoiceSection, "DefaultPages", DefaultPages), 0, 6, 0);
    CopyCount = file.ReadInteger(kInvoiceSection, "CopyCount", CopyCount);

    DoAutobackup = file.ReadBool(kGeneral, "DoAutobackup", DoAutobackup);
    CompressAutobackup = file.ReadBool(kGeneral, "CompressAutobackup", CompressAutobackup);
    ExchangeRatesAutoUpdate =
        file.ReadBool(kGeneral, "ExchangeRatesAutoUpdate", ExchangeRatesAutoUpdate);
    // Trimmed before the test, since a blank anywhere makes IsServerAddress refuse the text. A
    // refused address gives way to the default server, not to the one held before.
    const std::string server =
        TrimAsciiBlanks(file.ReadString(kGeneral, "ExchangeRatesServer", ExchangeRatesServer));
    ExchangeRatesServer = IsServerAddress(server) ? server : kDefaultExchangeRatesServer;
    PDFMultipleSaveDirectory =
        file.ReadString(kGeneral, "PDFMultipleSaveDirectory", PDFMultipleSaveDirectory);

    LoadSerials(file);

    int period = file.ReadInteger(kInvoiceList, "TaxationPeriod", TaxationPeriod);
    TaxationPeriod = InRange(period, 1, 2) ? period : 1;
    ShowPaymentTerms = file.ReadBool(kInvoiceList, "ShowPaymentTerms", ShowPaymentTerms);
    PaymentOverdue = file.ReadInteger(kInvoiceList, "PaymentOverdue", PaymentOverdue);
    HilightOverdue = file.ReadBool(kInvoiceList, "HilightOverdue", HilightOverdue);

    LoadSpecials(file);
    LoadReportsAndPayments(file);
    LoadLayout(file);

    CertificateFile = file.ReadString(kSignature, "CertificateFile", CertificateFile);
    CorrectFilePath(CertificateFile);
    SignatureReason = file.ReadString(kSignature, "SignatureReason", SignatureReason);
    SignatureLocation = file.ReadString(kSignature, "SignatureLocation", SignatureLocation);
    SignatureContact = file.ReadString(kSignature, "SignatureContact", SignatureContact);

    // Reads the templates as well, so it has to come after the built-in ones were put in place at
    // the top.
    LoadEmail(file);
}

void TMySettings::LoadSeller(const TIniFile& file) {
    Name = file.ReadEscapedString(kSeller, "Name", Name);
    Address = file.ReadEscapedString(kSeller, "Address", Address);
    // Unlike its neighbours this falls back on an empty text, so a file without the key clears the
    // number held before.
    NIP = file.ReadString(kSeller, "NIP", "");
    StateCode = file.ReadInteger(kSeller, "StateCode", StateCode);
    PESEL = file.ReadString(kSeller, "PESEL", PESEL);

    // Reads Account, Account1 and so on up to the first missing key. An empty value is skipped but
    // does not stop the loop, because SaveSeller blanks surplus keys instead of removing them.
    Accounts.clear();
    for (size_t i = 0; file.ValueExists(kSeller, AccountKey(i)); ++i)
        AddDistinct(Accounts, TrimAsciiBlanks(file.ReadString(kSeller, AccountKey(i), "")));
    DefaultAccount = file.ReadInteger(kSeller, "DefaultAccount", DefaultAccount);
    const int lastAccount = static_cast<int>(Accounts.size()) - 1;
    // Bounds the index from above only: with two accounts a stored 5 becomes 1, with none it
    // becomes -1. A negative index stays and means no default account.
    if (DefaultAccount > lastAccount)
        DefaultAccount = lastAccount;

    Phone = file.ReadString(kSeller, "Phone", Phone);
    Website = file.ReadString(kSeller, "Website", Website);
    Fax = file.ReadString(kSeller, "Fax", Fax);
    Email = file.ReadString(kSeller, "Email", Email);
    IDNo = file.ReadString(kSeller, "IDNo", IDNo);
    IDIssuer = file.ReadString(kSeller, "IDIssuer", IDIssuer);
    // Falls back on the constant and not on the current field, so a missing key resets the date.
    IDDate = file.ReadFloat(kSeller, "IDDate", kDefaultIDDate);
}

void TMySettings::LoadInvoiceDefaults(const TIniFile& file) {
    Place = file.ReadString(kInvoiceSection, "Place", Place);
    // Kinds 11 to 13 have no new document of their own.
    // Any sale document's kind; another value leaves the VAT invoice.
    Type = file.ReadInteger(kInvoiceSection, "Type", Type);
    if (Type <= 0 || !IsInvoiceKind(static_cast<TDocumentKind>(Type)))
        Type = static_cast<int>(StoredKind(kDocVat));
    ContinuousSale = file.ReadBool(kInvoiceSection, "ContinuousSale", ContinuousSale);
    Currency = Within(file.ReadInteger(kInvoiceSection, "Currency", Currency), 1, 150, 1);
    Teritoriality =
        Within(file.ReadInteger(kInvoiceSection, "Teritoriality", Teritoriality), 0, 2, 0);
    DefaultRRInvPrintedBy = Within(
        file.ReadInteger(kInvoiceSection, "DefaultRRInvPrintedBy", DefaultRRInvPrintedBy), 0, 1, 0);
    PaymentType = Within(file.ReadInteger(kInvoiceSection, "PaymentType", PaymentType), 0, 7, 0);

    // Earlier versions kept only a term in days.
    if (!file.ValueExists(kInvoiceSection, "PaymentTiming") &&
        !file.ValueExists(kInvoiceSection, "PaymentTimingCount") &&
        file.ValueExists(kInvoiceSection, "PaymentTerm")) {
        // Used only when both newer keys are absent. SaveInvoiceDefaults writes both, so after one
        // save the old key is ignored even if it still stands in the file.
        PaymentTiming = 1;
        PaymentTimingCount = file.ReadInteger(kInvoiceSection, "PaymentTerm", PaymentTimingCount);
    } else {
        PaymentTimingCount =
            file.ReadInteger(kInvoiceSection, "PaymentTimingCount", PaymentTimingCount);
        // An unknown form of the term becomes 1, the form in days that the old key had.
        PaymentTiming =
            Within(file.ReadInteger(kInvoiceSection, "PaymentTiming", PaymentTiming), 0, 3, 1);
    }
    // Serves both branches: a count of 0 or -5 from either key becomes 1.
    PaymentTimingCount = std::max(PaymentTimingCount, 1);

    PaymentTimingAsDate =
        file.ReadBool(kInvoiceSection, "PaymentTimingAsDate", PaymentTimingAsDate);
    DelayedOwnership = file.ReadBool(kInvoiceSection, "DelayedOwnership", DelayedOwnership);
    DiscountType = Within(file.ReadInteger(kInvoiceSection, "DiscountType", DiscountType), 1, 3, 0);
    // The sign is dropped and the value rounded to four decimals: -2.34567 loads as 2.3457.
    DiscountValue = RoundToDecimals(
        std::fabs(file.ReadFloat(kInvoiceSection, "DiscountValue", DiscountValue)), 4);
    CompensateVatRRFund =
        file.ReadBool(kInvoiceSection, "CompensateVatRRFund", CompensateVatRRFund);
    ApproximateVatRRFund =
        file.ReadBool(kInvoiceSection, "ApproximateVatRRFund", ApproximateVatRRFund);
    VatRRFund = Within(file.ReadInteger(kInvoiceSection, "VatRRFund", VatRRFund), 0, 8, 0);
    // A scheme the program does not know counts as none chosen: the margin
    // editor asks again rather than print a wording of its own.
    MarginScheme = Within(file.ReadInteger(kInvoiceSection, "MarginScheme", MarginScheme), 0,
                          kLastMarginScheme, 0);

    // The numbers start at 1 and allow no gap: if Remark2 is missing, Remark3 is not reached.
    // Empty and repeated remarks are left out without ending the list.
    Remarks.clear();
    for (int n = 1; file.ValueExists(kInvoiceSection, "Remark" + std::to_string(n)); ++n)
        AddDistinct(Remarks, TrimAsciiBlanks(file.ReadEscapedString(
                                 kInvoiceSection, "Remark" + std::to_string(n), "")));
}

void TMySettings::LoadHints(const TIniFile& file) {
    for (const TBoolKey& hint : kHintKeys)
        this->*hint.field = file.ReadBool(kHints, hint.key, this->*hint.field);
}

void TMySettings::LoadSerials(const TIniFile& file) {
    SerialNoMode = Within(file.ReadInteger(kSerials, "SerialNoMode", SerialNoMode), 0, 2, 0);
    // Goes through the kinds the program knows, not the keys in the file, so entries for an
    // unknown type are ignored.
    for (const TDocumentKind documentKind : kAllDocumentKinds) {
        const int kind = static_cast<int>(StoredKind(documentKind));
        const std::string prefixKey = SerialKey(kind, "Prefix");
        const std::string suffixKey = SerialKey(kind, "Suffix");
        const std::string widthKey = SerialKey(kind, "LPadding");
        TSerialNoTemplate* item = SerialNoTemplates->FindByType(kind);
        // A template is taken whole or not at all. If one of the three keys is missing, the
        // prefix, suffix and width set before stay together, and no numbering is mixed from two
        // sources.
        if (item == nullptr || !file.ValueExists(kSerials, prefixKey) ||
            !file.ValueExists(kSerials, suffixKey) || !file.ValueExists(kSerials, widthKey))
            continue;
        item->Prefix = file.ReadEscapedString(kSerials, prefixKey, item->Prefix);
        item->Suffix = file.ReadEscapedString(kSerials, suffixKey, item->Suffix);
        item->Width = file.ReadInteger(kSerials, widthKey, item->Width);
    }
}

void TMySettings::LoadSpecials(const TIniFile& file) {
    RemittanceType = Within(file.ReadInteger(kSpecials, "RemittanceType", RemittanceType), 0, 1, 0);
    RemittancePurpose =
        Within(file.ReadInteger(kSpecials, "RemittancePurpose", RemittancePurpose), 0, 1, 0);
    // Must follow both reads: with type 1 a stored purpose of 1 is overridden by 0. The rule is
    // applied on load only; SaveSpecials writes the two fields as they are.
    if (RemittanceType == 1)
        RemittancePurpose = 0;
    RemittancePaymentMode = Within(
        file.ReadInteger(kSpecials, "RemittancePaymentMode", RemittancePaymentMode), 0, 1, 1);
    RemittancePrintWithParent =
        file.ReadBool(kSpecials, "RemittancePrintWithParent", RemittancePrintWithParent);
    RemittancePrintOnForm =
        file.ReadBool(kSpecials, "RemittancePrintOnForm", RemittancePrintOnForm);
    RemittanceTop = file.ReadInteger(kSpecials, "RemittanceTop", RemittanceTop);
    RemittanceLeft = file.ReadInteger(kSpecials, "RemittanceLeft", RemittanceLeft);
    RemittanceCopyCount = file.ReadInteger(kSpecials, "RemittanceCopyCount", RemittanceCopyCount);
    RemittanceAutoCreate = file.ReadBool(kSpecials, "RemittanceAutoCreate", RemittanceAutoCreate);
    RemittanceAutoCreateOption = Within(
        file.ReadInteger(kSpecials, "RemittanceAutoCreateOption", RemittanceAutoCreateOption), 1, 4,
        3);
    PaymentReceiptPrintWithParent =
        file.ReadBool(kSpecials, "PaymentReceiptPrintWithParent", PaymentReceiptPrintWithParent);
    PaymentReceiptAutoCreate =
        file.ReadBool(kSpecials, "PaymentReceiptAutoCreate", PaymentReceiptAutoCreate);
    PaymentReceiptAutoCreateOption =
        Within(file.ReadInteger(kSpecials, "PaymentReceiptAutoCreateOption",
                                PaymentReceiptAutoCreateOption),
               1, 2, 1);
}

void TMySettings::LoadReportsAndPayments(const TIniFile& file) {
    ReportFontName = file.ReadString(kReports, "ReportFontName", ReportFontName);
    SalesReportFontName = file.ReadString(kReports, "SalesReportFontName", SalesReportFontName);
    // The current field is the fallback, so a key missing from the file leaves that margin or font
    // size untouched.
    for (const TIntKey& value : kReportIntKeys)
        this->*value.field = file.ReadInteger(kReports, value.key, this->*value.field);
    for (const TBoolKey& flag : kPaymentKeys)
        this->*flag.field = file.ReadBool(kPayments, flag.key, this->*flag.field);
}

void TMySettings::LoadEmail(const TIniFile& file) {
    ConfigureSMTP = file.ReadBool(kEmail, "ConfigureSMTP", ConfigureSMTP);
    Login = file.ReadString(kEmail, "Login", Login);
    // The key has to be known before the password below can be decoded. An empty entry counts as
    // none and gives the default key.
    const std::string key = file.ReadString(kEmail, "PasswordKey", PasswordKey);
    PasswordKey = key.empty() ? kDefaultPasswordKey : key;
    // Without the entry the current password stays. An entry that is empty or does not decode
    // makes the password empty.
    if (file.ValueExists(kEmail, "Password"))
        Password = DecodePassword(file.ReadRaw(kEmail, "Password", ""), PasswordKey);
    From = file.ReadString(kEmail, "From", From);
    ReplyTo = file.ReadString(kEmail, "ReplyTo", ReplyTo);
    DescriptiveName = file.ReadString(kEmail, "DescriptiveName", DescriptiveName);
    Host = file.ReadString(kEmail, "Host", Host);
    Port = file.ReadInteger(kEmail, "Port", Port);
    // Port 25 is the standard SMTP port; it takes the place of 0 and negative numbers.
    if (Port < 1)
        Port = 25;
    UseSSL = file.ReadBool(kEmail, "UseSSL", UseSSL);
    TrustedCertificateFile =
        file.ReadString(kEmail, "TrustedCertificateFile", TrustedCertificateFile);
    ReturnReceipt = file.ReadBool(kEmail, "ReturnReceipt", ReturnReceipt);
    Priority = Within(file.ReadInteger(kEmail, "Priority", Priority), 1, 3, 2);
    DefaultFontFace = file.ReadString(kEmail, "DefaultFontFace", DefaultFontFace);
    DefaultFontSize =
        Within(file.ReadInteger(kEmail, "DefaultFontSize", DefaultFontSize), 0, 72, 8);
    // DefaultTemplate is both the fallback passed in and the index handed back, so it follows the
    // file even when no template has that index.
    LoadMessageTemplates(file, *MessageTemplates, DefaultTemplate);
}

void TMySettings::SaveToFile(TFileSystem& fileSystem, const std::string& path) {
    // A settings file the user made read-only (or another user's) is kept,
    // before anything is read to be merged into it.
    RequireWritableFile(path);
    TIniFile file;
    // Reading the present file first keeps the keys in it that SaveKeys does not touch. The result
    // is not checked, so a missing file does not stop the save.
    file.LoadFromFile(fileSystem, path);
    SaveKeys(file);
    file.SaveToFile(fileSystem, path);
}

// Starts from an empty file instead of the one on disk, so nothing left over there gets into the
// bytes.
std::string TMySettings::StoredForm() const {
    TIniFile file;
    SaveKeys(file);
    return file.SaveToBytes();
}

// Has to work on an empty file and on one already filled. That is why the helpers blank list
// entries that remain from a longer list, and why SaveEmail asks whether a key is already there.
void TMySettings::SaveKeys(TIniFile& file) const {
    // Runs before the first write so that new sections get the listed order. Otherwise they would
    // appear as the writes reach them, with REPORTS ahead of PAYMENTS. It also brings in EMAIL,
    // which tells the next load that the templates are the user's own.
    for (const char* section : kSectionOrder)
        file.EnsureSection(section);

    file.WriteInteger(kLanguages, "GUILanguage", GUILanguage);
    file.WriteInteger(kLanguages, "DocsLanguage", DocsLanguage);
    file.WriteInteger(kGeneral, "View", View);
    SaveSeller(file);
    SaveInvoiceDefaults(file);
    file.WriteBool(kGeneral, "CustomersAutoSave", CustomersAutoSave);
    file.WriteBool(kGeneral, "ProductsAutoSave", ProductsAutoSave);
    SaveHints(file);
    file.WriteEscapedString(kInvoiceSection, "Unit", Unit);
    file.WriteFloat(kInvoiceSection, "TaxRate", TaxRate);
    file.WriteFloat(kInvoiceSection, "TaxRateRR", TaxRateRR);
    file.WriteInteger(kInvoiceSection, "InvoiceMode", InvoiceMode);
    file.WriteInteger(kInvoiceSection, "DefaultPages", DefaultPages);
    file.WriteInteger(kInvoiceSection, "CopyCount", CopyCount);
    file.WriteBool(kGeneral, "DoAutobackup", DoAutobackup);
    file.WriteBool(kGeneral, "CompressAutobackup", CompressAutobackup);
    file.WriteBool(kGeneral, "ExchangeRatesAutoUpdate", ExchangeRatesAutoUpdate);
    file.WriteString(kGeneral, "ExchangeRatesServer", ExchangeRatesServer);
    file.WriteString(kGeneral, "PDFMultipleSaveDirectory", PDFMultipleSaveDirectory);
    SaveSerials(file);
    file.WriteInteger(kInvoiceList, "TaxationPeriod", TaxationPeriod);
    file.WriteBool(kInvoiceList, "ShowPaymentTerms", ShowPaymentTerms);
    file.WriteInteger(kInvoiceList, "PaymentOverdue", PaymentOverdue);
    file.WriteBool(kInvoiceList, "HilightOverdue", HilightOverdue);
    SaveSpecials(file);
    SaveReportsAndPayments(file);
    SaveLayout(file);
    file.WriteString(kSignature, "CertificateFile", CertificateFile);
    file.WriteString(kSignature, "SignatureReason", SignatureReason);
    file.WriteString(kSignature, "SignatureLocation", SignatureLocation);
    file.WriteString(kSignature, "SignatureContact", SignatureContact);
    SaveEmail(file);
}

void TMySettings::SaveSeller(TIniFile& file) const {
    file.WriteEscapedString(kSeller, "Name", Name);
    file.WriteEscapedString(kSeller, "Address", Address);
    file.WriteString(kSeller, "NIP", NIP);
    file.WriteInteger(kSeller, "StateCode", StateCode);
    file.WriteString(kSeller, "PESEL", PESEL);
    // When three accounts are cut down to one, this loop writes Account and the next one blanks
    // Account1 and Account2, which LoadSeller then skips.
    for (size_t i = 0; i < Accounts.size(); ++i)
        file.WriteString(kSeller, AccountKey(i), Accounts[i]);
    // A shorter list must not let the next load find the old accounts.
    for (size_t i = Accounts.size(); file.ValueExists(kSeller, AccountKey(i)); ++i)
        file.WriteString(kSeller, AccountKey(i), "");
    // The index refers to the list in memory. The next load drops empty and repeated accounts,
    // which would move the entries behind them, so code that edits the list has to keep it free of
    // both.
    file.WriteInteger(kSeller, "DefaultAccount", DefaultAccount);
    file.WriteString(kSeller, "Phone", Phone);
    file.WriteString(kSeller, "Website", Website);
    file.WriteString(kSeller, "Fax", Fax);
    file.WriteString(kSeller, "Email", Email);
    file.WriteString(kSeller, "IDNo", IDNo);
    file.WriteString(kSeller, "IDIssuer", IDIssuer);
    file.WriteFloat(kSeller, "IDDate", IDDate);
}

void TMySettings::SaveInvoiceDefaults(TIniFile& file) const {
    file.WriteString(kInvoiceSection, "Place", Place);
    file.WriteInteger(kInvoiceSection, "Type", Type);
    file.WriteBool(kInvoiceSection, "ContinuousSale", ContinuousSale);
    file.WriteInteger(kInvoiceSection, "Currency", Currency);
    file.WriteInteger(kInvoiceSection, "Teritoriality", Teritoriality);
    file.WriteInteger(kInvoiceSection, "DefaultRRInvPrintedBy", DefaultRRInvPrintedBy);
    file.WriteInteger(kInvoiceSection, "PaymentType", PaymentType);
    file.WriteInteger(kInvoiceSection, "PaymentTiming", PaymentTiming);
    file.WriteInteger(kInvoiceSection, "PaymentTimingCount", PaymentTimingCount);
    file.WriteBool(kInvoiceSection, "PaymentTimingAsDate", PaymentTimingAsDate);
    file.WriteBool(kInvoiceSection, "DelayedOwnership", DelayedOwnership);
    file.WriteInteger(kInvoiceSection, "DiscountType", DiscountType);
    file.WriteFloat(kInvoiceSection, "DiscountValue", DiscountValue);
    file.WriteBool(kInvoiceSection, "CompensateVatRRFund", CompensateVatRRFund);
    file.WriteBool(kInvoiceSection, "ApproximateVatRRFund", ApproximateVatRRFund);
    file.WriteInteger(kInvoiceSection, "VatRRFund", VatRRFund);
    file.WriteInteger(kInvoiceSection, "MarginScheme", MarginScheme);
}

// Walks the same table as LoadHints, so the two sides agree on the key names.
void TMySettings::SaveHints(TIniFile& file) const {
    for (const TBoolKey& hint : kHintKeys)
        file.WriteBool(kHints, hint.key, this->*hint.field);
}

void TMySettings::SaveSerials(TIniFile& file) const {
    file.WriteInteger(kSerials, "SerialNoMode", SerialNoMode);
    // Goes through the templates held and not the document kinds. DocumentType has to be the
    // stored number of the kind, as that is what LoadSerials builds its keys from.
    for (const TSerialNoTemplate* item : SerialNoTemplates->Items) {
        if (item == nullptr)
            continue;
        // The three keys are written together because LoadSerials skips a template that lacks one
        // of them.
        file.WriteEscapedString(kSerials, SerialKey(item->DocumentType, "Prefix"), item->Prefix);
        file.WriteEscapedString(kSerials, SerialKey(item->DocumentType, "Suffix"), item->Suffix);
        file.WriteInteger(kSerials, SerialKey(item->DocumentType, "LPadding"), item->Width);
    }
}

void TMySettings::SaveSpecials(TIniFile& file) const {
    file.WriteInteger(kSpecials, "RemittanceType", RemittanceType);
    file.WriteInteger(kSpecials, "RemittancePurpose", RemittancePurpose);
    file.WriteInteger(kSpecials, "RemittancePaymentMode", RemittancePaymentMode);
    file.WriteBool(kSpecials, "RemittancePrintWithParent", RemittancePrintWithParent);
    file.WriteBool(kSpecials, "RemittancePrintOnForm", RemittancePrintOnForm);
    file.WriteInteger(kSpecials, "RemittanceTop", RemittanceTop);
    file.WriteInteger(kSpecials, "RemittanceLeft", RemittanceLeft);
    file.WriteInteger(kSpecials, "RemittanceCopyCount", RemittanceCopyCount);
    file.WriteBool(kSpecials, "RemittanceAutoCreate", RemittanceAutoCreate);
    file.WriteInteger(kSpecials, "RemittanceAutoCreateOption", RemittanceAutoCreateOption);
    file.WriteBool(kSpecials, "PaymentReceiptPrintWithParent", PaymentReceiptPrintWithParent);
    file.WriteBool(kSpecials, "PaymentReceiptAutoCreate", PaymentReceiptAutoCreate);
    file.WriteInteger(kSpecials, "PaymentReceiptAutoCreateOption", PaymentReceiptAutoCreateOption);
}

void TMySettings::SaveReportsAndPayments(TIniFile& file) const {
    file.WriteString(kReports, "ReportFontName", ReportFontName);
    file.WriteString(kReports, "SalesReportFontName", SalesReportFontName);
    // The same table as on load, so a row added there is saved without a change here.
    for (const TIntKey& value : kReportIntKeys)
        file.WriteInteger(kReports, value.key, this->*value.field);
    for (const TBoolKey& flag : kPaymentKeys)
        file.WriteBool(kPayments, flag.key, this->*flag.field);
}

void TMySettings::SaveEmail(TIniFile& file) const {
    file.WriteBool(kEmail, "ConfigureSMTP", ConfigureSMTP);
    file.WriteString(kEmail, "Login", Login);
    // The default key is left out of a file that has no entry for it. An entry that exists must be
    // rewritten: after a change from another key back to the default, the old entry would
    // otherwise stay and the next load would decode the password with the wrong key.
    if (PasswordKey != kDefaultPasswordKey || file.ValueExists(kEmail, "PasswordKey"))
        file.WriteString(kEmail, "PasswordKey", PasswordKey);
    // Has to use the key the file will name after the step above, since LoadEmail pairs the two
    // entries.
    file.WriteString(kEmail, "Password", EncodePassword(Password, PasswordKey));
    file.WriteString(kEmail, "From", From);
    file.WriteString(kEmail, "ReplyTo", ReplyTo);
    file.WriteString(kEmail, "DescriptiveName", DescriptiveName);
    file.WriteString(kEmail, "Host", Host);
    file.WriteInteger(kEmail, "Port", Port);
    file.WriteBool(kEmail, "UseSSL", UseSSL);
    file.WriteString(kEmail, "TrustedCertificateFile", TrustedCertificateFile);
    file.WriteBool(kEmail, "ReturnReceipt", ReturnReceipt);
    file.WriteInteger(kEmail, "Priority", Priority);
    file.WriteString(kEmail, "DefaultFontFace", DefaultFontFace);
    file.WriteInteger(kEmail, "DefaultFontSize", DefaultFontSize);
    SaveMessageTemplates(file, *MessageTemplates);
}

// Pads the text with zero bytes, enciphers it and writes it as hex digits. An empty password
// becomes an empty text, which DecodePassword turns back into an empty password.
std::string TMySettings::EncodePassword(const std::string& password, const std::string& key) {
    if (password.empty())
        return {};
    // Rounds up to a multiple of 8 and adds a full block when the length already is one: 5 bytes
    // give 8, and 8 bytes give 16. At least one zero byte thus follows the text, and
    // DecodePassword finds the end by it.
    std::vector<uint8_t> buffer((password.size() / 8 + 1) * 8, 0);
    std::copy(password.begin(), password.end(), buffer.begin());
    // Works in place: source and target are the same buffer, and its length is a multiple of 8.
    TPasswordCipher(key).Encode(buffer.data(), buffer.data(), static_cast<int>(buffer.size()));
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(buffer.size() * 2);
    for (uint8_t byte : buffer) {
        // The high half comes first: the byte 0x3F gives the characters 3 and F.
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0F];
    }
    return hex;
}

// Reverses EncodePassword, then checks the outcome. A wrong key or a damaged entry tends to give
// noise, and a result that fails one of the tests below is returned as an empty password. The
// caller cannot tell that from a password that was never set.
std::string TMySettings::DecodePassword(const std::string& stored, const std::string& key) {
    // One block of 8 bytes takes 16 hex digits, so a text of another length cannot come from
    // EncodePassword.
    if (stored.empty() || stored.size() % 16 != 0)
        return {};
    // Takes both cases, though EncodePassword writes capitals. Other characters count as 0 and are
    // not refused here, so such an entry still goes through the cipher and is judged by the tests
    // after it.
    auto digit = [](char c) -> uint8_t {
        if (c >= '0' && c <= '9')
            return static_cast<uint8_t>(c - '0');
        if (c >= 'a' && c <= 'f')
            return static_cast<uint8_t>(c - 'a' + 10);
        if (c >= 'A' && c <= 'F')
            return static_cast<uint8_t>(c - 'A' + 10);
        return 0;
    };
    std::vector<uint8_t> buffer(stored.size() / 2);
    // Two characters make one byte, the first of them shifted into the high half: 4 and 1 give
    // 0x41.
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<uint8_t>(digit(stored[2 * i]) << 4 | digit(stored[2 * i + 1]));
    TPasswordCipher(key).Decode(buffer.data(), buffer.data(), static_cast<int>(buffer.size()));

    // The text, then one to eight zero bytes of padding and nothing else.
    const auto end = std::find(buffer.begin(), buffer.end(), uint8_t{0});
    // The first zero byte marks the end of the text. In a 16-byte buffer a length below 8 is
    // refused, since so short a text would have been padded to 8 bytes only. A nonzero byte behind
    // the first zero is refused as well.
    const auto length = static_cast<size_t>(end - buffer.begin());
    if (length == 0 || length + 8 < buffer.size() ||
        std::any_of(end, buffer.end(), [](uint8_t b) { return b != 0; }))
        return {};
    std::string text(buffer.begin(), end);
    // If the well-formed copy differs from the text, the decoded bytes were not valid UTF-8. The
    // test for control characters then catches noise that happens to be valid.
    std::string wellFormed;
    textconv::AppendWellFormedUtf8(wellFormed, text);
    if (wellFormed != text || HasControlCharacters(textconv::Utf8ToUtf16(text)))
        return {};
    return text;
}

namespace {

// Returns a reference to the stored pointer itself, so Settings can read it and SetSettings can
// replace it. The local TPart is a different type from the one in Settings, which keeps the two
// parts of the context apart.
TMySettings*& InstalledSettings() {
    struct TPart {
        TMySettings* installed = nullptr;
    };
    TMySettings*& installed = ApplicationContext().Part<TPart>().installed;
    return installed;
}

}  // namespace

TMySettings& Settings() {
    // An installed object takes precedence, and while there is one the fallback below is not asked
    // for.
    if (InstalledSettings() != nullptr)
        return *InstalledSettings();
    // Made on first use, and kept by the application context as long as the
    // run's windows may read it.
    struct TPart {
        // Built by the default constructor, so it holds the defaults until a file is loaded into
        // it.
        TMySettings own;
    };
    return ApplicationContext().Part<TPart>().own;
}

// Returns the object installed before, so a caller can put it back later; null brings back the
// program's own settings. Only the pointer is stored, so the object has to live as long as it is
// installed and is not destroyed here.
TMySettings* SetSettings(TMySettings* settings) {
    return std::exchange(InstalledSettings(), settings);
}
