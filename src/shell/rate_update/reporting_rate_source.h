#pragma once

// The rate source of the request server's rate update (action 51, sub-action
// 4) in the program: it runs TCurrExchngRatesUpdateWnd::DoUpdate without a
// window, so the download runs off the GUI thread with its time limit and a
// failure is shown to the user in a message box before the server answers
// NO. GUI thread only.

#include <string>

#include "database/currency_requests.h"
#include "platform/rates/rate_table.h"

class TMySettings;

class TReportingRateSource : public Network::TExchangeRateSource {
  public:
    // `settings` (not owned, outliving the source) name the server each
    // update asks: the run's, so a server changed in the settings window
    // is the one the next update reaches.
    explicit TReportingRateSource(const TMySettings& settings) : FSettings(settings) {}

    // Both tables of `date` into the source's tables.
    bool DoUpdate(TDateTime date) override;
    const rates::TRateTables& Tables() const override;
    // Why the last DoUpdate failed (already shown to the user); empty after
    // a success.
    std::string LastError() const override { return FLastError; }

  private:
    const TMySettings& FSettings;
    rates::TRateTables FTables;
    std::string FLastError;
};
