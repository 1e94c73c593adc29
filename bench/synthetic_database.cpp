/*
 * Fills the test database with generated customers, products and documents by building model
 * objects in memory and storing them through CreateWithChildren. For a document, Describe sets the
 * header fields, AddLines draws the lines where the kind has any, and Create stores the result.
 * PrepareBenchmarkStorage comes first, since it registers the model classes the other functions
 * work with. Both Fill functions empty the storage and then take their random values in sequence
 * from one generator with a fixed seed, so an added or removed draw changes the values after it.
 */
#include "synthetic_database.h"
#include "database/run_database.h"

#include <random>
#include <string>

#include "database/db_server.h"
#include "framework/core/canonical_text.h"
#include "framework/objects/dictionary.h"
#include "invoice_builder.h"
#include "model/amount_text.h"
#include "model/correction_invoice.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/document_kind.h"
#include "model/model_registration.h"
#include "model/payment_document.h"
#include "model/product.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/retail_documents.h"
#include "model/rr_invoice.h"
#include "platform/translation/language_registry.h"
#include "support/test_database.h"

namespace {

// Three of the six slots hold 23, so about half of the products get that rate. LineOf and the
// product loop both index this table by the zero-based product number modulo 6; the two must stay
// in step for a line to carry its product's rate.
constexpr double kRates[] = {23, 23, 23, 8, 5, 0};

// Widens byte by byte, which is right only for ASCII. Text with Polish letters is therefore
// written as u"" literals and joined to the result.
std::u16string Text(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The date of issue of document i: spread evenly over 2024.
std::string IssueDate(int i, int documents) {
    const TDateTime first = ISOTextToDate("2024-01-01");
    // The 64-bit product keeps i * 366 from overflowing at large counts, and 366 is the length of
    // the leap year 2024. With i below documents the day stays within 0 to 365: for 20 documents,
    // i = 19 gives 6954 / 20 = 347, which is 2024-12-13.
    const auto day = static_cast<int>(static_cast<int64_t>(i) * 366 / documents);
    return DateToISOText(first + day);
}

void Describe(TBasicDocument& document, const std::u16string& number, const std::string& issued,
              uint32_t currency, int customer) {
    TBasicDocumentData& data = *document.GetData();
    data.Number = number;
    data.IssueDate = ISOTextToDate(issued);
    data.Currency = currency;
    // Either party may be null, and is then left out.
    if (TCustomer* issuer = data.GetIssuer()) {
        issuer->Name = u"Zelmora Sp. z o.o.";
        issuer->Address = u"ul. Polna 1\r\n00-001 Warszawa";
        issuer->VatId = u"5260250274";
    }
    if (TCustomer* recipient = data.GetRecipient()) {
        // The recipient is plain text, not a link to a stored customer. The street number runs
        // from 1 to 200, so customer 200 gets number 1.
        recipient->Name = u"Odbiorca " + Text(std::to_string(customer));
        recipient->Address = u"ul. Leśna " + Text(std::to_string(customer % 200 + 1));
    }
}

// Line k of a document: one of the synthetic products, priced net.
TLineInput LineOf(std::mt19937& random, int k) {
    const int product = static_cast<int>(random() % kSyntheticProducts);
    const int cents = 100 + static_cast<int>(random() % 100'000);
    TLineInput input;
    input.Rate = kRates[product % 6];
    // Both decimal digits are written separately to keep a leading zero: 1205 cents gives "12" +
    // "." + "0" + "5".
    input.Net = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
                std::to_string(cents % 10);
    input.Gross = input.Net;
    input.Quantity = 1 + k % 3;
    input.Name = u"Towar " + Text(std::to_string(product + 1));
    return input;
}

// TLine picks the record class that suits the document's list. The basis is set here because
// LineOf leaves it alone. A call uses ten draws, two for each line.
template <class TLine>
void AddLines(TBasicObjectList& list, std::mt19937& random, uint32_t basis) {
    for (int k = 0; k < 5; ++k) {
        TLineInput input = LineOf(random, k);
        input.Basis = basis;
        AddLineTo<TLine>(list, input).IsNew = true;
    }
}

void Create(TBasicDataObject& document) {
    document.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
}

}  // namespace

Dbstorage::TDBStorage& PrepareBenchmarkStorage() {
    translation::LoadEmbeddedGUILanguages();
    // The result of the search is used unchecked, so English has to be among the embedded
    // languages loaded just before.
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    translation::ActivateGUILang(translation::kLangEnglish);
    RegisterPartyClasses();
    RegisterDocumentBaseClasses();
    RegisterCurrencyClasses();
    RegisterDictionaryClasses();
    RegisterSaleDocumentClasses();
    RegisterRetailDocumentClasses();
    RegisterPaymentClasses();
    RegisterCorrectionClasses();
    Dbstorage::TDBStorage& storage = TestDatabase().Storage();
    return storage;
}

void BuildSyntheticInvoice(TRegularInvoice& invoice, int number, int lines) {
    // Seeding with the invoice number makes the lines depend on that number alone. A longer
    // invoice with the same number begins with the same lines as a shorter one.
    std::mt19937 random(static_cast<uint32_t>(number));
    Describe(invoice, u"FV " + Text(std::to_string(number)) + u"/2024", "2024-06-30", 1, number);
    for (int k = 0; k < lines; ++k)
        AddLine(invoice, LineOf(random, k)).IsNew = true;
}

void FillSyntheticDatabase(Dbstorage::TDBStorage& storage, int documents) {
    // Clearing comes first and the currencies are loaded again at once, because the documents
    // below refer to them by the ids 1 and 2.
    storage.ClearAll();
    storage.LoadDefaultCurrencies();  // PLN 1, EUR 2
    ReleaseCurrencyDictionary(TestDatabase().Server());
    std::mt19937 random(20240101);
    for (int i = 1; i <= kSyntheticCustomers; ++i) {
        TCustomer customer;
        customer.Name = u"Klient " + Text(std::to_string(i)) + u" Sp. z o.o.";
        customer.Address = u"ul. Długa " + Text(std::to_string(i % 300 + 1)) + u"\r\n00-950 Łódź";
        // The constant needs 64 bits; adding i gives every customer a different ten-digit number,
        // 5260000001 for the first.
        customer.VatId = Text(std::to_string(5'260'000'000LL + i));
        customer.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    for (int i = 1; i <= kSyntheticProducts; ++i) {
        TProduct product;
        product.Name = u"Towar " + Text(std::to_string(i));
        product.Unit = i % 4 == 0 ? u"kg" : u"szt.";
        // i counts from 1 here while LineOf draws from 0, hence the i - 1: product 5 takes slot 4,
        // as does the line named "Towar 5".
        product.TaxRate = kRates[(i - 1) % 6];
        product.CalcBy = kBasisNet;
        product.PriceDecimals = 2;
        product.NetPrice = static_cast<int64_t>(100 + random() % 100'000) * 100;
        product.ComputeOtherPrice();
        product.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    for (int i = 0; i < documents; ++i) {
        const std::string issued = IssueDate(i, documents);
        // Receipts, RR invoices and cash vouchers pass 1 to Describe and ignore this value; the
        // VAT and correction invoices use it.
        const uint32_t currency = i % 10 == 9 ? 2 : 1;
        const int customer = static_cast<int>(random() % kSyntheticCustomers) + 1;
        const std::u16string n = Text(std::to_string(i + 1)) + u"/2024";
        // The remainder fixes the kind, so the mix does not depend on the random draws. All kinds
        // share one running number: i = 14 becomes "PAR 15/2024" and no "FV 15/2024" exists.
        switch (i % 20) {
            case 14:
            case 15: {
                TReceipt receipt;
                Describe(receipt, u"PAR " + n, issued, 1, customer);
                AddLines<TReceiptRecord>(*receipt.GetRecords(), random, kBasisGross);
                Create(receipt);
                break;
            }
            case 16: {
                TRRInvoice rr;
                Describe(rr, u"RR " + n, issued, 1, customer);
                AddLines<TRRInvoiceRecord>(*rr.GetRecords(), random, kBasisNet);
                Create(rr);
                break;
            }
            case 17: {
                // The corrected invoice is only a source for the correction and is never stored
                // itself. It needs its header and lines before FillCorrectionInvoice is called.
                TRegularInvoice corrected;
                Describe(corrected, u"FV " + n, issued, currency, customer);
                AddLines<TRegInvoiceRecord>(*corrected.GetRecords(), random, kBasisNet);
                TCrtInvoice correction;
                corrected.FillCorrectionInvoice(correction, true);
                // Describing after the fill makes the correction end up with its own "FK" number,
                // whatever the fill put there.
                Describe(correction, u"FK " + n, issued, currency, customer);
                // These lines come from FillCorrectionInvoice and not from AddLines, so they are
                // flagged as new here.
                for (int32_t k = 0; k < correction.GetRecords()->GetCount(); ++k)
                    correction.GetRecords()->GetItem(k)->IsNew = true;
                Create(correction);
                break;
            }
            case 18:
            case 19: {
                TPaymentReceipt voucher;
                voucher.GetData()->Kind = StoredKind(i % 20 == 18 ? kDocKP : kDocKW);
                Describe(voucher, (i % 20 == 18 ? u"KP " : u"KW ") + n, issued, 1, customer);
                TPaymentDocumentData& payment = *voucher.GetPaymentData();
                payment.AmountFromInvoice = false;
                // A voucher has no lines to add up, so its amount is drawn directly, from 10,000
                // to 10,009,900 in steps of 100.
                payment.Amount = static_cast<int64_t>(100 + random() % 100'000) * 100;
                payment.Remitter = u"Kasa";
                payment.Recipient = u"Odbiorca " + Text(std::to_string(customer));
                Create(voucher);
                break;
            }
            default: {
                TRegularInvoice invoice;
                Describe(invoice, u"FV " + n, issued, currency, customer);
                invoice.GetSaleData()->SaleDate = ISOTextToDate(issued);
                invoice.GetInvoiceData()->VatDate = ISOTextToDate(issued);
                AddLines<TRegInvoiceRecord>(*invoice.GetRecords(), random, kBasisNet);
                Create(invoice);
            }
        }
    }
}

void FillSyntheticPaymentDocuments(Dbstorage::TDBStorage& storage, int count) {
    storage.ClearAll();
    storage.LoadDefaultCurrencies();  // PLN 1, EUR 2
    ReleaseCurrencyDictionary(TestDatabase().Server());
    std::mt19937 random(20240202);
    for (int i = 0; i < count; ++i) {
        const std::string issued = IssueDate(i, count);
        const uint32_t currency = i % 10 == 9 ? 2 : 1;
        const int customer = static_cast<int>(random() % kSyntheticCustomers) + 1;
        const std::u16string n = Text(std::to_string(i + 1)) + u"/2024";
        const std::u16string name = u"Klient " + Text(std::to_string(customer)) + u" Sp. z o.o.";
        // Sets what vouchers and remittance forms have in common, through their base class. It
        // captures the loop's values by reference and draws the amount, so it is called once for
        // each document.
        auto fill = [&](TPaymentDocument& document, const std::u16string& number) {
            Describe(document, number, issued, currency, customer);
            document.GetData()->Agreement = u"Zapłata za FV " + n;
            TPaymentDocumentData& payment = *document.GetPaymentData();
            payment.AmountFromInvoice = false;
            payment.Amount = static_cast<int64_t>(100 + random() % 100'000) * 100;
            // In an outgoing voucher (i % 3 == 1) the company pays the customer; in the other two
            // kinds the customer pays the company.
            payment.Remitter = i % 3 == 1 ? u"Zelmora Sp. z o.o." : name;
            payment.Recipient = i % 3 == 1 ? name : u"Zelmora Sp. z o.o.";
        };
        if (i % 3 == 2) {
            TRemittanceForm form;
            fill(form, u"PP " + n);
            form.SetRemitterAccount(u"11 1140 2004 0000 3002 0000 0001");
            form.SetRecipientAccount(u"22 1020 1026 0000 0102 0000 0002");
            Create(form);
        } else {
            TPaymentReceipt voucher;
            voucher.GetData()->Kind = StoredKind(i % 3 == 0 ? kDocKP : kDocKW);
            fill(voucher, (i % 3 == 0 ? u"KP " : u"KW ") + n);
            Create(voucher);
        }
    }
}

void StoreDirectoryCustomers(int count) {
    for (int i = 1; i <= count; ++i) {
        TCustomer customer;
        customer.Name = u"Klient " + Text(std::to_string(i)) + u" Sp. z o.o.";
        customer.Address = u"ul. Długa " + Text(std::to_string(i % 300 + 1)) + u"\r\n00-950 Łódź";
        customer.VatId = Text(std::to_string(5'260'000'000LL + i));
        // The 0 passed here is the only difference from the customers FillSyntheticDatabase
        // stores, which pass std::nullopt. Nothing is cleared first, so a second call adds the
        // same customers again.
        customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                    std::optional<int32_t>(0));
    }
}
