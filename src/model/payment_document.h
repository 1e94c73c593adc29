#pragma once

// Payment documents: cash vouchers (KP, cash received, kind 11; KW, cash paid
// out, kind 12) and remittance forms (a bank transfer or cash payment form,
// kind 13). Each is a document of its own with a payment part holding the
// remitter, the recipient and the amount.
//
// A payment document usually sits in one of the two payment lists of an
// invoice's data part. While it does, each of its three values can follow
// the invoice instead of its own stored text (flags 763, 765, 767): the value
// is then computed from the invoice's parties and amounts each time it is
// asked for. StoreParentValues freezes the computed values into the stored
// fields before the document is detached from its invoice.
//
// Without a parent invoice (detached, or a shallow copy of the storage) every
// value is the stored one. A shallow head has no parts: its getters answer
// the defaults of the missing fields and its setters do nothing.

#include <cstdint>

#include "framework/core/money.h"
#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"
#include "model/base_document.h"

// Link columns of the payment parts in the head.
inline constexpr int32_t kPaymentDataLink = 782;
inline constexpr int32_t kRemittanceDataLink = 822;

// CheckBlanks bits of payment documents (kBlankOwnNumber is every document's).
inline constexpr uint32_t kBlankRecipient = 0x10;
inline constexpr uint32_t kBlankRemitter = 0x20;
inline constexpr uint32_t kBlankAmount = 0x400;
inline constexpr uint32_t kBlankRecipientAccount = 0x800;
inline constexpr uint32_t kBlankRemitterAccount = 0x1000;

// Remittance form codes.
inline constexpr uint32_t kPaymentModeCash = 0;
inline constexpr uint32_t kPaymentModeTransfer = 1;
inline constexpr uint32_t kTransactionIncoming = 0;  // the customer pays
inline constexpr uint32_t kTransactionOutgoing = 1;  // the company pays
inline constexpr uint32_t kPurposeCustomer = 0;
inline constexpr uint32_t kPurposePostOffice = 1;  // a postal service or courier

class TPaymentDocumentData : public TBasicDataObject {
  public:
    TPaymentDocumentData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    TTextProperty Remitter{this, u"", 762};  // name and address as one text
    TBooleanProperty RemitterFromInvoice{this, false, 763};
    TTextProperty Recipient{this, u"", 764};
    TBooleanProperty RecipientFromInvoice{this, false, 765};
    TCurrencyProperty Amount{this, 0, 766};
    // The amount, the currency and a remittance form's direction follow the
    // invoice.
    TBooleanProperty AmountFromInvoice{this, true, 767};
};

class TPaymentDocument : public TBasicDocument {
  public:
    // Without `shallow` the document data and payment parts are built.
    TPaymentDocument(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                     bool shallow = false);

    // Kind-independent bits: kBlankOwnNumber, kBlankAmount when GetAmount is
    // 0 or less, kBlankRemitter / kBlankRecipient when the text is empty
    // after trimming.
    uint32_t CheckBlanks() const override;

    virtual void SetRemitterText(const WideString& text);
    // The stored remitter here; subclasses compute it while it follows the
    // invoice.
    virtual WideString GetRemitterText() const;
    virtual void SetRecipientText(const WideString& text);
    virtual WideString GetRecipientText() const;
    // The amount with the direction of the money as its sign; 0 here.
    virtual Money GetSignedAmount() const;
    virtual void SetAmount(Money value);
    // The absolute amount due of the parent invoice while the amount follows
    // it; else the stored amount (field 766).
    virtual Money GetAmount() const;
    // Field 101 of the own document data.
    virtual void SetCurrency(uint32_t currencyId);
    // The parent invoice's currency while the amount follows it; else the
    // own one.
    virtual uint32_t GetCurrency() const;
    // The party the document is booked for; empty here.
    virtual WideString GetCustomerText() const;
    // The invoice whose list holds this document (list, invoice data part,
    // invoice); null when detached or when that is no invoice.
    virtual TBasicInvoice* GetParentInvoice() const;
    // Stores the remitter, recipient, amount and currency as computed now
    // (every value computed before any is stored; the flags stay). False,
    // and nothing changed, without a parent invoice or a payment part.
    virtual bool StoreParentValues();

    // The payment part; null for a shallow head.
    TPaymentDocumentData* GetPaymentData() const;

    TUnsignedIntegerProperty PaymentDataLink{this, 0, kPaymentDataLink};
    // The invoice a document was written for; kept for the record only (the
    // invoice's lists hold their documents by 823 and 842).
    TUnsignedIntegerProperty InvoiceReference{this, 0, 783, "FV190VRK11"};

  protected:
    // True when the flag (763, 765, 767) of the payment part is set and
    // there is a parent invoice: the value follows that invoice.
    bool RemitterFollows() const;
    bool RecipientFollows() const;
    bool AmountFollows() const;
};

class TRemittanceFormData : public TBasicDataObject {
  public:
    TRemittanceFormData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    TUnsignedIntegerProperty PaymentMode{this, kPaymentModeTransfer, 802};
    TVarcharProperty RemitterAccount{this, u"", 803};
    TVarcharProperty RecipientAccount{this, u"", 804};
    TUnsignedIntegerProperty TransactionType{this, kTransactionIncoming, 805};
    TUnsignedIntegerProperty Purpose{this, kPurposeCustomer, 806};
};

// Kind 13, kept by a change guard on the kind.
class TRemittanceForm : public TPaymentDocument {
  public:
    TRemittanceForm(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                    bool shallow = false);

    // The payer's / payee's name and address of the invoice while the text
    // follows it.
    WideString GetRemitterText() const override;
    WideString GetRecipientText() const override;
    // Negative for an outgoing transaction.
    Money GetSignedAmount() const override;
    // The recipient for an outgoing transaction, else the remitter.
    WideString GetCustomerText() const override;
    // Also stores the payment mode, both accounts, the transaction type and
    // the purpose as computed now.
    bool StoreParentValues() override;
    // The base bits, then: kBlankRemitterAccount when that account is empty,
    // the form does not go to a postal service and is a bank transfer;
    // kBlankRemitter dropped for a form to a postal service whose remitter
    // text is empty; kBlankRecipientAccount when that account is empty;
    // kBlankOwnNumber never (a remittance form has no number). These three
    // tests compare with the empty text without trimming.
    uint32_t CheckBlanks() const override;

    virtual uint32_t GetPaymentMode() const;
    virtual void SetPaymentMode(uint32_t mode);
    // The payer's bank account while the remitter follows the invoice.
    virtual WideString GetRemitterAccount() const;
    virtual void SetRemitterAccount(const WideString& account);
    // The payee's bank account while the recipient follows the invoice.
    virtual WideString GetRecipientAccount() const;
    virtual void SetRecipientAccount(const WideString& account);
    // While the amount follows the invoice: outgoing when the invoice's
    // balance is below 0, else incoming.
    virtual uint32_t GetTransactionType() const;
    virtual void SetTransactionType(uint32_t type);
    // kPurposeCustomer for an outgoing transaction; else field 806.
    virtual uint32_t GetPurpose() const;
    virtual void SetPurpose(uint32_t purpose);

    // The remittance part; null for a shallow head.
    TRemittanceFormData* GetRemittanceData() const;

    TUnsignedIntegerProperty RemittanceDataLink{this, 0, kRemittanceDataLink};
    // The invoice data part whose remittance list holds the form.
    TUnsignedIntegerProperty ListOwner{this, 0, kRemittanceListLink, "FV191VRK11"};
};

// A cash voucher: kind 11 (KP) or 12 (KW), kept so by a change guard.
class TPaymentReceipt : public TPaymentDocument {
  public:
    TPaymentReceipt(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                    bool shallow = false);

    // While the text follows the invoice: the payer or the payee, by the
    // kind and the sign of the invoice's balance (a KP of a positive balance
    // goes from the payer to the payee; a KW, or a negative balance, turns it
    // round; both are empty for a zero balance).
    WideString GetRemitterText() const override;
    WideString GetRecipientText() const override;
    // Positive for a KP, negative otherwise.
    Money GetSignedAmount() const override;
    // The remitter of a KP, the recipient of a KW, else empty.
    WideString GetCustomerText() const override;

    // The invoice data part whose receipts list holds the voucher.
    TUnsignedIntegerProperty ListOwner{this, 0, kReceiptsListLink, "FV191VRK11"};

  private:
    // The party that pays (true) or is paid (false) in this voucher's eyes.
    WideString PartyText(bool remitter) const;
};

// Makes the object factory build the payment documents, their parts, the
// payments and the sales register classes (type codes 35 to 41 and 46).
void RegisterPaymentClasses();
