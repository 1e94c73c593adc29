#pragma once

// The currency services of action 51: sub-action 3 puts the built-in currency
// list back, sub-action 4 writes the central bank's average rates of a date
// into the currencies.
//
// Sub-action 4 gets its tables from the rate source the server is given
// (InstallRateSource): the program gives it one that downloads them, tests
// give it fixture tables. Until a source is installed the server does not
// know sub-action 4 (FAIL 13).

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "database/db_server.h"
#include "framework/core/canonical_text.h"
#include "platform/rates/rate_download.h"
#include "platform/rates/rate_table.h"

namespace Network {

// Where the rate update gets the tables of a date.
class TExchangeRateSource {
  public:
    virtual ~TExchangeRateSource() = default;
    // Replaces the tables with the A table and the B table in force on
    // `date` (each the newest published on or before it), or with the one
    // of them that could be had. False when none was fetched; LastError()
    // then says why.
    virtual bool DoUpdate(TDateTime date) = 0;
    // The tables the last DoUpdate filled.
    virtual const rates::TRateTables& Tables() const = 0;
    virtual std::string LastError() const = 0;
};

// The source that downloads the tables from the bank's server (scheme and
// host, such as "http://example.org") into tables of its own; the directory
// download must end within `timeout`.
class TDownloadingRateSource : public TExchangeRateSource {
  public:
    explicit TDownloadingRateSource(std::string server,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(30));

    bool DoUpdate(TDateTime date) override;
    const rates::TRateTables& Tables() const override { return FTables; }
    std::string LastError() const override { return FDownload.LastError(); }
    rates::ERateUpdateFailure Failure() const { return FDownload.Failure(); }

  private:
    rates::TRateTables FTables;
    rates::TRateDownload FDownload;
};

// The calendar day of `date`; nothing for kNullDate.
std::optional<rates::TDate> RatesDay(TDateTime date);

// Sub-action 3: replaces every currency with the rows of `dictionary` (the
// signed UTF-8 CSV text of the built-in list), ids 1, 2, ... in its order;
// answers OK. Without the list (or with nothing after its signature) the
// currencies stay and the answer is FAIL 5.
void RestoreDefaultCurrencies(TDBServer& server, std::optional<std::string_view> dictionary);

// Sub-action 4 ("ratesdate", yyyy-mm-dd): has the source fetch the tables of
// the date and writes, for each currency quoted in the A table or else in the
// B table (either may be missing), its rate (330), denominator (329) and the
// publication date of that table (331; the "ratesdate" text for a table
// without a readable one); other currencies, PLN among them, keep their
// values. Answers OK; NO when the source did not fetch the tables (nothing
// changed). FAIL 7 without a readable "ratesdate", FAIL 10 when the source
// holds no table. Renews the storage's change stamp when it set a value the
// currency did not hold already, and only then.
void UpdateExchangeRates(TDBServer& server, TExchangeRateSource& source);

// Registers sub-action 3 with the embedded currency list; the server's
// constructor calls it.
void RegisterCurrencyServices(TDBServer& server);

// Makes sub-action 4 use `source`; null takes sub-action 4 out.
void InstallRateSource(TDBServer& server, std::shared_ptr<TExchangeRateSource> source);

}  // namespace Network
