#pragma once

// Every layer's windows registered with the window registry, as the program
// does at start-up; the benchmarks and tests that need every window call it
// too.

#include "editors/editors_registration.h"
#include "layout/layout_registration.h"
#include "lists/reports/report_dialog_registration.h"
#include "masterdata/customer_product_registration.h"
#include "masterdata/seller_currency_registration.h"
#include "output/output_windows.h"
#include "registers/register_windows.h"
#include "shell/services/run_session.h"
#include "shell/shell_windows.h"

// The outputs (document output, e-mail service) go into `session`; the
// windows that time pauses read `steady`, which outlives them.
inline void RegisterAllWindows(TRunSession& session, const TSteadyClock& steady) {
    RegisterShellWindows(steady);
    RegisterSellerCurrencyWindows();
    RegisterCustomerProductWindows();
    RegisterReportDialogs();
    RegisterLayoutWindows(session);
    RegisterEditorWindows();
    RegisterRegisterWindows();
    RegisterOutputWindows(session);
}
