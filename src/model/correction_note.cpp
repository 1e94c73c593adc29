/*
 * Builds the parts that correction documents add to an invoice head and reports which required
 * entries are blank. The constructors attach each part to its parent under a link column and keep
 * no pointer; later calls look the part up by that link, and a shallow object has none. Blank
 * checks run up the class chain, each level adding bits to those of its base. The party getters
 * are virtual, so a subclass decides whose details the shared checks examine.
 */
#include "model/correction_note.h"

#include "framework/core/canonical_text.h"
#include "model/party_items.h"

// The kind is stored first because the handler falls back on whatever the field holds, not on
// `kind`. For a note, which stores 4, an assigned 5 is turned back into 4, while assigning 4 again
// passes untouched.
void FixDocumentKind(TBasicDocumentData& data, TDocumentKind kind) {
    TUnsignedIntegerProperty& field = data.Kind;
    field = StoredKind(kind);
    field.SetOnChange([&field, kind](uint32_t* value) {
        if (*value != StoredKind(kind))
            *value = field.GetValue();
    });
}

TCrtDocumentData::TCrtDocumentData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kCrtDocumentData, parent, linkColumn),
      IssueDate(this, kNullDate, 643),
      SaleDate(this, kNullDate, 644) {
    if (!shallow) {
        new TCustomer(this, kCorrectedSellerLink, false);
        new TCustomer(this, kCorrectedPurchaserLink, false);
    }
}

TCrtDocument::TCrtDocument(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicInvoice(parent, linkColumn, shallow) {
    if (!shallow)
        new TCrtDocumentData(this, kCorrectedDataLink, false);
    // Each constructor in the chain overwrites the code left by its base, so a subclass must set
    // its own after this one has run.
    TypeId = ObjectType::kCrtDocument;
}

uint32_t TCrtDocument::CheckBlanks() const {
    uint32_t bits = TBasicInvoice::CheckBlanks();
    const TCrtDocumentData* corrected = GetCorrectedData();
    if (corrected == nullptr || corrected->Number.IsBlank())
        bits |= kBlankCorrectedNumber;
    // Goes through the virtual GetSupplier: a note is checked for the corrected document's seller,
    // a correction invoice for its own issuer, under the same bit.
    if (MissingSupplierItems() != 0)
        bits |= kBlankCorrectedSeller;
    if (MissingPurchaserItems() != 0)
        bits |= kBlankCorrectedPurchaser;
    return bits;
}

uint32_t TCrtDocument::MissingSupplierItems() const {
    return MissingPartyItems(GetSupplier(), kItemName | kItemAddress | kItemVatId);
}

uint32_t TCrtDocument::MissingPurchaserItems() const {
    return MissingPartyItems(GetPurchaser(), kItemName | kItemAddress);
}

TCustomer* TCrtDocument::GetSupplier() const {
    const TCrtDocumentData* corrected = GetCorrectedData();
    return corrected != nullptr ? corrected->GetSeller() : nullptr;
}

TCustomer* TCrtDocument::GetPurchaser() const {
    const TCrtDocumentData* corrected = GetCorrectedData();
    return corrected != nullptr ? corrected->GetPurchaser() : nullptr;
}

TCrtDocumentData* TCrtDocument::GetCorrectedData() const {
    return FindPart<TCrtDocumentData>(*this, kCorrectedDataLink);
}

TCrtNoteData::TCrtNoteData(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kCrtNoteData, parent, linkColumn) {}

TCrtNote::TCrtNote(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TCrtDocument(parent, linkColumn, shallow) {
    if (!shallow)
        new TCrtNoteData(this, kNoteDataLink);
    TypeId = ObjectType::kCrtNote;
    // A shallow note gets neither the kind nor its guard.
    if (TBasicDocumentData* data = shallow ? nullptr : GetData())
        FixDocumentKind(*data, kDocCorrectionNote);
}

// Bits accumulate: a note lacking only the corrected number and the corrected content gives 0x40 |
// 0x100 = 0x140.
uint32_t TCrtNote::CheckBlanks() const {
    uint32_t bits = TCrtDocument::CheckBlanks();
    if (MissingIssuerItems() != 0)
        bits |= kBlankNoteIssuer;
    if (MissingRecipientItems() != 0)
        bits |= kBlankNoteRecipient;
    const TCrtNoteData* texts = GetNoteData();
    // A missing part counts as a blank text, and testing for it first keeps the null pointer from
    // being dereferenced.
    if (texts == nullptr || texts->CorrectedContent.IsBlank())
        bits |= kBlankCorrectedContent;
    if (texts == nullptr || texts->IncorrectContent.IsBlank())
        bits |= kBlankIncorrectContent;
    return bits;
}

uint32_t TCrtNote::MissingIssuerItems() const {
    return MissingPartyItems(GetIssuer(), kItemName | kItemAddress | kItemVatId);
}

uint32_t TCrtNote::MissingRecipientItems() const {
    return MissingPartyItems(GetRecipient(), kItemName | kItemAddress | kItemVatId);
}

// Compares addresses, not contents, so a copy of the issuer is not a party. A getter that returns
// null matches nothing.
int TCrtNote::PartyRoleOf(const TCustomer& party) const {
    if (&party == GetIssuer() || &party == GetSupplier())
        return kDrawerRole;
    if (&party == GetRecipient() || &party == GetPurchaser())
        return kRecipientRole;
    return kNotAParty;
}

// The pointer leads into the data part and is valid only as long as that part exists.
TTextProperty* TCrtNote::GetIncorrectContent() const {
    TCrtNoteData* texts = GetNoteData();
    return texts != nullptr ? &texts->IncorrectContent : nullptr;
}

TTextProperty* TCrtNote::GetCorrectedContent() const {
    TCrtNoteData* texts = GetNoteData();
    return texts != nullptr ? &texts->CorrectedContent : nullptr;
}

TCrtNoteData* TCrtNote::GetNoteData() const {
    return FindPart<TCrtNoteData>(*this, kNoteDataLink);
}
