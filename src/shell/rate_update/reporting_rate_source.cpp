/*
 * Runs the shared rate update without a window, letter 0 asking for both tables, and keeps the
 * tables and failure text between calls.
 */
#include "shell/rate_update/reporting_rate_source.h"

#include "shell/rate_update/rates_update_wnd.h"
#include "shell/settings/my_settings.h"

bool TReportingRateSource::DoUpdate(TDateTime date) {
    FLastError.clear();
    return TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, FSettings.ExchangeRatesServer, 0, date,
                                               FTables, &FLastError);
}

const rates::TRateTables& TReportingRateSource::Tables() const {
    return FTables;
}
