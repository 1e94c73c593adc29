// Base documents: the parts and their records, sameness, the totals interface
// of invoices, duplicates, correction references and party roles.

#include <gtest/gtest.h>

#include <typeinfo>

#include "framework/core/stream.h"
#include "framework/objects/object_factory.h"
#include "model/base_document.h"
#include "model/model_registration.h"
#include "model/new_document_dates.h"
#include "model/payment_terms.h"
#include "model/product.h"
#include "model_test_support.h"

namespace {

// Checks base documents from their stored bytes up to their behaviour as invoices. The first tests
// fix the order and width of the record fields and how shorter, older records are read. The rest
// build small test documents whose head owns a data part, which in turn owns the two parties, and
// follow values through comparing, duplicating and referring to a corrected invoice. Shallow
// documents, built without those parts, run through the same calls to show what is returned when a
// part is absent. Dates are day numbers, so this one is 365 less than that of 2024-01-31.
constexpr TDateTime k2023_01_31 = 44957.0;

// Integers are stored with the low byte first and texts after their length, with no field names in
// between. A field added, widened or moved shifts every byte behind it, so records already stored
// would be read wrongly.
TEST(DocumentData, RecordHoldsTheFieldsInBuildOrder) {
    TBasicDocumentData data;
    // Fills the issue date and the duplicate date with the day passed in, 45322, which is
    // 000000004021E640 as a stored double.
    SetNewDocumentDates(data, k2024_01_31);
    data.Id = 1;
    data.Kind = StoredKind(kDocVat);
    data.Number = u"FV 1/2024";
    data.IssuerLink = 5;
    data.RecipientLink = 6;
    // Most fields were not set here, so their bytes are the defaults of a new document: an
    // exchange rate of 1 over a denominator of 1, no rate date and empty texts.
    EXPECT_EQ(RecordHex(data),
              "01000000"
              "01000000"              // 92 kind
              "09465620312F32303234"  // 93 number (1-byte length)
              "000000004021E640"      // 94 issued today, 2024-01-31
              "00"
              "00"                // 95 place, 96 agreement
              "00000000"          // 97 printed by
              "00"                // 98 not a duplicate
              "000000004021E640"  // 99 duplicate date today
              "0000"              // 100 remarks (2-byte length)
              "00000000"
              "00"
              "00000000"          // 101 currency, 102, 103
              "000000000000F03F"  // 104 exchange rate 1
              "01000000"          // 105 denominator 1
              "0000000000000000"  // 106 no rate date
              "01000000"          // 107 each amount converted by itself
              "00000000"          // 108 language
              "05000000"
              "06000000"  // 109, 110 party links
              "00"
              "00");  // 111, 112
}

TEST(InvoiceData, RecordHoldsTheFieldsInBuildOrder) {
    TBasicInvoiceData data;
    SetNewDocumentDates(data, k2024_01_31);
    data.Id = 2;
    data.Discount = 0.1;
    data.DiscountType = 2;
    // The mixed mode and the mark that no term form is kept are defaults of the class; only the
    // id, the discount, its type and the VAT date were given values.
    EXPECT_EQ(RecordHex(data),
              "02000000"
              "00000000000000000000000000000000"  // 132..135
              "9A9999999999B93F"                  // 136 discount 0.1
              "02000000"                          // 137 discount type
              "000000004021E640"                  // 138 VAT date today
              "00"                                // 139 no payment information
              "03000000"                          // 140 mixed invoice
              "00000000");                        // 144 term form not kept
}

TEST(InvoiceData, OlderRecordsKeepTheDefaultsOfNewerFields) {
    TBasicInvoiceData written;
    written.PaymentInfoKept = true;
    written.CalcMode = 1;
    TMemoryStream full;
    written.WriteRecord(full);
    // Taken before the term form is set further down. Both shortened records are cut from these
    // bytes, and the newer field is written again into a separate stream.
    const std::string bytes = full.Bytes();
    // The record as FV191VRK11 wrote it: without fields 139, 140 and 144.
    TMemoryStream older(bytes.substr(0, bytes.size() - 9));
    TBasicInvoiceData read;
    // The version name tells the reader which fields to expect. The nine bytes cut off are one for
    // field 139 and four each for 140 and 144.
    read.ReadRecord(older, "FV191VRK11");
    // The reader has to stop exactly at the end; reading a field that this version lacked would
    // run past it.
    EXPECT_EQ(older.Position(), older.Size());
    EXPECT_EQ(read.PaymentInfoKept.GetValue(), 0);
    // The writer had set mode 1, but that field was cut off, so the default 3 of a new object
    // stays.
    EXPECT_EQ(read.CalcMode.GetValue(), 3u);
    EXPECT_EQ(read.PaymentTermForm.GetValue(), kTermFormNotKept);

    // As FV192VRK11 wrote it: 139 and 140, not the form of the term, which
    // the document then prints as the settings say.
    written.PaymentTermForm = kTermFormDueDate;
    // Only the four bytes of field 144 are cut, so 139 and 140 are still read from the record.
    TMemoryStream fv192(bytes.substr(0, bytes.size() - 4));
    TBasicInvoiceData read192;
    read192.ReadRecord(fv192, "FV192VRK11");
    EXPECT_EQ(fv192.Position(), fv192.Size());
    EXPECT_EQ(read192.CalcMode.GetValue(), 1u);
    EXPECT_EQ(read192.PaymentTermForm.GetValue(), kTermFormNotKept);
    TMemoryStream current;
    written.WriteRecord(current);
    // Writing leaves the stream at its end, so it is wound back before the record is read.
    current.Seek(0);
    TBasicInvoiceData read193;
    read193.ReadRecord(current, "FV193VRK11");
    EXPECT_EQ(read193.PaymentTermForm.GetValue(), kTermFormDueDate);

    read.Discount = 1.2;
    // The discount is a fraction held between 0 and 1: 1.2 is stored as 1 and -1 as 0.
    EXPECT_EQ(read.Discount.GetValue(), 1.0);
    read.Discount = -1.0;
    EXPECT_EQ(read.Discount.GetValue(), 0.0);
}

TEST(BasicInvoice, PartsInConstructionOrderAndNoneWhenShallow) {
    TTestSaleInvoice invoice;
    ASSERT_EQ(invoice.GetChildCount(), 3);
    EXPECT_EQ(invoice.GetChildAt(0)->TypeId, ObjectType::kBasicDocumentData);
    // Each part names the column of its owner that holds its link. The part order and these
    // columns have to match, or a part would be tied to the wrong link.
    EXPECT_EQ(invoice.GetChildAt(0)->LinkColumn, kDocumentDataLink);
    EXPECT_EQ(invoice.GetChildAt(1)->TypeId, ObjectType::kBasicInvoiceData);
    EXPECT_EQ(invoice.GetChildAt(1)->LinkColumn, kInvoiceDataLink);
    EXPECT_EQ(invoice.GetChildAt(2)->TypeId, ObjectType::kPaymentTerms);
    const TBasicDocumentData& data = invoice.Data();
    ASSERT_EQ(data.GetChildCount(), 2);
    // The parties are children of the document data, not of the invoice head. The head's accessors
    // pass through to the same objects.
    EXPECT_EQ(data.GetChildAt(0), invoice.GetIssuer());
    EXPECT_EQ(data.GetChildAt(0)->LinkColumn, kIssuerLink);
    EXPECT_EQ(data.GetChildAt(1), invoice.GetRecipient());
    EXPECT_EQ(data.GetChildAt(1)->LinkColumn, kRecipientLink);
    // The head's own record: the two part links, then the class's own.
    invoice.DataLink = 4;
    invoice.InvoiceDataLink = 5;
    // Four numbers of four bytes: the head's id, the links set to 4 and 5, and one more link of
    // the test class that is still 0.
    EXPECT_EQ(RecordHex(invoice),
              "00000000"
              "04000000"
              "05000000"
              "00000000");

    // Built without parts, the head still answers: the accessors give null, the kind reads as 0,
    // and the missing number is the one blank reported.
    TTestSaleInvoice shallow(true);
    EXPECT_EQ(shallow.GetChildCount(), 0);
    EXPECT_EQ(shallow.GetData(), nullptr);
    EXPECT_EQ(shallow.GetIssuer(), nullptr);
    EXPECT_EQ(StoredKind(shallow.GetKind()), 0u);
    EXPECT_EQ(shallow.CheckBlanks(), kBlankOwnNumber);
    EXPECT_FALSE(shallow.IsRecalculated());
}

TEST(BasicInvoice, FactoryBuildsTheRegisteredClasses) {
    // The factory knows only registered classes, so both registrations come before the first
    // object is built.
    RegisterPartyClasses();
    RegisterDocumentBaseClasses();
    const struct {
        uint32_t code;
        const std::type_info& type;
    } cases[] = {
        {ObjectType::kCustomer, typeid(TCustomer)},
        {ObjectType::kProduct, typeid(TProduct)},
        {ObjectType::kCustomersDirItem, typeid(TCustomersDirItem)},
        {ObjectType::kProductsDirItem, typeid(TProductsDirItem)},
        {ObjectType::kBasicDocumentData, typeid(TBasicDocumentData)},
        {ObjectType::kBasicInvoiceData, typeid(TBasicInvoiceData)},
        {ObjectType::kPaymentTerms, typeid(TPaymentTerms)},
    };
    for (const auto& c : cases) {
        const auto object = CreateDataObject(c.code, false);
        ASSERT_NE(object, nullptr) << c.code;
        EXPECT_EQ(typeid(*object), c.type) << c.code;
        EXPECT_EQ(object->TypeId, c.code);
    }
    EXPECT_EQ(CreateDataObject(ObjectType::kBasicDocumentData, false)->GetChildCount(), 2);
    EXPECT_EQ(CreateDataObject(ObjectType::kBasicDocumentData, true)->GetChildCount(), 0);
    // The codes of the two general document types give null, so a caller has to check the result
    // before using it.
    EXPECT_EQ(CreateDataObject(ObjectType::kBasicDocument, false), nullptr);
    EXPECT_EQ(CreateDataObject(ObjectType::kBasicInvoice, false), nullptr);
}

TEST(BasicDocument, SameNumberIgnoringCaseAndBlanksUnlessADuplicate) {
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool duplicateA;
        bool duplicateB;
        bool same;
    } cases[] = {
        {u"FV 1/2024", u"  fv 1/2024 ", false, false, true},
        {u"FV/Ż/1", u"fv/ż/1", false, false, true},
        {u"FV 1/2024", u"FV 2/2024", false, false, false},
        {u"FV 1/2024", u"FV 1/2024", true, false, false},
        {u"FV 1/2024", u"FV 1/2024", false, true, false},
    };
    // Blanks around the number and the case of its letters are ignored, Polish letters included:
    // "FV/Ż/1" equals "fv/ż/1". A duplicate on either side makes the two different.
    for (const auto& c : cases) {
        TTestSaleInvoice a;
        TTestSaleInvoice b;
        a.Data().Number = c.a;
        b.Data().Number = c.b;
        b.Data().Kind = StoredKind(kDocProForma);  // the kind is not compared
        a.Data().Duplicate = c.duplicateA;
        b.Data().Duplicate = c.duplicateB;
        EXPECT_EQ(a.IsSame(b), c.same) << c.duplicateA << c.duplicateB;
    }
    TTestSaleInvoice invoice;
    TProduct product;
    // An object of another class is not the same document, whatever it holds.
    EXPECT_FALSE(invoice.IsSame(product));
}

TEST(BasicDocument, BlankNumberIsReported) {
    TTestSaleInvoice invoice;
    // A number made only of a space and a tab counts as blank.
    invoice.Data().Number = u" \t";
    EXPECT_EQ(invoice.CheckBlanks(), kBlankOwnNumber);
    invoice.Data().Number = u"1";
    EXPECT_EQ(invoice.CheckBlanks(), 0u);
}

TEST(BasicInvoice, RecalculationNeedsTheFlagAndTwoCurrencies) {
    // A currency of 0 is missing and rules recalculation out. Equal currencies do not by
    // themselves: 2 and 2 still recalculate, while 1 and 1 do not.
    const struct {
        bool flag;
        uint32_t first;
        uint32_t second;
        bool recalculated;
    } cases[] = {{true, 1, 2, true},   {true, 2, 1, true},  {true, 2, 2, true}, {true, 1, 1, false},
                 {false, 1, 2, false}, {true, 0, 2, false}, {true, 2, 0, false}};
    for (const auto& c : cases) {
        TTestSaleInvoice invoice;
        invoice.Data().Recalculate = c.flag;
        invoice.Data().Currency = c.first;
        invoice.Data().RecalcCurrency = c.second;
        EXPECT_EQ(invoice.IsRecalculated(), c.recalculated) << c.first << "," << c.second;
    }
}

TEST(BasicInvoice, LargestAmountAndTheDefaultsOfTheTotals) {
    TTestSaleInvoice base;
    EXPECT_EQ(base.GetLargestAmount(), 0);
    // Unless a class says otherwise, the recipient pays and the issuer is paid.
    EXPECT_EQ(base.GetPayer(), base.GetRecipient());
    EXPECT_EQ(base.GetPayee(), base.GetIssuer());

    TTestTotalsInvoice invoice;
    invoice.GetData()->Recalculate = true;
    invoice.GetData()->Currency = 1;
    invoice.GetData()->RecalcCurrency = 2;
    // Net, tax and gross in the document's currency, then the same three in the second one:
    // 100.00, 23.00, 123.00 and 25.00, 5.75, 30.75.
    const Money documentTotals[] = {1000000, 230000, 1230000, 250000, 57500, 307500};
    std::copy(std::begin(documentTotals), std::end(documentTotals), invoice.Totals);
    EXPECT_EQ(invoice.GetLargestAmount(), 1230000);
    invoice.Totals[3] = 99990000;  // counted only while recalculated
    EXPECT_EQ(invoice.GetLargestAmount(), 99990000);
    invoice.GetData()->Recalculate = false;
    EXPECT_EQ(invoice.GetLargestAmount(), 1230000);

    // A correction: the largest of negative totals.
    const Money correction[] = {-1000000, -230000, -1230000, 0, 0, 0};
    std::copy(std::begin(correction), std::end(correction), invoice.Totals);
    // Compared with their signs, -23.00 is the largest of -100.00, -23.00 and -123.00. The flag
    // was cleared above, so the three zeros of the second currency do not take part.
    EXPECT_EQ(invoice.GetLargestAmount(), -230000);
    EXPECT_EQ(invoice.GetAmountDue(), -1230000);
    // The amount due is the gross with its sign, and the balance is its opposite here.
    EXPECT_EQ(invoice.GetBalanceAmount(), 1230000);
}

TEST(BasicInvoice, DuplicateCopiesTheValuesAndMarksItself) {
    TTestSaleInvoice source;
    SetNewDocumentDates(source, k2023_01_31);
    source.DataLink = 11;
    source.Data().Number = u"FV 7/2023";
    source.GetRecipient()->Name = u"Kupiec";
    source.GetInvoiceData()->PaymentInfoKept = true;
    source.GetInvoiceData()->Discount = 0.05;
    source.Terms().Count = 30;

    TTestSaleInvoice duplicate;
    duplicate.DataLink = 21;
    // The date passed in becomes the duplicate date, while the issue date stays that of the
    // source.
    duplicate.MakeDuplicateOf(source, k2024_01_31);
    EXPECT_EQ(duplicate.Data().Number.GetUTF8Text(), "FV 7/2023");
    EXPECT_EQ(duplicate.Data().IssueDate.GetValue(), k2023_01_31);
    EXPECT_EQ(duplicate.GetRecipient()->Name.GetUTF8Text(), "Kupiec");
    EXPECT_EQ(duplicate.GetInvoiceData()->Discount.GetValue(), 0.05);
    EXPECT_EQ(duplicate.Terms().Count.GetValue(), 30);
    EXPECT_EQ(duplicate.DataLink.GetValue(), 21u);  // links are not copied
    EXPECT_EQ(duplicate.Data().Duplicate.GetValue(), 1);
    EXPECT_EQ(duplicate.Data().DuplicateDate.GetValue(), k2024_01_31);
    // The source had this flag set, but it is cleared rather than copied.
    EXPECT_EQ(duplicate.GetInvoiceData()->PaymentInfoKept.GetValue(), 0);
    // The numbers are equal; the duplicate mark alone makes the documents differ.
    EXPECT_FALSE(duplicate.IsSame(source));
    // The source is untouched.
    EXPECT_EQ(source.Data().Duplicate.GetValue(), 0);

    TTestTotalsInvoice otherClass;
    // A source of another class is ignored altogether: nothing is copied and the target is not
    // marked as a duplicate.
    otherClass.MakeDuplicateOf(source, k2024_01_31);
    EXPECT_EQ(otherClass.GetData()->Duplicate.GetValue(), 0);
    EXPECT_TRUE(otherClass.GetData()->Number.IsEmpty());
}

TEST(BasicInvoice, CorrectionReferenceTakesNumberDateAndParty) {
    TTestSaleInvoice invoice;
    invoice.Data().Number = u"FV 3/2024";
    invoice.Data().IssueDate = k2023_01_31;
    invoice.GetIssuer()->Name = u"Sprzedawca";
    invoice.GetRecipient()->Name = u"Nabywca";

    TTestCorrectionNote sameRecipient;
    // The flag chooses whom the note is addressed to: true takes the invoice's recipient, false
    // its issuer.
    invoice.FillCorrectionReference(sameRecipient, true);
    EXPECT_EQ(sameRecipient.Corrected->Number.GetUTF8Text(), "FV 3/2024");
    EXPECT_EQ(sameRecipient.Corrected->IssueDate.GetValue(), k2023_01_31);
    EXPECT_EQ(sameRecipient.GetRecipient()->Name.GetUTF8Text(), "Nabywca");

    TTestCorrectionNote toIssuer;
    invoice.FillCorrectionReference(toIssuer, false);
    EXPECT_EQ(toIssuer.GetRecipient()->Name.GetUTF8Text(), "Sprzedawca");
}

TEST(BasicInvoice, MissingPartiesAreNeverDereferenced) {
    // A daily report names no recipient: the correction keeps its own.
    TTestDailyReport report;
    report.GetData()->Number = u"R 1";
    report.GetIssuer()->Name = u"Sklep";
    TTestCorrectionNote note;
    // A name set beforehand shows whether the call overwrote the recipient or left it alone.
    note.GetRecipient()->Name = u"Stary";
    report.FillCorrectionReference(note, true);
    EXPECT_EQ(note.Corrected->Number.GetUTF8Text(), "R 1");
    EXPECT_EQ(note.GetRecipient()->Name.GetUTF8Text(), "Stary");
    EXPECT_EQ(report.GetPayer(), nullptr);
    // Accepts the null payer and counts it as a party without a discount.
    EXPECT_EQ(PartyDiscount(report.GetPayer()), 0.0);
    // Every party prints in the drawer block of a daily report.
    TCustomer anyone;
    EXPECT_EQ(anyone.GetPartyRole(&report), kDrawerRole);

    // A shallow source has no parties and no data at all.
    TTestSaleInvoice shallow(true);
    // With no data to read, the call changes nothing, so the note still holds the number and the
    // recipient from before.
    shallow.FillCorrectionReference(note, true);
    EXPECT_EQ(note.Corrected->Number.GetUTF8Text(), "R 1");
    EXPECT_EQ(note.GetRecipient()->Name.GetUTF8Text(), "Stary");
}

TEST(BasicDocument, PartyRolesFollowSupplierAndPurchaser) {
    TTestSaleInvoice invoice;
    TCustomer& issuer = *invoice.GetIssuer();
    TCustomer& recipient = *invoice.GetRecipient();
    TCustomer copy;
    // Gives an equal party that is a different object. Roles go by identity, so this copy has none
    // in the invoice.
    copy.CopyValues(issuer, false, true);
    const struct {
        // For the VAT RR kind the roles are turned round: the recipient prints as the drawer and
        // the issuer as the recipient.
        TDocumentKind kind;
        int issuerRole;
        int recipientRole;
    } cases[] = {{kDocVat, kDrawerRole, kRecipientRole},
                 {kDocProForma, kDrawerRole, kRecipientRole},
                 {kDocVatRR, kRecipientRole, kDrawerRole}};
    for (const auto& c : cases) {
        invoice.Data().Kind = StoredKind(c.kind);
        EXPECT_EQ(issuer.GetPartyRole(&invoice), c.issuerRole) << StoredKind(c.kind);
        EXPECT_EQ(recipient.GetPartyRole(&invoice), c.recipientRole) << StoredKind(c.kind);
        EXPECT_EQ(copy.GetPartyRole(&invoice), kNotAParty) << c.kind;  // identity, not content
    }
    // A document that names no supplier or purchaser has no party blocks.
    TTestTotalsInvoice plain;
    EXPECT_EQ(plain.GetIssuer()->GetPartyRole(&plain), kNotAParty);
}

}  // namespace
