// The bounds of what payments come to: the balance to the grosz, what is
// still due and how far payments go beyond it, the proposal of a new
// payment or payment document, and sums that would leave Money's range.

#include "model/payment_amounts.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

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
    EXPECT_EQ(invoice.GetPayments()->GetRemainingAmount(), 0);
    const std::optional<TPaymentStanding> standing = PaymentsStanding(invoice);
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->Settled, shown);
    EXPECT_EQ(standing->Remaining, 0);
    EXPECT_EQ(standing->StillDue(), 0);
}

TEST_F(PaymentSeries, APaymentBeingEditedCountsOnlyWithItsNewAmount) {
    invoice.Owe(100 * kUnit);
    AddPayment(40 * kUnit);
    TPayment& edited = AddPayment(60 * kUnit);
    TPayment& deleted = AddPayment(500 * kUnit);
    deleted.IsDeleted = true;
    const std::optional<TPaymentStanding> without = PaymentsStanding(invoice, &edited);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->Paid, 40 * kUnit);
    EXPECT_FALSE(EffectOfPayment(*without, 60 * kUnit).GoesBeyond);
    EXPECT_TRUE(EffectOfPayment(*without, 61 * kUnit).GoesBeyond);
}

// Each kind of payment document settles the amount due on its own: KPs
// together, KWs together, remittance forms together.
TEST_F(PaymentSeries, PaymentDocumentsOfAKindSettleTheAmountDueTogether) {
    invoice.Owe(-100 * kUnit);  // the amount due counts by its size
    AddSlip(kDocKP, 30 * kUnit);
    AddSlip(kDocKP, 20 * kUnit);
    AddSlip(kDocKW, 90 * kUnit);
    AddSlip(kDocRemittance, 100 * kUnit).IsDeleted = true;
    const struct {
        TDocumentKind Kind;
        Money Paid;
        Money StillDue;
    } cases[] = {
        {kDocKP, 50 * kUnit, 50 * kUnit},
        {kDocKW, 90 * kUnit, 10 * kUnit},
        {kDocRemittance, 0, 100 * kUnit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        const std::optional<TPaymentStanding> standing = PaymentDocumentsStanding(invoice, c.Kind);
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->Settled, 100 * kUnit);
        EXPECT_EQ(standing->Paid, c.Paid);
        EXPECT_EQ(standing->StillDue(), c.StillDue);
    }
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
