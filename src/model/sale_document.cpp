/*
 * Adds to the basic invoice a sale data part, the checks for missing party details and the filling
 * of a correction's reference. CheckBlanks reduces the item masks of the two party checks to one
 * bit per party. Parties are read through the virtual GetSupplier and GetPurchaser, so a subclass
 * that swaps issuer and recipient is checked and copied by role.
 */
#include "model/sale_document.h"

#include "framework/core/canonical_text.h"
#include "model/customer.h"
#include "model/party_items.h"
#include "model/payment_terms.h"

TSaleDocumentData::TSaleDocumentData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kSaleDocumentData, parent, linkColumn),
      SaleDate(this, kNullDate, 182) {
    if (!shallow)
        new TPaymentTerms(this, kPaymentTermsLink);
}

TPaymentTerms* TSaleDocumentData::GetPaymentTerms() const {
    return FindPart<TPaymentTerms>(*this, kPaymentTermsLink);
}

TSaleDocument::TSaleDocument(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicInvoice(parent, linkColumn, shallow) {
    if (!shallow)
        new TSaleDocumentData(this, kSaleDataLink, false);
    // A subclass constructor runs after this one and can replace the code with its own.
    TypeId = ObjectType::kSaleDocument;
}

uint32_t TSaleDocument::CheckBlanks() const {
    uint32_t bits = TBasicInvoice::CheckBlanks();
    if (MissingSupplierItems() != 0)
        bits |= kBlankSupplier;
    if (MissingPurchaserItems() != 0)
        bits |= kBlankPurchaser;
    return bits;
}

uint32_t TSaleDocument::MissingSupplierItems() const {
    const TCustomer* supplier = GetSupplier();
    if (GetKind() != kDocVatRR)
        return MissingPartyItems(supplier, kItemName | kItemAddress | kItemVatId);
    // The supplier of an RR invoice is a farmer: a PESEL stands in for the
    // tax id, and a farmer must also show an identity document.
    uint32_t required = kItemName | kItemAddress | kItemVatIdOrPesel;
    // With no supplier there is no category to read, so the farmer's extra items are not asked
    // for.
    if (supplier != nullptr && supplier->Category.GetValue() == kFarmerCategory)
        required |= kItemIdNumber | kItemIdIssuer;
    return MissingPartyItems(supplier, required);
}

uint32_t TSaleDocument::MissingPurchaserItems() const {
    const bool rr = GetKind() == kDocVatRR;
    const TBasicDocumentData* data = GetData();
    // An RR invoice is not let off here: its recipient may be the supplier, and the purchaser must
    // still be complete.
    if (!rr && data != nullptr && data->UndefinedRecipient.GetValue() != 0)
        return 0;
    return MissingPartyItems(GetPurchaser(), kItemName | kItemAddress | (rr ? kItemVatId : 0u));
}

void TSaleDocument::FillCorrectionReference(TBasicDocument& correction, bool sameRecipient) const {
    TBasicInvoice::FillCorrectionReference(correction, sameRecipient);
    const TSaleDocumentData* saleData = GetSaleData();
    if (TBasicDataObject* corrected = CorrectedPart(correction); corrected && saleData) {
        // Fields are looked up by number, so a corrected part that lacks one of them still
        // receives the other.
        if (TObjectProperty* saleDate = corrected->GetProperty(kCorrectedSaleDateField))
            saleDate->Assign(saleData->SaleDate);
        if (TObjectProperty* continuous = corrected->GetProperty(kCorrectedContinuousSaleField))
            continuous->Assign(saleData->ContinuousSale);
    }
    // Stands outside the test above, so the parties are copied even without a corrected part or
    // sale data.
    CopyPartiesInto(correction);
}

void TSaleDocument::CopyPartiesInto(const TBasicDocument& correction) const {
    const TCustomer* supplier = GetSupplier();
    // Each side is asked for its supplier by role, so the two documents may hold it in different
    // places, one as issuer and the other as recipient.
    if (TCustomer* target = correction.GetSupplier(); target && supplier)
        target->CopyValues(*supplier, false, false);
    const TCustomer* purchaser = GetPurchaser();
    if (TCustomer* target = correction.GetPurchaser(); target && purchaser)
        target->CopyValues(*purchaser, false, false);
}

// The part returned can be changed although the correction is const; FillCorrectionReference
// writes through it.
TBasicDataObject* TSaleDocument::CorrectedPart(const TBasicDocument& correction) {
    return correction.FindChild(ObjectType::kCrtDocumentData, 0, false);
}

TPaymentTerms* TSaleDocument::GetPaymentTerms() const {
    const TSaleDocumentData* data = GetSaleData();
    return data != nullptr ? data->GetPaymentTerms() : nullptr;
}

TSaleDocumentData* TSaleDocument::GetSaleData() const {
    return FindPart<TSaleDocumentData>(*this, kSaleDataLink);
}
