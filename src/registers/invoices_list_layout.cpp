#include "registers/invoices_list_layout.h"

#include <optional>
#include <span>

#include "database/document_queries.h"
#include "database/invoice_list_queries.h"
#include "database/report_and_correction_queries.h"
#include "framework/objects/object_type_codes.h"
#include "model/document_kind.h"
#include "platform/geometry/rect_geometry.h"
#include "registers/document_list_fields.h"

namespace {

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

// The entry of the listed kind; "all sale documents" (0) for the payment
// documents, which the register does not list, and for a number that names
// no kind.
const TKindEntry& EntryOf(int listed) {
    using namespace Dbstorage::QueryKind;
    static const TKindEntry all{kAllDocuments, 0, RegularShares()};
    const std::optional<TDocumentKind> kind =
        listed > 0 ? DocumentKindOf(static_cast<uint32_t>(listed)) : std::nullopt;
    if (!kind)
        return all;
    switch (*kind) {
        case kDocVat: {
            static const TKindEntry entry{kVatInvoices, ObjectType::kRegularInvoice,
                                          RegularShares()};
            return entry;
        }
        case kDocVatMp: {
            static const TKindEntry entry{kVatMpInvoices, ObjectType::kRegularInvoice,
                                          RegularShares()};
            return entry;
        }
        case kDocVatRR: {
            // Number, issue date, purchaser, supplier, payment mode, payment
            // date, net, VAT, gross, fund, payable, paid, remaining.
            static const TKindEntry entry{kRRInvoices,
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
                                           {0.09, true}}};
            return entry;
        }
        case kDocCorrectionNote: {
            // Number, issue date, corrected number, recipient.
            static const TKindEntry entry{
                kCrtNotes, ObjectType::kCrtNote, {{0.2}, {0.2}, {0.2}, {0.4}}};
            return entry;
        }
        case kDocCorrectionInvoice: {
            // Number, issue date, corrected number, purchaser, net, VAT and
            // gross corrections, settled, remaining, currency.
            static const TKindEntry entry{kCrtInvoices,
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
                                           {0.08}}};
            return entry;
        }
        case kDocProForma: {
            static const TKindEntry entry{kProFormaInvoices, ObjectType::kRegularInvoice,
                                          RegularShares()};
            return entry;
        }
        case kDocReceipt: {
            static const TKindEntry entry{kReceipts, ObjectType::kReceipt, RetailShares()};
            return entry;
        }
        case kDocInternal: {
            static const TKindEntry entry{kInternalInvoices, ObjectType::kRegularInvoice,
                                          RegularShares()};
            return entry;
        }
        case kDocMargin: {
            static const TKindEntry entry{kMarginInvoices, ObjectType::kMarginInvoice,
                                          RetailShares()};
            return entry;
        }
        case kDocDailyReport: {
            // Number, issue date, net, VAT, gross, currency.
            static const TKindEntry entry{kDailyReports,
                                          ObjectType::kDailyReport,
                                          {{0.17}, {0.17}, {0.17}, {0.17}, {0.17}, {0.15}}};
            return entry;
        }
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            break;
    }
    return all;
}

}  // namespace

TInvoicesListLayout InvoicesListLayoutOf(int kind, bool paymentColumns) {
    const TKindEntry& entry = EntryOf(kind);
    TInvoicesListLayout layout;
    layout.QueryId = entry.QueryId;
    layout.ObjectType = entry.ObjectType;
    // Type, kind, duplicate flag, payment-information flag, id, products.
    layout.Hidden = {12, 92, 98, 139, 151, 157};
    if (DocumentKindOf(static_cast<uint32_t>(kind)) == kDocVatRR)
        layout.Hidden.Include(kInvoiceCustomerField);  // the purchaser and supplier stand instead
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
