#include "model/base_document.h"

#include <algorithm>

#include "framework/core/clock.h"
#include "model/money_arithmetic.h"
#include "platform/textconv/case_mapping.h"

namespace {

// The number as two documents are compared: lower-cased, then trimmed.
WideString ComparableNumber(const TBasicDocumentData& data) {
    return textconv::LowerCaseUtf16(data.Number.TrimmedText());
}

}  // namespace

TBasicDocumentData::TBasicDocumentData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kBasicDocumentData, parent, linkColumn),
      IssueDate(this, Today(), 94),
      DuplicateDate(this, Today(), 99) {
    // Declared after the properties they depend on, so they are built here:
    // the issuer first, then the recipient.
    if (!shallow) {
        new TCustomer(this, kIssuerLink, false);
        new TCustomer(this, kRecipientLink, false);
    }
}

TBasicDocument::TBasicDocument(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kBasicDocument, parent, linkColumn) {
    if (!shallow)
        new TBasicDocumentData(this, kDocumentDataLink, false);
}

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

uint32_t TBasicDocument::GetKind() const {
    const TBasicDocumentData* data = GetData();
    return data != nullptr ? data->Kind.GetValue() : 0;
}

TBasicInvoiceData::TBasicInvoiceData(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kBasicInvoiceData, parent, linkColumn),
      VatDate(this, Today(), 138) {
    Discount.SetOnChange([](double* value) { ClampFraction(*value); });
}

TBasicInvoice::TBasicInvoice(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDocument(parent, linkColumn, shallow) {
    TypeId = ObjectType::kBasicInvoice;
    if (!shallow)
        new TBasicInvoiceData(this, kInvoiceDataLink);
}

Money TBasicInvoice::GetBalanceAmount() const {
    return CurrencyAbs(GetGrossValue());
}

bool TBasicInvoice::IsRecalculated() const {
    const TBasicDocumentData* data = GetData();
    if (data == nullptr || data->Recalculate.GetValue() == 0)
        return false;
    const uint32_t first = data->Currency.GetValue();
    const uint32_t second = data->RecalcCurrency.GetValue();
    return first != 0 && second != 0 && !(first == 1 && second == 1);
}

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

void TBasicInvoice::MakeDuplicateOf(const TBasicInvoice& source) {
    if (!CopyValues(source, false, false))
        return;
    if (TBasicDocumentData* data = GetData()) {
        data->Duplicate = true;
        data->DuplicateDate = Today();
    }
    if (TBasicInvoiceData* invoiceData = GetInvoiceData())
        invoiceData->PaymentInfoKept = false;
}

void TBasicInvoice::GetProductNames(std::vector<WideString>&, bool) const {}

void TBasicInvoice::FillCorrectionReference(TBasicDocument& correction, bool sameRecipient) const {
    const TBasicDocumentData* data = GetData();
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
    if (party != nullptr && target != nullptr)
        target->CopyValues(*party, false, false);
}

TBasicInvoiceData* TBasicInvoice::GetInvoiceData() const {
    return FindPart<TBasicInvoiceData>(*this, kInvoiceDataLink);
}
