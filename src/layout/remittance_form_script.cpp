#include "layout/remittance_form_script.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "framework/core/text_utils.h"
#include "layout/document_language_scope.h"
#include "layout/markup_height.h"
#include "layout/millimetres.h"
#include "layout/script_functions.h"
#include "layout/unbroken_text.h"
#include "model/amount_text.h"
#include "model/payment_document.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"
#include "resources/embedded_resource.h"
#include "shell/settings/my_settings.h"

namespace {

constexpr int kSlipWidthMm = 150;
constexpr int kSlipHeightMm = 106;
constexpr int kCurrencyLetters = 3;

// Where the fill-in layer prints inside its slip box, in mm: from the first
// row of boxes to the end of the last, across the widest rows.
constexpr double kLayerLeftMm = 7.5;
constexpr double kLayerTopMm = 3.5;
constexpr double kLayerRightMm = 142.5;
constexpr double kLayerBottomMm = 77.0;

// The texts written into the boxes: at the form's 11 pt where they fit,
// else smaller in half points, down to what still reads.
constexpr double kBoxTextPt = 11.0;
constexpr double kBoxTextStepPt = 0.5;

// The page attributes the rows of boxes are measured with at `size` pt;
// a word that goes on in the next row is broken as typed, as the slip
// prints it.
std::string RowFont(double size) {
    return "fontface=\"Arial\" fontsize=\"" + FloatToCanonicalText(size) +
           "pt\" interln=\"100%\" " + kPrintedAsTyped;
}

// The lines `text` (markup) breaks into at `size` pt, `widthMm` wide;
// nothing without fonts to measure with.
std::optional<std::vector<std::string>> LinesAt(const std::string& text, double size,
                                                double widthMm) {
    return MarkupLineTexts(RowFont(size), "<text>" + text + "</text>", widthMm);
}

// The UTF-8 text without its last character.
void DropLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0u) == 0x80u)
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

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

// `text` (markup) as it fills `rows` rows of boxes whose text is `widthMm`
// wide, a line a row: the size ("10.5pt") and each row's markup, empty
// rows at the end. What does not fit even at the least size (a text that
// came from elsewhere than the slip's editor, which refuses it) is left off
// at the end of the last row, which then ends in "…": nothing stands outside
// its field. Without fonts to measure with, the whole text stands in the
// first row at the form's size.
struct TBoxRows {
    std::string size;
    std::vector<std::string> rows;
};

TBoxRows FitIntoRows(const std::string& text, int rows, double widthMm) {
    TBoxRows fitted{FloatToCanonicalText(kBoxTextPt) + "pt", std::vector<std::string>(rows)};
    if (text.empty())
        return fitted;
    fitted.rows[0] = text;
    for (double size = kBoxTextPt; size >= kLeastSlipTextPt; size -= kBoxTextStepPt) {
        std::optional<std::vector<std::string>> lines = LinesAt(text, size, widthMm);
        if (!lines)
            return fitted;
        const bool least = size - kBoxTextStepPt < kLeastSlipTextPt;
        if (lines->size() > static_cast<size_t>(rows) && !least)
            continue;
        fitted.size = FloatToCanonicalText(size) + "pt";
        if (lines->size() > static_cast<size_t>(rows)) {
            // The last row as much of its line as fits with the mark.
            std::string last = (*lines)[static_cast<size_t>(rows) - 1];
            lines->resize(static_cast<size_t>(rows));
            for (;;) {
                while (!last.empty() && last.back() == ' ')
                    last.pop_back();
                const std::optional<std::vector<std::string>> marked =
                    LinesAt(StrForRender(last + "\xE2\x80\xA6"), size, widthMm);
                if (!marked || marked->size() <= 1 || last.empty())
                    break;
                DropLastCharacter(last);
            }
            lines->back() = last + "\xE2\x80\xA6";
        }
        for (size_t n = 0; n < lines->size(); ++n) {
            // The blank a line broke at stays with the line; not printed.
            std::string line = (*lines)[n];
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            fitted.rows[n] = StrForRender(line);
        }
        return fitted;
    }
    return fitted;
}

// Whether `text` (markup) fills no more than `rows` rows `widthMm` wide at
// the least size; nothing without fonts.
std::optional<bool> FitsAtLeastSize(const std::string& text, int rows, double widthMm) {
    const std::optional<std::vector<std::string>> lines = LinesAt(text, kLeastSlipTextPt, widthMm);
    if (!lines)
        return std::nullopt;
    return lines->size() <= static_cast<size_t>(rows);
}

// The placeholders "#NAME1#" to "#NAMEn#" and "#NAMESIZE#" of `text` laid
// into the field's rows, and each row's "#NAMEnGRID#", the width of the
// lines between its boxes on a slip drawn on plain paper: none in a row
// that holds a text, which is set across the boxes, so that no line crosses
// its letters; an empty row keeps its boxes.
void PutRows(std::unordered_map<std::string, std::string>& values, const std::string& name,
             const std::string& text, TSlipTextField field, bool plainPaper) {
    const TBoxRows fitted = FitIntoRows(text, field.rows, field.widthMm);
    values[name + "SIZE"] = fitted.size;
    for (int n = 0; n < field.rows; ++n) {
        const std::string row = field.rows == 1 ? name : name + std::to_string(n + 1);
        const std::string& shown = fitted.rows[static_cast<size_t>(n)];
        values[row] = shown;
        values[row + "GRID"] = plainPaper && !shown.empty() ? "0px" : "1px";
    }
}

}  // namespace

TRemittanceFormScript::TRemittanceFormScript(const TPrinterPage& sheet,
                                             Network::TRequestServer& server)
    : TPaymentDocScript(sheet, server) {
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
    if (!IsPaperA4(PageSheet()))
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
    const TDocumentLanguageScope language(static_cast<int>(data.Language.GetValue()), GUILanguage);
    GenerateHeader();
    WriteBody();
    GenerateFooter();
}

void TRemittanceFormScript::GenerateHeader() {
    AppendMarkup("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    AppendMarkup("<document>");
    AppendMarkup("<head><title>" + StrForRenderW(Title) + "</title></head>");
    // The page sizes are whole mm already; no further attribute follows the
    // grey border. Every text of a slip is a field a bank reads as it
    // stands: none is hyphenated.
    AppendMarkup(
        "<page autodimensions=\"on\" adjustpadding=\"on\" fontface=\"Arial\" fontsize=\"2mm\" " +
        std::string(kPrintedAsTyped) + " width=\"" + Mm(PageWidthMm) + "\" height=\"" +
        Mm(PageHeightMm) + "\" padding=\"0px\" bordercolor=\"gray\">");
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
    if (PrintOnForm) {
        // The values go where the offsets say: the pre-printed form, not
        // this program, decides where its boxes are, and the offsets are the
        // user's fit of this printer to it, even near the paper's edge. Only
        // offsets that would put boxes off the paper, where nothing prints,
        // move the whole layer in, its boxes as far apart as before.
        const double left =
            std::max(std::min(FormLeft - 7.5, PageWidthMm - kLayerRightMm), -kLayerLeftMm);
        const double top =
            std::max(std::min(FormTop - 2.0, PageHeightMm - kLayerBottomMm), -kLayerTopMm);
        AppendMarkup("<div position=\"absolute\" left=\"" + Mm(left) + "\" top=\"" + Mm(top) +
                     "\" width=\"150mm\" height=\"106mm\" negativecoordinatesmode=\"crossing\">");
    } else {
        AppendMarkup("<div position=\"absolute\" left=\"" + Mm(SlipLeft) + "\" top=\"" + Mm(top) +
                     "\" width=\"150mm\" height=\"106mm\">");
    }

    const uint32_t purpose = Document->GetPurpose();
    const uint32_t mode = Document->GetPaymentMode();
    const Money amount = Document->GetAmount();
    const uint32_t currency = Document->GetCurrency();

    std::unordered_map<std::string, std::string> values;
    values["SLIPFOR"] = StrForRenderW(slip == 0 ? u"Odcinek dla banku zleceniobiorcy"
                                                : u"Odcinek dla banku zleceniodawcy");
    // Names, addresses and the title take their two rows each, the amount
    // and the amount in words one, at a size that keeps them inside.
    // A legal form or a one-letter word never ends a row apart from what
    // follows it.
    const bool plain = !PrintOnForm;
    PutRows(values, "PAYEE", SlipRowText(Document->GetRecipientText()), kPartyOnSlip, plain);
    PutRows(values, "PAYER",
            purpose != kPurposeCustomer ? std::string() : SlipRowText(Document->GetRemitterText()),
            kPartyOnSlip, plain);
    PutRows(values, "AGREEMENT", SlipRowText(data.Agreement.GetValue()), kTitleOnSlip, plain);
    PutRows(values, "AMOUNT", StrForRender(FormatAmountDocEx(Server(), amount, 0, true, 2)),
            {1, 56.0}, plain);
    // A transfer names the payer's account; a cash deposit, and any payment
    // through a postal service, writes the amount in words in that row.
    const bool transfer = mode != kPaymentModeCash && purpose != kPurposePostOffice;
    PutRows(values, "AMOUNTINWORDS",
            transfer ? std::string() : SlipAmountWords(Server(), amount, currency),
            kAmountWordsOnSlip, plain);
    const std::string payerDigits = transfer ? DigitsOnly(Document->GetRemitterAccount()) : "";
    const std::string payeeDigits = DigitsOnly(Document->GetRecipientAccount());
    for (int n = 0; n < static_cast<int>(kSlipAccountDigits); ++n) {
        values["AR" + std::to_string(n + 1)] = NthDigit(payerDigits, n);
        values["AE" + std::to_string(n + 1)] = NthDigit(payeeDigits, n);
    }
    const std::u16string code =
        textconv::UpperCaseUtf16(textconv::Utf8ToUtf16(CurrencyCaptionById(Server(), currency)));
    for (int n = 0; n < kCurrencyLetters; ++n)
        values["CUR" + std::to_string(n + 1)] = StrForRender(NthCharacter(code, n));

    // The blank's grey letters name the two squares; the one crossed shows
    // the cross alone.
    const bool crossed = purpose != kPurposePostOffice;
    values["BOXW"] = crossed && mode == kPaymentModeTransfer ? "" : "W";
    values["BOXP"] = crossed && mode != kPaymentModeTransfer ? "" : "P";

    AppendMarkup(
        FillPlaceholders(PrintOnForm ? GetFillInTemplate() : GetBlankFormTemplate(), values));

    if (crossed) {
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
    // Across and down the sheet as far as a printer prints, the dots' ink
    // too (whole mm): the cut runs on to the edge along the line.
    const int strip = static_cast<int>(std::ceil(kPrinterStripMm));
    const std::string across = Mm(PageWidthMm - 2 * strip);
    const std::string down = Mm(PageHeightMm - 2 * strip);
    for (int top : {UpperEdge, Middle, LowerEdge})
        AppendMarkup("<line penstyle=\"dot\" height=\"1mm\" width=\"" + across +
                     "\" position=\"absolute\" left=\"" + Mm(strip) + "\" top=\"" + Mm(top) +
                     "\" x1=\"0mm\" y1=\"0mm\" x2=\"" + across + "\" y2=\"0mm\" />");
    for (int left : {SlipLeft, SlipRight})
        AppendMarkup("<line penstyle=\"dot\" height=\"" + down +
                     "\" width=\"1mm\" position=\"absolute\" left=\"" + Mm(left) + "\" top=\"" +
                     Mm(strip) + "\" x1=\"0mm\" y1=\"0mm\" x2=\"0mm\" y2=\"" + down + "\" />");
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

std::string SlipRowText(const WideString& text) {
    // A legal form or a one-letter word never ends a row apart from what
    // follows it.
    return StrForRenderW(WithShortWordsKeptTogether(text));
}

std::optional<TSlipFieldRoom> SlipFieldRoom(const WideString& text, TSlipTextField field) {
    // About how many characters like a middle-width letter more the field
    // takes, or how many of the text's last ones it must lose.
    const auto fits = [&](const WideString& candidate) {
        return FitsAtLeastSize(SlipRowText(candidate), field.rows, field.widthMm);
    };
    const std::optional<bool> whole = fits(text);
    if (!whole)
        return std::nullopt;
    TSlipFieldRoom room;
    room.fits = *whole;
    if (*whole) {
        int low = 0;
        int high = 512;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (fits(text + WideString(static_cast<size_t>(middle), u'n')).value_or(false))
                low = middle;
            else
                high = middle - 1;
        }
        room.characters = low;
        return room;
    }
    int low = 1;
    int high = static_cast<int>(text.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (fits(text.substr(0, text.size() - static_cast<size_t>(middle))).value_or(false))
            high = middle;
        else
            low = middle + 1;
    }
    room.characters = low;
    return room;
}

std::string SlipAmountWords(Network::TRequestServer& server, Money amount, uint32_t currency) {
    return StrForRender(AmountInWords(server, amount, currency, kWordsPolish));
}

std::optional<bool> SlipAmountWordsFit(Network::TRequestServer& server, Money amount,
                                       uint32_t currency) {
    return FitsAtLeastSize(SlipAmountWords(server, amount, currency), kAmountWordsOnSlip.rows,
                           kAmountWordsOnSlip.widthMm);
}
