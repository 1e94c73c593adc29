#pragma once

// The payment documents of the earlier invoices.dat (from FV180QPX08 on):
// cash vouchers (kinds 11 incoming and 12 outgoing) and remittance forms
// (kind 13). Each may be linked to one invoice; while linked it can take its
// remitter, recipient, amount, currency and bank accounts from the invoice,
// and unlinking freezes what it took.

#include <cstdint>
#include <memory>
#include <string>

#include "legacy/legacy_document.h"

// A document that can be linked to an invoice. Layout: the newer document
// head, then PrintWithParent (byte).
class TLegacy_AttachableDocument : public TLegacy_BasicDocument {
  public:
    // The invoice it is linked to (not owned), or null.
    TLegacy_BasicDocument* Parent = nullptr;
    uint8_t PrintWithParent = 0;

    // Sets Parent; a payment document freezes what it took from the old
    // parent when it is given none.
    virtual void SetParent(TLegacy_BasicDocument* document);
    // Unlinks the document from its parent, when it has one; true.
    virtual bool DetachSelf();

    // A payment document links nothing: false.
    bool Attach(TLegacy_AttachableDocument*) override { return false; }
    bool Detach(TLegacy_AttachableDocument*) override { return false; }
    bool DetachAll() override { return false; }

    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;

  protected:
    // The parent as an invoice; null when there is none or it is no invoice.
    const TLegacy_BasicInvoice* ParentInvoice() const;
    // DetachSelf for the destructors: never throws, the links are cleared
    // even when the values to freeze cannot be computed.
    void DetachWhileFreed() noexcept;
};

// Layout after the attachable head: Remitter (text), RemitterFromParent
// (byte), Recipient (text), RecipientFromParent (byte), Amount (money),
// AmountFromParent (byte). The stored fields are written, never the values
// taken from the invoice.
class TLegacy_PaymentDocument : public TLegacy_AttachableDocument {
  public:
    std::string Remitter;
    uint8_t RemitterFromParent = 0;
    std::string Recipient;
    uint8_t RecipientFromParent = 0;
    Money Amount = 0;
    uint8_t AmountFromParent = 1;

    // |payable amount| of the parent invoice while AmountFromParent is set and
    // there is a parent (0 when it is no invoice); otherwise Amount.
    virtual Money GetAmount() const;
    // Stores `value`, then GetAmount.
    virtual void SetAmount(Money value);
    // The parent's currency while AmountFromParent is set and there is a
    // parent; otherwise the own one.
    virtual TLegacy_CurrencyData* GetCurrencyRecord() const;
    // While RemitterFromParent is set and there is a parent: name, comma and
    // one-line address of the invoice's party (kind 13 payer, 11 customer,
    // 12 drawer; "" when the parent is no invoice or lacks it); else Remitter.
    virtual std::string GetRemitter() const;
    // The same with RecipientFromParent (kind 13 payee, 11 drawer, 12
    // customer); else Recipient.
    virtual std::string GetRecipient() const;
    // The stored text naming the customer.
    virtual std::string GetCustomer() const = 0;

    // The head, PrintWithParent, the three flags, and Remitter, Recipient,
    // Amount and the currency through the source's getters. The receiver's
    // own Parent stays: a copy is never linked by copying.
    void Copy(const TLegacy_PaymentDocument& source);

    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;

  protected:
    // The party of the parent invoice that `chooser` picks, as a payment text.
    std::string PartyText(const TLegacy_Entity* (TLegacy_BasicInvoice::*chooser)() const) const;
    // Steps of unlinking shared by both classes: the remitter, recipient,
    // amount and currency frozen (the caller adds its own steps between).
    void FreezeRemitter();
    void FreezeRecipient();
    void FreezeAmount();
};

// Kind 13. Layout after the payment-document fields: PaymentMode (byte),
// RemittersAccount, RecipientsAccount (texts), TransactionType, FormPurpose
// (bytes).
class TLegacy_RemittanceForm : public TLegacy_PaymentDocument {
  public:
    TLegacy_RemittanceForm();
    ~TLegacy_RemittanceForm() override;

    uint8_t PaymentMode = 1;
    std::string RemittersAccount;
    std::string RecipientsAccount;
    // 0 incoming (the customer remits), 1 outgoing.
    uint8_t TransactionType = 0;
    uint8_t FormPurpose = 0;

    // The Account of the parent invoice's payer while RemitterFromParent is
    // set and there is a parent ("" when it is no invoice); else the stored one.
    virtual std::string GetRemittersAccount() const;
    // The same with RecipientFromParent and the payee.
    virtual std::string GetRecipientsAccount() const;
    // With an invoice as parent 1 when its gross balance is negative, else 0;
    // without one the stored type.
    virtual uint8_t GetTransactionType() const;
    // 0 for transaction type 1, else the stored purpose.
    virtual uint8_t GetFormPurpose() const;

    // The stored Recipient for transaction type 1, else the stored Remitter.
    std::string GetCustomer() const override;
    // Given null while linked, freezes the taken values in this order:
    // PrintWithParent 0; remitter and its account; recipient and its account;
    // amount and currency; the transaction type; then no parent.
    void SetParent(TLegacy_BasicDocument* document) override;

    // The payment-document copy, PaymentMode, the accounts through the
    // source's getters, its GetTransactionType and GetFormPurpose.
    void Copy(const TLegacy_RemittanceForm& source);
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;

    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;
};

// Kinds 11 and 12; the kind is not part of the record.
class TLegacy_PaymentReceipt : public TLegacy_PaymentDocument {
  public:
    TLegacy_PaymentReceipt();
    ~TLegacy_PaymentReceipt() override;

    // Accepts 11 and 12; ignores any other kind.
    virtual void SetDocumentType(TLegacy_DocumentType kind);

    // The stored Remitter for kind 11, Recipient for 12, "" otherwise.
    std::string GetCustomer() const override;
    // Given null while linked, freezes as the remittance form does, without
    // the accounts and the transaction type.
    void SetParent(TLegacy_BasicDocument* document) override;

    void Copy(const TLegacy_PaymentReceipt& source);
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
};
