#pragma once

// Correction documents: a document that refers to an earlier one (the
// corrected document) keeps the data that identify it in a part of its own:
// the number, the dates, the seller and purchaser and the kind. The
// correction note states the incorrect and the corrected content of the
// corrected document for a recipient; the correction invoice
// (correction_invoice.h) corrects amounts.

#include <cstdint>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/document_kind.h"

// CheckBlanks bits of correction documents (besides kBlankOwnNumber).
inline constexpr uint32_t kBlankCorrectedSeller = 0x02;     // name, address or tax id
inline constexpr uint32_t kBlankCorrectedPurchaser = 0x04;  // name or address
inline constexpr uint32_t kBlankNoteIssuer = 0x08;          // name, address or tax id
inline constexpr uint32_t kBlankNoteRecipient = 0x10;       // name, address or tax id
inline constexpr uint32_t kBlankCorrectedNumber = 0x40;
inline constexpr uint32_t kBlankCorrectedContent = 0x100;
inline constexpr uint32_t kBlankIncorrectContent = 0x200;

// Link columns of the correction parts.
inline constexpr int32_t kCorrectedSellerLink = 646;
inline constexpr int32_t kCorrectedPurchaserLink = 647;
inline constexpr int32_t kCorrectedDataLink = 662;
inline constexpr int32_t kNoteDataLink = 692;

// The data of the corrected document.
class TCrtDocumentData : public TBasicDataObject {
  public:
    // Both dates start null (SetNewDocumentDates); without `shallow` the seller (646) and
    // purchaser (647) snapshots are built.
    TCrtDocumentData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                     bool shallow = false);

    // The snapshots; null for a shallow part.
    TCustomer* GetSeller() const { return FindPart<TCustomer>(*this, kCorrectedSellerLink); }
    TCustomer* GetPurchaser() const { return FindPart<TCustomer>(*this, kCorrectedPurchaserLink); }

    TVarcharProperty Number{this, u"", 642};
    TDateProperty IssueDate;
    TDateProperty SaleDate;
    TBooleanProperty ContinuousSale{this, false, 645};
    TUnsignedIntegerProperty SellerLink{this, 0, kCorrectedSellerLink};
    TUnsignedIntegerProperty PurchaserLink{this, 0, kCorrectedPurchaserLink};
    TUnsignedIntegerProperty Kind{this, 0, 648};
};

// The head shared by correction notes and correction invoices (abstract:
// type code 28 until a subclass sets its own; the factory builds none).
class TCrtDocument : public TBasicInvoice {
  public:
    // Without `shallow` the corrected-document part (link 662) is built
    // after the parts of the invoice base.
    TCrtDocument(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    // kBlankOwnNumber; kBlankCorrectedNumber when the corrected number is
    // blank (or the part is missing); kBlankCorrectedSeller when GetSupplier
    // lacks its name, address or tax id; kBlankCorrectedPurchaser when
    // GetPurchaser lacks its name or address. A missing party counts as
    // incomplete.
    uint32_t CheckBlanks() const override;
    // Name, address and tax id of GetSupplier; name and address of
    // GetPurchaser.
    uint32_t MissingSupplierItems() const override;
    uint32_t MissingPurchaserItems() const override;
    // The corrected document's seller and purchaser; null without the part.
    TCustomer* GetSupplier() const override;
    TCustomer* GetPurchaser() const override;

    // The corrected-document part; null for a shallow head.
    TCrtDocumentData* GetCorrectedData() const;

    TUnsignedIntegerProperty CorrectedDataLink{this, 0, kCorrectedDataLink};
};

// The texts of a correction note.
class TCrtNoteData : public TBasicDataObject {
  public:
    TCrtNoteData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    TTextProperty IncorrectContent{this, u"", 672};
    TTextProperty CorrectedContent{this, u"", 673};
};

class TCrtNote : public TCrtDocument {
  public:
    // Without `shallow`: the note's data part (link 692) and kind 4, guarded
    // so that any other value keeps the kind the note has.
    TCrtNote(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    // The correction document's bits, and kBlankNoteIssuer /
    // kBlankNoteRecipient when the issuer / recipient lacks its name,
    // address or tax id, kBlankCorrectedContent and kBlankIncorrectContent
    // when a text is blank.
    uint32_t CheckBlanks() const override;
    // Name, address and tax id (kItem... bits) that the note's issuer and
    // recipient lack.
    uint32_t MissingIssuerItems() const;
    uint32_t MissingRecipientItems() const;
    // A note moves no money: both null.
    TCustomer* GetPayer() const override { return nullptr; }
    TCustomer* GetPayee() const override { return nullptr; }
    // The issuer and the corrected seller fill the drawer block, the
    // recipient and the corrected purchaser the recipient block.
    int PartyRoleOf(const TCustomer& party) const override;

    // The texts of the data part; null for a shallow note.
    virtual TTextProperty* GetIncorrectContent() const;
    virtual TTextProperty* GetCorrectedContent() const;

    TCrtNoteData* GetNoteData() const;

    TUnsignedIntegerProperty NoteDataLink{this, 0, kNoteDataLink};
};

// Makes the document kind field keep `kind`: any other value set later is
// replaced by the one stored.
void FixDocumentKind(TBasicDocumentData& data, TDocumentKind kind);
