#include "layout/payment_document_markup.h"

#include <stdexcept>
#include <utility>

#include "layout/cash_voucher_script.h"
#include "layout/remittance_form_script.h"
#include "model/payment_document.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"

namespace {

template <class TScript, class TDocument>
void MakeWith(const TPrinterPage& sheet, Network::TRequestServer& server,
              const TMySettings& settings, const TDocument& document, TMarkupLines& markup) {
    TScript script(sheet, server);
    script.Document = &document;
    script.ApplySettings(settings);
    TMarkupLines written;
    script.Make(written);
    // Make writes nothing at all on a sheet smaller than A4; printing that
    // would feed an empty job, so it is refused with the reason.
    if (written.empty())
        throw std::runtime_error(GLS_LngStr("ERRORS", "ErrorSlipPaperSize"));
    markup = std::move(written);
}

}  // namespace

void MakePaymentDocumentMarkup(const TPrinterPage& sheet, Network::TRequestServer& server,
                               const TMySettings& settings, const TBasicDataObject& document,
                               TMarkupLines& markup) {
    if (const auto* voucher = dynamic_cast<const TPaymentReceipt*>(&document))
        MakeWith<TPaymentReceiptScript>(sheet, server, settings, *voucher, markup);
    else if (const auto* form = dynamic_cast<const TRemittanceForm*>(&document))
        MakeWith<TRemittanceFormScript>(sheet, server, settings, *form, markup);
    else
        throw std::invalid_argument(
            "Only cash vouchers and remittance forms print as payment "
            "documents");
}
