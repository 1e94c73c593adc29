/*
 * Picks exchange-rate tables from a server's directory listing, downloads them and swaps them into
 * a TRateTables held by reference. The choice by kind and date works on plain text without the
 * network, and both FindXMLPath and DoUpdate rest on it. DoUpdate sets one deadline, fetches the
 * directory, then chooses and fetches each wanted table; every transfer passes through Fetch,
 * which allows it only the time still left. Failed parts gather in FMissing, and the held tables
 * are replaced once, after the last attempt, if anything arrived.
 */
#include "platform/rates/rate_download.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/http/http_client.h"
#include "platform/textconv/ascii.h"

namespace rates {

namespace {

constexpr std::string_view kTablesFolder = "/Kursy/xml/";

// Touches ASCII letters only and does not depend on the C locale, unlike tolower.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Checks nothing: the caller must have made sure that both positions exist and hold digits.
int TwoDigits(std::string_view s, size_t at) {
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// The line lower-cased when the whole of it, blanks around aside, is a table
// name: a kind letter, three digits, "z" and the publication date as yymmdd
// (it becomes part of a URL path, so nothing else may pass). Empty otherwise,
// and for a date that does not exist.
std::string TableName(std::string_view line, TDate& published) {
    // The cast keeps bytes from 0x80 up from counting as blanks where char is signed. This loop
    // also removes the CR of a CR LF line end.
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ')
        line.remove_suffix(1);
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ')
        line.remove_prefix(1);
    // In this pattern "9" stands for a digit and "l" for a letter; any other character stands for
    // itself.
    static constexpr std::string_view kShape = "l999z999999";
    if (line.size() != kShape.size())
        return {};
    std::string name;
    for (size_t i = 0; i < line.size(); ++i) {
        const char lower = LowerAscii(line[i]);
        const bool fits = kShape[i] == '9'   ? textconv::IsAsciiDigit(lower)
                          : kShape[i] == 'l' ? lower >= 'a' && lower <= 'z'
                                             : lower == kShape[i];
        if (!fits)
            return {};
        name += lower;
    }
    // For "a073z070413" the pairs at 5, 7 and 9 are 07, 04 and 13, which gives 2007-04-13. The
    // year always falls in 2000 to 2099. `published` is set even when the day turns out not to
    // exist, so only a non-empty result vouches for it.
    published = TDate{std::chrono::year(2000 + TwoDigits(name, 5)),
                      std::chrono::month(static_cast<unsigned>(TwoDigits(name, 7))),
                      std::chrono::day(static_cast<unsigned>(TwoDigits(name, 9)))};
    return published.ok() ? name : std::string();
}

// "2007-04-13" for that day.
std::string IsoDate(TDate date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// True, with the day, for a text "yyyy-mm-dd" of a day that exists.
bool IsIsoDate(std::string_view text, TDate& date) {
    static constexpr std::string_view kShape = "9999-99-99";
    if (text.size() != kShape.size())
        return false;
    // The shape is checked first because TwoDigits below relies on digits at fixed places.
    for (size_t i = 0; i < text.size(); ++i) {
        if (kShape[i] == '9' ? !textconv::IsAsciiDigit(text[i]) : text[i] != kShape[i])
            return false;
    }
    date = TDate{std::chrono::year(TwoDigits(text, 0) * 100 + TwoDigits(text, 2)),
                 std::chrono::month(static_cast<unsigned>(TwoDigits(text, 5))),
                 std::chrono::day(static_cast<unsigned>(TwoDigits(text, 8)))};
    return date.ok();
}

http::TGetOptions WithTimeout(std::chrono::milliseconds timeout) {
    http::TGetOptions options;
    options.timeout = timeout;
    return options;
}

}  // namespace

std::string FindTableName(std::string_view directory, char kind, TDate date) {
    // Left in place, the signature would lengthen the first line and make it fail the shape check.
    if (directory.substr(0, 3) == "\xEF\xBB\xBF")
        directory.remove_prefix(3);
    std::vector<std::string_view> lines;
    // With `<=`, a text ending in a line break yields one last empty line, which TableName
    // rejects. The loop ends because `start` then moves past the size.
    for (size_t start = 0; start <= directory.size();) {
        size_t end = directory.find('\n', start);
        if (end == std::string_view::npos)
            end = directory.size();
        lines.push_back(directory.substr(start, end - start));
        start = end + 1;
    }
    const char wanted = LowerAscii(kind);
    // The newest table is listed last.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        // Dates are not compared between lines: the first fit from the end wins, so the result
        // relies on the listing order. For kind 'a' and 2007-04-14, "a074z070416" is passed over
        // as too late and "a073z070413" above it is returned.
        TDate published{};
        const std::string name = TableName(*line, published);
        if (!name.empty() && name[0] == wanted && published <= date)
            return name;
    }
    return {};
}

TDate LocalToday() {
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    return TDate{std::chrono::year(local.tm_year + 1900),
                 std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                 std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

TRateDownload::TRateDownload(TRateTables& tables, std::string server,
                             std::chrono::milliseconds timeout)
    : TRateDownload(tables, std::move(server), WithTimeout(timeout)) {}

TRateDownload::TRateDownload(TRateTables& tables, std::string server, http::TGetOptions transfer)
    : FTables(tables), FServer(std::move(server)), FTransfer(std::move(transfer)) {
    // kTablesFolder begins with a slash, so one kept here would be doubled in the URLs.
    while (!FServer.empty() && FServer.back() == '/')
        FServer.pop_back();
}

std::string TRateDownload::TimeoutMessage(std::chrono::milliseconds timeout) {
    // Rounded up and never below one: 1500 ms is stated as 2 seconds, 0 ms as 1 second.
    const long long seconds = std::max<long long>(1, (timeout.count() + 999) / 1000);
    return "Connection timeout. Remote host did not respond for more than " +
           std::to_string(seconds) + (seconds == 1 ? " second." : " seconds.");
}

std::string TRateDownload::Fetch(const std::string& url, TDeadline deadline) const {
    using std::chrono::milliseconds;
    // The steady clock keeps the limit right when the system time is changed. The cast truncates,
    // so less than one millisecond left counts as none.
    const milliseconds left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= milliseconds(0))
        throw http::EHttpTimeout(TimeoutMessage(FTransfer.timeout));
    // The copy keeps the other transfer options, while FTransfer.timeout goes on holding the limit
    // of the whole update.
    http::TGetOptions options = FTransfer;
    options.timeout = left;
    try {
        return http::Get(url, options);
    } catch (const http::EHttpTimeout&) {
        // The transfer itself may have had only the last 3 of 30 seconds; the message names the
        // whole limit instead.
        throw http::EHttpTimeout(TimeoutMessage(FTransfer.timeout));
    }
}

std::string TRateDownload::FetchDirectory(TDeadline deadline) const {
    return Fetch(FServer + std::string(kTablesFolder) + "dir.txt", deadline);
}

std::string TRateDownload::TableUrl(const std::string& name) const {
    return FServer + std::string(kTablesFolder) + name + ".xml";
}

// Only the directory is fetched; the table behind the returned URL is not requested, and FTables
// is not touched.
std::string TRateDownload::FindXMLPath(char kind, std::optional<TDate> date) const {
    const std::string name =
        FindTableName(FetchDirectory(std::chrono::steady_clock::now() + FTransfer.timeout), kind,
                      date.value_or(LocalToday()));
    return name.empty() ? std::string() : TableUrl(name);
}

// Always returns false, so that DoUpdate can record a failure and leave in one statement. FMissing
// is left as it is.
bool TRateDownload::Fail(ERateUpdateFailure failure, std::string message) {
    FFailure = failure;
    FLastError = std::move(message);
    return false;
}

TRateTable TRateDownload::FetchTable(char kind, const std::string& name, TDeadline deadline) const {
    TRateTable table = ParseRateTable(Fetch(TableUrl(name), deadline));
    // A kind stated in the file wins; the requested letter only fills a gap.
    if (table.kind.empty())
        table.kind = std::string(1, kind);
    // The rate is the table's: its date is the one a rate is stated with.
    // A file without a readable one has the date its name was listed with.
    TDate published{};
    if (!IsIsoDate(table.publishedOn, published)) {
        // `name` came from FindTableName and so passes the same check again, which sets
        // `published`: "b002z170111" gives 2017-01-11.
        TableName(name, published);
        table.publishedOn = IsoDate(published);
    }
    return table;
}

bool TRateDownload::DoUpdate(char kind, std::optional<TDate> date) {
    // Cleared at the start so that parts missing from an earlier update are not reported again;
    // FFailure and FLastError are set on the way out.
    FMissing.clear();
    const bool wantA = kind == 0 || kind == 'A' || kind == 'a';
    const bool wantB = kind == 0 || kind == 'B' || kind == 'b';
    if (!wantA && !wantB)
        return Fail(ERateUpdateFailure::kUnknownKind, "Unknown exchange-rate table kind.");

    // One directory download serves both tables.
    const TDeadline deadline = std::chrono::steady_clock::now() + FTransfer.timeout;
    std::string directory;
    try {
        // A cancel is handled apart from the other transfer errors: it adds nothing to FMissing,
        // whereas any other failure lists the directory there with kind 0.
        directory = FetchDirectory(deadline);
    } catch (const http::EHttpCancelled& e) {
        return Fail(ERateUpdateFailure::kCancelled, e.what());
    } catch (const http::EHttpError& e) {
        FMissing.push_back(
            {0, "dir.txt", EMissingReason::kDownload, e.Failure(), e.Status(), e.what()});
        return Fail(ERateUpdateFailure::kDownloadFailed, e.what());
    }

    // A table that does not come does not take away the one that did: the
    // user is told which is missing, and keeps the rates that arrived.
    const TDate day = date.value_or(LocalToday());
    std::vector<TRateTable> arrived;
    // A zero marks a table that was not asked for: kind 'b' gives zero and 'B'. The fixed order
    // puts A before B in both `arrived` and FMissing.
    for (const char wanted : {wantA ? 'A' : '\0', wantB ? 'B' : '\0'}) {
        if (wanted == '\0')
            continue;
        const std::string name = FindTableName(directory, wanted, day);
        if (name.empty()) {
            FMissing.push_back({wanted, "", EMissingReason::kNotListed, http::EHttpFailure::kOther,
                                0, "Cannot find exchange rates table."});
            continue;
        }
        try {
            // The deadline is the one the directory was fetched under. If A uses up the time, B
            // fails with a timeout and is listed as missing, but A is kept.
            arrived.push_back(FetchTable(wanted, name, deadline));
        } catch (const http::EHttpCancelled& e) {
            // A cancel drops everything: the missing list is cleared, and a table already in
            // `arrived` is discarded without reaching FTables.
            FMissing.clear();
            return Fail(ERateUpdateFailure::kCancelled, e.what());
        } catch (const http::EHttpError& e) {
            FMissing.push_back({wanted, name + ".xml", EMissingReason::kDownload, e.Failure(),
                                e.Status(), e.what()});
        } catch (const ERateTableError& e) {
            FMissing.push_back({wanted, name + ".xml", EMissingReason::kUnreadable,
                                http::EHttpFailure::kOther, 0, e.what()});
        }
    }

    // Joins the details with spaces; stays empty when nothing is missing.
    std::string account;
    for (const TMissingPart& missing : FMissing)
        account += (account.empty() ? "" : " ") + missing.detail;
    if (arrived.empty()) {
        // Each wanted table ends in `arrived` or in FMissing, so the list is not empty here. If A
        // is not listed and B fails to download, the result is kDownloadFailed, not
        // kTableNotFound.
        const bool noneListed =
            std::all_of(FMissing.begin(), FMissing.end(), [](const TMissingPart& missing) {
                return missing.reason == EMissingReason::kNotListed;
            });
        return Fail(
            noneListed ? ERateUpdateFailure::kTableNotFound : ERateUpdateFailure::kDownloadFailed,
            noneListed ? "Cannot find exchange rates table." : account);
    }
    // In one step: a reader on another thread sees the old tables or the
    // new ones, never a mix.
    FTables.ReplaceAll(std::move(arrived));
    // A partial arrival counts as success too; FLastError then tells what is missing.
    FFailure = ERateUpdateFailure::kNone;
    FLastError = account;
    return true;
}

}  // namespace rates
