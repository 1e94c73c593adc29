#include "layout/invoice_script.h"

#include <cmath>
#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/margin_invoice.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "model/sale_document.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/settings/my_settings.h"

namespace {

// Activates the GUI language when it goes out of scope, so a document
// language never outlives Make, whichever way Make is left.
class TGUILanguageRestorer {
  public:
    TGUILanguageRestorer() = default;
    ~TGUILanguageRestorer() {
        // The settings name the user's GUI language; before they are read
        // (or with a code the registry lacks) the language last loaded is
        // the GUI language.
        if (!translation::ActivateGUILang(Settings().GUILanguage))
            translation::ActivateGUILang(translation::LoadedGUILanguage());
    }
    TGUILanguageRestorer(const TGUILanguageRestorer&) = delete;
    TGUILanguageRestorer& operator=(const TGUILanguageRestorer&) = delete;
};

bool CheckPaper(bool fits, const char* key) {
    if (fits)
        return true;
    translation::ShowMessageBox(GLS_LngStrW("ERRORS", key), translation::kMbError);
    return false;
}

}  // namespace

TInvoiceScript::TInvoiceScript() {
    AutoDimensions = true;
    AdjustPadding = true;
}

void TInvoiceScript::ApplySettings(const TMySettings& settings) {
    Colors = settings.DocumentColors;
    Spacing = settings.DocumentSpacing;
    Font = settings.DocumentFont;
    PlaceOfIssue = settings.Place;
    for (int column = 0; column < kMatrixColumns; ++column)
        for (int row = 0; row < kMatrixRows; ++row)
            Matrix[column * kMatrixRows + row] = settings.GetInvoiceMatrix(column, row);
    settings.GetInvoiceAlignments(Alignments);
    PrintLogo = settings.PrintLogo;
    Logo = settings.LogoImage;
    PrintIssuerSignature = settings.PrintIssuerSignature;
    PrintIssuerFacsimile = settings.PrintIssuerFacsimile;
    Facsimile = settings.IssuerFacsimileImage;
    PrintAdFooter = settings.PrintAdFooter;
    AdFooterAsImage = settings.AdFooterAsImage;
    AdFooter = settings.AdFooter;
    AdFooterImage = settings.AdFooterImage;
    PrintRecipientSignature = settings.PrintRecipientSignature;
}

bool TInvoiceScript::Prepare() {
    if (!IsPaperA5())
        return false;
    RegularInvoice = nullptr;
    RRInvoice = nullptr;
    DailyReport = nullptr;
    Receipt = nullptr;
    MarginInvoice = nullptr;
    CrtInvoice = nullptr;
    CrtNote = nullptr;
    SaleDocument = nullptr;
    RegularInvoice = dynamic_cast<TRegularInvoice*>(Document);
    RRInvoice = dynamic_cast<TRRInvoice*>(Document);
    DailyReport = dynamic_cast<TDailyReport*>(Document);
    Receipt = dynamic_cast<TReceipt*>(Document);
    MarginInvoice = dynamic_cast<TMarginInvoice*>(Document);
    CrtInvoice = dynamic_cast<TCrtInvoice*>(Document);
    CrtNote = dynamic_cast<TCrtNote*>(Document);
    SaleDocument = dynamic_cast<TSaleDocument*>(Document);

    OuterTextFont = MakeFontStr(Colors.OuterText, Font.OuterText);
    OuterHeaderTextFont = MakeFontStr(Colors.OuterHeaderText, Font.OuterHeaderText);
    CellTextFont = MakeFontStr(Colors.CellText, Font.CellText);
    HeaderTextFont = MakeFontStr(Colors.HeaderText, Font.HeaderText);
    ParagraphSpacing = "margin-bottom=\"" + FloatToCanonicalText(Spacing.Interline) + "ln\"";

    FontColor = Colors.OuterText;
    FontStyle = Font.OuterText;
    FontFace = Font.Name;
    return true;
}

void TInvoiceScript::SetMetrics() {
    // Rounded, not truncated: 0.29 x 100 is a hair below 29 in doubles.
    Interline = static_cast<int>(std::lround(Spacing.Interline * 100.0 + 100.0));
    PaddingLeft = Spacing.MarginLeft;
    PaddingTop = Spacing.MarginTop;
    PaddingBottom = Spacing.MarginBottom;
    PaddingRight = Spacing.MarginRight;
    TDocRendererScriptBase::SetMetrics();
    const int size = Font.BaseSize;
    FontSize = size;
    CellFontSize = size > 7 ? static_cast<int>(std::floor(size - size * 0.05)) : size;
    SmallFontSize = static_cast<int>(std::floor(size - size * 0.125));
    LargeFontSize = static_cast<int>(std::ceil(size * 0.15 + size));
}

void TInvoiceScript::Make(TMarkupLines& output) {
    if (Document == nullptr)
        throw std::logic_error("TInvoiceScript::Make without a document");
    if (!Prepare())
        return;
    output.clear();
    Script = &output;
    SetMetrics();
    Title = Document->GetData()->Number.GetValue();
    TGUILanguageRestorer restorer;
    translation::ActivateDocLang(static_cast<int>(Document->GetData()->Language.GetValue()));
    GenerateHeader();
    WriteCopies();
    GenerateFooter();
}

void TInvoiceScript::WriteCopies() {
    const int mode = Document->GetKind() == kDocDailyReport ? 1 : PrintMode;
    const auto pageBreak = [this] { AppendMarkup("<pagebreak />"); };
    switch (mode) {
        case 0:
            // No break after the original when no copy follows: a trailing
            // break would feed a blank sheet.
            WritePage(kCopyOriginal);
            for (unsigned i = 1; i <= Copies; ++i) {
                pageBreak();
                WritePage(kCopyCopy);
            }
            break;
        case 1:
            WritePage(kCopyOriginal);
            break;
        case 2:
            WritePage(kCopyCopy);
            break;
        case 3:
            WritePage(kCopyOriginalOrCopy);
            break;
        case 4:
            WritePage(kCopyOriginalOrCopy);
            pageBreak();
            WritePage(kCopyOriginalOrCopy);
            break;
        case 5:
            WritePage(kCopyNoCaption);
            break;
        default:
            WritePage(kCopyNoCaption);
            pageBreak();
            WritePage(kCopyNoCaption);
            break;
    }
}

void TInvoiceScript::WritePage(int copyType) {
    WriteUpperArea(copyType);
    if (Document->GetKind() == kDocCorrectionNote)
        WriteCrtNoteContent();
    else
        WriteItemsTable();
    WriteAmounts(copyType);
    WriteLowerArea(copyType);
}

void TInvoiceScript::WriteUpperArea(int) {}
void TInvoiceScript::WriteAmounts(int) {}
void TInvoiceScript::WriteLowerArea(int) {}
void TInvoiceScript::WriteCurrency() {}

void TInvoiceScript::WriteCrtNoteContent() {
    const TCrtDocumentData* corrected = CrtNote != nullptr ? CrtNote->GetCorrectedData() : nullptr;
    if (corrected == nullptr)
        throw std::logic_error("a correction note without its corrected-document part");
    const auto text = [](const char* section, const char* key, const WideString& value) {
        return GLS_LngStrW(section, key, value);
    };
    const auto party = [&](const char* caption, const char* prefix, const TCustomer* customer) {
        const std::string name = std::string(prefix) + "Name";
        const std::string address = std::string(prefix) + "Address";
        const std::string vatId = std::string(prefix) + "VatID";
        WideString lines = GLS_LngStrW("CRTNOTE", caption);
        AppendLine(lines, text("COMMONS", name.c_str(),
                               customer != nullptr ? customer->Name.GetValue() : WideString()));
        AppendLine(lines, text("COMMONS", address.c_str(),
                               customer != nullptr ? customer->Address.GetValue() : WideString()));
        AppendLine(lines, text("COMMONS", vatId.c_str(),
                               customer != nullptr ? customer->VatId.GetValue() : WideString()));
        return StrForRender(lines);
    };
    const auto content = [&](const char* caption, const TTextProperty* value) {
        return "<p " + OuterHeaderTextFont + " " + ParagraphSpacing + ">" +
               StrForRender(GLS_LngStrW("CRTNOTE", caption)) + "</p><p>" +
               StrForRender(value != nullptr ? value->GetValue() : WideString()) + "</p>";
    };

    AppendMarkup("<table transparent=\"on\" cellpadding-bottom=\"" +
                 FloatToCanonicalText(Spacing.VerticalSpacing) +
                 "ln\"><columns><col width=\"50%\"/><col width=\"50%\"/></columns>");

    WideString reference = text("CRTNOTE", "ReSequentialNo", corrected->Number.GetValue());
    AppendLine(reference, text("CRTNOTE", "ReIssueDate",
                               DateToDocText(corrected->IssueDate.GetValue(), false)));
    AppendLine(reference, text("CRTNOTE", "ReTransactionDate",
                               DateToDocText(corrected->SaleDate.GetValue(),
                                             corrected->ContinuousSale.GetValue())));
    AppendMarkup("<trow><tcell colspan=\"2\"><p " + OuterHeaderTextFont + " " + ParagraphSpacing +
                 ">" + StrForRender(GLS_LngStrW("CRTNOTE", "RefersTo")) + "</p><text>" +
                 StrForRender(reference) + "</text></tcell></trow>");

    AppendMarkup("<trow><tcell padding-right=\"0.5cm\">" +
                 party("Seller", "Drawer", corrected->GetSeller()) +
                 "</tcell><tcell padding-left=\"0.5cm\">" +
                 party("Purchaser", "Recipient", corrected->GetPurchaser()) + "</tcell></trow>");

    AppendMarkup("<trow cellpadding-bottom=\"0mm\"><tcell padding-right=\"0.5cm\">" +
                 content("IncorrectContent", CrtNote->GetIncorrectContent()) +
                 "</tcell><tcell padding-left=\"0.5cm\">" +
                 content("CorrectContent", CrtNote->GetCorrectedContent()) + "</tcell></trow>");
    AppendMarkup("</table>");
}

bool TInvoiceScript::IsCopyPage(int copyType) const {
    return copyType == kCopyCopy;
}

bool TInvoiceScript::CheckInvoicePaperSize() {
    return CheckPaper(IsPaperA5(), "ErrorInvoicePaperSize");
}

bool TInvoiceScript::CheckSlipPaperSize() {
    return CheckPaper(IsPaperA4(), "ErrorSlipPaperSize");
}

std::string TInvoiceScript::GetDocLangSection(unsigned kind) {
    static const char* const sections[] = {"VAT",        "VATMP",      "VATRR",   "CRTNOTE",
                                           "CRTINVOICE", "PROFORMA",   "RECEIPT", "INTERNAL",
                                           "MARGIN",     "DAILYREPORT"};
    if (kind < 1 || kind > 10)
        return {};
    return sections[kind - 1];
}

void TInvoiceScript::AppendLine(WideString& text, const WideString& line) {
    if (text.empty())
        text = line;
    else
        text += u"\r\n" + line;
}
