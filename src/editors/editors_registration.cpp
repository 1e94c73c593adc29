/*
 * Binds class names to factories, so that option frames and editor windows are made on demand by
 * name. The templates differ in what a constructor is given: nothing, the services of the moment,
 * or the services and a shared TItemGridEntries. RegisterEditorWindows makes that one shared
 * object, then registers the classes, some of them through RegisterInvoiceEditors and
 * RegisterCorrectionEditors, which are handed the same object.
 */
#include "editors/editors_registration.h"

#include <memory>

#include "editors/advanced_invoice_wnd.h"
#include "editors/copy_headers_frame.h"
#include "editors/correction_note_wnd.h"
#include "editors/daily_report_wnd.h"
#include "editors/discount_wnd.h"
#include "editors/invoice_mode_windows.h"
#include "editors/invoice_payments_wnd.h"
#include "editors/invoice_remarks_wnd.h"
#include "editors/option_frames.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/payment_wnd.h"
#include "editors/print_payment_docs_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/remittance_wnd.h"
#include "editors/rr_dialogs.h"
#include "editors/rr_invoice_wnd.h"
#include "editors/seq_no_templates_wnd.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/toolkit/window_registry.h"

namespace {

// TFrame must be constructible without arguments; the factory accepts the services only because
// the registry passes them.
template <typename TFrame>
void RegisterFrame(const char* className) {
    // The option frames read nothing of the run: their page's services are
    // not theirs to keep.
    RegisterSettingsFrame(className,
                          [](const TApplicationServices&) { return std::make_unique<TFrame>(); });
}

template <typename TWindow>
void Register(const char* className) {
    // The factory captures nothing and passes nothing on, so a window that needs services has to
    // use RegisterWithServices instead.
    RegisterWindow(className, [] { return std::make_unique<TWindow>(); });
}

// A window that saves or opens the editors: made with the services of
// whoever asks for it.
template <typename TWindow>
void RegisterWithServices(const char* className) {
    // The services arrive as an argument at each creation and are not captured at registration, so
    // nothing here ties a window to the services of an earlier request.
    RegisterServicesWindow(className, [](const TApplicationServices& services) {
        return std::make_unique<TWindow>(services);
    });
}

// An editor with an item grid, made with the grid entries of the run.
template <typename TWindow>
void RegisterWithGrid(const char* className, const std::shared_ptr<TItemGridEntries>& gridEntries) {
    // The pointer is captured by value: the local one in RegisterEditorWindows ends when that
    // function returns, and the copies in the factories keep the entries alive. A capture by
    // reference would dangle.
    RegisterServicesWindow(className, [gridEntries](const TApplicationServices& services) {
        return std::make_unique<TWindow>(services, nullptr, gridEntries);
    });
}

}  // namespace

// cppcheck-suppress unusedFunction ; app/window_registrations.h calls it at start-up
void RegisterEditorWindows() {
    // The item grids of all the editors of a run offer their navigation page
    // once between them.
    const auto gridEntries = std::make_shared<TItemGridEntries>();
    // The text repeats the class name by hand and the compiler does not compare the two, so a
    // renamed class needs both changed.
    RegisterFrame<TTerritorialityFrame>("TTerritorialityFrame");
    RegisterFrame<TPaymentModeFrame>("TPaymentModeFrame");
    RegisterFrame<TPaymentTimingFrame>("TPaymentTimingFrame");
    RegisterFrame<TDiscountTypeFrame>("TDiscountTypeFrame");
    RegisterFrame<TVatRRFundFrame>("TVatRRFundFrame");
    RegisterFrame<TDocumentTypeFrame>("TDocumentTypeFrame");
    RegisterFrame<TCopyHeadersFrame>("TCopyHeadersFrame");
    RegisterFrame<TRRPrintedByFrame>("TRRPrintedByFrame");
    RegisterFrame<TInvoiceModeFrame>("TInvoiceModeFrame");
    RegisterFrame<TSerialNoModeFrame>("TSerialNoModeFrame");
    RegisterFrame<TRemittanceTypeFrame>("TRemittanceTypeFrame");
    RegisterFrame<TRemittancePurposeFrame>("TRemittancePurposeFrame");
    RegisterFrame<TRemittancePaymentModeFrame>("TRemittancePaymentModeFrame");
    RegisterWithServices<TSeqNoTemplatesWnd>("TSeqNoTemplatesWnd");
    Register<TInvoiceModeInfoWnd>("TInvoiceModeInfoWnd");
    Register<TInvoiceModeChartWnd>("TInvoiceModeChartWnd");
    RegisterWithServices<TRRAdvancedWnd>("TRRAdvancedWnd");
    Register<TFundsWnd>("TFundsWnd");
    Register<TDiscountWnd>("TDiscountWnd");
    RegisterWithServices<TInvoiceRemarksWnd>("TInvoiceRemarksWnd");
    RegisterWithServices<TAdvancedInvoiceWnd>("TAdvancedInvoiceWnd");
    // Passes on the same entries as the grid editors below get; a second object would break the
    // sharing between them.
    RegisterInvoiceEditors(gridEntries);
    RegisterWithServices<TPaymentReceiptWnd>("TPaymentReceiptWnd");
    RegisterWithServices<TPrintPaymentDocsWnd>("TPrintPaymentDocsWnd");
    RegisterWithServices<TRemittanceWnd>("TRemittanceWnd");
    RegisterWithServices<TPaymentWnd>("TPaymentWnd");
    RegisterWithServices<TInvoicePaymentsWnd>("TInvoicePaymentsWnd");
    RegisterCorrectionEditors(gridEntries);
    RegisterWithGrid<TReceiptWnd>("TReceiptWnd", gridEntries);
    RegisterWithGrid<TDailyReportWnd>("TDailyReportWnd", gridEntries);
    RegisterWithGrid<TRRInvoiceWnd>("TRRInvoiceWnd", gridEntries);
}
