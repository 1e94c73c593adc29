#pragma once

// Sale documents: invoice-like documents that record a sale (regular
// invoices, receipts, margin invoices). They add the date of sale, the
// continuous-sale and delayed-ownership-transfer flags and the payment terms
// in a data part of their own, and name the two parties of the sale: the
// supplier (the issuer) and the purchaser (the recipient). Also the table of
// document kinds and the small functions that classify them.

#include <cstdint>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"
#include "model/base_document.h"
#include "model/document_kind.h"

class TPaymentTerms;

// CheckBlanks bits of sale documents (besides kBlankOwnNumber).
inline constexpr uint32_t kBlankSupplier = 0x02;
inline constexpr uint32_t kBlankPurchaser = 0x04;
inline constexpr uint32_t kBlankLines = 0x80;

// Link columns of the sale parts.
inline constexpr int32_t kPaymentTermsLink = 184;
inline constexpr int32_t kSaleDataLink = 202;

// Fields of the corrected-document part of a correction that a sale document
// fills.
inline constexpr int32_t kCorrectedNumberField = 642;
inline constexpr int32_t kCorrectedIssueDateField = 643;
inline constexpr int32_t kCorrectedSaleDateField = 644;
inline constexpr int32_t kCorrectedContinuousSaleField = 645;
inline constexpr int32_t kCorrectedKindField = 648;

class TSaleDocumentData : public TBasicDataObject {
  public:
    // The date of sale starts null (SetNewDocumentDates); without `shallow` the payment
    // terms part is built (link 184).
    TSaleDocumentData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                      bool shallow = false);

    TPaymentTerms* GetPaymentTerms() const;

    TDateProperty SaleDate;
    TBooleanProperty ContinuousSale{this, false, 183};
    TUnsignedIntegerProperty PaymentTermsLink{this, 0, kPaymentTermsLink};
    TBooleanProperty DelayedOwnershipTransfer{this, false, 185};
};

// The head of every sale document (abstract: type code 13 until a subclass
// sets its own).
class TSaleDocument : public TBasicInvoice {
  public:
    // Without `shallow` the sale data part is built (link 202) after the
    // parts of the invoice base.
    TSaleDocument(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    // kBlankOwnNumber; kBlankSupplier when the supplier lacks its name,
    // address or tax id (on an RR invoice: name or address, both tax id and
    // PESEL, or a farmer's identity document number or issuer); kBlankPurchaser
    // when the purchaser lacks its name or address (RR: or its tax id), not
    // tested when the recipient is undefined. A missing party counts as
    // incomplete.
    uint32_t CheckBlanks() const override;
    // Name, address and tax id; on an RR invoice name, address, tax id or
    // PESEL and, for a farmer, the identity document's number and issuer.
    uint32_t MissingSupplierItems() const override;
    // Name and address (RR: and tax id); 0 for an undefined recipient.
    uint32_t MissingPurchaserItems() const override;
    TCustomer* GetPayer() const override { return GetPurchaser(); }
    TCustomer* GetPayee() const override { return GetSupplier(); }
    // The base's reference (number, date of issue, one party), then this
    // document's date of sale and continuous-sale flag into the corrected-
    // document part (644, 645), and copies of the supplier and purchaser into
    // the correction's own supplier and purchaser. Missing parts are passed
    // over.
    void FillCorrectionReference(TBasicDocument& correction, bool sameRecipient) const override;

    // The issuer and the recipient; the RR invoice turns them round.
    TCustomer* GetSupplier() const override { return GetIssuer(); }
    TCustomer* GetPurchaser() const override { return GetRecipient(); }
    // The terms of the sale data part; null without one.
    TPaymentTerms* GetPaymentTerms() const override;

    // The sale data part; null for a shallow head.
    TSaleDocumentData* GetSaleData() const;

    TUnsignedIntegerProperty SaleDataLink{this, 0, kSaleDataLink};

  protected:
    // Copies of this document's supplier and purchaser into the
    // correction's, by value without links.
    void CopyPartiesInto(const TBasicDocument& correction) const;
    // The corrected-document part of a correction; null when it has none.
    static TBasicDataObject* CorrectedPart(const TBasicDocument& correction);
};
