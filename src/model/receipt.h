#pragma once

// Receipts: sale documents whose lines are priced gross. A line keeps a
// product snapshot (gross unit price, rate, discount, decimals) and a
// quantity and yields one amount, the gross amount of the line; the
// document's net and gross totals are both the sum of the amounts and it
// shows no tax. The invoice calculation mode plays no part.
//
// The gross-priced line, list and head are shared with the margin invoice,
// which is built the same way.

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"
#include "framework/objects/typed_properties.h"
#include "model/item_line.h"
#include "model/product.h"
#include "model/sale_document.h"

class TReceipt;

inline constexpr int32_t kReceiptLinesLink = 452;
inline constexpr int32_t kReceiptProductLink = 453;
inline constexpr int32_t kReceiptQuantityLink = 454;
inline constexpr int32_t kReceiptDataLink = 512;

// A line priced gross. Every amount is recomputed on each call; a line
// without snapshot or quantity (a shallow one) gives 0.
// The gross amount of a gross-priced line with the values under the
// context: the money arithmetic's line from the gross price, discounted.
Money GrossPricedLineAmount(const TLineValues& line, const TLineCalcContext& context);

class TGrossPricedRecord : public TBasicDataObject {
  public:
    // The snapshot and quantity parts; null for a shallow line.
    TProduct* GetProduct() const;
    TProductQuantity* GetQuantity() const;
    // The document three parents up (line, list, data part); null outside one.
    TSaleDocument* GetSaleDocument() const;

    // The discount fraction that applies: by the document's discount type
    // the snapshot's own (3), the recipient's (1), none (0), else the
    // document's.
    virtual double GetDiscount() const;
    // Into the snapshot's discount, through its 0 ... 1 limit.
    virtual void SetDiscount(double discount);
    // Makes the price gross-based: basis 2, the gross unit price, and the
    // net price the snapshot computes from it. Throws EMathError as the
    // snapshot does.
    virtual void SetPrice(Money price);
    // The gross unit price.
    virtual Money GetPrice() const;
    // The gross amount of the line: the discounted gross unit price times the
    // quantity, rounded to 2 places.
    virtual Money GetAmount() const;
    // The amount in the second currency when the document is recalculated;
    // the plain value otherwise.
    virtual Money GetRecalcAmount() const;
    // Name and unit both not blank; false for a shallow line.
    virtual bool IsComplete() const;

    // The same for a context already read, so a walk reads the document once.
    double DiscountIn(const TLineCalcContext& context) const;
    Money AmountIn(const TLineCalcContext& context) const;
    Money RecalcAmountIn(const TLineCalcContext& context) const;

  protected:
    TGrossPricedRecord(TObjectTypeCode typeId, TBasicDataObject* parent, int32_t linkColumn,
                       int32_t productLink, int32_t quantityLink);
    // Builds the snapshot and the quantity; the subclass calls it after its
    // link properties exist.
    void CreateParts();
    TLineCalcContext Context() const;
    // The unit price after discount, in the document currency / the second.
    Money PriceAfterDiscountIn(const TLineCalcContext& context) const;
    Money RecalcPriceAfterDiscountIn(const TLineCalcContext& context) const;

  private:
    // The value into the second currency at the price's decimals when the
    // context recalculates; the value itself otherwise.
    Money Recalculated(const TLineCalcContext& context, Money value) const;

    int32_t FProductLink;
    int32_t FQuantityLink;
};

// The lines of a gross-priced document. Lines flagged deleted count in no
// total, name or completeness test.
class TGrossPricedRecordsList : public TBasicObjectList {
  public:
    // The line at the position counting deleted ones / the n-th line not
    // flagged deleted; null when there is none.
    virtual TGrossPricedRecord* GetRecordIncludingDeleted(int32_t index) const;
    virtual TGrossPricedRecord* GetRecord(int32_t index) const;
    // The document two parents up (list, data part); null outside one.
    TSaleDocument* GetSaleDocument() const;
    // Sums of the lines' amounts in the document currency / the second one.
    virtual Money GetTotal() const;
    virtual Money GetRecalcTotal() const;
    // Every line is complete (true for none).
    virtual bool AreRecordsComplete() const;
    // Visits the product name of each line not flagged deleted, in order.
    void ForEachProductName(const TProductNameVisit& visit) const;

  protected:
    TGrossPricedRecordsList(TObjectTypeCode elementType, TBasicDataObject* parent,
                            int32_t linkColumn, int32_t queryKind);
    // The sum of the amounts (in the second currency with `recalc`) of the
    // lines not flagged deleted that `counts` accepts (all of them when empty).
    Money SumAmounts(bool recalc,
                     const std::function<bool(const TGrossPricedRecord&)>& counts = {}) const;
};

// The head of a gross-priced sale document: its answers come from the list
// that GetLines names; without one (a shallow head) the totals are 0.
class TGrossPricedDocument : public TSaleDocument {
  public:
    // The document's lines; null here.
    virtual TGrossPricedRecordsList* GetLines() const { return nullptr; }

    // The sale document's bits, and kBlankLines when a line lacks its name
    // or unit.
    uint32_t CheckBlanks() const override;
    // Both the list's total: a gross-priced document shows no tax.
    Money GetNetValue() const override;
    Money GetGrossValue() const override;
    Money GetTaxAmount() const override { return 0; }
    // The list's total once for both.
    TTotals GetTotals() const override;
    // The total in the second currency. The recalculated totals of the
    // invoice base stay 0: the printouts of these documents read this one.
    Money GetRecalcTotal() const;
    // Clears `names` first (the list's product names).
    void ForEachProductName(const TProductNameVisit& visit) const override;
    // The base's duplicate, then this document's lines replaced by new
    // copies of the source's lines not flagged deleted. Nothing for another
    // type code.
    void MakeDuplicateOf(const TBasicInvoice& source, TDateTime day) override;

  protected:
    TGrossPricedDocument(TBasicDataObject* parent, int32_t linkColumn, bool shallow);
};

class TReceiptRecord : public TGrossPricedRecord {
  public:
    TReceiptRecord(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                   bool shallow = false);

    // The receipt that owns the line's list; null outside one.
    virtual TReceipt* GetDocument() const;
    // The gross unit price after discount (the price itself with the
    // discount type 0); in the second currency the recalculated amount
    // divided by the quantity (0 for a quantity of 0).
    virtual Money GetPriceAfterDiscount() const;
    virtual Money GetRecalcPriceAfterDiscount() const;

    TUnsignedIntegerProperty Owner{this, 0, kReceiptLinesLink};
    TUnsignedIntegerProperty ProductLink{this, 0, kReceiptProductLink};
    TUnsignedIntegerProperty QuantityLink{this, 0, kReceiptQuantityLink};
};

// The lines of a receipt (element type 21, catalogue query 23).
class TReceiptRecordsList : public TGrossPricedRecordsList {
  public:
    TReceiptRecordsList(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    TReceiptRecord* GetRecordIncludingDeleted(int32_t index) const override;
    TReceiptRecord* GetRecord(int32_t index) const override;
    virtual TReceipt* GetDocument() const;
};

// The data part of a receipt: only the line list (link 452).
class TReceiptData : public TBasicDataObject {
  public:
    TReceiptData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    // The line list; null for a shallow part.
    TReceiptRecordsList* GetRecords() const;
};

class TReceipt : public TGrossPricedDocument {
  public:
    // Without `shallow`: the data part (link 512) and kind 7, which no later
    // change of the kind moves.
    TReceipt(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    TGrossPricedRecordsList* GetLines() const override { return GetRecords(); }
    // The lines of the data part; null without one.
    TReceiptRecordsList* GetRecords() const;
    TReceiptData* GetReceiptData() const;

    TUnsignedIntegerProperty ReceiptDataLink{this, 0, kReceiptDataLink};
};
