// The all-documents list (kind 21) and the document-data list (kind 22) over
// documents of every class stored through the database client.

#include <gtest/gtest.h>

#include <algorithm>

#include "database/document_queries.h"
#include "database/invoice_list_queries.h"
#include "database/line_list_queries.h"
#include "database/payment_queries.h"
#include "document_fixture.h"
#include "framework/core/clock.h"
#include "support/test_database.h"

namespace document_queries_test {

using Dbstorage::QueryKind::kAllDocuments;
using Dbstorage::QueryKind::kDocumentData;

// Checks what the all-documents list and the document-data list return for documents stored
// through the client, reading the first through Table and the second through Values. Each test
// fills the storage itself, several through StoreSample, then compares whole rows, so the order of
// the rows counts as much as their contents. The expected rows carry literal ids, which depend on
// the order in which documents of a class are stored. Changing that order, or an amount or date in
// the sample, shifts the expectations of several tests at once.
class DocumentQueriesTest : public DocumentFixture {
  protected:
    // Documents of five classes, stored in this order: a VAT invoice with a
    // payment and a cash voucher, a receipt paid in cash, a daily report, a
    // pro forma duplicate, a correction note, an RR invoice, a correction
    // invoice that takes a line of 123.00 gross back to nothing (payment
    // information kept); then a remittance form of its own.
    void StoreSample() {
        // The callback runs after the head and the first line of 100.00 at 23 % are in place and
        // before Create, so whatever it adds is stored with the invoice. Its second line of 2 x
        // 50.00 at 8 % brings the totals to 200 net, 31 VAT and 231 gross.
        invoice = StoreInvoice(u"FV 1/2024", "2024-03-05", [](TRegularInvoice& i) {
            i.GetData()->Currency = 1;
            Terms(i, kPayTransfer, 14);
            i.GetInvoiceData()->PaymentInfoKept = true;
            AddPayment(i, "23", "2024-03-06");
            AddNetLine<TRegInvoiceRecord>(i.GetRecords(), {u"Stół", 8, "50", 2});
            // The voucher is made for Today() but then gets a fixed date of issue, so that it
            // falls inside the range 2024-03-05 to 2024-03-06 that the document-data test asks
            // for, whatever the clock says.
            TPaymentReceipt* kp = i.AddKP(Today());
            kp->GetData()->Number = u"KP 1/2024";
            kp->GetData()->IssueDate = ISOTextToDate("2024-03-06");
        });
        TReceipt r;
        Head(r, u"PAR 1/2024", "2024-03-06");
        Terms(r, kPaidInCash);
        AddGrossLine<TReceiptRecord>(r.GetRecords(), {u"Kawa", 23, "12.30", 2});
        receipt = Create(r);
        TDailyReport d;
        Head(d, u"RD 1/2024", "2024-03-07");
        AddNetLine<TDailyRecord>(d.GetRecords(), {u"Pieczywo", 8, "50"});
        daily = Create(d);
        proForma = StoreInvoice(u"FP 1/2024", "2024-02-28", [](TRegularInvoice& i) {
            i.GetData()->Kind = StoredKind(kDocProForma);
            i.GetData()->Duplicate = true;
        });
        TCrtNote note;
        Head(note, u"KOR 1/2024", "2024-03-02", u"Nabywca");
        crtNote = Create(note);
        TRRInvoice rr;
        Head(rr, u"RR 1/2024", "2024-03-01", u"Rolnik");
        AddNetLine<TRRInvoiceRecord>(rr.GetRecords(), {u"Jabłka", 7, "100"});
        rrInvoice = Create(rr);
        // This invoice is not stored; it only feeds the correction. PaymentInfoKept has to be set
        // before the fill, as the correction gets it from here, and its row is expected to show
        // what remains to be paid.
        TRegularInvoice corrected;
        AddNetLine<TRegInvoiceRecord>(corrected.GetRecords(), {u"Krzesło", 23, "100"});
        corrected.GetInvoiceData()->PaymentInfoKept = true;
        TCrtInvoice correction;
        corrected.FillCorrectionInvoice(correction, true);
        Head(correction, u"FK 1/2024", "2024-03-04", u"Odbiorca");
        // The lines come from FillCorrectionInvoice and not from NewLine, so the flag that makes
        // Create store them is set here. Without it the expected row of -100 net, -23 VAT and the
        // product name would have no stored line behind it.
        for (int32_t i = 0; i < correction.GetRecords()->GetCount(); ++i)
            correction.GetRecords()->GetItem(i)->IsNew = true;
        crtInvoice = Create(correction);
        TRemittanceForm form;
        Head(form, u"", "2024-03-08");
        Create(form);
    }

    // Ids returned by Create, 0 until StoreSample has run. They are counted per class: the first
    // invoice and the receipt both get 1, so an id identifies a document only together with its
    // type number.
    uint32_t invoice = 0, receipt = 0, daily = 0, proForma = 0, crtNote = 0, rrInvoice = 0,
             crtInvoice = 0;
};

TEST_F(DocumentQueriesTest, AllDocumentsWithoutPaymentColumns) {
    StoreSample();
    // Table puts two header rows first, then the documents by type number and id, not by date: the
    // pro forma of February follows the invoice of March because both are of type 15. The voucher
    // (type 39) and the remittance form (type 38) are stored too but have no row in this list.
    const std::vector<Lines> expected = {
        {"12:3", "151:3", "92:3", "93:6", "98:6", "94:8", "422:6", "153:5", "154:5", "155:5",
         "326:12", "157:10"},
        {"", "", "", "Sequential no", "Duplicate", "Issue date", "Customer", "Net total",
         "VAT total", "Gross total", "Currency", "Products"},
        {"15", "1", "1", "FV 1/2024", "0", "2024-03-05", "Odbiorca", "200", "31", "231", "PLN",
         "Krzesło\r\nStół\r\n"},
        {"15", "2", "6", "FP 1/2024", "1", "2024-02-28", "Odbiorca", "100", "23", "123", "",
         "Krzesło\r\n"},
        // A gross-priced receipt shows no tax: its net total is the gross.
        {"19", "1", "7", "PAR 1/2024", "0", "2024-03-06", "", "24.6", "0", "24.6", "", "Kawa\r\n"},
        {"25", "1", "10", "RD 1/2024", "0", "2024-03-07", "", "50", "4", "54", "", "Pieczywo\r\n"},
        {"31", "1", "4", "KOR 1/2024", "0", "2024-03-02", "Nabywca", "0", "0", "0", "", ""},
        {"32", "1", "3", "RR 1/2024", "0", "2024-03-01", "Rolnik", "100", "7", "107", "",
         "Jabłka\r\n"},
        {"45", "1", "5", "FK 1/2024", "0", "2024-03-04", "Odbiorca", "-100", "-23", "-123", "",
         "Krzesło\r\n"},
    };
    EXPECT_EQ(Table(kAllDocuments), expected);
    // Two entries: the dates need three, so none filters.
    EXPECT_EQ(Table(kAllDocuments, {"", "2030-01-01"}), expected);
}

TEST_F(DocumentQueriesTest, AllDocumentsWithPaymentColumns) {
    StoreSample();
    // The payment columns are placed among the others, not appended: two after the customer and
    // three after the gross total, making 17 columns instead of 12. Maturity is the date of issue
    // plus the term, 2024-03-05 and 14 days giving 2024-03-19. Remaining is filled only where
    // payment information is kept: the pro forma shows 0 although nothing of its 123 is paid.
    const std::vector<Lines> expected = {
        {"12:3", "151:3", "92:3", "93:6", "98:6", "94:8", "422:6", "166:12", "164:8", "153:5",
         "154:5", "155:5", "159:5", "160:5", "139:1", "326:12", "157:10"},
        {"", "", "", "Sequential no", "Duplicate", "Issue date", "Customer", "Payment",
         "Payment maturity", "Net total", "VAT total", "Gross total", "Paid", "Remaining", "",
         "Currency", "Products"},
        // Its KP of the whole amount records the money its payments record
        // in part: paid in full.
        {"15", "1", "1", "FV 1/2024", "0", "2024-03-05", "Odbiorca", "bank transfer", "2024-03-19",
         "200", "31", "231", "231", "0", "1", "PLN", "Krzesło\r\nStół\r\n"},
        {"15", "2", "6", "FP 1/2024", "1", "2024-02-28", "Odbiorca", "n/a", "1899-12-30", "100",
         "23", "123", "0", "0", "0", "", "Krzesło\r\n"},
        {"19", "1", "7", "PAR 1/2024", "0", "2024-03-06", "", "paid in cash", "1899-12-30", "24.6",
         "0", "24.6", "0", "0", "0", "", "Kawa\r\n"},
        {"25", "1", "10", "RD 1/2024", "0", "2024-03-07", "", "n/a", "1899-12-30", "50", "4", "54",
         "0", "0", "0", "", "Pieczywo\r\n"},
        {"31", "1", "4", "KOR 1/2024", "0", "2024-03-02", "Nabywca", "n/a", "1899-12-30", "0", "0",
         "0", "0", "0", "0", "", ""},
        {"32", "1", "3", "RR 1/2024", "0", "2024-03-01", "Rolnik", "n/a", "1899-12-30", "100", "7",
         "107", "0", "0", "0", "", "Jabłka\r\n"},
        // What remains of a correction invoice keeps its sign.
        {"45", "1", "5", "FK 1/2024", "0", "2024-03-04", "Odbiorca", "n/a", "1899-12-30", "-100",
         "-23", "-123", "0", "-123", "1", "", "Krzesło\r\n"},
    };
    // The fourth entry switches the payment columns on; the three empty ones before it hold the
    // places of the kinds and the two dates and filter nothing.
    EXPECT_EQ(Table(kAllDocuments, {"", "", "", "1"}), expected);
}

TEST_F(DocumentQueriesTest, AllDocumentsFilteredByKindsAndDates) {
    StoreSample();
    struct Case {
        Lines params;
        Lines rows;  // "type/id" of each row
    };
    // Entries are the kinds, then the first and last day, both inclusive: 2024-03-01 to 2024-03-06
    // keeps the RR invoice of the first day and the receipt of the last. Spaces around a kind are
    // ignored and the order of the kinds does not change that of the rows. A blank kinds text
    // means no filter, while one naming only unknown kinds, or only kinds 11 to 13, gives no rows.
    const Case cases[] = {
        {{"1;10"}, {"15/1", "25/1"}},
        {{"4;5"}, {"31/1", "45/1"}},
        {{" 7 ; 3 "}, {"19/1", "32/1"}},
        {{"   "}, {"15/1", "15/2", "19/1", "25/1", "31/1", "32/1", "45/1"}},
        {{"0;14;abc"}, {}},
        {{"11;12;13"}, {}},
        {{"", "2024-03-01", "2024-03-06"}, {"15/1", "19/1", "31/1", "32/1", "45/1"}},
        {{"1;6;7", "2024-03-06", "2024-03-31"}, {"19/1"}},
        {{"", "2024-03-09", "2024-03-31"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.params));
        Lines rows;
        const std::vector<Lines> table = Table(kAllDocuments, c.params);
        ASSERT_EQ(table[0].size(), 12u);
        // The first two rows are the column codes and the captions, so documents start at index 2.
        for (size_t r = 2; r < table.size(); ++r)
            rows.push_back(table[r][0] + "/" + table[r][1]);
        EXPECT_EQ(rows, c.rows);
    }
}

// A list asked for some documents only gives exactly the rows the full list
// gives for them, in the same order, and says so; a kind that cannot leaves
// the flag clear and lists everything.
TEST_F(DocumentQueriesTest, ListsOfSomeDocumentsGiveTheirRowsOfTheFullList) {
    StoreSample();
    // A second VAT invoice and a second remittance form, so that the stores
    // hold more than the one asked.
    StoreInvoice(u"FV 2/2024", "2024-03-09", [](TRegularInvoice& i) { i.GetData()->Kind = 1; });
    TRemittanceForm form;
    Head(form, u"", "2024-03-10");
    Create(form);
    // Goes to the server directly, because Table has no way to pass OnlyObjects or to read back
    // whether it was honoured.
    const auto run = [](int32_t kind, const Lines& params,
                        const std::optional<std::vector<TObjectKey>>& only, bool& honoured) {
        TQueryRequest request;
        request.Kind = kind;
        request.Params = params;
        request.OnlyObjects = only;
        TestDatabase().Server().ExecuteQuery(request);
        honoured = request.OnlyObjectsHonoured;
        std::vector<Lines> rows;
        const size_t columns = request.IdList.size();
        // The values come as one flat list, cut here into rows as wide as the column list. The
        // check for zero columns matters: with a step of 0 the loop would not advance.
        for (size_t i = 0; columns != 0 && i + columns <= request.ValueList.size(); i += columns)
            rows.emplace_back(request.ValueList.begin() + static_cast<std::ptrdiff_t>(i),
                              request.ValueList.begin() + static_cast<std::ptrdiff_t>(i + columns));
        return rows;
    };
    struct Kind {
        int32_t kind;
        Lines params;
        bool honours;
    };
    const Kind kinds[] = {
        {kAllDocuments, {"", "", "", "1"}, true},
        {kAllDocuments, {"", "", ""}, true},
        {kAllDocuments, {"1;4;5", "2024-03-02", "2024-03-06", "1"}, true},
        {Dbstorage::QueryKind::kVatInvoices, {"", "", "1"}, true},
        {Dbstorage::QueryKind::kVatInvoices, {"2024-03-05", "2024-03-05", "0"}, true},
        {Dbstorage::QueryKind::kReceipts, {"", "", "0"}, true},
        {Dbstorage::QueryKind::kProFormaInvoices, {"", "", "1"}, true},
        {Dbstorage::QueryKind::kRRInvoices, {"", "", "1"}, true},
        // The payment documents, read from their records or (the remittance
        // forms' CSV list) from the documents.
        {Dbstorage::QueryKind::kPaymentDocuments, {}, true},
        {Dbstorage::QueryKind::kPaymentDocuments, {"2024-03-01", "2024-03-07", "1"}, true},
        {Dbstorage::QueryKind::kIncomingVouchers, {}, true},
        {Dbstorage::QueryKind::kRemittanceForms, {}, true},
        {Dbstorage::QueryKind::kRemittanceFormsCsv, {}, true},
        // The lines are no list of documents.
        {Dbstorage::QueryKind::kVatInvoiceLines, {}, false},
    };
    // Covers an empty request, keys in another order than the list's, a repeated key and keys with
    // nothing stored. An empty vector differs from nullopt: it asks for no documents and must give
    // no rows, while nullopt asks for the full list.
    const std::vector<std::vector<TObjectKey>> subsets = {
        {},
        {{15, 1}},
        {{15, 3}, {15, 1}},
        {{45, 1}, {31, 1}, {15, 2}, {15, 2}},
        {{19, 1}, {25, 1}, {32, 1}},
        {{15, 9}, {99, 1}},  // an id and a type with nothing stored
        {{39, 1}},
        {{38, 2}, {15, 1}, {39, 1}},
        {{38, 1}, {38, 3}},
    };
    for (const Kind& k : kinds) {
        // Starts as true so that the check below proves the server's answer was read: a request
        // without OnlyObjects must come back with the flag clear.
        bool flag = true;
        const std::vector<Lines> full = run(k.kind, k.params, std::nullopt, flag);
        EXPECT_FALSE(flag);
        // An empty full list would make the comparisons below pass without testing anything.
        ASSERT_FALSE(full.empty()) << k.kind;
        for (const auto& subset : subsets) {
            SCOPED_TRACE(testing::PrintToString(k.params) + " kind " + std::to_string(k.kind) +
                         ", " + std::to_string(subset.size()) + " asked");
            const std::vector<Lines> some = run(k.kind, k.params, subset, flag);
            EXPECT_EQ(flag, k.honours);
            std::vector<Lines> expected;
            for (const Lines& row : full) {
                const TObjectKey key{SafeStrToInt(row[0]),
                                     static_cast<uint32_t>(SafeStrToInt(row[1]))};
                // The expectation is the full list filtered by the type and id in the first two
                // cells, so it keeps the list's order and gives a repeated key one row. Other
                // conditions still apply: for kinds 1;4;5 from 2024-03-02 to 2024-03-06, the
                // subset 45/1, 31/1, 15/2, 15/2 leaves 31/1 and then 45/1, as the pro forma is of
                // kind 6.
                if (!k.honours || std::find(subset.begin(), subset.end(), key) != subset.end())
                    expected.push_back(row);
            }
            EXPECT_EQ(some, expected);
        }
    }
}

// The lists load one document after another into the same tree: a
// document of another shape after a larger one (fewer lines, no payments, a
// part that is not stored, no lines at all) must show only what is its own,
// exactly as when it is listed alone.
TEST_F(DocumentQueriesTest, EachDocumentListsAsItDoesAlone) {
    // The largest document comes first, so anything left over in the tree would show in the later
    // ones. Its VAT is 23 + 8 + 1.58 (5 % of 31.50, rounded) = 32.58, and 231.50 net gives 264.08
    // gross.
    StoreInvoice(u"FV 1/2024", "2024-04-01", [](TRegularInvoice& i) {
        i.GetData()->Currency = 1;
        Terms(i, kPayTransfer, 14);
        i.GetInvoiceData()->PaymentInfoKept = true;
        AddPayment(i, "23", "2024-04-02");
        AddPayment(i, "100", "2024-04-03");
        AddNetLine<TRegInvoiceRecord>(i.GetRecords(), {u"Stół", 8, "50", 2});
        AddNetLine<TRegInvoiceRecord>(i.GetRecords(), {u"Lampa", 5, "10.5", 3});
        i.AddKP(Today())->GetData()->Number = u"KP 1/2024";
    });
    StoreInvoice(u"FV 2/2024", "2024-04-02",
                 [](TRegularInvoice& i) { i.GetData()->GetRecipient()->Name = u""; });
    const uint32_t third = StoreInvoice(u"FV 3/2024", "2024-04-03", [](TRegularInvoice& i) {
        i.GetData()->GetRecipient()->Name = u"Gone";
        i.GetInvoiceData()->PaymentInfoKept = true;
    });
    TRegularInvoice empty;
    Head(empty, u"FV 4/2024", "2024-04-04");
    Create(empty);
    StoreInvoice(u"FV 5/2024", "2024-04-05", [](TRegularInvoice& i) {
        i.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcGross);
        i.GetInvoiceData()->PaymentInfoKept = true;
        AddPayment(i, "7", "2024-04-05");
    });
    // The recipient of the third is no longer stored.
    const TBasicDataObject* data =
        storage->GetStore(ObjectType::kBasicDocumentData)->Get(DocumentDataOf(15, third));
    // Only the customer record is deleted; its id is read from the link in the invoice's data
    // part. The list must then show an empty customer, neither "Gone" nor the name from an earlier
    // document.
    storage->Delete(
        TCustomer().TypeId,
        static_cast<uint32_t>(SafeStrToInt(data->GetProperty(kRecipientLink)->GetUTF8Text())));

    // The parameters are built by a function because the dates stand in different places: after
    // the kinds in the all-documents list, first in the two others.
    struct Case {
        int32_t Kind;
        std::function<Lines(const std::string& from, const std::string& to)> Params;
    };
    const Case cases[] = {
        {kAllDocuments,
         [](auto& from, auto& to) {
             return Lines{"", from, to, "1"};
         }},
        {Dbstorage::QueryKind::kVatInvoices,
         [](auto& from, auto& to) {
             return Lines{from, to, "1"};
         }},
        {Dbstorage::QueryKind::kVatInvoiceLines,
         [](auto& from, auto& to) {
             return Lines{from, to, "1"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        std::vector<Lines> alone;
        // Each invoice has a day of its own, so a range of one day lists it alone. The days rise
        // with the ids, which is why the five single lists joined in this order must equal the
        // list of the whole period.
        for (const char* day :
             {"2024-04-01", "2024-04-02", "2024-04-03", "2024-04-04", "2024-04-05"}) {
            const std::vector<Lines> table = Table(c.Kind, c.Params(day, day));
            alone.insert(alone.end(), table.begin() + 2, table.end());
        }
        std::vector<Lines> all = Table(c.Kind, c.Params("2024-04-01", "2024-04-05"));
        all.erase(all.begin(), all.begin() + 2);
        EXPECT_EQ(all, alone);
    }
    // And what the rows hold: the later documents show none of the first
    // one's lines, payments, terms or recipient.
    const std::vector<Lines> expected = {
        {"15", "1", "1", "FV 1/2024", "0", "2024-04-01", "Odbiorca", "bank transfer", "2024-04-15",
         "231.5", "32.58", "264.08", "264.08", "0", "1", "PLN", "Krzesło\r\nStół\r\nLampa\r\n"},
        {"15", "2", "1", "FV 2/2024", "0", "2024-04-02", "", "n/a", "1899-12-30", "100", "23",
         "123", "0", "0", "0", "", "Krzesło\r\n"},
        {"15", "3", "1", "FV 3/2024", "0", "2024-04-03", "", "n/a", "1899-12-30", "100", "23",
         "123", "0", "123", "1", "", "Krzesło\r\n"},
        {"15", "4", "1", "FV 4/2024", "0", "2024-04-04", "", "n/a", "1899-12-30", "0", "0", "0",
         "0", "0", "0", "", ""},
        {"15", "5", "1", "FV 5/2024", "0", "2024-04-05", "Odbiorca", "n/a", "1899-12-30", "100",
         "23", "123", "7", "116", "1", "", "Krzesło\r\n"},
    };
    std::vector<Lines> all = Table(kAllDocuments, {"1", "", "", "1"});
    all.erase(all.begin(), all.begin() + 2);
    EXPECT_EQ(all, expected);
}

// The products cell is written from the stored bytes: it must read as the
// text the names give through UTF-16, every line kept in order (an empty
// name, repeats in other case), a malformed byte replaced.
TEST_F(DocumentQueriesTest, ProductsCellKeepsEveryNameAsTextReadsIt) {
    StoreInvoice(u"FV 1/2024", "2024-05-06", [](TRegularInvoice& i) {
        for (const char16_t* name : {u"", u"Stół", u"STÓŁ", u"stół", u"x"})
            AddNetLine<TRegInvoiceRecord>(i.GetRecords(), {name, 23, "1"});
        auto* last = dynamic_cast<TRegInvoiceRecord*>(
            i.GetRecords()->GetItem(i.GetRecords()->GetCount() - 1));
        ASSERT_NE(last, nullptr);
        // The byte C5 opens a two-byte sequence, but the letter A does not continue it, so it must
        // read as the replacement character (EF BF BD) with the A kept. The four bytes at the end
        // are a valid character outside the basic plane, a surrogate pair in UTF-16, and must come
        // back unchanged. The literal is split so that the A is not taken as a further hex digit.
        last->GetProduct()->Name.SetUTF8Text(
            "bad\xC5"
            "A \xF0\x9F\x98\x80");
    });
    const std::string expected =
        "Krzesło\r\n\r\nStół\r\nSTÓŁ\r\nstół\r\nbad\xEF\xBF\xBD"
        "A \xF0\x9F\x98\x80\r\n";
    const struct {
        int32_t Kind;
        Lines Params;
    } cases[] = {
        {kAllDocuments, {"", "", "", "1"}},
        {kAllDocuments, {}},
        {Dbstorage::QueryKind::kVatInvoices, {"2024-05-01", "2024-05-31", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        const std::vector<Lines> table = Table(c.Kind, c.Params);
        ASSERT_EQ(table.size(), 3u);
        // The column is found by its caption because its place varies: index 16 with the payment
        // columns, 11 without them.
        const auto column = std::find(table[1].begin(), table[1].end(), "Products");
        ASSERT_NE(column, table[1].end());
        EXPECT_EQ(table[2][static_cast<size_t>(column - table[1].begin())], expected);
    }
}

TEST_F(DocumentQueriesTest, AnEmptyDatabaseGivesTheColumnsAndNoRows) {
    // Without documents the two header rows remain, and "0" as the fourth entry leaves the payment
    // columns out. The document-data list has no header, so it is wholly empty.
    const std::vector<Lines> table = Table(kAllDocuments, {"", "", "", "0"});
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].size(), 12u);
    EXPECT_TRUE(Values(kDocumentData, {}).empty());
}

TEST_F(DocumentQueriesTest, DocumentDataByParameterCount) {
    StoreSample();
    // Each row is four values: type, id of the document's data part (not of the document), kind
    // and number. The invoice is stored first, so its data part is expected to have id 1.
    const Lines vat = {"15", std::to_string(DocumentDataOf(15, invoice)), "1", "FV 1/2024"};
    ASSERT_EQ(vat[1], "1");
    auto row = [this](int32_t type, uint32_t id, const char* kind, const char* number) {
        return Lines{std::to_string(type), std::to_string(DocumentDataOf(type, id)), kind, number};
    };
    const Lines kp = {"39", std::to_string(DocumentDataOf(39, 1)), "11", "KP 1/2024"};
    const Lines par = row(19, receipt, "7", "PAR 1/2024");
    const Lines rd = row(25, daily, "10", "RD 1/2024");
    const Lines note = row(31, crtNote, "4", "KOR 1/2024");
    const Lines rr = row(32, rrInvoice, "3", "RR 1/2024");
    const Lines fk = row(45, crtInvoice, "5", "FK 1/2024");
    const Lines form = {"38", std::to_string(DocumentDataOf(38, 1)), "13", ""};
    auto join = [](std::initializer_list<Lines> rows) {
        Lines all;
        for (const Lines& r : rows)
            all.insert(all.end(), r.begin(), r.end());
        return all;
    };
    struct Case {
        Lines params;
        Lines values;
    };
    // The number of parameters decides their meaning: one is the kinds, two are the dates, three
    // are kinds and dates, and none or four list everything. An empty kinds text gives nothing
    // here, unlike in the all-documents list, while an empty first date drops the date filter.
    // Rows follow the order of storing, so the voucher comes right after its invoice. The pro
    // forma is missing even from the unfiltered list.
    const Case cases[] = {
        {{}, join({vat, kp, par, rd, note, rr, fk, form})},
        {{"7;11"}, join({kp, par})},
        {{""}, {}},
        {{"2024-03-05", "2024-03-06"}, join({vat, kp, par})},
        {{"", "2024-03-06"}, join({vat, kp, par, rd, note, rr, fk, form})},
        {{"3;13;5", "2024-03-01", "2024-03-31"}, join({rr, fk, form})},
        {{"2024-03-02", "2024-03-04"}, join({note, fk})},
        {{"", "2024-03-01", "2024-03-31"}, {}},
        {{"1", "2024-03-01", "2024-03-31", "x"}, join({vat, kp, par, rd, note, rr, fk, form})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.params));
        EXPECT_EQ(Values(kDocumentData, c.params), c.values);
    }
}

TEST_F(DocumentQueriesTest, DocumentDataSkipsPartsOfNoKind) {
    // The data parts are inserted without a document around them. The valid kind comes last, with
    // id 3, to show that kinds 0 and 14 are passed over without ending the list; its row still
    // gives type 15, though no invoice is stored.
    for (uint32_t kind : {0u, 14u, 1u}) {
        TBasicDocumentData data(nullptr, 0, true);
        data.Kind = kind;
        data.Number = u"X";
        storage->Insert(data);
    }
    EXPECT_EQ(Values(kDocumentData, {}), (Lines{"15", "3", "1", "X"}));
}

}  // namespace document_queries_test
