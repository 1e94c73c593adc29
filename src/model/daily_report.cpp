/*
 * Builds a daily report as a chain of parts: the report has a data part, the data part has the
 * line list, and lines and list find their report again by asking for their invoice. The report
 * computes no totals itself; each total, rate and per-rate getter passes its question through Ask
 * to the list. An object built shallow lacks the parts below it, so the getters here must cope
 * with a missing data part or list and answer zero, null or the null date.
 */
#include "model/daily_report.h"

#include "framework/core/canonical_text.h"
#include "model/customer.h"
#include "model/party_items.h"
#include "model/retail_documents.h"
#include "model/sale_document.h"

namespace {

constexpr int32_t kDailyQueryKind = 28;

// The list's answer, or a zero value when the report has no list.
template <class C, class R, class... A>
R Ask(const TDailyRecordsList* lines, R (C::*ask)(A...) const, A... arguments) {
    // C is deduced from the member pointer, so the daily list converts to the base class that
    // declares the getter. R{} is 0 for the amounts, counts and rates asked for here.
    return lines != nullptr ? (lines->*ask)(arguments...) : R{};
}

using TList = TRegularInvoiceRecordsListBase;

}  // namespace

TDailyRecord::TDailyRecord(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TRegInvoiceRecordBase(ObjectType::kDailyRecord, parent, linkColumn, kDailyProductLink,
                            kDailyQuantityLink) {
    if (!shallow)
        CreateParts();
}

TDailyReport* TDailyRecord::GetDocument() const {
    // The cast gives null both when there is no invoice and when the invoice is of another class.
    return dynamic_cast<TDailyReport*>(GetInvoice());
}

TDailyRecordsList::TDailyRecordsList(TBasicDataObject* parent, int32_t linkColumn)
    : TRegularInvoiceRecordsListBase(ObjectType::kDailyRecord, parent, linkColumn) {
    SetSelectQueryId(kDailyQueryKind);
}

TDailyReport* TDailyRecordsList::GetDocument() const {
    return dynamic_cast<TDailyReport*>(GetInvoice());
}

TDailyReportData::TDailyReportData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kDailyReportData, parent, linkColumn),
      SaleDate(this, kNullDate, 622) {
    // No pointer to the new list is kept here. It receives this object as its parent together with
    // the link, and GetRecords finds it by that link, so both places must use the same constant.
    if (!shallow)
        new TDailyRecordsList(this, kDailyLinesLink);
}

TDailyRecordsList* TDailyReportData::GetRecords() const {
    return FindListOf<TDailyRecordsList>(*this, kDailyLinesLink);
}

TDailyReport::TDailyReport(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicInvoice(parent, linkColumn, shallow) {
    // The last argument is false so that the data part comes with its line list.
    if (!shallow)
        new TDailyReportData(this, kDailyReportDataLink, false);
    // The type code is set for a shallow report too, after the base constructor has run.
    // MakeDuplicateOf compares this code to decide whether it may copy.
    TypeId = ObjectType::kDailyReport;
    if (!shallow)
        KeepDocumentKind(*this, kDocDailyReport);
}

uint32_t TDailyReport::CheckBlanks() const {
    // The base class's bits are kept and further ones added. Each bit says only that something is
    // missing: three incomplete lines set the same single bit as one does, and a report without a
    // list sets no kBlankLines at all.
    uint32_t bits = TBasicInvoice::CheckBlanks();
    const TDailyRecordsList* lines = GetRecords();
    if (lines != nullptr && !lines->AreRecordsComplete())
        bits |= kBlankLines;
    // The details shrink to one bit here; MissingSupplierItems tells which of the name, address
    // and tax id are absent.
    if (MissingSupplierItems() != 0)
        bits |= kBlankSupplier;
    return bits;
}

uint32_t TDailyReport::MissingSupplierItems() const {
    return MissingPartyItems(GetSupplier(), kItemName | kItemAddress | kItemVatId);
}

Money TDailyReport::GetNetValue() const {
    return Ask(GetRecords(), &TList::GetNetValue);
}

Money TDailyReport::GetTaxAmount() const {
    return Ask(GetRecords(), &TList::GetTaxAmount);
}

Money TDailyReport::GetGrossValue() const {
    return Ask(GetRecords(), &TList::GetGrossValue);
}

Money TDailyReport::GetRecalcNetValue() const {
    return Ask(GetRecords(), &TList::GetRecalcNetValue);
}

Money TDailyReport::GetRecalcTaxAmount() const {
    return Ask(GetRecords(), &TList::GetRecalcTaxAmount);
}

Money TDailyReport::GetRecalcGrossValue() const {
    return Ask(GetRecords(), &TList::GetRecalcGrossValue);
}

int32_t TDailyReport::GetTaxRateCount() const {
    return Ask(GetRecords(), &TList::GetTaxRateCount);
}

double TDailyReport::GetTaxRate(int32_t index) const {
    // The index goes to the list unchecked. Without a list the answer is 0, which looks the same
    // as a real rate of 0%, so GetTaxRateCount has to tell whether there is a rate at all.
    return Ask(GetRecords(), &TList::GetTaxRate, index);
}

void TDailyReport::ForEachProductName(const TProductNameVisit& visit) const {
    if (const TDailyRecordsList* lines = GetRecords())
        lines->ForEachProductName(visit);
}

Money TDailyReport::GetNetValueAtRate(double rate) const {
    return Ask(GetRecords(), &TList::GetNetValueAtRate, rate);
}

Money TDailyReport::GetTaxAmountAtRate(double rate) const {
    return Ask(GetRecords(), &TList::GetTaxAmountAtRate, rate);
}

Money TDailyReport::GetGrossValueAtRate(double rate) const {
    return Ask(GetRecords(), &TList::GetGrossValueAtRate, rate);
}

Money TDailyReport::GetRecalcNetValueAtRate(double rate) const {
    return Ask(GetRecords(), &TList::GetRecalcNetValueAtRate, rate);
}

Money TDailyReport::GetRecalcTaxAmountAtRate(double rate) const {
    return Ask(GetRecords(), &TList::GetRecalcTaxAmountAtRate, rate);
}

Money TDailyReport::GetRecalcGrossValueAtRate(double rate) const {
    return Ask(GetRecords(), &TList::GetRecalcGrossValueAtRate, rate);
}

void TDailyReport::MakeDuplicateOf(const TBasicInvoice& source, TDateTime day) {
    // This test stands before the base class's copying, so a source with another type code leaves
    // the report untouched.
    if (source.TypeId != TypeId)
        return;
    TBasicInvoice::MakeDuplicateOf(source, day);
    // An equal type code is a stored value and not proof of the C++ class, so the cast is still
    // checked before the source's lines are read.
    const auto* sourceReport = dynamic_cast<const TDailyReport*>(&source);
    CopyDuplicateLines(GetRecords(),
                       sourceReport != nullptr ? sourceReport->GetRecords() : nullptr);
}

TDateTime TDailyReport::GetDateOfSale() const {
    const TDailyReportData* data = GetReportData();
    // The null date answers both for a missing data part and for a date not yet set; a caller that
    // must tell them apart has to look at GetReportData.
    return data != nullptr ? data->SaleDate.GetValue() : kNullDate;
}

uint32_t TDailyReport::GetReportType() const {
    const TDailyReportData* data = GetReportData();
    // 0 is neither of the two report types, so it can only be mistaken for a type by code that
    // does not compare with the named values.
    return data != nullptr ? data->ReportType.GetValue() : 0;
}

TDailyRecordsList* TDailyReport::GetRecords() const {
    const TDailyReportData* data = GetReportData();
    return data != nullptr ? data->GetRecords() : nullptr;
}

TDailyReportData* TDailyReport::GetReportData() const {
    return FindPart<TDailyReportData>(*this, kDailyReportDataLink);
}
