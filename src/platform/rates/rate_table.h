#pragma once

// Exchange-rate tables of the central bank: parsing of a published table file
// and the set of tables the program holds after a rate download.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rates {

// A table file that cannot be read as an average-rate table. The message says
// why, in plain words.
class ERateTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TRatePosition {
    std::string code;         // ISO code, upper case ("EUR")
    std::string name;         // currency (or, in old tables, country) name, UTF-8
    double rate = 0;          // average rate in PLN for `denominator` units; always > 0
    int32_t denominator = 1;  // always > 0
};

struct TRateTable {
    std::string kind;         // "A", "B", ... from the root's typ attribute
    std::string number;       // "011/A/NBP/2017"
    std::string publishedOn;  // "yyyy-mm-dd"
    std::vector<TRatePosition> positions;
};

// Parses one table file as published (root tabela_kursow; ISO-8859-2 or UTF-8;
// decimal commas). A position whose rate or denominator is missing, not a
// number, or not above zero is left out, so it can never reach a currency.
// Throws ERateTableError when the file is not such a table or holds no
// average rate at all (a buy/sell table, for instance).
TRateTable ParseRateTable(std::string_view fileBytes);

// Position of the currency (ISO code, any case, blanks around ignored) in
// the table, or -1.
int FindCurrencyByCode(const TRateTable& table, std::string_view code);

// Downloads the bytes at a URL; throws std::exception with a message on failure.
using TFetcher = std::function<std::string(const std::string& url)>;

// The tables held after a download, addressed by index in creation order.
// Safe for threads: a download on a worker thread may fill the tables while
// other threads read them. Each call sees the tables at one moment; a reader
// that needs several answers from one set of tables takes a Snapshot.
class TRateTables {
  public:
    explicit TRateTables(TFetcher fetcher = {});

    // Downloads and parses the tables at `urls`, in order, and then puts them
    // in place of all tables held, in one step (no URL: no tables). True on
    // success; on failure the tables stay as they were and GetLastError says
    // why. The downloads run without holding the tables: readers are not
    // kept waiting on the network.
    bool ReplaceAllFromURLs(const std::vector<std::string>& urls);
    // The same, with `fetcher` in place of the tables' own for this call.
    bool ReplaceAllFromURLs(const std::vector<std::string>& urls, const TFetcher& fetcher);
    // Puts `tables` in place of all tables held, in one step.
    void ReplaceAll(std::vector<TRateTable> tables);
    std::string GetLastError() const;
    // Position of the currency in the table, or -1 (also for a bad index).
    int FindCurrencyByCode(int table, std::string_view code) const;
    // 0 for a bad table or position.
    double GetCurrencyRate(int table, int position) const;

    // A copy of the table; nothing for a bad index.
    std::optional<TRateTable> Table(int index) const;
    // A copy of every table, all taken at one moment.
    std::vector<TRateTable> Snapshot() const;

  private:
    // These expect the mutex to be held.
    const TRateTable* TableLocked(int index) const;
    const TRatePosition* PositionLocked(int table, int position) const;
    // Fetches and parses; on failure sets the last error and gives nothing.
    std::optional<TRateTable> Fetch(const std::string& url, const TFetcher& fetcher);

    // Set once by the constructor; calls run outside the mutex.
    TFetcher fetcher_;
    mutable std::mutex mutex_;
    std::vector<TRateTable> tables_;
    std::string lastError_;
};

}  // namespace rates
