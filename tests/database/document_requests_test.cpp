// Sub-actions 5 to 11 of action 51 through the database client: numbers
// borne by other documents and their deletion, the date ranges and counts of
// sale and payment documents, and the invoice of a payment document.

#include <gtest/gtest.h>

#include "database/document_requests.h"
#include "document_fixture.h"

namespace document_requests_test {

using namespace Network::ExAction;

class DocumentRequestsTest : public DocumentFixture {
  protected:
    // A number request; `kind` -1 leaves the kind out of the request.
    static std::string SeqNoCheck(int32_t exaction, uint32_t id, int32_t type,
                                  const char16_t* number, int32_t kind) {
        std::vector<std::pair<std::string, std::u16string>> items = {
            {"referentialdocumentid", UTF8ToUnicode_2(std::to_string(id))},
            {"referentialobjecttype", UTF8ToUnicode_2(std::to_string(type))},
            {"referentialseqno", number}};
        if (kind >= 0)
            items.emplace_back("referentialdocumentkind", UTF8ToUnicode_2(std::to_string(kind)));
        return Service(exaction, items);
    }
};

TEST_F(DocumentRequestsTest, WhetherAnotherDocumentOfTheKindBearsTheNumber) {
    const uint32_t invoice = StoreInvoice(u"FV 1/2024", "2024-03-05");
    StoreInvoice(u"FV 3/2024", "2024-03-05");
    TReceipt receipt;
    Head(receipt, u"PAR 1/2024", "2024-03-06");
    Create(receipt);
    StoreInvoice(u"FV 2/2024", "2024-03-05",
                 [](TRegularInvoice& i) { i.GetData()->Duplicate = true; });
    struct Case {
        uint32_t id;
        int32_t type;
        int32_t kind;  // -1: not in the request
        const char16_t* number;
        const char* reply;
    };
    const Case cases[] = {
        {0, 15, 1, u"FV 1/2024", "YES"},        // a new document
        {invoice, 15, 1, u"FV 1/2024", "NO"},   // its own number
        {invoice, 15, 1, u"FV 3/2024", "YES"},  // another of its kind
        {invoice, 15, 1, u"PAR 1/2024", "NO"},  // a receipt is another series
        {0, 19, 7, u"FV 1/2024", "NO"},         // an invoice is another series
        {0, 19, 7, u"PAR 1/2024", "YES"},
        {0, 15, 6, u"FV 1/2024", "NO"},  // a pro forma: same type, other kind
        {0, 15, 1, u"fv 1/2024", "NO"},  // letter case counts
        {0, 15, 1, u"FV 1/2024 ", "NO"},
        {0, 15, 1, u"FV 2/2024", "NO"},          // borne only by a duplicate
        {99, 15, 1, u"FV 1/2024", "YES"},        // an id the store lacks
        {invoice, 15, -1, u"FV 3/2024", "YES"},  // the stored document's kind
        {invoice, 15, -1, u"PAR 1/2024", "NO"},
        {0, 15, -1, u"FV 1/2024", "FAIL 7"},  // no kind known: refused
        {99, 15, -1, u"FV 1/2024", "FAIL 7"},
        {0, 15, 11, u"FV 1/2024", "FAIL 7"},  // a kind the type cannot have
        {0, 15, 0, u"FV 1/2024", "FAIL 7"},
        {invoice, 2, 1, u"FV 1/2024", "FAIL 7"},  // a type without a data part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.id << " " << c.type << " " << c.kind << " " << UnicodeToUTF8_2(c.number));
        EXPECT_EQ(SeqNoCheck(kIsSeqNoUsedElsewhere, c.id, c.type, c.number, c.kind), c.reply);
    }
    EXPECT_EQ(Service(kIsSeqNoUsedElsewhere,
                      {{"referentialseqno", u"FV 1/2024"}, {"referentialobjecttype", u"15"}}),
              "FAIL 7");
    EXPECT_EQ(Service(kDeleteOtherDocumentsWithSeqNo,
                      {{"referentialdocumentid", u"0"}, {"referentialobjecttype", u"15"}}),
              "FAIL 7");
}

// An invoice numbered 1, its correction numbered 2 and a KP numbered 3, then
// vouchers and corrections numbered like them: each kind numbers on its own, so
// neither save may take the other document for one it replaces.
TEST_F(DocumentRequestsTest, ADocumentNeverReplacesADocumentOfAnotherKind) {
    TRegularInvoice corrected;
    Head(corrected, u"1", "2024-03-04", u"Sklep Pod Lipą");
    AddNetLine<TRegInvoiceRecord>(corrected.GetRecords(), {u"Krzesło", 23, "100"});
    corrected.GetInvoiceData()->PaymentInfoKept = true;
    const uint32_t invoice = Create(corrected);
    TCrtInvoice correction;
    corrected.FillCorrectionInvoice(correction, true);
    Head(correction, u"2", "2024-03-05", u"Sklep Pod Lipą");
    for (int32_t i = 0; i < correction.GetRecords()->GetCount(); ++i)
        correction.GetRecords()->GetItem(i)->IsNew = true;
    const uint32_t crt = Create(correction);
    TPaymentReceipt voucher;
    voucher.GetData()->Kind = StoredKind(kDocKP);
    Head(voucher, u"3", "2024-03-06");
    const uint32_t kp = Create(voucher);

    struct Case {
        uint32_t id;
        int32_t type;
        int32_t kind;
        const char16_t* number;
    } cases[] = {
        {0, 39, StoredKind(kDocKP), u"1"},                 // a new KP 1 beside invoice 1
        {0, 39, StoredKind(kDocKP), u"2"},                 // ... and KP 2 beside the correction 2
        {kp, 39, StoredKind(kDocKP), u"2"},                // the stored KP 3 saved as KP 2
        {0, 39, StoredKind(kDocKW), u"3"},                 // a KW 3 beside KP 3
        {0, 45, StoredKind(kDocCorrectionInvoice), u"1"},  // a correction 1 beside invoice 1
        {crt, 45, StoredKind(kDocCorrectionInvoice), u"2"},
        {0, 15, StoredKind(kDocVat), u"2"},  // a VAT invoice 2 beside the correction 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.type << " " << c.kind << " " << UnicodeToUTF8_2(c.number));
        EXPECT_EQ(SeqNoCheck(kIsSeqNoUsedElsewhere, c.id, c.type, c.number, c.kind), "NO");
        EXPECT_EQ(SeqNoCheck(kOtherDocumentsWithSeqNo, c.id, c.type, c.number, c.kind), "");
        EXPECT_EQ(SeqNoCheck(kDeleteOtherDocumentsWithSeqNo, c.id, c.type, c.number, c.kind), "OK");
        EXPECT_TRUE(storage->Exists(15, invoice));
        EXPECT_TRUE(storage->Exists(45, crt));
        EXPECT_TRUE(storage->Exists(39, kp));
    }
    // Within the kind the stored document is found, named and deleted.
    const std::string kpLine = "39;" + std::to_string(kp);
    EXPECT_EQ(SeqNoCheck(kOtherDocumentsWithSeqNo, 0, 39, u"3", StoredKind(kDocKP)), kpLine);
    EXPECT_EQ(SeqNoCheck(kOtherDocumentsWithSeqNo, 0, 45, u"2", StoredKind(kDocCorrectionInvoice)),
              "45;" + std::to_string(crt));
    EXPECT_EQ(SeqNoCheck(kDeleteOtherDocumentsWithSeqNo, 0, 39, u"3", StoredKind(kDocKP)), "OK");
    EXPECT_FALSE(storage->Exists(39, kp));
    EXPECT_TRUE(storage->Exists(45, crt));
    EXPECT_TRUE(storage->Exists(15, invoice));
}

// Kinds whose templates read alike (the VAT and the VAT MP invoice both
// "FV/...") number in one series: the request names the others, and their
// documents then bear the number as well.
TEST_F(DocumentRequestsTest, KindsOfOneSeriesBearEachOthersNumbers) {
    const uint32_t vat = StoreInvoice(u"FV/1/2024", "2024-03-05");
    const uint32_t mp = StoreInvoice(u"FV/2/2024", "2024-03-05", [](TRegularInvoice& i) {
        i.GetData()->Kind = StoredKind(kDocVatMp);
    });
    const auto check = [](int32_t exaction, uint32_t id, int32_t kind, const char16_t* number,
                          const char16_t* series) {
        std::vector<std::pair<std::string, std::u16string>> items = {
            {"referentialdocumentid", UTF8ToUnicode_2(std::to_string(id))},
            {"referentialobjecttype", u"15"},
            {"referentialseqno", number},
            {"referentialdocumentkind", UTF8ToUnicode_2(std::to_string(kind))}};
        if (series != nullptr)
            items.emplace_back("seriesdocumenttypes", series);
        return Service(exaction, items);
    };
    struct Case {
        uint32_t id;
        int32_t kind;
        const char16_t* number;
        const char16_t* series;  // null: not in the request
        const char* reply;
    };
    const Case cases[] = {
        {0, StoredKind(kDocVat), u"FV/2/2024", nullptr, "NO"},  // each kind alone
        {0, StoredKind(kDocVat), u"FV/2/2024", u"2", "YES"},    // the VAT MP invoice bears it
        {0, StoredKind(kDocVatMp), u"FV/1/2024", u"1", "YES"},
        {mp, StoredKind(kDocVatMp), u"FV/2/2024", u"1", "NO"},  // its own number
        {vat, StoredKind(kDocVat), u"FV/1/2024", u"2;6", "NO"},
        {0, StoredKind(kDocVat), u"FV/3/2024", u"2", "NO"},
        {0, StoredKind(kDocVat), u"FV/2/2024", u"6", "NO"},  // a series without the VAT MP kind
        {0, StoredKind(kDocVat), u"FV/2/2024", u"2;x", "FAIL 7"},  // an entry that names no kind
        {0, StoredKind(kDocVat), u"FV/2/2024", u"0", "FAIL 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.id << " " << c.kind << " " << UnicodeToUTF8_2(c.number));
        EXPECT_EQ(check(kIsSeqNoUsedElsewhere, c.id, c.kind, c.number, c.series), c.reply);
    }
    EXPECT_EQ(check(kOtherDocumentsWithSeqNo, 0, StoredKind(kDocVat), u"FV/2/2024", u"2"),
              "15;" + std::to_string(mp));
    EXPECT_EQ(check(kDeleteOtherDocumentsWithSeqNo, 0, StoredKind(kDocVat), u"FV/2/2024", nullptr),
              "OK");
    EXPECT_TRUE(storage->Exists(15, mp));
    EXPECT_EQ(check(kDeleteOtherDocumentsWithSeqNo, 0, StoredKind(kDocVat), u"FV/2/2024", u"2"),
              "OK");
    EXPECT_FALSE(storage->Exists(15, mp));
    EXPECT_TRUE(storage->Exists(15, vat));
}

TEST_F(DocumentRequestsTest, DeletingTheOtherDocumentsTakesTheirPartsLinesAndPayments) {
    const uint32_t first = StoreInvoice(
        u"FV 7/2024", "2024-03-05", [](TRegularInvoice& i) { AddPayment(i, "10", "2024-03-06"); });
    TReceipt receipt;
    Head(receipt, u"FV 7/2024", "2024-03-06");
    AddGrossLine<TReceiptRecord>(receipt.GetRecords(), {u"Kawa", 23, "12.30"});
    Create(receipt);
    const uint32_t kept = StoreInvoice(u"FV 7/2024", "2024-03-07");
    const uint32_t other = StoreInvoice(u"FV 8/2024", "2024-03-07");
    const int32_t dataParts = storage->Count(ObjectType::kBasicDocumentData);

    EXPECT_EQ(
        SeqNoCheck(kDeleteOtherDocumentsWithSeqNo, kept, 15, u"FV 7/2024", StoredKind(kDocVat)),
        "OK");
    EXPECT_FALSE(storage->Exists(15, first));
    // The receipt bearing the number is of another kind: it stays.
    EXPECT_EQ(storage->Count(ObjectType::kReceipt), 1);
    EXPECT_EQ(storage->Count(ObjectType::kReceiptRecord), 1);
    EXPECT_EQ(storage->Count(ObjectType::kPayment), 0);
    EXPECT_TRUE(storage->Exists(15, kept));
    EXPECT_TRUE(storage->Exists(15, other));
    EXPECT_EQ(storage->Count(ObjectType::kRegInvoiceRecord), 2);
    EXPECT_EQ(storage->Count(ObjectType::kBasicDocumentData), dataParts - 1);
    EXPECT_EQ(SeqNoCheck(kIsSeqNoUsedElsewhere, kept, 15, u"FV 7/2024", StoredKind(kDocVat)), "NO");
    EXPECT_EQ(SeqNoCheck(kIsSeqNoUsedElsewhere, 0, 19, u"FV 7/2024", StoredKind(kDocReceipt)),
              "YES");
}

TEST_F(DocumentRequestsTest, DateRangesAndCounts) {
    EXPECT_EQ(Service(kSaleDocumentsDateRange), "1899-12-30\r\n1899-12-30");
    EXPECT_EQ(Service(kPaymentDocumentsDateRange), "1899-12-30\r\n1899-12-30");
    EXPECT_EQ(Service(kSaleDocumentCount), "0");
    EXPECT_EQ(Service(kPaymentDocumentCount), "0");

    // A date missing from the first, a middle and the last document.
    StoreInvoice(u"A", "1899-12-30");
    StoreInvoice(u"B", "2012-03-01");
    StoreInvoice(u"C", "1899-12-30");
    TReceipt receipt;
    Head(receipt, u"D", "2011-12-31");
    Create(receipt);
    StoreInvoice(u"E", "1899-12-30");
    for (uint32_t kind : {StoredKind(kDocKP), StoredKind(kDocKW)}) {
        TPaymentReceipt voucher;
        voucher.GetData()->Kind = kind;
        Head(voucher, u"K", kind == StoredKind(kDocKP) ? "2013-05-05" : "2013-01-02");
        Create(voucher);
    }
    TRemittanceForm form;
    Head(form, u"", "2013-02-02");
    Create(form);

    EXPECT_EQ(Service(kSaleDocumentsDateRange), "2011-12-31\r\n2012-03-01");
    EXPECT_EQ(Service(kSaleDocumentCount), "5");
    EXPECT_EQ(Service(kPaymentDocumentsDateRange), "2013-01-02\r\n2013-05-05");
    EXPECT_EQ(Service(kPaymentDocumentCount), "3");
}

TEST_F(DocumentRequestsTest, CountsOfOneKindAndTheYearsThatHoldSaleDocuments) {
    EXPECT_EQ(Service(kSaleDocumentYears), "");
    StoreInvoice(u"FV 1/2019", "2019-05-10");
    StoreInvoice(u"FV 1/2023", "2023-12-31");
    StoreInvoice(u"FV 1/2026", "2026-01-01");
    StoreInvoice(u"FV 2/2026", "2026-03-02");
    StoreInvoice(u"BEZ DATY", "1899-12-30");
    TReceipt receipt;
    Head(receipt, u"PAR 1/2021", "2021-06-01");
    Create(receipt);
    // A payment document's year is no sale document's year.
    TPaymentReceipt voucher;
    voucher.GetData()->Kind = StoredKind(kDocKP);
    Head(voucher, u"KP 1/2020", "2020-02-02");
    Create(voucher);

    EXPECT_EQ(Service(kSaleDocumentYears), "2019\r\n2021\r\n2023\r\n2026");
    struct Case {
        std::string kind;
        std::string count;
    };
    const Case cases[] = {
        {"1", "5"},  // the VAT invoices, the one without a date too
        {"7", "1"},  // the receipt
        {"2", "0"},  // no VAT MP invoice
        {"0", "6"},  // every sale document
    };
    for (const Case& c : cases)
        EXPECT_EQ(Service(kSaleDocumentCount, {{"documenttype", UTF8ToUnicode_2(c.kind)}}), c.count)
            << "kind " << c.kind;
    EXPECT_EQ(Service(kPaymentDocumentCount, {{"documenttype", u"11"}}), "1");
}

TEST_F(DocumentRequestsTest, TheInvoiceOfAnInvoiceDataPart) {
    const uint32_t invoice = StoreInvoice(u"FV 1/2024", "2024-03-05");
    TReceipt receipt;
    Head(receipt, u"PAR 1/2024", "2024-03-06");
    const uint32_t receiptId = Create(receipt);
    const uint32_t invoiceData = InvoiceDataOf(15, invoice);
    const uint32_t receiptData = InvoiceDataOf(19, receiptId);

    struct Case {
        std::u16string id;
        std::string reply;
    };
    const Case cases[] = {
        {UTF8ToUnicode_2(std::to_string(invoiceData)), "15;" + std::to_string(invoice)},
        {UTF8ToUnicode_2(std::to_string(receiptData)), "19;" + std::to_string(receiptId)},
        {u"999", "0;0"},
        {u"0", "0;0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Service(kParentOfPaymentDocument, {{"id", c.id}}), c.reply);
    EXPECT_EQ(Service(kParentOfPaymentDocument), "FAIL 7");

    EXPECT_EQ(Network::FindDocumentByData(*storage, DocumentDataOf(19, receiptId)).TypeId, 19);
    const Network::TDBServer::TObjectCoordinates none = Network::FindDocumentByData(*storage, 999);
    EXPECT_EQ(none.TypeId, 0);
    EXPECT_EQ(none.Id, 0u);
}

}  // namespace document_requests_test
