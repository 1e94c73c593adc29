// The object records and factory entries of receipts, margin invoices, daily
// reports and RR invoices: every field in build order with its stored
// encoding, and every type code built with and without its parts.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "framework/core/stream.h"
#include "framework/objects/object_factory.h"
#include "invoice_builder.h"
#include "model/daily_report.h"
#include "model/margin_invoice.h"
#include "model/new_document_dates.h"
#include "model/receipt.h"
#include "model/retail_documents.h"
#include "model/rr_invoice.h"
#include "model_test_support.h"

namespace {

// Sets the id and the link properties to 1, 2, 3, ... in field order.
void NumberFields(TBasicDataObject& object,
                  std::initializer_list<TUnsignedIntegerProperty*> links) {
    // The id 16 is stored as 10000000 and the links as 01000000, 02000000 and so on, low byte
    // first. All the values differ, so two fields written in the wrong order change the hex.
    object.Id = 0x10;
    uint32_t next = 1;
    for (TUnsignedIntegerProperty* link : links)
        *link = next++;
}

// The links are numbered here by name, while RecordHex shows them in the order in which the class
// writes them. The two agree only while each list below follows the stored order of its class.
TEST(RetailDocumentRecords, HeadsHoldTheirPartLinksInBuildOrder) {
    TReceipt receipt;
    NumberFields(receipt, {&receipt.DataLink, &receipt.InvoiceDataLink, &receipt.SaleDataLink,
                           &receipt.ReceiptDataLink});
    TMarginInvoice margin;
    NumberFields(margin, {&margin.DataLink, &margin.InvoiceDataLink, &margin.SaleDataLink,
                          &margin.MarginDataLink});
    TRRInvoice rr;
    NumberFields(rr, {&rr.DataLink, &rr.InvoiceDataLink, &rr.SaleDataLink, &rr.RRDataLink});
    TDailyReport daily;
    // One link fewer than in the other three heads, so this record is 16 bytes long and not 20.
    NumberFields(daily, {&daily.DataLink, &daily.InvoiceDataLink, &daily.ReportDataLink});
    // 122, 152, 202 and the class's own part (512, 542, 732); the daily
    // report is no sale document: 122, 152, 602.
    const char* const sale =
        "10000000"
        "01000000"
        "02000000"
        "03000000"
        "04000000";
    EXPECT_EQ(RecordHex(receipt), sale);
    EXPECT_EQ(RecordHex(margin), sale);
    EXPECT_EQ(RecordHex(rr), sale);
    EXPECT_EQ(RecordHex(daily),
              "10000000"
              "01000000"
              "02000000"
              "03000000");
}

TEST(RetailDocumentRecords, LinesHoldOwnerProductAndQuantity) {
    TReceiptRecord receipt;
    NumberFields(receipt, {&receipt.Owner, &receipt.ProductLink, &receipt.QuantityLink});
    TMarginInvoiceRecord margin;
    NumberFields(margin, {&margin.Owner, &margin.ProductLink, &margin.QuantityLink});
    TDailyRecord daily;
    NumberFields(daily, {&daily.Owner, &daily.ProductLink, &daily.QuantityLink});
    TRRInvoiceRecord rr;
    NumberFields(rr, {&rr.Owner, &rr.ProductLink, &rr.QuantityLink});
    // The casts give the list a single element type; pointers to four different classes would not
    // deduce to a common one.
    for (const TBasicDataObject* line : {static_cast<const TBasicDataObject*>(&receipt),
                                         static_cast<const TBasicDataObject*>(&margin),
                                         static_cast<const TBasicDataObject*>(&daily),
                                         static_cast<const TBasicDataObject*>(&rr)}) {
        SCOPED_TRACE(line->TypeId);
        EXPECT_EQ(RecordHex(*line),
                  "10000000"
                  "01000000"
                  "02000000"
                  "03000000");
    }
    // The hex shows order and width but no field ids, so one position of each class is checked by
    // number. Between them the four checks touch all three positions.
    EXPECT_EQ(receipt.GetPropertyAt(0)->GetFieldId(), 452u);
    EXPECT_EQ(margin.GetPropertyAt(2)->GetFieldId(), 564u);
    EXPECT_EQ(daily.GetPropertyAt(1)->GetFieldId(), 583u);
    EXPECT_EQ(rr.GetPropertyAt(2)->GetFieldId(), 754u);
}

TEST(RetailDocumentRecords, DataParts) {
    TReceiptData receipt;
    receipt.Id = 5;
    EXPECT_EQ(RecordHex(receipt), "05000000");  // no fields of its own

    TMarginInvoiceData margin;
    margin.Id = 6;
    EXPECT_EQ(RecordHex(margin),
              "06000000"
              "00"          // 532 no zero-rate summary
              "00000000");  // 533 no scheme kept
    // Both fields now leave their defaults. The flag takes one byte and the scheme four, so the
    // record stays 9 bytes long with its id.
    margin.ZeroRateSummary = true;
    margin.MarginScheme = 2;
    EXPECT_EQ(RecordHex(margin),
              "06000000"
              "01"
              "02000000");

    TDailyReportData daily;
    // Gives the date of sale a fixed day, so the expected bytes don't depend on the clock. They
    // are the double 45322, the number of days from 30 December 1899 to 31 January 2024.
    SetNewDocumentDates(daily, k2024_01_31);
    daily.Id = 7;
    EXPECT_EQ(RecordHex(daily),
              "07000000"
              "000000004021E640"  // 622 date of sale: today
              "01000000");        // 623 detailed list
    daily.ReportType = kDailySummary;
    // The id takes 8 hex digits and the date 16, so the report type starts at digit 24.
    EXPECT_EQ(RecordHex(daily).substr(24), "02000000");

    // Only the id is set, so the rest of the hex is what a new data part starts with. The two
    // values of 0.001 are stored differently: the percentage as a double, the rate as the integer
    // 10, counted in ten-thousandths.
    TRRInvoiceData rr;
    rr.Id = 8;
    EXPECT_EQ(RecordHex(rr),
              "08000000"
              "00"                // 712 no deduction
              "00000000"          // 713 the first fund
              "01000000"          // 714 per unit of measure
              "FCA9F1D24D62503F"  // 715 0.001
              "0A00000000000000"  // 716 0.001 as ten ten-thousandths
              "01");              // 717 whole units
}

// Each setting gets a value other than its default, so a field that the read skipped would keep
// the default and show up in the comparison.
TEST(RetailDocumentRecords, TheRRDataRecordReadsBack) {
    TRRInvoiceData written;
    written.Id = 9;
    written.CompensateFund = true;
    written.Fund = 8;
    written.FundMethod = kFundNetPercent;
    written.FundPercent = 0.0025;
    written.FundPerUnitRate = Amount("0.35");
    written.FundApproximate = false;
    TMemoryStream stream;
    written.WriteRecord(stream);
    // Writing leaves the position behind the record, so the stream goes back to the start before
    // the read.
    stream.Seek(0);
    TRRInvoiceData read;
    read.ReadRecord(stream, "FV192VRK11");
    EXPECT_EQ(RecordHex(read), RecordHex(written));
    EXPECT_EQ(read.FundPercent.GetValue(), 0.0025);
}

// A margin invoice saved before it kept its scheme reads none (it prints the
// settings' scheme, as it did), and the record after it reads whole; one
// saved now reads its scheme back.
TEST(RetailDocumentRecords, TheMarginSchemeOfAnOlderRecordIsNone) {
    // The two records differ in id, flag and scheme, so a read that begins at the wrong byte can't
    // pass for a right one.
    TMarginInvoiceData first;
    first.Id = 3;
    first.ZeroRateSummary = true;
    first.MarginScheme = 4;
    TMarginInvoiceData second;
    second.Id = 4;
    second.MarginScheme = 2;
    TMemoryStream current;
    first.WriteRecord(current);
    second.WriteRecord(current);
    const std::string bytes = current.Bytes();
    // FV192VRK11 wrote each record without field 533.
    const size_t record = bytes.size() / 2;
    // Each record has 4 bytes of id, 1 of flag and 4 of scheme, so the two take 18 bytes and
    // record is 9. Taking 5 bytes from 0 and 5 from 9 drops the scheme at the end of each and
    // leaves 10.
    TMemoryStream older(bytes.substr(0, record - 4) + bytes.substr(record, record - 4));
    for (const auto& [id, zeroRate] : {std::pair{3u, true}, std::pair{4u, false}}) {
        TMarginInvoiceData read;
        // The version string decides whether field 533 is expected. Under this one the read ends
        // after the flag and the scheme stays 0. Had the first read taken four bytes more, the
        // second would not find id 4.
        read.ReadRecord(older, "FV192VRK11");
        EXPECT_EQ(read.Id, id);
        EXPECT_EQ(read.ZeroRateSummary.GetValue(), zeroRate);
        EXPECT_EQ(read.MarginScheme.GetValue(), 0u);
    }
    EXPECT_EQ(older.Position(), older.Size());
    current.Seek(0);
    for (const uint32_t scheme : {4u, 2u}) {
        TMarginInvoiceData read;
        read.ReadRecord(current, "FV193VRK11");
        EXPECT_EQ(read.MarginScheme.GetValue(), scheme);
    }
}

TEST(RetailDocumentFactory, BuildsEveryTypeCodeWithAndWithoutParts) {
    // CreateDataObject builds by type code, so the classes are registered before the first call.
    RegisterRetailDocumentClasses();
    struct TCase {
        uint32_t Type;
        int32_t Children;  // with parts
    };
    // The codes run in threes: head, data part, line. A head's count equals the number of its part
    // links, which is why the daily report, code 25, has 3 and the others 4.
    const TCase cases[] = {{19, 4}, {20, 1}, {21, 2}, {22, 4}, {23, 1}, {24, 2},
                           {25, 3}, {26, 1}, {27, 2}, {32, 4}, {33, 1}, {34, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        std::unique_ptr<TBasicDataObject> full = CreateDataObject(c.Type, false);
        // Stops the test on a null result, because the next lines dereference it.
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->TypeId, c.Type);
        EXPECT_EQ(full->GetChildCount(), c.Children);
        std::unique_ptr<TBasicDataObject> shallow = CreateDataObject(c.Type, true);
        ASSERT_NE(shallow, nullptr);
        EXPECT_EQ(shallow->TypeId, c.Type);
        EXPECT_EQ(shallow->GetChildCount(), 0);
        // Parts are objects of their own and no bytes of this record, so building without them
        // must leave the record the same.
        EXPECT_EQ(RecordHex(*shallow), RecordHex(*full));
    }
    // The loop checks codes and counts but not classes. These casts sample one code of each
    // document family, with heads, a line and a data part among them. The temporary object is gone
    // after each statement, so the pointer is only compared with null.
    EXPECT_NE(dynamic_cast<TReceipt*>(CreateDataObject(19, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<TMarginInvoiceRecord*>(CreateDataObject(24, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<TDailyReportData*>(CreateDataObject(26, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<TRRInvoice*>(CreateDataObject(32, false).get()), nullptr);
    // A shallow head keeps the kind as the storage loads it.
    auto shallowReceipt = CreateDataObject(19, true);
    EXPECT_EQ(static_cast<TReceipt*>(shallowReceipt.get())->GetKind(),
              static_cast<TDocumentKind>(0));
}

}  // namespace
