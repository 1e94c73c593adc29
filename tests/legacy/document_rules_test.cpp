// The rules of the earlier documents: line values and totals with their
// rounding, per-rate totals, the RR fund, corrections, the currency a
// document resolves, payment dates, payment documents taking values from
// their invoice, and the parties' roles.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/core/canonical_text.h"
#include "legacy/legacy_corrections.h"
#include "legacy/legacy_document.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_stream.h"
#include "legacy_currency_list.h"
#include "legacy_test_support.h"

namespace {

// An amount in units as a Money count.
Money M(long double units) {
    // Money counts ten-thousandths, so M(9.2) is 92000. Rounding is needed because most decimal
    // fractions have no exact binary form, and cutting the product off could lose one count.
    return static_cast<Money>(std::llround(units * 10000));
}

// The returned pointer is for changing or reading the line later. The list owns the line, so the
// pointer is valid as long as the line stays in it.
TLegacy_RegInvoiceRecord* AddLine(TLegacy_RegInvoiceRecordsContainer& list, const std::string& name,
                                  Money netPrice, double rate, double quantity) {
    auto line = std::make_unique<TLegacy_RegInvoiceRecord>();
    line->Name = name;
    line->Unit = "szt.";
    line->NetPrice = netPrice;
    line->TaxRate = rate;
    // Makes the net price the starting point of the line's values, which the amounts expected
    // below build on.
    line->CalculationBase = TLegacy_CalculationBase::ByNet;
    line->Quantity.Value = quantity;
    list.AddRecord(line.get());
    // Ownership is given up once AddRecord has returned. If it threw, the unique_ptr would still
    // free the line.
    return line.release();
}

// The CR LF inside the addresses matters: a payment document joins name and address lines with ",
// ", and the texts expected further down depend on it.
void FillParties(TLegacy_SaleDocument& document) {
    document.Seller.Name = "Hurtownia";
    document.Seller.Address = "ul. Polna 5\r\n62-800 Kalisz";
    document.Seller.NIP = "123-456-32-18";
    document.Seller.PESEL = "44051401458";
    document.Seller.Account = "61 1090";
    document.Purchaser.Name = "Jan Kowalski";
    document.Purchaser.Address = "Długa 7\r\n00-001 Warszawa";
    document.Purchaser.Account = "27 1140";
}

class LegacyDocumentRules : public TLegacyLanguageTest {
  protected:
    TTestCurrencyList FCurrencies;
};

TEST_F(LegacyDocumentRules, VatLineValuesFromTheNetPrice) {
    struct TCase {
        double rate;
        Money net, tax, gross;
    };
    // 3 pieces at 10.00 give 30.00 net, and 23 % of it is 6.90, or 69000 counts. A rate of -1 is a
    // code and not a percentage: it gives no tax, so the gross equals the net.
    for (const TCase& c : {TCase{23, 300000, 69000, 369000}, TCase{-1, 300000, 0, 300000},
                           TCase{8, 300000, 24000, 324000}}) {
        TLegacy_RegularInvoice invoice;
        const TLegacy_RegInvoiceRecord* line = AddLine(invoice.Records, "A", M(10), c.rate, 3);
        const TLegacy_LineValues values = line->GetAllValues();
        EXPECT_EQ(values.Net, c.net) << c.rate;
        EXPECT_EQ(values.Tax, c.tax) << c.rate;
        EXPECT_EQ(values.Gross, c.gross) << c.rate;
        EXPECT_EQ(invoice.GetTotalGross(), c.gross);
    }
}

TEST_F(LegacyDocumentRules, TaxRatesAreDistinctAndSortedDescending) {
    TLegacy_RegularInvoice invoice;
    AddLine(invoice.Records, "A", M(10), 23, 1);
    AddLine(invoice.Records, "B", M(20), 8, 1);
    AddLine(invoice.Records, "C", M(30), 23, 1);
    // Lines A and C share the rate 23, so three lines give two rates.
    ASSERT_EQ(invoice.Records.GetTaxRateCount(), 2);
    EXPECT_EQ(invoice.Records.GetTaxRates(0), 23);
    EXPECT_EQ(invoice.Records.GetTaxRates(1), 8);
    // The argument is an index into the sorted rates, not a rate. Index 0 is 23 %, where 10 and 30
    // add up to 40.00 net and 9.20 tax.
    EXPECT_EQ(invoice.Records.GetTotalNetAtRate(0), M(40));
    EXPECT_EQ(invoice.Records.GetTotalTaxAtRate(0), M(9.2));
    EXPECT_EQ(invoice.Records.GetTotalNetAtRate(1), M(20));
    // An index past the end or below zero gives 0 and raises no error, for the totals as for the
    // rate itself.
    EXPECT_EQ(invoice.Records.GetTotalGrossAtRate(2), 0);
    EXPECT_EQ(invoice.Records.GetTotalNetAtRate(-1), 0);
    EXPECT_EQ(invoice.Records.GetTaxRates(5), 0);

    // Exempt and not applicable sort after every rate, 0 included.
    AddLine(invoice.Records, "D", M(1), -2, 1);
    AddLine(invoice.Records, "E", M(1), 0, 1);
    AddLine(invoice.Records, "F", M(1), -1, 1);
    // The rates were already asked for above, so the list has to follow lines added after the
    // first query. Plain descending order of the numbers puts the codes -1 and -2 last.
    ASSERT_EQ(invoice.Records.GetTaxRateCount(), 5);
    const std::vector<double> expected = {23, 8, 0, -1, -2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(invoice.Records.GetTaxRates(i), expected[static_cast<size_t>(i)]) << i;
}

TEST_F(LegacyDocumentRules, PlnValuesUseTheDocumentsRate) {
    TLegacy_RegularInvoice invoice;
    invoice.CurrencyRecord = FCurrencies.Currency(1);
    invoice.ExchangeRate = M(4);
    TLegacy_RegInvoiceRecord* line = AddLine(invoice.Records, "A", M(10.01), 23, 1);
    // 10.01 at a rate of 4 gives 40.04.
    EXPECT_EQ(line->GetPLNNetValue(), M(40.04));
    EXPECT_EQ(invoice.GetTotalPLNNet(), M(40.04));

    // A rate quoted for 100 units.
    invoice.ExchangeRate = M(150);
    invoice.Denominator = 100;
    // 10.01 * 150 / 100 is 15.015, which rounds up to 15.02. The line was valued before the rate
    // changed, so it must read the rate and the denominator of its document at each call.
    EXPECT_EQ(line->GetPLNNetValue(), M(15.02));
}

TEST_F(LegacyDocumentRules, DiscountFollowsTheDocumentsDiscountType) {
    TLegacy_RegularInvoice invoice;
    TLegacy_RegInvoiceRecord* line = AddLine(invoice.Records, "A", M(10), 23, 1);
    line->Discount = 0.5;
    invoice.Discount = 0.1;
    struct TCase {
        uint8_t type;
        double discount;
        Money net;
    };
    // The document's discount is 0.1 and the line's 0.5, so the result shows which one applied:
    // 10.00 gives 9.00 for types 1 and 2, 5.00 for type 3 and stays whole for type 0.
    for (const TCase& c : {TCase{0, 0.0, 100000}, TCase{1, 0.1, 90000}, TCase{2, 0.1, 90000},
                           TCase{3, 0.5, 50000}}) {
        invoice.DiscountType = c.type;
        EXPECT_EQ(line->GetDiscount(), c.discount) << int(c.type);
        EXPECT_EQ(line->CalcNetValue(), c.net) << int(c.type);
        // The quantity is 1, so the discounted price and the net value are the same amount.
        EXPECT_EQ(line->GetDiscountedNetPrice(), c.net) << int(c.type);
    }
}

TEST_F(LegacyDocumentRules, RRFundIsDeductedFromThePayableAmount) {
    TLegacy_RRInvoice invoice;
    AddLine(invoice.Records, "Zboże", M(12345.67), 7, 1);
    invoice.CompensateFund = 1;
    invoice.FundCompensationMethod = 0;
    invoice.FundNetPercent = 0.001;
    invoice.ApproximateFundAmount = 0;
    // 0.1 % of 12345.67 is 12.34567, rounded to 12.35. With ApproximateFundAmount set, the amount
    // is rounded to whole units and gives 12.
    EXPECT_EQ(invoice.GetCompensationValue(), M(12.35));
    invoice.ApproximateFundAmount = 1;
    EXPECT_EQ(invoice.GetCompensationValue(), M(12));
    const Money gross = invoice.GetTotalGross();
    // The tax is 864.1969, rounded to 864.20. The fund leaves the gross total as it is and lowers
    // just the payable amount.
    EXPECT_EQ(gross, M(13209.87));
    EXPECT_EQ(invoice.GetPayableAmount(), gross - M(12));

    // Per unit of quantity.
    invoice.Records.getPointer(0)->Quantity.Value = 250;
    invoice.FundCompensationMethod = 1;
    invoice.FundPerUnitRate = M(0.0123);
    invoice.ApproximateFundAmount = 0;
    // 250 * 0.0123 is 3.075, which rounds up to 3.08. The rate per unit needs all four decimals of
    // Money, since rounding it to 0.01 first would give 2.50.
    EXPECT_EQ(invoice.GetCompensationValue(), M(3.08));

    // The flag alone switches the fund off: the method and the rate set above stay in place and
    // must have no effect.
    invoice.CompensateFund = 0;
    EXPECT_EQ(invoice.GetCompensationValue(), 0);
    EXPECT_EQ(invoice.GetPayableAmount(), invoice.GetTotalGross());

    // The purchaser draws an RR invoice; balances are negative unless printed by 1.
    EXPECT_EQ(invoice.GetDrawer(), &invoice.Purchaser);
    EXPECT_EQ(invoice.GetCustomer(), &invoice.Seller);
    invoice.PrintedBy = 0;
    EXPECT_LT(invoice.GetGrossBalance(), 0);
    EXPECT_EQ(invoice.GetGrossBalance(), -invoice.GetTotalGross());
    invoice.PrintedBy = 1;
    EXPECT_GT(invoice.GetGrossBalance(), 0);
}

TEST_F(LegacyDocumentRules, GrossPricedLines) {
    TLegacy_Receipt receipt;
    receipt.DiscountType = 3;
    auto line = std::make_unique<TLegacy_ReceiptRecord>(nullptr);
    line->Price = M(9.99);
    line->Quantity.Value = 3;
    line->Discount = 0.1;
    receipt.Records.AddRecord(line.get());
    TLegacy_ReceiptRecord* added = line.release();
    // 9.99 less 10 % is 8.991, rounded to 8.99, and three of those make 26.97. The line's own
    // discount applies because the receipt has discount type 3.
    EXPECT_EQ(added->GetDiscountedPrice(), M(8.99));
    EXPECT_EQ(added->GetValue(), M(26.97));
    EXPECT_EQ(receipt.GetTotalNet(), M(26.97));
    EXPECT_EQ(receipt.GetTotalTax(), 0);
    EXPECT_EQ(receipt.GetTotalGross(), receipt.GetTotalNet());

    TLegacy_MarginInvoice margin;
    // One line carries 23 %, yet the tax total stays 0 and the gross equals the net: the rate of a
    // margin line does not show in the document's totals.
    for (double rate : {0.0, 23.0, 0.0}) {
        auto item = std::make_unique<TLegacy_MrgInvoiceRecord>(nullptr);
        item->Price = M(100);
        item->Quantity.Value = 1;
        item->TaxRate = rate;
        margin.Records.AddRecord(item.get());
        item.release();
    }
    EXPECT_EQ(margin.GetTotalNet(), M(300));
    EXPECT_EQ(margin.GetTotalGross(), M(300));
    EXPECT_EQ(margin.GetTotalTax(), 0);
}

// The correction fixtures: a line whose quantity drops from 5 to 4 and a line
// whose rate changes from 23 to 8 %.
class LegacyCorrections : public LegacyDocumentRules {
  protected:
    std::unique_ptr<TLegacy_CrtInvoice> ReadCorrection(const std::string& name,
                                                       const std::string& version) {
        TMemoryStream stream(ReadBinaryFile(FixturePath(name)));
        // The first byte is the kind, 4 for a correction. It has to be read before LoadFromStream,
        // which starts at the byte after it.
        EXPECT_EQ(Legacy_ReadByte(stream), 4);
        auto correction = std::make_unique<TLegacy_CrtInvoice>();
        correction->CurrencyList = &FCurrencies;
        correction->LoadFromStream(stream, version);
        return correction;
    }
};

TEST_F(LegacyCorrections, TheDifferenceOfALineAndItsPayer) {
    std::unique_ptr<TLegacy_CrtInvoice> correction = ReadCorrection("crt_fv110.rec", "FV110QPX06");
    TLegacy_CrtInvoiceRecord& line = *correction->Records.getPointer(0);
    // The stored after state disagreed with its prices; the before state stays.
    EXPECT_EQ(line.After.NetValue, M(40));
    EXPECT_EQ(line.Before.NetValue, M(50));
    // Fills Difference as the after state less the before state: 4 - 5 gives a quantity of -1, and
    // 40 - 50 gives -10 net with -2.30 tax. The unit price did not change, so its difference is 0.
    line.CalcCrtValue();
    EXPECT_EQ(line.Difference.Quantity.Value, -1);
    EXPECT_EQ(line.Difference.NetValue, M(-10));
    EXPECT_EQ(line.Difference.TaxAmount, M(-2.3));
    EXPECT_EQ(line.Difference.GrossValue, M(-12.3));
    EXPECT_EQ(line.Difference.NetPrice, 0);
    EXPECT_EQ(correction->GetTotalGross(), M(-12.3));
    EXPECT_EQ(correction->GetGrossBalance(), M(-12.3));
    EXPECT_EQ(correction->GetTotalPLNGross(), 0);
    // The balance is negative, so money goes back and the seller is the payer. The parties are the
    // corrected ones held by the correction.
    EXPECT_EQ(correction->GetPayer(), &correction->CorrectedSeller);
    EXPECT_EQ(correction->GetPayee(), &correction->CorrectedPurchaser);
}

TEST_F(LegacyCorrections, ARateChangeMovesTheValuesBetweenRates) {
    std::unique_ptr<TLegacy_CrtInvoice> correction =
        ReadCorrection("crt_newest.newest", "FV182VRK09");
    TLegacy_CrtInvoiceRecordsContainer& lines = correction->Records;
    // The rates of both states count, so a line moved from 23 to 8 % contributes to both of them.
    ASSERT_EQ(lines.GetTaxRateCount(), 2);
    EXPECT_EQ(lines.GetTaxRates(0), 23);
    EXPECT_EQ(lines.GetTaxRates(1), 8);
    // At 23: the changed line's before values out, the other line's difference.
    const TLegacy_LineValues at23 = lines.GetTotalValuesAtRate(0);
    // The changed line takes out 50 and the other line's difference 10, which gives -60. The tax
    // of -13.80 is 23 % of that.
    EXPECT_EQ(at23.Net, M(-60));
    EXPECT_EQ(at23.Tax, M(-13.8));
    EXPECT_EQ(at23.Gross, M(-73.8));
    // At 8: the changed line's after values in.
    const TLegacy_LineValues at8 = lines.GetTotalValuesAtRate(1);
    EXPECT_EQ(at8.Net, M(50));
    EXPECT_EQ(at8.Tax, M(4));
    EXPECT_EQ(at8.Gross, M(54));
    EXPECT_EQ(lines.GetTotalValuesAtRate(2).Gross, 0);
    // The sum over the rates, -73.80 and 54.00, has to agree with the document's own total of
    // -19.80.
    EXPECT_EQ(correction->GetTotalGross(), at23.Gross + at8.Gross);
}

TEST_F(LegacyDocumentRules, AnUnknownCurrencyGetsOneSubstitute) {
    const std::string bytes = ReadBinaryFile(FixturePath("invoice_fv180.rec"));
    const int before = FCurrencies.GetCount();
    TLegacy_CurrencyData* found[2] = {};
    // The same bytes are loaded twice into separate documents. The loop variable is a reference to
    // a pointer, so each round stores its currency in the array, and the pointer outlives the
    // document because the currency stays in the list.
    for (TLegacy_CurrencyData*& currency : found) {
        TMemoryStream stream(bytes);
        std::unique_ptr<TLegacy_BasicDocument> invoice =
            Legacy_CreateDocument(Legacy_ReadByte(stream));
        invoice->CurrencyList = &FCurrencies;
        invoice->LoadFromStream(stream, "FV180QPX08");
        currency = invoice->CurrencyRecord;
    }
    // The first load adds a substitute and the second must find it again, so the list grows by one
    // and not by two.
    EXPECT_EQ(FCurrencies.GetCount(), before + 1);
    ASSERT_NE(found[0], nullptr);
    EXPECT_EQ(found[0], found[1]);
    EXPECT_EQ(found[0], FCurrencies.GetPointer(FCurrencies.GetCount() - 1));
    // Each of these texts is filled with the same code, so whichever form is asked for has
    // something to show.
    for (const std::string* text :
         {&found[0]->Name, &found[0]->Sign, &found[0]->ISOCode, &found[0]->NameForm1,
          &found[0]->NameForm2to4, &found[0]->NameForm5up, &found[0]->EnglishName})
        EXPECT_EQ(*text, "XYZ");
    EXPECT_EQ(found[0]->Rate, 12345);
    EXPECT_EQ(found[0]->Denominator, 100);
}

TEST_F(LegacyDocumentRules, DocumentsMadeByKind) {
    // The counter is an int, since a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int kind = 0; kind <= 255; ++kind) {
        std::unique_ptr<TLegacy_BasicDocument> document =
            Legacy_CreateDocument(static_cast<uint8_t>(kind));
        if (kind < 1 || kind > 13) {
            EXPECT_EQ(document, nullptr) << kind;
            continue;
        }
        ASSERT_NE(document, nullptr) << kind;
        EXPECT_EQ(document->DocumentType, kind);
        // A record holds no date until it is read from its file: what the
        // day is never enters it.
        EXPECT_EQ(document->IssueDate, kNullDate);
        EXPECT_EQ(document->DuplicateDate, kNullDate);
    }
    // Each class keeps to its own kinds.
    TLegacy_RegularInvoice invoice;
    // A kind of another class is ignored without an error, and DocumentType stays as the
    // constructor set it.
    invoice.SetInvoiceType(3);
    EXPECT_EQ(invoice.DocumentType, 1);
    TLegacy_RRInvoice rr;
    rr.SetInvoiceType(1);
    EXPECT_EQ(rr.DocumentType, 3);
    TLegacy_PaymentReceipt voucher;
    voucher.SetDocumentType(13);
    EXPECT_EQ(voucher.DocumentType, 11);
    // Kinds 11 and 12 share this class, so here the setter does change the value.
    voucher.SetDocumentType(12);
    EXPECT_EQ(voucher.DocumentType, 12);
}

// An invoice of gross 1 230.00 with its parties.
class LegacyPaymentDocuments : public LegacyDocumentRules {
  protected:
    void SetUp() override {
        LegacyDocumentRules::SetUp();
        FillParties(FInvoice);
        // The invoice gets currency 1, while the transfer form below starts with currency 0, so a
        // test can tell whose currency a getter returned.
        FInvoice.CurrencyRecord = FCurrencies.Currency(1);
        AddLine(FInvoice.Records, "A", M(1000), 23, 1);
    }

    // Destroyed before FCurrencies, which belongs to the base class, so its currency pointer stays
    // valid to the end. It outlives the locals of a test, so a voucher still attached when the
    // test ends is destroyed first.
    TLegacy_RegularInvoice FInvoice;
};

TEST_F(LegacyPaymentDocuments, AnAttachedFormTakesTheAmountAndKeepsItWhenDetached) {
    TLegacy_RemittanceForm form;
    form.AmountFromParent = 1;
    form.RemitterFromParent = 1;
    form.RecipientFromParent = 1;
    form.PrintWithParent = 1;
    form.CurrencyRecord = FCurrencies.Currency(0);
    // Attach places the form in the invoice's slot for its class and sets its Parent. From then on
    // the getters answer from the invoice while the fields of the form keep their own values.
    ASSERT_TRUE(FInvoice.Attach(&form));
    EXPECT_EQ(FInvoice.Remittance, &form);
    EXPECT_EQ(form.GetAmount(), M(1230));
    EXPECT_EQ(form.GetCurrencyRecord(), FCurrencies.Currency(1));
    EXPECT_EQ(form.GetRemitter(), "Jan Kowalski, Długa 7, 00-001 Warszawa");
    EXPECT_EQ(form.GetRemittersAccount(), "27 1140");
    EXPECT_EQ(form.GetRecipientsAccount(), "61 1090");
    EXPECT_EQ(form.GetTransactionType(), 0);

    // Detach writes the values the getters gave into the form's own fields before the invoice is
    // out of reach, then clears the flags. GetAmount therefore gives 1230.00 before and after.
    ASSERT_TRUE(FInvoice.Detach(&form));
    EXPECT_EQ(FInvoice.Remittance, nullptr);
    EXPECT_EQ(form.Parent, nullptr);
    EXPECT_EQ(form.AmountFromParent, 0);
    EXPECT_EQ(form.Amount, M(1230));
    EXPECT_EQ(form.GetAmount(), M(1230));
    EXPECT_EQ(form.CurrencyRecord, FCurrencies.Currency(1));
    EXPECT_EQ(form.Remitter, "Jan Kowalski, Długa 7, 00-001 Warszawa");
    EXPECT_EQ(form.RemittersAccount, "27 1140");
    EXPECT_EQ(form.Recipient, "Hurtownia, ul. Polna 5, 62-800 Kalisz");
    EXPECT_EQ(form.RecipientFromParent, 0);
    EXPECT_EQ(form.PrintWithParent, 0);
}

TEST_F(LegacyPaymentDocuments, ANegativeGrossBalanceMakesAnOutgoingTransfer) {
    TLegacy_RRInvoice rr;
    AddLine(rr.Records, "Zboże", M(100), 7, 1);
    // Makes the gross balance of an RR invoice negative, and the transfer takes its direction from
    // that sign.
    rr.PrintedBy = 0;
    TLegacy_RemittanceForm form;
    form.FormPurpose = 1;
    ASSERT_TRUE(rr.Attach(&form));
    EXPECT_EQ(form.GetTransactionType(), 1);
    // The purpose stored is 1, but an outgoing transfer reports 0 whatever the field holds.
    EXPECT_EQ(form.GetFormPurpose(), 0);
    form.Recipient = "odbiorca";
    // For an outgoing transfer the customer is the recipient.
    EXPECT_EQ(form.GetCustomer(), "odbiorca");
    rr.Detach(&form);
    // The direction is derived while the form is attached and is stored in its field on detaching,
    // so it is still known without the invoice.
    EXPECT_EQ(form.TransactionType, 1);
}

TEST_F(LegacyPaymentDocuments, CashVouchersNameTheirPartiesByKind) {
    TLegacy_PaymentReceipt cashIn;
    cashIn.RemitterFromParent = 1;
    cashIn.RecipientFromParent = 1;
    TLegacy_PaymentReceipt cashOut;
    // Must come before Attach, which picks the slot by kind: 11 goes to CashIn and 12 to CashOut.
    // A voucher is constructed as kind 11.
    cashOut.SetDocumentType(12);
    cashOut.RemitterFromParent = 1;
    cashOut.RecipientFromParent = 1;
    ASSERT_TRUE(FInvoice.Attach(&cashIn));
    ASSERT_TRUE(FInvoice.Attach(&cashOut));
    EXPECT_EQ(FInvoice.CashIn, &cashIn);
    EXPECT_EQ(FInvoice.CashOut, &cashOut);
    // The purchaser pays into the till and the seller receives. For the outgoing voucher the same
    // two texts change sides.
    EXPECT_EQ(cashIn.GetRemitter(), "Jan Kowalski, Długa 7, 00-001 Warszawa");
    EXPECT_EQ(cashIn.GetRecipient(), "Hurtownia, ul. Polna 5, 62-800 Kalisz");
    EXPECT_EQ(cashOut.GetRemitter(), "Hurtownia, ul. Polna 5, 62-800 Kalisz");
    EXPECT_EQ(cashOut.GetRecipient(), "Jan Kowalski, Długa 7, 00-001 Warszawa");

    // Without a parent the own amount counts, whatever the flag says.
    TLegacy_PaymentReceipt alone;
    alone.AmountFromParent = 1;
    alone.Amount = M(5);
    EXPECT_EQ(alone.GetAmount(), M(5));
}

TEST_F(LegacyPaymentDocuments, ASecondVoucherInTheSameSlotReplacesTheFirst) {
    TLegacy_PaymentReceipt first;
    first.RemitterFromParent = 1;
    TLegacy_PaymentReceipt second;
    ASSERT_TRUE(FInvoice.Attach(&first));
    // The slot holds one voucher, so the first is detached as if by Detach and keeps the invoice's
    // values as its own. The test sets just its remitter flag and relies on the constructed state
    // for the amount.
    ASSERT_TRUE(FInvoice.Attach(&second));
    EXPECT_EQ(FInvoice.CashIn, &second);
    EXPECT_EQ(first.Parent, nullptr);
    EXPECT_EQ(first.Amount, M(1230));
    EXPECT_EQ(first.Remitter, "Jan Kowalski, Długa 7, 00-001 Warszawa");
    EXPECT_EQ(second.Parent, &FInvoice);
}

TEST_F(LegacyPaymentDocuments, ADocumentNamedByTwoInvoicesIsLinkedFromOneAndFreedCleanly) {
    auto other = std::make_unique<TLegacy_RegularInvoice>();
    auto voucher = std::make_unique<TLegacy_PaymentReceipt>();
    ASSERT_TRUE(other->Attach(voucher.get()));
    // Attaching to a second invoice must also clear the slot of the first, or other->CashIn would
    // still point at the voucher.
    ASSERT_TRUE(FInvoice.Attach(voucher.get()));
    EXPECT_EQ(other->CashIn, nullptr);
    EXPECT_EQ(FInvoice.CashIn, voucher.get());
    EXPECT_EQ(voucher->Parent, &FInvoice);
    // Freed in the order that left a dangling link before.
    other.reset();
    voucher.reset();
    // A voucher clears the slot of its current parent when it is destroyed, so the invoice is not
    // left with a pointer to freed memory.
    EXPECT_EQ(FInvoice.CashIn, nullptr);
}

TEST_F(LegacyPaymentDocuments, APaymentDocumentLinksNothingItself) {
    TLegacy_PaymentReceipt alone;
    // Payment documents have no slots: Attach refuses with false, and DetachAll returns false
    // because nothing was linked.
    EXPECT_FALSE(alone.Attach(&alone));
    EXPECT_FALSE(alone.DetachAll());
}

}  // namespace

namespace {

TEST_F(LegacyDocumentRules, ACopiedDocumentsLinesBelongToTheCopy) {
    TLegacy_RegularInvoice invoice;
    FillParties(invoice);
    invoice.Number = "FV 1";
    invoice.DiscountType = 3;
    // Both settings are needed: the line's 0.5 counts only under discount type 3, and together
    // they halve the net from 10.00 to 5.00.
    AddLine(invoice.Records, "A", M(10), 23, 1)->Discount = 0.5;
    std::unique_ptr<TLegacy_BasicDataObject> made = invoice.Prolifer(true);
    auto& copy = dynamic_cast<TLegacy_RegularInvoice&>(*made);
    EXPECT_EQ(copy.Number, "FV 1");
    EXPECT_EQ(copy.Seller.Name, "Hurtownia");
    ASSERT_EQ(copy.Records.GetCount(), 1);
    EXPECT_NE(copy.Records.getPointer(0), invoice.Records.getPointer(0));
    // A line reaches its document's discount type through this pointer, so a copied line has to
    // point at the copy's container.
    EXPECT_EQ(copy.Records.getPointer(0)->Records, &copy.Records);
    // Changing the original tells the two apart. If the copied line still read its settings from
    // the original, the copy's net would become 10.00 as well.
    invoice.DiscountType = 0;
    EXPECT_EQ(copy.GetTotalNet(), M(5));
    EXPECT_EQ(invoice.GetTotalNet(), M(10));
}

}  // namespace

namespace {

TEST_F(LegacyPaymentDocuments, ACopyTakesTheValuesButNotTheLink) {
    auto form = std::make_unique<TLegacy_RemittanceForm>();
    form->RemitterFromParent = 1;
    ASSERT_TRUE(FInvoice.Attach(form.get()));
    // The form is copied while attached. The copy has no parent to ask, so the values the getters
    // gave at that moment must be stored in its own fields.
    std::unique_ptr<TLegacy_BasicDataObject> made = form->Prolifer(true);
    auto& copy = dynamic_cast<TLegacy_RemittanceForm&>(*made);
    EXPECT_EQ(copy.Parent, nullptr);
    EXPECT_EQ(copy.GetAmount(), M(1230));
    EXPECT_EQ(copy.GetRemitter(), "Jan Kowalski, Długa 7, 00-001 Warszawa");
    EXPECT_EQ(copy.GetRemittersAccount(), "27 1140");
    EXPECT_EQ(copy.GetCurrencyRecord(), FCurrencies.Currency(1));
}

}  // namespace

namespace {

TEST(LegacyPaymentTerms, TheCodesOfSkipAndCompensationAreExchanged) {
    using T = TLegacy_PaymentTerms;
    // Each pair is checked in both directions, so the two functions must undo each other for the
    // codes 0 to 7.
    const std::vector<std::pair<uint8_t, T::TPaymentType>> table = {
        {0, T::Cash},       {1, T::Transfer},       {2, T::PaidInCash}, {3, T::PaidByTransfer},
        {4, T::CreditCard}, {5, T::CashOnDelivery}, {6, T::Skip},       {7, T::Compensation}};
    for (const auto& [code, type] : table) {
        EXPECT_EQ(T::PaymentTypeFromCode(code), type) << int(code);
        EXPECT_EQ(T::PaymentTypeToCode(type), code) << int(code);
    }
    // Together with the table this covers all values of a byte: a code from 8 up must throw and
    // not become a payment type without a name.
    for (int code = 8; code <= 255; ++code)
        EXPECT_THROW(T::PaymentTypeFromCode(static_cast<uint8_t>(code)),
                     ELegacy_InvalidStreamFormat);
}

}  // namespace
