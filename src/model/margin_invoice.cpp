/*
 * Builds the margin invoice as a tree of parts: the document creates its data part, that creates
 * the line list, and a line creates its product snapshot and quantity. No pointer to a new part is
 * kept here; getters find it again by link column, so constructor and getter must use the same
 * link constant. Constructed shallow, an object adds none of these parts, and the getters pass a
 * missing data part on as null or false.
 */
#include "model/margin_invoice.h"

#include "model/base_document.h"
#include "model/retail_documents.h"

namespace {

constexpr int32_t kMarginInvoiceQueryKind = 27;

}  // namespace

TMarginInvoiceRecord::TMarginInvoiceRecord(TBasicDataObject* parent, int32_t linkColumn,
                                           bool shallow)
    : TGrossPricedRecord(ObjectType::kMarginInvoiceRecord, parent, linkColumn,
                         kMarginInvoiceProductLink, kMarginInvoiceQuantityLink) {
    // Called in the body because the link properties are members of this class and do not exist
    // yet while the base constructor runs.
    if (!shallow)
        CreateParts();
}

TMarginInvoice* TMarginInvoiceRecord::GetDocument() const {
    return dynamic_cast<TMarginInvoice*>(GetSaleDocument());
}

TMarginInvoiceRecordsList::TMarginInvoiceRecordsList(TBasicDataObject* parent, int32_t linkColumn)
    : TGrossPricedRecordsList(ObjectType::kMarginInvoiceRecord, parent, linkColumn,
                              kMarginInvoiceQueryKind) {}

TMarginInvoiceRecord* TMarginInvoiceRecordsList::GetRecordIncludingDeleted(int32_t index) const {
    return dynamic_cast<TMarginInvoiceRecord*>(GetItem(index));
}

TMarginInvoiceRecord* TMarginInvoiceRecordsList::GetRecord(int32_t index) const {
    return dynamic_cast<TMarginInvoiceRecord*>(GetActiveItem(index));
}

TMarginInvoice* TMarginInvoiceRecordsList::GetDocument() const {
    return dynamic_cast<TMarginInvoice*>(GetSaleDocument());
}

Money TMarginInvoiceRecordsList::GetZeroRateTotal() const {
    // The test is exact: lines of 100.00 at rate 0, 50.00 at 23 and 30.00 at -1 give 100.00. A
    // line without a product snapshot is left out.
    return SumAmounts(false, [](const TGrossPricedRecord& line) {
        const TProduct* product = line.GetProduct();
        return product != nullptr && product->TaxRate.GetValue() == 0.0;
    });
}

TMarginInvoiceData::TMarginInvoiceData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kMarginInvoiceData, parent, linkColumn) {
    if (!shallow)
        new TMarginInvoiceRecordsList(this, kMarginInvoiceLinesLink);
}

TMarginInvoiceRecordsList* TMarginInvoiceData::GetRecords() const {
    return FindListOf<TMarginInvoiceRecordsList>(*this, kMarginInvoiceLinesLink);
}

TMarginInvoice::TMarginInvoice(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TGrossPricedDocument(parent, linkColumn, shallow) {
    if (!shallow)
        new TMarginInvoiceData(this, kMarginInvoiceDataLink, false);
    // The base constructor is given no type code, so it is set here, for a shallow invoice too.
    TypeId = ObjectType::kMarginInvoice;
    if (!shallow)
        KeepDocumentKind(*this, kDocMargin);
}

bool TMarginInvoice::GetMarginFlag() const {
    const TMarginInvoiceData* data = GetMarginData();
    return data != nullptr && data->ZeroRateSummary.GetValue() != 0;
}

TMarginInvoiceRecordsList* TMarginInvoice::GetRecords() const {
    const TMarginInvoiceData* data = GetMarginData();
    return data != nullptr ? data->GetRecords() : nullptr;
}

TMarginInvoiceData* TMarginInvoice::GetMarginData() const {
    return FindPart<TMarginInvoiceData>(*this, kMarginInvoiceDataLink);
}
