#pragma once

// Names of the request items that the application services add beside the
// database layer's own keys; the handlers that answer those requests read the
// same names.

namespace RequestKeys {

inline constexpr char kDocumentType[] = "documenttype";          // document kind to number
inline constexpr char kDocumentDate[] = "documentdate";          // date for a numbering template
inline constexpr char kSeqNoPrefix[] = "seqnoprefix";            // numbering template prefix
inline constexpr char kSeqNoSuffix[] = "seqnosuffix";            // numbering template suffix
inline constexpr char kSeqNoPadding[] = "seqnopadding";          // width of the number
inline constexpr char kRatesDate[] = "ratesdate";                // exchange-rate date, yyyy-mm-dd
inline constexpr char kReferentialSeqNo[] = "referentialseqno";  // number a query is about
inline constexpr char kReferentialDocumentId[] = "referentialdocumentid";
inline constexpr char kReferentialObjectType[] = "referentialobjecttype";
// The document kind (1 to 13) the number is meant for: only documents of
// that kind, the kind's own numbering series, count as bearing it.
inline constexpr char kReferentialDocumentKind[] = "referentialdocumentkind";
// The other kinds, ";"-separated, whose numbers run in one series with the
// request's kind because their numbering templates read alike: their
// documents count as bearing a number, and as numbered before, as well.
inline constexpr char kSeriesDocumentTypes[] = "seriesdocumenttypes";

}  // namespace RequestKeys
