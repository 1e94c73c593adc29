#include "editors/editors_registration.h"
#include "layout/layout_registration.h"
#include "lists/customer_product_registration.h"
#include "lists/report_dialog_registration.h"
#include "lists/seller_currency_registration.h"
#include "output/output_windows.h"
#include "registers/register_windows.h"
#include "shell/shell_windows.h"
#include "shell/startup/legacy_data_conversion.h"
#include "shell/startup/startup.h"

// The process entry: the layers register their windows, then the start-up
// runs the program.
int main(int argc, char** argv) {
    RegisterShellWindows();
    RegisterSellerCurrencyWindows();
    RegisterCustomerProductWindows();
    RegisterReportDialogs();
    RegisterLayoutWindows();
    RegisterEditorWindows();
    RegisterRegisterWindows();
    RegisterOutputWindows();
    RegisterEarlierDataConversion();
    return RunApplication(argc, argv);
}
