#pragma once

// The VAT sales register: one record per document and VAT rate, with the
// document's number, dates, customer and totals. A register is built in
// memory for a period by the query that lists it and is never stored.

#include <cstdint>
#include <vector>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"
#include "framework/objects/typed_properties.h"

// The field of the records that links them to their register's list.
inline constexpr int32_t kSalesRegisterRecordsLink = 877;

class TSalesRegisterRecord : public TBasicDataObject {
  public:
    TSalesRegisterRecord(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    TUnsignedIntegerProperty DocumentKind{this, 0, 862};
    TUnsignedIntegerProperty DocumentId{this, 0, 863};
    TVarcharProperty Number{this, u"", 864};
    TDateProperty IssueDate{this, kNullDate, 865};
    TDateProperty SaleDate{this, kNullDate, 866};
    // The customer's name and address whole, as the document holds them (a
    // register writes what its documents say; they are never stored).
    TTextProperty CustomerName{this, u"", 867};
    TTextProperty CustomerAddress{this, u"", 868};
    TVarcharProperty CustomerVatId{this, u"", 869};
    TDoubleProperty TaxRate{this, 0.0, 870};  // percent; -1, -2, -3 the codes
    TCurrencyProperty NetValue{this, 0, 871};
    TCurrencyProperty TaxAmount{this, 0, 872};
    TCurrencyProperty GrossValue{this, 0, 873};
    TCurrencyProperty TotalNet{this, 0, 874};
    TCurrencyProperty TotalTax{this, 0, 875};
    TCurrencyProperty TotalGross{this, 0, 876};
    TUnsignedIntegerProperty ListOwner{this, 0, kSalesRegisterRecordsLink};
};

class TSalesRegisterRecordsList : public TBasicObjectList {
  public:
    // No query: the register's builder adds the records.
    TSalesRegisterRecordsList(TBasicDataObject* owner = nullptr, int32_t linkColumn = 0);

    // The record at the position, flagged-deleted ones counted; null outside
    // the list or for an element that is no record.
    virtual TSalesRegisterRecord* GetRecordIncludingDeleted(int32_t position) const;
    // The n-th record not flagged deleted; null when there are fewer.
    virtual TSalesRegisterRecord* GetRecord(int32_t n) const;
    // Replaces the vector's content by the distinct rates of the records not
    // flagged deleted (compared exactly), ascending, so the negative codes
    // come first.
    virtual void CollectTaxRates(std::vector<double>& rates) const;
    // Each collects the rates afresh. The rate at the index; 0.0 outside.
    virtual double GetTaxRate(int32_t index) const;
    virtual int32_t GetTaxRateCount() const;
};

class TSalesRegister : public TBasicDataObject {
  public:
    // Builds the records list (link 877) in every case.
    TSalesRegister(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    TSalesRegisterRecordsList* GetRecords() const { return FRecords; }

  private:
    TSalesRegisterRecordsList* FRecords;  // a child of the register
};
