#pragma once

// The kinds of document (field 92 of the document data). The code passes a
// kind as a TDocumentKind; the stored number is read and written only where
// the record, a query's columns or a layout's markup hold it (StoredKind and
// DocumentKindOf).
//
// Code that decides per kind switches over every kind without a `default:`,
// so that the compiler (-Wswitch, an error in the test build) names each such
// place when a kind is added. A number read from outside that is no kind
// casts to a value outside the list; it falls past every switch, so each
// switch is followed by the answer for "no kind".

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

enum class TDocumentKind : uint32_t {
    kDocVat = 1,
    kDocVatMp = 2,
    kDocVatRR = 3,
    kDocCorrectionNote = 4,
    kDocCorrectionInvoice = 5,
    kDocProForma = 6,
    kDocReceipt = 7,
    kDocInternal = 8,
    kDocMargin = 9,
    kDocDailyReport = 10,
    kDocKP = 11,
    kDocKW = 12,
    kDocRemittance = 13,
};
using enum TDocumentKind;

// The stored number of a kind.
constexpr uint32_t StoredKind(TDocumentKind kind) {
    return static_cast<uint32_t>(kind);
}

// The kind a stored number names; nullopt for a number that is no kind.
constexpr std::optional<TDocumentKind> DocumentKindOf(uint32_t stored) {
    const auto kind = static_cast<TDocumentKind>(stored);
    switch (kind) {
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return kind;
    }
    return std::nullopt;
}

// Writes the stored number, for test messages and traces; any stream that
// takes an unsigned number takes a kind.
template <class TStream>
auto operator<<(TStream& out, TDocumentKind kind) -> decltype(out << uint32_t{}) {
    return out << StoredKind(kind);
}

// Every kind, in the order of their numbers; the numbers run from 1 without a
// gap, which the checks below hold.
inline constexpr std::array<TDocumentKind, 13> kAllDocumentKinds = [] {
    std::array<TDocumentKind, 13> all{};
    for (uint32_t n = 1; n <= all.size(); ++n)
        all[n - 1] = static_cast<TDocumentKind>(n);
    return all;
}();
inline constexpr size_t kDocumentKindCount = kAllDocumentKinds.size();
static_assert(
    [] {
        for (const TDocumentKind kind : kAllDocumentKinds)
            if (!DocumentKindOf(StoredKind(kind)))
                return false;
        return !DocumentKindOf(0) && !DocumentKindOf(kDocumentKindCount + 1);
    }(),
    "kAllDocumentKinds must list exactly the kinds DocumentKindOf knows");

// What the kind is, asked by every layer that must treat kinds apart; each
// answers from a switch over every kind, false (0) for a value that is no
// kind unless said otherwise.

// The object type of the kind's documents (15 for VAT, VAT MP, pro forma and
// internal invoices); 0 for a value that is no kind.
uint32_t DocumentKindToTypeId(TDocumentKind kind);
// A sales document: every kind but the payment documents.
bool IsInvoiceKind(TDocumentKind kind);
// A payment document: the cash vouchers KP and KW and the remittance form.
bool IsPaymentDocKind(TDocumentKind kind);
// False only for the correction note and the daily report (true for a
// value that is no kind).
bool IsNotNoteOrDailyKind(TDocumentKind kind);
// Whether a correction invoice can correct a document of the kind (VAT and
// VAT MP).
bool CanBeCorrected(TDocumentKind kind);
// Whether the kind's lines are priced gross (receipts and margin invoices):
// picking products for it shows the gross price alone.
bool IsPricedGross(TDocumentKind kind);
// The kinds a regular invoice can hold: VAT, VAT MP, pro forma, internal.
bool IsRegularInvoiceKind(TDocumentKind kind);

// The kinds to which `placeOf` gives a place (an int of 0 or more), in the
// order of their places, for lists of kinds that a window or file shows in
// an order of its own: the place is decided in a switch over every kind, so
// that the compiler names the list when a kind is added. A negative place
// leaves the kind out.
template <class TPlaceOf>
std::vector<TDocumentKind> KindsInPlaceOrder(TPlaceOf placeOf) {
    std::vector<std::pair<int, TDocumentKind>> placed;
    for (const TDocumentKind kind : kAllDocumentKinds) {
        const int place = placeOf(kind);
        if (place >= 0)
            placed.emplace_back(place, kind);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TDocumentKind> kinds;
    kinds.reserve(placed.size());
    for (const auto& entry : placed)
        kinds.push_back(entry.second);
    return kinds;
}
