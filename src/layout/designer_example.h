#pragma once

// The sample invoice with which the layout designer's Example button shows a
// layout before it is saved: a VAT invoice made in memory (never stored)
// with one service line, the seller from the settings when its name, tax
// identifier and address are all filled in (else a sample company), a sample
// purchaser and a sample remark, laid out with the settings the designer
// hands over.

#include <memory>

#include "framework/core/canonical_text.h"

#include "shell/services/document_output.h"

class TDesignerWnd;
class TMySettings;
class TPrinterPage;
class TPrintService;
class TRegularInvoice;
namespace Network {
class TRequestServer;
}  // namespace Network

// The sample document. `stored` gives the seller, the place of issue and the
// payment mode; every date is `today`, as on a new document. Throws what the
// object model throws.
std::unique_ptr<TRegularInvoice> MakeSampleInvoice(const TMySettings& stored, TDateTime today);

// The sample's markup, one page captioned "original / copy", in the look of
// `look`, laid out on `sheet`, its currency read from `server`. False when
// the sheet is too small (the message was shown).
bool MakeSampleInvoiceMarkup(const TPrinterPage& sheet, Network::TRequestServer& server,
                             TRegularInvoice& sample, const TMySettings& look,
                             TMarkupLines& markup);

// The designer's example handler: previews the sample (its seller, dates
// and currency from the designer's services) laid out with `settings` on
// `print`'s sheet, and prints it there when the preview is left through
// Print.
void ShowDesignerExample(TPrintService& print, TDesignerWnd& designer, TMySettings& settings);
