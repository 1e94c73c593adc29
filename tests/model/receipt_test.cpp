// Receipts and margin invoices: gross-priced lines, totals without tax, the
// discount a line takes, second-currency amounts, the zero-rate total,
// missing-data bits, the kind guard, names and duplicates.

#include <gtest/gtest.h>

#include <vector>

#include "invoice_builder.h"
#include "model/margin_invoice.h"
#include "model/money_arithmetic.h"
#include "model/receipt.h"
#include "model/retail_documents.h"
#include "model_test_support.h"

namespace {

// A line priced gross at `gross`, `quantity` times.
TReceiptRecord& AddReceiptLine(TReceipt& receipt, const std::string& gross, double quantity,
                               double rate = 23) {
    // The net price is passed as "0" because the basis is gross. The returned reference is the
    // line held by the receipt's list, so a caller can flag or change it after adding it and the
    // totals follow.
    return AddLineTo<TReceiptRecord>(*receipt.GetRecords(),
                                     {rate, "0", gross, kBasisGross, quantity});
}

TMarginInvoiceRecord& AddMarginLine(TMarginInvoice& invoice, const std::string& gross,
                                    double rate) {
    // Same scheme as for receipts, with the quantity fixed at 1, so a line's amount equals its
    // price.
    return AddLineTo<TMarginInvoiceRecord>(*invoice.GetRecords(),
                                           {rate, "0", gross, kBasisGross, 1.0});
}

TEST(Receipt, TotalsAreTheSumOfTheGrossAmountsWithoutTax) {
    TReceipt receipt;
    AddReceiptLine(receipt, "10.00", 2);
    AddReceiptLine(receipt, "5.50", 1, 8);
    // The line is flagged after it was added and stays in the list, but its 99.00 is left out: 2 x
    // 10.00 + 5.50 = 25.50. The different rates, 23 and 8, change nothing, since no tax is split
    // off.
    AddReceiptLine(receipt, "99.00", 1).IsDeleted = true;
    EXPECT_EQ(receipt.GetNetValue(), Amount("25.50"));
    EXPECT_EQ(receipt.GetGrossValue(), Amount("25.50"));
    EXPECT_EQ(receipt.GetTaxAmount(), 0);
    EXPECT_EQ(receipt.GetRecords()->GetRecord(0)->GetAmount(), Amount("20.00"));
    // The calculation mode of the invoice data plays no part.
    for (const TCalcMode mode : {kCalcNet, kCalcGross, kCalcMixed}) {
        // The same receipt is asked again after each change of mode, so a total that depended on
        // the mode would show here.
        SetCalcMode(receipt, mode);
        EXPECT_EQ(receipt.GetGrossValue(), Amount("25.50")) << "mode " << mode;
    }
    // All three at once, as the lists ask.
    const TBasicInvoice::TTotals totals = receipt.GetTotals();
    EXPECT_EQ(totals.Net, Amount("25.50"));
    EXPECT_EQ(totals.Tax, 0);
    EXPECT_EQ(totals.Gross, Amount("25.50"));
}

TEST(Receipt, TheDiscountTypeChoosesTheDiscount) {
    struct TCase {
        uint32_t Type;
        const char* Amount;
        const char* PriceAfterDiscount;
    };
    // 3 x 9.99 with 10 % wherever it comes from: the discount 0.999 rounds to
    // 1.00, so 8.99 a piece.
    const TCase cases[] = {
        {kDiscountOff, "29.97", "9.99"},
        {kDiscountCustomer, "26.97", "8.99"},
        {kDiscountDocument, "26.97", "8.99"},
        {kDiscountProduct, "26.97", "8.99"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TReceipt receipt;
        TBasicInvoiceData& options = *receipt.GetInvoiceData();
        // All three sources hold 10 %, so this part shows whether a discount is applied and how it
        // rounds. Which source was read is settled further down with different fractions.
        options.DiscountType = c.Type;
        options.Discount = 0.1;
        receipt.GetRecipient()->Discount = 0.1;
        TReceiptRecord& line = AddReceiptLine(receipt, "9.99", 3);
        line.SetDiscount(0.1);
        // With 0 decimals taken literally, 8.99 would round to 9; counting them as 2 keeps the
        // cents, and 3 x 8.99 = 26.97.
        line.GetProduct()->PriceDecimals = 0;  // counts as 2
        EXPECT_EQ(line.GetAmount(), Amount(c.Amount));
        EXPECT_EQ(line.GetPriceAfterDiscount(), Amount(c.PriceAfterDiscount));
        // GetPrice gives the price before the discount, whatever the discount type is.
        EXPECT_EQ(line.GetPrice(), Amount("9.99"));
        EXPECT_EQ(receipt.GetGrossValue(), Amount(c.Amount));
    }
    // Each source on its own: the other two hold other fractions.
    TReceipt receipt;
    // The document holds 0.2, the customer 0.5 and the product 0.1, so the fraction returned names
    // its source.
    receipt.GetInvoiceData()->Discount = 0.2;
    receipt.GetRecipient()->Discount = 0.5;
    TReceiptRecord& line = AddReceiptLine(receipt, "10.00", 1);
    line.SetDiscount(0.1);
    const std::pair<uint32_t, double> sources[] = {
        {kDiscountOff, 0.0},
        {kDiscountCustomer, 0.5},
        {kDiscountDocument, 0.2},
        {kDiscountProduct, 0.1},
        {7, 0.2}};  // an unknown type takes the document's
    for (const auto& [type, fraction] : sources) {
        // The line already exists when the type changes, so GetDiscount has to look the type up at
        // each call and may not keep an earlier answer.
        receipt.GetInvoiceData()->DiscountType = type;
        EXPECT_EQ(line.GetDiscount(), fraction) << "type " << type;
    }
}

TEST(Receipt, SetPriceMakesTheLineGrossBased) {
    TReceipt receipt;
    TReceiptRecord& line = AddReceiptLine(receipt, "1.00", 1);
    TProduct& product = *line.GetProduct();
    // The line starts on a net basis so that SetPrice has to change it. It then works out the
    // other price too: 12.30 gross at 23 % is 10.00 net.
    product.CalcBy = kBasisNet;
    line.SetPrice(Amount("12.30"));
    EXPECT_EQ(product.CalcBy.GetValue(), static_cast<uint32_t>(kBasisGross));
    EXPECT_EQ(product.GrossPrice.GetValue(), Amount("12.30"));
    EXPECT_EQ(product.NetPrice.GetValue(), Amount("10.00"));
    // SetDiscount goes through the same limit as the product's field, so 1.5 is stored as 1.0.
    line.SetDiscount(1.5);  // kept within 0 ... 1
    EXPECT_EQ(product.Discount.GetValue(), 1.0);
}

TEST(Receipt, SecondCurrencyAmounts) {
    struct TCase {
        uint32_t Currency;
        int Decimals;
        const char *Amount, *PriceAfterDiscount;
    };
    // 3 x 10.00 at 3.00 per unit: out of the home currency by the inverse
    // rate, into it by the rate; rounded to the price's decimals.
    const TCase cases[] = {
        {1, 2, "10.00", "3.33"},
        {1, 4, "10.00", "3.3333"},
        {2, 2, "90.00", "30.00"},
    };
    for (const TCase& c : cases) {
        // The trace number joins both inputs, so currency 1 with 4 decimals shows as 14 in a
        // failure message.
        SCOPED_TRACE(c.Currency * 10 + c.Decimals);
        TReceipt receipt;
        // The second currency is the other one of 1 and 2, so the three cases cover both
        // directions of the conversion at the same rate of 3.0.
        SetSecondCurrency(receipt, c.Currency, c.Currency == 1 ? 2 : 1, 3.0, 1, kRecalcEachAmount);
        TReceiptRecord& line = AddReceiptLine(receipt, "10.00", 3);
        line.GetProduct()->PriceDecimals = static_cast<uint8_t>(c.Decimals);
        // The whole amount is converted: 30.00 / 3 = 10.00, or 30.00 x 3 = 90.00. The unit price
        // is 10.00 / 3, cut to 3.33 or 3.3333 by the decimals, so 3 x 3.33 = 9.99 need not match
        // the amount.
        EXPECT_EQ(line.GetRecalcAmount(), Amount(c.Amount));
        EXPECT_EQ(line.GetRecalcPriceAfterDiscount(), Amount(c.PriceAfterDiscount));
        EXPECT_EQ(receipt.GetRecalcTotal(), Amount(c.Amount));
        // The amounts in the document's own currency stay as they were; recalculation gives extra
        // values and replaces none.
        EXPECT_EQ(receipt.GetGrossValue(), Amount("30.00"));
    }
}

TEST(Receipt, WithoutRecalculationTheSecondCurrencyValuesAreThePlainOnes) {
    TReceipt receipt;
    receipt.GetInvoiceData()->DiscountType = kDiscountDocument;
    receipt.GetInvoiceData()->Discount = 0.25;
    TReceiptRecord& line = AddReceiptLine(receipt, "8.00", 2);
    // No second currency is set, so the discounted values come back unchanged: 8.00 less 25 % is
    // 6.00, and two of them make 12.00.
    EXPECT_EQ(line.GetRecalcAmount(), Amount("12.00"));
    EXPECT_EQ(line.GetRecalcPriceAfterDiscount(), Amount("6.00"));
    EXPECT_EQ(receipt.GetRecalcTotal(), Amount("12.00"));
}

TEST(Receipt, ALineOfNoQuantityHasNoSecondCurrencyUnitPrice) {
    TReceipt receipt;
    SetSecondCurrency(receipt, 1, 2, 4.0, 1, kRecalcEachAmount);
    TReceiptRecord& line = AddReceiptLine(receipt, "10.00", 0);
    EXPECT_EQ(line.GetRecalcAmount(), 0);
    // Converting the price alone would give 10.00 / 4 = 2.50, but a quantity of 0 gives 0 for the
    // unit price as well as for the amount.
    EXPECT_EQ(line.GetRecalcPriceAfterDiscount(), 0);
}

TEST(Receipt, CheckBlanksAddsTheLinesBit) {
    TReceipt receipt;
    // An empty receipt lacks its number and both parties, yet the lines bit is not set: having no
    // lines is not a blank in the lines.
    EXPECT_EQ(receipt.CheckBlanks(), kBlankOwnNumber | kBlankSupplier | kBlankPurchaser);
    receipt.GetData()->Number = u"PAR 1";
    TCustomer& seller = *receipt.GetIssuer();
    seller.Name = u"Sklep";
    seller.Address = u"Rynek 1";
    seller.VatId = u"5260001246";
    // An undefined recipient lifts the demand for a purchaser, so the recipient's fields can stay
    // empty and the result still drops to 0.
    receipt.GetData()->UndefinedRecipient = true;
    EXPECT_EQ(receipt.CheckBlanks(), 0u);
    TReceiptRecord& line = AddReceiptLine(receipt, "1.00", 1);
    EXPECT_EQ(receipt.CheckBlanks(), 0u);
    for (const char16_t* blank : {u"", u"  "}) {
        // Unit and name are blanked in turn, each being filled again before the other is emptied,
        // so the bit can come only from the field under test. Spaces count as empty.
        line.GetProduct()->Unit = blank;
        EXPECT_EQ(receipt.CheckBlanks(), kBlankLines);
        line.GetProduct()->Unit = u"szt.";
        line.GetProduct()->Name = blank;
        EXPECT_EQ(receipt.CheckBlanks(), kBlankLines);
        line.GetProduct()->Name = u"Chleb";
    }
    // The name is blanked again before the line is flagged, so the 0 shows that deleted lines are
    // skipped, not that this line is complete.
    line.GetProduct()->Name = u"";
    line.IsDeleted = true;
    EXPECT_EQ(receipt.CheckBlanks(), 0u);
    EXPECT_TRUE(receipt.GetRecords()->AreRecordsComplete());
}

TEST(Receipt, PartsKindAndLinks) {
    TReceipt receipt;
    EXPECT_EQ(receipt.TypeId, ObjectType::kReceipt);
    EXPECT_EQ(receipt.GetKind(), kDocReceipt);
    // The assignment is refused: a receipt's kind is fixed, and writing another kind into its data
    // part does not change it.
    receipt.GetData()->Kind = StoredKind(kDocVat);
    EXPECT_EQ(receipt.GetKind(), kDocReceipt);
    TReceiptRecordsList& lines = *receipt.GetRecords();
    EXPECT_EQ(lines.TypeId, ObjectType::kReceiptRecord);
    EXPECT_EQ(lines.LinkColumn, kReceiptLinesLink);
    EXPECT_EQ(lines.GetSelectQuery()->QueryId, 23);
    EXPECT_EQ(lines.GetDocument(), &receipt);
    EXPECT_EQ(AddReceiptLine(receipt, "1.00", 1).GetDocument(), &receipt);
    // A line made outside a list belongs to no document, so callers must expect a null here.
    EXPECT_EQ(TReceiptRecord().GetDocument(), nullptr);

    // The third argument asks for a shallow object, built without its parts. Every question below
    // has to cope with null parts: the total is 0, and the blank bits are those of an empty
    // receipt.
    TReceipt shallow(nullptr, 0, true);
    EXPECT_EQ(shallow.GetChildCount(), 0);
    EXPECT_EQ(shallow.GetRecords(), nullptr);
    EXPECT_EQ(shallow.GetNetValue(), 0);
    EXPECT_EQ(shallow.CheckBlanks(), kBlankOwnNumber | kBlankSupplier | kBlankPurchaser);
    TReceiptRecord shallowLine(nullptr, 0, true);
    // Without its parts the line has no product to take a price or name from, so it is worth 0 and
    // counts as incomplete.
    EXPECT_EQ(shallowLine.GetAmount(), 0);
    EXPECT_FALSE(shallowLine.IsComplete());
}

TEST(Receipt, ProductNamesSkipDeletedLinesAndRepeats) {
    TReceipt receipt;
    const std::u16string names[] = {u"Chleb", u"Mleko", u"CHLEB", u"Masło"};
    for (const std::u16string& name : names) {
        TLineInput input{5, "0", "1.00", kBasisGross};
        input.Name = name;
        AddLineTo<TReceiptRecord>(*receipt.GetRecords(), input);
    }
    // Index 3 is "Masło" because no line is deleted yet; GetRecord counts only the lines not
    // flagged deleted.
    receipt.GetRecords()->GetRecord(3)->IsDeleted = true;
    // The old entry shows that the result replaces what the vector held and is not appended to it.
    std::vector<WideString> found = {u"left over"};
    receipt.GetProductNames(found, false);
    EXPECT_EQ(found, (std::vector<WideString>{u"Chleb", u"Mleko", u"CHLEB"}));
    // With true, repeats are dropped without regard to case. The first spelling met is kept, so
    // "Chleb" stays and "CHLEB" goes.
    receipt.GetProductNames(found, true);
    EXPECT_EQ(found, (std::vector<WideString>{u"Chleb", u"Mleko"}));
}

TEST(Receipt, DuplicateCopiesTheLinesNotFlaggedDeleted) {
    RegisterRetailDocumentClasses();  // the copies are built by type code
    TReceipt source;
    AddReceiptLine(source, "4.00", 2);
    AddReceiptLine(source, "7.00", 1).IsDeleted = true;
    TReceipt copy;
    TReceiptRecord& old = AddReceiptLine(copy, "1.00", 1);
    old.Id = 12;  // stored: flagged deleted, not dropped
    copy.MakeDuplicateOf(source, k2024_01_31);
    // The two lines are the old one, now flagged, and the copy of the 4.00 line. The source's
    // deleted 7.00 line was not copied.
    ASSERT_EQ(copy.GetRecords()->GetCount(), 2);
    EXPECT_TRUE(copy.GetRecords()->GetRecordIncludingDeleted(0)->IsDeleted);
    ASSERT_EQ(copy.GetRecords()->GetActiveCount(), 1);
    // GetRecord skips the flagged line, so its index 0 is the copy, which sits second in the full
    // list. The copy is new, and its 2 x 4.00 makes the total.
    EXPECT_TRUE(copy.GetRecords()->GetRecord(0)->IsNew);
    EXPECT_EQ(copy.GetGrossValue(), Amount("8.00"));
    EXPECT_EQ(copy.GetData()->Duplicate.GetValue(), 1);
    // Another class is no source.
    TMarginInvoice margin;
    AddMarginLine(margin, "3.00", 0);
    // A source of another class leaves the receipt untouched: the total stays 8.00 and does not
    // become the margin invoice's 3.00.
    copy.MakeDuplicateOf(margin, k2024_01_31);
    EXPECT_EQ(copy.GetGrossValue(), Amount("8.00"));
}

TEST(MarginInvoice, TotalsAndTheZeroRateTotal) {
    TMarginInvoice invoice;
    AddMarginLine(invoice, "1000.00", 23);
    AddMarginLine(invoice, "200.00", 0);
    AddMarginLine(invoice, "50.00", -1);  // exempt: not at 0 %
    AddMarginLine(invoice, "70.00", 0).IsDeleted = true;
    // 1000.00 + 200.00 + 50.00 = 1250.00, without the deleted 70.00. Net and gross are equal
    // because no tax is split off.
    EXPECT_EQ(invoice.GetNetValue(), Amount("1250.00"));
    EXPECT_EQ(invoice.GetGrossValue(), Amount("1250.00"));
    EXPECT_EQ(invoice.GetTaxAmount(), 0);
    EXPECT_EQ(invoice.GetTotals().Net, Amount("1250.00"));
    EXPECT_EQ(invoice.GetTotals().Gross, Amount("1250.00"));
    // Only the line at exactly rate 0 counts. The exempt line carries the code -1, and the deleted
    // 70.00 is left out although its rate is 0.
    EXPECT_EQ(invoice.GetRecords()->GetZeroRateTotal(), Amount("200.00"));
    EXPECT_FALSE(invoice.GetMarginFlag());
    invoice.GetMarginData()->ZeroRateSummary = true;
    EXPECT_TRUE(invoice.GetMarginFlag());
    // The flag lives in the margin data part; a shallow invoice has no such part and answers
    // false.
    EXPECT_FALSE(TMarginInvoice(nullptr, 0, true).GetMarginFlag());
}

TEST(MarginInvoice, PartsKindLinesAndBlanks) {
    TMarginInvoice invoice;
    EXPECT_EQ(invoice.TypeId, ObjectType::kMarginInvoice);
    EXPECT_EQ(invoice.GetKind(), kDocMargin);
    // As with receipts, a foreign kind written to the data part is refused.
    invoice.GetData()->Kind = StoredKind(kDocReceipt);
    EXPECT_EQ(invoice.GetKind(), kDocMargin);
    TMarginInvoiceRecordsList& lines = *invoice.GetRecords();
    EXPECT_EQ(lines.TypeId, ObjectType::kMarginInvoiceRecord);
    EXPECT_EQ(lines.LinkColumn, kMarginInvoiceLinesLink);
    EXPECT_EQ(lines.GetSelectQuery()->QueryId, 27);
    EXPECT_EQ(lines.GetDocument(), &invoice);
    TMarginInvoiceRecord& line = AddMarginLine(invoice, "10.00", 0);
    EXPECT_EQ(line.GetDocument(), &invoice);
    EXPECT_EQ(lines.GetRecord(0), &line);
    // An index past the last line gives null and no error, so a caller can walk the lines until
    // null.
    EXPECT_EQ(lines.GetRecord(1), nullptr);
    line.GetProduct()->Unit = u"";
    // The result is masked with the lines bit because this invoice has no number or parties, so
    // the other bits are set as well.
    EXPECT_EQ(invoice.CheckBlanks() & kBlankLines, kBlankLines);
    line.GetProduct()->Unit = u"szt.";
    EXPECT_EQ(invoice.CheckBlanks() & kBlankLines, 0u);
}

}  // namespace
