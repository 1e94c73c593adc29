#pragma once

// The parts of a stored document read straight from their records, for
// every reader of documents from their records (the document and line
// lists, the VAT sales register, the payment documents): each part's
// fields, in the form its records keep them, are listed here once, and its
// values are read by name into a value of the part. A reader holds the
// parts it needs; a part that cannot be prepared (its store is missing,
// keeps no layout of the class, or lacks a field in the form read) makes
// the reader read documents from their objects instead.
//
// Texts are the stored bytes (UTF-8, not checked to be well-formed), valid
// until the stores change. Read opens the record (TRecordPart::Open) and
// throws std::out_of_range, as the layout's own reads do, when the record
// ends before its values.

#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "database/record_part.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "model/conversion_settings.h"
#include "model/item_line.h"

namespace Dbstorage {

// The head of a document: the links to its parts, in the order given to
// Prepare.
struct THeadPart {
    TRecordPart Part;

    // The head store of `type`, its records of `headClass`, the links read
    // being `links` (each a four-byte id).
    bool Prepare(const TDBStorage& storage, int32_t type, const std::type_info& headClass,
                 const std::vector<int32_t>& links);
    // The k-th link of the head whose record is open (or lies in place).
    uint32_t Link(std::string_view record, size_t k) const {
        return Part.Fixed<uint32_t>(record, k);
    }
};

// The document data part (TBasicDocumentData) every document has.
struct TStoredDocumentData {
    uint32_t Kind = 0;  // the stored number (field 92)
    std::string_view Number;
    TDateTime IssueDate = kNullDate;
    std::string_view Agreement;
    bool Duplicate = false;
    TDateTime DuplicateDate = kNullDate;
    std::string_view Remarks;
    uint32_t Currency = 0;
    bool Recalculate = false;
    uint32_t RecalcCurrency = 0;
    double ExchangeRate = 1.0;
    int32_t Denominator = 1;
    uint32_t RecalcMode = 0;
    uint32_t PrintedBy = 0;
    uint32_t IssuerLink = 0;
    uint32_t RecipientLink = 0;
};
struct TDocumentDataPart {
    TRecordPart Part;

    bool Prepare(const TDBStorage& storage);
    std::string_view Record(uint32_t id) const { return Part.Record(id); }
    // Opens the record and reads every value.
    TStoredDocumentData Read(std::string_view record);
};

// A party snapshot (TCustomer): the issuer, recipient or RR supplier.
struct TStoredParty {
    std::string_view Name;
    std::string_view Address;
    std::string_view VatId;
    double Discount = 0.0;
};
struct TPartyPart {
    TRecordPart Part;

    bool Prepare(const TDBStorage& storage);
    std::string_view Record(uint32_t id) const { return Part.Record(id); }
    // Opens the record and reads every value.
    TStoredParty Read(std::string_view record);
    // The three texts alone (Discount 0), walking the record no further.
    TStoredParty ReadTexts(std::string_view record);
};

// The invoice data part (TBasicInvoiceData) of sale documents and
// corrections.
struct TStoredInvoiceData {
    double Discount = 0.0;
    uint32_t DiscountType = 0;
    bool PaymentInfoKept = false;
    uint32_t CalcMode = 0;  // the stored number (field 140)
    uint32_t Territory = 0;
    TDateTime VatDate = kNullDate;  // as stored, not cut to the day
};
struct TInvoiceDataPart {
    TRecordPart Part;

    bool Prepare(const TDBStorage& storage);
    std::string_view Record(uint32_t id) const { return Part.Record(id); }
    // Opens the record and reads every value.
    TStoredInvoiceData Read(std::string_view record);
    // The VAT date alone, walking the record no further.
    TDateTime VatDate(std::string_view record);
};

// The sale data part (TSaleDocumentData) of sale documents.
struct TStoredSaleData {
    uint32_t TermsLink = 0;
    TDateTime SaleDate = kNullDate;
};
struct TSaleDataPart {
    TRecordPart Part;

    bool Prepare(const TDBStorage& storage);
    std::string_view Record(uint32_t id) const { return Part.Record(id); }
    // Opens the record and reads every value.
    TStoredSaleData Read(std::string_view record);
};

// The payment terms (TPaymentTerms) of a sale document.
struct TStoredTerms {
    uint32_t Mode = 0;
    uint32_t TermKind = 0;
    int32_t Count = 0;
    TDateTime DueDate = kNullDate;  // the explicit date, as stored

    // ComputeDueDate of these terms for a document issued then.
    TDateTime DueDateFor(TDateTime issueDate) const;
};
struct TTermsPart {
    TRecordPart Part;

    bool Prepare(const TDBStorage& storage);
    std::string_view Record(uint32_t id) const { return Part.Record(id); }
    // Opens the record and reads every value.
    TStoredTerms Read(std::string_view record);
};

// A line's product snapshot (TProduct): its texts and the values the line
// arithmetic takes (Values.Quantity is left 1: the quantity is a part of
// the line of its own).
struct TStoredProduct {
    std::string_view Name;
    std::string_view StatSymbol;
    std::string_view Unit;
    TLineValues Values;
};
struct TProductPart {
    TRecordPart Part;

    bool Prepare(const TDBStorage& storage);
    std::string_view Record(uint32_t id) const { return Part.Record(id); }
    // Opens the record and reads every value.
    TStoredProduct Read(std::string_view record);
    // The tax rate alone, walking the record no further.
    double TaxRate(std::string_view record);
};

// A line's quantity (TProductQuantity).
struct TQuantityPart {
    TRecordPart Part;

    bool Prepare(const TDBStorage& storage);
    std::string_view Record(uint32_t id) const { return Part.Record(id); }
    // Opens the record and reads the quantity.
    double Read(std::string_view record);
};

// The second currency's settings of a stored data part, as
// ConversionSettingsOf (model/derived_amounts.h) reads them from the object.
TConversionSettings ConversionSettingsOf(const TStoredDocumentData& data);

// What the line arithmetic takes from a document's parts: its data part,
// its invoice data part and its recipient's discount (0 for a document
// that names no recipient).
TCalcSettings CalcSettingsOf(const TStoredDocumentData& data, const TStoredInvoiceData& invoiceData,
                             double recipientDiscount);

}  // namespace Dbstorage
