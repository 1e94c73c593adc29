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

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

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
