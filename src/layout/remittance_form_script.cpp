#include "layout/remittance_form_script.h"

#include <stdexcept>

#include "framework/core/text_utils.h"
#include "layout/document_language_scope.h"
#include "layout/script_functions.h"
#include "model/amount_text.h"
#include "model/payment_document.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"
#include "resources/embedded_resource.h"
#include "shell/settings/my_settings.h"

namespace {

constexpr int kSlipWidthMm = 150;
constexpr int kSlipHeightMm = 106;
constexpr int kAccountDigits = 26;
constexpr int kCurrencyLetters = 3;

const TBasicDocumentData& DataOf(const TRemittanceForm* document) {
    if (document == nullptr)
        throw std::logic_error("TRemittanceFormScript::Make without a document");
    const TBasicDocumentData* data = document->GetData();
    if (data == nullptr)
        throw std::logic_error("a remittance form without its document data");
    return *data;
}

std::string JoinedTemplate(const char* name) {
    std::string text;
    for (const std::string& line : LoadTemplateResource(name)) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

bool IsAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}

// The n-th (from 0) character of the text as UTF-8; empty past its end.
std::string NthCharacter(const std::u16string& text, int n) {
    size_t at = 0;
    for (int i = 0; at < text.size(); ++i) {
        const bool pair = at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF &&
                          text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
        const size_t length = pair ? 2 : 1;
        if (i == n)
            return textconv::Utf16ToUtf8(text.substr(at, length));
        at += length;
    }
    return {};
}

// `digits`' n-th character (from 0), or empty when it is shorter.
std::string NthDigit(const std::string& digits, int n) {
    return static_cast<size_t>(n) < digits.size() ? std::string(1, digits[n]) : std::string();
}

}  // namespace

TRemittanceFormScript::TRemittanceFormScript() {
    FontFace = "Arial";
}

void TRemittanceFormScript::ApplySettings(const TMySettings& settings) {
    TPaymentDocScript::ApplySettings(settings);
    PrintOnForm = settings.RemittancePrintOnForm;
    FormTop = settings.RemittanceTop;
    FormLeft = settings.RemittanceLeft;
}

bool TRemittanceFormScript::Prepare() {
    const TBasicDocumentData& data = DataOf(Document);
    if (!IsPaperA4())
        return false;
    const WideString agreement = data.Agreement.GetValue();
    Title =
        TrimBlanksW(agreement).empty() ? WideString(u"Przelew") : u"Przelew [" + agreement + u"]";
    return true;
}

void TRemittanceFormScript::Make(TMarkupLines& output) {
    const TBasicDocumentData& data = DataOf(Document);
    if (!Prepare())
        return;
    output.clear();
    Script = &output;
    TDocRendererScriptBase::SetMetrics();
    const TDocumentLanguageScope language(static_cast<int>(data.Language.GetValue()));
    GenerateHeader();
    WriteBody();
    GenerateFooter();
}

void TRemittanceFormScript::GenerateHeader() {
    AppendMarkup("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    AppendMarkup("<document>");
    AppendMarkup("<head><title>" + StrForRenderW(Title) + "</title></head>");
    // The page sizes are whole mm already; no further attribute follows the
    // grey border.
    AppendMarkup(
        "<page autodimensions=\"on\" adjustpadding=\"on\" fontface=\"Arial\" fontsize=\"2mm\" "
        "width=\"" +
        Mm(PageWidthMm) + "\" height=\"" + Mm(PageHeightMm) +
        "\" padding=\"0px\" bordercolor=\"gray\">");
    AppendMarkup("</page>");
    AppendMarkup("<body>");
}

void TRemittanceFormScript::WriteBody() {
    Middle = PageHeightMm / 2;
    UpperEdge = Middle - kSlipHeightMm;
    LowerEdge = Middle + kSlipHeightMm;
    SlipLeft = (PageWidthMm - kSlipWidthMm) / 2;
    SlipRight = SlipLeft + kSlipWidthMm;
    WriteSlip(UpperEdge, 0);
    if (!PrintOnForm)
        WriteSlip(Middle, 1);
    WriteCutLines();
}

void TRemittanceFormScript::WriteSlip(int top, int slip) {
    const TBasicDocumentData& data = DataOf(Document);
    if (PrintOnForm)
        AppendMarkup("<div position=\"absolute\" left=\"" + Mm(FormLeft - 7.5) + "\" top=\"" +
                     Mm(FormTop - 2.0) +
                     "\" width=\"150mm\" height=\"106mm\" negativecoordinatesmode=\"crossing\">");
    else
        AppendMarkup("<div position=\"absolute\" left=\"" + Mm(SlipLeft) + "\" top=\"" + Mm(top) +
                     "\" width=\"150mm\" height=\"106mm\">");

    const uint32_t purpose = Document->GetPurpose();
    const uint32_t mode = Document->GetPaymentMode();
    const Money amount = Document->GetAmount();
    const uint32_t currency = Document->GetCurrency();

    std::unordered_map<std::string, std::string> values;
    values["SLIPFOR"] = StrForRenderW(slip == 0 ? u"Odcinek dla banku zleceniobiorcy"
                                                : u"Odcinek dla banku zleceniodawcy");
    values["PAYEE"] = StrForRenderW(Document->GetRecipientText());
    values["PAYER"] =
        purpose != kPurposeCustomer ? std::string() : StrForRenderW(Document->GetRemitterText());
    values["AGREEMENT"] = StrForRenderW(data.Agreement.GetValue());
    values["AMOUNT"] = StrForRender(FormatAmountDocEx(amount, 0, true, 2));
    // A transfer names the payer's account; a cash deposit, and any payment
    // through a postal service, writes the amount in words in that row.
    const bool transfer = mode != kPaymentModeCash && purpose != kPurposePostOffice;
    values["AMOUNTINWORDS"] =
        transfer ? std::string() : StrForRender(AmountInWords(amount, currency, kWordsPolish));
    const std::string payerDigits = transfer ? DigitsOnly(Document->GetRemitterAccount()) : "";
    const std::string payeeDigits = DigitsOnly(Document->GetRecipientAccount());
    for (int n = 0; n < kAccountDigits; ++n) {
        values["AR" + std::to_string(n + 1)] = NthDigit(payerDigits, n);
        values["AE" + std::to_string(n + 1)] = NthDigit(payeeDigits, n);
    }
    const std::u16string code =
        textconv::UpperCaseUtf16(textconv::Utf8ToUtf16(CurrencyCaptionById(currency)));
    for (int n = 0; n < kCurrencyLetters; ++n)
        values["CUR" + std::to_string(n + 1)] = StrForRender(NthCharacter(code, n));

    AppendMarkup(
        FillPlaceholders(PrintOnForm ? GetFillInTemplate() : GetBlankFormTemplate(), values));

    if (purpose != kPurposePostOffice) {
        const std::string left = Mm(mode == kPaymentModeTransfer ? 46.5 : 52.5);
        const std::string box = "<line position=\"absolute\" pensize=\"1pt\" left=\"" + left +
                                "\" top=\"28.5mm\" width=\"5mm\" height=\"5mm\" ";
        AppendMarkup(box + "x1=\"0.5mm\" y1=\"0.5mm\" x2=\"4.5mm\" y2=\"4.5mm\" />");
        AppendMarkup(box + "x1=\"0.5mm\" y1=\"4.5mm\" x2=\"4.5mm\" y2=\"0.5mm\" />");
    }
    AppendMarkup("</div>");
}

void TRemittanceFormScript::WriteCutLines() {
    if (PrintOnForm)
        return;
    for (int top : {UpperEdge, Middle, LowerEdge})
        AppendMarkup("<line penstyle=\"dot\" height=\"1mm\" width=\"" + Mm(PageWidthMm) +
                     "\" position=\"absolute\" left=\"0mm\" top=\"" + Mm(top) +
                     "\" x1=\"0mm\" y1=\"0mm\" x2=\"" + Mm(PageWidthMm) + "\" y2=\"0mm\" />");
    for (int left : {SlipLeft, SlipRight})
        AppendMarkup("<line penstyle=\"dot\" height=\"" + Mm(PageHeightMm) +
                     "\" width=\"1mm\" position=\"absolute\" left=\"" + Mm(left) +
                     "\" top=\"0mm\" x1=\"0mm\" y1=\"0mm\" x2=\"0mm\" y2=\"" + Mm(PageHeightMm) +
                     "\" />");
}

std::string TRemittanceFormScript::DigitsOnly(const WideString& text) {
    std::string digits;
    for (char16_t c : text)
        if (c >= u'0' && c <= u'9')
            digits += static_cast<char>(c);
    return digits;
}

std::vector<std::string> LoadTemplateResource(const std::string& name) {
    std::vector<std::string> lines;
    const std::optional<std::string_view> bytes = resources::EmbeddedResource(name);
    if (!bytes)
        return lines;
    const std::string_view text = *bytes;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

const std::string& GetBlankFormTemplate() {
    static const std::string text = JoinedTemplate("remittance/blank_form.markup");
    return text;
}

const std::string& GetFillInTemplate() {
    static const std::string text = JoinedTemplate("remittance/fill_in_layer.markup");
    return text;
}

std::string FillPlaceholders(const std::string& text,
                             const std::unordered_map<std::string, std::string>& values) {
    std::string filled;
    filled.reserve(text.size() + text.size() / 4);
    size_t from = 0;
    while (from < text.size()) {
        const size_t open = text.find('#', from);
        if (open == std::string::npos)
            break;
        filled.append(text, from, open - from);
        const size_t close = text.find('#', open + 1);
        if (close == std::string::npos) {
            from = open;
            break;
        }
        std::string name = text.substr(open + 1, close - open - 1);
        for (char& c : name)
            if (IsAsciiLower(c))
                c = static_cast<char>(c - 'a' + 'A');
        const auto found = values.find(name);
        if (found != values.end()) {
            filled += found->second;
            from = close + 1;
        } else {
            // The closing mark may open the next placeholder.
            filled += '#';
            from = open + 1;
        }
    }
    filled.append(text, from, std::string::npos);
    return filled;
}
