#pragma once

// The download of the central bank's average-rate tables for a date: the
// bank's table directory names every published table; the newest table of a
// kind published on or before the date is fetched into a TRateTables.
//
// Server layout: the directory is <server>/Kursy/xml/dir.txt, one table name
// per line ("a073z070413": kind, number, "z", then yymmdd of publication),
// oldest first; a table is <server>/Kursy/xml/<name>.xml.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rates/rate_table.h"

namespace rates {

using TDate = std::chrono::year_month_day;

// The name of the newest table of kind `kind` ('a', 'b', either case)
// published on or before `date`, from the directory's text; empty when the
// directory has none. Tolerates a UTF-8 signature, CR LF or LF line ends and
// upper-case names (the name comes back lower case). Lines that are not a
// table name (too short, a date that does not exist, characters other than
// letters and digits) are skipped.
std::string FindTableName(std::string_view directory, char kind, TDate date);

// Today's date on the local clock.
TDate LocalToday();

// Why the last TRateDownload::DoUpdate answered false.
enum class ERateUpdateFailure {
    kNone,
    kUnknownKind,     // the kind was neither 0, 'A' nor 'B'; nothing was fetched
    kTableNotFound,   // the directory lists no table of a requested kind by the date
    kDownloadFailed,  // the directory or a table could not be fetched or read
};

class TRateDownload {
  public:
    // `server` is the scheme and host (and port) of the bank's server, such
    // as "http://example.org"; a trailing "/" is dropped. The directory
    // download must end within `timeout`. The tables are fetched into
    // `tables` by its own fetcher.
    TRateDownload(TRateTables& tables, std::string server,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // The URL of the newest table of the kind ('a' or 'b') not later than
    // `date` (today when empty), or an empty text when the directory lists
    // none. Throws http::EHttpError when the directory cannot be fetched;
    // running out of time gives the message of TimeoutMessage.
    std::string FindXMLPath(char kind, std::optional<TDate> date = std::nullopt) const;

    // Replaces the tables with those of `date` (today when empty): kind 0 the
    // A table and then the B table, 'A' / 'a' only A, 'B' / 'b' only B. True
    // on success. On false, Failure() and LastError() say why; the tables are
    // untouched. The tables are replaced in one step once all are fetched.
    bool DoUpdate(char kind, std::optional<TDate> date = std::nullopt);

    ERateUpdateFailure Failure() const { return FFailure; }
    // A plain-English account of the last failure; empty after a success.
    const std::string& LastError() const { return FLastError; }

    // "Connection timeout. Remote host did not respond for more than 30
    // seconds." for a 30-second limit.
    static std::string TimeoutMessage(std::chrono::milliseconds timeout);

  private:
    // The directory's text; throws as FindXMLPath.
    std::string FetchDirectory() const;
    std::string TableUrl(const std::string& name) const;
    bool Fail(ERateUpdateFailure failure, std::string message);

    TRateTables& FTables;
    std::string FServer;
    std::chrono::milliseconds FTimeout;
    ERateUpdateFailure FFailure = ERateUpdateFailure::kNone;
    std::string FLastError;
};

}  // namespace rates
