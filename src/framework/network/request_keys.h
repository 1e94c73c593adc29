#pragma once

// Names of the request parameters shared by the database client and the
// request server, the actions a request names, and the four one-word
// replies. The application services add
// the names of framework/core/service_request_keys.h. Names are lower-case
// ASCII; the server finds them regardless of case.

#include <cstdint>
#include <string_view>

// The action codes of the requests ("action"): the object actions the
// server core answers, and 51, the application's services.
namespace Network::Action {

inline constexpr int32_t kSelect = 3;
inline constexpr int32_t kCreate = 4;
inline constexpr int32_t kSave = 5;
inline constexpr int32_t kGetObject = 6;
inline constexpr int32_t kDiscard = 7;
inline constexpr int32_t kDeleteObjects = 8;
inline constexpr int32_t kObjectExists = 11;
inline constexpr int32_t kCount = 14;
inline constexpr int32_t kImportCsv = 15;
inline constexpr int32_t kCsvColumns = 16;
inline constexpr int32_t kExtended = 51;

}  // namespace Network::Action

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

}  // namespace Network::Keys

namespace Network::ReplyWords {

inline constexpr std::string_view kOK = "OK";
inline constexpr std::string_view kYes = "YES";
inline constexpr std::string_view kNo = "NO";
inline constexpr std::string_view kNull = "NULL";

}  // namespace Network::ReplyWords
