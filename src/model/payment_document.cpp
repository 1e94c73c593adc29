/*
 * Implements payment documents: a common base, remittance forms and cash vouchers (KP and KW). A
 * value is either stored in the document's parts or, while its FromInvoice flag is set and the
 * document sits in an invoice's list, read live from that invoice; the getters make that choice,
 * the setters write only the stored copy. StoreParentValues freezes the live values into the
 * parts, and CheckBlanks judges what the getters return, so a followed value counts as filled in.
 * The last function registers the factories that create these classes, and a few related ones, by
 * object type.
 */
#include "model/payment_document.h"

#include <memory>

#include "framework/core/text_utils.h"
#include "framework/objects/object_factory.h"
#include "model/money_arithmetic.h"
#include "model/payment.h"
#include "model/sales_register.h"

namespace {

WideString NameAndAddressOf(const TCustomer* party) {
    return party != nullptr ? party->GetNameAndAddress() : WideString();
}

WideString BankAccountOf(const TCustomer* party) {
    return party != nullptr ? party->BankAccount.GetText() : WideString();
}

bool IsBlankText(const WideString& text) {
    return TrimBlanksW(text).empty();
}

// Keeps the kind of a document class whose kind is fixed: a new value that
// `allowed` refuses is replaced by the value the kind holds.
template <class F>
void GuardKind(TBasicDocumentData& data, F allowed) {
    TUnsignedIntegerProperty& kind = data.Kind;
    // The handler captures a reference into `data`, so it must not outlive that object. A refused
    // value falls back to the one held, so Kind has to hold an allowed value before the guard is
    // relied on; the constructors assign it first.
    kind.SetOnChange([&kind, allowed](uint32_t* value) {
        if (!allowed(static_cast<TDocumentKind>(*value)))
            *value = kind.GetValue();
    });
}

}  // namespace

// --- The payment part and the base document ---

TPaymentDocumentData::TPaymentDocumentData(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kPaymentDocumentData, parent, linkColumn) {}

// The new part is not kept in a member: GetPaymentData looks it up by its link column each time. A
// shallow document starts without the part, which is why the accessors test for null.
TPaymentDocument::TPaymentDocument(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDocument(parent, linkColumn, shallow) {
    TypeId = ObjectType::kPaymentDocument;
    if (!shallow)
        new TPaymentDocumentData(this, kPaymentDataLink);
}

TPaymentDocumentData* TPaymentDocument::GetPaymentData() const {
    return FindPart<TPaymentDocumentData>(*this, kPaymentDataLink);
}

// The climb goes from the document to its list, the invoice's data part and the invoice. It gives
// null for a document that stands alone or whose list hangs elsewhere.
TBasicInvoice* TPaymentDocument::GetParentInvoice() const {
    const TBasicDataObject* list = GetParent();
    const TBasicDataObject* data = list != nullptr ? list->GetParent() : nullptr;
    return data != nullptr ? dynamic_cast<TBasicInvoice*>(data->GetParent()) : nullptr;
}

bool TPaymentDocument::RemitterFollows() const {
    const TPaymentDocumentData* part = GetPaymentData();
    // A set flag is not enough: outside an invoice the stored text is used. True also guarantees
    // that GetParentInvoice is not null, and the callers dereference it on that promise, so the
    // last test must stay.
    return part != nullptr && part->RemitterFromInvoice.GetValue() != 0 &&
           GetParentInvoice() != nullptr;
}

bool TPaymentDocument::RecipientFollows() const {
    const TPaymentDocumentData* part = GetPaymentData();
    return part != nullptr && part->RecipientFromInvoice.GetValue() != 0 &&
           GetParentInvoice() != nullptr;
}

// Decides more than the amount: the currency follows with it, and so does the transaction type of
// a remittance form.
bool TPaymentDocument::AmountFollows() const {
    const TPaymentDocumentData* part = GetPaymentData();
    return part != nullptr && part->AmountFromInvoice.GetValue() != 0 &&
           GetParentInvoice() != nullptr;
}

void TPaymentDocument::SetRemitterText(const WideString& text) {
    if (TPaymentDocumentData* part = GetPaymentData())
        part->Remitter = text;
}

WideString TPaymentDocument::GetRemitterText() const {
    const TPaymentDocumentData* part = GetPaymentData();
    return part != nullptr ? part->Remitter.GetText() : WideString();
}

void TPaymentDocument::SetRecipientText(const WideString& text) {
    if (TPaymentDocumentData* part = GetPaymentData())
        part->Recipient = text;
}

WideString TPaymentDocument::GetRecipientText() const {
    const TPaymentDocumentData* part = GetPaymentData();
    return part != nullptr ? part->Recipient.GetText() : WideString();
}

Money TPaymentDocument::GetSignedAmount() const {
    // The base class has no direction to take a sign from; forms and vouchers override this with
    // theirs.
    return 0;
}

void TPaymentDocument::SetAmount(Money value) {
    // Changes the stored amount only. While AmountFollows holds, GetAmount keeps returning the
    // invoice's figure.
    if (TPaymentDocumentData* part = GetPaymentData())
        part->Amount = value;
}

Money TPaymentDocument::GetAmount() const {
    if (AmountFollows())
        return CurrencyAbs(GetParentInvoice()->GetAmountDue());
    const TPaymentDocumentData* part = GetPaymentData();
    return part != nullptr ? part->Amount.GetValue() : 0;
}

void TPaymentDocument::SetCurrency(uint32_t currencyId) {
    if (TBasicDocumentData* data = GetData())
        data->Currency = currencyId;
}

uint32_t TPaymentDocument::GetCurrency() const {
    // The same test as in GetAmount, so that an amount and its currency come from the same
    // document.
    const TBasicDocumentData* data = AmountFollows() ? GetParentInvoice()->GetData() : GetData();
    return data != nullptr ? data->Currency.GetValue() : 0;
}

WideString TPaymentDocument::GetCustomerText() const {
    return {};
}

// The getters are virtual, so a form or voucher freezes the parties it derives from the invoice.
// The FromInvoice flags are left as they are: inside the invoice's list the getters go on
// following, and the stored copies come into use once the document no longer has that parent.
bool TPaymentDocument::StoreParentValues() {
    TPaymentDocumentData* part = GetPaymentData();
    if (GetParentInvoice() == nullptr || part == nullptr)
        return false;
    // Every value first: storing one must not change what the next reads.
    const WideString remitter = GetRemitterText();
    const WideString recipient = GetRecipientText();
    const Money amount = GetAmount();
    const uint32_t currency = GetCurrency();
    part->Remitter = remitter;
    part->Recipient = recipient;
    part->Amount = amount;
    SetCurrency(currency);
    return true;
}

uint32_t TPaymentDocument::CheckBlanks() const {
    uint32_t blanks = TBasicDocument::CheckBlanks();
    // Amounts here are sizes without a sign, so a negative one is reported as missing just like 0.
    if (GetAmount() <= 0)
        blanks |= kBlankAmount;
    if (IsBlankText(GetRemitterText()))
        blanks |= kBlankRemitter;
    if (IsBlankText(GetRecipientText()))
        blanks |= kBlankRecipient;
    return blanks;
}

// --- Remittance forms ---

TRemittanceFormData::TRemittanceFormData(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kRemittanceFormData, parent, linkColumn) {}

TRemittanceForm::TRemittanceForm(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TPaymentDocument(parent, linkColumn, shallow) {
    if (!shallow)
        new TRemittanceFormData(this, kRemittanceDataLink);
    // Replaces the type set by the TPaymentDocument constructor, which has already run.
    TypeId = ObjectType::kRemittanceForm;
    if (TBasicDocumentData* data = shallow ? nullptr : GetData()) {
        // Assigned before the guard goes on, so the value the guard falls back to is the right
        // one.
        data->Kind = StoredKind(kDocRemittance);
        GuardKind(*data, [](TDocumentKind kind) { return kind == kDocRemittance; });
    }
}

TRemittanceFormData* TRemittanceForm::GetRemittanceData() const {
    return FindPart<TRemittanceFormData>(*this, kRemittanceDataLink);
}

WideString TRemittanceForm::GetRemitterText() const {
    // The invoice's payer remits and its payee receives, whichever of them is the company.
    return RemitterFollows() ? NameAndAddressOf(GetParentInvoice()->GetPayer())
                             : TPaymentDocument::GetRemitterText();
}

WideString TRemittanceForm::GetRecipientText() const {
    return RecipientFollows() ? NameAndAddressOf(GetParentInvoice()->GetPayee())
                              : TPaymentDocument::GetRecipientText();
}

Money TRemittanceForm::GetSignedAmount() const {
    const Money amount = GetAmount();
    // Money leaving the company is negative, to match the sign of the invoice's balance.
    return GetTransactionType() == kTransactionOutgoing ? -amount : amount;
}

WideString TRemittanceForm::GetCustomerText() const {
    // The customer is the party opposite the company: the recipient when money goes out, the
    // remitter when it comes in.
    return GetTransactionType() != kTransactionIncoming ? GetRecipientText() : GetRemitterText();
}

uint32_t TRemittanceForm::GetPaymentMode() const {
    const TRemittanceFormData* part = GetRemittanceData();
    return part != nullptr ? part->PaymentMode.GetValue() : kPaymentModeTransfer;
}

void TRemittanceForm::SetPaymentMode(uint32_t mode) {
    if (TRemittanceFormData* part = GetRemittanceData())
        part->PaymentMode = mode;
}

WideString TRemittanceForm::GetRemitterAccount() const {
    // Uses the same flag as the remitter's text, so that name and account belong to the same
    // party. RecipientFollows does this for the recipient.
    if (RemitterFollows())
        return BankAccountOf(GetParentInvoice()->GetPayer());
    const TRemittanceFormData* part = GetRemittanceData();
    return part != nullptr ? part->RemitterAccount.GetText() : WideString();
}

void TRemittanceForm::SetRemitterAccount(const WideString& account) {
    if (TRemittanceFormData* part = GetRemittanceData())
        part->RemitterAccount = account;
}

WideString TRemittanceForm::GetRecipientAccount() const {
    if (RecipientFollows())
        return BankAccountOf(GetParentInvoice()->GetPayee());
    const TRemittanceFormData* part = GetRemittanceData();
    return part != nullptr ? part->RecipientAccount.GetText() : WideString();
}

void TRemittanceForm::SetRecipientAccount(const WideString& account) {
    if (TRemittanceFormData* part = GetRemittanceData())
        part->RecipientAccount = account;
}

uint32_t TRemittanceForm::GetTransactionType() const {
    // Depends on the amount's flag, not on the parties'. A negative balance means outgoing; a
    // balance of 0 counts as incoming.
    if (AmountFollows())
        return GetParentInvoice()->GetBalanceAmount() < 0 ? kTransactionOutgoing
                                                          : kTransactionIncoming;
    const TRemittanceFormData* part = GetRemittanceData();
    return part != nullptr ? part->TransactionType.GetValue() : kTransactionIncoming;
}

void TRemittanceForm::SetTransactionType(uint32_t type) {
    if (TRemittanceFormData* part = GetRemittanceData())
        part->TransactionType = type;
}

uint32_t TRemittanceForm::GetPurpose() const {
    // An outgoing form has this purpose whatever is stored. The stored purpose is untouched and
    // shows again if the type turns to incoming, unless StoreParentValues has overwritten it
    // meanwhile.
    if (GetTransactionType() == kTransactionOutgoing)
        return kPurposeCustomer;
    const TRemittanceFormData* part = GetRemittanceData();
    return part != nullptr ? part->Purpose.GetValue() : kPurposeCustomer;
}

void TRemittanceForm::SetPurpose(uint32_t purpose) {
    if (TRemittanceFormData* part = GetRemittanceData())
        part->Purpose = purpose;
}

bool TRemittanceForm::StoreParentValues() {
    TRemittanceFormData* part = GetRemittanceData();
    // Computed before the base stores anything.
    const uint32_t mode = GetPaymentMode();
    const WideString remitterAccount = GetRemitterAccount();
    const WideString recipientAccount = GetRecipientAccount();
    const uint32_t transaction = GetTransactionType();
    const uint32_t purpose = GetPurpose();
    // The base refuses before it writes anything, so a false result leaves the whole form
    // unchanged.
    if (!TPaymentDocument::StoreParentValues())
        return false;
    if (part != nullptr) {
        part->PaymentMode = mode;
        part->RemitterAccount = remitterAccount;
        part->RecipientAccount = recipientAccount;
        part->TransactionType = transaction;
        part->Purpose = purpose;
    }
    return true;
}

uint32_t TRemittanceForm::CheckBlanks() const {
    uint32_t blanks = TPaymentDocument::CheckBlanks();
    const bool toPostOffice = GetPurpose() == kPurposePostOffice;
    // The remitter's account is asked for only when the form is a transfer and is not handed in at
    // a post office; any other payment mode does without it.
    if (GetRemitterAccount().empty() && !toPostOffice && GetPaymentMode() == kPaymentModeTransfer)
        blanks |= kBlankRemitterAccount;
    // A form handed in at a post office needs no remitter; a blank (not
    // empty) remitter text is still reported.
    if (GetRemitterText().empty() && toPostOffice && (blanks & kBlankRemitter) != 0)
        blanks &= ~kBlankRemitter;
    if (GetRecipientAccount().empty())
        blanks |= kBlankRecipientAccount;
    // A remittance form is not asked for a number of its own, so the bit is cleared whatever the
    // base checks reported.
    return blanks & ~kBlankOwnNumber;
}

// --- Cash vouchers ---

TPaymentReceipt::TPaymentReceipt(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TPaymentDocument(parent, linkColumn, shallow) {
    TypeId = ObjectType::kPaymentReceipt;
    // A voucher starts as a KP and may be switched to KW, but to no other kind. A shallow one gets
    // neither the kind nor the guard here.
    if (TBasicDocumentData* data = shallow ? nullptr : GetData()) {
        data->Kind = StoredKind(kDocKP);
        GuardKind(*data, [](TDocumentKind kind) { return kind == kDocKP || kind == kDocKW; });
    }
}

WideString TPaymentReceipt::PartyText(bool remitter) const {
    // Dereferenced without a test: call this only after RemitterFollows or RecipientFollows has
    // returned true.
    const TBasicInvoice& invoice = *GetParentInvoice();
    const Money balance = invoice.GetBalanceAmount();
    // A balance of 0 gives no direction, so both parties come out empty and CheckBlanks reports
    // those that follow the invoice as missing.
    if (balance == 0)
        return {};
    // A KP of a positive balance: the payer pays the payee. A KW, or a
    // negative balance, turns the direction round; both together restore it.
    const bool payerPays = (GetKind() == kDocKP) == (balance > 0);
    // The remitter is whoever pays and the recipient is the other one; comparing the two flags
    // picks the right party for either question.
    return NameAndAddressOf(payerPays == remitter ? invoice.GetPayer() : invoice.GetPayee());
}

WideString TPaymentReceipt::GetRemitterText() const {
    return RemitterFollows() ? PartyText(true) : TPaymentDocument::GetRemitterText();
}

WideString TPaymentReceipt::GetRecipientText() const {
    return RecipientFollows() ? PartyText(false) : TPaymentDocument::GetRecipientText();
}

Money TPaymentReceipt::GetSignedAmount() const {
    const Money amount = GetAmount();
    // A KP brings cash in and counts as positive, a KW pays it out. PaymentRecordsOf applies the
    // same signs.
    return GetKind() == kDocKP ? amount : -amount;
}

WideString TPaymentReceipt::GetCustomerText() const {
    switch (GetKind()) {
        case kDocKP:
            return GetRemitterText();
        case kDocKW:
            return GetRecipientText();
        case kDocRemittance:
        // The remaining kinds are listed instead of a default, so that a compiler can warn here
        // when a new kind is added to the enum.
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
            break;
    }
    return {};
}

// --- Registration ---

void RegisterPaymentClasses() {
    // `noParts` is passed on as `shallow`, giving a document without its data parts; the classes
    // registered with an unnamed parameter ignore it. Objects are created with no parent and link
    // column 0, so placing them is left to whoever asked for them.
    RegisterDataObjectClass(ObjectType::kPaymentDocument, [](bool noParts) {
        return std::make_unique<TPaymentDocument>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kPaymentDocumentData,
                            [](bool) { return std::make_unique<TPaymentDocumentData>(); });
    RegisterDataObjectClass(ObjectType::kRemittanceFormData,
                            [](bool) { return std::make_unique<TRemittanceFormData>(); });
    RegisterDataObjectClass(ObjectType::kRemittanceForm, [](bool noParts) {
        return std::make_unique<TRemittanceForm>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kPaymentReceipt, [](bool noParts) {
        return std::make_unique<TPaymentReceipt>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kSalesRegisterRecord,
                            [](bool) { return std::make_unique<TSalesRegisterRecord>(); });
    RegisterDataObjectClass(ObjectType::kSalesRegister,
                            [](bool) { return std::make_unique<TSalesRegister>(); });
    RegisterDataObjectClass(ObjectType::kPayment,
                            [](bool) { return std::make_unique<TPayment>(); });
}
