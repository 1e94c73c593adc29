// The VAT sales register (kind 30) read from the stored records gives, cell
// by cell and row by row, what it gives from the loaded documents: over
// generated databases of every document class, calculation mode, currency,
// rate and dialog selection, with documents kept as objects or short of a
// part, and over the periods' first and last days.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "database/correction_records.h"
#include "database/invoice_records.h"
#include "database/sales_register_query.h"
#include "document_fixture.h"
#include "framework/core/stream.h"
#include "line_lists_both_ways.h"

namespace sales_register_records_test {

using namespace ObjectType;
using Dbstorage::TGlobalContainer;
using Dbstorage::TInvoiceRecords;
using TResult = Dbstorage::TInvoiceRecords::TResult;

constexpr size_t kColumns = 13;

// The register's ten parameters: the period, then the five kinds and the
// three transactions, all on unless given.
Lines Selection(const std::string& from, const std::string& to, const std::string& flags = "") {
    Lines params = {from, to};
    for (size_t i = 0; i < 8; ++i)
        params.push_back(i < flags.size() ? std::string(1, flags[i]) : "1");
    return params;
}

// Each selection the equivalence is checked over.
const Lines kSelections[] = {
    Selection("2024-01-01", "2024-03-31"),  // the quarter
    Selection("2024-02-01", "2024-02-29"),  // a month, a leap day at its end
    Selection("2024-03-01", "2024-03-31"),
    Selection("2024-01-01", "2024-01-01"),  // the quarter's first day alone
    Selection("2024-03-31", "2024-03-31"),  // and its last
    Selection("2024-04-01", "2024-06-30"),
    Selection("2023-10-01", "2023-12-31"),
    Selection("", "2024-03-31"),                        // no first date: everything before
    Selection("2024-01-01", ""),                        // no last date: nothing
    Selection("2030-01-01", "2030-03-31"),              // an empty period
    Selection("2024-01-01", "2024-12-31", "01111111"),  // each kind off in turn
    Selection("2024-01-01", "2024-12-31", "10111111"),
    Selection("2024-01-01", "2024-12-31", "11011111"),
    Selection("2024-01-01", "2024-12-31", "11101111"),
    Selection("2024-01-01", "2024-12-31", "11110111"),
    Selection("2024-01-01", "2024-12-31", "11111011"),  // each transaction off
    Selection("2024-01-01", "2024-12-31", "11111101"),
    Selection("2024-01-01", "2024-12-31", "11111110"),
    Selection("2024-01-01", "2024-12-31", "00000000"),  // nothing chosen
};

class SalesRegisterRecordsTest : public DocumentFixture {
  protected:
    Lines Run(const Lines& params, bool fromObjects) const {
        TQueryRequest request;
        request.Kind = Dbstorage::QueryKind::kSalesRegister;
        request.Params = params;
        if (fromObjects)
            Dbstorage::RunSalesRegisterQueryFromObjects(*storage, request);
        else
            storage->RunQuery(request);
        return request.ValueList;
    }

    // How the register reads each head of the class with every date and
    // everything chosen.
    std::vector<TResult> Reads(const Dbstorage::TInvoiceClass& invoiceClass) const {
        TInvoiceRecords records(*storage, invoiceClass);
        return ReadsOf(records);
    }

    // How the register reads each correction invoice with every date and
    // everything chosen.
    std::vector<TResult> CorrectionReads() const {
        Dbstorage::TCorrectionRecords records(*storage);
        return ReadsOf(records);
    }

    // Each head of the records read with every date and everything chosen.
    template <class Records>
    static std::vector<TResult> ReadsOf(Records& records) {
        EXPECT_TRUE(records.Usable());
        std::vector<TResult> results;
        Dbstorage::TRegisterRow row;
        const auto anyDate = [](TDateTime) { return true; };
        const auto every = [](const Dbstorage::TRegisterHead& head, bool& secondCurrency) {
            secondCurrency = head.Currency != 1;
            return true;
        };
        for (int32_t i = 0; i < records.Heads().Count(); ++i)
            results.push_back(records.ReadRegister(i, anyDate, every, row));
        return results;
    }

    // Both ways agree for every selection, value by value; the number of
    // rows of the quarter both ways.
    size_t ExpectSameBothWays(const std::string& what) const {
        size_t quarterRows = 0;
        for (const Lines& params : kSelections) {
            const Lines records = Run(params, false);
            const Lines objects = Run(params, true);
            const std::string where = what + " " + ::testing::PrintToString(params);
            EXPECT_EQ(records.size() % kColumns, 0u) << where;
            EXPECT_EQ(records.size(), objects.size()) << where;
            for (size_t k = 0; k < std::min(records.size(), objects.size()); ++k)
                EXPECT_EQ(records[k], objects[k])
                    << "row " << k / kColumns << ", column " << k % kColumns << " of " << where;
            if (&params == &kSelections[0])
                quarterRows = records.size() / kColumns;
        }
        return quarterRows;
    }

    static std::string Date(int month, int day) {
        char text[16];
        std::snprintf(text, sizeof text, "2024-%02d-%02d", month, day);
        return text;
    }

    // Many documents of every class the register reads or passes over, the
    // same for the same seed: regular invoices of the four kinds, daily
    // reports, receipts, margin and RR invoices between them, VAT dates on
    // and around the quarters' edges, each calculation mode and discount
    // type, home-currency, euro, euro recalculated into zloty and zloty
    // recalculated into euro, rates 23, 8, 5, 0 and the exempt, "np" and
    // other codes, duplicates, every transaction, customers with line breaks
    // and texts over 255 bytes.
    void StoreGenerated(uint32_t seed, int count) {
        const auto next = [&seed](uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % range;
        };
        const char* vatDates[] = {"2023-12-31", "2024-01-01", "2024-01-15", "2024-02-29",
                                  "2024-03-31", "2024-04-01", "2024-05-10", "2024-03-15"};
        const double rates[] = {23, 8, 5, 0, -1, -2, -3, 7};
        const TDocumentKind kinds[] = {kDocVat, kDocVatMp, kDocProForma, kDocInternal, kDocVat};
        const std::u16string names[] = {u"Nowak", u"", u"Spółka \"Ćma\"\r\nz o.o.",
                                        std::u16string(200, u'ż') + u"x"};
        const std::u16string addresses[] = {u"ul. Leśna 2\r\n90-001 Łódź",
                                            std::u16string(254, u'a') + u"ąb", u""};
        const auto currency = [&](TBasicDocumentData& data) {
            data.Currency = 1;  // zloty, the home currency
            switch (next(6)) {
                case 0:  // in euro, not recalculated: never enters
                    data.Currency = 2;
                    break;
                case 1:
                case 2:  // in euro, recalculated into zloty
                    data.Currency = 2;
                    data.Recalculate = true;
                    data.RecalcCurrency = 1;
                    data.ExchangeRate = next(2) == 0 ? 4.3127 : 431.27;
                    data.Denominator = data.ExchangeRate.GetValue() > 100 ? 100 : 1;
                    data.RecalcMode = 1 + next(2);
                    break;
                case 3:  // in zloty, recalculated into euro: zloty amounts
                    data.Recalculate = true;
                    data.RecalcCurrency = 2;
                    data.ExchangeRate = 4.2917;
                    break;
                default:
                    break;
            }
        };
        for (int n = 0; n < count; ++n) {
            TRegularInvoice invoice;
            const std::u16string number = u"FV " + UTF8ToUnicode_2(std::to_string(n)) + u"/2024";
            Head(invoice, number.c_str(), Date(1 + next(4), 1 + next(28)).c_str(), u"");
            TBasicDocumentData& data = *invoice.GetData();
            data.Kind = StoredKind(kinds[next(5)]);
            data.Duplicate = next(12) == 0;
            TCustomer& customer = *data.GetRecipient();
            customer.Name = names[next(4)];
            customer.Address = addresses[next(3)];
            customer.VatId = next(3) == 0 ? u"" : u"PL 526-025-02-74";
            customer.Discount = next(10) / 100.0;
            currency(data);
            invoice.GetSaleData()->SaleDate = ISOTextToDate(Date(1 + next(4), 1 + next(28)));
            TBasicInvoiceData& invoiceData = *invoice.GetInvoiceData();
            invoiceData.VatDate = ISOTextToDate(vatDates[next(8)]);
            invoiceData.Territoriality = next(7) == 0 ? 3 : next(3);
            invoiceData.CalcMode = StoredCalcMode(kCalcNet) + next(3);
            invoiceData.DiscountType = next(4);
            invoiceData.Discount = next(20) / 100.0;
            for (uint32_t k = next(6); k > 0; --k) {
                const std::string price =
                    std::to_string(next(100000) / 100) + "." + std::to_string(10 + next(90));
                ItemLine<TRegInvoiceRecord>(invoice.GetRecords(), rates[next(8)], price,
                                            (1 + next(40)) / (next(2) == 0 ? 1.0 : 8.0),
                                            next(2) == 0 ? kBasisNet : kBasisGross,
                                            next(30) / 100.0);
            }
            Create(invoice);

            if (n % 3 == 0) {
                TDailyReport report;
                Head(report, u"RD", Date(1 + next(4), 1 + next(28)).c_str(), u"Ktoś");
                report.GetData()->GetRecipient()->Discount = 0.2;
                currency(*report.GetData());
                report.GetReportData()->SaleDate = ISOTextToDate(Date(1 + next(4), 1 + next(28)));
                report.GetInvoiceData()->VatDate = ISOTextToDate(vatDates[next(8)]);
                report.GetInvoiceData()->Territoriality = next(3);
                report.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet) + next(3);
                report.GetInvoiceData()->DiscountType = next(4);
                report.GetInvoiceData()->Discount = 0.1;
                for (uint32_t k = next(5); k > 0; --k)
                    ItemLine<TDailyRecord>(report.GetRecords(), rates[next(8)],
                                           std::to_string(1 + next(500)) + ".37", 1 + next(9),
                                           next(2) == 0 ? kBasisNet : kBasisGross, 0.05);
                Create(report);
            }
            if (n % 5 == 0) {
                // Classes the register never reads, between those it does.
                StoreReceiptAndRRInvoice(u"PAR", Date(2, 1 + next(28)).c_str(), u"RR",
                                         Date(3, 1 + next(28)).c_str());
                TMarginInvoice margin;
                Head(margin, u"VM", "2024-02-10", u"Kupiec");
                margin.GetInvoiceData()->VatDate = ISOTextToDate("2024-02-10");
                AddGrossLine<TMarginInvoiceRecord>(margin.GetRecords(), {u"Zegar", 23, "1234.57"});
                Create(margin);
            }
        }
    }

    // Correction invoices between the others: one that nullifies an
    // invoice of two rates, one that moves a line to another rate, one in
    // euro recalculated into zloty, one outside the quarter.
    void StoreCorrections() {
        const struct {
            const char16_t* Number;
            const char* VatDate;
            bool Nullify;
            bool Euro;
        } corrections[] = {
            {u"KOR 1/2024", "2024-03-31", true, false},
            {u"KOR 2/2024", "2024-01-01", false, false},
            {u"KOR 3/2024", "2024-02-15", true, true},
            {u"KOR 4/2024", "2024-04-01", true, false},
        };
        for (const auto& c : corrections) {
            TRegularInvoice corrected;
            Head(corrected, u"FV 9/2023", "2023-12-10", u"Odbiorca");
            corrected.GetData()->Currency = 1;
            corrected.GetInvoiceData()->VatDate = ISOTextToDate("2023-12-10");
            if (c.Euro) {
                TBasicDocumentData& data = *corrected.GetData();
                data.Currency = 2;
                data.Recalculate = true;
                data.RecalcCurrency = 1;
                data.ExchangeRate = 4.3127;
            }
            ItemLine<TRegInvoiceRecord>(corrected.GetRecords(), 23, "100.01", 3, kBasisNet, 0);
            ItemLine<TRegInvoiceRecord>(corrected.GetRecords(), 8, "7.77", 1.5, kBasisGross, 0);
            TCrtInvoice correction;
            corrected.FillCorrectionInvoice(correction, c.Nullify);
            Head(correction, c.Number, c.VatDate);
            correction.GetInvoiceData()->VatDate = ISOTextToDate(c.VatDate);
            if (!c.Nullify) {
                TCrtSubrecord& after = *correction.GetRecords()->GetRecord(0)->GetAfter();
                after.GetProduct()->TaxRate = 5;
                after.Recalculate();
            }
            for (int32_t i = 0; i < correction.GetRecords()->GetCount(); ++i)
                correction.GetRecords()->GetItem(i)->IsNew = true;
            Create(correction);
        }
    }

    // Correction invoices of generated invoices, the same for the same
    // seed: each calculation mode and currency setting of the corrected
    // invoice, lines left as they were, given another quantity, price or
    // rate (to one the invoice has or not), some corrections nullifying,
    // duplicates, VAT dates on and around the quarters' edges, every
    // transaction, and one without lines.
    void StoreGeneratedCorrections(uint32_t seed, int count) {
        const auto next = [&seed](uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % range;
        };
        const char* vatDates[] = {"2023-12-31", "2024-01-01", "2024-02-29", "2024-03-31",
                                  "2024-04-01", "2024-03-15", "2024-01-20", "2024-02-02"};
        const double rates[] = {23, 8, 5, 0, -1, -2, 7};
        for (int n = 0; n < count; ++n) {
            TRegularInvoice corrected;
            Head(corrected, u"FV 1/2023", "2023-11-20", u"Nabywca");
            TBasicDocumentData& data = *corrected.GetData();
            data.Currency = 1;
            switch (next(5)) {
                case 0:  // in euro, not recalculated: never enters
                    data.Currency = 2;
                    break;
                case 1:  // in euro, recalculated into zloty
                    data.Currency = 2;
                    data.Recalculate = true;
                    data.RecalcCurrency = 1;
                    data.ExchangeRate = next(2) == 0 ? 4.3127 : 431.27;
                    data.Denominator = data.ExchangeRate.GetValue() > 100 ? 100 : 1;
                    data.RecalcMode = 1 + next(2);
                    break;
                case 2:  // in zloty, recalculated into euro
                    data.Recalculate = true;
                    data.RecalcCurrency = 2;
                    data.ExchangeRate = 4.2917;
                    break;
                default:
                    break;
            }
            corrected.GetSaleData()->SaleDate = ISOTextToDate(Date(1 + next(3), 1 + next(28)));
            corrected.GetInvoiceData()->Territoriality = next(7) == 0 ? 3 : next(3);
            corrected.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet) + next(3);
            corrected.GetInvoiceData()->DiscountType = next(4);
            corrected.GetInvoiceData()->Discount = next(20) / 100.0;
            const uint32_t lineCount = n % 11 == 10 ? 0 : 1 + next(5);
            for (uint32_t k = 0; k < lineCount; ++k) {
                const std::string price =
                    std::to_string(next(100000) / 100) + "." + std::to_string(10 + next(90));
                ItemLine<TRegInvoiceRecord>(corrected.GetRecords(), rates[next(7)], price,
                                            (1 + next(40)) / (next(2) == 0 ? 1.0 : 8.0),
                                            next(2) == 0 ? kBasisNet : kBasisGross,
                                            next(30) / 100.0);
            }
            TCrtInvoice correction;
            corrected.FillCorrectionInvoice(correction, next(4) == 0);
            const std::u16string number = u"KOR " + UTF8ToUnicode_2(std::to_string(n)) + u"/2024";
            const std::u16string recipients[] = {u"", u"Nabywca", u"Ćma\r\nS.A.",
                                                 std::u16string(300, u'ó')};
            Head(correction, number.c_str(), Date(1 + next(4), 1 + next(28)).c_str(),
                 recipients[next(4)].c_str());
            correction.GetData()->GetRecipient()->Address =
                next(2) == 0 ? u"" : u"ul. Długa 1\r\nGdańsk";
            correction.GetInvoiceData()->VatDate = ISOTextToDate(vatDates[next(8)]);
            correction.GetData()->Duplicate = next(12) == 0;
            TCrtInvoiceRecordsList& lines = *correction.GetRecords();
            for (int32_t i = 0; i < lines.GetCount(); ++i) {
                TCrtInvoiceRecord& line = *lines.GetRecord(i);
                line.IsNew = true;
                TCrtSubrecord& after = *line.GetAfter();
                switch (next(5)) {
                    case 0:
                        after.GetQuantity()->Quantity = (1 + next(60)) / 4.0;
                        break;
                    case 1:
                        after.SetUndiscountedPrice(
                            RoundToMoney(next(50000) / 100.0),
                            after.GetProduct()->CalcBy.GetValue() != kBasisGross);
                        break;
                    case 2:
                        after.GetProduct()->TaxRate = rates[next(7)];
                        break;
                    default:
                        break;
                }
                after.Recalculate();
            }
            Create(correction);
        }
    }

    // A line of the list priced net or gross as `basis` says.
    template <class TLine>
    static void ItemLine(TBasicObjectList* lines, double rate, const std::string& price,
                         double quantity, uint32_t basis, double discount) {
        TLine* line = NewLine<TLine>(lines, {u"Towar", rate, price.c_str(), quantity});
        if (line == nullptr)
            return;
        TProduct& product = *line->GetProduct();
        product.CalcBy = basis;
        const Money amount = RoundToMoney(CanonicalTextToFloat(price));
        if (basis == kBasisGross)
            product.GrossPrice = amount;
        else
            product.NetPrice = amount;
        product.ComputeOtherPrice();
        product.Discount = discount;
    }
};

// One generated database: its seed, its count of regular invoices (a third
// as many daily reports, a fifth as many receipts, RR and margin
// invoices), and whether correction invoices lie among them.
struct TDatabase {
    uint32_t Seed;
    int Count;
    bool Corrections;
};

void PrintTo(const TDatabase& database, std::ostream* out) {
    *out << database.Seed << "x" << database.Count << (database.Corrections ? "+corrections" : "");
}

class SalesRegisterDatabases : public SalesRegisterRecordsTest,
                               public ::testing::WithParamInterface<TDatabase> {};

// Each database checked as the client stored it (objects throughout) and
// after a reload (records throughout).
TEST_P(SalesRegisterDatabases, GiveTheSameCellsBothWays) {
    const TDatabase& database = GetParam();
    StoreGenerated(database.Seed, database.Count / 2);
    if (database.Corrections) {
        StoreCorrections();
        StoreGeneratedCorrections(database.Seed, database.Count / 2 + 3);
    }
    StoreGenerated(database.Seed + 1, database.Count - database.Count / 2);
    const size_t asStored = ExpectSameBothWays("as stored");
    const size_t lineValues = ExpectSameLineListsBothWays(*storage, "as stored");
    ReloadAsRecords();
    // Every regular invoice and daily report reads from its records.
    for (const auto* invoiceClass :
         {&Dbstorage::kRegularInvoiceClass, &Dbstorage::kDailyReportClass}) {
        const std::vector<TResult> reads = Reads(*invoiceClass);
        EXPECT_EQ(std::count(reads.begin(), reads.end(), TResult::Objects), 0);
    }
    // And every correction invoice.
    const std::vector<TResult> corrections = CorrectionReads();
    EXPECT_EQ(std::count(corrections.begin(), corrections.end(), TResult::Objects), 0);
    EXPECT_EQ(corrections.size(),
              database.Corrections ? 4u + static_cast<size_t>(database.Count / 2 + 3) : 0u);
    EXPECT_EQ(ExpectSameBothWays("as records"), asStored);
    // The CSV line lists of the same invoices, from their records.
    EXPECT_EQ(ExpectSameLineListsBothWays(*storage, "as records"), lineValues);
    if (database.Count >= 60) {
        EXPECT_GT(lineValues, static_cast<size_t>(database.Count) * 31 / 3);
    }
    // Enough documents that the quarter holds rows of many of them.
    if (database.Count >= 60) {
        EXPECT_GT(asStored, static_cast<size_t>(database.Count) / 4);
    }
    if (database.Corrections) {
        EXPECT_GT(asStored, 0u);
        // Corrections of many kinds among the quarter's rows.
        const Lines quarter = Run(kSelections[0], false);
        size_t correctionRows = 0;
        for (size_t k = 0; k < quarter.size(); k += kColumns)
            correctionRows += quarter[k].rfind("KOR ", 0) == 0 ? 1 : 0;
        EXPECT_GE(correctionRows, static_cast<size_t>(database.Count / 8 + 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, SalesRegisterDatabases,
                         ::testing::Values(TDatabase{1, 0, false}, TDatabase{7, 0, true},
                                           TDatabase{3, 2, true}, TDatabase{12345, 60, true},
                                           TDatabase{99, 150, false}, TDatabase{2024, 90, true}));

// The rows of a quarter in their stores' order, each document's rates from
// the highest, a euro invoice's amounts in zloty, a daily report's reported
// day as its date of sale and no customer.
TEST_F(SalesRegisterRecordsTest, RowsOfKnownDocumentsFromTheRecords) {
    TRegularInvoice invoice;
    Head(invoice, u"FV 1/2024", "2024-02-08", u"Kowalski\r\ni Syn");
    invoice.GetData()->Currency = 1;
    invoice.GetData()->GetRecipient()->VatId = u"7680002466";
    invoice.GetSaleData()->SaleDate = ISOTextToDate("2024-02-07");
    invoice.GetInvoiceData()->VatDate = ISOTextToDate("2024-03-31");
    ItemLine<TRegInvoiceRecord>(invoice.GetRecords(), 8, "50.00", 1, kBasisNet, 0);
    ItemLine<TRegInvoiceRecord>(invoice.GetRecords(), -1, "20.00", 1, kBasisNet, 0);
    ItemLine<TRegInvoiceRecord>(invoice.GetRecords(), 23, "100.00", 1, kBasisNet, 0);
    Create(invoice);
    TRegularInvoice euro;
    Head(euro, u"FV 2/2024", "2024-01-02", u"GmbH");
    euro.GetSaleData()->SaleDate = ISOTextToDate("2024-01-01");
    euro.GetInvoiceData()->VatDate = ISOTextToDate("2024-01-01");
    euro.GetData()->Currency = 2;
    euro.GetData()->Recalculate = true;
    euro.GetData()->RecalcCurrency = 1;
    euro.GetData()->ExchangeRate = 4.0;
    ItemLine<TRegInvoiceRecord>(euro.GetRecords(), 23, "10.00", 1, kBasisNet, 0);
    Create(euro);
    TDailyReport report;
    Head(report, u"RD 1/2024", "2024-03-02", u"Ktoś");
    report.GetData()->Currency = 1;
    report.GetReportData()->SaleDate = ISOTextToDate("2024-03-01");
    report.GetInvoiceData()->VatDate = ISOTextToDate("2024-03-02");
    ItemLine<TDailyRecord>(report.GetRecords(), 5, "4.00", 1, kBasisNet, 0);
    Create(report);
    ReloadAsRecords();

    const Lines quarter = Selection("2024-01-01", "2024-03-31");
    const Lines expected = {"FV 1/2024",
                            "2024-02-08",
                            "2024-02-07",
                            "Kowalski i Syn",
                            "",
                            "7680002466",
                            "170",
                            "27",
                            "197",
                            "23",
                            "100",
                            "23",
                            "123",
                            "FV 1/2024",
                            "2024-02-08",
                            "2024-02-07",
                            "Kowalski i Syn",
                            "",
                            "7680002466",
                            "170",
                            "27",
                            "197",
                            "8",
                            "50",
                            "4",
                            "54",
                            "FV 1/2024",
                            "2024-02-08",
                            "2024-02-07",
                            "Kowalski i Syn",
                            "",
                            "7680002466",
                            "170",
                            "27",
                            "197",
                            "-1",
                            "20",
                            "0",
                            "20",
                            "FV 2/2024",
                            "2024-01-02",
                            "2024-01-01",
                            "GmbH",
                            "",
                            "",
                            "40",
                            "9.2",
                            "49.2",
                            "23",
                            "40",
                            "9.2",
                            "49.2",
                            "RD 1/2024",
                            "2024-03-02",
                            "2024-03-01",
                            "",
                            "",
                            "",
                            "4",
                            "0.2",
                            "4.2",
                            "5",
                            "4",
                            "0.2",
                            "4.2"};
    EXPECT_EQ(Run(quarter, false), expected);
    EXPECT_EQ(Run(quarter, true), expected);
    for (const auto* invoiceClass :
         {&Dbstorage::kRegularInvoiceClass, &Dbstorage::kDailyReportClass}) {
        for (TResult read : Reads(*invoiceClass))
            EXPECT_EQ(read, TResult::Row);
    }
}

// A document some part of which is kept whole, or whose line lost its
// product, is read from its objects in its place among the others.
TEST_F(SalesRegisterRecordsTest, DocumentsKeptAsObjectsOrShortOfAPart) {
    StoreGenerated(4242, 40);
    StoreCorrections();
    ReloadAsRecords();
    const TGlobalContainer& heads = *storage->GetStore(kRegularInvoice);
    ASSERT_GT(heads.Count(), 6);
    // The document data of one invoice and the invoice data of another
    // handed out by pointer; a daily report's line kept whole.
    ASSERT_NE(
        storage->GetStore(kBasicDocumentData)->Get(DocumentDataOf(kRegularInvoice, heads.IdAt(1))),
        nullptr);
    ASSERT_NE(
        storage->GetStore(kBasicInvoiceData)->Get(InvoiceDataOf(kRegularInvoice, heads.IdAt(4))),
        nullptr);
    TGlobalContainer& dailyLines = *storage->GetStore(kDailyRecord);
    ASSERT_GT(dailyLines.Count(), 0);
    ASSERT_NE(dailyLines.Get(dailyLines.IdAt(0)), nullptr);
    const std::vector<TResult> reads = Reads(Dbstorage::kRegularInvoiceClass);
    EXPECT_EQ(reads[1], TResult::Objects);
    EXPECT_EQ(reads[4], TResult::Objects);
    const std::vector<TResult> reports = Reads(Dbstorage::kDailyReportClass);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), TResult::Objects), 1);
    ExpectSameBothWays("kept as objects");

    // A correction's line state kept whole, and another's corrected-invoice
    // part: those two from their objects.
    ReloadAsRecords();
    EXPECT_EQ(CorrectionReads(), std::vector<TResult>(4, TResult::Row));
    TGlobalContainer& states = *storage->GetStore(kCrtSubrecord);
    ASSERT_NE(states.Get(states.IdAt(0)), nullptr);
    TGlobalContainer& correctedParts = *storage->GetStore(kCrtDocumentData);
    ASSERT_NE(correctedParts.Get(correctedParts.IdAt(3)), nullptr);
    EXPECT_EQ(CorrectionReads(), (std::vector<TResult>{TResult::Objects, TResult::Row, TResult::Row,
                                                       TResult::Objects}));
    ExpectSameBothWays("corrections kept as objects");

    // A line's product gone, and a line deleted: each changes the register
    // the same way both ways.
    ReloadAsRecords();
    TGlobalContainer& lines = *storage->GetStore(kRegInvoiceRecord);
    const uint32_t product = static_cast<uint32_t>(
        SafeStrToInt(lines.Get(lines.IdAt(2))->GetProperty(213)->GetUTF8Text()));
    storage->GetStore(kProduct)->DeleteId(product);
    lines.DeleteId(lines.IdAt(5));
    // The product of a correction's state gone as well.
    TGlobalContainer& statesNow = *storage->GetStore(kCrtSubrecord);
    const uint32_t stateProduct = static_cast<uint32_t>(
        SafeStrToInt(statesNow.Get(statesNow.IdAt(3))->GetProperty(1106)->GetUTF8Text()));
    storage->GetStore(kProduct)->DeleteId(stateProduct);
    ReloadAsRecords();
    const std::vector<TResult> after = Reads(Dbstorage::kRegularInvoiceClass);
    EXPECT_EQ(std::count(after.begin(), after.end(), TResult::Objects), 1);
    const std::vector<TResult> correctionsAfter = CorrectionReads();
    EXPECT_EQ(std::count(correctionsAfter.begin(), correctionsAfter.end(), TResult::Objects), 1);
    ExpectSameBothWays("short of a product");
}

}  // namespace sales_register_records_test
