#pragma once

// The heads that every document of the earlier invoices.dat shares: the
// document head (number, dates, currency, language), the invoice head
// (territoriality, discount, the links to its payment documents, the
// remittance form embedded by the files before FV180QPX08), the payment terms
// and the head of a sale document with its two parties.
//
// A head is stored in one of two layouts: the newer one from FV180QPX08 on and
// the older one before it (the embedded form from FV140QPX06 on, Remarks from
// FV110QPX06, territoriality, currency, recalculation, exchange rate,
// undefined recipient and language from FV120QPX06, the denominator, discount
// and discount type from FV161QPX07). Every document writes the newer layout,
// preceded by its one-byte kind.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "legacy/legacy_basic_data_object.h"
#include "legacy/legacy_codes.h"
#include "legacy/legacy_currency.h"
#include "legacy/legacy_entity.h"

class TLegacy_AttachableDocument;
class TLegacy_SaleDocument;

// The kinds of payment documents an invoice links to.
inline constexpr TLegacy_DocumentType kLegacyCashInKind = 11;
inline constexpr TLegacy_DocumentType kLegacyCashOutKind = 12;
inline constexpr TLegacy_DocumentType kLegacyRemittanceKind = 13;
inline constexpr TLegacy_DocumentType kLegacyRRInvoiceKind = 3;

// Layout of the newer head (from FV180QPX08 on): Number (text), IssueDate
// (date), PlaceOfIssue, Agreement (texts), PrintedBy (byte 0 or 1), Duplicate
// (byte, 1 true), DuplicateDate (date), Remarks (text), the currency's ISO
// code (text), RecalcBetweenCurrencies (byte), ExchangeRate (money),
// Denominator (int32), UndefinedRecipient (byte), Language (int32: 0, 1, 2 or
// 31 to 33).
class TLegacy_BasicDocument : public TLegacy_BasicDataObject {
  public:
    // Dates start null: a record is read from its file, or dated by the
    // test or tool that makes one.
    TLegacy_BasicDocument();

    TLegacy_DocumentType DocumentType = 0;
    std::string Number;
    TDateTime IssueDate;
    std::string PlaceOfIssue;
    // For payment documents the payment title.
    std::string Agreement;
    uint8_t PrintedBy = 0;
    bool Duplicate = false;
    TDateTime DuplicateDate;
    std::string Remarks;
    // A record of CurrencyList (not owned); null only when the document was
    // read without a list.
    TLegacy_CurrencyData* CurrencyRecord = nullptr;
    // The list the currency code resolves against while the document is read
    // (not owned): the list of currencies of the file or archive it comes
    // from, given by the list of documents that reads it. A code the list
    // lacks adds a substitute to it.
    TLegacy_BasicContainer* CurrencyList = nullptr;
    uint8_t RecalcBetweenCurrencies = 0;
    // The złoty value of Denominator units of the document's currency.
    Money ExchangeRate = kMoneyPerUnit;
    int32_t Denominator = 1;
    uint8_t UndefinedRecipient = 0;
    // 0 Polish, 1 English, 2 German, 31 to 33 the user document languages.
    int32_t Language = 0;

    // Links `document` into its slot by its kind; false when it cannot be linked.
    virtual bool Attach(TLegacy_AttachableDocument* document) = 0;
    // Unlinks `document` when it is linked (it freezes what it took from here).
    virtual bool Detach(TLegacy_AttachableDocument* document) = 0;
    virtual bool DetachAll() = 0;

    // Every head field; the currency record is shared, not duplicated.
    void Copy(const TLegacy_BasicDocument& source);

    // Reads the newer head from files of FV180QPX08 or newer; reads nothing
    // from older files. ELegacy_InvalidStreamFormat for a printed-by byte
    // other than 0 or 1 or a language outside 0, 1, 2, 31 to 33.
    void LoadFromStream(TStream& stream, const std::string& version) override;
    // The kind byte, then the newer head.
    void SaveToStream(TStream& stream) const override;

    // The record of CurrencyList whose ISO code equals `code` ignoring case;
    // otherwise a substitute record (seven texts `code`, the given rate and
    // denominator) appended to that list. Throws std::logic_error when no
    // list is given.
    TLegacy_CurrencyData* ResolveCurrency(const std::string& code, Money rate,
                                          int32_t denominator) const;

  protected:
    // The printed-by byte: 0 or 1, else ELegacy_InvalidStreamFormat.
    static uint8_t CheckedPrintedBy(uint8_t value);
    // 0, 1, 31 to 33, and 2 when `germanKnown`; else ELegacy_InvalidStreamFormat.
    static int32_t CheckedLanguage(int32_t value, bool germanKnown);
    // The ISO code of the currency record ("" without one).
    std::string CurrencyCode() const;
};

// The remittance form that files from FV140QPX06 up to FV180QPX08 embed at
// the start of every invoice head. Layout: Amount (money), Title (text),
// PaymentMode (byte 0 or 1), FormPurpose (byte 0 or 1), PrintWithParent (byte).
class TLegacy_OldRemittanceForm : public TLegacy_Copyable<TLegacy_OldRemittanceForm> {
  public:
    // Negative: the invoice's amount.
    Money Amount = -kMoneyPerUnit;
    std::string Title;
    // 0 cash deposit, 1 transfer.
    uint8_t PaymentMode = 1;
    // 0 for the customer, 1 postal.
    uint8_t FormPurpose = 0;
    uint8_t PrintWithParent = 1;
    // The owning invoice (not owned); Copy leaves it.
    TLegacy_BasicDocument* Owner = nullptr;

    void Copy(const TLegacy_OldRemittanceForm& source);
    void SaveToStream(TStream& stream) const override;
    // ELegacy_InvalidStreamFormat for a mode or purpose byte other than 0 or 1.
    void LoadFromStream(TStream& stream, const std::string& version) override;
};

// When a sale document is to be paid. Layout: the payment type code (byte),
// PaymentDate (date), and from FV151QPX07 on TermKind and TermCount (bytes).
// The codes 6 and 7 stand for the types 7 (Skip) and 6 (Compensation).
class TLegacy_PaymentTerms : public TLegacy_Copyable<TLegacy_PaymentTerms> {
  public:
    enum TPaymentType : uint8_t {
        Cash = 0,
        Transfer = 1,
        PaidInCash = 2,
        PaidByTransfer = 3,
        CreditCard = 4,
        CashOnDelivery = 5,
        Compensation = 6,
        Skip = 7
    };

    TLegacy_PaymentTerms();

    // 0 an explicit date, 1 days, 2 weeks, 3 months after the date of issue.
    uint8_t TermKind = 0;
    int TermCount = 1;
    TDateTime PaymentDate;
    TPaymentType PaymentType = Skip;

    // Every field.
    void Copy(const TLegacy_PaymentTerms& source);
    void SaveToStream(TStream& stream) const override;
    // ELegacy_InvalidStreamFormat for a payment type code above 7.
    void LoadFromStream(TStream& stream, const std::string& version) override;

    // The stored code of a type and back (6 and 7 exchanged).
    static uint8_t PaymentTypeToCode(TPaymentType type);
    static TPaymentType PaymentTypeFromCode(uint8_t code);
};

// The head of every invoice-like document. Layout: the document head, then
// (newer layout) Territoriality (byte), Discount (double), DiscountType (byte),
// CashInIndex, CashOutIndex, RemittanceIndex (int32). The older layout is read
// as a whole here: the embedded form (FV140QPX06), Number, IssueDate,
// PlaceOfIssue, Agreement, PrintedBy, Duplicate, DuplicateDate, Remarks
// (FV110QPX06), Territoriality, currency code, RecalcBetweenCurrencies,
// ExchangeRate (FV120QPX06), Denominator (FV161QPX07), UndefinedRecipient,
// Language (FV120QPX06; 2 not allowed), Discount, DiscountType (FV161QPX07).
class TLegacy_BasicInvoice : public TLegacy_BasicDocument {
  public:
    TLegacy_BasicInvoice();
    ~TLegacy_BasicInvoice() override;

    // The linked payment documents (not owned).
    TLegacy_AttachableDocument* Remittance = nullptr;
    TLegacy_AttachableDocument* CashIn = nullptr;
    TLegacy_AttachableDocument* CashOut = nullptr;
    // Their positions in invoices.dat; -1 for none.
    int32_t RemittanceIndex = -1;
    int32_t CashInIndex = -1;
    int32_t CashOutIndex = -1;
    // 0 local, 1 intra-Community, 2 export.
    uint8_t Territoriality = 0;
    double Discount = 0.0;
    TLegacy_DiscountType DiscountType = 0;
    TLegacy_OldRemittanceForm OldRemittanceForm;

    virtual const TLegacy_Entity* GetPayer() const = 0;
    virtual const TLegacy_Entity* GetPayee() const = 0;
    virtual const TLegacy_Entity* GetCustomer() const = 0;
    virtual const TLegacy_Entity* GetDrawer() const = 0;
    virtual Money GetTotalNet() const = 0;
    virtual Money GetTotalGross() const = 0;
    // GetTotalGross here.
    virtual Money GetPayableAmount() const;
    virtual Money GetTotalTax() const = 0;
    virtual Money GetNetBalance() const = 0;
    virtual Money GetGrossBalance() const = 0;
    virtual Money GetTaxBalance() const = 0;
    virtual Money GetTotalPLNNet() const = 0;
    virtual Money GetTotalPLNGross() const = 0;
    virtual Money GetTotalPLNTax() const = 0;
    // Stores the value bounded to 0..1.
    virtual void SetDiscount(double value);
    virtual bool ContainsProduct(const std::string& name) const = 0;

    // Links `document` by its kind (11 CashIn, 12 CashOut, 13 Remittance; any
    // other kind: false). The document first leaves the invoice it was linked
    // to, and a document already in the slot is unlinked, so a payment
    // document is linked from at most one invoice.
    bool Attach(TLegacy_AttachableDocument* document) override;
    // Unlinks a linked document, which freezes the values it took from here;
    // true (also for null or a document that is not linked).
    bool Detach(TLegacy_AttachableDocument* document) override;
    // Detach of CashIn, CashOut and Remittance; never throws (a document whose
    // values cannot be computed keeps its stored ones).
    bool DetachAll() override;

    // The head fields, the three positions, Territoriality, Discount,
    // DiscountType and the embedded form's data; not the links.
    void Copy(const TLegacy_BasicInvoice& source);

    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;

  protected:
    // |value|, EMathError for the one count without a positive twin.
    static Money Balance(Money value);
};

// The head of VAT, RR and margin invoices and receipts. Layout after the
// invoice head: Seller, Purchaser (party records), DateOfSale (date),
// ContinuousSale (byte, FV120QPX06), the payment terms, SaleFlag,
// DelayedOwnershipTransfer (bytes), SaleMode1 (byte, FV1401QP06; 1 and 2 kept,
// else 0), SaleMode2 (byte, FV150QPX06; 0 to 2 kept, else unchanged).
class TLegacy_SaleDocument : public TLegacy_BasicInvoice {
  public:
    TLegacy_SaleDocument();

    TLegacy_Entity Seller;
    TLegacy_Entity Purchaser;
    TDateTime DateOfSale;
    uint8_t ContinuousSale = 0;
    TLegacy_PaymentTerms PaymentTerms;
    uint8_t SaleFlag = 0;
    uint8_t DelayedOwnershipTransfer = 0;
    uint8_t SaleMode1 = 0;
    uint8_t SaleMode2 = 0;

    // The item names in list order.
    virtual void GetProductNames(std::vector<std::string>& names) const = 0;

    // Purchaser pays, Seller is paid and draws.
    const TLegacy_Entity* GetPayer() const override { return &Purchaser; }
    const TLegacy_Entity* GetPayee() const override { return &Seller; }
    const TLegacy_Entity* GetCustomer() const override { return &Purchaser; }
    const TLegacy_Entity* GetDrawer() const override { return &Seller; }

    // The invoice copy, both parties, DateOfSale, ContinuousSale, the terms,
    // SaleFlag, DelayedOwnershipTransfer and SaleMode1; SaleMode2 stays.
    void Copy(const TLegacy_SaleDocument& source);

    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;
};

// A new document of the class that the kind byte of invoices.dat names
// (1 to 13), with that kind set; null for any other byte.
std::unique_ptr<TLegacy_BasicDocument> Legacy_CreateDocument(uint8_t kind);
