#pragma once

// Filled receipts, daily reports and RR invoices for the editor tests, each
// complete enough to be saved without a question: the number, the date of
// issue of the fixture's day, the parties and two lines.

#include <memory>
#include <string>

#include <QLineEdit>

#include "editor_fixture.h"
#include "editors/serial_no_frame.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/payment_terms.h"
#include "model/receipt.h"
#include "model/rr_invoice.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/shells.h"

// The Polish document language for printouts, loaded without taking the
// place of the language the window texts come from.
inline void LoadPolishDocumentLanguage() {
    const int active = GLS_GetActiveShell();
    translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
    GLS_ActivateShell(active);
}

template <typename TDocument>
std::unique_ptr<TDocument> MakeDocument(TObjectTypeCode type) {
    return std::unique_ptr<TDocument>(
        static_cast<TDocument*>(CreateDataObject(type, false).release()));
}

inline void FillHead(TBasicInvoice& document, const std::u16string& number) {
    TBasicDocumentData& data = *document.GetData();
    data.Number = number;
    data.Currency = 1u;
    data.IssueDate = kToday;
    document.GetInvoiceData()->VatDate = kToday;
    document.GetInvoiceData()->PaymentInfoKept = true;
}

inline void FillSeller(TCustomer& seller) {
    seller.Name = u"Hurtownia Zenit";
    seller.Address = u"ul. Długa 5\r\n00-001 Warszawa";
    seller.VatId = u"5260001246";
}

// Both parties; 3 x 49.99 and 2 x 12.50 gross at 23 %, paid in cash.
inline std::unique_ptr<TReceipt> NewReceipt(const std::u16string& number) {
    auto receipt = MakeDocument<TReceipt>(ObjectType::kReceipt);
    FillHead(*receipt, number);
    receipt->GetPaymentTerms()->Mode = 2u;
    FillSeller(*receipt->GetIssuer());
    TCustomer& recipient = *receipt->GetRecipient();
    recipient.Name = u"Jan Kowalski";
    recipient.Address = u"Rynek 1, Kraków";
    const struct {
        const char16_t* name;
        Money price;
        double quantity;
    } lines[] = {{u"Kubek ceramiczny", 499900, 3.0}, {u"Łyżeczka", 125000, 2.0}};
    for (const auto& row : lines) {
        auto* line = static_cast<TReceiptRecord*>(receipt->GetRecords()->AddNew());
        line->IsNew = true;
        line->GetProduct()->Name = row.name;
        line->GetProduct()->Unit = u"szt.";
        line->GetProduct()->TaxRate = 23.0;
        line->SetPrice(row.price);
        line->GetQuantity()->Quantity = row.quantity;
    }
    return receipt;
}

// The seller and two lines priced gross: 4 x 100.00 at 23 %, 15 x 10.00 at
// 8 %; the day before as the date of sale.
inline std::unique_ptr<TDailyReport> NewReport(const std::u16string& number) {
    auto report = MakeDocument<TDailyReport>(ObjectType::kDailyReport);
    FillHead(*report, number);
    report->GetReportData()->SaleDate = kToday - 1;
    FillSeller(*report->GetIssuer());
    const struct {
        const char16_t* name;
        double rate;
        Money gross;
        double quantity;
    } lines[] = {{u"Obiad dnia", 23.0, 1000000, 4.0}, {u"Kawa", 8.0, 100000, 15.0}};
    for (const auto& row : lines) {
        auto* line = static_cast<TDailyRecord*>(report->GetRecords()->AddNew());
        line->IsNew = true;
        line->GetProduct()->Name = row.name;
        line->GetProduct()->Unit = u"szt.";
        line->GetProduct()->TaxRate = row.rate;
        line->GetProduct()->CalcBy = 2u;
        line->GetProduct()->GrossPrice = row.gross;
        line->GetProduct()->ComputeOtherPrice();
        line->GetQuantity()->Quantity = row.quantity;
    }
    return report;
}

// Made out by the purchaser (the user, the issuer) for a farmer (the
// recipient, a natural person with PESEL and identity card): 1250 l of milk
// at 1.85 and 800 kg of potatoes at 0.95 net, 7 %, net calculation, paid by
// transfer; the day before as the date of the transaction.
inline std::unique_ptr<TRRInvoice> NewRRInvoice(const std::u16string& number) {
    auto invoice = MakeDocument<TRRInvoice>(ObjectType::kRRInvoice);
    FillHead(*invoice, number);
    invoice->GetData()->PrintedBy = kPrintedByPurchaser;
    invoice->GetSaleData()->SaleDate = kToday - 1;
    invoice->GetInvoiceData()->CalcMode = 1u;
    invoice->GetPaymentTerms()->Mode = 1u;
    TCustomer& issuer = *invoice->GetIssuer();
    FillSeller(issuer);
    issuer.Name = u"Mleczarnia Zenit";
    TCustomer& farmer = *invoice->GetRecipient();
    farmer.Name = u"Jan Rolnik";
    farmer.Address = u"Wólka 7\r\n21-100 Lubartów";
    farmer.Category = kFarmerCategory;
    farmer.Pesel = u"44051401458";
    farmer.IdNumber = u"ABC123456";
    farmer.IdIssuer = u"Wójt Gminy Lubartów";
    farmer.BankAccount = u"33 3333 3333";
    const struct {
        const char16_t* name;
        const char16_t* unit;
        Money net;
        double quantity;
    } lines[] = {{u"Mleko surowe", u"l", 18500, 1250.0},
                 {u"Ziemniaki jadalne", u"kg", 9500, 800.0}};
    for (const auto& row : lines) {
        auto* line = static_cast<TRRInvoiceRecord*>(invoice->GetRecords()->AddNew());
        line->IsNew = true;
        line->GetProduct()->Name = row.name;
        line->GetProduct()->Unit = row.unit;
        line->GetProduct()->TaxRate = 7.0;
        line->GetProduct()->CalcBy = 1u;
        line->GetProduct()->NetPrice = row.net;
        line->GetProduct()->ComputeOtherPrice();
        line->GetQuantity()->Quantity = row.quantity;
    }
    return invoice;
}

// With the number cleared, a save is refused with the one error box.
// The name, address and tax id of a party snapshot.
inline void FillPartyTexts(TCustomer& party, const char16_t* name, const char16_t* address,
                           const char16_t* vatId) {
    party.Name = name;
    party.Address = address;
    party.VatId = vatId;
}

// A new note with everything a save asks for.
inline std::unique_ptr<TCrtNote> NewCorrectionNote(const std::u16string& number) {
    std::unique_ptr<TCrtNote> note(
        static_cast<TCrtNote*>(CreateDataObject(ObjectType::kCrtNote, false).release()));
    note->IsNew = true;
    TBasicDocumentData& data = *note->GetData();
    data.Number = number;
    data.IssueDate = kToday;
    data.Currency = 1u;
    FillPartyTexts(*data.GetIssuer(), u"Hurtownia Zenit", u"ul. Długa 5, Warszawa", u"5260001246");
    FillPartyTexts(*data.GetRecipient(), u"Biuro Rachunkowe Saldo", u"ul. Polna 2, Łódź",
                   u"7251801126");
    TCrtDocumentData& corrected = *note->GetCorrectedData();
    corrected.Number = u"FZ/15/2026";
    corrected.IssueDate = kToday - 20;
    corrected.SaleDate = kToday - 21;
    FillPartyTexts(*corrected.GetSeller(), u"Biuro Rachunkowe Saldo", u"ul. Polna 2, Łódź",
                   u"7251801126");
    FillPartyTexts(*corrected.GetPurchaser(), u"Hurtownia Zenit", u"ul. Długa 5, Warszawa",
                   u"5260001246");
    *note->GetIncorrectContent() = u"Nabywca: Hurtownia Zenith";
    *note->GetCorrectedContent() = u"Nabywca: Hurtownia Zenit";
    return note;
}

template <typename TEditor>
void ExpectMissingNumberRefused(TEditor& editor) {
    editor.OutputRequested = false;
    editor.SerialNoFrame->ESerialNo->setText("");
    TBoxAnswers boxes;
    EXPECT_FALSE(editor.ValidateObject(true));
    EXPECT_EQ(
        boxes.texts,
        (std::vector<std::string>{"You cannot save a document without a sequential number."}));
}
