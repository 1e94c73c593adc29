// The earlier master-data records mapped onto current objects: every field of
// the new object named by its field id, from old records with a distinct value
// in every field.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/file_system.h"
#include "legacy/legacy_corrections.h"
#include "legacy/legacy_files.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_mapping.h"
#include "legacy_currency_list.h"
#include "legacy_test_support.h"
#include "model/correction_invoice.h"
#include "model/payment_document.h"
#include "model/regular_invoice.h"

namespace {

// Looks each text up by field id, so a value that lands in a neighbouring field fails even when
// both fields are texts. Give it only ids that hold text.
void ExpectTexts(const TBasicDataObject& object,
                 const std::vector<std::pair<int32_t, std::string>>& expected) {
    for (const auto& [fieldId, text] : expected) {
        const TObjectProperty* property = object.GetProperty(fieldId);
        // A null property must stop the loop before the next line dereferences it. ASSERT_NE only
        // returns from this helper, so the remaining pairs go unchecked while the calling test
        // carries on.
        ASSERT_NE(property, nullptr) << fieldId;
        EXPECT_EQ(property->GetUTF8Text(), text) << fieldId;
    }
}

TEST(LegacyMapping, DocumentKindsAndPrintedBy) {
    // Old kinds 4 and 5 change places and the others up to 13 keep their number. 14 and 255 lie
    // past the last known kind and fall back to 0 instead of passing through.
    const std::vector<std::pair<int, uint32_t>> kinds = {
        {0, 0}, {1, 1}, {2, 2},   {3, 3},   {4, 5},   {5, 4},   {6, 6},  {7, 7},
        {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 0}, {255, 0}};
    for (const auto& [old, kind] : kinds)
        EXPECT_EQ(Legacy::ConvertDocumentKind(static_cast<uint8_t>(old)), kind) << old;
    EXPECT_EQ(Legacy::ConvertPrintedBy(1), 1);
    EXPECT_EQ(Legacy::ConvertPrintedBy(0), 0);
    // Only 1 survives as 1: a 2 is turned into 0, not clamped to 1 or copied.
    EXPECT_EQ(Legacy::ConvertPrintedBy(2), 0);
}

// Each text differs from the others, so two exchanged assignments in ConvertCustomer cannot cancel
// out unnoticed.
TEST(LegacyMapping, Customer) {
    TLegacy_Entity entity;
    entity.Name = "Przedsiębiorstwo „Łąka”";
    entity.NIP = "526-000-12-46";
    entity.Address = "ul. Polna 5\r\n62-800 Kalisz";
    entity.Phone = "62 000 00 01";
    entity.Account = "61 1090 1014 0000 0712 1981 2874";
    entity.REGON = "123456785";
    entity.KRS = "0000012345";
    entity.PESEL = "44051401458";
    entity.IdNumber = "ABC123456";
    entity.IdIssuer = "Prezydent m.st. Warszawy";
    // The whole part counts days and the fraction is the time, .75 being 18:00. The new field must
    // hold the day alone.
    entity.IdDate = 40000.75;
    entity.Category = 1;
    entity.ExtraText = "not carried over";
    entity.Remarks = "stały klient";
    entity.Discount = 0.05;

    TCustomer customer;
    Legacy::ConvertCustomer(customer, entity);
    // Fields 426 to 428 get nothing from the old record and must stay empty, which also shows that
    // ExtraText did not slip into one of them.
    ExpectTexts(customer, {{422, "Przedsiębiorstwo „Łąka”"},
                           {423, "526-000-12-46"},
                           {424, "ul. Polna 5\r\n62-800 Kalisz"},
                           {425, "62 000 00 01"},
                           {426, ""},
                           {427, ""},
                           {428, ""},
                           {429, "61 1090 1014 0000 0712 1981 2874"},
                           {430, "123456785"},
                           {431, "0000012345"},
                           {432, "44051401458"},
                           {433, "ABC123456"},
                           {434, "Prezydent m.st. Warszawy"},
                           {438, "stały klient"}});
    EXPECT_EQ(customer.IdDate.GetValue(), 40000.0);  // the time of day dropped
    EXPECT_EQ(customer.Category.GetValue(), 2u);
    EXPECT_EQ(customer.Discount.GetValue(), 0.05);

    // Categories 1 and 2 are exchanged; 0 kept; any other value leaves the default.
    const std::vector<std::pair<uint8_t, uint32_t>> categories = {{0, 0}, {1, 2}, {2, 1}};
    // A new TCustomer is made for every value, so a category left over from the previous pass
    // cannot make the check succeed.
    for (const auto& [old, expected] : categories) {
        entity.Category = old;
        TCustomer converted;
        Legacy::ConvertCustomer(converted, entity);
        EXPECT_EQ(converted.Category.GetValue(), expected) << int(old);
    }
    entity.Category = 3;
    TCustomer untouched;
    // The default is read from the new object before the conversion, so the test holds whatever
    // number that default is.
    const uint32_t defaultCategory = untouched.Category.GetValue();
    Legacy::ConvertCustomer(untouched, entity);
    EXPECT_EQ(untouched.Category.GetValue(), defaultCategory);
}

// Prices are copied, not recalculated or rounded: 123456789 ten-thousandths is 12345.6789, which
// rounding to cents would visibly change.
TEST(LegacyMapping, ProductAndQuantity) {
    TLegacy_Product old;
    old.Name = "Żółć gęślą jaźń";
    old.Symbol = "10.51.11";
    old.Unit = "kg";
    old.NetPrice = 123456789;
    old.GrossPrice = 151851850;
    old.TaxRate = 23.0;
    old.CalculationBase = TLegacy_CalculationBase::ByGross;
    old.Discount = 0.125;

    TProduct product;
    Legacy::ConvertProduct(product, old);
    ExpectTexts(product, {{462, "Żółć gęślą jaźń"}, {463, "10.51.11"}, {464, "kg"}});
    EXPECT_EQ(product.Discount.GetValue(), 0.125);
    EXPECT_EQ(product.NetPrice.GetValue(), 123456789);
    EXPECT_EQ(product.GrossPrice.GetValue(), 151851850);
    EXPECT_EQ(product.TaxRate.GetValue(), 23.0);
    EXPECT_EQ(product.CalcBy.GetValue(), static_cast<uint32_t>(kBasisGross));

    // The exempt and not-applicable rates keep their values; each base maps.
    const std::vector<std::pair<TLegacy_CalculationBase, uint32_t>> bases = {
        {TLegacy_CalculationBase::None, kBasisNone}, {TLegacy_CalculationBase::ByNet, kBasisNet}};
    // Two special rates times two bases give four conversions. ByGross is left out here because
    // the first product above has already covered it.
    for (const double rate : {-1.0, -2.0}) {
        old.TaxRate = rate;
        for (const auto& [base, expected] : bases) {
            old.CalculationBase = base;
            TProduct converted;
            Legacy::ConvertProduct(converted, old);
            EXPECT_EQ(converted.TaxRate.GetValue(), rate);
            EXPECT_EQ(converted.CalcBy.GetValue(), expected);
        }
    }

    TLegacy_ProductQuantity quantity;
    quantity.Value = 2.5;
    // The flag and the value travel separately: a quantity marked as not decimal still keeps its
    // 2.5 and is not cut to 2.
    quantity.IsDecimal = false;
    TProductQuantity converted;
    Legacy::ConvertQuantity(converted, quantity);
    EXPECT_EQ(converted.Decimal.GetValue(), 0);
    EXPECT_EQ(converted.Quantity.GetValue(), 2.5);
}

// ConvertDocumentData fills the part that all kinds of document share. The currency goes through
// the function passed in, which turns the old record into an id of the current list, here EUR into
// 2.
TEST(LegacyMapping, DocumentData) {
    TLegacy_CurrencyData euro;
    euro.ISOCode = "EUR";
    TLegacy_RegularInvoice old;
    old.SetInvoiceType(2);
    old.Number = "FV 7/2011";
    old.IssueDate = 40700.625;
    old.PlaceOfIssue = "Kalisz";
    old.Agreement = "umowa 12";
    old.PrintedBy = 1;
    old.Duplicate = true;
    old.DuplicateDate = 40710.5;
    old.Remarks = "Uwagi\r\ndo faktury";
    // The record keeps only the address, so euro has to live until the conversion is done. Being
    // declared before old, it also outlives it.
    old.CurrencyRecord = &euro;
    old.RecalcBetweenCurrencies = 1;
    // The old rate is an integer count of ten-thousandths and the new one a floating number: 42345
    // / 10000 = 4.2345. The denominator of 100 is carried beside it and not divided into the rate.
    old.ExchangeRate = 42345;
    old.Denominator = 100;
    old.UndefinedRecipient = 1;
    old.Language = 32;

    TRegularInvoice invoice;
    Legacy::ConvertDocumentData(invoice, old, TestCurrencyId);
    const TBasicDocumentData& data = *invoice.GetData();
    ExpectTexts(
        data, {{93, "FV 7/2011"}, {95, "Kalisz"}, {96, "umowa 12"}, {100, "Uwagi\r\ndo faktury"}});
    EXPECT_EQ(data.Kind.GetValue(), 2u);                // 92
    EXPECT_EQ(data.IssueDate.GetValue(), 40700.0);      // 94, no time of day
    EXPECT_EQ(data.PrintedBy.GetValue(), 1u);           // 97
    EXPECT_EQ(data.Duplicate.GetValue(), 1);            // 98
    EXPECT_EQ(data.DuplicateDate.GetValue(), 40710.0);  // 99
    EXPECT_EQ(data.Currency.GetValue(), 2u);            // 101
    EXPECT_EQ(data.Recalculate.GetValue(), 1);          // 102
    // One old switch sets two new fields: with RecalcBetweenCurrencies at 1, both Recalculate and
    // RecalcCurrency become 1. When recalculation is off, RecalcCurrency keeps its default, as the
    // unknown currency test below checks.
    EXPECT_EQ(data.RecalcCurrency.GetValue(), 1u);      // 103
    EXPECT_EQ(data.ExchangeRate.GetValue(), 4.2345);    // 104
    EXPECT_EQ(data.Denominator.GetValue(), 100);        // 105
    // The mode is not set on the old record by this test. A regular invoice gets 2 here, while the
    // correcting invoice further down gets 1.
    EXPECT_EQ(data.RecalcMode.GetValue(), 2u);          // 107, from net
    EXPECT_EQ(data.Language.GetValue(), 32u);           // 108
    EXPECT_EQ(data.UndefinedRecipient.GetValue(), 1);   // 111
}

TEST(LegacyMapping, InvoiceData) {
    // One row holds the two old values followed by what they must become. In {1, 1, 1, 1, 0.15}
    // both codes stay 1 and the recipient receives the discount; the rows with types 3 and 2 leave
    // the recipient at 0.0.
    struct Case {
        uint8_t Territoriality;
        TLegacy_DiscountType DiscountType;
        uint32_t ExpectedTerritoriality;
        uint32_t ExpectedDiscountType;
        double RecipientDiscount;
    };
    // Discount type 1 ("for the customer") also sets the recipient's discount.
    const Case cases[] = {{1, 1, 1, 1, 0.15}, {2, 3, 2, 3, 0.0}, {0, 2, 0, 2, 0.0}};
    for (const Case& test : cases) {
        // All rows run through the same assertions, so the trace tells which discount type a
        // failure belongs to.
        SCOPED_TRACE(int(test.DiscountType));
        TLegacy_RegularInvoice old;
        old.IssueDate = 40700.625;
        old.Territoriality = test.Territoriality;
        old.DiscountType = test.DiscountType;
        old.SetDiscount(0.15);
        TRegularInvoice invoice;
        Legacy::ConvertInvoiceData(invoice, old, TestCurrencyId);
        const TBasicInvoiceData& data = *invoice.GetInvoiceData();
        EXPECT_EQ(data.Territoriality.GetValue(), test.ExpectedTerritoriality);  // 135
        EXPECT_EQ(data.Discount.GetValue(), 0.15);                               // 136
        EXPECT_EQ(data.DiscountType.GetValue(), test.ExpectedDiscountType);      // 137
        // No VAT date is given to the old record: it is derived from the issue date, 40700.625
        // becoming 40700.0 with the time removed.
        EXPECT_EQ(data.VatDate.GetValue(), 40700.0);                             // 138
        // The recipient has to exist even though no purchaser was filled in, since the discount is
        // written to it. The assertion guards the dereference on the next line.
        ASSERT_NE(invoice.GetRecipient(), nullptr);
        EXPECT_EQ(invoice.GetRecipient()->Discount.GetValue(), test.RecipientDiscount);
    }
}

// ConvertSaleDocument puts the parties, the sale data and the payment terms together: the seller
// becomes the issuer and the purchaser the recipient.
TEST(LegacyMapping, SaleDocument) {
    TLegacy_RegularInvoice old;
    old.IssueDate = 40700.0;
    old.Seller.Name = "Hurtownia";
    old.Seller.Category = 2;
    old.Purchaser.Name = "Jan Kowalski";
    old.Purchaser.Category = 0;
    // Kept a day before the issue date, so a conversion that took the sale date from IssueDate
    // would give 40700.0 and fail.
    old.DateOfSale = 40699.75;
    old.ContinuousSale = 1;
    old.DelayedOwnershipTransfer = 1;
    old.PaymentTerms.TermKind = 2;
    old.PaymentTerms.TermCount = 3;
    old.PaymentTerms.PaymentDate = 40721.5;
    old.PaymentTerms.PaymentType = TLegacy_PaymentTerms::CashOnDelivery;
    old.DiscountType = 1;
    old.SetDiscount(0.1);

    TRegularInvoice invoice;
    Legacy::ConvertSaleDocument(invoice, old, TestCurrencyId);
    ASSERT_NE(invoice.GetIssuer(), nullptr);
    ASSERT_NE(invoice.GetRecipient(), nullptr);
    EXPECT_EQ(invoice.GetIssuer()->Name.GetUTF8Text(), "Hurtownia");
    // The seller passes through the same exchange of categories as a single customer, so the old 2
    // arrives as 1.
    EXPECT_EQ(invoice.GetIssuer()->Category.GetValue(), 1u);
    EXPECT_EQ(invoice.GetRecipient()->Name.GetUTF8Text(), "Jan Kowalski");
    // ConvertCustomer writes this field too, from the party's own record. The 0.1 is the invoice's
    // discount and must be the value that remains once both steps are done.
    EXPECT_EQ(invoice.GetRecipient()->Discount.GetValue(), 0.1);
    const TSaleDocumentData& sale = *invoice.GetSaleData();
    EXPECT_EQ(sale.SaleDate.GetValue(), 40699.0);            // 182
    EXPECT_EQ(sale.ContinuousSale.GetValue(), 1);            // 183
    EXPECT_EQ(sale.DelayedOwnershipTransfer.GetValue(), 1);  // 185
    const TPaymentTerms& terms = *invoice.GetPaymentTerms();
    EXPECT_EQ(terms.Kind.GetValue(), 2u);          // 162
    EXPECT_EQ(terms.Count.GetValue(), 3);          // 163
    EXPECT_EQ(terms.DueDate.GetValue(), 40721.0);  // 164
    // CashOnDelivery is the old name for the payment type; in the new object it is number 5.
    EXPECT_EQ(terms.Mode.GetValue(), 5u);          // 165
}

// "As yielded" means as returned by the old record's getters, which may answer from the parent
// invoice, and not as stored in the record's own fields.
TEST(LegacyMapping, PaymentDocumentsTakeTheValuesAsYielded) {
    // invoices_fv180.dat: an invoice in euro (record 0) with an outgoing
    // voucher of its own recipient and amount (2) and a remittance form that
    // takes remitter and amount from the invoice (3).
    TLegacy_CurrencyContainer currencies;
    currencies.LoadFromFile(RealFileSystem(), FixturePath("currencies_fv160.dat"));
    // The container receives a pointer to the currency list, so the list is loaded first and
    // declared first, which keeps it alive for as long as the documents.
    TLegacy_InvoiceContainer documents(&currencies);
    documents.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv180.dat"));
    // These casts are unchecked: records 0, 2 and 3 of the fixture must exist and be of exactly
    // these classes. A fixture with another order would make the casts undefined behaviour, not a
    // plain failure.
    const auto& invoice = *static_cast<TLegacy_BasicInvoice*>(documents.GetPointer(0));
    const auto& voucher = *static_cast<TLegacy_PaymentReceipt*>(documents.GetPointer(2));
    const auto& form = *static_cast<TLegacy_RemittanceForm*>(documents.GetPointer(3));
    // The form borrows its remitter and amount through Parent, so the comparisons below mean
    // something only if it points to record 0.
    ASSERT_EQ(form.Parent, &invoice);
    const Money invoiceAmount = std::abs(invoice.GetPayableAmount());
    // A zero amount would let an Amount that was never written pass the comparison further down.
    ASSERT_GT(invoiceAmount, 0);

    TPaymentReceipt receipt;
    Legacy::ConvertPaymentReceipt(receipt, voucher, TestCurrencyId);
    EXPECT_EQ(receipt.GetData()->Kind.GetValue(), 12u);
    EXPECT_EQ(receipt.GetData()->Number.GetUTF8Text(), "KW 1/2012");
    EXPECT_EQ(receipt.GetData()->PrintWithPayment.GetValue(), 1);  // 112
    EXPECT_EQ(receipt.GetData()->Currency.GetValue(), 1u);
    ExpectTexts(
        *receipt.GetPaymentData(),
        {{762, "Hurtownia „Zbyszko” s.c., ul. Polna 5, 62-800 Kalisz"}, {764, "Hurtownia"}});
    // Each flag tells where the value beside it came from. This voucher takes the remitter from
    // the invoice but has its own recipient and its own amount, 369000 or 36.90.
    EXPECT_EQ(receipt.GetPaymentData()->RemitterFromInvoice.GetValue(), 1);   // 763
    EXPECT_EQ(receipt.GetPaymentData()->RecipientFromInvoice.GetValue(), 0);  // 765
    EXPECT_EQ(receipt.GetPaymentData()->Amount.GetValue(), 369000);           // 766
    EXPECT_EQ(receipt.GetPaymentData()->AmountFromInvoice.GetValue(), 0);     // 767

    TRemittanceForm converted;
    Legacy::ConvertRemittanceForm(converted, form, TestCurrencyId);
    EXPECT_EQ(converted.GetData()->Kind.GetValue(), 13u);
    EXPECT_EQ(converted.GetData()->Currency.GetValue(), 2u);
    ExpectTexts(*converted.GetPaymentData(),
                {{762, "Jan Kowalski, Długa 7, 00-001 Warszawa"}, {764, "Hurtownia"}});
    EXPECT_EQ(converted.GetPaymentData()->RemitterFromInvoice.GetValue(), 1);
    EXPECT_EQ(converted.GetPaymentData()->RecipientFromInvoice.GetValue(), 0);
    EXPECT_EQ(converted.GetPaymentData()->Amount.GetValue(), invoiceAmount);
    // The amount is stored as a number even when the flag says it comes from the invoice, so both
    // fields must be set together.
    EXPECT_EQ(converted.GetPaymentData()->AmountFromInvoice.GetValue(), 1);
    const TRemittanceFormData& data = *converted.GetRemittanceData();
    EXPECT_EQ(data.PaymentMode.GetValue(), 1u);  // 802
    ExpectTexts(data, {{803, "27 1140 2004 0000 3002 0135 5387"},
                       {804, "61 1090 1014 0000 0712 1981 2874"}});
    // The expected values come from the getters. The last check of this test shows that the stored
    // TransactionType differs, so a conversion that copied the field itself would fail here.
    EXPECT_EQ(data.TransactionType.GetValue(), static_cast<uint32_t>(form.GetTransactionType()));
    EXPECT_EQ(data.Purpose.GetValue(), static_cast<uint32_t>(form.GetFormPurpose()));
    EXPECT_NE(form.GetTransactionType(), form.TransactionType);  // taken from the invoice
}

TEST(LegacyMapping, DocumentDataOfAnUnknownCurrencyIsZloty) {
    // A code the current list lacks gives the złoty, the amounts untouched;
    // a correcting invoice (old kind 4) is kind 5, recalculated line by line.
    TLegacy_CurrencyData unknown;
    unknown.ISOCode = "XYZ";
    TLegacy_CrtInvoice old;
    old.CurrencyRecord = &unknown;
    old.ExchangeRate = 10000;
    old.PrintedBy = 0;
    TCrtInvoice correction;
    // Taken before the conversion because the field must come out unchanged when recalculation is
    // off; read afterwards, it would only be compared with itself.
    const uint32_t recalcCurrency = correction.GetData()->RecalcCurrency.GetValue();
    Legacy::ConvertDocumentData(correction, old, TestCurrencyId);
    const TBasicDocumentData& data = *correction.GetData();
    EXPECT_EQ(data.Kind.GetValue(), 5u);
    // An id of 1 is the złoty, the fallback for a code that cannot be found. The rate stays what
    // the record says, 10000 / 10000 = 1.0.
    EXPECT_EQ(data.Currency.GetValue(), 1u);
    EXPECT_EQ(data.Recalculate.GetValue(), 0);
    EXPECT_EQ(data.RecalcCurrency.GetValue(), recalcCurrency);
    EXPECT_EQ(data.ExchangeRate.GetValue(), 1.0);
    EXPECT_EQ(data.RecalcMode.GetValue(), 1u);
    EXPECT_EQ(data.PrintedBy.GetValue(), 0u);
}

}  // namespace
