#pragma once

// An invoice whose amount due and balance are given, with a named payer and
// payee, for the payment documents and payments that follow an invoice; and
// the factory registrations those need.

#include "framework/core/money.h"
#include "model/base_document.h"
#include "model/model_registration.h"
#include "model/payment_document.h"

class TTestPayableInvoice : public TBasicInvoice {
  public:
    // Payer "Kupiec" of two address lines with account "11 2222", payee
    // "Sprzedawca" with account "99 8888"; currency 3.
    TTestPayableInvoice() {
        TypeId = ObjectType::kRegularInvoice;
        GetRecipient()->Name = u"Kupiec";
        GetRecipient()->Address = u"ul. Długa 1\r\n00-001 Warszawa";
        GetRecipient()->BankAccount = u"11 2222";
        GetIssuer()->Name = u"Sprzedawca";
        GetIssuer()->Address = u"Rynek 2";
        GetIssuer()->BankAccount = u"99 8888";
        GetData()->Currency = 3;
    }

    Money GetAmountDue() const override { return Due; }
    Money GetBalanceAmount() const override { return Balance; }

    // Sets both the amount due and the balance.
    void Owe(Money amount) {
        Due = amount;
        Balance = amount;
    }

    Money Due = 0;
    Money Balance = 0;
};

inline constexpr const char16_t* kPayerText = u"Kupiec, ul. Długa 1, 00-001 Warszawa";
inline constexpr const char16_t* kPayeeText = u"Sprzedawca, Rynek 2";

// The payment classes and the parts of documents, for AddKP and its kin.
inline void RegisterPaymentTestClasses() {
    RegisterPartyClasses();
    RegisterDocumentBaseClasses();
    RegisterPaymentClasses();
}
