#include "layout/payment_document_script.h"

#include <cmath>
#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/my_application.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "layout/millimetres.h"
#include "layout/script_functions.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"

namespace {

// The footer the program proposes speaks the document's language (active
// while the page is written) as long as the user keeps it; a footer of the
// user's own prints as written.
std::string FooterText(const std::string& footer) {
    if (footer != TMySettings::GetDefaultAdFooter())
        return StrForRender(footer);
    const std::string& address = MyApp()->GetWebAddress();
    const WideString text = address.empty()
                                ? GLS_LngStrW("COMMONS", "AdFooter")
                                : GLS_LngStrW("COMMONS", "AdFooterWeb", UTF8ToUnicode_2(address));
    return TrimBlanksW(text).empty() ? StrForRender(footer) : StrForRender(text);
}

}  // namespace

void TPaymentDocScript::ApplySettings(const TMySettings& settings) {
    settings.GetInvoiceAlignments(Alignments);
    PrintAdFooter = settings.PrintAdFooter;
    AdFooterAsImage = settings.AdFooterAsImage;
    AdFooter = settings.AdFooter;
    GUILanguage = settings.GUILanguage;
}

void TPaymentDocScript::WriteAdFooter(int topMm) {
    if (!PrintAdFooter || AdFooterAsImage)
        return;
    const int width = PageWidthMm - PaddingLeft - PaddingRight;
    AppendMarkup("<div transparent=\"on\" position=\"absolute\" top=\"" + Mm(topMm) +
                 "\" width=\"" + Mm(width) + "\" left=\"" + Mm(PaddingLeft) + "\">");
    AppendMarkup(AdFooterText(SmallFontSize));
    AppendMarkup("</div>");
}

std::string TPaymentDocScript::AdFooterText(int fontSize) const {
    const std::string alignment = AlignmentName(FindItemAlignment(diFooter, Alignments));
    // A stored alignment code outside the three has no markup name; the
    // engine refuses an empty keyword, so the footer then takes the page's
    // alignment instead of stopping the printout.
    const std::string align = alignment.empty() ? "" : " textalign=\"" + alignment + "\"";
    return "<text fontsize=\"" + IntToAnsiText(fontSize) + "pt\"" + align + ">" +
           FooterText(AdFooter) + "</text>";
}

void TPaymentDocScript::AppendMarkup(std::string line) {
    if (Script == nullptr)
        throw std::logic_error("The payment document script has no output list");
    Script->push_back(std::move(line));
}

std::string TPaymentDocScript::Mm(int value) {
    return ::Mm(value);
}

std::string TPaymentDocScript::Mm(double value) {
    return FloatToCanonicalText(value) + "mm";
}
