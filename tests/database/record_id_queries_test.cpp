// The record-id kinds against the real server: a regular invoice's lines
// saved through the client and listed (and loaded back by its line list)
// through kind 6; the lines of receipts, margin invoices, daily reports and
// RR invoices and the payments, cash vouchers and remittance forms of an
// invoice stored and loaded back through their kinds; and every record-id
// kind over records of small test classes, which can change owner.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app_server_fixture.h"
#include "database/query_catalogue.h"
#include "document_query_fixture.h"
#include "framework/core/clock.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/typed_properties.h"
#include "model/correction_invoice.h"
#include "model/daily_report.h"
#include "model/invoice_builder.h"
#include "model/margin_invoice.h"
#include "model/payment.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "object_tree_values.h"
#include "query_table.h"
#include "support/scoped_class_registrations.h"
#include "support/test_database.h"

namespace record_id_queries_test {

namespace Kind = Dbstorage::QueryKind;

class RecordIdQueriesTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterSaleDocumentClasses();
        RegisterCorrectionClasses();
    }

    // A VAT invoice with one line per name, stored through the client.
    std::unique_ptr<TRegularInvoice> StoreInvoice(const std::vector<std::u16string>& names) {
        auto invoice = std::make_unique<TRegularInvoice>();
        invoice->GetData()->Number = u"FV/" + std::u16string(1, u'0' + names.size());
        for (const std::u16string& name : names) {
            TRegInvoiceRecord& line =
                AddLine(*invoice, {.Rate = 23, .Net = "10", .Gross = "12.3", .Name = name});
            line.IsNew = true;
        }
        invoice->CreateWithChildren(*client, std::nullopt, std::nullopt);
        return invoice;
    }

    static Lines LineIds(const TRegularInvoice& invoice) {
        Lines ids;
        for (int32_t i = 0; i < invoice.GetRecords()->GetCount(); ++i)
            ids.push_back(std::to_string(invoice.GetRecords()->GetItem(i)->Id));
        return ids;
    }
};

TEST_F(RecordIdQueriesTest, KindSixListsTheLinesOfOneInvoiceDataPart) {
    const auto first = StoreInvoice({u"krzesło", u"stół", u"lampa"});
    const auto second = StoreInvoice({u"szafa", u"regał"});
    const std::string firstData = std::to_string(first->GetRegularData()->Id);
    const std::string secondData = std::to_string(second->GetRegularData()->Id);
    ASSERT_NE(firstData, secondData);

    const TQueryTable lines = RunQueryTable(Kind::kRegularInvoiceLineIds, {firstData, "16"});
    EXPECT_EQ(lines, (TQueryTable{{"211"}, {""}, {"3"}, {{"1"}, {"2"}, {"3"}}}));
    EXPECT_EQ(LineIds(*first), (Lines{"1", "2", "3"}));
    EXPECT_EQ(RunQueryTable(Kind::kRegularInvoiceLineIds, {secondData}).Rows,
              (std::vector<Lines>{{"4"}, {"5"}}));
}

TEST_F(RecordIdQueriesTest, AnInvoiceLoadsItsLinesBackAndKeepsTheirOrderAcrossEdits) {
    const auto stored = StoreInvoice({u"krzesło", u"stół", u"lampa"});

    TRegularInvoice loaded;
    loaded.Id = stored->Id;
    loaded.LoadFrom(client->RequiredServer(), 0);
    TRegularInvoiceRecordsList& lines = *loaded.GetRecords();
    ASSERT_EQ(lines.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const auto& line = static_cast<TRegInvoiceRecord&>(*lines.GetItem(i));
        const auto& original = static_cast<TRegInvoiceRecord&>(*stored->GetRecords()->GetItem(i));
        EXPECT_EQ(line.Id, original.Id);
        EXPECT_EQ(line.GetProduct()->Name.GetText(), original.GetProduct()->Name.GetText());
        EXPECT_EQ(line.Owner.GetValue(), loaded.GetRegularData()->Id);
    }
    EXPECT_EQ(loaded.GetGrossValue(), stored->GetGrossValue());
    EXPECT_EQ(loaded.GetGrossValue(), Amount("36.9"));

    // Drop the middle line, add one in front, save: the stored order is the
    // index's, which files a new line at the end of its owner's list.
    lines.Remove(lines.GetItem(1));
    TRegInvoiceRecord& added =
        AddLine(loaded, {.Rate = 8, .Net = "100", .Gross = "108", .Name = u"biurko"});
    added.IsNew = true;
    loaded.SaveWithChildren(*client, false, std::nullopt);

    TRegularInvoice again;
    again.Id = stored->Id;
    again.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(LineIds(again), (Lines{"1", "3", "4"}));
    EXPECT_EQ(static_cast<TRegInvoiceRecord&>(*again.GetRecords()->GetItem(2))
                  .GetProduct()
                  ->Name.GetText(),
              u"biurko");
    EXPECT_EQ(again.GetGrossValue(), Amount("132.6"));
    EXPECT_EQ(storage->Count(ObjectType::kRegInvoiceRecord), 3);
}

// The lines of a correction invoice made from a stored invoice by the
// correction builder, saved through the client: kind 31 lists them by the
// correction's data part, and the correction loads them back in that order.
TEST_F(RecordIdQueriesTest, KindThirtyOneListsACorrectionsLinesAndLoadsThemBackInOrder) {
    const auto invoice = StoreInvoice({u"krzesło", u"stół", u"lampa"});
    const auto unrelated = StoreInvoice({u"szafa"});
    TCrtInvoice correction;
    correction.GetData()->Number = u"FK/1";
    invoice->FillCorrectionInvoice(correction, false);
    // One chair less on the first line.
    TCrtSubrecord& after = *correction.GetRecords()->GetRecord(0)->GetAfter();
    after.GetQuantity()->Quantity = 0.0;
    after.Recalculate();
    correction.CreateWithChildren(*client, std::nullopt, std::nullopt);
    TCrtInvoice other;
    other.GetData()->Number = u"FK/2";
    unrelated->FillCorrectionInvoice(other, true);
    other.CreateWithChildren(*client, std::nullopt, std::nullopt);
    const std::string owner = std::to_string(correction.GetCorrectionData()->Id);

    EXPECT_EQ(RunQueryTable(Kind::kCrtInvoiceLineIds, {owner, "45"}),
              (TQueryTable{{"1121"}, {""}, {"3"}, {{"1"}, {"2"}, {"3"}}}));
    EXPECT_EQ(
        RunQueryTable(Kind::kCrtInvoiceLineIds, {std::to_string(other.GetCorrectionData()->Id)})
            .Rows,
        (std::vector<Lines>{{"4"}}));

    const auto names = [](const TCrtInvoice& document) {
        std::vector<std::pair<uint32_t, std::u16string>> lines;
        const TCrtInvoiceRecordsList& list = *document.GetRecords();
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            const TCrtInvoiceRecord& line = *list.GetRecordIncludingDeleted(i);
            lines.emplace_back(line.Id, line.Name.GetValue());
        }
        return lines;
    };
    TCrtInvoice loaded;
    loaded.Id = correction.Id;
    loaded.LoadFrom(client->RequiredServer(), 0);
    using Named = std::vector<std::pair<uint32_t, std::u16string>>;
    EXPECT_EQ(names(loaded), (Named{{1, u"krzesło"}, {2, u"stół"}, {3, u"lampa"}}));
    const TCrtInvoiceRecord& first = *loaded.GetRecords()->GetRecord(0);
    EXPECT_EQ(first.Owner.GetValue(), loaded.GetCorrectionData()->Id);
    EXPECT_EQ(first.GetBefore()->GetQuantity()->Quantity.GetValue(), 1.0);
    EXPECT_EQ(first.GetAfter()->GetQuantity()->Quantity.GetValue(), 0.0);
    EXPECT_EQ(loaded.GetGrossValue(), Amount("-12.3"));
    EXPECT_EQ(loaded.GetGrossValue(), correction.GetGrossValue());

    // The middle line dropped and a line added: the new line is filed at
    // the end of its owner's lines.
    TCrtInvoiceRecordsList& lines = *loaded.GetRecords();
    lines.Remove(lines.GetItem(1));
    auto& added = static_cast<TCrtInvoiceRecord&>(*lines.AddNew());
    added.IsNew = true;
    added.Name = u"biurko";
    loaded.SaveWithChildren(*client, false, std::nullopt);

    TCrtInvoice again;
    again.Id = correction.Id;
    again.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(names(again), (Named{{1, u"krzesło"}, {3, u"lampa"}, {5, u"biurko"}}));
    EXPECT_EQ(RunQueryTable(Kind::kCrtInvoiceLineIds, {owner}).Rows,
              (std::vector<Lines>{{"1"}, {"3"}, {"5"}}));
    EXPECT_EQ(storage->Count(ObjectType::kCrtInvoiceRecord), 4);
}

// --- The record kinds over the real document classes ---

struct TRealRecordCase {
    int32_t Kind;
    const char* IdField;
    TObjectTypeCode Document;
    // Adds the document's record number `n`, stored by its next create or save.
    std::function<void(TBasicDataObject& document, int32_t n)> AddRecord;
    // The document's list of those records.
    std::function<TBasicObjectList*(const TBasicDataObject& document)> Records;
};

class RealRecordIdQueriesTest : public DocumentQueryTest {
  protected:
    // A new document of the type with `count` records, stored through the client.
    std::unique_ptr<TBasicDataObject> Store(const TRealRecordCase& c, int32_t count) {
        std::unique_ptr<TBasicDataObject> document = CreateDataObject(c.Document, false);
        Describe(static_cast<TBasicDocument&>(*document), u"D/" + Digit(count), "2024-03-05");
        for (int32_t n = 1; n <= count; ++n)
            c.AddRecord(*document, n);
        document->CreateWithChildren(*client, std::nullopt, std::nullopt);
        return document;
    }
    // The document of the type stored under `id`, loaded whole.
    std::unique_ptr<TBasicDataObject> LoadWhole(const TRealRecordCase& c, uint32_t id) {
        std::unique_ptr<TBasicDataObject> document = CreateDataObject(c.Document, false);
        document->Id = id;
        document->LoadFrom(client->RequiredServer(), 0);
        return document;
    }
    // The id of the part that owns the document's records.
    static std::string Owner(const TRealRecordCase& c, const TBasicDataObject& document) {
        return std::to_string(c.Records(document)->GetParent()->Id);
    }
    static std::vector<Lines> RecordIds(const TRealRecordCase& c,
                                        const TBasicDataObject& document) {
        std::vector<Lines> ids;
        const TBasicObjectList& records = *c.Records(document);
        for (int32_t i = 0; i < records.GetCount(); ++i)
            ids.push_back({std::to_string(records.GetItem(i)->Id)});
        return ids;
    }
    static std::u16string Digit(int32_t n) {
        return std::u16string(1, static_cast<char16_t>(u'0' + n));
    }

    // A product line of the list class, its name numbered.
    template <class TDocument, class TLine>
    static TRealRecordCase LineCase(int32_t kind, const char* idField, TObjectTypeCode document) {
        return {kind, idField, document,
                [](TBasicDataObject& head, int32_t n) {
                    auto& lines = *static_cast<TDocument&>(head).GetRecords();
                    AddStoredProductLine<TLine>(lines, {.Rate = 23,
                                                        .Net = "10",
                                                        .Gross = "12.3",
                                                        .Quantity = static_cast<double>(n),
                                                        .Name = u"Towar " + Digit(n)});
                },
                [](const TBasicDataObject& head) -> TBasicObjectList* {
                    return static_cast<const TDocument&>(head).GetRecords();
                }};
    }
};

TEST_F(RealRecordIdQueriesTest, EachKindListsTheStoredRecordsOfItsOwnerAndTheDocumentLoadsWhole) {
    using namespace ObjectType;
    const auto invoice = [](const TBasicDataObject& head) -> const TRegularInvoice& {
        return static_cast<const TRegularInvoice&>(head);
    };
    const TRealRecordCase cases[] = {
        LineCase<TReceipt, TReceiptRecord>(Kind::kReceiptLineIds, "451", kReceipt),
        LineCase<TMarginInvoice, TMarginInvoiceRecord>(Kind::kMarginInvoiceLineIds, "561",
                                                       kMarginInvoice),
        LineCase<TDailyReport, TDailyRecord>(Kind::kDailyReportLineIds, "581", kDailyReport),
        LineCase<TRRInvoice, TRRInvoiceRecord>(Kind::kRRInvoiceLineIds, "751", kRRInvoice),
        {Kind::kPaymentIds, "1191", kRegularInvoice,
         [&](TBasicDataObject& head, int32_t n) {
             TPayment& payment = *static_cast<TRegularInvoice&>(head).GetPayments()->TypedAddNew();
             payment.IsNew = true;
             payment.Amount = Amount("10") * n;
             payment.Date = ISOTextToDate("2024-03-0" + std::to_string(n));
         },
         [&](const TBasicDataObject& head) -> TBasicObjectList* {
             return invoice(head).GetPayments();
         }},
        {Kind::kPaymentReceiptIds, "841", kRegularInvoice,
         [&](TBasicDataObject& head, int32_t n) {
             Describe(*static_cast<TRegularInvoice&>(head).AddKP(Today()), u"KP " + Digit(n),
                      "2024-03-06");
         },
         [&](const TBasicDataObject& head) -> TBasicObjectList* {
             return invoice(head).GetPaymentReceipts();
         }},
        {Kind::kRemittanceFormIds, "821", kRegularInvoice,
         [&](TBasicDataObject& head, int32_t n) {
             TPaymentDocumentData& payment =
                 *static_cast<TRegularInvoice&>(head).AddRemittanceForm(Today())->GetPaymentData();
             payment.AmountFromInvoice = false;
             payment.Amount = Amount("5") * n;
         },
         [&](const TBasicDataObject& head) -> TBasicObjectList* {
             return invoice(head).GetRemittanceForms();
         }},
    };
    for (const TRealRecordCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.Kind));
        const auto first = Store(c, 3);
        const auto second = Store(c, 2);
        const std::string owner = Owner(c, *first);
        ASSERT_NE(owner, Owner(c, *second));
        EXPECT_EQ(RunQueryTable(c.Kind, {owner}),
                  (TQueryTable{{c.IdField}, {""}, {"3"}, {{"1"}, {"2"}, {"3"}}}));
        EXPECT_EQ(RunQueryTable(c.Kind, {Owner(c, *second)}).Rows,
                  (std::vector<Lines>{{"4"}, {"5"}}));

        const auto loaded = LoadWhole(c, first->Id);
        EXPECT_EQ(RecordIds(c, *loaded), (std::vector<Lines>{{"1"}, {"2"}, {"3"}}));
        EXPECT_EQ(ObjectTreeValues(*loaded), ObjectTreeValues(*first));

        // A record added after the second document's is filed after the
        // owner's others, and the document loads with it.
        c.AddRecord(*loaded, 4);
        loaded->SaveWithChildren(*client, false, std::nullopt);
        const std::vector<Lines> edited = {{"1"}, {"2"}, {"3"}, {"6"}};
        EXPECT_EQ(RunQueryTable(c.Kind, {owner}).Rows, edited);
        const auto again = LoadWhole(c, first->Id);
        EXPECT_EQ(RecordIds(c, *again), edited);
        EXPECT_EQ(ObjectTreeValues(*again), ObjectTreeValues(*loaded));
    }
}

// A record of any record store: the owner link and a second id-like field
// that no index covers.
class TTestRecord : public TBasicDataObject {
  public:
    TTestRecord(TObjectTypeCode type, uint32_t ownerField, uint32_t otherField)
        : TBasicDataObject(type),
          Owner(this, 0, static_cast<int32_t>(ownerField)),
          Other(this, u"", static_cast<int32_t>(otherField)) {}
    TUnsignedIntegerProperty Owner;
    TVarcharProperty Other;
};

struct TRecordKindCase {
    int32_t Kind;
    TObjectTypeCode Store;
    const char* IdField;
    uint32_t OwnerField;
    uint32_t OtherField;
};

TEST_F(RecordIdQueriesTest, EveryRecordKindAnswersFromTheOwnerIndexInItsOrder) {
    using namespace ObjectType;
    // Test records, because they can move from one owner to another, which
    // no real record does. The correction line's product name (1122) holds an
    // owner-like text to show that only the owner link is looked at.
    const std::vector<TRecordKindCase> cases = {
        {Kind::kRegularInvoiceLineIds, kRegInvoiceRecord, "211", 212, 213},
        {Kind::kReceiptLineIds, kReceiptRecord, "451", 452, 453},
        {Kind::kMarginInvoiceLineIds, kMarginInvoiceRecord, "561", 562, 563},
        {Kind::kDailyReportLineIds, kDailyRecord, "581", 582, 583},
        {Kind::kRRInvoiceLineIds, kRRInvoiceRecord, "751", 752, 753},
        {Kind::kCrtInvoiceLineIds, kCrtInvoiceRecord, "1121", 1126, 1122},
        {Kind::kPaymentIds, kPayment, "1191", 1192, 1193},
        {Kind::kPaymentReceiptIds, kPaymentReceipt, "841", 842, 843},
        {Kind::kRemittanceFormIds, kRemittanceForm, "821", 823, 822},
    };
    for (const TRecordKindCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.Kind));
        storage->ClearAll();
        TScopedClassRegistrations classes;
        classes.Register(c.Store, [c](bool) {
            return std::make_unique<TTestRecord>(c.Store, c.OwnerField, c.OtherField);
        });
        std::vector<std::unique_ptr<TTestRecord>> records;
        for (const uint32_t owner : {7u, 8u, 7u, 0u}) {
            auto& record = *records.emplace_back(
                std::make_unique<TTestRecord>(c.Store, c.OwnerField, c.OtherField));
            record.Owner = owner;
            record.Other = u"8";
            record.CreateWithChildren(*client, std::nullopt, std::nullopt);
        }
        // Record 1 moves to owner 8 and back: it is filed again at the end.
        for (const uint32_t owner : {8u, 7u}) {
            records[0]->Owner = owner;
            records[0]->ChangedColumns.Include(static_cast<int32_t>(c.OwnerField));
            records[0]->SaveWithChildren(*client, false, std::nullopt);
        }

        const TQueryTable table = RunQueryTable(c.Kind, {"7"});
        // The caption keys of kinds 42 and 43 have no text in the language.
        EXPECT_EQ(table, (TQueryTable{{c.IdField}, {""}, {"3"}, {{"3"}, {"1"}}}));
        EXPECT_EQ(RunQueryTable(c.Kind, {"7", "anything"}).Rows, table.Rows);
        EXPECT_EQ(RunQueryTable(c.Kind, {"8"}).Rows, (std::vector<Lines>{{"2"}}));
        for (const char* unowned : {"0", "none"})
            EXPECT_EQ(RunQueryTable(c.Kind, {unowned}).Rows, (std::vector<Lines>{{"4"}}));
        EXPECT_TRUE(RunQueryTable(c.Kind, {"5000000"}).Rows.empty());

        TQueryRequest withoutOwner;
        withoutOwner.Kind = c.Kind;
        EXPECT_THROW(TestDatabase().Server().ExecuteQuery(withoutOwner), std::out_of_range);
    }
}

}  // namespace record_id_queries_test
