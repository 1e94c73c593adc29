#include "layout/cash_voucher_script.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/text_conversion.h"
#include "layout/amount_in_words.h"
#include "layout/document_language_scope.h"
#include "layout/document_look.h"
#include "layout/markup_height.h"
#include "layout/millimetres.h"
#include "layout/running_line.h"
#include "layout/script_functions.h"
#include "layout/unbroken_text.h"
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

TPaymentReceiptScript::TPaymentReceiptScript(const TPrinterPage& sheet,
                                             Network::TRequestServer& server)
    : TPaymentDocScript(sheet, server) {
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
    if (!IsPaperA4(PageSheet()))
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
    SmallFontSize = SmallSize(size);
    LargeFontSize = LargeSize(size);
}

void TPaymentReceiptScript::Make(TMarkupLines& output) {
    const TBasicDocumentData& data = DataOf(Document);
    if (!Prepare())
        return;
    output.clear();
    Script = &output;
    SetMetrics();
    Title = data.Number.GetValue();
    const TDocumentLanguageScope language(static_cast<int>(data.Language.GetValue()), GUILanguage);
    const std::optional<int> half = HalfSize();
    // A copy on pages of its own names itself and its page in the top
    // margin and carries the footer in the bottom margin of each page.
    if (!half)
        MakeRoomForPageLines();
    GenerateHeader();
    if (half)
        WriteBody(*half);
    else
        WritePages();
    GenerateFooter();
}

std::optional<int> TPaymentReceiptScript::HalfSize() const {
    const int half = PageHeightMm / 2;
    // The room of the smaller half: the original's between the top margin
    // and the bottom margin above the cut line, the copy's between the top
    // margin below the cut line and the bottom margin.
    const int room = std::min(half - PaddingBottom - PaddingTop,
                              PageHeightMm - PaddingBottom - half - PaddingTop);
    // Texts too long for a half at the document's font are set smaller, a
    // point at a time; when they do not fit even at the least size, the
    // original and the copy take a page each.
    const int least = std::min(Font.BaseSize, kLeastFontSize);
    for (int size = Font.BaseSize; size >= least; --size) {
        const std::optional<THalfMeasure> measure = MeasureHalf(size);
        // Without a GUI nothing can be measured: the document's size, as
        // it stands.
        if (!measure || measure->voucher + measure->footer <= room)
            return size;
    }
    return std::nullopt;
}

void TPaymentReceiptScript::WriteBody(int size) {
    const int half = PageHeightMm / 2;
    const std::optional<THalfMeasure> measure = MeasureHalf(size);
    const double footer = measure ? measure->footer : 0.0;
    WriteVoucher(true, PaddingTop, half - PaddingBottom, footer, size);
    WriteVoucher(false, half + PaddingTop, PageHeightMm - PaddingBottom, footer, size);
    WriteCutLine(half);
}

void TPaymentReceiptScript::MakeRoomForPageLines() {
    PaddingTop = MarginTopForRunningLine(Spacing.MarginTop, SmallFontSize, Interline);
    const std::optional<THalfMeasure> measure = MeasureHalf(Font.BaseSize);
    if (measure && measure->footer > 0.0)
        PaddingBottom =
            std::max(PaddingBottom, static_cast<int>(std::ceil(measure->footer + kPrinterStripMm)));
}

void TPaymentReceiptScript::WritePages() {
    const int width = PageWidthMm - PaddingLeft - PaddingRight;
    for (const bool original : {true, false}) {
        if (!original)
            AppendMarkup("<pagebreak />");
        AppendMarkup(RunningLineMarkup(Title, VoucherText(original ? "Original" : "Copy"),
                                       Spacing.MarginTop, PaddingLeft, width, SmallFontSize));
        const std::string footer = FooterMarkup(Font.BaseSize);
        if (!footer.empty()) {
            // On this page and every later page of the copy, under the
            // content, a millimetre below the text area.
            AppendMarkup("<div transparent=\"on\" position=\"absolute\" onpages=\"all\" top=\"" +
                         Mm(PageHeightMm - PaddingBottom + kFooterGapMm) + "\" left=\"" +
                         Mm(PaddingLeft) + "\" width=\"" + Mm(width) + "\">");
            AppendMarkup(footer);
            AppendMarkup("</div>");
        }
        for (std::string& line : VoucherMarkup(original, Font.BaseSize))
            AppendMarkup(std::move(line));
    }
}

int TPaymentReceiptScript::LargeSize(int size) {
    return static_cast<int>(std::ceil(size * 0.15 + size));
}

int TPaymentReceiptScript::SmallSize(int size) {
    return static_cast<int>(std::floor(size - size * 0.1));
}

std::string TPaymentReceiptScript::FooterMarkup(int size) const {
    if (!PrintAdFooter || AdFooterAsImage)
        return {};
    return AdFooterText(SmallSize(size));
}

std::optional<TPaymentReceiptScript::THalfMeasure> TPaymentReceiptScript::MeasureHalf(
    int size) const {
    const double width = PageWidthMm - PaddingLeft - PaddingRight;
    const std::string page = PageTextAttributes();
    THalfMeasure measure;
    for (const bool original : {true, false}) {
        std::string markup;
        for (const std::string& line : VoucherMarkup(original, size))
            markup += line + "\r\n";
        const std::optional<double> height = MarkupHeightMm(page, markup, width);
        if (!height)
            return std::nullopt;
        measure.voucher = std::max(measure.voucher, *height);
    }
    const std::string footer = FooterMarkup(size);
    if (!footer.empty()) {
        const std::optional<double> height = MarkupHeightMm(page, footer, width);
        if (!height)
            return std::nullopt;
        // A tenth of a millimetre up, and a millimetre apart from the
        // signature's caption.
        measure.footer = std::ceil(*height * 10.0) / 10.0 + kFooterGapMm;
    }
    return measure;
}

TMarkupLines TPaymentReceiptScript::VoucherMarkup(bool original, int size) const {
    const TBasicDocumentData& data = DataOf(Document);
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

    TMarkupLines markup;
    const auto caption = [this, &markup](const WideString& text) {
        markup.push_back("<p " + LabelFont + " " + ParagraphSpacing + ">" + StrForRender(text) +
                         "</p>");
    };
    // A value, and the date under the title, are set apart from what
    // follows by a quarter of a line more than the paragraphs' spacing: a
    // whole empty line after each took the room that the amount in words and
    // the signature need at a large font.
    const std::string valueSpacing = ParagraphSpacingAttribute(Spacing.Interline + 0.25);
    // The parties' legal forms and one-letter words go with what follows
    // them: "Sp. z o.o." never ends a line at "Sp.". A value is printed as
    // typed: a long word broken between lines gets no hyphen.
    const auto value = [&markup, &valueSpacing](const WideString& text) {
        markup.push_back("<p " + std::string(kKeptWithPrevious) + " " + kPrintedAsTyped + " " +
                         valueSpacing + ">" + StrForRender(WithShortWordsKeptTogether(text)) +
                         "</p>");
    };

    // Set at the document's size the texts take the page's font; set
    // smaller, they are put in a box of that size.
    const bool smaller = size != Font.BaseSize;
    if (smaller)
        markup.push_back("<div fontsize=\"" + IntToAnsiText(size) + "pt\">");
    markup.push_back("<p fontsize=\"" + IntToAnsiText(LargeSize(size)) + "pt\" " + LabelFont + " " +
                     ParagraphSpacing + ">" + StrForRender(title) + "</p>");
    markup.push_back(
        "<p " + valueSpacing + ">" +
        StrForRender(VoucherText("IssueDate", DateToDocText(data.IssueDate.GetValue(), false))) +
        "</p>");
    caption(VoucherText("Recipient"));
    value(Document->GetRecipientText());
    caption(VoucherText("Remitter"));
    value(Document->GetRemitterText());
    caption(VoucherText("Purpose"));
    value(data.Agreement.GetValue());

    // The amount in figures and in words of the document's language. One
    // notation of the currency on a document: the words name a foreign
    // currency by its code ("EUR 32/100"), so the figures do too; only the
    // home currency keeps its sign where the document's language reads it.
    const Money amount = Document->GetAmount();
    const uint32_t currency = Document->GetCurrency();
    markup.push_back(
        "<p " + LabelFont + " " + ParagraphSpacing + ">" +
        StrForRender(VoucherText(
            "Amount",
            UTF8ToUnicode_2(KeptTogether(
                FormatAmountDocEx(Server(), amount, currency, currency == kHomeCurrencyId, 2))),
            UTF8ToUnicode_2(AmountInWords(Server(), amount, currency, kWordsDocumentLanguage)))) +
        "</p>");

    // The cashier signs under the amount, in the flow of the text: at a
    // large font the amount in words takes more lines, and a signature
    // placed at a fixed height above the half's foot would be printed over
    // them. The rule and its caption go to a page together, with the
    // amount's last line: a copy that fills its page must not leave the
    // caption alone on the next.
    const int signature = static_cast<int>(std::floor(width * 0.4));
    const std::string signatureWidth = Mm(signature);
    markup.push_back("<table " + std::string(kKeptWholeWithPrevious) +
                     "><columns><col width=\"100%\"/></columns><trow><tcell height=\"7mm\">"
                     "<div position=\"absolute\" top=\"6mm\" height=\"1mm\"><line align=\"right\" "
                     "width=\"" +
                     signatureWidth + "\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"" +
                     signatureWidth +
                     "\" y2=\"0mm\"/></div></tcell></trow><trow><tcell><text align=\"right\" "
                     "textalign=\"center\" width=\"" +
                     signatureWidth + "\">" + StrForRender(VoucherText("CashierSignature")) +
                     "</text></tcell></trow></table>");
    if (smaller)
        markup.push_back("</div>");
    return markup;
}

void TPaymentReceiptScript::WriteVoucher(bool original, int top, int bottom, double footer,
                                         int size) {
    const int width = PageWidthMm - PaddingLeft - PaddingRight;
    const double height = bottom - top - footer;
    AppendMarkup("<div position=\"absolute\" top=\"" + Mm(top) + "\" left=\"" + Mm(PaddingLeft) +
                 "\" width=\"" + Mm(width) + "\" height=\"" + Mm(height) + "\">");
    for (std::string& line : VoucherMarkup(original, size))
        AppendMarkup(std::move(line));
    AppendMarkup("</div>");
    // The footer stands at the foot of the half, above its bottom margin.
    const std::string text = FooterMarkup(size);
    if (text.empty())
        return;
    AppendMarkup("<div transparent=\"on\" position=\"absolute\" top=\"" +
                 Mm(bottom - footer + kFooterGapMm) + "\" width=\"" + Mm(width) + "\" left=\"" +
                 Mm(PaddingLeft) + "\">");
    AppendMarkup(text);
    AppendMarkup("</div>");
}

void TPaymentReceiptScript::WriteCutLine(int half) {
    // From margin to margin: a printer's unprintable strips would cut a
    // line drawn to the paper's edges.
    const int width = PageWidthMm - PaddingLeft - PaddingRight;
    AppendMarkup("<div position=\"absolute\" top=\"" + Mm(half) + "\" left=\"" + Mm(PaddingLeft) +
                 "\"><line pensize=\"1px\" penstyle=\"dot\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" "
                 "x2=\"" +
                 Mm(width) + "\" y2=\"0mm\" /></div>");
}
