/*
 * Stores the current place, payment term form and margin scheme in an invoice, and later decides
 * which scheme and term form apply to it. The two reading functions prefer what the document holds
 * and fall back to the setting passed in. Writer and readers share the same stored codes, so they
 * must change together.
 */
#include "shell/settings/kept_content.h"

#include <stdexcept>

#include "model/base_document.h"
#include "model/margin_invoice.h"
#include "model/payment_terms.h"
#include "platform/textconv/unicode.h"
#include "shell/settings/margin_scheme.h"
#include "shell/settings/my_settings.h"

void KeepSettingsContent(TBasicInvoice& document, const TMySettings& settings) {
    TBasicDocumentData* data = document.GetData();
    TBasicInvoiceData* invoice = document.GetInvoiceData();
    // Both parts are checked before the first assignment, so this throw leaves the document
    // untouched.
    if (data == nullptr || invoice == nullptr)
        throw std::logic_error("a document without its data parts keeps no settings");
    data->IssuePlace = textconv::Utf8ToUtf16(settings.Place);
    invoice->PaymentTermForm = settings.PaymentTimingAsDate ? kTermFormDueDate : kTermFormAsGiven;
    if (auto* margin = dynamic_cast<TMarginInvoice*>(&document)) {
        TMarginInvoiceData* marginData = margin->GetMarginData();
        if (marginData == nullptr)
            throw std::logic_error("a margin invoice without its data part keeps no scheme");
        // None chosen yet stays none: the editor asks before the invoice is
        // saved.
        marginData->MarginScheme = MarginSchemeKey(settings.MarginScheme).empty()
                                       ? 0u
                                       : static_cast<uint32_t>(settings.MarginScheme);
    }
}

int PrintedMarginScheme(const TBasicInvoice& document, int settingsScheme) {
    const auto* margin = dynamic_cast<const TMarginInvoice*>(&document);
    if (margin == nullptr)
        return 0;
    const TMarginInvoiceData* data = margin->GetMarginData();
    const uint32_t kept = data != nullptr ? data->MarginScheme.GetValue() : 0u;
    // A kept number that MarginSchemeKey does not know counts as none: with 0 or an unknown number
    // kept and settingsScheme 2, the result is 2.
    if (kept != 0 && !MarginSchemeKey(static_cast<int>(kept)).empty())
        return static_cast<int>(kept);
    return settingsScheme;
}

bool PrintedTermAsDueDate(const TBasicInvoice& document, bool settingsAsDate) {
    const TBasicInvoiceData* invoice = document.GetInvoiceData();
    // A missing data part reads as kTermFormNotKept, which, like any unknown stored value, lets
    // the setting decide.
    switch (invoice != nullptr ? invoice->PaymentTermForm.GetValue() : kTermFormNotKept) {
        case kTermFormAsGiven:
            return false;
        case kTermFormDueDate:
            return true;
        default:
            return settingsAsDate;
    }
}
