/*
 * Hands out a register's records by position and derives from them the sorted list of distinct tax
 * rates. The rates are not stored: the lookup by index and the count each run the same collection
 * over the current records, so an index holds only while the records stay unchanged. The register
 * creates its list in its constructor and passes itself as owner.
 */
#include "model/sales_register.h"

#include <algorithm>
#include <utility>

TSalesRegisterRecord::TSalesRegisterRecord(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kSalesRegisterRecord, parent, linkColumn) {}

TSalesRegisterRecordsList::TSalesRegisterRecordsList(TBasicDataObject* owner, int32_t linkColumn)
    : TBasicObjectList(ObjectType::kSalesRegisterRecord, owner, linkColumn) {}

TSalesRegisterRecord* TSalesRegisterRecordsList::GetRecordIncludingDeleted(int32_t position) const {
    return dynamic_cast<TSalesRegisterRecord*>(GetItem(position));
}

TSalesRegisterRecord* TSalesRegisterRecordsList::GetRecord(int32_t n) const {
    return dynamic_cast<TSalesRegisterRecord*>(GetActiveItem(n));
}

void TSalesRegisterRecordsList::CollectTaxRates(std::vector<double>& rates) const {
    rates.clear();
    for (int32_t i = 0; i < GetCount(); ++i) {
        const TSalesRegisterRecord* record = GetRecordIncludingDeleted(i);
        // The cast gives null for an element of another type, so it is tested before the deleted
        // flag is read.
        if (record == nullptr || record->IsDeleted)
            continue;
        const double rate = record->TaxRate.GetValue();
        // The match is exact: 8.0 and 8.0001 stay two rates.
        if (std::find(rates.begin(), rates.end(), rate) == rates.end())
            rates.push_back(rate);
    }
    // A plain exchange sort: unlike std::sort it stays well defined when a
    // damaged record holds a rate that is not a number.
    for (size_t i = 0; i < rates.size(); ++i) {
        // Each pass puts the smallest remaining rate at i: {23, 8, -1} becomes {-1, 23, 8}, then
        // {-1, 8, 23}.
        for (size_t j = i + 1; j < rates.size(); ++j) {
            if (rates[i] > rates[j])
                std::swap(rates[i], rates[j]);
        }
    }
}

double TSalesRegisterRecordsList::GetTaxRate(int32_t index) const {
    std::vector<double> rates;
    CollectTaxRates(rates);
    // The sign is tested before the cast, which would turn -1 into a huge index. A record's rate
    // can be 0.0 too, so only GetTaxRateCount tells the end of the list.
    return index >= 0 && static_cast<size_t>(index) < rates.size()
               ? rates[static_cast<size_t>(index)]
               : 0.0;
}

int32_t TSalesRegisterRecordsList::GetTaxRateCount() const {
    std::vector<double> rates;
    CollectTaxRates(rates);
    return static_cast<int32_t>(rates.size());
}

TSalesRegister::TSalesRegister(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kSalesRegister, parent, linkColumn),
      FRecords(new TSalesRegisterRecordsList(this, kSalesRegisterRecordsLink)) {}
