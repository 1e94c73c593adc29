#pragma once

// The payment-document scripts behind the layout layer's printing of
// payment documents (the shell prints an invoice's attached vouchers and
// remittance forms through it).

#include "layout/doc_renderer_script_base.h"

class TBasicDataObject;
class TMySettings;
class TPrinterPage;
namespace Network {
class TRequestServer;
}  // namespace Network

// Writes the markup of a cash voucher or a remittance form with its script
// and the print settings of `settings`, its currency read from `server` (the
// one the document is read from). Throws std::invalid_argument for any other
// object, std::runtime_error with the GUI text "ErrorSlipPaperSize" (section
// ERRORS) when `sheet` is smaller than A4, and what the script throws.
void MakePaymentDocumentMarkup(const TPrinterPage& sheet, Network::TRequestServer& server,
                               const TMySettings& settings, const TBasicDataObject& document,
                               TMarkupLines& markup);
