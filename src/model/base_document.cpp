/*
 * Builds a document head with its data parts and answers questions about it by finding those parts
 * again at each call. Constructors hang the parts below the head under fixed link columns; the
 * getters look them up there and hand back null, zero or false when a shallow head has none. The
 * invoice layer reaches its payment lists through the invoice data part, and leaves totals, tax
 * rates and item lines to virtual methods that concrete classes override. Duplicating an invoice
 * and filling a correction's reference both copy values between such part trees.
 */
#include "model/base_document.h"

#include <algorithm>

#include "framework/core/canonical_text.h"
#include "model/item_line.h"
#include "model/money_arithmetic.h"
#include "model/new_document_dates.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "platform/textconv/case_mapping.h"

namespace {

// The number as two documents are compared: lower-cased, then trimmed.
WideString ComparableNumber(const TBasicDocumentData& data) {
    return textconv::LowerCaseUtf16(data.Number.TrimmedText());
}

}  // namespace

TBasicDocumentData::TBasicDocumentData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kBasicDocumentData, parent, linkColumn),
      IssueDate(this, kNullDate, 94),
      DuplicateDate(this, kNullDate, 99) {
    // Declared after the properties they depend on, so they are built here:
    // the issuer first, then the recipient.
    if (!shallow) {
        // The pointers are not kept: passing this as parent makes each customer a child, and
        // GetIssuer and GetRecipient find it later by its link column.
        new TCustomer(this, kIssuerLink, false);
        new TCustomer(this, kRecipientLink, false);
    }
}

TBasicDocument::TBasicDocument(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kBasicDocument, parent, linkColumn) {
    if (!shallow)
        new TBasicDocumentData(this, kDocumentDataLink, false);
}

// Two blank numbers compare equal, so two unnumbered documents count as the same. A document
// flagged as a duplicate is not even the same as itself.
bool TBasicDocument::IsSame(const TBasicDataObject& other) const {
    const auto* document = dynamic_cast<const TBasicDocument*>(&other);
    if (document == nullptr)
        return false;
    const TBasicDocumentData* mine = GetData();
    const TBasicDocumentData* theirs = document->GetData();
    if (mine == nullptr || theirs == nullptr)
        return false;
    return ComparableNumber(*mine) == ComparableNumber(*theirs) &&
           mine->Duplicate.GetValue() == 0 && theirs->Duplicate.GetValue() == 0;
}

TCustomer* TBasicDocument::GetIssuer() const {
    const TBasicDocumentData* data = GetData();
    return data != nullptr ? data->GetIssuer() : nullptr;
}

TCustomer* TBasicDocument::GetRecipient() const {
    const TBasicDocumentData* data = GetData();
    return data != nullptr ? data->GetRecipient() : nullptr;
}

uint32_t TBasicDocument::CheckBlanks() const {
    const TBasicDocumentData* data = GetData();
    return data == nullptr || data->Number.IsBlank() ? kBlankOwnNumber : 0;
}

// Parties are matched by address, so a copy of the supplier with equal values gives kNotAParty.
// The supplier is tested first: if one object were both parties, its role would be the supplier's.
// Where both getters return null, as in this class, no party matches.
int TBasicDocument::PartyRoleOf(const TCustomer& party) const {
    const bool buyerIssues = GetKind() == kDocVatRR;
    if (&party == GetSupplier())
        return buyerIssues ? kRecipientRole : kDrawerRole;
    if (&party == GetPurchaser())
        return buyerIssues ? kDrawerRole : kRecipientRole;
    return kNotAParty;
}

TBasicDocumentData* TBasicDocument::GetData() const {
    return FindPart<TBasicDocumentData>(*this, kDocumentDataLink);
}

// Without a data part the result is 0 cast to the enum, so callers comparing with a particular
// kind must allow for a value that matches none.
TDocumentKind TBasicDocument::GetKind() const {
    const TBasicDocumentData* data = GetData();
    return static_cast<TDocumentKind>(data != nullptr ? data->Kind.GetValue() : 0);
}

TBasicInvoiceData::TBasicInvoiceData(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kBasicInvoiceData, parent, linkColumn),
      VatDate(this, kNullDate, 138) {
    // The hook receives a pointer to the value, so it can replace what was set: a discount set to
    // 1.2 is kept as 1.
    Discount.SetOnChange([](double* value) { ClampFraction(*value); });
    FPaymentReceipts = new TPaymentReceiptsList(this, kReceiptsListLink);
    FRemittanceForms = new TRemittanceFormsList(this, kRemittanceListLink);
    FPayments = new TPaymentsList(this, kPaymentsListLink);
}

TBasicInvoice::TBasicInvoice(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDocument(parent, linkColumn, shallow) {
    // The base constructor has already stored the plain document code, so this must come after it;
    // a subclass replaces it again in its own constructor.
    TypeId = ObjectType::kBasicInvoice;
    if (!shallow)
        new TBasicInvoiceData(this, kInvoiceDataLink);
}

Money TBasicInvoice::GetBalanceAmount() const {
    return CurrencyAbs(GetGrossValue());
}

bool TBasicInvoice::IsRecalculated() const {
    const TBasicDocumentData* data = GetData();
    return data != nullptr &&
           IsRecalculatedBy(data->Recalculate.GetValue() != 0, data->Currency.GetValue(),
                            data->RecalcCurrency.GetValue());
}

// The comparison keeps the sign and is not by magnitude: totals of -100, -23 and -123 give -23.
Money TBasicInvoice::GetLargestAmount() const {
    std::vector<Money> amounts = {GetNetValue(), GetTaxAmount(), GetGrossValue()};
    if (IsRecalculated()) {
        amounts.push_back(GetRecalcNetValue());
        amounts.push_back(GetRecalcTaxAmount());
        amounts.push_back(GetRecalcGrossValue());
    }
    // Compared as the layout sees them: amounts in units, as doubles.
    double largest = static_cast<double>(MoneyToFloat(amounts.front()));
    for (Money amount : amounts)
        largest = std::max(largest, static_cast<double>(MoneyToFloat(amount)));
    return RoundToMoney(largest);
}

// The copy comes first because it brings over the source's own duplicate flag, date and payment
// option, which are then overwritten. When the copy is refused, nothing after it runs, so this
// document keeps its payments and lines.
void TBasicInvoice::MakeDuplicateOf(const TBasicInvoice& source, TDateTime day) {
    if (!CopyValues(source, false, false))
        return;
    if (TBasicDocumentData* data = GetData()) {
        data->Duplicate = true;
        data->DuplicateDate = day;
    }
    if (TBasicInvoiceData* invoiceData = GetInvoiceData())
        invoiceData->PaymentInfoKept = false;
    // The payments belong to the original: the duplicate's own stored ones
    // go at its next save.
    if (TPaymentsList* payments = GetPayments())
        payments->RemoveAll();
    DuplicateItemLinesOf(source);
}

void TBasicInvoice::DuplicateItemLinesOf(const TBasicInvoice&) {}

// The walk over the lines is handed to the collector as a callback, so a class with item lines
// need only override ForEachProductName for this method to work.
void TBasicInvoice::GetProductNames(std::vector<WideString>& names, bool withoutRepeats) const {
    CollectProductNames(names, withoutRepeats,
                        [this](const TProductNameVisit& visit) { ForEachProductName(visit); });
}

void TBasicInvoice::ForEachProductName(const TProductNameVisit&) const {}

void TBasicInvoice::FillCorrectionReference(TBasicDocument& correction, bool sameRecipient) const {
    const TBasicDocumentData* data = GetData();
    // The part is found by its type code and its fields by number, so this code does not depend on
    // the class that declares them. A correction without that part still gets its party below.
    TBasicDataObject* corrected = correction.FindChild(ObjectType::kCrtDocumentData, 0, false);
    if (data != nullptr && corrected != nullptr) {
        if (TObjectProperty* number = corrected->GetProperty(642))
            number->Assign(data->Number);
        if (TObjectProperty* issued = corrected->GetProperty(643))
            issued->Assign(data->IssueDate);
    }
    // A daily report names no recipient, a shallow head no parties at all:
    // the correction then keeps the party it has.
    const TCustomer* party = sameRecipient ? GetRecipient() : GetIssuer();
    TCustomer* target = correction.GetRecipient();
    // Values are copied into the recipient the correction already has, so that object stays in
    // place and pointers to it remain valid.
    if (party != nullptr && target != nullptr)
        target->CopyValues(*party, false, false);
}

TBasicInvoiceData* TBasicInvoice::GetInvoiceData() const {
    return FindPart<TBasicInvoiceData>(*this, kInvoiceDataLink);
}

TPaymentReceiptsList* TBasicInvoice::GetPaymentReceipts() const {
    const TBasicInvoiceData* data = GetInvoiceData();
    return data != nullptr ? data->GetPaymentReceipts() : nullptr;
}

TRemittanceFormsList* TBasicInvoice::GetRemittanceForms() const {
    const TBasicInvoiceData* data = GetInvoiceData();
    return data != nullptr ? data->GetRemittanceForms() : nullptr;
}

TPaymentsList* TBasicInvoice::GetPayments() const {
    const TBasicInvoiceData* data = GetInvoiceData();
    return data != nullptr ? data->GetPayments() : nullptr;
}

namespace {

// Stands for "any kind" in the two helpers below.
constexpr std::optional<TDocumentKind> kAnyKind;

// The first live element of the list whose kind is `kind`; null when none.
template <class TList>
auto FirstOfKind(const TList* list, std::optional<TDocumentKind> kind)
    -> decltype(list->TypedActiveItem(0)) {
    if (list == nullptr)
        return nullptr;
    // The index runs over live elements, so those flagged deleted are never returned. An element
    // without a data part has kind 0 and is found only when any kind will do.
    for (int32_t n = 0; n < list->GetActiveCount(); ++n) {
        auto* document = list->TypedActiveItem(n);
        if (document != nullptr && (!kind || document->GetKind() == *kind))
            return document;
    }
    return nullptr;
}

// A new element of the list, flagged new, dated `day` and given the kind
// (kAnyKind keeps the one its constructor set); null when none is made.
template <class TList>
auto AddOfKind(TList* list, std::optional<TDocumentKind> kind, TDateTime day)
    -> decltype(list->TypedAddNew()) {
    if (list == nullptr)
        return nullptr;
    // The element is already in the list when it comes back; the steps below fill it in place.
    auto* document = list->TypedAddNew();
    if (document == nullptr)
        return nullptr;
    SetNewDocumentDates(*document, day);
    TBasicDocumentData* data = document->GetData();
    // Without a data part the kind cannot be written, yet the document is still returned.
    if (kind && data != nullptr)
        data->Kind = StoredKind(*kind);
    document->IsNew = true;
    return document;
}

// Takes the document out of the list when it is one of its live elements.
void RemoveLiveItem(TBasicObjectList* list, TBasicDataObject& document) {
    if (list == nullptr)
        return;
    for (int32_t n = 0; n < list->GetActiveCount(); ++n) {
        if (list->GetActiveItem(n) == &document) {
            // Removal changes the live elements being counted, so the loop ends here instead of
            // going on with a stale index.
            list->Remove(&document);
            return;
        }
    }
}

}  // namespace

TRemittanceForm* TBasicInvoice::GetFirstRemittanceForm() const {
    return FirstOfKind(GetRemittanceForms(), kAnyKind);
}

TPaymentReceipt* TBasicInvoice::GetFirstKP() const {
    return FirstOfKind(GetPaymentReceipts(), kDocKP);
}

TPaymentReceipt* TBasicInvoice::GetFirstKW() const {
    return FirstOfKind(GetPaymentReceipts(), kDocKW);
}

TRemittanceForm* TBasicInvoice::AddRemittanceForm(TDateTime day) {
    return AddOfKind(GetRemittanceForms(), kAnyKind, day);
}

TPaymentReceipt* TBasicInvoice::AddKP(TDateTime day) {
    return AddOfKind(GetPaymentReceipts(), kDocKP, day);
}

TPaymentReceipt* TBasicInvoice::AddKW(TDateTime day) {
    return AddOfKind(GetPaymentReceipts(), kDocKW, day);
}

void TBasicInvoice::RemovePaymentDocument(TPaymentDocument& document) {
    // The kind picks the list to search. With no default label, a compiler that checks enum
    // switches can point out a newly added kind; a stored number that is no kind matches no case
    // and changes nothing.
    switch (document.GetKind()) {
        case kDocKP:
        case kDocKW:
            RemoveLiveItem(GetPaymentReceipts(), document);
            break;
        case kDocRemittance:
            RemoveLiveItem(GetRemittanceForms(), document);
            break;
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
            break;  // in neither list
    }
}

// Each rate read by index becomes the key for the three AtRate getters, so the result has the
// order of GetTaxRate.
std::vector<TBasicInvoice::TRateValues> TBasicInvoice::GetRateValues(bool recalculated) const {
    std::vector<TRateValues> values;
    const int32_t count = GetTaxRateCount();
    // A negative count would turn into a huge size when cast to size_t, so it reserves nothing;
    // the loop then does not run either.
    values.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i) {
        TRateValues& value = values.emplace_back();
        value.Rate = GetTaxRate(i);
        if (recalculated) {
            value.Net = GetRecalcNetValueAtRate(value.Rate);
            value.Tax = GetRecalcTaxAmountAtRate(value.Rate);
            value.Gross = GetRecalcGrossValueAtRate(value.Rate);
        } else {
            value.Net = GetNetValueAtRate(value.Rate);
            value.Tax = GetTaxAmountAtRate(value.Rate);
            value.Gross = GetGrossValueAtRate(value.Rate);
        }
    }
    return values;
}
