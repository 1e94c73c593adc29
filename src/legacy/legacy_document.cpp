/*
 * Reads, writes and copies the nested heads that documents share, keeps the links between an
 * invoice and its payment documents, and creates the object for a stored kind byte. The document
 * classes load their base first and then their own fields, so reading runs from the document head
 * through the invoice head to the sale head. For older files the document reader does nothing and
 * the invoice reader takes the whole head. Currency codes resolve against CurrencyList, which has
 * to be set before a head that stores a code is read.
 */
#include "legacy/legacy_document.h"

#include <cmath>

#include "framework/core/canonical_text.h"
#include "legacy/legacy_corrections.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_money.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_versions.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"

namespace {

// The first version with the newer head; the document reader and the invoice reader both test it
// through IsNewerHead, so exactly one of them reads the common fields.
constexpr const char* kNewerHeadVersion = "FV180QPX08";

bool IsNewerHead(const std::string& version) {
    return Legacy_RequireFileVersion(kNewerHeadVersion, version);
}

// Lower-cases whole UTF-16 text rather than single bytes, so letters outside ASCII are mapped too.
std::u16string LowerCase(const std::string& text) {
    return textconv::LowerCaseUtf16(textconv::Utf8ToUtf16(text));
}

// Territoriality 0, 1 or 2 replaces `field`; any other byte leaves it.
void StoreTerritoriality(uint8_t value, uint8_t& field) {
    if (value <= 2)
        field = value;
}

}  // namespace

// ---------------------------------------------------------------- document

TLegacy_BasicDocument::TLegacy_BasicDocument() : IssueDate(kNullDate), DuplicateDate(IssueDate) {}

// CurrencyRecord and CurrencyList are copied as pointers, so source and copy refer to the same
// record and the list has to outlive both.
void TLegacy_BasicDocument::Copy(const TLegacy_BasicDocument& source) {
    DocumentType = source.DocumentType;
    Number = source.Number;
    IssueDate = source.IssueDate;
    PlaceOfIssue = source.PlaceOfIssue;
    Agreement = source.Agreement;
    PrintedBy = source.PrintedBy;
    Duplicate = source.Duplicate;
    DuplicateDate = source.DuplicateDate;
    Remarks = source.Remarks;
    CurrencyRecord = source.CurrencyRecord;
    CurrencyList = source.CurrencyList;
    RecalcBetweenCurrencies = source.RecalcBetweenCurrencies;
    ExchangeRate = source.ExchangeRate;
    Denominator = source.Denominator;
    UndefinedRecipient = source.UndefinedRecipient;
    Language = source.Language;
}

uint8_t TLegacy_BasicDocument::CheckedPrintedBy(uint8_t value) {
    if (value > 1)
        throw ELegacy_InvalidStreamFormat();
    return value;
}

// With germanKnown false the value 2 is rejected, while 0, 1 and 31 to 33 pass either way; 3 or 30
// always raises the error.
int32_t TLegacy_BasicDocument::CheckedLanguage(int32_t value, bool germanKnown) {
    const bool known =
        value == 0 || value == 1 || (germanKnown && value == 2) || (value >= 31 && value <= 33);
    if (!known)
        throw ELegacy_InvalidStreamFormat();
    return value;
}

std::string TLegacy_BasicDocument::CurrencyCode() const {
    return CurrencyRecord == nullptr ? std::string() : CurrencyRecord->ISOCode;
}

// The first record with a matching code wins, so "eur" finds "EUR", and the given rate and
// denominator are then ignored. They count only for a substitute. Since a substitute gets the code
// as its ISOCode, the next document with that code finds it instead of adding another.
TLegacy_CurrencyData* TLegacy_BasicDocument::ResolveCurrency(const std::string& code, Money rate,
                                                             int32_t denominator) const {
    if (const TLegacy_BasicContainer* list = CurrencyList) {
        const std::u16string wanted = LowerCase(code);
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* currency = dynamic_cast<TLegacy_CurrencyData*>(list->GetPointer(i));
            if (currency != nullptr && LowerCase(currency->ISOCode) == wanted)
                return currency;
        }
    }
    // A null list also ends up here, and the call then throws std::logic_error.
    return SubstituteVoidCurrency(CurrencyList, code, rate, denominator);
}

void TLegacy_BasicDocument::LoadFromStream(TStream& stream, const std::string& version) {
    // The older layout puts other data before Number, so nothing may be consumed here;
    // TLegacy_BasicInvoice::LoadFromStream reads that layout in full.
    if (!IsNewerHead(version))
        return;
    // The kind byte that SaveToStream writes first is not read here, so the stream has to stand
    // just after it.
    Number = Legacy_ReadText(stream);
    IssueDate = Legacy_ReadDouble(stream);
    PlaceOfIssue = Legacy_ReadText(stream);
    Agreement = Legacy_ReadText(stream);
    PrintedBy = CheckedPrintedBy(Legacy_ReadByte(stream));
    Duplicate = Legacy_ReadByte(stream) == 1;
    DuplicateDate = Legacy_ReadDouble(stream);
    Remarks = Legacy_ReadText(stream);
    // The code is kept aside until the rate and denominator are read, because a substitute record
    // needs both.
    const std::string code = Legacy_ReadText(stream);
    RecalcBetweenCurrencies = Legacy_ReadByte(stream);
    ExchangeRate = Legacy_ReadMoney(stream);
    Denominator = Legacy_ReadInt32(stream);
    CurrencyRecord = ResolveCurrency(code, ExchangeRate, Denominator);
    UndefinedRecipient = Legacy_ReadByte(stream);
    Language = CheckedLanguage(Legacy_ReadInt32(stream), true);
}

void TLegacy_BasicDocument::SaveToStream(TStream& stream) const {
    Legacy_WriteByte(stream, Legacy::InvoiceTypeToNum(DocumentType));
    Legacy_WriteText(stream, Number);
    Legacy_WriteDouble(stream, IssueDate);
    Legacy_WriteText(stream, PlaceOfIssue);
    Legacy_WriteText(stream, Agreement);
    // Writes only 0 or 1, because CheckedPrintedBy refuses any other byte when the file is read
    // back.
    Legacy_WriteByte(stream, PrintedBy == 1 ? 1 : 0);
    Legacy_WriteByte(stream, Duplicate ? 1 : 0);
    Legacy_WriteDouble(stream, DuplicateDate);
    Legacy_WriteText(stream, Remarks);
    Legacy_WriteText(stream, CurrencyCode());
    Legacy_WriteByte(stream, RecalcBetweenCurrencies);
    Legacy_WriteMoney(stream, ExchangeRate);
    Legacy_WriteInt32(stream, Denominator);
    Legacy_WriteByte(stream, UndefinedRecipient);
    Legacy_WriteInt32(stream, Language);
}

// ---------------------------------------------------- embedded remittance form

void TLegacy_OldRemittanceForm::Copy(const TLegacy_OldRemittanceForm& source) {
    Amount = source.Amount;
    Title = source.Title;
    PaymentMode = source.PaymentMode;
    FormPurpose = source.FormPurpose;
    PrintWithParent = source.PrintWithParent;
}

void TLegacy_OldRemittanceForm::SaveToStream(TStream& stream) const {
    Legacy_WriteMoney(stream, Amount);
    Legacy_WriteText(stream, Title);
    Legacy_WriteByte(stream, PaymentMode == 1 ? 1 : 0);
    Legacy_WriteByte(stream, FormPurpose == 1 ? 1 : 0);
    Legacy_WriteByte(stream, PrintWithParent);
}

// The version is not consulted, since the form has a single layout; the caller decides whether the
// file embeds one.
void TLegacy_OldRemittanceForm::LoadFromStream(TStream& stream, const std::string& /*version*/) {
    Amount = Legacy_ReadMoney(stream);
    Title = Legacy_ReadText(stream);
    const uint8_t mode = Legacy_ReadByte(stream);
    // The byte is tested in a local variable, so a rejected value never reaches PaymentMode,
    // though Amount and Title have already been replaced by then.
    if (mode > 1)
        throw ELegacy_InvalidStreamFormat();
    PaymentMode = mode;
    const uint8_t purpose = Legacy_ReadByte(stream);
    if (purpose > 1)
        throw ELegacy_InvalidStreamFormat();
    FormPurpose = purpose;
    PrintWithParent = Legacy_ReadByte(stream);
}

// ------------------------------------------------------------- payment terms

TLegacy_PaymentTerms::TLegacy_PaymentTerms() : PaymentDate(kNullDate) {}

void TLegacy_PaymentTerms::Copy(const TLegacy_PaymentTerms& source) {
    TermKind = source.TermKind;
    TermCount = source.TermCount;
    PaymentDate = source.PaymentDate;
    PaymentType = source.PaymentType;
}

// The enum has Compensation as 6 and Skip as 7, but the file has them the other way round: Skip is
// written as 6, Compensation as 7, and CreditCard stays 4. PaymentTypeFromCode has to undo exactly
// this exchange.
uint8_t TLegacy_PaymentTerms::PaymentTypeToCode(TPaymentType type) {
    if (type == Skip)
        return 6;
    if (type == Compensation)
        return 7;
    return static_cast<uint8_t>(type);
}

TLegacy_PaymentTerms::TPaymentType TLegacy_PaymentTerms::PaymentTypeFromCode(uint8_t code) {
    // Checked before the cast at the end, so that no value without an enumerator can get into
    // PaymentType.
    if (code > 7)
        throw ELegacy_InvalidStreamFormat();
    if (code == 6)
        return Skip;
    if (code == 7)
        return Compensation;
    return static_cast<TPaymentType>(code);
}

void TLegacy_PaymentTerms::SaveToStream(TStream& stream) const {
    Legacy_WriteByte(stream, PaymentTypeToCode(PaymentType));
    Legacy_WriteDouble(stream, PaymentDate);
    Legacy_WriteByte(stream, TermKind);
    // The count is stored in one byte, so only 0 to 255 come back unchanged.
    Legacy_WriteByte(stream, static_cast<uint8_t>(TermCount));
}

void TLegacy_PaymentTerms::LoadFromStream(TStream& stream, const std::string& version) {
    PaymentType = PaymentTypeFromCode(Legacy_ReadByte(stream));
    PaymentDate = Legacy_ReadDouble(stream);
    // Files before this version end the terms at the date; TermKind and TermCount then keep their
    // values, 0 and 1 in a new object.
    if (Legacy_RequireFileVersion("FV151QPX07", version)) {
        const uint8_t kind = Legacy_ReadByte(stream);
        // An unknown kind falls back to 0, an explicit date, so 5 becomes 0 and PaymentDate
        // applies.
        TermKind = kind >= 1 && kind <= 3 ? kind : 0;
        TermCount = Legacy_ReadByte(stream);
    }
}

// -------------------------------------------------------------- invoice head

TLegacy_BasicInvoice::TLegacy_BasicInvoice() {
    // Set once here; Copy of the form leaves Owner alone, so a form filled from another invoice
    // still names this one.
    OldRemittanceForm.Owner = this;
}

// Every concrete invoice unlinks its payment documents in its own destructor,
// while the totals they freeze can still be computed.
TLegacy_BasicInvoice::~TLegacy_BasicInvoice() = default;

Money TLegacy_BasicInvoice::GetPayableAmount() const {
    return GetTotalGross();
}

void TLegacy_BasicInvoice::SetDiscount(double value) {
    // Bounds the local value in place before it is stored, so 1.5 ends up as 1.
    Legacy::VerifyDiscount(value);
    Discount = value;
}

// Picks the slot by kind, frees the document from its former invoice, empties the slot, and only
// then links both sides. A null document or an unsupported kind returns false before anything
// changes.
bool TLegacy_BasicInvoice::Attach(TLegacy_AttachableDocument* document) {
    if (document == nullptr)
        return false;
    TLegacy_AttachableDocument** slot = nullptr;
    switch (document->DocumentType) {
        case kLegacyCashInKind:
            slot = &CashIn;
            break;
        case kLegacyCashOutKind:
            slot = &CashOut;
            break;
        case kLegacyRemittanceKind:
            slot = &Remittance;
            break;
        default:
            return false;
    }
    // Has to come before DetachSelf, which would otherwise undo a link that is already right.
    if (*slot == document)
        return true;
    // A document named by two invoices (a damaged file) would otherwise stay
    // linked from both and be unlinked through a freed invoice later.
    document->DetachSelf();
    if (*slot != nullptr && !Detach(*slot))
        return false;
    *slot = document;
    // The slot is filled first, so the invoice already names the document when SetParent runs.
    document->SetParent(this);
    return true;
}

bool TLegacy_BasicInvoice::Detach(TLegacy_AttachableDocument* document) {
    // Without this test a null argument would match every empty slot and be dereferenced below.
    if (document == nullptr)
        return true;
    for (TLegacy_AttachableDocument** slot : {&CashIn, &CashOut, &Remittance}) {
        // The slot is emptied before the parent is told, so the invoice has dropped the document
        // even if SetParent throws.
        if (*slot == document) {
            *slot = nullptr;
            try {
                document->SetParent(nullptr);
            } catch (...) {
                // The link goes either way: a document left pointing at an
                // invoice that no longer names it would be followed later.
                document->Parent = nullptr;
                throw;
            }
        }
    }
    return true;
}

bool TLegacy_BasicInvoice::DetachAll() {
    // Runs while the invoice is destroyed, so it must not throw: a document
    // whose values cannot be computed from a damaged invoice keeps the values
    // it stored itself.
    for (TLegacy_AttachableDocument* document : {CashIn, CashOut, Remittance}) {
        // The try stands inside the loop, so a failure in one document does not keep the others
        // linked. The list holds copies of the three pointers, so Detach may clear the members
        // meanwhile. Only EMathError is absorbed.
        try {
            Detach(document);
        } catch (const EMathError&) {
        }
    }
    return true;
}

// Takes over the stored positions but not the linked pointers, because a payment document belongs
// to one invoice at most; linking one to the copy takes a call of Attach.
void TLegacy_BasicInvoice::Copy(const TLegacy_BasicInvoice& source) {
    TLegacy_BasicDocument::Copy(source);
    RemittanceIndex = source.RemittanceIndex;
    CashInIndex = source.CashInIndex;
    CashOutIndex = source.CashOutIndex;
    Territoriality = source.Territoriality;
    Discount = source.Discount;
    DiscountType = source.DiscountType;
    OldRemittanceForm.Copy(source.OldRemittanceForm);
}

Money TLegacy_BasicInvoice::Balance(Money value) {
    return Legacy::AbsCurr(value);
}

// A newer file has had its document head read by the base call, and only six invoice fields
// remain. For an older file the base call has read nothing, and everything below the early return
// follows the older field order, each version test skipping fields the file does not hold.
void TLegacy_BasicInvoice::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_BasicDocument::LoadFromStream(stream, version);
    if (IsNewerHead(version)) {
        StoreTerritoriality(Legacy_ReadByte(stream), Territoriality);
        Discount = Legacy_ReadDouble(stream);
        DiscountType = Legacy::NumToDiscountType(Legacy_ReadByte(stream));
        CashInIndex = Legacy_ReadInt32(stream);
        CashOutIndex = Legacy_ReadInt32(stream);
        RemittanceIndex = Legacy_ReadInt32(stream);
        return;
    }
    // The embedded form stands before Number, so it has to be consumed first or every later field
    // would be read from the wrong place.
    if (Legacy_RequireFileVersion("FV140QPX06", version))
        OldRemittanceForm.LoadFromStream(stream, version);
    Number = Legacy_ReadText(stream);
    IssueDate = Legacy_ReadDouble(stream);
    PlaceOfIssue = Legacy_ReadText(stream);
    Agreement = Legacy_ReadText(stream);
    PrintedBy = CheckedPrintedBy(Legacy_ReadByte(stream));
    Duplicate = Legacy_ReadByte(stream) == 1;
    DuplicateDate = Legacy_ReadDouble(stream);
    if (Legacy_RequireFileVersion("FV110QPX06", version))
        Remarks = Legacy_ReadText(stream);
    if (!Legacy_RequireFileVersion("FV120QPX06", version)) {
        // Before currencies existed every document was in złoty.
        const TLegacy_BasicContainer* list = CurrencyList;
        // Takes the first record of the list without a code lookup. Without a list the record
        // stays null, whereas ResolveCurrency would throw.
        CurrencyRecord =
            list == nullptr ? nullptr : dynamic_cast<TLegacy_CurrencyData*>(list->GetFirst());
        // One unit at a denominator of 1 makes the exchange rate exactly 1.
        ExchangeRate = kMoneyPerUnit;
        Denominator = 1;
        Language = 0;
        return;
    }
    StoreTerritoriality(Legacy_ReadByte(stream), Territoriality);
    const std::string code = Legacy_ReadText(stream);
    RecalcBetweenCurrencies = Legacy_ReadByte(stream);
    ExchangeRate = Legacy_ReadMoney(stream);
    // Kept for two uses, as this version added fields in two places: the denominator before the
    // undefined-recipient byte, and the discount pair after the language.
    const bool since161 = Legacy_RequireFileVersion("FV161QPX07", version);
    if (since161)
        Denominator = Legacy_ReadInt32(stream);
    // Before FV161QPX07 no denominator was read, so a substitute gets the one the document already
    // has, 1 in a new document.
    CurrencyRecord = ResolveCurrency(code, ExchangeRate, Denominator);
    UndefinedRecipient = Legacy_ReadByte(stream);
    Language = CheckedLanguage(Legacy_ReadInt32(stream), false);
    if (since161) {
        Discount = Legacy_ReadDouble(stream);
        DiscountType = Legacy::NumToDiscountType(Legacy_ReadByte(stream));
    }
}

// Writes the fields in the order the newer branch of LoadFromStream reads them. The embedded
// remittance form is left out, as that layout has no place for it.
void TLegacy_BasicInvoice::SaveToStream(TStream& stream) const {
    TLegacy_BasicDocument::SaveToStream(stream);
    Legacy_WriteByte(stream, Territoriality);
    Legacy_WriteDouble(stream, Discount);
    Legacy_WriteByte(stream, Legacy::DiscountTypeToNum(DiscountType));
    Legacy_WriteInt32(stream, CashInIndex);
    Legacy_WriteInt32(stream, CashOutIndex);
    Legacy_WriteInt32(stream, RemittanceIndex);
}

// ------------------------------------------------------------- sale document

TLegacy_SaleDocument::TLegacy_SaleDocument() : DateOfSale(IssueDate) {}

void TLegacy_SaleDocument::Copy(const TLegacy_SaleDocument& source) {
    TLegacy_BasicInvoice::Copy(source);
    Seller.Copy(source.Seller);
    Purchaser.Copy(source.Purchaser);
    DateOfSale = source.DateOfSale;
    ContinuousSale = source.ContinuousSale;
    PaymentTerms.Copy(source.PaymentTerms);
    SaleFlag = source.SaleFlag;
    DelayedOwnershipTransfer = source.DelayedOwnershipTransfer;
    SaleMode1 = source.SaleMode1;
}

// Fields that a file's version lacks are skipped and keep their current values, so a fresh object
// ends up with its defaults for them.
void TLegacy_SaleDocument::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_BasicInvoice::LoadFromStream(stream, version);
    Seller.LoadFromStream(stream, version);
    Purchaser.LoadFromStream(stream, version);
    DateOfSale = Legacy_ReadDouble(stream);
    if (Legacy_RequireFileVersion("FV120QPX06", version))
        ContinuousSale = Legacy_ReadByte(stream);
    PaymentTerms.LoadFromStream(stream, version);
    SaleFlag = Legacy_ReadByte(stream);
    DelayedOwnershipTransfer = Legacy_ReadByte(stream);
    if (Legacy_RequireFileVersion("FV1401QP06", version)) {
        const uint8_t mode = Legacy_ReadByte(stream);
        // An unknown mode is reset here, so 3 becomes 0, unlike SaleMode2 below, which keeps its
        // earlier value.
        SaleMode1 = mode == 1 || mode == 2 ? mode : 0;
    }
    if (Legacy_RequireFileVersion("FV150QPX06", version)) {
        // The byte is consumed even when its value is then ignored, which keeps the stream in step
        // for the data that follows.
        const uint8_t mode = Legacy_ReadByte(stream);
        if (mode <= 2)
            SaleMode2 = mode;
    }
}

// Writes every field without a version test, so the result can be read only as a file of the newer
// layout.
void TLegacy_SaleDocument::SaveToStream(TStream& stream) const {
    TLegacy_BasicInvoice::SaveToStream(stream);
    Seller.SaveToStream(stream);
    Purchaser.SaveToStream(stream);
    Legacy_WriteDouble(stream, DateOfSale);
    Legacy_WriteByte(stream, ContinuousSale);
    PaymentTerms.SaveToStream(stream);
    Legacy_WriteByte(stream, SaleFlag);
    Legacy_WriteByte(stream, DelayedOwnershipTransfer);
    Legacy_WriteByte(stream, SaleMode1);
    Legacy_WriteByte(stream, SaleMode2);
}

// ------------------------------------------------------------------- factory

std::unique_ptr<TLegacy_BasicDocument> Legacy_CreateDocument(uint8_t kind) {
    // The byte comes straight from a file, so the value returned has to be checked for null before
    // use.
    switch (kind) {
        case 1:
        case 2:
        case 6:
        case 8: {
            auto invoice = std::make_unique<TLegacy_RegularInvoice>();
            // Four kinds share this class, so the object has to be told which one it is; kind 6,
            // for instance, would otherwise be indistinguishable from kind 1.
            invoice->SetInvoiceType(kind);
            return invoice;
        }
        case 3:
            return std::make_unique<TLegacy_RRInvoice>();
        case 4:
            return std::make_unique<TLegacy_CrtInvoice>();
        case 5:
            return std::make_unique<TLegacy_CrtNote>();
        case 7:
            return std::make_unique<TLegacy_Receipt>();
        case 9:
            return std::make_unique<TLegacy_MarginInvoice>();
        case 10:
            return std::make_unique<TLegacy_DailyReport>();
        case 11:
        case 12: {
            auto voucher = std::make_unique<TLegacy_PaymentReceipt>();
            // Kinds 11 and 12 share one class too, and Attach later uses this value to choose
            // between the CashIn and CashOut slots.
            voucher->SetDocumentType(kind);
            return voucher;
        }
        case 13:
            return std::make_unique<TLegacy_RemittanceForm>();
        default:
            return nullptr;
    }
}
