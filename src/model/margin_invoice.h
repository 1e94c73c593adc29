#pragma once

// Margin invoices: sale documents for goods sold under the margin scheme.
// No purchase price is recorded and no tax computed: the lines are priced
// gross like receipt lines, net and gross totals are both the sum of the
// line amounts, and the tax total is 0. A flag of the data part asks the
// printout to state the part of the total taxed at 0 % separately.

#include <cstdint>

#include "framework/core/money.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"
#include "model/receipt.h"

class TMarginInvoice;

inline constexpr int32_t kMarginInvoiceLinesLink = 562;
inline constexpr int32_t kMarginInvoiceProductLink = 563;
inline constexpr int32_t kMarginInvoiceQuantityLink = 564;
inline constexpr int32_t kMarginInvoiceDataLink = 542;

class TMarginInvoiceRecord : public TGrossPricedRecord {
  public:
    TMarginInvoiceRecord(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                         bool shallow = false);

    // The margin invoice that owns the line's list; null outside one.
    virtual TMarginInvoice* GetDocument() const;

    TUnsignedIntegerProperty Owner{this, 0, kMarginInvoiceLinesLink};
    TUnsignedIntegerProperty ProductLink{this, 0, kMarginInvoiceProductLink};
    TUnsignedIntegerProperty QuantityLink{this, 0, kMarginInvoiceQuantityLink};
};

// The lines of a margin invoice (element type 24, catalogue query 27).
class TMarginInvoiceRecordsList : public TGrossPricedRecordsList {
  public:
    TMarginInvoiceRecordsList(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    TMarginInvoiceRecord* GetRecordIncludingDeleted(int32_t index) const override;
    TMarginInvoiceRecord* GetRecord(int32_t index) const override;
    virtual TMarginInvoice* GetDocument() const;
    // The sum of the amounts of the lines whose rate is exactly 0.0; the
    // exempt and not-applicable codes (below 0) do not count.
    virtual Money GetZeroRateTotal() const;
};

// The data part: the zero-rate flag (532), the margin scheme (533) and the
// line list (link 562).
class TMarginInvoiceData : public TBasicDataObject {
  public:
    TMarginInvoiceData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                       bool shallow = false);

    // The line list; null for a shallow part.
    TMarginInvoiceRecordsList* GetRecords() const;

    TBooleanProperty ZeroRateSummary{this, false, 532};
    // The margin scheme of the VAT act the invoice is issued under (1 to 4,
    // in the order of the settings' list), which its title states. 0 in an
    // invoice saved before it kept its scheme: it prints the settings'.
    TUnsignedIntegerProperty MarginScheme{this, 0, 533, "FV193VRK11"};
};

class TMarginInvoice : public TGrossPricedDocument {
  public:
    // Without `shallow`: the data part (link 542) and kind 9, which no later
    // change of the kind moves.
    TMarginInvoice(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                   bool shallow = false);

    TGrossPricedRecordsList* GetLines() const override { return GetRecords(); }
    // Field 532 of the data part: the printout states the zero-rate total
    // (when it is not 0); false without a data part.
    bool GetMarginFlag() const;
    // The lines of the data part; null without one.
    TMarginInvoiceRecordsList* GetRecords() const;
    TMarginInvoiceData* GetMarginData() const;

    TUnsignedIntegerProperty MarginDataLink{this, 0, kMarginInvoiceDataLink};
};
