/*
 * Builds a specimen sales invoice in memory, turns it into markup and takes it through the preview
 * to the printer. ShowDesignerExample drives the run: it checks the sheet, fills one document,
 * lays it out for the preview and lays the same document out again if the user chooses to print.
 * Two settings objects take part: the one in the designer's services fills in the document, while
 * the one passed by the caller decides how it looks.
 */
#include "layout/designer_example.h"

#include "database/run_database.h"
#include "framework/core/clock.h"
#include "framework/core/money.h"
#include "layout/designer_wnd.h"
#include "layout/invoice_script.h"
#include "layout/print_service.h"
#include "layout/render_jobs.h"
#include "model/customer.h"
#include "model/item_line.h"
#include "model/new_document_dates.h"
#include "model/payment_terms.h"
#include "model/product.h"
#include "model/regular_invoice.h"
#include "platform/textconv/unicode.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"

namespace {

std::u16string Wide(const std::string& utf8) {
    return textconv::Utf8ToUtf16(utf8);
}

}  // namespace

std::unique_ptr<TRegularInvoice> MakeSampleInvoice(const TMySettings& stored, TDateTime today) {
    auto sample = std::make_unique<TRegularInvoice>();
    SetNewDocumentDates(*sample, today);

    auto* line = new TRegInvoiceRecord();
    sample->GetRecords()->AddItem(line);
    TProduct& product = *line->GetProduct();
    product.Name = u"Jakaś usługa";
    product.Unit = u"usł.";
    product.TaxRate = stored.TaxRate;
    product.NetPrice = RoundToMoney(160.0);
    product.CalcBy = kBasisNet;
    product.PriceDecimals = 2;
    // Has to follow the tax rate, net price and basis above, because it takes no arguments and can
    // work only from what the product already holds.
    product.ComputeOtherPrice();
    line->GetQuantity()->Quantity = 1.0;

    TBasicDocumentData& data = *sample->GetData();
    data.Kind = StoredKind(kDocVat);
    data.Number = u"F/1/05/09";
    data.IssuePlace = Wide(stored.Place);
    data.Currency = 1;
    data.Remarks = u"Przykładowa uwaga do faktury.";

    TCustomer& seller = *sample->GetIssuer();
    // One empty field out of the three is enough to take the whole sample company, so stored and
    // sample details are not mixed. A stored seller gets no phone or bank account here.
    if (!stored.Name.empty() && !stored.NIP.empty() && !stored.Address.empty()) {
        seller.Name = Wide(stored.Name);
        seller.VatId = Wide(stored.NIP);
        seller.Address = Wide(stored.Address);
    } else {
        seller.Name = u"Przykładowa Firma Sp. z o.o.";
        seller.Address = u"ul. Przykładowa 1\r\n00-950 Warszawa";
        seller.VatId = u"999-999-99-99";
        seller.Phone = u"22 123 45 67";
        seller.BankAccount = u"12 3456 7890 1234 5678 9012 3456";
    }
    TCustomer& purchaser = *sample->GetRecipient();
    purchaser.Name = u"Jan Kowalski";
    purchaser.Address = u"ul. Wzorcowa 2\r\n00-001 Kraków";
    purchaser.VatId = u"999-999-99-99";

    TPaymentTerms& terms = *sample->GetPaymentTerms();
    terms.Mode = static_cast<uint32_t>(stored.PaymentType);
    terms.Kind = kTermDate;
    return sample;
}

bool MakeSampleInvoiceMarkup(const TPrinterPage& sheet, Network::TRequestServer& server,
                             TRegularInvoice& sample, const TMySettings& look,
                             TMarkupLines& markup) {
    TInvoiceScript script(sheet, server);
    script.Document = &sample;
    script.PrintMode = kCopyOriginalOrCopy;
    script.Copies = 0;
    script.ApplySettings(look);
    // The caller passes the same list for the preview and for the print. Without clearing, the
    // second run could keep lines of the first, and the emptiness test below would no longer tell
    // whether this run produced something.
    markup.clear();
    script.Make(markup);
    return !markup.empty();
}

void ShowDesignerExample(TPrintService& print, TDesignerWnd& designer, TMySettings& settings) {
    if (!TInvoiceScript::CheckInvoicePaperSize(print.Sheet()))
        return;
    // The seller, the dates and the currency are those of the designer's own
    // services.
    const TApplicationServices& services = designer.Services();
    Network::TRequestServer& server = services.Database.Server();
    const std::unique_ptr<TRegularInvoice> sample =
        MakeSampleInvoice(services.Settings, services.Clock.Day());
    TMarkupLines markup;
    if (!MakeSampleInvoiceMarkup(print.Sheet(), server, *sample, settings, markup))
        return;
    if (PreviewDocument(print, markup, true) != kPreviewPrint)
        return;
    // The sheet is read from the service again, so the printed markup fits the sheet in force
    // after the preview.
    if (MakeSampleInvoiceMarkup(print.Sheet(), server, *sample, settings, markup))
        PrintDocument(print, markup, true);
}
