#pragma once

// Names of the request parameters shared by the database client and the
// request server, and the four one-word replies. Names are lower-case ASCII;
// the server finds them regardless of case.

#include <string_view>

namespace Network::Keys {

inline constexpr std::string_view kId = "id";
inline constexpr std::string_view kAction = "action";
inline constexpr std::string_view kQuery = "query";
inline constexpr std::string_view kObjectType = "objecttype";
inline constexpr std::string_view kMode = "mode";
inline constexpr std::string_view kDuplicates = "duplicates";
inline constexpr std::string_view kDuplicationParam = "duplicationparam";
inline constexpr std::string_view kSaveToDictionary = "savetodictionary";
inline constexpr std::string_view kDictSaveParam = "dictsaveparam";
inline constexpr std::string_view kListCount = "listcount";
inline constexpr std::string_view kDismiss = "dismiss";
inline constexpr std::string_view kColumns = "columns";
inline constexpr std::string_view kSkipColumns = "skipcolumns";
inline constexpr std::string_view kAscending = "ascending";
inline constexpr std::string_view kCsvData = "csvdata";
inline constexpr std::string_view kCsvFieldSeparator = "csvfieldseparator";
inline constexpr std::string_view kCsvDecimalSeparator = "csvdecimalseparator";
inline constexpr std::string_view kCsvDateFormat = "csvdateformat";
inline constexpr std::string_view kCsvIncludesHeaders = "csvincludesheaders";
inline constexpr std::string_view kDuplicationColumns = "duplicationcolumns";
inline constexpr std::string_view kExAction = "exaction";

// The application's own requests.
inline constexpr std::string_view kDocumentType = "documenttype";
inline constexpr std::string_view kDocumentDate = "documentdate";
inline constexpr std::string_view kSeqNoPrefix = "seqnoprefix";
inline constexpr std::string_view kSeqNoSuffix = "seqnosuffix";
inline constexpr std::string_view kSeqNoPadding = "seqnopadding";
inline constexpr std::string_view kRatesDate = "ratesdate";
inline constexpr std::string_view kReferentialSeqNo = "referentialseqno";
inline constexpr std::string_view kReferentialDocumentId = "referentialdocumentid";
inline constexpr std::string_view kReferentialObjectType = "referentialobjecttype";

}  // namespace Network::Keys

namespace Network::ReplyWords {

inline constexpr std::string_view kOK = "OK";
inline constexpr std::string_view kYes = "YES";
inline constexpr std::string_view kNo = "NO";
inline constexpr std::string_view kNull = "NULL";

}  // namespace Network::ReplyWords
