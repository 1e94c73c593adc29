// The earlier documents mapped onto current documents: the fixtures of
// documents.txt converted and compared with the hand-written table of
// mapped.txt, and the cases no fixture holds (codes outside their tables,
// values the current objects cannot carry, the factory's dispatch).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/clock.h"
#include "framework/objects/object_list.h"
#include "framework/objects/object_type_codes.h"
#include "legacy/legacy_corrections.h"
#include "legacy/legacy_document_mapping.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_stream.h"
#include "legacy_currency_list.h"
#include "legacy_test_support.h"
#include "model/model_registration.h"
#include "model/payment_document.h"
#include "support/test_paths.h"

namespace {

// One block of mapped.txt.
struct TMappedTable {
    // Names the fixture twice over: it is the key into the records of documents.txt and the stem
    // of the .rec file that is read.
    std::string Name;
    uint32_t TypeCode = 0;
    // A block without a "lines" entry leaves -1 and its line count is skipped, while "lines = 0"
    // is checked and needs an empty list.
    int Lines = -1;  // not checked
    std::vector<std::pair<std::string, std::string>> Fields;
};

// A block opens with "mapped <name> <type code>", holds "path = value" entries and is stored when
// its "end" is met, so a block without "end" is lost. A file that cannot be opened is reported as
// a failure and gives an empty result.
std::vector<TMappedTable> ReadMappedTables() {
    std::ifstream file(std::string(ZELMORA_TEST_DATA_DIR) + "/mapped.txt");
    EXPECT_TRUE(file.good());
    std::vector<TMappedTable> tables;
    TMappedTable current;
    std::string line;
    while (std::getline(file, line)) {
        // Comments are "#" and "# ..."; a path may begin with "#".
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos ||
            (line[start] == '#' && (start + 1 == line.size() || line[start + 1] == ' ')))
            continue;
        const std::string body = line.substr(start);
        if (body.rfind("mapped ", 0) == 0) {
            // Starts from a fresh block, or the line count and fields of the previous one would
            // carry over.
            current = TMappedTable();
            std::istringstream words(body.substr(7));
            words >> current.Name >> current.TypeCode;
        } else if (body == "end") {
            tables.push_back(current);
        } else {
            // Splits at the first "=", so a value may itself contain that character.
            const size_t equals = body.find('=');
            std::string path = body.substr(0, equals);
            path.erase(path.find_last_not_of(' ') + 1);
            std::string value = body.substr(equals + 1);
            // One space after "=" belongs to the layout. Further ones are part of the expected
            // text, and nothing after "=" means an empty text.
            if (!value.empty() && value[0] == ' ')
                value.erase(0, 1);
            // "lines" is a count and not a path. The other values have their escapes undone before
            // they are stored for comparison.
            if (path == "lines")
                current.Lines = std::stoi(value);
            else
                current.Fields.emplace_back(path, UnescapeTableText(value));
        }
    }
    return tables;
}

// The part linked by `link` among the parts of `object` (lists not searched).
const TBasicDataObject* FindLinkedPart(const TBasicDataObject& object, int32_t link) {
    // Searches depth first in child order: a part is compared before its own parts are entered,
    // and the first match wins. The object passed in is not compared itself.
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        const TBasicDataObject* child = object.GetChildAt(i);
        if (child->IsObjectList())
            continue;
        if (child->LinkColumn == link)
            return child;
        if (const TBasicDataObject* found = FindLinkedPart(*child, link))
            return found;
    }
    return nullptr;
}

// Field `id` of `object` or of the first of its parts that has one.
const TObjectProperty* FindField(const TBasicDataObject& object, int32_t id) {
    // The object's own field goes before one of the same id in a part. Where two parts hold the
    // same id, the first in child order is returned, so a path must name the part it means.
    if (const TObjectProperty* property = object.GetProperty(id))
        return property;
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        const TBasicDataObject* child = object.GetChildAt(i);
        // Without this a field of some line could answer for a field the document lacks. Lines are
        // reached through a "#n" segment instead.
        if (child->IsObjectList())
            continue;
        if (const TObjectProperty* found = FindField(*child, id))
            return found;
    }
    return nullptr;
}

// A document may hold other lists, such as payments, so the class decides. The casts are made on
// pointers, which gives null for a list of another class where a cast on the reference would
// throw.
bool IsItemLineList(const TBasicDataObject& list) {
    return dynamic_cast<const TRegularInvoiceRecordsListBase*>(&list) != nullptr ||
           dynamic_cast<const TGrossPricedRecordsList*>(&list) != nullptr ||
           dynamic_cast<const TCrtInvoiceRecordsList*>(&list) != nullptr;
}

// The item-line list among the parts of `object` (not its payments).
const TBasicObjectList* FindLines(const TBasicDataObject& object) {
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        const TBasicDataObject* child = object.GetChildAt(i);
        if (child->IsObjectList()) {
            if (IsItemLineList(*child))
                return static_cast<const TBasicObjectList*>(child);
            // A list that holds no item lines is passed over whole, and the search goes on with
            // the next part.
            continue;
        }
        if (const TBasicObjectList* found = FindLines(*child))
            return found;
    }
    return nullptr;
}

// The field a path of mapped.txt names; null (with a failure) when absent.
const TObjectProperty* FieldAt(const TBasicDataObject& document, const std::string& path) {
    const TBasicDataObject* object = &document;
    std::stringstream segments(path);
    std::vector<std::string> parts;
    for (std::string segment; std::getline(segments, segment, '/');)
        parts.push_back(segment);
    // Written as i + 1 < size so that the last segment stays out. A path of one segment, such as
    // "93", skips the loop and is looked up from the document itself.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        // The number after "#" counts active lines from 0. A document without an item-line list
        // ends in the same failure as a missing part.
        if (parts[i][0] == '#') {
            const TBasicObjectList* lines = FindLines(*object);
            object =
                lines != nullptr ? lines->GetActiveItem(std::stoi(parts[i].substr(1))) : nullptr;
        } else {
            object = FindLinkedPart(*object, std::stoi(parts[i]));
        }
        // Stops here because the next segment would be looked up in a null object.
        if (object == nullptr) {
            ADD_FAILURE() << path << ": no part " << parts[i];
            return nullptr;
        }
    }
    // FindField also looks into nested parts, so a path needs links just where several parts hold
    // the same field.
    const TObjectProperty* field = FindField(*object, std::stoi(parts.back()));
    if (field == nullptr)
        ADD_FAILURE() << path << ": no field";
    return field;
}

class LegacyDocumentMapping : public TLegacyLanguageTest {
  protected:
    // Runs anew for each test: the model classes are registered again, and the expected records
    // are indexed by name for ReadFixture.
    void SetUp() override {
        TLegacyLanguageTest::SetUp();
        RegisterModelClasses();
        for (const TExpectedRecord& record : ReadExpectedRecords("documents.txt"))
            FRecords[record.Name] = record;
    }

    // The fixture of a document of documents.txt, read in its version.
    std::unique_ptr<TLegacy_BasicDocument> ReadFixture(const std::string& name) {
        // at() throws for a name that documents.txt lacks, so a block of mapped.txt without its
        // record fails the test.
        const TExpectedRecord& record = FRecords.at(name);
        TMemoryStream stream(ReadBinaryFile(FixturePath(name + ".rec")));
        // The first byte of a fixture is the document's kind. It is consumed here to choose the
        // class, and LoadFromStream goes on from the byte after it.
        std::unique_ptr<TLegacy_BasicDocument> document =
            Legacy_CreateDocument(Legacy_ReadByte(stream));
        EXPECT_NE(document, nullptr) << name;
        if (document != nullptr) {
            // Must be set before loading, because a document resolves its currency in this list
            // while it is read. The list belongs to the fixture and outlives the documents the
            // tests read.
            document->CurrencyList = &FCurrencies;
            document->LoadFromStream(stream, record.Version);
        }
        return document;
    }

    TTestCurrencyList FCurrencies;
    std::map<std::string, TExpectedRecord> FRecords;
};

TEST_F(LegacyDocumentMapping, EachFixtureMapsAsTheTableSays) {
    const std::vector<TMappedTable> tables = ReadMappedTables();
    // A table that was missing or cut short would otherwise let the loop pass with little or
    // nothing compared.
    ASSERT_GE(tables.size(), 12u);
    for (const TMappedTable& table : tables) {
        SCOPED_TRACE(table.Name);
        std::unique_ptr<TLegacy_BasicDocument> old = ReadFixture(table.Name);
        ASSERT_NE(old, nullptr);
        std::unique_ptr<TBasicDocument> converted = Legacy::ConvertDocument(*old, TestCurrencyId);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(converted->TypeId, table.TypeCode);
        if (table.Lines >= 0) {
            const TBasicObjectList* lines = FindLines(*converted);
            ASSERT_NE(lines, nullptr);
            EXPECT_EQ(lines->GetActiveCount(), table.Lines);
            // Goes over GetCount, not GetActiveCount, so items that are not active must be marked
            // new as well.
            for (int32_t i = 0; i < lines->GetCount(); ++i)
                EXPECT_TRUE(lines->GetItem(i)->IsNew) << "line " << i;
        }
        for (const auto& [path, text] : table.Fields) {
            // FieldAt has already reported a missing field, so the loop just goes on to the next
            // path.
            if (const TObjectProperty* field = FieldAt(*converted, path)) {
                EXPECT_EQ(field->GetUTF8Text(), text) << path;
            }
        }
    }
}

TEST_F(LegacyDocumentMapping, AttachedPaymentDocumentsTakeTheirInvoicesValues) {
    // An incoming voucher of an invoice takes the invoice's payable amount
    // and its parties while its flags say so.
    std::unique_ptr<TLegacy_BasicDocument> invoice = ReadFixture("invoice_newest");
    std::unique_ptr<TLegacy_BasicDocument> voucher = ReadFixture("cash_in_newest");
    auto& payment = static_cast<TLegacy_PaymentReceipt&>(*voucher);
    ASSERT_TRUE(invoice->Attach(&payment));
    // Compared by magnitude, since the payable amount of an invoice may carry a sign. The check
    // that it is above zero keeps two zero amounts from counting as a match.
    const Money payable = std::abs(static_cast<TLegacy_BasicInvoice&>(*invoice).GetPayableAmount());
    ASSERT_GT(payable, 0);
    std::unique_ptr<TBasicDocument> converted = Legacy::ConvertDocument(payment, TestCurrencyId);
    ASSERT_NE(converted, nullptr);
    auto& receipt = static_cast<TPaymentReceipt&>(*converted);
    EXPECT_EQ(receipt.GetPaymentData()->Amount.GetValue(), payable);
    EXPECT_EQ(receipt.GetPaymentData()->Remitter.GetUTF8Text(), payment.GetRemitter());
    // Unlinks the voucher while both objects still exist. The locals are destroyed in reverse
    // order, the voucher before the invoice.
    invoice->DetachAll();
}

TEST_F(LegacyDocumentMapping, CodesOutsideTheirTablesKeepTheDefaults) {
    TLegacy_RRInvoice rr;
    rr.CompensateFund = 1;
    // Method 7 is outside its table, so the conversion must end with the per-unit method and not
    // with 7.
    rr.FundCompensationMethod = 7;
    TRRInvoice converted;
    struct Case {
        uint8_t Fund;
        uint32_t Expected;
    };
    // Codes 8 and 9 stand on either side of the upper bound. The same target is converted into
    // each time, so the 0 expected for 9 right after 8 shows that an unknown code resets the fund
    // and does not leave the previous one.
    for (const Case& test : {Case{0, 0}, Case{1, 1}, Case{8, 8}, Case{9, 0}, Case{255, 0}}) {
        rr.Fund = test.Fund;
        Legacy::ConvertRRInvoice(converted, rr, TestCurrencyId);
        EXPECT_EQ(converted.GetFund(), test.Expected) << int(test.Fund);
    }
    EXPECT_EQ(converted.GetFundMethod(), static_cast<uint32_t>(kFundPerUnit));

    // Report mode 0 gives detailed (1), 1 summary (2); another keeps the type.
    TLegacy_DailyReport report;
    TDailyReport daily;
    // The type is preset so that mode 2 has something to keep. Mode 0 on the same target then
    // shows that a known mode does replace it.
    daily.GetReportData()->ReportType = static_cast<uint32_t>(kDailySummary);
    report.ReportMode = 2;
    Legacy::ConvertDailyReport(daily, report, TestCurrencyId);
    EXPECT_EQ(daily.GetReportType(), static_cast<uint32_t>(kDailySummary));
    report.ReportMode = 0;
    Legacy::ConvertDailyReport(daily, report, TestCurrencyId);
    EXPECT_EQ(daily.GetReportType(), static_cast<uint32_t>(kDailyDetailed));
}

TEST_F(LegacyDocumentMapping, ConvertingAgainReplacesTheLines) {
    std::unique_ptr<TLegacy_BasicDocument> old = ReadFixture("invoice_newest");
    const auto& invoice = static_cast<const TLegacy_RegularInvoice&>(*old);
    TRegularInvoice converted;
    Legacy::ConvertRegularInvoice(converted, invoice, TestCurrencyId);
    Legacy::ConvertRegularInvoice(converted, invoice, TestCurrencyId);
    ASSERT_EQ(converted.GetRecords()->GetActiveCount(), 2);
    // The full count is checked beside the active one, so the two lines of the first conversion
    // may not linger as inactive items either.
    EXPECT_EQ(converted.GetRecords()->GetCount(), 2);
    // The line totals follow from the converted lines: 30.00 net of line 0
    // and 250.00 less 10 % of line 1 (discount type 3, each line its own).
    EXPECT_EQ(converted.GetNetValue(), 300000 + 2250000);
}

TEST_F(LegacyDocumentMapping, ValuesTheCurrentObjectsCannotCarryRaiseTheFormatError) {
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    // A line rate or quantity that is not a number.
    for (const double bad : {notANumber, infinity}) {
        TLegacy_RegularInvoice rate;
        // The list takes ownership of a line given to AddRecord, so the lines made with new here
        // are not deleted by the test.
        auto* line = new TLegacy_RegInvoiceRecord();
        line->TaxRate = bad;
        rate.Records.AddRecord(line);
        TRegularInvoice converted;
        EXPECT_THROW(Legacy::ConvertRegularInvoice(converted, rate, TestCurrencyId),
                     ELegacy_InvalidStreamFormat);

        TLegacy_Receipt quantity;
        auto* item = new TLegacy_ReceiptRecord(&quantity.Records);
        item->Quantity.Value = bad;
        quantity.Records.AddRecord(item);
        TReceipt receipt;
        EXPECT_THROW(Legacy::ConvertReceipt(receipt, quantity, TestCurrencyId),
                     ELegacy_InvalidStreamFormat);

        TLegacy_RRInvoice fund;
        // CompensateFund is left as constructed, so the percentage has to be checked without the
        // test switching the fund on.
        fund.FundNetPercent = bad;
        TRRInvoice rr;
        EXPECT_THROW(Legacy::ConvertRRInvoice(rr, fund, TestCurrencyId),
                     ELegacy_InvalidStreamFormat);
    }

    // A gross price whose net price the arithmetic cannot compute.
    TLegacy_MarginInvoice margin;
    auto* item = new TLegacy_MrgInvoiceRecord(&margin.Records);
    item->Price = std::numeric_limits<Money>::min();
    item->TaxRate = 23;
    margin.Records.AddRecord(item);
    TMarginInvoice converted;
    EXPECT_THROW(Legacy::ConvertMarginInvoice(converted, margin, TestCurrencyId),
                 ELegacy_InvalidStreamFormat);

    // A voucher taking its amount from an invoice whose total is beyond money.
    TLegacy_RegularInvoice invoice;
    auto* line = new TLegacy_RegInvoiceRecord();
    line->CalculationBase = TLegacy_CalculationBase::ByNet;
    // Twice half the maximum still fits in Money, so the net value is within range. The 23 % of
    // tax carries the gross to about 1.23 times the maximum, and that is where the conversion must
    // raise its error.
    line->NetPrice = std::numeric_limits<Money>::max() / 2;
    line->TaxRate = 23;
    line->Quantity.Value = 2;
    invoice.Records.AddRecord(line);
    TLegacy_PaymentReceipt voucher;
    voucher.DocumentType = kLegacyCashInKind;
    voucher.AmountFromParent = 1;
    // The link is set by hand and not through Attach, so the invoice holds no pointer back. With
    // the flag set, the voucher must ask its parent for the amount.
    voucher.Parent = &invoice;
    TPaymentReceipt receipt;
    EXPECT_THROW(Legacy::ConvertPaymentReceipt(receipt, voucher, TestCurrencyId),
                 ELegacy_InvalidStreamFormat);
    // Takes back the link made by hand before the voucher and the invoice are destroyed.
    voucher.Parent = nullptr;
}

TEST_F(LegacyDocumentMapping, LinesTakeTheDiscountTheirOldLineTook) {
    // By the old document's discount type: 3 the line's own, 1 and 2 the
    // document's, 0 none; a VAT line keeps its own as its product's.
    struct Case {
        TLegacy_DiscountType Type;
        double Expected;
    };
    // The document's discount is 0.1 and the line's 0.3, so the result tells which was taken. The
    // doubles are compared exactly: the conversion has to carry the value over without rounding
    // it.
    for (const Case& test : {Case{0, 0.0}, Case{1, 0.1}, Case{2, 0.1}, Case{3, 0.3}}) {
        SCOPED_TRACE(int(test.Type));
        TLegacy_Receipt receipt;
        receipt.DiscountType = test.Type;
        receipt.SetDiscount(0.1);
        auto* item = new TLegacy_ReceiptRecord(&receipt.Records);
        item->SetDiscount(0.3);
        item->Price = 10000;
        receipt.Records.AddRecord(item);
        TReceipt converted;
        Legacy::ConvertReceipt(converted, receipt, TestCurrencyId);
        EXPECT_EQ(converted.GetRecords()->GetRecord(0)->GetProduct()->Discount.GetValue(),
                  test.Expected);

        TLegacy_CrtInvoice correction;
        correction.DiscountType = test.Type;
        correction.SetDiscount(0.1);
        auto* line = new TLegacy_CrtInvoiceRecord();
        // Both states get the line's discount, and both must follow the document's type in the
        // same way.
        line->Before.SetDiscount(0.3);
        line->After.SetDiscount(0.3);
        correction.Records.AddRecord(line);
        TCrtInvoice crt;
        Legacy::ConvertCorrectionInvoice(crt, correction, TestCurrencyId);
        const TCrtInvoiceRecord& made = *crt.GetRecords()->GetRecord(0);
        EXPECT_EQ(made.GetBefore()->GetProduct()->Discount.GetValue(), test.Expected);
        EXPECT_EQ(made.GetAfter()->GetProduct()->Discount.GetValue(), test.Expected);

        TLegacy_RegularInvoice invoice;
        invoice.DiscountType = test.Type;
        auto* vat = new TLegacy_RegInvoiceRecord();
        // A 0.3 is expected for all four types here, although the old line's GetDiscount does
        // follow the document's type.
        vat->SetDiscount(0.3);
        invoice.Records.AddRecord(vat);
        TRegularInvoice regular;
        Legacy::ConvertRegularInvoice(regular, invoice, TestCurrencyId);
        EXPECT_EQ(regular.GetRecords()->GetRecord(0)->GetProduct()->Discount.GetValue(), 0.3);
    }
}

TEST_F(LegacyDocumentMapping, TextsFollowTheRulesOfTheirFields) {
    // A varchar field takes CR LF as a space and keeps 255 bytes; a text
    // field keeps both.
    const std::string longText = "FV 1\r\n" + std::string(300, 'x');
    TLegacy_CrtNote old;
    old.Number = longText;
    old.Remarks = longText;
    old.IncorrectData = longText;
    TCrtNote note;
    Legacy::ConvertCorrectionNote(note, old, TestCurrencyId);
    // The CR LF must become a space before the text is cut: 5 bytes of "FV 1 " and 250 of "x" make
    // 255. Cutting first would leave 4 + 2 + 249 bytes, and the replacement would then shorten
    // them to 254.
    EXPECT_EQ(note.GetData()->Number.GetUTF8Text(), "FV 1 " + std::string(250, 'x'));  // 93
    EXPECT_EQ(note.GetData()->Remarks.GetUTF8Text(), longText);                        // 100
    EXPECT_EQ(note.GetIncorrectContent()->GetUTF8Text(), longText);                    // 672
}

TEST_F(LegacyDocumentMapping, TheFactoryBuildsTheClassOfEachKind) {
    struct Case {
        uint8_t Kind;
        uint32_t TypeCode;
        uint32_t NewKind;
    };
    // Old kinds 4 and 5 change places: a correction invoice becomes 5 and a correction note 4. The
    // other kinds keep their number.
    const Case cases[] = {
        {1, ObjectType::kRegularInvoice, 1},   {2, ObjectType::kRegularInvoice, 2},
        {3, ObjectType::kRRInvoice, 3},        {4, ObjectType::kCrtInvoice, 5},
        {5, ObjectType::kCrtNote, 4},          {6, ObjectType::kRegularInvoice, 6},
        {7, ObjectType::kReceipt, 7},          {8, ObjectType::kRegularInvoice, 8},
        {9, ObjectType::kMarginInvoice, 9},    {10, ObjectType::kDailyReport, 10},
        {11, ObjectType::kPaymentReceipt, 11}, {12, ObjectType::kPaymentReceipt, 12},
        {13, ObjectType::kRemittanceForm, 13}};
    for (const Case& test : cases) {
        SCOPED_TRACE(int(test.Kind));
        std::unique_ptr<TLegacy_BasicDocument> old = Legacy_CreateDocument(test.Kind);
        ASSERT_NE(old, nullptr);
        std::unique_ptr<TBasicDocument> converted = Legacy::ConvertDocument(*old, TestCurrencyId);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(converted->TypeId, test.TypeCode);
        // The type code alone cannot tell kinds 1, 2, 6 and 8 apart, nor 11 from 12, so the stored
        // kind is compared too.
        EXPECT_EQ(converted->GetData()->Kind.GetValue(), test.NewKind);
    }
    // A record whose kind names another class gives nothing.
    std::unique_ptr<TLegacy_BasicDocument> receipt = Legacy_CreateDocument(7);
    // The object is still a receipt while its kind now says regular invoice. Casting by the kind
    // alone would treat a receipt as an invoice.
    receipt->DocumentType = 1;
    EXPECT_EQ(Legacy::ConvertDocument(*receipt, TestCurrencyId), nullptr);
}

}  // namespace
