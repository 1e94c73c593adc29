// The bounds of what payments come to: the balance to the grosz, what is
// still due and how far payments go beyond it, the proposal of a new
// payment or payment document, and sums that would leave Money's range.

#include "model/payment_amounts.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/payment.h"
#include "model/payment_document.h"
#include "payable_invoice.h"

namespace {

constexpr Money kUnit = 10000;
constexpr Money kLargest = 999999999999900;  // 99 999 999 999,99
constexpr Money kMoneyMax = std::numeric_limits<Money>::max();

TEST(PaymentAmounts, TheLargestPaymentIsTheFieldsAndTheGroszRoundsHalfAwayFromZero) {
    EXPECT_EQ(LargestPaymentAmount(), kLargest);
    EXPECT_TRUE(FitsOnePayment(kLargest));
    EXPECT_TRUE(FitsOnePayment(-kLargest));
    EXPECT_FALSE(FitsOnePayment(kLargest + 1));
    EXPECT_FALSE(FitsOnePayment(-kLargest - 1));
    const std::pair<Money, Money> cases[] = {
        {12345, 12300},
        {12350, 12400},
        {-12350, -12400},
        {-12349, -12300},
        {100, 100},
        {0, 0},
        {1229999999987700032, 1229999999987700000},
        {kMoneyMax, kMoneyMax - 7},
        {std::numeric_limits<Money>::min(), std::numeric_limits<Money>::min() + 8},
    };
    for (const auto& [amount, grosz] : cases)
        EXPECT_EQ(AmountToTheGrosz(amount), grosz) << amount;
}

// Settled 100,00, with what is paid: what is still due, how far beyond,
// and what a new payment proposes.
TEST(PaymentAmounts, WhatIsStillDueAndHowFarBeyondForEitherSign) {
    struct Case {
        const char* Name;
        Money Settled;
        Money Paid;
        Money StillDue;
        Money Beyond;
        Money Proposed;
    };
    const Case cases[] = {
        {"nothing paid", 100 * kUnit, 0, 100 * kUnit, 0, 100 * kUnit},
        {"part paid", 100 * kUnit, 30 * kUnit, 70 * kUnit, 0, 70 * kUnit},
        {"paid exactly", 100 * kUnit, 100 * kUnit, 0, 0, 0},
        {"overpaid: nothing due, never the other sign", 100 * kUnit, 130 * kUnit, 0, 30 * kUnit, 0},
        {"more taken back than paid", 100 * kUnit, -20 * kUnit, 120 * kUnit, 20 * kUnit,
         120 * kUnit},
        {"a correction owing back", -50 * kUnit, -10 * kUnit, -40 * kUnit, 0, -40 * kUnit},
        {"a correction refunded beyond", -50 * kUnit, -60 * kUnit, 0, 10 * kUnit, 0},
        {"a document of nothing, paid", 0, 5 * kUnit, 0, 5 * kUnit, 0},
        {"more due than one payment holds", 1229999999987700000, 0, 1229999999987700000, 0,
         kLargest},
        {"a correction owing back more than one holds", -1229999999987700000, 0,
         -1229999999987700000, 0, -kLargest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<TPaymentStanding> standing = StandingOf(c.Settled, c.Paid);
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->Remaining, c.Settled - c.Paid);
        EXPECT_EQ(standing->StillDue(), c.StillDue);
        EXPECT_EQ(standing->Beyond(), c.Beyond);
        const TPaymentProposal proposal = ProposePayment(*standing);
        EXPECT_EQ(proposal.Amount, c.Proposed);
        EXPECT_EQ(proposal.Capped, c.Proposed != c.StillDue);
    }
}

TEST(PaymentAmounts, APaymentGoesBeyondOnlyWhenItTakesTheSeriesFurtherOut) {
    struct Case {
        const char* Name;
        Money Settled;
        Money Paid;
        Money Amount;
        bool Beyond;
    };
    const Case cases[] = {
        {"what remains exactly", 100, 30, 70, false},
        {"a grosz more", 100, 30, 71, true},
        {"on a paid document", 100, 100, 1, true},
        {"a refund of part of what was paid", 100, 100, -30, false},
        {"taking back more than was paid", 100, 30, -31, true},
        {"on an overpaid document, less overpaid", 100, 130, -10, false},
        {"on an overpaid document, a little more", 100, 130, 1, true},
        {"a correction refunded exactly", -50, 0, -50, false},
        {"a correction refunded beyond", -50, 0, -51, true},
        {"zero on a paid document", 100, 100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPaymentEffect effect =
            EffectOfPayment(*StandingOf(c.Settled * kUnit, c.Paid * kUnit), c.Amount * kUnit);
        ASSERT_TRUE(effect.After);
        EXPECT_EQ(effect.After->Paid, (c.Paid + c.Amount) * kUnit);
        EXPECT_EQ(effect.GoesBeyond, c.Beyond);
    }
}

TEST(PaymentAmounts, SumsBeyondMoneysRangeAreToldApartNeverWrapped) {
    EXPECT_FALSE(StandingOf(kMoneyMax, -kUnit));
    EXPECT_FALSE(StandingOf(-kMoneyMax, kMoneyMax));
    const std::optional<TPaymentStanding> nearTheTop = StandingOf(0, kMoneyMax - kUnit);
    ASSERT_TRUE(nearTheTop);
    EXPECT_FALSE(EffectOfPayment(*nearTheTop, 2 * kUnit).After);
    EXPECT_FALSE(CheckedMoneySum(kMoneyMax, 1));
    EXPECT_EQ(CheckedMoneySum(kMoneyMax, -1), kMoneyMax - 1);
}

class PaymentSeries : public ::testing::Test {
  protected:
    void SetUp() override { RegisterPaymentTestClasses(); }

    TPayment& AddPayment(Money amount) {
        TPayment* payment = invoice.GetPayments()->TypedAddNew();
        payment->Amount = amount;
        return *payment;
    }
    // A document of the kind with an amount of its own.
    TPaymentDocument& AddSlip(TDocumentKind kind, Money amount) {
        TPaymentDocument* slip = nullptr;
        if (kind == kDocKP)
            slip = invoice.AddKP(k2024_01_31);
        else if (kind == kDocKW)
            slip = invoice.AddKW(k2024_01_31);
        else
            slip = invoice.AddRemittanceForm(k2024_01_31);
        slip->GetPaymentData()->AmountFromInvoice = false;
        slip->SetAmount(amount);
        return *slip;
    }

    TTestPayableInvoice invoice;
};

// An invoice whose balance is not a whole grosz (an amount past what
// the line arithmetic holds exactly) paid to the grosz has nothing
// remaining, as every window and list shows it.
TEST_F(PaymentSeries, ABalanceIsSettledToTheGroszSoAnExactPaymentLeavesNothing) {
    invoice.Owe(1229999999987700032);
    const Money shown = 1229999999987700000;
    // Paid in payments each within what one holds.
    Money paid = 0;
    while (paid < shown) {
        const Money amount = std::min(kLargest, shown - paid);
        AddPayment(amount);
        paid += amount;
    }
    invoice.GetInvoiceData()->PaymentInfoKept = true;
    EXPECT_EQ(invoice.GetPayments()->GetRemainingAmount(), 0);
    const std::optional<TPaymentStanding> standing = InvoiceStanding(invoice);
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->Settled, shown);
    EXPECT_EQ(standing->Remaining, 0);
    EXPECT_EQ(standing->StillDue(), 0);
}

TEST_F(PaymentSeries, APaymentBeingEditedCountsOnlyWithItsNewAmount) {
    invoice.Owe(100 * kUnit);
    invoice.GetInvoiceData()->PaymentInfoKept = true;
    AddPayment(40 * kUnit);
    TPayment& edited = AddPayment(60 * kUnit);
    TPayment& deleted = AddPayment(500 * kUnit);
    deleted.IsDeleted = true;
    const std::optional<TPaidRecords> without = PaymentRecordsOf(invoice, &edited);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->Standing()->Paid, 40 * kUnit);
    EXPECT_FALSE(EffectOfRecord(*without, TPaidRecords::kPayments, 60 * kUnit).GoesBeyond);
    EXPECT_TRUE(EffectOfRecord(*without, TPaidRecords::kPayments, 61 * kUnit).GoesBeyond);
}

// The cash vouchers are one record of the money, toward what the invoice
// settles and back: for a document the company pays the KWs pay it and the
// KPs take back. Remittance forms settle the amount due among themselves.
TEST_F(PaymentSeries, VouchersCountByDirectionAndFormsAmongThemselves) {
    invoice.Owe(-100 * kUnit);
    AddSlip(kDocKP, 30 * kUnit);
    AddSlip(kDocKP, 20 * kUnit);
    AddSlip(kDocKW, 90 * kUnit);
    AddSlip(kDocRemittance, 100 * kUnit).IsDeleted = true;
    AddSlip(kDocRemittance, 35 * kUnit);
    const std::optional<TPaymentStanding> standing = InvoiceStanding(invoice);
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->Settled, -100 * kUnit);
    EXPECT_EQ(standing->Paid, -40 * kUnit);
    EXPECT_EQ(standing->StillDue(), -60 * kUnit);
    const std::optional<TPaymentStanding> forms = RemittanceFormsStanding(invoice);
    ASSERT_TRUE(forms);
    EXPECT_EQ(forms->Settled, 100 * kUnit);
    EXPECT_EQ(forms->Paid, 35 * kUnit);
    // A KW pays what is due; a KP would take back what was overpaid: none.
    EXPECT_EQ(ProposeDocumentAmount(invoice, kDocKW).Amount, 60 * kUnit);
    EXPECT_TRUE(ProposeDocumentAmount(invoice, kDocKW).Toward);
    EXPECT_EQ(ProposeDocumentAmount(invoice, kDocKP).Amount, 0);
    EXPECT_FALSE(ProposeDocumentAmount(invoice, kDocKP).Toward);
    // A form asks for what the other forms leave, within what is due.
    EXPECT_EQ(ProposeDocumentAmount(invoice, kDocRemittance).Amount, 60 * kUnit);
}

// The payments list and the cash vouchers record the same money: in each
// direction the fuller record counts, never both. One figure for every case
// of paid exactly, short by a grosz, over by 0,04 and refunds, and what a
// KP, a KW and a payment of the payments list propose from it.
TEST_F(PaymentSeries, PaymentsAndVouchersMakeOneFigureAndTheVouchersProposeIt) {
    constexpr Money g = 100;  // one grosz
    struct Case {
        const char* Name;
        Money Settled;  // with its sign: below 0 the company pays
        bool Kept;
        std::vector<Money> Payments;
        std::vector<Money> KPs;
        std::vector<Money> KWs;
        Money Paid;
        Money Remaining;
        Money KP;  // what a new KP proposes
        Money KW;
        Money PaymentToSettle;
    };
    const Case cases[] = {
        {"paid exactly", 1230 * g, true, {1230 * g}, {}, {}, 1230 * g, 0, 0, 0, 0},
        {"short by a grosz", 1230 * g, true, {1229 * g}, {}, {}, 1229 * g, g, g, 0, g},
        {"over by 0,04", 1230 * g, true, {1234 * g}, {}, {}, 1234 * g, -4 * g, 0, 4 * g, 0},
        {"the full payment of the first save and four KPs of 12,34",
         1230 * g,
         true,
         {1230 * g},
         {308 * g, 308 * g, 309 * g, 309 * g},
         {},
         1234 * g,
         -4 * g,
         0,
         4 * g,
         0},
        {"three KPs a grosz short under the full payment",
         1230 * g,
         true,
         {1230 * g},
         {308 * g, 308 * g, 613 * g},
         {},
         1230 * g,
         0,
         0,
         0,
         0},
        {"KPs short by a grosz, nothing in the payments",
         1230 * g,
         false,
         {},
         {1229 * g},
         {},
         1229 * g,
         g,
         g,
         0,
         1230 * g},
        {"overpaid by KPs, refunded by a KW",
         1230 * g,
         true,
         {1230 * g},
         {1234 * g},
         {4 * g},
         1230 * g,
         0,
         0,
         0,
         0},
        {"overpaid in the payments, refunded by a KW",
         1230 * g,
         true,
         {1234 * g},
         {},
         {4 * g},
         1230 * g,
         0,
         0,
         0,
         0},
        {"the refund in both records",
         1230 * g,
         true,
         {1234 * g, -4 * g},
         {1234 * g},
         {4 * g},
         1230 * g,
         0,
         0,
         0,
         0},
        {"a refund of more than was overpaid",
         1230 * g,
         true,
         {1234 * g},
         {},
         {10 * g},
         1224 * g,
         6 * g,
         6 * g,
         0,
         6 * g},
        {"paid in the payments, no voucher",
         61498 * g,
         true,
         {61498 * g},
         {},
         {},
         61498 * g,
         0,
         0,
         0,
         0},
        {"payments not kept count nothing",
         1230 * g,
         false,
         {1230 * g},
         {500 * g},
         {},
         500 * g,
         730 * g,
         730 * g,
         0,
         1230 * g},
        {"a document the company pays, paid by a KW",
         -1230 * g,
         true,
         {},
         {},
         {1230 * g},
         -1230 * g,
         0,
         0,
         0,
         0},
        {"a document the company pays, overpaid, a KP back",
         -1230 * g,
         true,
         {-1234 * g},
         {},
         {},
         -1234 * g,
         4 * g,
         4 * g,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestPayableInvoice document;
        document.Owe(c.Settled);
        document.GetInvoiceData()->PaymentInfoKept = c.Kept;
        for (Money amount : c.Payments)
            document.GetPayments()->TypedAddNew()->Amount = amount;
        for (Money amount : c.KPs) {
            TPaymentReceipt* kp = document.AddKP(k2024_01_31);
            kp->GetPaymentData()->AmountFromInvoice = false;
            kp->SetAmount(amount);
        }
        for (Money amount : c.KWs) {
            TPaymentReceipt* kw = document.AddKW(k2024_01_31);
            kw->GetPaymentData()->AmountFromInvoice = false;
            kw->SetAmount(amount);
        }
        const std::optional<TPaymentStanding> standing = InvoiceStanding(document);
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->Paid, c.Paid);
        EXPECT_EQ(standing->Remaining, c.Remaining);
        if (c.Kept) {
            EXPECT_EQ(document.GetPayments()->GetRemainingAmount(), c.Remaining);
            EXPECT_EQ(PaidAndRemaining(document), (std::vector<Money>{c.Paid, c.Remaining}));
        }
        // The company receives on KPs of a positive figure: the KP proposes
        // what is due, the KW what was overpaid; the other way round below 0.
        const TDocumentProposal kp = ProposeDocumentAmount(document, kDocKP);
        const TDocumentProposal kw = ProposeDocumentAmount(document, kDocKW);
        EXPECT_EQ(c.Settled < 0 ? kw.Amount : kp.Amount,
                  c.Settled < 0 ? -standing->StillDue() : standing->StillDue());
        EXPECT_EQ(c.Settled < 0 ? kp.Amount : kw.Amount, standing->Overpaid());
        EXPECT_EQ(kp.Amount, c.KP);
        EXPECT_EQ(kw.Amount, c.KW);
        const std::optional<TPaidRecords> records = PaymentRecordsOf(document);
        ASSERT_TRUE(records);
        const std::optional<Money> settle = records->PaymentToSettle();
        ASSERT_TRUE(settle);
        EXPECT_EQ(*settle, c.Settled < 0 ? -c.PaymentToSettle : c.PaymentToSettle);
        // A payment of that amount settles the figure exactly.
        const TPaymentEffect settled = EffectOfRecord(*records, TPaidRecords::kPayments, *settle);
        ASSERT_TRUE(settled.After);
        EXPECT_EQ(settled.After->StillDue(), 0);
        // So does a voucher of what it proposes, paying or refunding, while
        // the vouchers are the fuller record of its direction; where the
        // payments hold more, they record the same money and the voucher's
        // amount settles once recorded there too.
        const TPaymentEffect byKP = EffectOfRecord(*records, TPaidRecords::kVouchers, kp.Amount);
        const TPaymentEffect byKW = EffectOfRecord(*records, TPaidRecords::kVouchers, -kw.Amount);
        ASSERT_TRUE(byKP.After && byKW.After);
        EXPECT_FALSE(byKP.GoesBeyond);
        EXPECT_FALSE(byKW.GoesBeyond);
        const Money paymentsToward = records->Toward[TPaidRecords::kPayments];
        const Money vouchersToward = records->Toward[TPaidRecords::kVouchers];
        if (kp.Amount != 0 && standing->Settled >= 0 && paymentsToward <= vouchersToward) {
            EXPECT_EQ(byKP.After->StillDue(), 0);
        }
        if (kw.Amount != 0 && standing->Settled >= 0) {
            EXPECT_EQ(byKW.After->Overpaid(), 0);
        }
    }
}

// What a voucher or payment joining the records is asked about: one that
// takes the figure beyond what the invoice settles, or refunds more than
// was overpaid; never one that documents money the other record holds.
TEST_F(PaymentSeries, ARecordIsAskedAboutOnlyWhenItMovesTheFigureOut) {
    constexpr Money g = 100;
    struct Case {
        const char* Name;
        std::vector<Money> Payments;
        std::vector<Money> Vouchers;  // KP +, KW -
        TPaidRecords::TRecord Record;
        Money Amount;
        bool Asked;
    };
    const Case cases[] = {
        {"the fourth KP past the full payment",
         {1230 * g},
         {308 * g, 308 * g, 613 * g},
         TPaidRecords::kVouchers,
         5 * g,
         true},
        {"a KP of the payment already recorded",
         {1230 * g},
         {},
         TPaidRecords::kVouchers,
         1230 * g,
         false},
        {"a KP of a grosz more than recorded",
         {1230 * g},
         {},
         TPaidRecords::kVouchers,
         1231 * g,
         true},
        {"a KW of what was overpaid", {1234 * g}, {}, TPaidRecords::kVouchers, -4 * g, false},
        {"a KW of a grosz more", {1234 * g}, {}, TPaidRecords::kVouchers, -5 * g, true},
        {"a KW on a paid invoice", {1230 * g}, {}, TPaidRecords::kVouchers, -1 * g, true},
        {"a payment of what the KPs left",
         {},
         {1000 * g},
         TPaidRecords::kPayments,
         1230 * g,
         false},
        {"a payment past it", {}, {1000 * g}, TPaidRecords::kPayments, 1231 * g, true},
        {"a refund payment on a paid invoice",
         {1230 * g},
         {},
         TPaidRecords::kPayments,
         -30 * g,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPaidRecords records;
        records.Settled = 1230 * g;
        for (Money amount : c.Payments)
            ASSERT_TRUE(records.Add(TPaidRecords::kPayments, amount));
        for (Money amount : c.Vouchers)
            ASSERT_TRUE(records.Add(TPaidRecords::kVouchers, amount));
        const TPaymentEffect effect = EffectOfRecord(records, c.Record, c.Amount);
        ASSERT_TRUE(effect.After);
        EXPECT_EQ(effect.GoesBeyond, c.Asked);
    }
    TPaidRecords full;
    full.Settled = 1230 * g;
    full.Toward[TPaidRecords::kPayments] = kMoneyMax;
    EXPECT_FALSE(full.Add(TPaidRecords::kPayments, g));
    EXPECT_FALSE(EffectOfRecord(full, TPaidRecords::kPayments, g).After);
}

// The first document of a kind follows the invoice; the next ones take what
// the others leave, at most what one holds, in the invoice's currency.
TEST_F(PaymentSeries, ANewPaymentDocumentProposesWhatTheOthersOfItsKindLeave) {
    invoice.Owe(100 * kUnit);
    TPaymentReceipt& first = *invoice.AddKP(k2024_01_31);
    first.GetPaymentData()->AmountFromInvoice = true;
    first.GetData()->Currency = 1;
    ProposePaymentDocumentAmount(first);
    EXPECT_TRUE(first.GetPaymentData()->AmountFromInvoice.GetValue());
    EXPECT_EQ(first.GetAmount(), 100 * kUnit);

    first.GetPaymentData()->AmountFromInvoice = false;
    first.SetAmount(30 * kUnit);
    TPaymentReceipt& second = *invoice.AddKP(k2024_01_31);
    second.GetPaymentData()->AmountFromInvoice = true;
    second.GetData()->Currency = 1;
    ProposePaymentDocumentAmount(second);
    EXPECT_FALSE(second.GetPaymentData()->AmountFromInvoice.GetValue());
    EXPECT_EQ(second.GetAmount(), 70 * kUnit);
    EXPECT_EQ(second.GetCurrency(), 3u);

    // Nothing left: nothing proposed, not the whole amount again.
    second.SetAmount(70 * kUnit);
    TPaymentReceipt& third = *invoice.AddKP(k2024_01_31);
    third.GetPaymentData()->AmountFromInvoice = true;
    ProposePaymentDocumentAmount(third);
    EXPECT_EQ(third.GetAmount(), 0);

    // An amount due one cannot hold: the first already takes what one
    // holds, its own.
    TTestPayableInvoice large;
    large.Owe(1229999999987700000);
    TPaymentReceipt& big = *large.AddKP(k2024_01_31);
    big.GetPaymentData()->AmountFromInvoice = true;
    ProposePaymentDocumentAmount(big);
    EXPECT_FALSE(big.GetPaymentData()->AmountFromInvoice.GetValue());
    EXPECT_EQ(big.GetAmount(), kLargest);
}

}  // namespace
