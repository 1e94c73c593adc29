#include "layout/cash_voucher_script.h"

#include <cmath>
#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/text_conversion.h"
#include "layout/amount_in_words.h"
#include "layout/document_language_scope.h"
#include "layout/document_look.h"
#include "layout/script_functions.h"
#include "model/amount_text.h"
#include "model/payment_document.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"

namespace {

const TBasicDocumentData& DataOf(const TPaymentReceipt* document) {
    if (document == nullptr)
        throw std::logic_error("TPaymentReceiptScript::Make without a document");
    const TBasicDocumentData* data = document->GetData();
    if (data == nullptr)
        throw std::logic_error("a cash voucher without its document data");
    return *data;
}

// The voucher's printed texts, in the document's language; Polish where a
// user's document language lacks one, so that no caption prints empty.
struct TVoucherText {
    const char* key;
    const char16_t* polish;
};
constexpr TVoucherText kVoucherTexts[] = {
    {"KPTitle", u"Dowód wpłaty nr %s"},
    {"KWTitle", u"Dowód wypłaty nr %s"},
    {"Original", u"ORYGINAŁ"},
    {"Copy", u"KOPIA"},
    {"IssueDate", u"Data wystawienia: %s"},
    {"Recipient", u"Dla kogo:"},
    {"Remitter", u"Od kogo:"},
    {"Purpose", u"Za co:"},
    {"Amount", u"Kwota: %s (%s)"},
    {"CashierSignature", u"podpis kasjera"},
};

WideString VoucherText(std::string_view key, const WideString& first = {},
                       const WideString& second = {}) {
    WideString text = GLS_LngStrW("CASHVOUCHER", key, GLS_StrArgsW(first, second), 2);
    if (!text.empty())
        return text;
    for (const TVoucherText& entry : kVoucherTexts) {
        if (key != entry.key)
            continue;
        text = entry.polish;
        for (const WideString* arg : {&first, &second}) {
            const std::size_t at = text.find(u"%s");
            if (at == WideString::npos)
                break;
            text.replace(at, 2, *arg);
        }
    }
    return text;
}

}  // namespace

TPaymentReceiptScript::TPaymentReceiptScript() {
    AutoDimensions = true;
    AdjustPadding = true;
}

void TPaymentReceiptScript::ApplySettings(const TMySettings& settings) {
    TPaymentDocScript::ApplySettings(settings);
    Colors = settings.DocumentColors;
    Spacing = settings.DocumentSpacing;
    Font = settings.DocumentFont;
}

bool TPaymentReceiptScript::Prepare() {
    if (!IsPaperA4())
        return false;
    LabelFont = MakeFontStr(Colors.OuterHeaderText, Font.OuterHeaderText);
    ParagraphSpacing = ParagraphSpacingAttribute(Spacing.Interline);
    ApplyPageFont(*this, Colors, Font);
    return true;
}

void TPaymentReceiptScript::SetMetrics() {
    ApplyDocumentSpacing(*this, Spacing);
    TDocRendererScriptBase::SetMetrics();
    const int size = Font.BaseSize;
    FontSize = size;
    SmallFontSize = static_cast<int>(std::floor(size - size * 0.1));
    LargeFontSize = static_cast<int>(std::ceil(size * 0.15 + size));
}

void TPaymentReceiptScript::Make(TMarkupLines& output) {
    const TBasicDocumentData& data = DataOf(Document);
    if (!Prepare())
        return;
    output.clear();
    Script = &output;
    SetMetrics();
    Title = data.Number.GetValue();
    const TDocumentLanguageScope language(static_cast<int>(data.Language.GetValue()));
    GenerateHeader();
    WriteBody();
    GenerateFooter();
}

void TPaymentReceiptScript::WriteBody() {
    const int half = PageHeightMm / 2;
    WriteVoucher(true, half);
    WriteVoucher(false, half);
    WriteCutLine(half);
}

void TPaymentReceiptScript::WriteVoucher(bool original, int half) {
    const TBasicDocumentData& data = DataOf(Document);
    const int top = original ? PaddingTop : half + PaddingTop;
    const int bottom = original ? half - PaddingBottom : PageHeightMm - PaddingBottom;
    const int height = bottom - top;
    const int width = PageWidthMm - PaddingLeft - PaddingRight;

    WideString title;
    switch (Document->GetKind()) {
        case kDocKP:
            title = VoucherText("KPTitle", data.Number.GetValue()) + u"\r\n";
            break;
        case kDocKW:
            title = VoucherText("KWTitle", data.Number.GetValue()) + u"\r\n";
            break;
        case kDocRemittance:
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
            break;  // no voucher
    }
    title += VoucherText(original ? "Original" : "Copy");

    const auto caption = [this](const WideString& text) {
        AppendMarkup("<p " + LabelFont + " " + ParagraphSpacing + ">" + StrForRender(text) +
                     "</p>");
    };
    // A value, and the date under the title, are set apart from what
    // follows by a quarter of a line more than the paragraphs' spacing: a
    // whole empty line after each took the room that the amount in words and
    // the signature need at a large font.
    const std::string valueSpacing = ParagraphSpacingAttribute(Spacing.Interline + 0.25);
    const auto value = [this, &valueSpacing](const WideString& text) {
        AppendMarkup("<p " + valueSpacing + ">" + StrForRender(text) + "</p>");
    };

    AppendMarkup("<div position=\"absolute\" top=\"" + Mm(top) + "\" left=\"" + Mm(PaddingLeft) +
                 "\" width=\"" + Mm(width) + "\" height=\"" + Mm(height) + "\">");
    AppendMarkup("<p fontsize=\"" + IntToAnsiText(LargeFontSize) + "pt\" " + LabelFont + " " +
                 ParagraphSpacing + ">" + StrForRender(title) + "</p>");
    AppendMarkup(
        "<p " + valueSpacing + ">" +
        StrForRender(VoucherText("IssueDate", DateToDocText(data.IssueDate.GetValue(), false))) +
        "</p>");
    caption(VoucherText("Recipient"));
    value(Document->GetRecipientText());
    caption(VoucherText("Remitter"));
    value(Document->GetRemitterText());
    caption(VoucherText("Purpose"));
    value(data.Agreement.GetValue());

    // The amount in figures and in words of the document's language.
    const Money amount = Document->GetAmount();
    const uint32_t currency = Document->GetCurrency();
    AppendMarkup("<p " + LabelFont + " " + ParagraphSpacing + ">" +
                 StrForRender(VoucherText(
                     "Amount", UTF8ToUnicode_2(FormatAmountDocEx(amount, currency, true, 2)),
                     UTF8ToUnicode_2(AmountInWords(amount, currency, kWordsDocumentLanguage)))) +
                 "</p>");

    // The cashier signs under the amount, in the flow of the text: at a
    // large font the amount in words takes more lines, and a signature
    // placed at a fixed height above the half's foot would be printed over
    // them.
    const int signature = static_cast<int>(std::floor(width * 0.4));
    const std::string signatureWidth = Mm(signature);
    AppendMarkup(
        "<table><columns><col width=\"100%\"/></columns><trow><tcell height=\"7mm\">"
        "<div position=\"absolute\" top=\"6mm\" height=\"1mm\"><line align=\"right\" "
        "width=\"" +
        signatureWidth + "\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"" + signatureWidth +
        "\" y2=\"0mm\"/></div></tcell></trow><trow><tcell><text align=\"right\" "
        "textalign=\"center\" width=\"" +
        signatureWidth + "\">" + StrForRender(VoucherText("CashierSignature")) +
        "</text></tcell></trow></table>");
    AppendMarkup("</div>");
    WriteAdFooter(bottom);
}

void TPaymentReceiptScript::WriteCutLine(int half) {
    AppendMarkup("<div position=\"absolute\" top=\"" + Mm(half) +
                 "\"><line pensize=\"1px\" penstyle=\"dot\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" "
                 "x2=\"" +
                 Mm(PageWidthMm) + "\" y2=\"0mm\" /></div>");
}
