// Sale documents and regular invoices: records, the factory, the kind guard,
// missing-data bits, the document-kind table, duplicates, and the builders of
// correction references and correction invoices.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "framework/objects/object_factory.h"
#include "framework/objects/object_list.h"
#include "invoice_builder.h"
#include "model/correction_invoice.h"
#include "model/document_digest.h"
#include "model/document_types.h"
#include "model/money_arithmetic.h"
#include "model/new_document_dates.h"
#include "model/payment.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "model/sale_document.h"
#include "model_test_support.h"
#include "platform/translation/language_registry.h"

namespace {

// Dates are day counts held in a double, so whole days are added and subtracted as plain numbers:
// this value - 1 is 14 December.
constexpr TDateTime k2023_12_15 = 45275.0;

TEST(SaleDocumentData, RecordHoldsTheFieldsInBuildOrder) {
    TSaleDocumentData data;
    // The sale date comes from this call. 31 January 2024 is day 45322, which as a double, low
    // byte first, gives the eight bytes expected below.
    SetNewDocumentDates(data, k2024_01_31);
    data.Id = 3;
    data.ContinuousSale = true;
    data.PaymentTermsLink = 7;
    EXPECT_EQ(RecordHex(data),
              "03000000"
              "000000004021E640"  // 182 date of sale: today
              "01"                // 183 continuous sale
              "07000000"          // 184 payment terms link
              "00");              // 185 delayed ownership transfer
    // The payment terms are a part built together with the sale data, and their mode starts as
    // kPaySkip. Shallow sale data has no such part.
    ASSERT_NE(data.GetPaymentTerms(), nullptr);
    EXPECT_EQ(data.GetPaymentTerms()->Mode.GetValue(), kPaySkip);
    EXPECT_EQ(TSaleDocumentData(nullptr, 0, true).GetPaymentTerms(), nullptr);
}

TEST(RegularInvoice, RecordsOfTheHeadLineAndQuantity) {
    TRegularInvoice invoice;
    invoice.Id = 1;
    invoice.DataLink = 2;
    invoice.InvoiceDataLink = 3;
    invoice.SaleDataLink = 4;
    invoice.RegularDataLink = 5;
    // The head's record holds only its id and the links to its four data parts. Number, dates and
    // prices are not in it, so they have to be written with the parts.
    EXPECT_EQ(RecordHex(invoice),
              "01000000"
              "02000000"
              "03000000"
              "04000000"
              "05000000");

    TRegInvoiceRecord line;
    line.Id = 9;
    line.Owner = 5;
    line.ProductLink = 10;
    line.QuantityLink = 11;
    // A line likewise stores only numbers: its id, its owner, and the links to its product and its
    // quantity.
    EXPECT_EQ(RecordHex(line),
              "09000000"
              "05000000"
              "0A000000"
              "0B000000");

    TProductQuantity quantity;
    quantity.Id = 11;
    // Text with a colon is read as hours and minutes: 1:30 is 1 + 30/60 = 1.5. It also sets the
    // first field to 0, where a fresh quantity has 1 and the value 1.0.
    quantity.SetQuantityText("1:30");
    EXPECT_EQ(RecordHex(quantity),
              "0B000000"
              "00"                  // 232 hours and minutes
              "000000000000F83F");  // 233 1.5
    EXPECT_EQ(RecordHex(TProductQuantity()),
              "00000000"
              "01"
              "000000000000F03F");
}

TEST(RegularInvoice, PartsAndTypeCodes) {
    TRegularInvoice invoice;
    SetNewDocumentDates(invoice, k2024_01_31);
    EXPECT_EQ(invoice.TypeId, ObjectType::kRegularInvoice);
    EXPECT_EQ(invoice.GetKind(), kDocVat);
    ASSERT_NE(invoice.GetSaleData(), nullptr);
    EXPECT_EQ(invoice.GetSaleData()->SaleDate.GetValue(), k2024_01_31);
    // The invoice hands out the very object held by its sale data, not a copy, so a change made
    // through either is seen through both.
    EXPECT_EQ(invoice.GetPaymentTerms(), invoice.GetSaleData()->GetPaymentTerms());
    ASSERT_NE(invoice.GetRecords(), nullptr);
    EXPECT_EQ(invoice.GetRecords()->TypeId, ObjectType::kRegInvoiceRecord);
    EXPECT_EQ(invoice.GetRecords()->LinkColumn, kRegularInvoiceLinesLink);
    EXPECT_EQ(invoice.GetRecords()->GetSelectQuery()->QueryId, 6);
    EXPECT_EQ(invoice.GetRecords()->GetDocument(), &invoice);
    // GetDocument and GetInvoice lead from the list back to the same invoice, and a line added
    // later finds its document too.
    EXPECT_EQ(invoice.GetRecords()->GetInvoice(), &invoice);
    // On this kind of document the recipient pays and the issuer is paid; these are the same
    // objects under another role.
    EXPECT_EQ(invoice.GetPayer(), invoice.GetRecipient());
    EXPECT_EQ(invoice.GetPayee(), invoice.GetIssuer());
    TRegInvoiceRecord& line = AddLine(invoice, {23, "1.00", "1.23"});
    EXPECT_EQ(line.GetDocument(), &invoice);

    // A shallow invoice answers null for its parts and 0 for its totals, so the head can be used
    // without loading anything else.
    TRegularInvoice shallow(nullptr, 0, true);
    EXPECT_EQ(shallow.GetChildCount(), 0);
    EXPECT_EQ(shallow.GetRecords(), nullptr);
    EXPECT_EQ(shallow.GetPaymentTerms(), nullptr);
    EXPECT_EQ(shallow.GetNetValue(), 0);
    EXPECT_EQ(shallow.GetTaxRateCount(), 0);
}

TEST(RegularInvoice, FactoryBuildsTypes12To17) {
    // The factory builds from registered type codes, so registration has to come before the first
    // CreateDataObject.
    RegisterSaleDocumentClasses();
    struct TCase {
        uint32_t Type;
        int32_t Children;  // with parts
    };
    const TCase cases[] = {{12, 1}, {14, 2}, {15, 4}, {16, 1}, {17, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        std::unique_ptr<TBasicDataObject> full = CreateDataObject(c.Type, false);
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->TypeId, c.Type);
        EXPECT_EQ(full->GetChildCount(), c.Children);
        // The second argument asks for a shallow object: the same type, but with no children.
        EXPECT_EQ(CreateDataObject(c.Type, true)->GetChildCount(), 0);
    }
    // This code yields null: a sale document as such cannot be built, only the concrete types can.
    EXPECT_EQ(CreateDataObject(ObjectType::kSaleDocument, false), nullptr);
    EXPECT_NE(dynamic_cast<TRegularInvoice*>(CreateDataObject(15, false).get()), nullptr);
}

TEST(RegularInvoice, KindGuardKeepsTheFourRegularKinds) {
    TRegularInvoice invoice;
    // Kept as a reference, because each assignment has to go through the property for the guard to
    // act on it.
    TUnsignedIntegerProperty& kind = invoice.GetData()->Kind;
    struct TCase {
        uint32_t Set;
        uint32_t Holds;
    };
    // The steps share one invoice, so their order matters. A refused number leaves the last
    // accepted one: 3 and 0 leave 6, 7 leaves 2, and 99 leaves 8. No fixed default is put in its
    // place.
    const TCase steps[] = {{6, 6}, {3, 6}, {0, 6}, {2, 2}, {7, 2}, {8, 8}, {99, 8}, {1, 1}};
    for (const TCase& step : steps) {
        kind = step.Set;
        EXPECT_EQ(kind.GetValue(), step.Holds) << "after setting " << step.Set;
    }
}

TEST(RegularInvoice, LinesAndDuplicates) {
    RegisterSaleDocumentClasses();  // the copies are built by type code
    TRegularInvoice source;
    source.GetData()->Number = u"FV 1/2024";
    AddLine(source, {23, "10.00", "12.30"});
    // This line lies between the two live ones, so the copy has to close the gap: "Second" is the
    // third line here but has index 1 in the duplicate.
    AddLine(source, {8, "5.00", "5.40"}).IsDeleted = true;
    TLineInput second{8, "20.00", "21.60"};
    second.Name = u"Second";
    AddLine(source, second);

    TRegularInvoice copy;
    TRegInvoiceRecord& old = AddLine(copy, {5, "1.00", "1.05"});
    old.Id = 77;  // stored: flagged deleted, not dropped
    copy.MakeDuplicateOf(source, k2024_01_31);
    TRegularInvoiceRecordsList& lines = *copy.GetRecords();
    // Three lines: the old stored one, now flagged, then the two copies. The flagged one has to
    // stay in the list so that its deletion can still reach the stored data.
    ASSERT_EQ(lines.GetCount(), 3);
    EXPECT_TRUE(lines.GetRecordIncludingDeleted(0)->IsDeleted);
    ASSERT_EQ(lines.GetActiveCount(), 2);
    EXPECT_TRUE(lines.GetRecord(0)->IsNew);
    // The copies are new and have id 0, so they do not point at the source's stored lines.
    EXPECT_EQ(lines.GetRecord(0)->Id, 0u);
    EXPECT_EQ(lines.GetRecord(1)->GetProduct()->Name.GetValue(), u"Second");
    EXPECT_EQ(copy.GetNetValue(), source.GetNetValue());
    // 12.30 + 21.60 = 33.90; the source's deleted 5.40 and the old line's 1.05 are not in it.
    EXPECT_EQ(copy.GetGrossValue(), Amount("33.90"));
    EXPECT_EQ(copy.GetData()->Duplicate.GetValue(), 1);
}

TEST(SaleDocument, CheckBlanksOfAVatInvoice) {
    // Fills what a party needs, with the tax id only on request, so the two parties can be
    // completed differently.
    auto complete = [](TCustomer& party, bool taxId) {
        party.Name = u"Firma";
        party.Address = u"ul. Długa 1";
        if (taxId)
            party.VatId = u"5260001246";
    };
    TRegularInvoice invoice;
    EXPECT_EQ(invoice.CheckBlanks(), kBlankOwnNumber | kBlankSupplier | kBlankPurchaser);
    invoice.GetData()->Number = u"FV 1";
    complete(*invoice.GetIssuer(), true);
    complete(*invoice.GetRecipient(), false);  // a buyer needs no tax id
    EXPECT_EQ(invoice.CheckBlanks(), 0u);
    // Spaces count as a missing tax id. Each value is put back before the next one is emptied, so
    // every expectation names a single bit.
    invoice.GetIssuer()->VatId = u"  ";
    EXPECT_EQ(invoice.CheckBlanks(), kBlankSupplier);
    invoice.GetIssuer()->VatId = u"5260001246";
    invoice.GetRecipient()->Name = u"";
    EXPECT_EQ(invoice.CheckBlanks(), kBlankPurchaser);
    // The recipient's name is still empty; the flag alone takes away the purchaser bit.
    invoice.GetData()->UndefinedRecipient = true;
    EXPECT_EQ(invoice.CheckBlanks(), 0u);
    TRegInvoiceRecord& line = AddLine(invoice, {23, "1.00", "1.23"});
    // An empty unit is enough to make the line incomplete, and once the line is deleted it is no
    // longer looked at.
    line.GetProduct()->Unit = u"";
    EXPECT_EQ(invoice.CheckBlanks(), kBlankLines);
    line.IsDeleted = true;
    EXPECT_EQ(invoice.CheckBlanks(), 0u);
}

// An RR invoice's buyer issues it; the rules for its parties differ. The
// stand-in keeps the kind a regular invoice would refuse.
class TTestRRInvoice : public TRegularInvoiceBase {
  public:
    // Derived from the base class and not from TRegularInvoice, whose guard would refuse this
    // assignment and keep the earlier kind.
    TTestRRInvoice() { GetData()->Kind = StoredKind(kDocVatRR); }
};

TEST(SaleDocument, CheckBlanksOfAnRRInvoice) {
    struct TCase {
        const char16_t *VatId, *Pesel;
        uint32_t Category;
        const char16_t* IdNumber;
        uint32_t Bits;
    };
    const TCase cases[] = {
        {u"", u"80010112345", 0, u"", 0},       // a PESEL stands in for the tax id
        {u"", u"", 0, u"", kBlankSupplier},     // neither
        {u"123", u"", 1, u"", kBlankSupplier},  // a farmer without an identity document
        {u"123", u"", 1, u"ABC123", 0},
    };
    for (const TCase& c : cases) {
        TTestRRInvoice invoice;
        invoice.GetData()->Number = u"RR 1";
        // The parties are reached by role, supplier and purchaser, because on this kind the issuer
        // is the purchaser. Going through issuer and recipient would fill the wrong sides.
        TCustomer& supplier = *invoice.GetSupplier();
        supplier.Name = u"Rolnik";
        supplier.Address = u"Wieś 1";
        supplier.VatId = c.VatId;
        supplier.Pesel = c.Pesel;
        // Category 1 adds a demand for an identity document. The third case has a tax id and still
        // sets the supplier bit because its IdNumber is empty; the issuer of the document is
        // filled in each case, so only the number decides.
        supplier.Category = c.Category;
        supplier.IdNumber = c.IdNumber;
        supplier.IdIssuer = u"Wójt";
        TCustomer& purchaser = *invoice.GetPurchaser();
        purchaser.Name = u"Skup";
        purchaser.Address = u"Miasto 2";
        purchaser.VatId = u"5260001246";
        EXPECT_EQ(invoice.CheckBlanks(), c.Bits);
        purchaser.VatId = u"";  // the buyer of an RR invoice needs its tax id
        // Unlike on a VAT invoice, the flag excuses nobody here: the purchaser bit appears for the
        // missing tax id, and a supplier bit set before stays set.
        invoice.GetData()->UndefinedRecipient = true;
        EXPECT_EQ(invoice.CheckBlanks(), c.Bits | kBlankPurchaser);
    }
}

TEST(DocumentKinds, TypeCodesAndClassifications) {
    // A stored number that is no kind (0, 14, all bits) casts to a value
    // outside the list and falls past every switch.
    struct TCase {
        uint32_t Kind;
        uint32_t Type;
        bool Invoice, Payment, NotNoteOrDaily, Correctable;
    };
    // The columns after the type answer separate questions. Kinds 4 and 10 alone are notes or
    // daily documents, and that question is put as an exclusion, so 0 and 14 answer true although
    // they are no kinds. Only kinds 1 and 2 can be corrected.
    const TCase cases[] = {
        {0, 0, false, false, true, false},   {1, 15, true, false, true, true},
        {2, 15, true, false, true, true},    {3, 32, true, false, true, false},
        {4, 31, true, false, false, false},  {5, 45, true, false, true, false},
        {6, 15, true, false, true, false},   {7, 19, true, false, true, false},
        {8, 15, true, false, true, false},   {9, 22, true, false, true, false},
        {10, 25, true, false, false, false}, {11, 39, false, true, true, false},
        {12, 39, false, true, true, false},  {13, 38, false, true, true, false},
        {14, 0, false, false, true, false},  {0xFFFFFFFF, 0, false, false, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        const auto kind = static_cast<TDocumentKind>(c.Kind);
        EXPECT_EQ(DocumentKindToTypeId(kind), c.Type);
        EXPECT_EQ(IsInvoiceKind(kind), c.Invoice);
        EXPECT_EQ(IsPaymentDocKind(kind), c.Payment);
        EXPECT_EQ(IsNotNoteOrDailyKind(kind), c.NotNoteOrDaily);
        EXPECT_EQ(CanBeCorrected(kind), c.Correctable);
        // Exactly the numbers of a class are kinds, and they read back.
        const std::optional<TDocumentKind> known = DocumentKindOf(c.Kind);
        // Type 0 marks a number that is no kind, so having a class and being a known kind have to
        // agree in each row.
        EXPECT_EQ(known.has_value(), c.Type != 0);
        if (known) {
            EXPECT_EQ(StoredKind(*known), c.Kind);
        }
    }
    // The list of every kind holds each known number once, in order.
    ASSERT_EQ(kAllDocumentKinds.size(), 13u);
    // The entry at index i holds number i + 1, since kinds start at 1 and have no gaps. A new kind
    // has to be added at the end of the list to keep this.
    for (size_t i = 0; i < kAllDocumentKinds.size(); ++i)
        EXPECT_EQ(StoredKind(kAllDocumentKinds[i]), i + 1);
}

TEST(DocumentKinds, ASetOfKindsHoldsEveryKindAndNothingElse) {
    const TDocumentTypes all = TDocumentTypes::AllKinds();
    for (const TDocumentKind kind : kAllDocumentKinds) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(all.Contains(StoredKind(kind)));
        TDocumentTypes one;
        // The 0 and the 99 are no kinds; they must be passed over without losing the number
        // between them or adding another kind.
        one.AssignList("0;" + std::to_string(StoredKind(kind)) + ";99");
        EXPECT_TRUE(one.Contains(StoredKind(kind)));
        for (const TDocumentKind other : kAllDocumentKinds)
            EXPECT_EQ(one.Contains(StoredKind(other)), other == kind);
    }
    // The first number past the last kind. Together with 0 it tries both edges of the valid range.
    const auto beyond = static_cast<uint32_t>(kDocumentKindCount + 1);
    TDocumentTypes none;
    // Include ignores a number outside the range without an error, so the set stays empty.
    none.Include(0);
    none.Include(beyond);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(all.Contains(0));
    EXPECT_FALSE(all.Contains(beyond));
}

TEST(DocumentKinds, PlacesOrderTheKindsTheyPlaceAndLeaveOutTheOthers) {
    // Placed backwards from the last kind; every other kind left out.
    const std::vector<TDocumentKind> placed = KindsInPlaceOrder([](TDocumentKind kind) {
        // Even kinds get a place that falls as the number rises, 98 for kind 2 down to 88 for kind
        // 12; odd kinds get -1, and a negative place leaves a kind out.
        return StoredKind(kind) % 2 == 0 ? 100 - static_cast<int>(StoredKind(kind)) : -1;
    });
    // Of 13 kinds, six are even, which is what the whole-number division 13 / 2 gives. The order
    // is then 12, 10, 8, 6, 4, 2.
    ASSERT_EQ(placed.size(), kDocumentKindCount / 2);
    for (size_t i = 1; i < placed.size(); ++i)
        EXPECT_GT(StoredKind(placed[i - 1]), StoredKind(placed[i]));
}

// --- Corrections ---

// A sold-on-account invoice: issuer and recipient filled, dates set.
void FillHead(TRegularInvoice& invoice) {
    TBasicDocumentData& data = *invoice.GetData();
    data.Number = u"FV 7/2023";
    data.IssueDate = k2023_12_15;
    // This kind is one the guard accepts, and it differs from the default kDocVat, so a copy that
    // lost the kind would be noticed.
    data.Kind = StoredKind(kDocVatMp);
    // One day before the issue date, so that a mix-up of the two dates shows in the checks.
    invoice.GetSaleData()->SaleDate = k2023_12_15 - 1;
    invoice.GetSaleData()->ContinuousSale = true;
    invoice.GetIssuer()->Name = u"Sprzedawca";
    invoice.GetRecipient()->Name = u"Nabywca";
}

TEST(SaleDocument, TheDigestHoldsWhatTheListsAskOfTheDocument) {
    TRegularInvoice invoice;
    FillHead(invoice);
    invoice.Id = 12;
    invoice.GetData()->Currency = 3;
    invoice.GetData()->Duplicate = true;
    invoice.GetRecipient()->VatId = u"5260001246";
    AddLine(invoice, {23, "100.00", "123.00"});
    AddLine(invoice, {8, "10.00", "10.80"});
    // The digest is compared with the invoice's own totals, so both have to come from the same
    // calculation; the gross is also checked as a number, 123.00 + 10.80 = 133.80.
    const TDocumentDigest digest = DigestOf(invoice);
    EXPECT_EQ(digest.Type, ObjectType::kRegularInvoice);
    EXPECT_EQ(digest.Id, 12u);
    EXPECT_EQ(digest.Kind, kDocVatMp);
    EXPECT_EQ(digest.Number, u"FV 7/2023");
    EXPECT_EQ(digest.IssueDate, k2023_12_15);
    EXPECT_EQ(digest.SaleDate, k2023_12_15 - 1);
    EXPECT_EQ(digest.Currency, 3u);
    EXPECT_EQ(digest.Totals.Net, invoice.GetTotals().Net);
    EXPECT_EQ(digest.Totals.Tax, invoice.GetTotals().Tax);
    EXPECT_EQ(digest.Totals.Gross, Amount("133.80"));
    EXPECT_EQ(digest.Purchaser, u"Nabywca");
    EXPECT_EQ(digest.RecipientVatId, u"5260001246");
    EXPECT_TRUE(digest.Duplicate);
    // A shallow head has no data part: its type and id alone.
    TRegularInvoice shallow(nullptr, 0, true);
    // The id belongs to the head itself and not to its data part, so it reaches the digest even
    // from a shallow invoice. The number stays empty and the totals 0.
    shallow.Id = 5;
    const TDocumentDigest bare = DigestOf(shallow);
    EXPECT_EQ(bare.Id, 5u);
    EXPECT_TRUE(bare.Number.empty());
    EXPECT_EQ(bare.Totals.Gross, 0);
}

TEST(SaleDocument, FillCorrectionReferenceAddsTheSaleDateAndBothParties) {
    TRegularInvoice invoice;
    FillHead(invoice);
    TCrtNote note;
    invoice.FillCorrectionReference(note, true);
    // A reference to the note's own part, so the check at the end sees what the second fill left
    // there.
    const TCrtDocumentData& corrected = *note.GetCorrectedData();
    EXPECT_EQ(corrected.Number.GetValue(), u"FV 7/2023");
    EXPECT_EQ(corrected.IssueDate.GetValue(), k2023_12_15);
    EXPECT_EQ(corrected.SaleDate.GetValue(), k2023_12_15 - 1);
    EXPECT_EQ(corrected.ContinuousSale.GetValue(), 1);
    EXPECT_EQ(note.GetRecipient()->Name.GetValue(), u"Nabywca");
    EXPECT_EQ(corrected.GetSeller()->Name.GetValue(), u"Sprzedawca");
    // The recipient is given twice, as the note's own recipient and as the purchaser in the
    // corrected data; the seller comes from the invoice's issuer.
    EXPECT_EQ(corrected.GetPurchaser()->Name.GetValue(), u"Nabywca");
    // A shallow invoice has nothing to give: the note keeps what it has.
    note.GetCorrectedData()->Number = u"keep";
    // With no data part to read, the call must leave the note alone and not overwrite its number
    // with an empty one.
    TRegularInvoice(nullptr, 0, true).FillCorrectionReference(note, true);
    EXPECT_EQ(corrected.Number.GetValue(), u"keep");
}

class FillCorrectionInvoice : public ::testing::Test {
  protected:
    void SetUp() override {
        // The line titles come from the GUI language.
        UseDocumentLanguage(translation::kLangEnglish);
        // The expected title of a line, "<reason for correction>", is a text of the English GUI
        // table, so that table has to be active and loaded before a line is filled.
        translation::TLanguageRecord* const english = translation::LoadEmbeddedGUILang(
            translation::kLangEnglish, translation::kResGuiEnglish);
        english->Activate();
        english->Load();
        FillHead(Invoice);
        // Both currencies, the rate 4.25 and the mode are set away from plain values, so each
        // shows whether it was passed on.
        SetSecondCurrency(Invoice, 1, 2, 4.25, 1, kRecalcFromGross);
        Invoice.GetData()->Language = 2;
        TBasicInvoiceData& options = *Invoice.GetInvoiceData();
        options.Territoriality = 1;
        options.DiscountType = kDiscountProduct;
        options.PaymentInfoKept = true;
        TLineInput widget{23, "100.00", "123.00", kBasisNet, 2.0};
        widget.Name = u"Widget";
        // Together with the discount type set above, this makes the product's own 10 % the one
        // that counts: the line is worth 2 x 90.00 net.
        AddLine(Invoice, widget).SetDiscount(0.1);
        // A deleted line that must not turn up in the correction.
        AddLine(Invoice, {8, "1.00", "1.08"}).IsDeleted = true;
        RegisterCorrectionClasses();
        TBasicObjectList& payments = *Correction.GetPayments();
        payments.AddItem(new TBasicDataObject(ObjectType::kPayment));
        // Marked as new, not as stored, so clearing the payments removes it from the list
        // altogether. A stored one would stay, flagged deleted, and the count would not fall to 0.
        payments.GetItem(0)->IsNew = true;
    }

    TCrtInvoiceRecordsList& Lines() const { return *Correction.GetRecords(); }
    const TCrtInvoiceRecord& Line(int32_t n) const { return *Lines().GetRecord(n); }

    TRegularInvoice Invoice;
    TCrtInvoice Correction;
};

TEST_F(FillCorrectionInvoice, CopiesTheHeadAndOneLineInBothStates) {
    Invoice.FillCorrectionInvoice(Correction, false);
    const TCrtDocumentData& corrected = *Correction.GetCorrectedData();
    EXPECT_EQ(corrected.Number.GetValue(), u"FV 7/2023");
    EXPECT_EQ(corrected.IssueDate.GetValue(), k2023_12_15);
    EXPECT_EQ(corrected.SaleDate.GetValue(), k2023_12_15 - 1);
    EXPECT_EQ(corrected.ContinuousSale.GetValue(), 1);
    // The original's kind is kept with the corrected data, because the correction has a kind of
    // its own.
    EXPECT_EQ(corrected.Kind.GetValue(), static_cast<uint32_t>(kDocVatMp));
    EXPECT_EQ(Correction.GetIssuer()->Name.GetValue(), u"Sprzedawca");
    EXPECT_EQ(Correction.GetRecipient()->Name.GetValue(), u"Nabywca");
    const TBasicDocumentData& data = *Correction.GetData();
    EXPECT_EQ(data.Language.GetValue(), 2u);
    EXPECT_EQ(data.Currency.GetValue(), 1u);
    EXPECT_EQ(data.RecalcCurrency.GetValue(), 2u);
    EXPECT_EQ(data.Recalculate.GetValue(), 1);
    EXPECT_EQ(data.ExchangeRate.GetValue(), 4.25);
    // A mixed invoice does not pass its currency recalculation mode on.
    EXPECT_EQ(data.RecalcMode.GetValue(), 1u);
    const TBasicInvoiceData& options = *Correction.GetInvoiceData();
    EXPECT_EQ(options.Territoriality.GetValue(), 1u);
    EXPECT_EQ(options.DiscountType.GetValue(), static_cast<uint32_t>(kDiscountProduct));
    EXPECT_EQ(options.PaymentInfoKept.GetValue(), 1);
    EXPECT_EQ(options.CalcMode.GetValue(), StoredCalcMode(kCalcMixed));
    // Payments already entered on the correction are removed by the fill.
    EXPECT_EQ(Correction.GetPayments()->GetCount(), 0);

    ASSERT_EQ(Lines().GetActiveCount(), 1);
    const TCrtInvoiceRecord& line = Line(0);
    EXPECT_TRUE(line.IsNew);
    EXPECT_EQ(line.Name.GetValue(), u"Widget");
    EXPECT_EQ(line.Title.GetValue(), u"<reason for correction>");
    struct TState {
        const TCrtSubrecord* State;
        const char *NetPrice, *GrossPrice;
    };
    // 2 x 100.00 less 10 %: 180.00 net, 41.40 tax, 221.40 gross in both.
    for (const TState& s : {TState{line.GetBefore(), "90.00", "110.70"},
                            TState{line.GetAfter(), "100.00", "123.00"}}) {
        const TProduct& product = *s.State->GetProduct();
        EXPECT_EQ(product.Unit.GetValue(), u"szt.");
        EXPECT_EQ(product.TaxRate.GetValue(), 23.0);
        EXPECT_EQ(product.Discount.GetValue(), 0.1);
        // The two states show the price differently: before holds it with the discount taken off,
        // 100.00 less 10 % = 90.00, after holds the full 100.00. Both keep the discount of 0.1, so
        // only the before price must not be discounted again; the amounts are equal.
        EXPECT_EQ(product.NetPrice.GetValue(), Amount(s.NetPrice));
        EXPECT_EQ(product.GrossPrice.GetValue(), Amount(s.GrossPrice));
        EXPECT_EQ(product.PriceDecimals.GetValue(), 2);
        EXPECT_EQ(product.CalcBy.GetValue(), static_cast<uint32_t>(kBasisNet));
        EXPECT_EQ(s.State->GetQuantity()->Quantity.GetValue(), 2.0);
        EXPECT_EQ(s.State->NetAmount.GetValue(), Amount("180.00"));
        EXPECT_EQ(s.State->TaxAmount.GetValue(), Amount("41.40"));
        EXPECT_EQ(s.State->GrossAmount.GetValue(), Amount("221.40"));
    }
}

TEST_F(FillCorrectionInvoice, NullifyBringsTheAfterStateToZero) {
    // The mode is changed before the fill, which reads it: a net invoice passes its currency
    // recalculation mode on, and its lines give only a net amount.
    SetCalcMode(Invoice, kCalcNet);
    Invoice.FillCorrectionInvoice(Correction, true);
    EXPECT_EQ(Correction.GetData()->RecalcMode.GetValue(), static_cast<uint32_t>(kRecalcFromGross));
    const TCrtInvoiceRecord& line = Line(0);
    // A net invoice's line carries only its net amount.
    EXPECT_EQ(line.GetBefore()->NetAmount.GetValue(), Amount("180.00"));
    EXPECT_EQ(line.GetBefore()->TaxAmount.GetValue(), 0);
    EXPECT_EQ(line.GetBefore()->GrossAmount.GetValue(), 0);
    EXPECT_EQ(line.GetBefore()->GetQuantity()->Quantity.GetValue(), 2.0);
    // Nullifying sets the quantity and the amounts of the after state to zero but keeps the unit
    // price, so the correction still shows what was sold and at what price. The before state keeps
    // its quantity of 2.
    EXPECT_EQ(line.GetAfter()->GetQuantity()->Quantity.GetValue(), 0.0);
    EXPECT_EQ(line.GetAfter()->NetAmount.GetValue(), 0);
    EXPECT_EQ(line.GetAfter()->GetProduct()->NetPrice.GetValue(), Amount("100.00"));
}

TEST_F(FillCorrectionInvoice, ASecondFillReplacesTheLines) {
    Invoice.FillCorrectionInvoice(Correction, false);
    // An id together with IsNew off makes the line look stored, so the second fill has to flag it
    // as deleted and may not just drop it.
    Lines().GetRecord(0)->Id = 5;  // as if stored
    Lines().GetRecord(0)->IsNew = false;
    Invoice.FillCorrectionInvoice(Correction, false);
    // Two entries: the stored line, now flagged, and the fresh one. GetItem counts flagged lines
    // too, so index 0 is the old line, while GetRecord would skip it.
    EXPECT_EQ(Lines().GetCount(), 2);
    EXPECT_EQ(Lines().GetActiveCount(), 1);
    EXPECT_TRUE(Lines().GetItem(0)->IsDeleted);
}

}  // namespace
