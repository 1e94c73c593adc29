/*
 * Prices sale documents whose lines carry a gross unit price, and builds the receipt on top of
 * that. The head gets its list from GetLines, the list reads the document's discount and currency
 * settings once into a context, and each line hands its product snapshot and quantity to the money
 * arithmetic under that context. No amount or total is stored, so a change to a line or to the
 * document shows in the next call. Parts are found through parent pointers and link numbers, and
 * amounts and totals come out as 0 when a part is missing.
 */
#include "model/receipt.h"

#include "framework/core/class_cast.h"
#include "model/base_document.h"
#include "model/money_arithmetic.h"
#include "model/retail_documents.h"

namespace {

constexpr int32_t kReceiptQueryKind = 23;

// The decimals handed to ConvertAlone and DivideAmount: a stored 0 becomes 2, while a stored 4
// stays 4.
int PriceDecimals(const TProduct& product) {
    const int decimals = product.PriceDecimals.GetValue();
    return decimals <= 0 ? 2 : decimals;
}

}  // namespace

// --- The gross-priced line ---

TGrossPricedRecord::TGrossPricedRecord(TObjectTypeCode typeId, TBasicDataObject* parent,
                                       int32_t linkColumn, int32_t productLink,
                                       int32_t quantityLink)
    : TBasicDataObject(typeId, parent, linkColumn),
      FProductLink(productLink),
      FQuantityLink(quantityLink) {}

// The pointers are not kept: each part is attached through its parent argument, and GetProduct and
// GetQuantity look it up again by the same link number.
void TGrossPricedRecord::CreateParts() {
    new TProduct(this, FProductLink);
    new TProductQuantity(this, FQuantityLink);
}

TProduct* TGrossPricedRecord::GetProduct() const {
    return FindPart<TProduct>(*this, FProductLink);
}

TProductQuantity* TGrossPricedRecord::GetQuantity() const {
    return FindPart<TProductQuantity>(*this, FQuantityLink);
}

TSaleDocument* TGrossPricedRecord::GetSaleDocument() const {
    const TBasicDataObject* list = GetParent();
    const TBasicDataObject* data = list != nullptr ? list->GetParent() : nullptr;
    return data != nullptr ? RepeatedClassCast<TSaleDocument>(data->GetParent()) : nullptr;
}

// Reads the document afresh on each call, which suits a getter for a single line. A loop over
// lines should read one context and pass it to the methods ending in In.
TLineCalcContext TGrossPricedRecord::Context() const {
    return TLineCalcContext::Of(GetSaleDocument());
}

double TGrossPricedRecord::DiscountIn(const TLineCalcContext& context) const {
    return context.LineDiscount(GetProduct());
}

Money TGrossPricedRecord::AmountIn(const TLineCalcContext& context) const {
    const TProduct* product = GetProduct();
    const TProductQuantity* quantity = GetQuantity();
    // Both parts are needed, so a line with a product but no quantity also adds 0 to the totals.
    if (product == nullptr || quantity == nullptr)
        return 0;
    return GrossPricedLineAmount(LineValuesOf(*product, quantity->Quantity.GetValue()), context);
}

// LineFromGross fills all four results, but only the gross one leaves here. For example, a gross
// price of 10.00, a quantity of 3 and an applied discount of 0.1 give 9.00 a unit and 27.00 for
// the line.
Money GrossPricedLineAmount(const TLineValues& line, const TLineCalcContext& context) {
    Money net = 0, tax = 0, gross = 0, unitNet = 0;
    LineFromGross(line.GrossPrice, line.TaxRate, line.Quantity,
                  context.LineDiscountOf(line.ProductDiscount), net, tax, gross, unitNet,
                  line.PriceDecimals);
    return gross;
}

Money TGrossPricedRecord::Recalculated(const TLineCalcContext& context, Money value) const {
    const TProduct* product = GetProduct();
    // Without a product there are no decimals to convert at, so the value comes back in the
    // document currency.
    if (!context.Recalculated || product == nullptr)
        return value;
    return context.ConvertAlone(value, PriceDecimals(*product));
}

// The line is finished in the document currency first and its amount is then converted; the unit
// price is not converted on its own.
Money TGrossPricedRecord::RecalcAmountIn(const TLineCalcContext& context) const {
    return Recalculated(context, AmountIn(context));
}

Money TGrossPricedRecord::PriceAfterDiscountIn(const TLineCalcContext& context) const {
    const TProduct* product = GetProduct();
    if (product == nullptr)
        return 0;
    const Money price = product->GrossPrice.GetValue();
    // With the discount switched off the stored price is returned as it is, without passing
    // through the arithmetic. Otherwise a price of 20.00 with a discount of 0.25 gives 15.00.
    if (context.DiscountType == kDiscountOff)
        return price;
    return DiscountedAmount(price, product->PriceDecimals.GetValue(), DiscountIn(context));
}

Money TGrossPricedRecord::RecalcPriceAfterDiscountIn(const TLineCalcContext& context) const {
    const TProduct* product = GetProduct();
    const TProductQuantity* quantity = GetQuantity();
    // The unit price is worked back from the converted line amount, which keeps the two in step:
    // 10.00 in the second currency for a quantity of 4 gives 2.50. Without recalculation the
    // answer is the price in the document currency.
    if (!context.Recalculated || product == nullptr || quantity == nullptr)
        return PriceAfterDiscountIn(context);
    // DivideAmount gives 0 for a quantity of 0: such a line has no unit price
    // in the second currency, and 0 is what its printout shows.
    return DivideAmount(RecalcAmountIn(context), quantity->Quantity.GetValue(),
                        PriceDecimals(*product));
}

double TGrossPricedRecord::GetDiscount() const {
    return DiscountIn(Context());
}

void TGrossPricedRecord::SetDiscount(double discount) {
    if (TProduct* product = GetProduct())
        product->Discount = discount;
}

void TGrossPricedRecord::SetPrice(Money price) {
    TProduct* product = GetProduct();
    if (product == nullptr)
        return;
    // ComputeOtherPrice reads the basis and the gross price, so both are set before it runs. With
    // the basis still net it would overwrite the new gross price from the old net one. A gross
    // price of 12.30 at 23 % gives a net price of 10.00.
    product->CalcBy = kBasisGross;
    product->GrossPrice = price;
    product->ComputeOtherPrice();
}

Money TGrossPricedRecord::GetPrice() const {
    const TProduct* product = GetProduct();
    return product != nullptr ? product->GrossPrice.GetValue() : 0;
}

Money TGrossPricedRecord::GetAmount() const {
    return AmountIn(Context());
}

Money TGrossPricedRecord::GetRecalcAmount() const {
    return RecalcAmountIn(Context());
}

bool TGrossPricedRecord::IsComplete() const {
    const TProduct* product = GetProduct();
    // Price and quantity are not looked at, so a line priced at 0 can still be complete.
    return product != nullptr && !product->Unit.IsBlank() && !product->Name.IsBlank();
}

// --- The gross-priced list ---

TGrossPricedRecordsList::TGrossPricedRecordsList(TObjectTypeCode elementType,
                                                 TBasicDataObject* parent, int32_t linkColumn,
                                                 int32_t queryKind)
    : TBasicObjectList(elementType, parent, linkColumn) {
    SetSelectQueryId(queryKind);
}

TGrossPricedRecord* TGrossPricedRecordsList::GetRecordIncludingDeleted(int32_t index) const {
    return RepeatedClassCast<TGrossPricedRecord>(GetItem(index));
}

// Positions here differ from those of GetRecordIncludingDeleted: with lines A, B (deleted) and C,
// index 1 gives C here and B there.
TGrossPricedRecord* TGrossPricedRecordsList::GetRecord(int32_t index) const {
    return RepeatedClassCast<TGrossPricedRecord>(GetActiveItem(index));
}

TSaleDocument* TGrossPricedRecordsList::GetSaleDocument() const {
    const TBasicDataObject* data = GetParent();
    return data != nullptr ? RepeatedClassCast<TSaleDocument>(data->GetParent()) : nullptr;
}

Money TGrossPricedRecordsList::SumAmounts(
    bool recalc, const std::function<bool(const TGrossPricedRecord&)>& counts) const {
    // The document's settings are read once for the whole walk.
    const TLineCalcContext context = TLineCalcContext::Of(GetSaleDocument());
    Money total = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const TGrossPricedRecord* line = GetRecordIncludingDeleted(i);
        // The filter is tested for being empty before it is called, because calling an empty
        // std::function throws.
        if (line == nullptr || line->IsDeleted || (counts && !counts(*line)))
            continue;
        // Each line is converted before it is added, so the second-currency total is the sum of
        // the line amounts, which can differ by rounding from the converted total.
        total = MoneySum(total, recalc ? line->RecalcAmountIn(context) : line->AmountIn(context));
    }
    return total;
}

Money TGrossPricedRecordsList::GetTotal() const {
    return SumAmounts(false);
}

Money TGrossPricedRecordsList::GetRecalcTotal() const {
    return SumAmounts(true);
}

bool TGrossPricedRecordsList::AreRecordsComplete() const {
    for (int32_t i = 0; i < GetCount(); ++i) {
        const TGrossPricedRecord* line = GetRecordIncludingDeleted(i);
        if (line != nullptr && !line->IsDeleted && !line->IsComplete())
            return false;
    }
    return true;
}

void TGrossPricedRecordsList::ForEachProductName(const TProductNameVisit& visit) const {
    for (int32_t i = 0; i < GetCount(); ++i) {
        // The visitor gets the name property by reference; a line without a snapshot is passed
        // over.
        const TGrossPricedRecord* line = GetRecordIncludingDeleted(i);
        const TProduct* product =
            line != nullptr && !line->IsDeleted ? line->GetProduct() : nullptr;
        if (product != nullptr)
            visit(product->Name);
    }
}

// --- The gross-priced head ---

TGrossPricedDocument::TGrossPricedDocument(TBasicDataObject* parent, int32_t linkColumn,
                                           bool shallow)
    : TSaleDocument(parent, linkColumn, shallow) {}

// The line check only adds its bit, so whatever the base reported stays set.
uint32_t TGrossPricedDocument::CheckBlanks() const {
    uint32_t bits = TSaleDocument::CheckBlanks();
    const TGrossPricedRecordsList* lines = GetLines();
    if (lines != nullptr && !lines->AreRecordsComplete())
        bits |= kBlankLines;
    return bits;
}

Money TGrossPricedDocument::GetNetValue() const {
    const TGrossPricedRecordsList* lines = GetLines();
    return lines != nullptr ? lines->GetTotal() : 0;
}

// Follows GetNetValue, so an override of that method changes this value and GetTotals as well.
Money TGrossPricedDocument::GetGrossValue() const {
    return GetNetValue();
}

TBasicInvoice::TTotals TGrossPricedDocument::GetTotals() const {
    const Money total = GetNetValue();
    return {total, GetTaxAmount(), total};
}

Money TGrossPricedDocument::GetRecalcTotal() const {
    const TGrossPricedRecordsList* lines = GetLines();
    return lines != nullptr ? lines->GetRecalcTotal() : 0;
}

void TGrossPricedDocument::ForEachProductName(const TProductNameVisit& visit) const {
    if (const TGrossPricedRecordsList* lines = GetLines())
        lines->ForEachProductName(visit);
}

void TGrossPricedDocument::MakeDuplicateOf(const TBasicInvoice& source, TDateTime day) {
    // Tested before anything is copied, so a source of another type leaves this document
    // untouched, head included.
    if (source.TypeId != TypeId)
        return;
    TBasicInvoice::MakeDuplicateOf(source, day);
    const auto* sourceHead = dynamic_cast<const TGrossPricedDocument*>(&source);
    CopyDuplicateLines(GetLines(), sourceHead != nullptr ? sourceHead->GetLines() : nullptr);
}

// --- The receipt ---

TReceiptRecord::TReceiptRecord(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TGrossPricedRecord(ObjectType::kReceiptRecord, parent, linkColumn, kReceiptProductLink,
                         kReceiptQuantityLink) {
    // The body runs after ProductLink and QuantityLink are built, so the parts can be attached
    // here; in the base constructor it would be too early.
    if (!shallow)
        CreateParts();
}

// Null also when the line sits in a sale document of another class.
TReceipt* TReceiptRecord::GetDocument() const {
    return dynamic_cast<TReceipt*>(GetSaleDocument());
}

Money TReceiptRecord::GetPriceAfterDiscount() const {
    return PriceAfterDiscountIn(Context());
}

Money TReceiptRecord::GetRecalcPriceAfterDiscount() const {
    return RecalcPriceAfterDiscountIn(Context());
}

TReceiptRecordsList::TReceiptRecordsList(TBasicDataObject* parent, int32_t linkColumn)
    : TGrossPricedRecordsList(ObjectType::kReceiptRecord, parent, linkColumn, kReceiptQueryKind) {}

// The base list's sums and checks reach their lines through this override.
TReceiptRecord* TReceiptRecordsList::GetRecordIncludingDeleted(int32_t index) const {
    return RepeatedClassCast<TReceiptRecord>(GetItem(index));
}

TReceiptRecord* TReceiptRecordsList::GetRecord(int32_t index) const {
    return RepeatedClassCast<TReceiptRecord>(GetActiveItem(index));
}

TReceipt* TReceiptRecordsList::GetDocument() const {
    return dynamic_cast<TReceipt*>(GetSaleDocument());
}

TReceiptData::TReceiptData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kReceiptData, parent, linkColumn) {
    if (!shallow)
        new TReceiptRecordsList(this, kReceiptLinesLink);
}

TReceiptRecordsList* TReceiptData::GetRecords() const {
    return FindListOf<TReceiptRecordsList>(*this, kReceiptLinesLink);
}

TReceipt::TReceipt(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TGrossPricedDocument(parent, linkColumn, shallow) {
    if (!shallow)
        new TReceiptData(this, kReceiptDataLink, false);
    // The base constructor is given no type code, so the receipt writes its own; MakeDuplicateOf
    // compares it.
    TypeId = ObjectType::kReceipt;
    if (!shallow)
        KeepDocumentKind(*this, kDocReceipt);
}

// Totals, product names and the blank check reach the lines through here by way of GetLines, so a
// receipt without a data part has totals of 0.
TReceiptRecordsList* TReceipt::GetRecords() const {
    const TReceiptData* data = GetReceiptData();
    return data != nullptr ? data->GetRecords() : nullptr;
}

TReceiptData* TReceipt::GetReceiptData() const {
    return FindPart<TReceiptData>(*this, kReceiptDataLink);
}
