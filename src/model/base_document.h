#pragma once

// What every document shares. A document is a head object with data parts,
// each a child linked by an unsigned link field of the head: the document data
// (field 122: kind, number, dates, currencies, language and the issuer and
// recipient snapshots), and for invoice-like documents the invoice data
// (field 152: discount, VAT date, calculation mode). TBasicInvoice also fixes
// the totals interface that each concrete invoice class answers; the base
// answers zero everywhere.
//
// A shallow head (the storage's own copies) is built without parts; the
// storage attaches the parts it loads, so parts are always found by their
// link column, never cached at construction.

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/items_list.h"
#include "framework/objects/typed_properties.h"
#include "model/customer.h"
#include "model/document_digest.h"
#include "model/document_kind.h"
#include "model/product.h"

class TPaymentTerms;
class TPaymentDocument;
class TPaymentReceipt;
class TRemittanceForm;
class TPaymentsList;  // model/payment.h

// The lists of cash vouchers and remittance forms of an invoice
// (model/payment_document.h holds the element classes).
using TPaymentReceiptsList = TItemsListBase<TPaymentReceipt, ObjectType::kPaymentReceipt, 42>;
using TRemittanceFormsList = TItemsListBase<TRemittanceForm, ObjectType::kRemittanceForm, 43>;

// CheckBlanks bit of every document: its own number is blank, which refuses
// the save.
inline constexpr uint32_t kBlankOwnNumber = 0x01;

// Link columns of the parts.
inline constexpr int32_t kIssuerLink = 109;
inline constexpr int32_t kRecipientLink = 110;
inline constexpr int32_t kDocumentDataLink = 122;
inline constexpr int32_t kInvoiceDataLink = 152;
// The elements' fields that hold the id of the invoice data part whose list
// holds them.
inline constexpr int32_t kRemittanceListLink = 823;
inline constexpr int32_t kReceiptsListLink = 842;
inline constexpr int32_t kPaymentsListLink = 1192;

// The child of `owner` linked by `column` (object lists aside) if it is a T;
// null otherwise.
template <typename T>
T* FindPart(const TBasicDataObject& owner, int32_t column) {
    for (int32_t i = 0; i < owner.GetChildCount(); ++i) {
        TBasicDataObject* child = owner.GetChildAt(i);
        if (child->LinkColumn != column || child->IsObjectList())
            continue;
        // A part is mostly exactly a T, which is cheaper to tell than the
        // cast, and lists ask for parts in every line of every document.
        if (typeid(*child) == typeid(T))
            return static_cast<T*>(child);
        return dynamic_cast<T*>(child);
    }
    return nullptr;
}

class TBasicDocumentData : public TBasicDataObject {
  public:
    // Without `shallow` the issuer and recipient snapshots are built (links
    // 109 and 110). Dates of issue and of the duplicate start null: the maker
    // of a new document dates it (SetNewDocumentDates).
    TBasicDocumentData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                       bool shallow = false);

    TCustomer* GetIssuer() const { return FindPart<TCustomer>(*this, kIssuerLink); }
    TCustomer* GetRecipient() const { return FindPart<TCustomer>(*this, kRecipientLink); }

    TUnsignedIntegerProperty Kind{this, 0, 92};
    TVarcharProperty Number{this, u"", 93};
    TDateProperty IssueDate;
    TVarcharProperty IssuePlace{this, u"", 95};
    TVarcharProperty Agreement{this, u"", 96};
    TUnsignedIntegerProperty PrintedBy{this, 0, 97};
    TBooleanProperty Duplicate{this, false, 98};
    TDateProperty DuplicateDate;
    TTextProperty Remarks{this, u"", 100};
    TUnsignedIntegerProperty Currency{this, 0, 101};
    TBooleanProperty Recalculate{this, false, 102};
    TUnsignedIntegerProperty RecalcCurrency{this, 0, 103};
    TDoubleProperty ExchangeRate{this, 1.0, 104};
    TIntegerProperty Denominator{this, 1, 105};
    TDateProperty ExchangeRateDate{this, kNullDate, 106};
    TUnsignedIntegerProperty RecalcMode{this, 1, 107, "FV1910VR11"};
    TUnsignedIntegerProperty Language{this, 0, 108};
    TUnsignedIntegerProperty IssuerLink{this, 0, kIssuerLink};
    TUnsignedIntegerProperty RecipientLink{this, 0, kRecipientLink};
    TBooleanProperty UndefinedRecipient{this, false, 111};
    TBooleanProperty PrintWithPayment{this, false, 112};
};

class TBasicDocument : public TBasicDataObject {
  public:
    // Without `shallow` the document data part is built (link 122). Every
    // concrete subclass sets its own type code.
    TBasicDocument(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                   bool shallow = false);

    // The same numbers, lower-cased and trimmed, and neither a duplicate;
    // the kind is not compared. False for anything but a document.
    bool IsSame(const TBasicDataObject& other) const override;

    // The party snapshots of the data part; null without one.
    virtual TCustomer* GetIssuer() const;
    virtual TCustomer* GetRecipient() const;
    // Bits naming what is missing before a save; here kBlankOwnNumber.
    virtual uint32_t CheckBlanks() const;

    // The seller and buyer of the goods: sale documents and corrections name
    // them, other documents have none (null).
    virtual TCustomer* GetSupplier() const { return nullptr; }
    virtual TCustomer* GetPurchaser() const { return nullptr; }
    // The obligatory items (kItem... bits of model/party_items.h) that the
    // supplier and the purchaser lack by this document's rules; the blank
    // checks set their party bits from these. 0 here.
    virtual uint32_t MissingSupplierItems() const { return 0; }
    virtual uint32_t MissingPurchaserItems() const { return 0; }
    // Which printed block `party` fills, by object identity: the supplier
    // the drawer block and the purchaser the recipient block, the other way
    // round on an RR invoice (the buyer issues it); kNotAParty otherwise.
    // Documents whose blocks follow other rules override it.
    virtual int PartyRoleOf(const TCustomer& party) const;
    // The payment terms part of documents that have one; null here.
    virtual TPaymentTerms* GetPaymentTerms() const { return nullptr; }

    // The document data part; null for a shallow head.
    TBasicDocumentData* GetData() const;
    // Field 92 of the data part as a kind; a head without one, or a stored
    // number that is no kind, gives a value outside the list of kinds.
    TDocumentKind GetKind() const;

    TUnsignedIntegerProperty DataLink{this, 0, kDocumentDataLink};
};

// The invoice options, and the three lists of payment records attached to
// the invoice: cash vouchers, remittance forms and payments. The lists are
// built in every case (also for the storage's shallow copies, whose lists
// the storage fills) and live as long as the part.
class TBasicInvoiceData : public TBasicDataObject {
  public:
    // The VAT date starts null (SetNewDocumentDates). The discount keeps
    // within 0 to 1.
    // The lists are built after the fields: receipts (link 842), remittance
    // forms (823), payments (1192).
    TBasicInvoiceData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    TPaymentReceiptsList* GetPaymentReceipts() const { return FPaymentReceipts; }
    TRemittanceFormsList* GetRemittanceForms() const { return FRemittanceForms; }
    TPaymentsList* GetPayments() const { return FPayments; }

    TUnsignedIntegerProperty KPEntry{this, 0, 132};
    TUnsignedIntegerProperty KWEntry{this, 0, 133};
    TUnsignedIntegerProperty RemittanceEntry{this, 0, 134};
    TUnsignedIntegerProperty Territoriality{this, 0, 135};
    TDoubleProperty Discount{this, 0.0, 136};
    TUnsignedIntegerProperty DiscountType{this, 0, 137};
    TDateProperty VatDate;
    TBooleanProperty PaymentInfoKept{this, false, 139, "FV192VRK11"};
    TUnsignedIntegerProperty CalcMode{this, 3, 140, "FV192VRK11"};
    // How the printout states a payment term counted in days, weeks or
    // months (TPaymentTermForm): fixed when the document is made, so that
    // every print of it says the same. 0 in a document saved before it was
    // kept: it prints as the settings say.
    TUnsignedIntegerProperty PaymentTermForm{this, 0, 144, "FV193VRK11"};

  private:
    TPaymentReceiptsList* FPaymentReceipts;  // children of this part
    TRemittanceFormsList* FRemittanceForms;
    TPaymentsList* FPayments;
};

class TBasicInvoice : public TBasicDocument {
  public:
    // Without `shallow` the invoice data part is built (link 152) after the
    // document data part.
    TBasicInvoice(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    // Totals in the document currency and in the second currency.
    virtual Money GetNetValue() const { return 0; }
    virtual Money GetTaxAmount() const { return 0; }
    virtual Money GetGrossValue() const { return 0; }
    virtual Money GetRecalcNetValue() const { return 0; }
    virtual Money GetRecalcTaxAmount() const { return 0; }
    virtual Money GetRecalcGrossValue() const { return 0; }
    // Net, tax and gross together, for a list that shows all three: a
    // document that works them out in one walk over its lines overrides it.
    using TTotals = TDocumentTotals;
    virtual TTotals GetTotals() const { return {GetNetValue(), GetTaxAmount(), GetGrossValue()}; }
    // One VAT rate's net, tax and gross: in the document currency, or in the
    // second currency when asked for the recalculated values.
    struct TRateValues {
        double Rate = 0.0;
        Money Net = 0;
        Money Tax = 0;
        Money Gross = 0;
    };
    // Every rate of GetTaxRate with its values (the AtRate getters), highest
    // rate first, for a list that shows them all: a document that works them
    // out in one walk over its lines overrides it.
    virtual std::vector<TRateValues> GetRateValues(bool recalculated) const;
    // Who pays and who is paid: the recipient and the issuer here; null
    // where a document moves no money.
    virtual TCustomer* GetPayer() const { return GetRecipient(); }
    virtual TCustomer* GetPayee() const { return GetIssuer(); }
    // The amount asked for, with its sign: the gross total here.
    virtual Money GetAmountDue() const { return GetGrossValue(); }
    // The amount payments settle, its sign the direction of the money: the
    // absolute gross total here.
    virtual Money GetBalanceAmount() const;
    // The distinct VAT rates of the lines.
    virtual int32_t GetTaxRateCount() const { return 0; }
    virtual double GetTaxRate(int32_t) const { return 0.0; }
    // Field 102 set, both currencies (101, 103) chosen and not both 1.
    virtual bool IsRecalculated() const;
    // The largest of the three totals, and of the three second-currency
    // totals when recalculated, compared as amounts in units.
    virtual Money GetLargestAmount() const;
    // Makes this document a duplicate of `source` (same type code, else
    // nothing): its values without link columns, field 98 true, field 99
    // `day`, field 139 false; its payments emptied (stored ones flagged
    // deleted, unsaved ones dropped), then DuplicateItemLinesOf.
    virtual void MakeDuplicateOf(const TBasicInvoice& source, TDateTime day);
    // Clears `names`, then appends the product names of the item lines
    // (without repeats, ignoring case, when asked).
    void GetProductNames(std::vector<WideString>& names, bool withoutRepeats) const;
    // Visits the product name of each item line not flagged deleted, in
    // order, as stored; none here.
    virtual void ForEachProductName(const TProductNameVisit& visit) const;
    // Writes this document's number and date of issue into the corrected-
    // document part (fields 642, 643) of `correction`, and a copy of this
    // document's recipient (`sameRecipient`) or issuer into the correction's
    // recipient. A missing party or part is passed over.
    virtual void FillCorrectionReference(TBasicDocument& correction, bool sameRecipient) const;
    // Fills a correction invoice from this invoice, its after states as the
    // invoice stands or (`nullify`) brought to zero; nothing here, so any
    // invoice can be asked.
    virtual void FillCorrectionInvoice(TBasicInvoice&, bool) const {}
    // Totals of the lines at one rate, in both currencies.
    virtual Money GetNetValueAtRate(double) const { return 0; }
    virtual Money GetTaxAmountAtRate(double) const { return 0; }
    virtual Money GetGrossValueAtRate(double) const { return 0; }
    virtual Money GetRecalcNetValueAtRate(double) const { return 0; }
    virtual Money GetRecalcTaxAmountAtRate(double) const { return 0; }
    virtual Money GetRecalcGrossValueAtRate(double) const { return 0; }

    // The payment records of the invoice data part; null for a shallow head.
    virtual TPaymentReceiptsList* GetPaymentReceipts() const;
    virtual TRemittanceFormsList* GetRemittanceForms() const;
    virtual TPaymentsList* GetPayments() const;
    // The first live (not flagged deleted) remittance form, KP (kind 11) or
    // KW (kind 12); null when there is none.
    virtual TRemittanceForm* GetFirstRemittanceForm() const;
    virtual TPaymentReceipt* GetFirstKP() const;
    virtual TPaymentReceipt* GetFirstKW() const;
    // A new element of the list, flagged new (created with the invoice's
    // next save), of kind 13, 11 or 12, dated `day` as a new document
    // (SetNewDocumentDates); null for a shallow head or when the factory
    // builds no such document.
    virtual TRemittanceForm* AddRemittanceForm(TDateTime day);
    virtual TPaymentReceipt* AddKP(TDateTime day);
    virtual TPaymentReceipt* AddKW(TDateTime day);
    // Takes a live KP or KW out of the receipts list, a live remittance form
    // out of the remittance list (an unsaved one is dropped, a stored one
    // flagged deleted). A document of another kind, or not in the list,
    // changes nothing.
    virtual void RemovePaymentDocument(TPaymentDocument& document);

    // The invoice data part; null for a shallow head.
    TBasicInvoiceData* GetInvoiceData() const;

    TUnsignedIntegerProperty InvoiceDataLink{this, 0, kInvoiceDataLink};

  protected:
    // The item-line step of MakeDuplicateOf, called last: a class with item
    // lines empties its own list (RemoveAll) and adds, in order, a new copy
    // (CopyAsNew, flagged new) of each of the source's lines not flagged
    // deleted. The base has no lines and does nothing.
    virtual void DuplicateItemLinesOf(const TBasicInvoice& source);
};
