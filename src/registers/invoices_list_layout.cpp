#include "registers/invoices_list_layout.h"

#include <span>

#include "database/document_queries.h"
#include "database/invoice_list_queries.h"
#include "database/report_and_correction_queries.h"
#include "framework/objects/object_type_codes.h"
#include "platform/geometry/rect_geometry.h"

namespace {

constexpr uint32_t kCustomerField = 422;

// One shown column's share; `payment` marks a column the query adds only
// with the payment columns.
struct TShare {
    double Share;
    bool Payment = false;
};

struct TKindEntry {
    int32_t QueryId;
    int32_t ObjectType;
    std::vector<TShare> Shares;
};

const std::vector<TShare>& RegularShares() {
    // Number, issue date, customer, payment mode or state, payment date,
    // net, VAT, gross, paid, remaining, currency.
    static const std::vector<TShare> shares = {{0.12},       {0.14},       {0.22}, {0.14, true},
                                               {0.14, true}, {0.14},       {0.14}, {0.14},
                                               {0.14, true}, {0.14, true}, {0.10}};
    return shares;
}

const std::vector<TShare>& RetailShares() {
    // Number, issue date, purchaser, payment mode, payment date, total,
    // paid, remaining, currency.
    static const std::vector<TShare> shares = {{0.17},       {0.17},       {0.40},
                                               {0.17, true}, {0.17, true}, {0.17},
                                               {0.17, true}, {0.17, true}, {0.09}};
    return shares;
}

const TKindEntry& EntryOf(int kind) {
    using namespace Dbstorage::QueryKind;
    static const TKindEntry entries[] = {
        {kAllDocuments, 0, RegularShares()},
        {kVatInvoices, ObjectType::kRegularInvoice, RegularShares()},
        {kVatMpInvoices, ObjectType::kRegularInvoice, RegularShares()},
        // Number, issue date, purchaser, supplier, payment mode, payment
        // date, net, VAT, gross, fund, payable, paid, remaining.
        {kRRInvoices,
         ObjectType::kRRInvoice,
         {{0.10},
          {0.09},
          {0.18},
          {0.18},
          {0.12, true},
          {0.12, true},
          {0.09},
          {0.09},
          {0.09},
          {0.09},
          {0.09},
          {0.09, true},
          {0.09, true}}},
        // Number, issue date, corrected number, recipient.
        {kCrtNotes, ObjectType::kCrtNote, {{0.2}, {0.2}, {0.2}, {0.4}}},
        // Number, issue date, corrected number, purchaser, net, VAT and
        // gross corrections, settled, remaining, currency.
        {kCrtInvoices,
         ObjectType::kCrtInvoice,
         {{0.11},
          {0.11},
          {0.11},
          {0.26},
          {0.11},
          {0.11},
          {0.11},
          {0.11, true},
          {0.11, true},
          {0.08}}},
        {kProFormaInvoices, ObjectType::kRegularInvoice, RegularShares()},
        {kReceipts, ObjectType::kReceipt, RetailShares()},
        {kInternalInvoices, ObjectType::kRegularInvoice, RegularShares()},
        {kMarginInvoices, ObjectType::kMarginInvoice, RetailShares()},
        // Number, issue date, net, VAT, gross, currency.
        {kDailyReports, ObjectType::kDailyReport, {{0.17}, {0.17}, {0.17}, {0.17}, {0.17}, {0.15}}},
    };
    return entries[kind >= 0 && kind <= 10 ? kind : 0];
}

}  // namespace

TInvoicesListLayout InvoicesListLayoutOf(int kind, bool paymentColumns) {
    const TKindEntry& entry = EntryOf(kind);
    TInvoicesListLayout layout;
    layout.QueryId = entry.QueryId;
    layout.ObjectType = entry.ObjectType;
    // Type, kind, duplicate flag, payment-information flag, id, products.
    layout.Hidden = {12, 92, 98, 139, 151, 157};
    if (kind == 3)
        layout.Hidden.Include(kCustomerField);  // the purchaser and supplier stand instead
    for (const TShare& share : entry.Shares) {
        if (!share.Payment || paymentColumns)
            layout.Shares.push_back(share.Share);
    }
    geometry::NormalizeDoublePrecisionSet(std::span<double>(layout.Shares), 1.0);
    return layout;
}

std::vector<std::string> InvoicesListConditions(int kind, const std::string& periodStart,
                                                const std::string& periodEnd, bool paymentColumns) {
    std::vector<std::string> conditions;
    if (EntryOf(kind).QueryId == Dbstorage::QueryKind::kAllDocuments)
        conditions.emplace_back();
    conditions.push_back(periodStart);
    conditions.push_back(periodEnd);
    conditions.push_back(paymentColumns ? "1" : "0");
    return conditions;
}
