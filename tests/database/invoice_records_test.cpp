// Invoices read from their stored records: the all-documents list (kind 21)
// and the register lists (kinds 11 to 17) give, cell by cell, what they give
// from the loaded documents.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "database/document_queries.h"
#include "database/invoice_list_queries.h"
#include "database/invoice_records.h"
#include "document_fixture.h"
#include "framework/core/stream.h"
#include "line_lists_both_ways.h"

namespace invoice_records_test {

using namespace ObjectType;
using Dbstorage::TGlobalContainer;
using Dbstorage::TInvoiceRecords;
using TResult = Dbstorage::TInvoiceRecords::TResult;

class InvoiceRecordsTest : public DocumentFixture {
  protected:
    // Every value of kind 21 with the parameters, read from the records
    // where it can be or from the loaded documents only.
    Lines Run(const Lines& params, bool fromObjects) const {
        TQueryRequest request;
        request.Kind = Dbstorage::QueryKind::kAllDocuments;
        request.Params = params;
        if (fromObjects)
            Dbstorage::RunAllDocumentsQueryFromObjects(*storage, request);
        else
            Dbstorage::RunAllDocumentsQuery(*storage, request);
        return request.ValueList;
    }

    // Every value of a register list (kinds 11 to 17) read either way.
    Lines RunList(int32_t kind, const Lines& params, bool fromObjects) const {
        TQueryRequest request;
        request.Kind = kind;
        request.Params = params;
        if (fromObjects)
            Dbstorage::RunRegisterListFromObjects(*storage, request);
        else
            storage->RunQuery(request);
        return request.ValueList;
    }

    // How each stored regular invoice reads, in store order.
    std::vector<TResult> Reads(bool payments, const Dbstorage::TInvoiceClass& invoiceClass =
                                                  Dbstorage::kRegularInvoiceClass) const {
        TInvoiceRecords records(*storage, invoiceClass);
        EXPECT_TRUE(records.Usable());
        std::vector<TResult> results;
        Dbstorage::TInvoiceRow row;
        for (int32_t i = 0; i < records.Heads().Count(); ++i)
            results.push_back(records.Read(i, nullptr, kNullDate, kNullDate, payments, row));
        return results;
    }

    // Both ways agree for every parameter set, value by value.
    void ExpectSameBothWays() const {
        const Lines parameterSets[] = {
            {},
            {"", "", "", "1"},
            {"1;6", "", "", "1"},
            {"2;8", "", "", "0"},
            {"9;10", "", "", "1"},
            {"", "2024-03-01", "2024-03-15", "1"},
            {"1", "2024-02-01", "2024-02-29"},
        };
        for (const Lines& params : parameterSets) {
            const Lines records = Run(params, false);
            const Lines objects = Run(params, true);
            ASSERT_EQ(records.size(), objects.size()) << ::testing::PrintToString(params);
            for (size_t k = 0; k < records.size(); ++k)
                EXPECT_EQ(records[k], objects[k])
                    << "value " << k << " of " << ::testing::PrintToString(params);
        }
        const Lines listParameterSets[] = {
            {},
            {"", "", "1"},
            {"2024-03-01", "2024-03-15", "1"},
            {"2024-02-01", "2024-02-29"},
        };
        for (int32_t kind = 11; kind <= 17; ++kind) {
            for (const Lines& params : listParameterSets) {
                const Lines records = RunList(kind, params, false);
                const Lines objects = RunList(kind, params, true);
                ASSERT_EQ(records.size(), objects.size())
                    << kind << " " << ::testing::PrintToString(params);
                for (size_t k = 0; k < records.size(); ++k)
                    EXPECT_EQ(records[k], objects[k]) << "kind " << kind << ", value " << k
                                                      << " of " << ::testing::PrintToString(params);
            }
        }
        ExpectSameLineListsBothWays(*storage);
    }

    // A line of the invoice: net-based or gross-based as `basis` says.
    // A cash voucher of the kind with an amount of its own.
    static void Voucher(TBasicInvoice& invoice, TDocumentKind kind, Money amount) {
        TPaymentReceipt* voucher = kind == kDocKP ? invoice.AddKP(ISOTextToDate("2024-03-20"))
                                                  : invoice.AddKW(ISOTextToDate("2024-03-20"));
        voucher->GetPaymentData()->AmountFromInvoice = false;
        voucher->SetAmount(amount);
    }
    static void Line(TRegularInvoice& invoice, const char16_t* name, double rate, const char* price,
                     double quantity, uint32_t basis = kBasisNet, double discount = 0.0) {
        ItemLine<TRegInvoiceRecord>(invoice.GetRecords(), name, rate, price, quantity, basis,
                                    discount);
    }
    // The same in any list of item lines (daily reports).
    template <class TLine>
    static void ItemLine(TBasicObjectList* lines, const char16_t* name, double rate,
                         const char* price, double quantity, uint32_t basis = kBasisNet,
                         double discount = 0.0) {
        TLine* line = NewLine<TLine>(lines, {name, rate, price, quantity});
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

    static void Mode(TRegularInvoice& invoice, TCalcMode mode) {
        invoice.GetInvoiceData()->CalcMode = StoredCalcMode(mode);
    }

    // Invoices of every calculation mode, discount type and term, in two
    // currencies, some paid in part, one empty, one recalculated.
    void StoreVariedInvoices() {
        StoreInvoice(u"FV 1/2024", "2024-03-05", [](TRegularInvoice& i) {
            Mode(i, kCalcNet);
            Terms(i, kPayTransfer, 14);
            i.GetInvoiceData()->PaymentInfoKept = true;
            AddPayment(i, "23.45", "2024-03-06");
            AddPayment(i, "10", "2024-03-07");
            Line(i, u"Śruba M8", 8, "0.37", 13);
            Line(i, u"Farba", 5, "19.99", 0.5);
            Line(i, u"Usługa", -1, "150", 1);
        });
        StoreInvoice(u"FV 2/2024", "2024-03-09", [](TRegularInvoice& i) {
            Mode(i, kCalcGross);
            Terms(i, kPayCash, 0);
            Line(i, u"Kawa", 23, "12.31", 3, kBasisGross);
            Line(i, u"Herbata", 8, "7.77", 1.25, kBasisGross);
        });
        StoreInvoice(u"FV 3/2024", "2024-03-12", [](TRegularInvoice& i) {
            Mode(i, kCalcMixed);
            Line(i, u"Stół", 23, "999.99", 1);
            Line(i, u"Krzesło", 23, "123.45", 4, kBasisGross);
            Line(i, u"Lampa", 8, "0.03", 7, kBasisGross);
            i.GetPaymentTerms()->Mode = kPayTransfer;
            i.GetPaymentTerms()->Kind = kTermMonths;
            i.GetPaymentTerms()->Count = 1;
        });
        // The document's own discount, the recipient's and each product's.
        StoreInvoice(u"FV 4/2024", "2024-02-10", [](TRegularInvoice& i) {
            i.GetInvoiceData()->DiscountType = kDiscountDocument;
            i.GetInvoiceData()->Discount = 0.125;
            Line(i, u"Rower", 23, "1499", 2);
        });
        StoreInvoice(u"FV 5/2024", "2024-02-11", [](TRegularInvoice& i) {
            i.GetInvoiceData()->DiscountType = kDiscountCustomer;
            i.GetData()->GetRecipient()->Discount = 0.05;
            Mode(i, kCalcGross);
            Line(i, u"Opony", 23, "333.33", 4, kBasisGross);
        });
        StoreInvoice(u"FV 6/2024", "2024-02-12", [](TRegularInvoice& i) {
            i.GetInvoiceData()->DiscountType = kDiscountProduct;
            Mode(i, kCalcMixed);
            Line(i, u"Kask", 23, "89.90", 1, kBasisGross, 0.1);
            Line(i, u"Pompka", 8, "19.90", 3, kBasisNet, 0.33);
        });
        // In euro, recalculated into złoty; explicit due date, paid in part.
        StoreInvoice(u"FV 7/2024", "2024-03-14", [](TRegularInvoice& i) {
            TBasicDocumentData& data = *i.GetData();
            data.Currency = 2;
            data.Recalculate = true;
            data.RecalcCurrency = 1;
            data.ExchangeRate = 4.3127;
            i.GetPaymentTerms()->Mode = kPayTransfer;
            i.GetPaymentTerms()->Kind = kTermDate;
            i.GetPaymentTerms()->DueDate = ISOTextToDate("2024-04-30");
            i.GetInvoiceData()->PaymentInfoKept = true;
            AddPayment(i, "50", "2024-03-20");
            Line(i, u"Consulting", 23, "75.50", 8);
            // Cash vouchers count in what is paid: a KP of more than the
            // payment records, a KW back.
            Voucher(i, kDocKP, 800000);
            Voucher(i, kDocKW, 100000);
        });
        // No lines at all, payment information kept: nothing paid, nothing due.
        TRegularInvoice empty;
        Head(empty, u"FV 8/2024", "2024-03-15", u"");
        empty.GetInvoiceData()->PaymentInfoKept = true;
        Create(empty);
        // Overpaid: the remainder goes below zero.
        StoreInvoice(u"FV 9/2024", "2024-03-01", [](TRegularInvoice& i) {
            i.GetInvoiceData()->PaymentInfoKept = true;
            AddPayment(i, "200", "2024-03-01");
            Terms(i, kPaidByTransfer, 7);
            // A KP that follows the invoice holds the amount it settles.
            i.AddKP(ISOTextToDate("2024-03-02"));
        });
        StoreInvoice(u"FP 1/2024", "2024-02-28", [](TRegularInvoice& i) {
            i.GetData()->Kind = StoredKind(kDocProForma);
            i.GetData()->Duplicate = true;
        });
        StoreInvoice(u"FW 1/2024", "2024-02-20", [](TRegularInvoice& i) {
            i.GetData()->Kind = StoredKind(kDocInternal);
            Terms(i, kPayTransfer, 21);
        });
        StoreInvoice(u"MP 1/2024", "2024-03-03", [](TRegularInvoice& i) {
            i.GetData()->Kind = StoredKind(kDocVatMp);
            Line(i, u"Zamek \"Gerda\"", 23, "59.99", 1);
        });
        // Documents of the other classes around them keep their places.
        StoreReceiptAndRRInvoice(u"PAR 1/2024", "2024-03-06", u"RR 1/2024", "2024-03-01");
        // Receipts: discounts of each type, several rates, none at all, paid
        // in part.
        for (uint32_t discountType :
             {kDiscountOff, kDiscountCustomer, kDiscountDocument, kDiscountProduct}) {
            TReceipt receipt;
            Head(receipt, u"PAR 2/2024", "2024-03-10", u"Klient");
            receipt.GetData()->GetRecipient()->Discount = 0.07;
            receipt.GetInvoiceData()->DiscountType = discountType;
            receipt.GetInvoiceData()->Discount = 0.15;
            receipt.GetInvoiceData()->PaymentInfoKept = discountType == kDiscountDocument;
            AddPayment(receipt, "5.55", "2024-03-10");
            Terms(receipt, kPayTransfer, 3);
            AddGrossLine<TReceiptRecord>(receipt.GetRecords(), {u"Bułka", 5, "0.99", 7});
            AddGrossLine<TReceiptRecord>(receipt.GetRecords(), {u"Wino", 23, "39.99", 0.75});
            receipt.GetRecords()->GetRecord(1)->GetProduct()->Discount = 0.2;
            Create(receipt);
        }
        TReceipt emptyReceipt;
        Head(emptyReceipt, u"PAR 3/2024", "2024-03-11");
        Create(emptyReceipt);
        // RR invoices printed by the purchaser, the supplier and an unknown
        // party (as the purchaser), paid in part: the balance of one printed
        // by the purchaser goes out.
        for (uint32_t printedBy : {0u, 1u, 7u}) {
            TRRInvoice rr;
            Head(rr, u"RR 2/2024", "2024-03-12", u"Gospodarstwo");
            rr.GetData()->PrintedBy = printedBy;
            rr.GetInvoiceData()->PaymentInfoKept = true;
            rr.GetInvoiceData()->DiscountType = kDiscountDocument;
            rr.GetInvoiceData()->Discount = 0.02;
            AddPayment(rr, "100.01", "2024-03-12");
            Terms(rr, kPayTransfer, 30);
            AddNetLine<TRRInvoiceRecord>(rr.GetRecords(), {u"Ziemniaki", 7, "0.85", 1250});
            AddNetLine<TRRInvoiceRecord>(rr.GetRecords(), {u"Mleko", 6.5, "1.99", 333.5});
            // The company pays by a KW, of the invoice's amount or its own.
            if (printedBy == 0u)
                rr.AddKW(ISOTextToDate("2024-03-12"));
            else
                Voucher(rr, kDocKW, 1234500);
            Create(rr);
        }
    }

    // Margin invoices: gross lines at several rates (0 % among them, and
    // the exempt code), each discount type, a euro one recalculated, paid in
    // part, one overpaid, one empty. Daily reports, detailed and summary:
    // calculation modes, net and gross lines at several rates, in euro, paid
    // in part. Each report's data names a customer with a discount, which a
    // report neither shows nor applies.
    void StoreMarginInvoicesAndDailyReports() {
        const uint32_t discountTypes[] = {kDiscountOff, kDiscountCustomer, kDiscountDocument,
                                          kDiscountProduct};
        for (size_t n = 0; n < std::size(discountTypes); ++n) {
            TMarginInvoice margin;
            Head(margin, u"VM 1/2024", n % 2 == 0 ? "2024-03-04" : "2024-02-14", u"Kupiec");
            margin.GetData()->GetRecipient()->Discount = 0.07;
            margin.GetInvoiceData()->DiscountType = discountTypes[n];
            margin.GetInvoiceData()->Discount = 0.15;
            margin.GetMarginData()->ZeroRateSummary = n == 1;
            margin.GetInvoiceData()->PaymentInfoKept = n != 0;
            Terms(margin, kPayTransfer, 7 * static_cast<uint32_t>(n));
            if (n == 2) {
                margin.GetData()->Currency = 2;
                margin.GetData()->Recalculate = true;
                margin.GetData()->RecalcCurrency = 1;
                margin.GetData()->ExchangeRate = 4.2917;
            }
            AddPayment(margin, n == 3 ? "9999" : "100.05", "2024-03-05");
            AddGrossLine<TMarginInvoiceRecord>(margin.GetRecords(),
                                               {u"Zegar antyczny", 23, "1234.57", 1});
            AddGrossLine<TMarginInvoiceRecord>(margin.GetRecords(),
                                               {u"Książka używana", 5, "17.35", 3});
            AddGrossLine<TMarginInvoiceRecord>(margin.GetRecords(), {u"Obraz", 0, "0.33", 0.5});
            AddGrossLine<TMarginInvoiceRecord>(margin.GetRecords(), {u"Wycieczka", -1, "2500", 2});
            margin.GetRecords()->GetRecord(1)->GetProduct()->Discount = 0.125;
            Create(margin);
        }
        TMarginInvoice emptyMargin;
        Head(emptyMargin, u"VM 2/2024", "2024-03-13", u"Kupiec");
        emptyMargin.GetInvoiceData()->PaymentInfoKept = true;
        Create(emptyMargin);

        const TCalcMode modes[] = {kCalcNet, kCalcGross, kCalcMixed};
        for (size_t n = 0; n < 6; ++n) {
            TDailyReport report;
            Head(report, u"RD 1/2024", n % 2 == 0 ? "2024-03-08" : "2024-02-22", u"Ktoś");
            if (TCustomer* party = report.GetData()->GetRecipient())
                party->Discount = 0.2;
            report.GetReportData()->ReportType = n < 3 ? kDailyDetailed : kDailySummary;
            report.GetInvoiceData()->CalcMode = StoredCalcMode(modes[n % 3]);
            report.GetInvoiceData()->DiscountType = discountTypes[n % 4];
            report.GetInvoiceData()->Discount = 0.1;
            report.GetInvoiceData()->PaymentInfoKept = n % 2 == 1;
            if (n == 4) {
                report.GetData()->Currency = 2;
                report.GetData()->Recalculate = true;
                report.GetData()->RecalcCurrency = 1;
                report.GetData()->ExchangeRate = 4.3127;
            }
            AddPayment(report, "50.5", "2024-03-09");
            TDailyRecordsList* lines = report.GetRecords();
            ItemLine<TDailyRecord>(lines, u"Chleb", 5, "4.21", 13, kBasisGross, 0.05);
            ItemLine<TDailyRecord>(lines, u"Woda", 23, "2.46", 7.5, kBasisNet, 0.1);
            ItemLine<TDailyRecord>(lines, u"Mleko", 5, "3.33", 2, kBasisNet);
            ItemLine<TDailyRecord>(lines, u"Gazeta", 8, "0.05", 3, kBasisGross);
            if (n == 5)
                ItemLine<TDailyRecord>(lines, u"Zwolniona", -1, "19.99", 1);
            Create(report);
        }
        TDailyReport emptyReport;
        Head(emptyReport, u"RD 2/2024", "2024-03-15");
        Create(emptyReport);
    }

    // Many invoices of varied lines, the same every run.
    void StoreGeneratedInvoices(int count) {
        uint32_t seed = 12345;
        const auto next = [&seed](uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % range;
        };
        const double rates[] = {23, 8, 5, 0, -1, -2};
        for (int n = 0; n < count; ++n) {
            TRegularInvoice invoice;
            const std::u16string number = u"G " + UTF8ToUnicode_2(std::to_string(n));
            Head(invoice, number.c_str(), n % 2 == 0 ? "2024-03-10" : "2024-02-15", u"Klient");
            Mode(invoice, CalcModeOf(StoredCalcMode(kCalcNet) + next(3)));
            invoice.GetInvoiceData()->DiscountType = next(4);
            invoice.GetInvoiceData()->Discount = next(20) / 100.0;
            invoice.GetData()->GetRecipient()->Discount = next(10) / 100.0;
            invoice.GetData()->Currency = next(5) == 0 ? 2 : 1;
            Terms(invoice, next(8), next(60));
            invoice.GetInvoiceData()->PaymentInfoKept = next(2) == 0;
            for (uint32_t k = next(6); k > 0; --k) {
                const std::string price =
                    std::to_string(next(100000) / 100) + "." + std::to_string(10 + next(90));
                Line(invoice, u"Towar", rates[next(6)], price.c_str(),
                     (1 + next(40)) / (next(2) == 0 ? 1.0 : 8.0),
                     next(2) == 0 ? kBasisNet : kBasisGross, next(30) / 100.0);
            }
            for (uint32_t k = next(3); k > 0; --k)
                AddPayment(invoice, std::to_string(next(5000)).c_str(), "2024-03-20");
            Create(invoice);

            TReceipt receipt;
            Head(receipt, u"P", n % 3 == 0 ? "2024-03-10" : "2024-02-15");
            receipt.GetInvoiceData()->DiscountType = next(4);
            receipt.GetInvoiceData()->Discount = next(20) / 100.0;
            receipt.GetData()->GetRecipient()->Discount = next(10) / 100.0;
            receipt.GetInvoiceData()->PaymentInfoKept = next(2) == 0;
            Terms(receipt, next(8), next(60));
            for (uint32_t k = next(5); k > 0; --k) {
                const std::string price =
                    std::to_string(next(10000) / 100) + "." + std::to_string(10 + next(90));
                AddGrossLine<TReceiptRecord>(
                    receipt.GetRecords(),
                    {u"Towar", rates[next(6)], price.c_str(), (1 + next(40)) / 4.0});
            }
            if (next(2) == 0)
                AddPayment(receipt, std::to_string(next(500)).c_str(), "2024-03-20");
            Create(receipt);
        }
    }
};

TEST_F(InvoiceRecordsTest, VariedInvoicesReadAsTheLoadedDocumentsGiveThem) {
    StoreVariedInvoices();
    ReloadAsRecords();
    // Every invoice, receipt and RR invoice is read from its records, the
    // payment state with it.
    for (const bool payments : {false, true}) {
        const std::vector<TResult> reads = Reads(payments);
        ASSERT_EQ(reads.size(), 12u);
        for (TResult read : reads)
            EXPECT_EQ(read, TResult::Row);
        const std::vector<TResult> receipts = Reads(payments, Dbstorage::kReceiptClass);
        ASSERT_EQ(receipts.size(), 6u);
        for (TResult read : receipts)
            EXPECT_EQ(read, TResult::Row);
        const std::vector<TResult> rrInvoices = Reads(payments, Dbstorage::kRRInvoiceClass);
        ASSERT_EQ(rrInvoices.size(), 4u);
        for (TResult read : rrInvoices)
            EXPECT_EQ(read, TResult::Row);
    }
    ExpectSameBothWays();
}

TEST_F(InvoiceRecordsTest, MarginInvoicesAndDailyReportsReadAsTheLoadedDocumentsGiveThem) {
    StoreVariedInvoices();
    StoreMarginInvoicesAndDailyReports();
    ReloadAsRecords();
    // Every margin invoice and daily report is read from its records.
    const std::pair<const Dbstorage::TInvoiceClass*, size_t> classes[] = {
        {&Dbstorage::kMarginInvoiceClass, 5}, {&Dbstorage::kDailyReportClass, 7}};
    for (const bool payments : {false, true}) {
        for (const auto& [invoiceClass, count] : classes) {
            const std::vector<TResult> reads = Reads(payments, *invoiceClass);
            EXPECT_EQ(reads, std::vector<TResult>(count, TResult::Row))
                << invoiceClass->HeadType << (payments ? " with payments" : "");
        }
    }
    ExpectSameBothWays();
    // A report's row names no one and has no due date, though its data
    // part names a customer.
    const Lines values = Run({"10", "", "", "1"}, false);
    ASSERT_EQ(values.size(), 7u * 17u);
    EXPECT_EQ(values[6], "");
    EXPECT_EQ(values[8], DateToISOText(kNullDate));
}

TEST_F(InvoiceRecordsTest, MarginInvoicesAndDailyReportsKeptAsObjectsOrShortOfALine) {
    StoreMarginInvoicesAndDailyReports();
    // Straight after the client stored them: objects throughout.
    ExpectSameBothWays();
    ReloadAsRecords();
    // A part of one margin invoice and a line of one report handed out by
    // pointer: those two are read from their objects, the rest from records.
    const uint32_t data =
        DocumentDataOf(kMarginInvoice, storage->GetStore(kMarginInvoice)->IdAt(1));
    ASSERT_NE(storage->GetStore(kBasicDocumentData)->Get(data), nullptr);
    TGlobalContainer& dailyLines = *storage->GetStore(kDailyRecord);
    ASSERT_NE(dailyLines.Get(dailyLines.IdAt(5)), nullptr);
    const std::vector<TResult> margins = Reads(true, Dbstorage::kMarginInvoiceClass);
    EXPECT_EQ(std::count(margins.begin(), margins.end(), TResult::Objects), 1);
    EXPECT_EQ(margins[1], TResult::Objects);
    const std::vector<TResult> reports = Reads(true, Dbstorage::kDailyReportClass);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), TResult::Objects), 1);
    EXPECT_EQ(reports[1], TResult::Objects);
    ExpectSameBothWays();
    // A line of each deleted: each document counts one line less either way.
    ReloadAsRecords();
    // (The reload replaced the stores.)
    for (int32_t type : {kMarginInvoiceRecord, kDailyRecord}) {
        TGlobalContainer* lines = storage->GetStore(type);
        const Lines before = Run({}, false);
        lines->DeleteId(lines->IdAt(2));
        EXPECT_NE(before, Run({}, false));
        ExpectSameBothWays();
    }
}

// RR invoices with each fund method (a fraction of the net total, a rate
// per unit of the lines' quantities, an unknown one), rounded to whole
// units or not, with and without the deduction, printed by either party:
// the purchaser and supplier columns and the fund and payable amounts of
// kind 15 read from the records as from the loaded invoices.
TEST_F(InvoiceRecordsTest, RRInvoicesWithFundsReadAsTheLoadedDocumentsGiveThem) {
    struct Case {
        bool Compensate;
        uint32_t Method;
        double Percent;
        const char* PerUnitRate;
        bool Approximate;
        uint32_t PrintedBy;
    };
    const Case cases[] = {
        {true, kFundNetPercent, 0.001, "10", true, 0},
        {true, kFundNetPercent, 0.00125, "10", false, 1},
        {true, kFundPerUnit, 0.001, "0.37", false, 0},
        {true, kFundPerUnit, 0.001, "0.005", true, 1},
        {true, 7, 0.001, "10", false, 0},
        {false, kFundNetPercent, 0.5, "10", false, 1},
    };
    for (const Case& c : cases) {
        TRRInvoice rr;
        Head(rr, u"RR 1/2024", "2024-03-12", u"Gospodarstwo Ćma");
        rr.GetData()->PrintedBy = c.PrintedBy;
        rr.GetData()->GetIssuer()->Name = u"Skup \"Żuraw\"";
        TRRInvoiceData& settings = *rr.GetRRData();
        settings.CompensateFund = c.Compensate;
        settings.FundMethod = c.Method;
        settings.FundPercent = c.Percent;
        settings.FundPerUnitRate = RoundToMoney(CanonicalTextToFloat(c.PerUnitRate));
        settings.FundApproximate = c.Approximate;
        AddNetLine<TRRInvoiceRecord>(rr.GetRecords(), {u"Ziemniaki", 7, "0.85", 1250.5});
        AddNetLine<TRRInvoiceRecord>(rr.GetRecords(), {u"Mleko", 6.5, "1.99", 333.25});
        Create(rr);
    }
    ReloadAsRecords();
    for (const bool payments : {false, true}) {
        const std::vector<TResult> reads = Reads(payments, Dbstorage::kRRInvoiceClass);
        EXPECT_EQ(reads, std::vector<TResult>(std::size(cases), TResult::Row));
    }
    ExpectSameBothWays();
    // The parties by who prints the invoice; the first's net 1062.93 +
    // 663.17, VAT 74.41 + 43.11, and a fund of 0.1 % of the net (1.73)
    // rounded to whole units.
    const Lines values = RunList(Dbstorage::QueryKind::kRRInvoices, {}, false);
    ASSERT_EQ(values.size(), std::size(cases) * 14);
    EXPECT_EQ(Lines(values.begin() + 6, values.begin() + 13),
              (Lines{"Skup \"Żuraw\"", "Gospodarstwo Ćma", "1726.1", "117.52", "1843.62", "2",
                     "1841.62"}));
    EXPECT_EQ(Lines(values.begin() + 14 + 6, values.begin() + 14 + 8),
              (Lines{"Gospodarstwo Ćma", "Skup \"Żuraw\""}));
}

// Documents an earlier version kept with amounts past the largest one: a
// line of the largest price times the largest quantity, an RR fund of the
// largest rate per unit on the largest quantity. Every list is made, from
// the records as from the objects, and shows them with no value in the
// cells of the amounts that cannot be computed; the other documents as
// always.
TEST_F(InvoiceRecordsTest, DocumentsKeptPastTheLargestAmountAreListedWithoutThoseAmounts) {
    StoreInvoice(u"FV 1/2024", "2024-03-05");
    StoreInvoice(u"FV 90/2024", "2024-03-06", [](TRegularInvoice& i) {
        Line(i, u"Wszystko", 23, "99999999999.9999", 999999999.9999);
    });
    TRRInvoice rr;
    Head(rr, u"RR 91/2024", "2024-03-07", u"Gospodarstwo Ćma");
    TRRInvoiceData& settings = *rr.GetRRData();
    settings.CompensateFund = true;
    settings.FundMethod = kFundPerUnit;
    settings.FundApproximate = false;
    settings.FundPerUnitRate = RoundToMoney(99999999999.9999L);
    AddNetLine<TRRInvoiceRecord>(rr.GetRecords(), {u"Mleko", 7, "1", 999999999});
    Create(rr);
    ReloadAsRecords();
    ExpectSameBothWays();

    const Lines all = Run({"", "", "", "1"}, false);
    ASSERT_EQ(all.size(), 3 * 17u);
    // The second invoice: number, then net, VAT and gross none, nothing
    // paid (no payment information kept).
    EXPECT_EQ(all[17 + 3], "FV 90/2024");
    EXPECT_EQ(Lines(all.begin() + 17 + 9, all.begin() + 17 + 12), (Lines{"", "", ""}));
    EXPECT_EQ(all[9], "100");
    // The RR invoice: its totals, and neither fund nor payable amount.
    const Lines values = RunList(Dbstorage::QueryKind::kRRInvoices, {}, false);
    ASSERT_EQ(values.size(), 14u);
    EXPECT_EQ(Lines(values.begin() + 8, values.begin() + 13),
              (Lines{"999999999", "69999999.93", "1069999998.93", "", ""}));
}

TEST_F(InvoiceRecordsTest, GeneratedInvoicesReadAsTheLoadedDocumentsGiveThem) {
    StoreGeneratedInvoices(150);
    ReloadAsRecords();
    const Lines all = Run({"", "", "", "1"}, false);
    // 17 values a row: every invoice and receipt gave one.
    EXPECT_EQ(all.size(), 2 * 150u * 17u);
    ExpectSameBothWays();
}

TEST_F(InvoiceRecordsTest, DocumentsKeptAsObjectsAreReadFromThem) {
    // Straight after the client stored them, and with single parts handed
    // out by pointer after a reload.
    StoreVariedInvoices();
    ExpectSameBothWays();
    ReloadAsRecords();
    const uint32_t data = DocumentDataOf(kRegularInvoice, 2);
    ASSERT_NE(storage->GetStore(kBasicDocumentData)->Get(data), nullptr);
    const std::vector<TResult> reads = Reads(true);
    EXPECT_EQ(reads[1], TResult::Objects);
    EXPECT_EQ(reads[2], TResult::Row);
    ExpectSameBothWays();
}

TEST_F(InvoiceRecordsTest, LinesAndPartsGoneFromTheStores) {
    StoreVariedInvoices();
    ReloadAsRecords();
    TGlobalContainer& lines = *storage->GetStore(kRegInvoiceRecord);
    TGlobalContainer& products = *storage->GetStore(kProduct);
    TGlobalContainer& terms = *storage->GetStore(kPaymentTerms);
    // A line deleted: the invoice counts one line less either way.
    const Lines before = Run({}, false);
    lines.DeleteId(lines.IdAt(0));
    const Lines after = Run({}, false);
    EXPECT_NE(before, after);
    // A line's product and an invoice's payment terms missing: that invoice
    // is read from its objects, which take the values of an empty part.
    const uint32_t product = static_cast<uint32_t>(
        SafeStrToInt(lines.Get(lines.IdAt(3))->GetProperty(213)->GetUTF8Text()));
    products.DeleteId(product);
    terms.DeleteId(terms.IdAt(0));
    ReloadAsRecords();
    const std::vector<TResult> reads = Reads(true);
    EXPECT_EQ(std::count(reads.begin(), reads.end(), TResult::Objects), 2);
    ExpectSameBothWays();
}

// Amounts that land on half a grosz, per line and per rate, in net-based,
// gross-based and mixed invoices.
TEST_F(InvoiceRecordsTest, HalfGroszRounding) {
    struct Case {
        TCalcMode Mode;
        uint32_t Basis;
        double Rate;
        const char* Price;
        double Quantity;
        Lines Totals;  // net, VAT, gross
    };
    const Case cases[] = {
        // 0.10 net at 5 %: 0.005 of tax.
        {kCalcNet, kBasisNet, 5, "0.10", 1, {"0.1", "0.01", "0.11"}},
        // 0.05 net at 23 %: 0.0115 of tax.
        {kCalcNet, kBasisNet, 23, "0.05", 1, {"0.05", "0.01", "0.06"}},
        // 0.01 net times 0.5: half a grosz of net.
        {kCalcNet, kBasisNet, 23, "0.01", 0.5, {"0.01", "0", "0.01"}},
        // 1.05 gross at 5 %: 0.05 of tax in it.
        {kCalcGross, kBasisGross, 5, "1.05", 1, {"1", "0.05", "1.05"}},
        // 0.21 gross at 5 %: 0.01 of tax in it.
        {kCalcGross, kBasisGross, 5, "0.21", 1, {"0.2", "0.01", "0.21"}},
        // 0.10 net at 5 % line by line.
        {kCalcMixed, kBasisNet, 5, "0.10", 1, {"0.1", "0.01", "0.11"}},
        {kCalcMixed, kBasisGross, 5, "0.21", 1, {"0.2", "0.01", "0.21"}},
    };
    for (const Case& c : cases) {
        StoreInvoice(u"R 1", "2024-03-01", [&c](TRegularInvoice& i) {
            i.GetRecords()->ClearItems();
            Mode(i, c.Mode);
            Line(i, u"Grosz", c.Rate, c.Price, c.Quantity, c.Basis);
        });
    }
    ReloadAsRecords();
    for (TResult read : Reads(false))
        EXPECT_EQ(read, TResult::Row);
    const Lines values = Run({}, false);
    ASSERT_EQ(values.size(), std::size(cases) * 12);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const auto row = values.begin() + static_cast<std::ptrdiff_t>(k * 12);
        EXPECT_EQ(Lines(row + 7, row + 10), c.Totals)
            << c.Mode << " " << c.Price << " at " << c.Rate;
    }
    EXPECT_EQ(values, Run({}, true));
}

}  // namespace invoice_records_test
