// The sales register: its records, the list the register always owns, and
// the distinct VAT rates of the records in ascending order.

#include "model/sales_register.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model_test_support.h"

namespace {

TSalesRegisterRecord* AddRecord(TSalesRegisterRecordsList& list, double rate) {
    auto* record = new TSalesRegisterRecord;
    record->TaxRate = rate;
    EXPECT_TRUE(list.AddItem(record));
    return record;
}

TEST(SalesRegister, RecordHoldsTheFieldsInBuildOrder) {
    TSalesRegisterRecord record;
    record.Id = 1;
    record.DocumentKind = 1;
    record.Number = u"F1";
    record.TaxRate = 23.0;
    record.NetValue = 1000000;
    record.TotalGross = 1230000;
    EXPECT_EQ(RecordHex(record),
              "01000000"
              "01000000"          // 862 kind
              "00000000"          // 863 document id
              "024631"            // 864 number
              "0000000000000000"  // 865 issued
              "0000000000000000"  // 866 sold
              "0000"
              "0000"              // 867, 868 customer's name and address, whole texts
              "00"                // 869 VAT id
              "0000000000003740"  // 870 rate 23
              "40420F0000000000"  // 871 net 100.00
              "0000000000000000"  // 872
              "0000000000000000"  // 873
              "0000000000000000"  // 874
              "0000000000000000"  // 875
              "B0C4120000000000"  // 876 total gross 123.00
              "00000000");        // 877 register link
}

TEST(SalesRegister, OwnsItsRecordsListAlways) {
    TSalesRegister reg;
    ASSERT_EQ(reg.GetChildCount(), 1);
    TSalesRegisterRecordsList* records = reg.GetRecords();
    EXPECT_EQ(reg.GetChildAt(0), records);
    EXPECT_EQ(records->TypeId, ObjectType::kSalesRegisterRecord);
    EXPECT_EQ(records->LinkColumn, kSalesRegisterRecordsLink);
    EXPECT_EQ(records->GetSelectQuery()->QueryId, 0);
}

TEST(SalesRegister, CollectsDistinctRatesAscending) {
    TSalesRegister reg;
    TSalesRegisterRecordsList& list = *reg.GetRecords();
    AddRecord(list, 23.0);
    AddRecord(list, 8.0);
    AddRecord(list, 0.0);
    TSalesRegisterRecord* deleted = AddRecord(list, 23.0);
    AddRecord(list, -1.0);
    deleted->IsDeleted = true;

    std::vector<double> rates = {99.0};  // replaced
    list.CollectTaxRates(rates);
    EXPECT_EQ(rates, (std::vector<double>{-1.0, 0.0, 8.0, 23.0}));
    EXPECT_EQ(list.GetTaxRateCount(), 4);
    EXPECT_EQ(list.GetTaxRate(0), -1.0);
    EXPECT_EQ(list.GetTaxRate(3), 23.0);
    EXPECT_EQ(list.GetTaxRate(4), 0.0);
    EXPECT_EQ(list.GetTaxRate(-1), 0.0);

    // A rate only on a deleted record is not collected; the codes sort first.
    AddRecord(list, 5.0)->IsDeleted = true;
    AddRecord(list, -3.0);
    AddRecord(list, 7.99);
    list.CollectTaxRates(rates);
    EXPECT_EQ(rates, (std::vector<double>{-3.0, -1.0, 0.0, 7.99, 8.0, 23.0}));

    EXPECT_EQ(list.GetRecordIncludingDeleted(3), deleted);
    EXPECT_EQ(list.GetRecord(3)->TaxRate.GetValue(), -1.0);
    EXPECT_EQ(list.GetRecord(7), nullptr);
    EXPECT_EQ(list.GetRecordIncludingDeleted(8), nullptr);
}

TEST(SalesRegister, ARateThatIsNoNumberDoesNotBreakTheSort) {
    TSalesRegisterRecordsList list;
    AddRecord(list, 23.0);
    AddRecord(list, std::numeric_limits<double>::quiet_NaN());
    AddRecord(list, 5.0);
    std::vector<double> rates;
    list.CollectTaxRates(rates);
    ASSERT_EQ(rates.size(), 3u);
    // The exchange sort leaves the NaN where no comparison moves it.
    EXPECT_EQ(rates[0], 5.0);
    EXPECT_TRUE(std::isnan(rates[1]));
    EXPECT_EQ(rates[2], 23.0);
}

}  // namespace
