/*
 * Writes one day into an object and, depth first, into the parts below it: each object goes
 * through a chain of type tests that picks its date fields, then its children follow.
 */
#include "model/new_document_dates.h"

#include <cstdint>

#include "framework/objects/basic_data_object.h"
#include "model/base_document.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/payment.h"
#include "model/payment_terms.h"
#include "model/sale_document.h"

namespace {

// The one place that knows which fields of which part start at the day the
// document is made; every other date starts null.
void SetOwnDates(TBasicDataObject& part, TDateTime day) {
    // The first matching cast wins and the rest are skipped, so a class derived from another one
    // tested here must come before it, or its own dates stay unset.
    if (auto* data = dynamic_cast<TBasicDocumentData*>(&part)) {
        data->IssueDate = day;
        data->DuplicateDate = day;
    } else if (auto* invoice = dynamic_cast<TBasicInvoiceData*>(&part)) {
        invoice->VatDate = day;
    } else if (auto* sale = dynamic_cast<TSaleDocumentData*>(&part)) {
        sale->SaleDate = day;
    } else if (auto* terms = dynamic_cast<TPaymentTerms*>(&part)) {
        terms->DueDate = day;
    } else if (auto* daily = dynamic_cast<TDailyReportData*>(&part)) {
        daily->SaleDate = day;
    } else if (auto* corrected = dynamic_cast<TCrtDocumentData*>(&part)) {
        corrected->IssueDate = day;
        corrected->SaleDate = day;
    } else if (auto* payment = dynamic_cast<TPayment*>(&part)) {
        payment->Date = day;
    }
}

}  // namespace

void SetNewDocumentDates(TBasicDataObject& object, TDateTime day) {
    SetOwnDates(object, day);
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject* child = object.GetChildAt(i);
        // A null child is passed over, and a list is skipped whole, so the walk never reaches its
        // elements.
        if (child != nullptr && !child->IsObjectList())
            SetNewDocumentDates(*child, day);
    }
}
