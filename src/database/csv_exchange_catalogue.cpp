/*
 * Assembles the catalogue of CSV exchange items, each tying a store code to a query kind, an
 * ordered offering of columns and a starting choice. The first call of CsvExchangeUtility does the
 * work: it fills the default sets, then adds the items through small lambdas that build on each
 * other. Offerings of most document lists are computed from the query kind, since these lists
 * share a backbone of columns. Ordered sets hold what is offered, bit sets what is chosen.
 */
#include "database/csv_exchange_catalogue.h"

#include <initializer_list>
#include <memory>

#include "database/query_catalogue.h"
#include "framework/objects/object_type_codes.h"

namespace Dataexchange {

namespace {

using namespace ObjectType;

// Query kinds of the CSV lists.
namespace Kind {
// These names need their qualifier: an unqualified kReceipt below is the store code, not the query
// kind.
inline constexpr int32_t kCustomers = Dbstorage::QueryKind::kCustomersCsv;
inline constexpr int32_t kProducts = Dbstorage::QueryKind::kProductsCsv;
inline constexpr int32_t kVat = 32;
inline constexpr int32_t kVatMp = 33;
inline constexpr int32_t kProforma = 34;
inline constexpr int32_t kInternal = 35;
inline constexpr int32_t kRR = 36;
inline constexpr int32_t kMargin = 37;
inline constexpr int32_t kReceipt = 38;
inline constexpr int32_t kCorrectionInvoice = 39;
inline constexpr int32_t kCorrectionNote = 40;
inline constexpr int32_t kDaily = 41;
inline constexpr int32_t kIncomingVoucher = 48;
inline constexpr int32_t kOutgoingVoucher = 49;
inline constexpr int32_t kRemittance = 50;
}  // namespace Kind

TOrderedSet<uint32_t> Columns(std::initializer_list<uint32_t> ids) {
    TOrderedSet<uint32_t> set;
    for (uint32_t id : ids)
        set.Add(id);
    return set;
}

void AddAll(TOrderedSet<uint32_t>& set, std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids)
        set.Add(id);
}

// Column id n is bit n % 8 of byte n / 8: 93 sets bit 5 of byte 11. The set is reset first, so
// callers may pass one declared without a value. Ids are not range-checked and must fit Bits; the
// largest used here, 806, lands in byte 100.
void FillSet(TColsRange& set, std::initializer_list<uint32_t> ids) {
    set = TColsRange{};
    for (uint32_t id : ids)
        set.Bits[id / 8] = static_cast<uint8_t>(set.Bits[id / 8] | (1u << (id % 8)));
}

bool KindIn(int32_t kind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds) {
        if (k == kind)
            return true;
    }
    return false;
}

}  // namespace

// The order of the Add calls is the order of the offering, so a new column belongs at its place in
// the sequence, not at the end. Kind 38, for example, gives 93, 94, 99, 156, 104, 96, 123 to 128,
// 213, 214, 464, 465, 455, 456, 155, 100, 165, 164.
TOrderedSet<uint32_t> DocumentCsvColumns(int32_t kind) {
    TOrderedSet<uint32_t> set = Columns({93, 94, 99});
    if (KindIn(kind, {Kind::kVat, Kind::kVatMp, Kind::kInternal, Kind::kCorrectionInvoice}))
        set.Add(138);
    if (kind != Kind::kReceipt)
        set.Add(182);
    if (kind == Kind::kCorrectionInvoice)
        set.Add(642);
    if (kind != Kind::kRR)
        AddAll(set, {156, 104});
    if (kind != Kind::kInternal && kind != Kind::kCorrectionInvoice)
        set.Add(96);
    AddAll(set, {123, 124, 125, 126, 127, 128});
    if (kind == Kind::kRR)
        AddAll(set, {129, 130, 141, 142, 143});
    AddAll(set, {213, 214, 464});
    const bool lineAmounts = kind != Kind::kReceipt && kind != Kind::kMargin;
    if (kind == Kind::kReceipt)
        AddAll(set, {465, 455, 456});
    else if (kind == Kind::kMargin)
        AddAll(set, {463, 465, 565, 566, 468});
    else if (kind == Kind::kCorrectionInvoice)
        set.Add(1123);
    else
        AddAll(set, {463, 465, 466, 467, 468});
    if (lineAmounts) {
        AddAll(set, {215, 216, 217});
        AddAll(set, {153, 154});
    }
    AddAll(set, {155, 100});
    if (kind != Kind::kInternal && kind != Kind::kCorrectionInvoice)
        AddAll(set, {165, 164});
    if (kind == Kind::kRR)
        AddAll(set, {713, 740, 741});
    return set;
}

// Both voucher kinds get 93, 94, 783, 764, 762, 766, 786, 784, 785. A remittance drops 93 and
// weaves in 804, 803, 806 and 802, hence the repeated tests instead of one branch.
TOrderedSet<uint32_t> PaymentDocumentCsvColumns(int32_t kind) {
    const bool remittance = kind == Kind::kRemittance;
    TOrderedSet<uint32_t> set;
    if (!remittance)
        set.Add(93);
    AddAll(set, {94, 783, 764});
    if (remittance)
        set.Add(804);
    set.Add(762);
    if (remittance)
        set.Add(803);
    AddAll(set, {766, 786, 784, 785});
    if (remittance)
        AddAll(set, {806, 802});
    return set;
}

// One set serves every kind passed to sales, so it names columns that some kinds do not offer: 642
// belongs to kind 39 alone, and 713, 740 and 741 to kind 36.
void DocumentCsvDefaultColumns(TColsRange& set) {
    FillSet(set, {93, 94, 99, 126, 153, 154, 155, 182, 642, 713, 740, 741});
}

// This is the union of the voucher and remittance offerings; a column added to
// PaymentDocumentCsvColumns must be added here too if it is to be chosen at start.
void PaymentDocumentCsvDefaultColumns(TColsRange& set) {
    FillSet(set, {93, 94, 762, 764, 766, 783, 784, 785, 786, 802, 803, 804, 806});
}

TCsvExchangeUtility* CsvExchangeUtility() {
    static const std::unique_ptr<TCsvExchangeUtility> utility = [] {
        auto built = std::make_unique<TCsvExchangeUtility>();
        TColsRange documentDefaults;
        DocumentCsvDefaultColumns(documentDefaults);
        TColsRange paymentDefaults;
        PaymentDocumentCsvDefaultColumns(paymentDefaults);

        const auto add = [&](int32_t store, int32_t kind, const TOrderedSet<uint32_t>& offered) {
            TCsvExchangeItem* item = built->AddItem(store);
            item->QueryKind = kind;
            item->ExportableColumns = offered;
            return item;
        };
        add(kCustomer, Kind::kCustomers,
            Columns({422, 424, 423, 432, 429, 433, 434, 435, 437, 425, 426, 427, 428, 438}))
            ->SelectAllColumns();
        add(kProduct, Kind::kProducts, Columns({462, 463, 464, 465, 466, 468, 467}))
            ->SelectAllColumns();
        const auto document = [&](int32_t store, int32_t kind, const TOrderedSet<uint32_t>& offered,
                                  const TColsRange& defaults) {
            TCsvExchangeItem* item = add(store, kind, offered);
            item->AddColumns(defaults);
            item->Importable = false;
        };
        const auto sales = [&](int32_t store, int32_t kind) {
            document(store, kind, DocumentCsvColumns(kind), documentDefaults);
        };
        const auto payments = [&](int32_t store, int32_t kind) {
            document(store, kind, PaymentDocumentCsvColumns(kind), paymentDefaults);
        };
        // Four items share the kRegularInvoice store, so the query kind tells them apart, not the
        // store. Moving a call moves the item in the list.
        sales(kRegularInvoice, Kind::kVat);
        sales(kRegularInvoice, Kind::kVatMp);
        sales(kRRInvoice, Kind::kRR);
        sales(kMarginInvoice, Kind::kMargin);
        sales(kReceipt, Kind::kReceipt);
        sales(kRegularInvoice, Kind::kInternal);
        sales(kCrtInvoice, Kind::kCorrectionInvoice);
        TColsRange noteColumns;
        FillSet(noteColumns, {93, 94, 99, 126, 642, 672, 673});
        // Notes and daily reports pass their offerings directly, because DocumentCsvColumns has no
        // branches for kinds 40 and 41 and would give them the general list.
        document(kCrtNote, Kind::kCorrectionNote,
                 Columns({93, 94, 99, 642, 123, 124, 125, 126, 127, 128, 672, 673}), noteColumns);
        sales(kRegularInvoice, Kind::kProforma);
        TColsRange dailyColumns;
        FillSet(dailyColumns, {93, 94, 99, 153, 154, 155, 182});
        document(kDailyReport, Kind::kDaily,
                 Columns({93,  94,  99,  138, 182, 123, 124, 125, 156, 104, 213, 214, 464,
                          463, 465, 466, 467, 468, 215, 216, 217, 153, 154, 155, 100}),
                 dailyColumns);
        payments(kPaymentReceipt, Kind::kIncomingVoucher);
        payments(kPaymentReceipt, Kind::kOutgoingVoucher);
        payments(kRemittanceForm, Kind::kRemittance);
        return built;
    }();
    return utility.get();
}

}  // namespace Dataexchange
