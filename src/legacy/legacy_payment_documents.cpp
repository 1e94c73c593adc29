/*
 * Lets payment documents show either their own stored values or those of a linked invoice. The
 * getters choose by a FromParent flag and the Parent pointer, except that the transaction type
 * follows an invoice parent without a flag. Calling SetParent with null on a linked form or
 * receipt turns the shown values into stored ones, so the getters must run while Parent and the
 * flags are still set. Copying also reads through the source's getters, whereas saving writes the
 * plain fields.
 */
#include "legacy/legacy_payment_documents.h"

#include "legacy/legacy_money.h"
#include "legacy/legacy_stream.h"

// ------------------------------------------------------------ attachable head

void TLegacy_AttachableDocument::SetParent(TLegacy_BasicDocument* document) {
    Parent = document;
}

// The request goes to the parent, which holds the other side of the link; without a parent there
// is nothing to do and the result is still true.
bool TLegacy_AttachableDocument::DetachSelf() {
    if (Parent != nullptr)
        Parent->Detach(this);
    return true;
}

void TLegacy_AttachableDocument::DetachWhileFreed() noexcept {
    // Unlinking freezes the values taken from the invoice; one that a damaged
    // file makes impossible to compute is of no use to a document going away.
    // The links on both sides are cleared before anything is computed.
    try {
        DetachSelf();
    } catch (const EMathError&) {
    }
}

// The cast gives null both for a missing parent and for one that is no invoice. Callers that must
// tell the two apart test Parent first.
const TLegacy_BasicInvoice* TLegacy_AttachableDocument::ParentInvoice() const {
    return dynamic_cast<const TLegacy_BasicInvoice*>(Parent);
}

void TLegacy_AttachableDocument::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_BasicDocument::LoadFromStream(stream, version);
    // The flag stays a raw byte. Loading does not set Parent, so the link has to be made
    // separately.
    PrintWithParent = Legacy_ReadByte(stream);
}

void TLegacy_AttachableDocument::SaveToStream(TStream& stream) const {
    TLegacy_BasicDocument::SaveToStream(stream);
    Legacy_WriteByte(stream, PrintWithParent);
}

// ----------------------------------------------------------- payment document

Money TLegacy_PaymentDocument::GetAmount() const {
    // The stored amount counts only when the flag is off or there is no parent. An invoice with a
    // payable amount of -50000 gives 50000, and AbsCurr can throw for the smallest count.
    if (AmountFromParent == 0 || Parent == nullptr)
        return Amount;
    const TLegacy_BasicInvoice* invoice = ParentInvoice();
    return invoice == nullptr ? 0 : Legacy::AbsCurr(invoice->GetPayableAmount());
}

void TLegacy_PaymentDocument::SetAmount(Money value) {
    Amount = value;
    // While the amount comes from the parent, the value just stored is replaced at once: setting
    // 70000 under an invoice with -50000 payable leaves 50000 in Amount.
    Amount = GetAmount();
}

TLegacy_CurrencyData* TLegacy_PaymentDocument::GetCurrencyRecord() const {
    // The condition is the same as in GetAmount, so amount and currency switch source together.
    // Here any parent will do, not only an invoice.
    if (AmountFromParent != 0 && Parent != nullptr)
        return Parent->CurrencyRecord;
    return CurrencyRecord;
}

std::string TLegacy_PaymentDocument::PartyText(
    const TLegacy_Entity* (TLegacy_BasicInvoice::*chooser)() const) const {
    // The chooser is a pointer to a member function, which lets one routine serve payer, payee,
    // customer and drawer. A missing invoice or party gives an empty text, not the stored one.
    const TLegacy_BasicInvoice* invoice = ParentInvoice();
    if (invoice == nullptr)
        return {};
    const TLegacy_Entity* party = (invoice->*chooser)();
    return party == nullptr ? std::string() : party->GetPaymentDocString();
}

std::string TLegacy_PaymentDocument::GetRemitter() const {
    if (RemitterFromParent == 0 || Parent == nullptr)
        return Remitter;
    // The roles of customer and drawer swap between incoming and outgoing vouchers, and
    // GetRecipient holds the opposite choice. A change to one switch needs the matching change in
    // the other.
    switch (DocumentType) {
        case kLegacyRemittanceKind:
            return PartyText(&TLegacy_BasicInvoice::GetPayer);
        case kLegacyCashInKind:
            return PartyText(&TLegacy_BasicInvoice::GetCustomer);
        case kLegacyCashOutKind:
            return PartyText(&TLegacy_BasicInvoice::GetDrawer);
        default:
            return {};
    }
}

std::string TLegacy_PaymentDocument::GetRecipient() const {
    if (RecipientFromParent == 0 || Parent == nullptr)
        return Recipient;
    switch (DocumentType) {
        case kLegacyRemittanceKind:
            return PartyText(&TLegacy_BasicInvoice::GetPayee);
        case kLegacyCashInKind:
            return PartyText(&TLegacy_BasicInvoice::GetDrawer);
        case kLegacyCashOutKind:
            return PartyText(&TLegacy_BasicInvoice::GetCustomer);
        default:
            return {};
    }
}

void TLegacy_PaymentDocument::FreezeRemitter() {
    // RemitterFromParent is left set on purpose: the remittance form still needs it to fetch the
    // account from the invoice. The caller clears it afterwards, and the same holds for
    // FreezeRecipient.
    Remitter = GetRemitter();
}

void TLegacy_PaymentDocument::FreezeRecipient() {
    Recipient = GetRecipient();
}

void TLegacy_PaymentDocument::FreezeAmount() {
    // Both getters test AmountFromParent, so the flag may be cleared only after amount and
    // currency have been taken.
    Amount = GetAmount();
    CurrencyRecord = GetCurrencyRecord();
    AmountFromParent = 0;
}

void TLegacy_PaymentDocument::Copy(const TLegacy_PaymentDocument& source) {
    TLegacy_BasicDocument::Copy(source);
    // The receiver keeps its own link: only the invoice's Attach and Detach
    // change links, so no copy points at an invoice that does not know it.
    CurrencyRecord = source.GetCurrencyRecord();
    PrintWithParent = source.PrintWithParent;
    RemitterFromParent = source.RemitterFromParent;
    RecipientFromParent = source.RecipientFromParent;
    AmountFromParent = source.AmountFromParent;
    // The getters give the values the source shows at this moment, so a receiver without a parent
    // shows the same ones. A receiver with its own parent and a copied flag that is set shows that
    // parent's values instead.
    Remitter = source.GetRemitter();
    Recipient = source.GetRecipient();
    Amount = source.GetAmount();
}

void TLegacy_PaymentDocument::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_AttachableDocument::LoadFromStream(stream, version);
    // Fields carry no names or tags here, so this order must match SaveToStream exactly; one
    // swapped read would shift everything after it.
    Remitter = Legacy_ReadText(stream);
    RemitterFromParent = Legacy_ReadByte(stream);
    Recipient = Legacy_ReadText(stream);
    RecipientFromParent = Legacy_ReadByte(stream);
    Amount = Legacy_ReadMoney(stream);
    AmountFromParent = Legacy_ReadByte(stream);
}

void TLegacy_PaymentDocument::SaveToStream(TStream& stream) const {
    TLegacy_AttachableDocument::SaveToStream(stream);
    Legacy_WriteText(stream, Remitter);
    Legacy_WriteByte(stream, RemitterFromParent);
    Legacy_WriteText(stream, Recipient);
    Legacy_WriteByte(stream, RecipientFromParent);
    Legacy_WriteMoney(stream, Amount);
    Legacy_WriteByte(stream, AmountFromParent);
}

// ------------------------------------------------------------ remittance form

TLegacy_RemittanceForm::TLegacy_RemittanceForm() {
    DocumentType = kLegacyRemittanceKind;
}

TLegacy_RemittanceForm::~TLegacy_RemittanceForm() {
    // This is called in the concrete class because virtual calls made while its destructor body
    // runs still reach its own overrides. From a base destructor they would not.
    DetachWhileFreed();
}

std::string TLegacy_RemittanceForm::GetRemittersAccount() const {
    // The account follows RemitterFromParent, the same flag as the name, so both come from one
    // source.
    if (RemitterFromParent == 0 || Parent == nullptr)
        return RemittersAccount;
    const TLegacy_BasicInvoice* invoice = ParentInvoice();
    const TLegacy_Entity* payer = invoice == nullptr ? nullptr : invoice->GetPayer();
    return payer == nullptr ? std::string() : payer->Account;
}

std::string TLegacy_RemittanceForm::GetRecipientsAccount() const {
    if (RecipientFromParent == 0 || Parent == nullptr)
        return RecipientsAccount;
    const TLegacy_BasicInvoice* invoice = ParentInvoice();
    const TLegacy_Entity* payee = invoice == nullptr ? nullptr : invoice->GetPayee();
    return payee == nullptr ? std::string() : payee->Account;
}

uint8_t TLegacy_RemittanceForm::GetTransactionType() const {
    // No flag is asked here: a linked invoice decides alone, and a gross balance of 0 counts as
    // incoming.
    if (const TLegacy_BasicInvoice* invoice = ParentInvoice())
        return invoice->GetGrossBalance() < 0 ? 1 : 0;
    return TransactionType;
}

uint8_t TLegacy_RemittanceForm::GetFormPurpose() const {
    // An outgoing form reports purpose 0, but the stored FormPurpose stays and shows again once
    // the type is 0.
    return GetTransactionType() == 1 ? 0 : FormPurpose;
}

std::string TLegacy_RemittanceForm::GetCustomer() const {
    // The type may come from the invoice, but the text is the stored field and not the result of
    // GetRemitter or GetRecipient.
    return GetTransactionType() != 0 ? Recipient : Remitter;
}

void TLegacy_RemittanceForm::SetParent(TLegacy_BasicDocument* document) {
    // Linking, or moving from one parent straight to another, only stores the pointer; values are
    // frozen only when a link ends.
    if (document != nullptr || Parent == nullptr) {
        Parent = document;
        return;
    }
    PrintWithParent = 0;
    FreezeRemitter();
    // The account must be read before the flag is cleared, or the getter would return the old
    // stored account. The recipient's steps below follow the same rule.
    RemittersAccount = GetRemittersAccount();
    RemitterFromParent = 0;
    FreezeRecipient();
    RecipientsAccount = GetRecipientsAccount();
    RecipientFromParent = 0;
    FreezeAmount();
    // This needs the invoice's balance, so it has to run before Parent becomes null.
    TransactionType = GetTransactionType();
    Parent = nullptr;
}

void TLegacy_RemittanceForm::Copy(const TLegacy_RemittanceForm& source) {
    TLegacy_PaymentDocument::Copy(source);
    PaymentMode = source.PaymentMode;
    RemittersAccount = source.GetRemittersAccount();
    RecipientsAccount = source.GetRecipientsAccount();
    TransactionType = source.GetTransactionType();
    // For an outgoing source this stores 0, so the purpose hidden in its field is not passed on.
    FormPurpose = source.GetFormPurpose();
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_RemittanceForm::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_RemittanceForm>(), copy);
}

void TLegacy_RemittanceForm::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

void TLegacy_RemittanceForm::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_PaymentDocument::LoadFromStream(stream, version);
    PaymentMode = Legacy_ReadByte(stream);
    RemittersAccount = Legacy_ReadText(stream);
    RecipientsAccount = Legacy_ReadText(stream);
    TransactionType = Legacy_ReadByte(stream);
    FormPurpose = Legacy_ReadByte(stream);
}

void TLegacy_RemittanceForm::SaveToStream(TStream& stream) const {
    TLegacy_PaymentDocument::SaveToStream(stream);
    Legacy_WriteByte(stream, PaymentMode);
    Legacy_WriteText(stream, RemittersAccount);
    Legacy_WriteText(stream, RecipientsAccount);
    // This is the stored type, which for a linked form can differ from GetTransactionType.
    Legacy_WriteByte(stream, TransactionType);
    Legacy_WriteByte(stream, FormPurpose);
}

// ---------------------------------------------------------------- cash voucher

TLegacy_PaymentReceipt::TLegacy_PaymentReceipt() {
    DocumentType = kLegacyCashInKind;
}

TLegacy_PaymentReceipt::~TLegacy_PaymentReceipt() {
    DetachWhileFreed();
}

void TLegacy_PaymentReceipt::SetDocumentType(TLegacy_DocumentType kind) {
    // Keeping to these two kinds ensures that the switches in GetRemitter and GetRecipient find a
    // party for a receipt set here.
    if (kind == kLegacyCashInKind || kind == kLegacyCashOutKind)
        DocumentType = kind;
}

std::string TLegacy_PaymentReceipt::GetCustomer() const {
    if (DocumentType == kLegacyCashInKind)
        return Remitter;
    if (DocumentType == kLegacyCashOutKind)
        return Recipient;
    return {};
}

void TLegacy_PaymentReceipt::SetParent(TLegacy_BasicDocument* document) {
    if (document != nullptr || Parent == nullptr) {
        Parent = document;
        return;
    }
    PrintWithParent = 0;
    // Each text is taken while its flag is still set. With no accounts to fetch, the flag can be
    // cleared right after it.
    FreezeRemitter();
    RemitterFromParent = 0;
    FreezeRecipient();
    RecipientFromParent = 0;
    FreezeAmount();
    Parent = nullptr;
}

void TLegacy_PaymentReceipt::Copy(const TLegacy_PaymentReceipt& source) {
    // A receipt adds no fields of its own, so the payment-document copy is enough, as are the
    // inherited load and save.
    TLegacy_PaymentDocument::Copy(source);
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_PaymentReceipt::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_PaymentReceipt>(), copy);
}

void TLegacy_PaymentReceipt::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}
