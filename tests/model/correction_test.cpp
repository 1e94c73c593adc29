// Correction notes and correction invoices: records, the factory, the kind
// guards, missing-data bits, party roles, the references and corrections
// filled from invoices, and the differences, per-rate values and payer of a
// correction in every calculation mode.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/objects/object_factory.h"
#include "invoice_builder.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/money_arithmetic.h"
#include "model/new_document_dates.h"
#include "model/regular_invoice.h"
#include "model_test_support.h"
#include "platform/textconv/unicode.h"

namespace {

// --- Records and the factory ---

TEST(CorrectionRecords, FieldsInBuildOrder) {
    TCrtDocumentData corrected;
    // Sets both the date of issue and the date of sale to the given day. The other fields keep
    // what they are given below.
    SetNewDocumentDates(corrected, k2024_01_31);
    corrected.Id = 2;
    corrected.Number = u"FV 1";
    corrected.ContinuousSale = true;
    corrected.SellerLink = 3;
    corrected.PurchaserLink = 4;
    corrected.Kind = StoredKind(kDocVat);
    // The kind is the last field, although it is the first thing one would look for. The setters
    // above run in another order, and only the build order decides the bytes.
    EXPECT_EQ(RecordHex(corrected),
              "02000000"
              "04"
              "46562031"          // 642 number (1-byte length)
              "000000004021E640"  // 643 date of issue: today
              "000000004021E640"  // 644 date of sale: today
              "01"                // 645 continuous sale
              "03000000"          // 646 seller
              "04000000"          // 647 purchaser
              "01000000");        // 648 kind

    TCrtNoteData texts;
    texts.Id = 5;
    texts.IncorrectContent = u"a";
    texts.CorrectedContent = u"bc";
    // Both texts have a length of two bytes with the low byte first, so "bc" is 0200 and then
    // 6263. The number of a corrected document above has a length of one byte.
    EXPECT_EQ(RecordHex(texts),
              "05000000"
              "010061"
              "02006263");

    TCrtNote note;
    note.Id = 6;
    note.DataLink = 7;
    note.InvoiceDataLink = 8;
    note.CorrectedDataLink = 9;
    note.NoteDataLink = 10;
    // The head of a note holds only its id and four links. The texts and parties live in the parts
    // these links lead to.
    EXPECT_EQ(RecordHex(note),
              "06000000"
              "07000000"
              "08000000"
              "09000000"
              "0A000000");

    TCrtSubrecord state;
    state.Id = 11;
    state.NetAmount = Amount("100.00");
    state.GrossAmount = Amount("123.00");
    state.TaxAmount = Amount("23.00");
    state.QuantityLink = 12;
    state.ProductLink = 13;
    // Amounts are eight-byte counts of ten-thousandths: 100.00 is 1000000, or 0F4240 in hex,
    // stored as 40420F. The order is net, gross, tax, unlike the net, tax, gross order of the
    // totals helpers in these tests.
    EXPECT_EQ(RecordHex(state),
              "0B000000"
              "40420F0000000000"  // 1102 net
              "B0C4120000000000"  // 1103 gross
              "7082030000000000"  // 1104 tax
              "0C000000"          // 1105 quantity
              "0D000000");        // 1106 product

    TCrtInvoiceRecord line;
    line.Id = 14;
    line.Name = u"A";
    line.BeforeLink = 15;
    line.AfterLink = 16;
    // The owner is the id of the correction the line belongs to, and it is stored last, after the
    // links to the before and after states.
    line.Owner = 17;
    EXPECT_EQ(RecordHex(line),
              "0E000000"
              "010041"  // 1122 name (2-byte length)
              "0000"    // 1123 title
              "0F000000"
              "10000000"
              "11000000");

    TCrtInvoiceData data;
    data.Id = 18;
    data.Settlement = u"x";
    EXPECT_EQ(RecordHex(data),
              "12000000"
              "0178");

    TCrtInvoice correction;
    correction.Id = 19;
    correction.DataLink = 20;
    correction.InvoiceDataLink = 21;
    correction.CorrectedDataLink = 22;
    correction.CorrectionDataLink = 23;
    // The correction has the same head layout as the note: the shared data, the invoice data, the
    // corrected document, then its own part.
    EXPECT_EQ(RecordHex(correction),
              "13000000"
              "14000000"
              "15000000"
              "16000000"
              "17000000");
}

TEST(CorrectionRecords, FactoryBuildsTheCorrectionTypes) {
    // The types have to be registered before CreateDataObject can build them by number.
    RegisterCorrectionClasses();
    struct TCase {
        uint32_t Type;
        int32_t Children;         // with parts
        int32_t ShallowChildren;  // without
    };
    // A correction invoice keeps its base parts even without parts; a
    // line's quantity difference is no child.
    const TCase cases[] = {{29, 2, 0}, {30, 0, 0}, {31, 4, 0}, {42, 2, 0},
                           {43, 2, 0}, {44, 1, 0}, {45, 4, 3}};
    // Each type is built twice, with parts and without. Type 45 goes from four children to three
    // while the others drop to none, so code that walks the children of a shallow correction still
    // finds some.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        std::unique_ptr<TBasicDataObject> full = CreateDataObject(c.Type, false);
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->TypeId, c.Type);
        EXPECT_EQ(full->GetChildCount(), c.Children);
        EXPECT_EQ(CreateDataObject(c.Type, true)->GetChildCount(), c.ShallowChildren);
    }
    // The type shared by both corrections gives null: only a concrete note or correction invoice
    // can be made.
    EXPECT_EQ(CreateDataObject(ObjectType::kCrtDocument, false), nullptr);
    // The casts tell apart two classes that the child count alone would not, since both have four
    // parts.
    EXPECT_NE(dynamic_cast<TCrtInvoice*>(CreateDataObject(45, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<TCrtNote*>(CreateDataObject(31, false).get()), nullptr);
}

TEST(CorrectionRecords, PartsListsAndShallowHeads) {
    TCrtInvoice correction;
    ASSERT_NE(correction.GetRecords(), nullptr);
    // This 31 is the number of a query and has nothing to do with object type 31 above, which is
    // the correction note.
    EXPECT_EQ(correction.GetRecords()->GetSelectQuery()->QueryId, 31);
    EXPECT_EQ(correction.GetRecords()->LinkColumn, kCorrectionLineOwnerField);
    EXPECT_EQ(correction.GetRecords()->GetDocument(), &correction);
    // A line finds its correction through the list it is in. On its own it has none, so callers
    // have to expect null.
    EXPECT_EQ(TCrtInvoiceRecord().GetDocument(), nullptr);

    TCrtInvoice shallow(nullptr, 0, true);
    EXPECT_NE(shallow.GetCorrectedData(), nullptr);
    EXPECT_NE(shallow.GetInvoiceData(), nullptr);
    // Without parts there is no list of lines, so the totals and the rate count below have to cope
    // with null and come out as 0.
    EXPECT_EQ(shallow.GetRecords(), nullptr);
    EXPECT_EQ(shallow.GetKind(), kDocCorrectionInvoice);
    EXPECT_EQ(shallow.GetGrossValue(), 0);
    EXPECT_EQ(shallow.GetTaxRateCount(), 0);

    TCrtNote shallowNote(nullptr, 0, true);
    // Unlike the correction invoice, a shallow note keeps no parts at all, and its two texts are
    // null rather than empty.
    EXPECT_EQ(shallowNote.GetChildCount(), 0);
    EXPECT_EQ(shallowNote.GetIncorrectContent(), nullptr);
    EXPECT_EQ(shallowNote.GetCorrectedContent(), nullptr);
}

TEST(CorrectionRecords, KindsStayFixed) {
    TCrtNote note;
    TCrtInvoice correction;
    EXPECT_EQ(note.GetKind(), kDocCorrectionNote);
    EXPECT_EQ(correction.GetKind(), kDocCorrectionInvoice);
    // The stored kind can be overwritten with anything, but GetKind does not follow it. A damaged
    // or foreign value in the record cannot turn a note into another document.
    for (uint32_t other : {0u, 1u, 5u, 6u, 99u}) {
        note.GetData()->Kind = other;
        EXPECT_EQ(note.GetKind(), kDocCorrectionNote) << other;
    }
    for (uint32_t other : {0u, 1u, 4u, 99u}) {
        correction.GetData()->Kind = other;
        EXPECT_EQ(correction.GetKind(), kDocCorrectionInvoice) << other;
    }
}

// --- Correction notes ---

void Complete(TCustomer& party, bool withTaxId) {
    // Fills what the missing-data check looks at in a party. The tax id is optional because a
    // purchaser is complete without one, and leaving it out shows that.
    party.Name = u"Firma";
    party.Address = u"ul. Krótka 1";
    if (withTaxId)
        party.VatId = u"5260250274";
}

TEST(CorrectionNote, MissingDataBits) {
    TCrtNote fresh;
    SetNewDocumentDates(fresh, k2024_01_31);
    EXPECT_EQ(fresh.GetCorrectedData()->IssueDate.GetValue(), k2024_01_31);
    EXPECT_EQ(fresh.GetCorrectedData()->SaleDate.GetValue(), k2024_01_31);
    // A new note lacks its number, both texts, the corrected number and the data of all four
    // parties: 01 + 02 + 04 + 08 + 10 + 40 + 100 + 200 in hex is 35F.
    EXPECT_EQ(fresh.CheckBlanks(), 0x35Fu);

    using TEdit = std::function<void(TCrtNote&)>;
    // One way of spoiling a complete note, with the single bit it has to set.
    struct TCase {
        const char* What;
        TEdit Edit;
        uint32_t Bits;
    };
    const TCase cases[] = {
        {"complete", [](TCrtNote&) {}, 0},
        {"own number blank", [](TCrtNote& n) { n.GetData()->Number = u"  "; }, 0x01},
        {"seller without tax id", [](TCrtNote& n) { n.GetSupplier()->VatId = u""; }, 0x02},
        {"purchaser without address", [](TCrtNote& n) { n.GetPurchaser()->Address = u" "; }, 0x04},
        {"corrected number blank", [](TCrtNote& n) { n.GetCorrectedData()->Number = u"\t"; }, 0x40},
        {"issuer without tax id", [](TCrtNote& n) { n.GetIssuer()->VatId = u""; }, 0x08},
        {"recipient without name", [](TCrtNote& n) { n.GetRecipient()->Name = u""; }, 0x10},
        {"corrected content blank", [](TCrtNote& n) { *n.GetCorrectedContent() = u" \r\n"; },
         0x100},
        {"incorrect content blank", [](TCrtNote& n) { *n.GetIncorrectContent() = u""; }, 0x200},
    };
    // Every case starts from a new complete note, so a bit can come only from the edit of that
    // case. The first one edits nothing and proves the starting point clean of blanks.
    for (const TCase& c : cases) {
        TCrtNote note;
        note.GetData()->Number = u"NK 1";
        note.GetCorrectedData()->Number = u"FV 1";
        Complete(*note.GetIssuer(), true);
        Complete(*note.GetRecipient(), true);
        Complete(*note.GetSupplier(), true);
        Complete(*note.GetPurchaser(), false);  // a purchaser needs no tax id
        *note.GetIncorrectContent() = u"było";
        *note.GetCorrectedContent() = u"jest";
        // Applied last, because the lines above would fill the blanked field in again.
        c.Edit(note);
        EXPECT_EQ(note.CheckBlanks(), c.Bits) << c.What;
    }
}

TEST(CorrectionNote, PartiesAndRoles) {
    TCrtNote note;
    // A note settles no money, so it has neither payer nor payee. Callers have to check for null.
    EXPECT_EQ(note.GetPayer(), nullptr);
    EXPECT_EQ(note.GetPayee(), nullptr);
    // The supplier and purchaser of a note are the parties of the corrected document, separate
    // from the note's own issuer and recipient. That makes four parties, two in each role.
    EXPECT_EQ(note.GetSupplier(), note.GetCorrectedData()->GetSeller());
    EXPECT_EQ(note.GetPurchaser(), note.GetCorrectedData()->GetPurchaser());
    EXPECT_EQ(note.GetIssuer()->GetPartyRole(&note), kDrawerRole);
    EXPECT_EQ(note.GetSupplier()->GetPartyRole(&note), kDrawerRole);
    EXPECT_EQ(note.GetRecipient()->GetPartyRole(&note), kRecipientRole);
    EXPECT_EQ(note.GetPurchaser()->GetPartyRole(&note), kRecipientRole);
    // A party that is none of the four objects has no role, even if its content were the same.
    EXPECT_EQ(TCustomer().GetPartyRole(&note), kNotAParty);

    // A correction invoice's own issuer and recipient are its parties; the
    // corrected document's are not.
    TCrtInvoice correction;
    // In a correction invoice the two pairs are one: the supplier is the issuer itself and the
    // purchaser is the recipient itself.
    EXPECT_EQ(correction.GetSupplier(), correction.GetIssuer());
    EXPECT_EQ(correction.GetPurchaser(), correction.GetRecipient());
    EXPECT_EQ(correction.GetIssuer()->GetPartyRole(&correction), kDrawerRole);
    EXPECT_EQ(correction.GetRecipient()->GetPartyRole(&correction), kRecipientRole);
    EXPECT_EQ(correction.GetCorrectedData()->GetSeller()->GetPartyRole(&correction), kNotAParty);
}

TEST(CorrectionNote, ReferenceFromADailyReportKeepsTheRecipient) {
    TDailyReport report;
    report.GetData()->Number = u"RD 3";
    report.GetIssuer()->Name = u"Sklep";
    TCrtNote note;
    note.GetRecipient()->Name = u"keep";
    // A daily report has no recipient to give, so the name set above stays, while the number is
    // still taken over.
    report.FillCorrectionReference(note, true);
    EXPECT_EQ(note.GetCorrectedData()->Number.GetValue(), u"RD 3");
    EXPECT_EQ(note.GetRecipient()->Name.GetValue(), u"keep");
    // Addressed to the report's issuer instead.
    report.FillCorrectionReference(note, false);
    EXPECT_EQ(note.GetRecipient()->Name.GetValue(), u"Sklep");
}

// --- Correction invoices made from an invoice ---

class CorrectionOf : public ::testing::Test {
  protected:
    // Prepares the invoice only. Each test then sets the mode and adds lines before it calls Fill,
    // because the correction is made from the invoice as it is at that moment. The recipient has
    // no tax id, which a purchaser may lack.
    void SetUp() override {
        RegisterCorrectionClasses();
        Invoice.GetData()->Number = u"FV 9/2024";
        Complete(*Invoice.GetIssuer(), true);
        Complete(*Invoice.GetRecipient(), false);
    }

    // The correction of the invoice as it stands ("nullify": brought to 0).
    void Fill(bool nullify = false) { Invoice.FillCorrectionInvoice(Correction, nullify); }
    // Usable because the correction is built with its parts; a shallow one would have no list
    // here.
    TCrtInvoiceRecordsList& Lines() { return *Correction.GetRecords(); }
    // Lines count from 0 and follow the order in which they were added to the invoice.
    TCrtInvoiceRecord& Line(int32_t n) { return *Lines().GetRecord(n); }
    // Sets the after quantity of a line and recalculates its after state.
    void CorrectQuantity(int32_t n, double quantity) {
        // Works on the after state alone. The amounts are stored values, so without Recalculate
        // the totals would still compare the old ones.
        TCrtSubrecord& after = *Line(n).GetAfter();
        after.GetQuantity()->Quantity = quantity;
        after.Recalculate();
    }
    // Takes the amounts in the order net, tax, gross, and reads them from the correction each
    // time, so it can be called again after an edit.
    void ExpectTotals(const char* net, const char* tax, const char* gross) {
        EXPECT_EQ(Correction.GetNetValue(), Amount(net));
        EXPECT_EQ(Correction.GetTaxAmount(), Amount(tax));
        EXPECT_EQ(Correction.GetGrossValue(), Amount(gross));
    }

    // Both documents are new for each test, since the framework builds the fixture again. Tests
    // that loop over several cases have to clear them or use their own.
    TRegularInvoice Invoice;
    TCrtInvoice Correction;
};

// One calculation mode with what it stores. The states list net, gross, tax while the differences
// list net, tax, gross, so the columns cannot be copied from one to the other.
struct TWorkedCase {
    TCalcMode Mode;
    uint32_t Basis;
    uint32_t RecalcMode;
    const char* Before[3];  // net, gross, tax of the state
    const char* After[3];
    const char* LineDifferences[3];  // net, tax, gross
};

// Joins the invoice and correction of the fixture to the parameter, so that the same steps run
// once per calculation mode.
class WorkedExample : public CorrectionOf, public ::testing::WithParamInterface<TWorkedCase> {};

// 2 units at 100.00 net / 123.00 gross, 23 %, corrected to 1 unit.
TEST_P(WorkedExample, TwoUnitsCorrectedToOne) {
    const TWorkedCase& c = GetParam();
    SetCalcMode(Invoice, c.Mode);
    // Four units of currency 1 make one unit of currency 2, so every recalculated amount below is
    // a quarter: -123.00 gives -30.75.
    SetSecondCurrency(Invoice, 1, 2, 4.0, 1, c.RecalcMode);
    AddLine(Invoice, {23, "100.00", "123.00", c.Basis, 2.0});
    Fill();
    // Not edited: nothing to settle, and the seller counts as the payer.
    ExpectTotals("0.00", "0.00", "0.00");
    EXPECT_EQ(Correction.GetTaxAmountAtRate(23), 0);
    // A gross difference of 0 already names the issuer as payer. The roles turn only when the
    // gross is above 0.
    EXPECT_EQ(Correction.GetPayer(), Correction.GetIssuer());

    CorrectQuantity(0, 1.0);
    const TCrtInvoiceRecord& line = Line(0);
    const TCrtSubrecord* states[] = {line.GetBefore(), line.GetAfter()};
    // Pointers to the expected rows, kept in step with the states above, so that one loop checks
    // both.
    const char* const* expected[] = {c.Before, c.After};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "before" : "after");
        EXPECT_EQ(states[i]->NetAmount.GetValue(), Amount(expected[i][0]));
        EXPECT_EQ(states[i]->GrossAmount.GetValue(), Amount(expected[i][1]));
        EXPECT_EQ(states[i]->TaxAmount.GetValue(), Amount(expected[i][2]));
    }
    EXPECT_EQ(line.GetNetDifference(), Amount(c.LineDifferences[0]));
    // In the net and gross modes a line carries no tax difference. The tax appears only when the
    // rates are summed below.
    EXPECT_EQ(line.GetTaxDifference(), Amount(c.LineDifferences[1]));
    EXPECT_EQ(line.GetGrossDifference(), Amount(c.LineDifferences[2]));

    // The same in all modes: a net invoice takes 23 % of -100.00, a gross one takes 23/123 of
    // -123.00, and a mixed one adds up the stored amounts of the states.
    ExpectTotals("-100.00", "-23.00", "-123.00");
    // There is a single rate, so its values equal the totals.
    EXPECT_EQ(Correction.GetNetValueAtRate(23), Amount("-100.00"));
    EXPECT_EQ(Correction.GetTaxAmountAtRate(23), Amount("-23.00"));
    EXPECT_EQ(Correction.GetGrossValueAtRate(23), Amount("-123.00"));
    EXPECT_EQ(Correction.GetBalanceAmount(), Amount("-123.00"));
    EXPECT_EQ(Correction.GetAmountDue(), Amount("-123.00"));
    // The gross is negative, so the issuer owes the money back and the recipient is paid.
    EXPECT_EQ(Correction.GetPayer(), Correction.GetIssuer());
    EXPECT_EQ(Correction.GetPayee(), Correction.GetRecipient());
    // In the second currency: a quarter of each, however it is converted.
    EXPECT_EQ(Correction.GetRecalcNetValue(), Amount("-25.00"));
    EXPECT_EQ(Correction.GetRecalcTaxAmount(), Amount("-5.75"));
    EXPECT_EQ(Correction.GetRecalcGrossValue(), Amount("-30.75"));
    EXPECT_EQ(Correction.GetRecalcGrossValueAtRate(23), Amount("-30.75"));
}

// A mixed invoice keeps all three amounts in each state, a net one only the net and a gross one
// only the gross. The zeros are amounts that the mode does not store.
INSTANTIATE_TEST_SUITE_P(AllModes, WorkedExample,
                         ::testing::Values(TWorkedCase{kCalcMixed,
                                                       kBasisNet,
                                                       kRecalcEachAmount,
                                                       {"200.00", "246.00", "46.00"},
                                                       {"100.00", "123.00", "23.00"},
                                                       {"-100.00", "-23.00", "-123.00"}},
                                           TWorkedCase{kCalcNet,
                                                       kBasisNet,
                                                       kRecalcFromNet,
                                                       {"200.00", "0", "0"},
                                                       {"100.00", "0", "0"},
                                                       {"-100.00", "0", "0"}},
                                           TWorkedCase{kCalcGross,
                                                       kBasisGross,
                                                       kRecalcFromGross,
                                                       {"0", "246.00", "0"},
                                                       {"0", "123.00", "0"},
                                                       {"0", "0", "-123.00"}}));

TEST_F(CorrectionOf, NullifyGivesMinusTheInvoiceTotals) {
    TBasicInvoiceData& options = *Invoice.GetInvoiceData();
    // The discount set on a line counts only under this discount type.
    options.DiscountType = kDiscountProduct;
    // Two at 100.00 less 10 % make 180.00 net, 41.40 tax and 221.40 gross.
    TRegInvoiceRecord& first = AddLine(Invoice, {23, "100.00", "123.00", kBasisNet, 2.0});
    first.SetDiscount(0.1);
    first.GetProduct()->GrossPrice = 0;  // stale: the nullified state derives it again
    // Three at 10.80 gross make 32.40, of which 30.00 is net and 2.40 tax. With the first line
    // this gives the 210.00, 43.80 and 253.80 expected below.
    AddLine(Invoice, {8, "10.00", "10.80", kBasisGross, 3.0});
    // Every after quantity is brought to 0, so each difference is the whole before amount with its
    // sign turned.
    Fill(true);
    ASSERT_EQ(Lines().GetActiveCount(), 2);
    EXPECT_EQ(Correction.GetNetValue(), -Invoice.GetNetValue());
    EXPECT_EQ(Correction.GetTaxAmount(), -Invoice.GetTaxAmount());
    EXPECT_EQ(Correction.GetGrossValue(), -Invoice.GetGrossValue());
    ExpectTotals("-210.00", "-43.80", "-253.80");
    EXPECT_EQ(Correction.GetPayer(), Correction.GetIssuer());
    const TCrtSubrecord& after = *Line(0).GetAfter();
    EXPECT_EQ(after.GetQuantity()->Quantity.GetValue(), 0.0);
    // Derived again from the net price, 100.00 and 23 %, although the invoice's own gross price
    // had been set to 0.
    EXPECT_EQ(after.GetProduct()->GrossPrice.GetValue(), Amount("123.00"));
    EXPECT_EQ(after.GrossAmount.GetValue(), 0);
    // The before state still holds what was invoiced, with the discount taken off.
    EXPECT_EQ(Line(0).GetBefore()->GrossAmount.GetValue(), Amount("221.40"));
}

// The before state keeps the invoice's prices after the discount; the price
// before the discount that an invoice shows beside it comes back exactly
// while the after state holds the invoice's prices, and as the nearest
// price that gives the kept one otherwise.
TEST_F(CorrectionOf, TheBeforeStatesPriceBeforeTheDiscount) {
    // KeptNet is what the before state stores, and ShownNet and ShownGross are what it should show
    // as the price before the discount. At 10 %, 249.99 is kept as 224.99.
    const struct {
        const char* What;
        TCalcMode Mode;
        TLineInput Input;
        double Discount;
        const char* AfterNet;  // the after state's new net price; null: unchanged
        const char* KeptNet;
        const char* ShownNet;
        const char* ShownGross;
    } cases[] = {
        {"mixed by net",
         kCalcMixed,
         {23, "249.99", "307.49"},
         0.1,
         nullptr,
         "224.99",
         "249.99",
         "307.49"},
        {"mixed by gross",
         kCalcMixed,
         {23, "249.99", "307.49", kBasisGross},
         0.1,
         nullptr,
         "224.99",
         "249.99",
         "307.49"},
        {"net", kCalcNet, {23, "249.99", "307.49"}, 0.1, nullptr, "224.99", "249.99", "307.49"},
        // A gross invoice keeps no net price.
        {"gross",
         kCalcGross,
         {23, "249.99", "307.49", kBasisGross},
         0.1,
         nullptr,
         "0.00",
         "249.99",
         "307.49"},
        {"changed after price",
         kCalcNet,
         {23, "249.99", "307.49"},
         0.1,
         "300.00",
         "224.99",
         "249.99",
         "276.74"},
        // 0.04 and 0.05 both come to 0.04 at 10 %: the unchanged after
        // state tells which; without it the nearer to 0.04 / 0.9 is shown.
        {"ambiguous, unchanged",
         kCalcNet,
         {23, "0.05", "0.06"},
         0.1,
         nullptr,
         "0.04",
         "0.05",
         "0.06"},
        {"ambiguous, changed", kCalcNet, {23, "0.05", "0.06"}, 0.1, "1.00", "0.04", "0.04", "0.05"},
        {"no discount",
         kCalcMixed,
         {23, "249.99", "307.49"},
         0.0,
         "300.00",
         "249.99",
         "249.99",
         "307.49"},
        {"full discount",
         kCalcNet,
         {23, "249.99", "307.49"},
         1.0,
         nullptr,
         "0.00",
         "249.99",
         "307.49"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Invoice.GetRecords()->RemoveAll();
        SetCalcMode(Invoice, c.Mode);
        Invoice.GetInvoiceData()->DiscountType = kDiscountProduct;
        // The discount goes onto the invoice line before Fill, because the price after it is what
        // the before state receives.
        AddLine(Invoice, c.Input).SetDiscount(c.Discount);
        Fill();
        const TCrtSubrecord& before = *Line(0).GetBefore();
        EXPECT_EQ(before.GetProduct()->NetPrice.GetValue(), Amount(c.KeptNet));
        // An unchanged line makes no difference.
        ExpectTotals("0.00", "0.00", "0.00");
        // Changing the after price takes away the exact original. The shown price is then worked
        // back from the kept one: 224.99 / 0.9 is 249.988..., which rounds to 249.99.
        if (c.AfterNet != nullptr) {
            TProduct& after = *Line(0).GetAfter()->GetProduct();
            after.NetPrice = Amount(c.AfterNet);
            after.GrossPrice = 0;
        }
        EXPECT_EQ(before.GetUndiscountedPrice(true), Amount(c.ShownNet));
        if (c.Mode != kCalcNet || c.AfterNet == nullptr) {
            EXPECT_EQ(before.GetUndiscountedPrice(false), Amount(c.ShownGross));
        }
        // The after state stores the price before the discount, so it shows its own price
        // directly, with nothing worked back.
        EXPECT_EQ(Line(0).GetAfter()->GetUndiscountedPrice(true),
                  Amount(c.AfterNet != nullptr ? c.AfterNet : c.Input.Net.c_str()));
    }
}

// A price typed before the discount is kept less the discount in the before
// state, as typed in the after state.
TEST_F(CorrectionOf, ATypedPriceBeforeTheDiscount) {
    Invoice.GetInvoiceData()->DiscountType = kDiscountProduct;
    AddLine(Invoice, {23, "249.99", "307.49"}).SetDiscount(0.1);
    Fill();
    TCrtSubrecord& before = *Line(0).GetBefore();
    TCrtSubrecord& after = *Line(0).GetAfter();
    // The flag tells which price is meant: true for net, false for gross. The before state takes
    // the 10 % off at once and keeps 270.00.
    before.SetUndiscountedPrice(Amount("300.00"), true);
    after.SetUndiscountedPrice(Amount("300.00"), true);
    EXPECT_EQ(before.GetProduct()->NetPrice.GetValue(), Amount("270.00"));
    EXPECT_EQ(after.GetProduct()->NetPrice.GetValue(), Amount("300.00"));
    // Reading gives the typed price back: 270.00 / 0.9 is 300.00.
    EXPECT_EQ(before.GetUndiscountedPrice(true), Amount("300.00"));
    before.SetUndiscountedPrice(Amount("0.05"), false);
    // A tenth off 0.05 leaves 0.045, which is kept as 0.04, as in the ambiguous cases of the
    // previous test.
    EXPECT_EQ(before.GetProduct()->GrossPrice.GetValue(), Amount("0.04"));
}

TEST_F(CorrectionOf, ARateChangeIsSeenOnTheLine) {
    AddLine(Invoice, {23, "100.00", "123.00"});
    Fill();
    EXPECT_FALSE(Lines().HasChangedTaxRates());
    // Only the after state gets the new rate. The before state keeps 23 %, and the change is found
    // by comparing the two.
    Line(0).GetAfter()->GetProduct()->TaxRate = 8;
    Line(0).GetAfter()->Recalculate();
    EXPECT_TRUE(Line(0).IsTaxRateChanged());
    EXPECT_TRUE(Lines().HasChangedTaxRates());
}

// --- Corrections by rate, figures worked out by hand ---

// One line of the corrected invoice and what the correction makes of it.
struct TRateChangeLine {
    // In percent, with -1 for an exempt line.
    double Rate;
    const char* Price;  // net in a net invoice and on a net basis, else gross
    double Quantity;
    double NewRate;
    const char* NewPrice;
    double NewQuantity;
};

// One rate of the correction: the differences of net, VAT and gross.
struct TCorrectionRateRow {
    double Rate;
    const char* Net;
    const char* Tax;
    const char* Gross;
};

// Lines says what is invoiced and then corrected, Rates what each rate must show, and Totals the
// sum of those rows.
struct TRateChangeCase {
    const char* Name;
    TCalcMode Mode;
    uint32_t Basis;
    std::vector<TRateChangeLine> Lines;
    std::vector<TCorrectionRateRow> Rates;  // highest rate first
    TCorrectionRateRow Totals;              // rate unused
};

// Found by the test framework when it prints the parameter. Without it a failing case would be
// shown as raw bytes instead of its name.
void PrintTo(const TRateChangeCase& c, std::ostream* out) {
    *out << c.Name;
}

class CorrectionByRate : public CorrectionOf,
                         public ::testing::WithParamInterface<TRateChangeCase> {};

// A line whose rate changes leaves its old rate with its whole before
// amounts and enters its new rate with its whole after amounts; each rate's
// VAT comes from that rate's own amounts. The totals, the amount due and the
// values the sales register reads by rate all agree.
TEST_P(CorrectionByRate, EachRateGetsItsOwnBeforeAndAfterAmounts) {
    const TRateChangeCase& c = GetParam();
    SetCalcMode(Invoice, c.Mode);
    // Tells which of the two prices the case gives. The other one is passed as 0 and must not
    // influence the result.
    const bool netPrice = c.Basis == kBasisNet;
    for (const TRateChangeLine& line : c.Lines)
        AddLine(Invoice, {line.Rate, netPrice ? line.Price : "0", netPrice ? "0" : line.Price,
                          c.Basis, line.Quantity});
    Fill();
    // The new rate, quantity and price all go in before the one Recalculate, since the amounts
    // depend on all three.
    for (int32_t i = 0; i < static_cast<int32_t>(c.Lines.size()); ++i) {
        const TRateChangeLine& line = c.Lines[static_cast<size_t>(i)];
        TCrtSubrecord& after = *Line(i).GetAfter();
        after.GetProduct()->TaxRate = line.NewRate;
        after.GetQuantity()->Quantity = line.NewQuantity;
        if (netPrice)
            after.GetProduct()->NetPrice = Amount(line.NewPrice);
        else
            after.GetProduct()->GrossPrice = Amount(line.NewPrice);
        after.Recalculate();
    }

    // Only the rates are collected; the null texts are not read. Their order matters, because the
    // rows are compared by position.
    std::vector<TCorrectionRateRow> got;
    for (int32_t i = 0; i < Correction.GetTaxRateCount(); ++i)
        got.push_back({Correction.GetTaxRate(i), nullptr, nullptr, nullptr});
    // Stops the test on a different number of rates, since the loop below indexes both vectors
    // with one counter.
    ASSERT_EQ(got.size(), c.Rates.size());
    for (size_t i = 0; i < c.Rates.size(); ++i) {
        const TCorrectionRateRow& row = c.Rates[i];
        SCOPED_TRACE(row.Rate);
        EXPECT_EQ(got[i].Rate, row.Rate);
        EXPECT_EQ(Correction.GetNetValueAtRate(row.Rate), Amount(row.Net));
        EXPECT_EQ(Correction.GetTaxAmountAtRate(row.Rate), Amount(row.Tax));
        EXPECT_EQ(Correction.GetGrossValueAtRate(row.Rate), Amount(row.Gross));
    }
    // The one-walk summary of the printout gives the same rows.
    const std::vector<TRateTotals> summary = Lines().ComputeRateTotals(false);
    // The same rows come from three sources: the values asked for rate by rate, this summary and
    // the register values further down. A change to one way of adding up has to be made in the
    // others too.
    ASSERT_EQ(summary.size(), c.Rates.size());
    for (size_t i = 0; i < c.Rates.size(); ++i) {
        SCOPED_TRACE(c.Rates[i].Rate);
        EXPECT_EQ(summary[i].Rate, c.Rates[i].Rate);
        EXPECT_EQ(summary[i].Net, Amount(c.Rates[i].Net));
        EXPECT_EQ(summary[i].Tax, Amount(c.Rates[i].Tax));
        EXPECT_EQ(summary[i].Gross, Amount(c.Rates[i].Gross));
    }
    ExpectTotals(c.Totals.Net, c.Totals.Tax, c.Totals.Gross);
    // A correction is due in full as its gross difference, so a change of rate at the same gross
    // price leaves 0.00 to pay.
    EXPECT_EQ(Correction.GetAmountDue(), Amount(c.Totals.Gross));
    const std::vector<TBasicInvoice::TRateValues> register_ = Correction.GetRateValues(false);
    ASSERT_EQ(register_.size(), c.Rates.size());
    for (size_t i = 0; i < c.Rates.size(); ++i) {
        EXPECT_EQ(register_[i].Rate, c.Rates[i].Rate);
        EXPECT_EQ(register_[i].Net, Amount(c.Rates[i].Net));
        EXPECT_EQ(register_[i].Tax, Amount(c.Rates[i].Tax));
        EXPECT_EQ(register_[i].Gross, Amount(c.Rates[i].Gross));
    }
}

// Each Totals row is the sum of its rate rows. In Gross23To5SameGross, -400.00 and 468.57 give
// 68.57 net, -92.00 and 23.43 give -68.57 tax, and the gross cancels out. The rates are listed
// from the highest down, with -1 for exempt last, since the test compares positions.
const TRateChangeCase kRateChangeCases[] = {
    // 400.00 net at 23 % corrected to 5 %: VAT 92.00 becomes 20.00.
    {"Net23To5",
     kCalcNet,
     kBasisNet,
     {{23, "400.00", 1, 5, "400.00", 1}},
     {{23, "-400.00", "-92.00", "-492.00"}, {5, "400.00", "20.00", "420.00"}},
     {0, "0.00", "-72.00", "-72.00"}},
    {"Net23ToExempt",
     kCalcNet,
     kBasisNet,
     {{23, "400.00", 1, -1, "400.00", 1}},
     {{23, "-400.00", "-92.00", "-492.00"}, {-1, "400.00", "0.00", "400.00"}},
     {0, "0.00", "-92.00", "-92.00"}},
    // 10 x 50.00 at 8 % (500.00 + 40.00) become 12 x 50.00 at 23 %
    // (600.00 + 138.00).
    {"Net8To23AndMore",
     kCalcNet,
     kBasisNet,
     {{8, "50.00", 10, 23, "50.00", 12}},
     {{23, "600.00", "138.00", "738.00"}, {8, "-500.00", "-40.00", "-540.00"}},
     {0, "100.00", "98.00", "198.00"}},
    {"NetUnchangedRate",
     kCalcNet,
     kBasisNet,
     {{23, "100.00", 2, 23, "100.00", 1}},
     {{23, "-100.00", "-23.00", "-123.00"}},
     {0, "-100.00", "-23.00", "-123.00"}},
    {"NetTwoRates",
     kCalcNet,
     kBasisNet,
     {{23, "100.00", 2, 23, "100.00", 1}, {8, "50.00", 4, 8, "50.00", 5}},
     {{23, "-100.00", "-23.00", "-123.00"}, {8, "50.00", "4.00", "54.00"}},
     {0, "-50.00", "-19.00", "-69.00"}},
    // The moved line's 400.00 and the other line's +100.00 are taxed
    // together at 5 %: 500.00 carry 25.00.
    {"NetMovedIntoAnotherLinesRate",
     kCalcNet,
     kBasisNet,
     {{23, "400.00", 1, 5, "400.00", 1}, {5, "100.00", 1, 5, "100.00", 2}},
     {{23, "-400.00", "-92.00", "-492.00"}, {5, "500.00", "25.00", "525.00"}},
     {0, "100.00", "-67.00", "33.00"}},
    // Gross 492.00 (400.00 + 92.00) corrected to 420.00 at 5 %.
    {"Gross23To5",
     kCalcGross,
     kBasisGross,
     {{23, "492.00", 1, 5, "420.00", 1}},
     {{23, "-400.00", "-92.00", "-492.00"}, {5, "400.00", "20.00", "420.00"}},
     {0, "0.00", "-72.00", "-72.00"}},
    // The gross price kept: 492.00 at 5 % hold 23.43 VAT (492 * 5 / 105).
    {"Gross23To5SameGross",
     kCalcGross,
     kBasisGross,
     {{23, "492.00", 1, 5, "492.00", 1}},
     {{23, "-400.00", "-92.00", "-492.00"}, {5, "468.57", "23.43", "492.00"}},
     {0, "68.57", "-68.57", "0.00"}},
    {"Gross23ToExempt",
     kCalcGross,
     kBasisGross,
     {{23, "492.00", 1, -1, "400.00", 1}},
     {{23, "-400.00", "-92.00", "-492.00"}, {-1, "400.00", "0.00", "400.00"}},
     {0, "0.00", "-92.00", "-92.00"}},
    // 10 x 54.00 at 8 % (500.00 + 40.00) become 12 x 54.00 = 648.00 at
    // 23 %, which hold 121.17 VAT (648 * 23 / 123 = 121.1707...).
    {"Gross8To23AndMore",
     kCalcGross,
     kBasisGross,
     {{8, "54.00", 10, 23, "54.00", 12}},
     {{23, "526.83", "121.17", "648.00"}, {8, "-500.00", "-40.00", "-540.00"}},
     {0, "26.83", "81.17", "108.00"}},
    {"GrossUnchangedRate",
     kCalcGross,
     kBasisGross,
     {{23, "123.00", 2, 23, "123.00", 1}},
     {{23, "-100.00", "-23.00", "-123.00"}},
     {0, "-100.00", "-23.00", "-123.00"}},
    {"GrossTwoRates",
     kCalcGross,
     kBasisGross,
     {{23, "123.00", 2, 23, "123.00", 1}, {8, "54.00", 4, 8, "54.00", 5}},
     {{23, "-100.00", "-23.00", "-123.00"}, {8, "50.00", "4.00", "54.00"}},
     {0, "-50.00", "-19.00", "-69.00"}},
    // Mixed: every state in full (400.00 / 92.00 / 492.00 before, 400.00 /
    // 20.00 / 420.00 after).
    {"Mixed23To5",
     kCalcMixed,
     kBasisNet,
     {{23, "400.00", 1, 5, "400.00", 1}},
     {{23, "-400.00", "-92.00", "-492.00"}, {5, "400.00", "20.00", "420.00"}},
     {0, "0.00", "-72.00", "-72.00"}},
    {"Mixed23ToExempt",
     kCalcMixed,
     kBasisNet,
     {{23, "400.00", 1, -1, "400.00", 1}},
     {{23, "-400.00", "-92.00", "-492.00"}, {-1, "400.00", "0.00", "400.00"}},
     {0, "0.00", "-92.00", "-92.00"}},
    {"Mixed8To23AndMore",
     kCalcMixed,
     kBasisNet,
     {{8, "50.00", 10, 23, "50.00", 12}},
     {{23, "600.00", "138.00", "738.00"}, {8, "-500.00", "-40.00", "-540.00"}},
     {0, "100.00", "98.00", "198.00"}},
    // On a gross basis the kept gross 492.00 splits at 5 % into 468.57 and
    // 23.43.
    {"MixedGrossBasis23To5",
     kCalcMixed,
     kBasisGross,
     {{23, "492.00", 1, 5, "492.00", 1}},
     {{23, "-400.00", "-92.00", "-492.00"}, {5, "468.57", "23.43", "492.00"}},
     {0, "68.57", "-68.57", "0.00"}},
    {"MixedUnchangedRate",
     kCalcMixed,
     kBasisNet,
     {{23, "100.00", 2, 23, "100.00", 1}},
     {{23, "-100.00", "-23.00", "-123.00"}},
     {0, "-100.00", "-23.00", "-123.00"}},
    {"MixedTwoRates",
     kCalcMixed,
     kBasisNet,
     {{23, "100.00", 2, 23, "100.00", 1}, {8, "50.00", 4, 8, "50.00", 5}},
     {{23, "-100.00", "-23.00", "-123.00"}, {8, "50.00", "4.00", "54.00"}},
     {0, "-50.00", "-19.00", "-69.00"}},
};

INSTANTIATE_TEST_SUITE_P(AllModes, CorrectionByRate, ::testing::ValuesIn(kRateChangeCases),
                         [](const ::testing::TestParamInfo<TRateChangeCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters and digits.
                             return std::string(info.param.Name);
                         });

// In a second currency a moved line's before and after amounts are converted
// under their own rates too: a quarter of each.
TEST_F(CorrectionOf, ARateChangeInASecondCurrency) {
    // Pairs each invoice mode with the conversion that goes with it: from the net for a net
    // invoice, each amount by itself for a mixed one.
    for (const auto& [mode, recalc] :
         {std::pair{kCalcNet, kRecalcFromNet}, std::pair{kCalcMixed, kRecalcEachAmount}}) {
        SCOPED_TRACE(mode);
        // A separate invoice and correction for each pair, in place of those of the fixture, so no
        // line or mode is carried over.
        TRegularInvoice invoice;
        SetCalcMode(invoice, mode);
        SetSecondCurrency(invoice, 1, 2, 4.0, 1, recalc);
        AddLine(invoice, {23, "400.00", "0", kBasisNet, 1.0});
        TCrtInvoice correction;
        invoice.FillCorrectionInvoice(correction, false);
        TCrtSubrecord& after = *correction.GetRecords()->GetRecord(0)->GetAfter();
        after.GetProduct()->TaxRate = 5;
        after.Recalculate();
        // The line leaves 23 % with its whole before net, -400.00, which is -100.00 at four to
        // one. It enters 5 % below with +400.00, or 100.00.
        EXPECT_EQ(correction.GetRecalcNetValueAtRate(23), Amount("-100.00"));
        EXPECT_EQ(correction.GetRecalcTaxAmountAtRate(23), Amount("-23.00"));
        EXPECT_EQ(correction.GetRecalcGrossValueAtRate(23), Amount("-123.00"));
        EXPECT_EQ(correction.GetRecalcNetValueAtRate(5), Amount("100.00"));
        EXPECT_EQ(correction.GetRecalcTaxAmountAtRate(5), Amount("5.00"));
        EXPECT_EQ(correction.GetRecalcGrossValueAtRate(5), Amount("105.00"));
        EXPECT_EQ(correction.GetRecalcNetValue(), 0);
        // The nets cancel out but the taxes do not: -23.00 and 5.00 leave -18.00, which is
        // therefore the gross as well.
        EXPECT_EQ(correction.GetRecalcTaxAmount(), Amount("-18.00"));
        EXPECT_EQ(correction.GetRecalcGrossValue(), Amount("-18.00"));
    }
}

TEST_F(CorrectionOf, ANetInvoiceTaxesEachRatesSumNotEachLine) {
    SetCalcMode(Invoice, kCalcNet);
    // Two equal lines on purpose: 23 % of 0.02 is 0.0046 and vanishes in rounding, while 23 % of
    // their joint 0.04 is 0.0092 and rounds to 0.01.
    AddLine(Invoice, {23, "0.02", "0.02"});
    AddLine(Invoice, {23, "0.02", "0.02"});
    Fill();
    CorrectQuantity(0, 2.0);
    CorrectQuantity(1, 2.0);
    // Each line's 0.02 would carry 0.00 tax; their 0.04 carries 0.01.
    EXPECT_EQ(Line(0).GetNetDifference(), Amount("0.02"));
    // Adding up the line differences would give no tax at all, so the totals of a net invoice must
    // not be built from them.
    EXPECT_EQ(Line(0).GetTaxDifference(), 0);
    EXPECT_EQ(Line(0).GetGrossDifference(), 0);
    ExpectTotals("0.04", "0.01", "0.05");
    // The gross difference is above 0, so the recipient has to pay and the issuer is paid, the
    // reverse of a reduction.
    EXPECT_EQ(Correction.GetPayer(), Correction.GetRecipient());
    EXPECT_EQ(Correction.GetPayee(), Correction.GetIssuer());
}

TEST_F(CorrectionOf, AnExemptRateTaxesNothingButKeepsItsGroup) {
    SetCalcMode(Invoice, kCalcNet);
    // Exempt (-1) and 0 % both carry no tax, but they are different rates and have to stay in
    // separate groups.
    AddLine(Invoice, {-1, "100.00", "100.00", kBasisNet, 2.0});
    AddLine(Invoice, {0, "10.00", "10.00"});
    Fill();
    CorrectQuantity(0, 1.0);
    // The 0 % line was not changed, yet its rate is still listed, with differences of 0.
    ASSERT_EQ(Correction.GetTaxRateCount(), 2);
    EXPECT_EQ(Correction.GetTaxRate(1), -1.0);
    EXPECT_EQ(Correction.GetTaxAmountAtRate(-1), 0);
    // One unit of 100.00 is taken back, and with no tax the gross equals the net.
    EXPECT_EQ(Correction.GetGrossValueAtRate(-1), Amount("-100.00"));
    EXPECT_EQ(Correction.GetGrossValueAtRate(0), 0);
}

TEST_F(CorrectionOf, TheBeforeStateIsNeverRecalculated) {
    AddLine(Invoice, {23, "100.00", "123.00", kBasisNet, 2.0});
    Fill();
    // The correction is switched from the mixed mode to net after it was filled, so the two states
    // now follow different modes.
    Correction.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
    Lines().RecalculateAll();
    const TCrtInvoiceRecord& line = Line(0);
    // Still the 246.00 stored in the mixed mode. The before state records what was invoiced, and
    // recalculating it would rewrite that.
    EXPECT_EQ(line.GetBefore()->GrossAmount.GetValue(), Amount("246.00"));
    EXPECT_EQ(line.GetAfter()->NetAmount.GetValue(), Amount("200.00"));
    // In a net invoice the after state stores only its net. A comparison of the gross amounts
    // would wrongly show -246.00 here.
    EXPECT_EQ(line.GetAfter()->GrossAmount.GetValue(), 0);
    // Only the nets are compared in a net invoice.
    ExpectTotals("0.00", "0.00", "0.00");
}

TEST_F(CorrectionOf, ANewBasisGivesTheOtherPriceAndNewAmounts) {
    AddLine(Invoice, {23, "100.00", "123.00"});
    Fill();
    TCrtInvoiceRecord& line = Line(0);
    // With the net basis still in force this price does not count. It becomes the leading one only
    // with the change of basis below.
    line.GetAfter()->GetProduct()->GrossPrice = Amount("246.00");
    // Switches every line to gross, derives the other price and recalculates: 246.00 / 1.23 is
    // 200.00 net, which leaves 46.00 tax.
    Lines().SetCalcBasis(kBasisGross);
    const TCrtSubrecord& after = *line.GetAfter();
    EXPECT_EQ(after.GetProduct()->CalcBy.GetValue(), static_cast<uint32_t>(kBasisGross));
    EXPECT_EQ(after.GetProduct()->NetPrice.GetValue(), Amount("200.00"));
    EXPECT_EQ(after.NetAmount.GetValue(), Amount("200.00"));
    EXPECT_EQ(after.TaxAmount.GetValue(), Amount("46.00"));
    EXPECT_EQ(after.GrossAmount.GetValue(), Amount("246.00"));
    // The before state keeps the basis it was invoiced on; only the after states are switched.
    EXPECT_EQ(line.GetBefore()->GetProduct()->CalcBy.GetValue(), static_cast<uint32_t>(kBasisNet));
    ExpectTotals("100.00", "23.00", "123.00");
}

TEST_F(CorrectionOf, CompletenessAndMissingDataBits) {
    AddLine(Invoice, {23, "1.00", "1.23"});
    Fill();
    Correction.GetData()->Number = u"FK 1";
    // The line has to differ from the invoice, because an unchanged one needs no reason and the
    // blank title below would go unnoticed.
    CorrectQuantity(0, 3.0);
    // The title of a line holds the reason for its correction.
    Line(0).Title = u"zła ilość";
    // The issuer and recipient are the parties; the corrected number is set.
    EXPECT_EQ(Correction.CheckBlanks(), 0u);
    Line(0).Title = u" ";
    EXPECT_FALSE(Line(0).IsComplete());
    EXPECT_EQ(Correction.CheckBlanks(), kBlankCorrectionLines);
    Line(0).Title = u"zła ilość";
    // The reason is back, so the bit now comes from the missing unit. Both kinds of gap are
    // reported with the same bit.
    Line(0).GetAfter()->GetProduct()->Unit = u"";
    EXPECT_EQ(Correction.CheckBlanks(), kBlankCorrectionLines);
    Line(0).IsDeleted = true;  // deleted lines do not count
    Correction.GetRecipient()->Address = u"";
    // The address is missing in the correction's own recipient, but it is reported under the bit
    // of the corrected purchaser, since the two are one party here.
    EXPECT_EQ(Correction.CheckBlanks(), kBlankCorrectedPurchaser);

    TCrtInvoice fresh;
    // A new correction has no lines, so the bit for incomplete lines is not set.
    EXPECT_EQ(fresh.CheckBlanks(), kBlankOwnNumber | kBlankCorrectedNumber | kBlankCorrectedSeller |
                                       kBlankCorrectedPurchaser);
}

// The prompt a new line is given, in either built-in interface language and
// whatever language is active, is no reason; a text that only holds it among
// other words is one.
TEST_F(CorrectionOf, ThePromptTextIsAMissingReason) {
    // The prompt is compared as a whole after the blanks around it are cut off, and by exact case.
    // The same words without the angle brackets, in capitals or followed by more text count as a
    // reason.
    const struct {
        std::u16string Title;
        bool Missing;
    } cases[] = {
        {u"", true},
        {u"  ", true},
        {u"<przyczyna korekty>", true},
        {u"<reason for correction>", true},
        {u" <przyczyna korekty>\t", true},
        {u"przyczyna korekty", false},
        {u"<PRZYCZYNA KOREKTY>", false},
        {u"<przyczyna korekty>: zła cena", false},
        {u"zła ilość", false},
    };
    AddLine(Invoice, {23, "1.00", "1.23"});
    Fill();
    Correction.GetData()->Number = u"FK 1";
    // Makes the line a corrected one, so that its reason is required at all.
    CorrectQuantity(0, 3.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(textconv::Utf16ToUtf8(c.Title));
        EXPECT_EQ(IsCorrectionReasonMissing(c.Title), c.Missing);
        Line(0).Title = c.Title;
        EXPECT_EQ(Line(0).IsComplete(), !c.Missing);
        // The title is the only thing that changes between cases, so any other bit would be a
        // fault of the preparation above.
        EXPECT_EQ(Correction.CheckBlanks(), c.Missing ? kBlankCorrectionLines : 0u);
    }
}

// A line of the corrected invoice that the correction leaves as it was
// needs no reason; any change of what the line shows makes it need one.
TEST_F(CorrectionOf, OnlyACorrectedLineNeedsAReason) {
    // Each entry changes one thing that the line shows. The first changes nothing and is the case
    // that must need no reason.
    const struct {
        const char* What;
        std::function<void(TCrtInvoiceRecord&)> Change;
    } cases[] = {
        {"nothing", [](TCrtInvoiceRecord&) {}},
        {"the quantity",
         [](TCrtInvoiceRecord& line) {
             line.GetAfter()->GetQuantity()->Quantity = 3.0;
             line.GetAfter()->Recalculate();
         }},
        {"the price",
         [](TCrtInvoiceRecord& line) {
             // Goes through the setter for the price before the discount, which the after state
             // stores as typed.
             line.GetAfter()->SetUndiscountedPrice(Amount("1.10"), true);
             line.GetAfter()->Recalculate();
         }},
        {"the rate",
         [](TCrtInvoiceRecord& line) {
             line.GetAfter()->GetProduct()->TaxRate = 8;
             line.GetAfter()->Recalculate();
         }},
        {"the unit", [](TCrtInvoiceRecord& line) { line.GetAfter()->GetProduct()->Unit = u"kg"; }},
        {"the product's name",
         [](TCrtInvoiceRecord& line) { line.GetAfter()->GetProduct()->Name = u"Usługa B"; }},
        {"the symbol",
         [](TCrtInvoiceRecord& line) { line.GetAfter()->GetProduct()->StatSymbol = u"62.01"; }},
        {"the discount",
         [](TCrtInvoiceRecord& line) {
             line.GetAfter()->SetDiscount(0.2);
             line.GetAfter()->Recalculate();
         }},
    };
    // A new invoice and correction for every case, so that the changes do not add up on one line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TRegularInvoice invoice;
        invoice.GetData()->Number = u"FV 9/2024";
        Complete(*invoice.GetIssuer(), true);
        Complete(*invoice.GetRecipient(), false);
        invoice.GetInvoiceData()->DiscountType = kDiscountProduct;
        // A discounted line: its before state keeps the price after the
        // discount, its after state the price before it.
        AddLine(invoice, {23, "249.99", "307.49"}).SetDiscount(0.1);
        // The second line is corrected and explained below, so a reported bit can come only from
        // the first one.
        AddLine(invoice, {8, "5.00", "5.40"});
        TCrtInvoice correction;
        invoice.FillCorrectionInvoice(correction, false);
        correction.GetData()->Number = u"FK 1";
        TCrtInvoiceRecordsList& lines = *correction.GetRecords();
        // The second line is corrected and has its reason.
        lines.GetRecord(1)->GetAfter()->GetQuantity()->Quantity = 2.0;
        lines.GetRecord(1)->GetAfter()->Recalculate();
        lines.GetRecord(1)->Title = u"zła ilość";
        c.Change(*lines.GetRecord(0));
        // Decided by the label of the entry, so renaming "nothing" in the table would turn the
        // expectation round.
        const bool changed = std::string(c.What) != "nothing";
        // The two states hold different stored prices from the start, 224.99 and 249.99. The check
        // has to allow for the discount, or the unchanged line would count as corrected.
        EXPECT_EQ(lines.GetRecord(0)->IsCorrected(), changed);
        EXPECT_EQ(lines.GetRecord(0)->LacksReason(), changed);
        EXPECT_EQ(correction.CheckBlanks(), changed ? kBlankCorrectionLines : 0u);
        // With a reason given, the changed line is complete. On the unchanged line the text does
        // no harm.
        lines.GetRecord(0)->Title = u"zła cena";
        EXPECT_EQ(correction.CheckBlanks(), 0u);
    }
}

TEST_F(CorrectionOf, DuplicatesNamesAndQuantityDifference) {
    TLineInput second{8, "5.00", "5.40"};
    second.Name = u"second";
    AddLine(Invoice, {23, "1.00", "1.23"});
    AddLine(Invoice, {23, "1.00", "1.23"});
    AddLine(Invoice, second);
    Fill();
    std::vector<WideString> names;
    // The flag asks for each name once, in the order of first appearance: the first two lines
    // share a name and give one entry.
    Correction.GetProductNames(names, true);
    EXPECT_EQ(names, (std::vector<WideString>{u"Item", u"second"}));
    Correction.GetProductNames(names, false);
    // Three names and not five, so the vector is emptied before it is filled.
    EXPECT_EQ(names.size(), 3u);

    // Deleted in the source but still in its list. The duplicate leaves it out, and the third line
    // moves up to index 1.
    Line(1).IsDeleted = true;
    TCrtInvoice copy;
    copy.MakeDuplicateOf(Correction, k2024_01_31);
    EXPECT_EQ(copy.GetData()->Duplicate.GetValue(), 1);
    ASSERT_EQ(copy.GetRecords()->GetActiveCount(), 2);
    // Copied lines are marked as new, since they belong to the duplicate and have no record of
    // their own yet.
    EXPECT_TRUE(copy.GetRecords()->GetRecord(1)->IsNew);
    EXPECT_EQ(copy.GetRecords()->GetRecord(1)->Name.GetValue(), u"second");
    EXPECT_EQ(copy.GetRecords()->GetRecord(1)->GetBefore()->GrossAmount.GetValue(), Amount("5.40"));

    struct TCase {
        double Before, After;
        bool BeforeDecimal, AfterDecimal;
        double Difference;
        bool Decimal;
    };
    // The difference is after less before, so 1.5 against 2.0 gives -0.5. It is marked as decimal
    // only if both quantities are, whatever its value: 2.25 in the last row is not.
    const TCase cases[] = {{2.0, 1.5, true, true, -0.5, true},
                           {2.0, 1.5, false, true, -0.5, false},
                           {1.0, 3.25, true, false, 2.25, false}};
    for (const TCase& c : cases) {
        TCrtInvoiceRecord& line = Line(0);
        line.GetBefore()->GetQuantity()->Quantity = c.Before;
        line.GetBefore()->GetQuantity()->Decimal = c.BeforeDecimal;
        line.GetAfter()->GetQuantity()->Quantity = c.After;
        line.GetAfter()->GetQuantity()->Decimal = c.AfterDecimal;
        // Asked for again in every case, after both quantities were set, since it is worked out
        // from the two states.
        const TProductQuantity& difference = *line.GetQuantityDifference();
        EXPECT_EQ(difference.Quantity.GetValue(), c.Difference);
        EXPECT_EQ(difference.Decimal.GetValue() != 0, c.Decimal);
        // The difference knows its line as parent although the line does not count it among its
        // children.
        EXPECT_EQ(difference.GetParent(), &line);
    }
}

// --- States and lines built directly ---

// A correction line of one state pair, already in the correction.
TCrtInvoiceRecord& AddCorrectionLine(TCrtInvoice& correction, double afterRate, bool deleted) {
    // The raw pointer is handed to the list and nothing here deletes it. The reference returned is
    // good only as long as the line stays in the correction.
    auto* line = new TCrtInvoiceRecord();
    correction.GetRecords()->AddItem(line);
    line->GetAfter()->GetProduct()->TaxRate = afterRate;
    // Only a flag: the line remains in the list, and the code that walks it has to skip it.
    line->IsDeleted = deleted;
    return *line;
}

TEST(CorrectionInvoice, RatesAreDistinctHighestFirstWithoutDeletedLines) {
    TCrtInvoice correction;
    for (double rate : {8.0, 0.0, 8.0, -1.0, 23.0})
        AddCorrectionLine(correction, rate, false);
    AddCorrectionLine(correction, 5.0, true);
    // Starts with a value that no line has, to show that CollectTaxRates replaces the content
    // instead of adding to it.
    std::vector<double> rates{99.0};
    correction.GetRecords()->CollectTaxRates(rates);
    // The repeated 8 appears once, the exempt -1 sorts last, and the 5 of the deleted line is
    // absent.
    EXPECT_EQ(rates, (std::vector<double>{23.0, 8.0, 0.0, -1.0}));
    EXPECT_EQ(correction.GetTaxRateCount(), 4);
    EXPECT_EQ(correction.GetTaxRate(3), -1.0);
    // An index outside the list gives 0, which is also a real rate, so callers have to go by
    // GetTaxRateCount.
    EXPECT_EQ(correction.GetTaxRate(4), 0.0);
    EXPECT_EQ(correction.GetTaxRate(-1), 0.0);
}

TEST(CorrectionInvoice, DiscountOfEachStateByTheDiscountType) {
    // Names a discount type and the discount that the after state must report under it.
    struct TCase {
        uint32_t Type;
        double After;
    };
    // Snapshot 0.1, recipient 0.2, document 0.3; the before state keeps its own.
    const TCase cases[] = {{kDiscountProduct, 0.1},
                           {kDiscountCustomer, 0.2},
                           {kDiscountOff, 0.0},
                           {kDiscountDocument, 0.3}};
    for (const TCase& c : cases) {
        TCrtInvoice correction;
        // The three possible sources get different values, 0.1, 0.2 and 0.3, so the result tells
        // which one was used.
        correction.GetInvoiceData()->DiscountType = c.Type;
        correction.GetInvoiceData()->Discount = 0.3;
        correction.GetRecipient()->Discount = 0.2;
        TCrtInvoiceRecord& line = AddCorrectionLine(correction, 23, false);
        line.GetBefore()->SetDiscount(0.1);
        line.GetAfter()->SetDiscount(0.1);
        // Holds for every type, even with discounts switched off: the before state repeats what
        // the invoice had granted.
        EXPECT_EQ(line.GetBefore()->GetDiscount(), 0.1) << c.Type;
        // The after state follows the correction's current type, so changing the type changes its
        // discount without touching the stored 0.1.
        EXPECT_EQ(line.GetAfter()->GetDiscount(), c.After) << c.Type;
    }
}

TEST(CorrectionInvoice, RecalculationByModeAndBasis) {
    // Basis matters only in the mixed mode. The first two cases give the amount of their mode
    // whatever basis is set, and zero the others.
    struct TCase {
        TCalcMode Mode;
        uint32_t Basis;
        const char* Net;
        const char* Gross;
        const char* Tax;
    };
    // 50.00 net / 61.50 gross at 23 %, 1.00005 units: in a net or gross
    // invoice the quantity is taken as 1.0001, so 50.005 and 61.50615 round
    // up; a mixed line multiplies the plain quantity (50.0025, 61.503075).
    const TCase cases[] = {
        {kCalcNet, kBasisNet, "50.01", "0", "0"},
        {kCalcGross, kBasisNet, "0", "61.51", "0"},
        {kCalcMixed, kBasisNet, "50.00", "61.50", "11.50"},
        {kCalcMixed, kBasisGross, "50.00", "61.50", "11.50"},
        {kCalcMixed, kBasisNone, "7.00", "8.00", "9.00"},    // kept
        {CalcModeOf(7), kBasisNet, "7.00", "8.00", "9.00"},  // kept
    };
    for (const TCase& c : cases) {
        TCrtInvoice correction;
        correction.GetInvoiceData()->CalcMode = StoredCalcMode(c.Mode);
        TCrtSubrecord& after = *AddCorrectionLine(correction, 23, false).GetAfter();
        TProduct& product = *after.GetProduct();
        product.NetPrice = Amount("50.00");
        product.GrossPrice = Amount("61.50");
        product.CalcBy = c.Basis;
        product.PriceDecimals = 2;
        after.GetQuantity()->Quantity = 1.00005;
        // Recognizable amounts put in beforehand: after the call they show whether a field was
        // calculated, set to 0 or left alone. They survive when the basis is none or the mode is
        // unknown.
        after.NetAmount = Amount("7.00");
        after.GrossAmount = Amount("8.00");
        after.TaxAmount = Amount("9.00");
        // In the mixed mode both bases come to 50.00 and 61.50 here, with the tax as what lies
        // between them, 11.50.
        after.Recalculate();
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " basis " << c.Basis);
        EXPECT_EQ(after.NetAmount.GetValue(), Amount(c.Net));
        EXPECT_EQ(after.GrossAmount.GetValue(), Amount(c.Gross));
        EXPECT_EQ(after.TaxAmount.GetValue(), Amount(c.Tax));
    }
}

TEST(CorrectionInvoice, PricesAfterDiscountByMode) {
    // In the net and gross modes the basis is ignored and the price of the other kind is 0. In the
    // mixed mode either basis gives both prices, and no basis gives neither.
    struct TCase {
        TCalcMode Mode;
        uint32_t Basis;
        const char* Net;
        const char* Gross;
    };
    // 100.00 / 123.00 less 10 %, one unit.
    const TCase cases[] = {{kCalcNet, kBasisGross, "90.00", "0"},
                           {kCalcGross, kBasisNet, "0", "110.70"},
                           {kCalcMixed, kBasisNet, "90.00", "110.70"},
                           {kCalcMixed, kBasisGross, "90.00", "110.70"},
                           {kCalcMixed, kBasisNone, "0", "0"}};
    for (const TCase& c : cases) {
        TCrtInvoice correction;
        correction.GetInvoiceData()->CalcMode = StoredCalcMode(c.Mode);
        // Without this type the discount set on the line below would have no effect on the prices.
        correction.GetInvoiceData()->DiscountType = kDiscountProduct;
        TCrtSubrecord& after = *AddCorrectionLine(correction, 23, false).GetAfter();
        TProduct& product = *after.GetProduct();
        product.NetPrice = Amount("100.00");
        product.GrossPrice = Amount("123.00");
        product.CalcBy = c.Basis;
        after.SetDiscount(0.1);
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " basis " << c.Basis);
        // These are worked out on request, with no Recalculate before them: 100.00 less 10 % is
        // 90.00, and 123.00 less 10 % is 110.70.
        EXPECT_EQ(after.GetNetPriceAfterDiscount(), Amount(c.Net));
        EXPECT_EQ(after.GetGrossPriceAfterDiscount(), Amount(c.Gross));
    }
}

}  // namespace
