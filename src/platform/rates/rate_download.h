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
#include <vector>

#include "platform/http/http_client.h"
#include "platform/rates/rate_table.h"

namespace rates {

using TDate = std::chrono::year_month_day;

// The name of the newest table of kind `kind` ('a', 'b', either case)
// published on or before `date`, from the directory's text; empty when the
// directory has none. Tolerates a UTF-8 signature, CR LF or LF line ends and
// upper-case names (the name comes back lower case). A line counts only when
// the whole of it, blanks around aside, has the shape of a table name: a
// letter, three digits, "z" and six digits of a date that exists
// ("a073z070413"); every other line is skipped.
std::string FindTableName(std::string_view directory, char kind, TDate date);

// Today's date on the local clock.
TDate LocalToday();

// Why the last TRateDownload::DoUpdate answered false.
enum class ERateUpdateFailure {
    kNone,
    kUnknownKind,     // the kind was neither 0, 'A' nor 'B'; nothing was fetched
    kTableNotFound,   // the directory lists no table of a requested kind by the date
    kDownloadFailed,  // the directory or a table could not be fetched or read
    kCancelled,       // the transfer's cancel flag was set
};

// Why a part of an update did not arrive.
enum class EMissingReason {
    kNotListed,   // the directory lists no table of the kind by the date
    kDownload,    // the transfer failed; `http` and `httpStatus` say how
    kUnreadable,  // the file came but is no average-rate table
};

// A part of an update that did not arrive: the directory or a table.
struct TMissingPart {
    char kind = 0;     // 'A' or 'B' for a table; 0 for the directory
    std::string file;  // "b002z170111.xml" or "dir.txt"; empty when not listed
    EMissingReason reason = EMissingReason::kDownload;
    http::EHttpFailure http = http::EHttpFailure::kOther;  // for kDownload
    long httpStatus = 0;                                   // for an http kStatus
    std::string detail;                                    // the plain-English account
};

class TRateDownload {
  public:
    // `server` is the scheme and host (and port) of the bank's server, such
    // as "https://example.org"; a trailing "/" is dropped. The directory
    // and the tables, all together, must come within `timeout`.
    TRateDownload(TRateTables& tables, std::string server,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The same with every option of the transfers: `transfer.timeout` is the
    // limit of one whole update (or FindXMLPath), `transfer.cancel` ends it
    // early, `transfer.caFile` adds a trusted CA.
    TRateDownload(TRateTables& tables, std::string server, http::TGetOptions transfer);

    // The URL of the newest table of the kind ('a' or 'b') not later than
    // `date` (today when empty), or an empty text when the directory lists
    // none. Throws http::EHttpError when the directory cannot be fetched
    // (http::EHttpCancelled when cancelled); running out of time gives an
    // http::EHttpTimeout with the message of TimeoutMessage.
    std::string FindXMLPath(char kind, std::optional<TDate> date = std::nullopt) const;

    // Fetches the tables of `date` (today when empty): kind 0 the A table
    // and the B table, 'A' / 'a' only A, 'B' / 'b' only B. The tables that
    // arrive replace the held ones in one step, A before B, each with its
    // kind and with the date it was published; a table that does not arrive
    // is named in Missing() with the reason. True when at least one table
    // arrived. On false, Failure() and LastError() say why and the tables
    // are untouched; a cancel always ends so, whatever had arrived. Throws
    // only what cannot be a download failure (out of memory).
    bool DoUpdate(char kind, std::optional<TDate> date = std::nullopt);

    // The parts of the last DoUpdate that did not arrive, in the order
    // asked for; empty when all did (or after a cancel).
    const std::vector<TMissingPart>& Missing() const { return FMissing; }

    ERateUpdateFailure Failure() const { return FFailure; }
    // A plain-English account of the last failure, or of what Missing()
    // names after a partial success; empty when everything arrived.
    const std::string& LastError() const { return FLastError; }

    // "Connection timeout. Remote host did not respond for more than 30
    // seconds." for a 30-second limit.
    static std::string TimeoutMessage(std::chrono::milliseconds timeout);

  private:
    using TDeadline = std::chrono::steady_clock::time_point;
    // The bytes at `url`, fetched before `deadline`; throws as FindXMLPath.
    std::string Fetch(const std::string& url, TDeadline deadline) const;
    // The directory's text; throws as FindXMLPath.
    std::string FetchDirectory(TDeadline deadline) const;
    std::string TableUrl(const std::string& name) const;
    bool Fail(ERateUpdateFailure failure, std::string message);
    // The table of `name` (kind `kind`), fetched and parsed; throws as
    // FindXMLPath, or ERateTableError when it is no average-rate table.
    TRateTable FetchTable(char kind, const std::string& name, TDeadline deadline) const;

    TRateTables& FTables;
    std::string FServer;
    http::TGetOptions FTransfer;
    ERateUpdateFailure FFailure = ERateUpdateFailure::kNone;
    std::string FLastError;
    std::vector<TMissingPart> FMissing;
};

}  // namespace rates
