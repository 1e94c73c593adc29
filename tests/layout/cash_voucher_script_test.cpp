// The cash voucher's page: the two halves and their geometry, the document
// language for captions, words, dates and numbers, and the GUI language
// back after Make.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/cash_voucher_script.h"
#include "payment_script_fixture.h"
#include "platform/translation/lookup.h"

namespace {

using layouttest::TFakePrinter;

class CashVoucherScript : public layouttest::PaymentScriptTest {
  protected:
    TMarkupLines Make(const TPaymentReceipt& voucher, TPaymentReceiptScript& script) {
        return MakeWith(script, voucher);
    }
    TMarkupLines Make(const TPaymentReceipt& voucher) {
        return MakeWith<TPaymentReceiptScript>(voucher);
    }
};

bool HasLine(const TMarkupLines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int CountContaining(const TMarkupLines& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

// The line after the first one equal to `line`; empty when there is none.
std::string LineAfter(const TMarkupLines& lines, const std::string& line) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() || at + 1 == lines.end() ? std::string() : *(at + 1);
}

// Each half between its margins, its footer (4.1 mm at 8 pt and a 1 mm gap)
// at its foot above the bottom margin; the cut line between the side margins.
TEST_F(CashVoucherScript, TheHalvesSitWhereThePageSizeSaysAndTheFontSizesFollowTheBase) {
    const struct {
        int widthMm, heightMm;
        const char* original;  // the original's box
        const char* copy;      // the copy's box
        const char* signature;
        const char* footers[2];
        const char* cutLine;
    } cases[] = {
        {210,
         297,
         "top=\"15mm\" left=\"15mm\" width=\"180mm\" height=\"112.9mm\"",
         "top=\"163mm\" left=\"15mm\" width=\"180mm\" height=\"113.9mm\"",
         "<line align=\"right\" width=\"72mm\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"72mm\"",
         {"top=\"128.9mm\" width=\"180mm\"", "top=\"277.9mm\" width=\"180mm\""},
         "<div position=\"absolute\" top=\"148mm\" left=\"15mm\"><line pensize=\"1px\" "
         "penstyle=\"dot\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"180mm\" y2=\"0mm\" /></div>"},
        // A legal sheet: an odd half height and a signature width that floors.
        {216,
         357,
         "top=\"15mm\" left=\"15mm\" width=\"186mm\" height=\"142.9mm\"",
         "top=\"193mm\" left=\"15mm\" width=\"186mm\" height=\"143.9mm\"",
         "<line align=\"right\" width=\"74mm\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"74mm\"",
         {"top=\"158.9mm\" width=\"186mm\"", "top=\"337.9mm\" width=\"186mm\""},
         "<div position=\"absolute\" top=\"178mm\" left=\"15mm\"><line pensize=\"1px\" "
         "penstyle=\"dot\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"186mm\" y2=\"0mm\" /></div>"},
    };
    settings_.DocumentFont.BaseSize = 9;
    for (const auto& c : cases) {
        const TFakePrinter sheet = TFakePrinter::Mm(c.widthMm, c.heightMm);
        TPaymentReceipt voucher;
        FillVoucher(voucher);
        TPaymentReceiptScript script(sheet, server_);
        const TMarkupLines lines = Make(voucher, script);
        const std::string at = std::to_string(c.widthMm) + " x " + std::to_string(c.heightMm);
        EXPECT_EQ(script.LargeFontSize, 11) << at;
        EXPECT_EQ(script.SmallFontSize, 8) << at;
        EXPECT_EQ(script.Interline, 125) << at;
        EXPECT_TRUE(HasLine(lines, std::string("<div position=\"absolute\" ") + c.original + ">"))
            << at;
        EXPECT_TRUE(HasLine(lines, std::string("<div position=\"absolute\" ") + c.copy + ">"))
            << at;
        EXPECT_EQ(CountContaining(lines, c.signature), 2) << at;
        for (const char* footer : c.footers)
            EXPECT_TRUE(
                HasLine(lines, std::string("<div transparent=\"on\" position=\"absolute\" ") +
                                   footer + " left=\"15mm\">"))
                << at << " " << footer;
        EXPECT_EQ(CountContaining(lines, "<text fontsize=\"8pt\""), 2) << at;
        EXPECT_EQ(CountContaining(lines, "<p fontsize=\"11pt\""), 2) << at;
        EXPECT_EQ(lines[lines.size() - 2], c.cutLine) << at;
        EXPECT_EQ(lines.back(), "</body></document>") << at;
        EXPECT_NE(lines.front().find("fontsize=\"9\""), std::string::npos) << at;
    }
}

TEST_F(CashVoucherScript, TheTitleNamesTheKindAndTheHalf) {
    const struct {
        TDocumentKind kind;
        const char* original;
        const char* copy;
    } cases[] = {
        {kDocKP, "Dowód wpłaty nr KP 7/2026&#13;&#10;ORYGINAŁ",
         "Dowód wpłaty nr KP 7/2026&#13;&#10;KOPIA"},
        {kDocKW, "Dowód wypłaty nr KW 3/2026&#13;&#10;ORYGINAŁ",
         "Dowód wypłaty nr KW 3/2026&#13;&#10;KOPIA"},
        // A kind stored wrongly in the data: only the half is named.
        {kDocRemittance, ">ORYGINAŁ</p>", ">KOPIA</p>"},
    };
    for (const auto& c : cases) {
        TPaymentReceipt voucher;
        FillVoucher(voucher, c.kind == kDocKW ? kDocKW : kDocKP);
        if (c.kind == kDocRemittance) {
            voucher.GetData()->Kind.SetOnChange([](uint32_t*) {});
            voucher.GetData()->Kind = StoredKind(c.kind);
            ASSERT_EQ(voucher.GetKind(), kDocRemittance);
        }
        const TMarkupLines lines = Make(voucher);
        EXPECT_EQ(CountContaining(lines, c.original), 1) << c.kind;
        EXPECT_EQ(CountContaining(lines, c.copy), 1) << c.kind;
        EXPECT_EQ(CountContaining(lines, "Dowód"), c.kind == kDocRemittance ? 0 : 2) << c.kind;
    }
}

TEST_F(CashVoucherScript, AnEmptyAgreementStillWritesItsCaptionAndAnEmptyValue) {
    TPaymentReceipt voucher;
    FillVoucher(voucher);
    voucher.GetData()->Agreement = u"";
    const TMarkupLines lines = Make(voucher);
    const std::string caption =
        "<p fontcolor=\"#000000\" fontbold=\"on\" fontitalic=\"off\" fontunderline=\"off\" "
        "margin-bottom=\"0.25ln\">Za co:</p>";
    EXPECT_EQ(CountContaining(lines, caption), 2);
    EXPECT_EQ(LineAfter(lines, caption),
              "<p keepwithprevious=\"on\" hyphenate=\"off\" margin-bottom=\"0.5ln\"></p>");
}

// A voucher printed in a language is in that language throughout: its
// title, captions, amount in words, date and number forms.
TEST_F(CashVoucherScript, AVoucherPrintsInItsDocumentLanguageThroughout) {
    const struct {
        int language;
        TDocumentKind kind;
        const char* title;
        const char* date;
        const char* amount;
        std::vector<const char*> captions;
    } cases[] = {
        {translation::kLangEnglish,
         kDocKP,
         ">Cash receipt voucher No. KP 7/2026&#13;&#10;ORIGINAL<",
         ">Date of issue: 09/03/2026</p>",
         ">Amount: 1\u00A0234.56\u00A0PLN (one thousand two hundred and thirty four PLN "
         "56/100)</p>",
         {">To:<", ">From:<", ">For:<", ">cashier&apos;s signature<"}},
        {translation::kLangGerman,
         kDocKW,
         ">Kassenausgabebeleg Nr. KW 3/2026&#13;&#10;KOPIE<",
         ">Ausstellungsdatum: 09.03.2026</p>",
         ">Betrag: 1.234,56\u00A0PLN (",
         {">An:<", ">Von:<", ">Zweck:<", ">Unterschrift des Kassierers<"}},
        {translation::kLangPolish,
         kDocKP,
         ">Dowód wpłaty nr KP 7/2026&#13;&#10;KOPIA<",
         ">Data wystawienia: 09-03-2026</p>",
         ">Kwota: 1\u00A0234,56\u00A0zł (tysiąc dwieście trzydzieści cztery złote 56/100)</p>",
         {">Dla kogo:<", ">Od kogo:<", ">Za co:<", ">podpis kasjera<"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TPaymentReceipt voucher;
        FillVoucher(voucher, c.kind);
        voucher.GetData()->Language = static_cast<uint32_t>(c.language);
        const TMarkupLines lines = Make(voucher);
        EXPECT_EQ(CountContaining(lines, c.title), 1);
        EXPECT_EQ(CountContaining(lines, c.date), 2);
        EXPECT_EQ(CountContaining(lines, c.amount), 2);
        for (const char* caption : c.captions)
            EXPECT_EQ(CountContaining(lines, caption), 2) << caption;
        if (c.language != translation::kLangPolish) {
            for (const char* polish : {"Dowód", "Kwota", "Dla kogo", "kasjera", "złot"})
                EXPECT_EQ(CountContaining(lines, polish), 0) << polish;
        }
    }
    // The GUI language is active again.
    EXPECT_EQ(GLS_LngStr("ERRORS", "ErrorSlipPaperSize"),
              "Aby wydrukować dokument płatności, wybierz papier formatu A4 lub większy.");
}

// One notation of the currency on a voucher: the words name a foreign
// currency by its ISO code, so the figures do too, in every language; the
// zloty keeps its sign where the language reads it.
TEST_F(CashVoucherScript, FiguresAndWordsNameTheCurrencyTheSameWay) {
    const struct {
        int language;
        uint32_t currency;
        const char* figures;  // the amount's end in figures, then the words' end
        const char* words;
    } cases[] = {
        {translation::kLangEnglish, layouttest::kEuro.id, "987\u00A0654.32\u00A0EUR (",
         " EUR 32/100)</p>"},
        {translation::kLangGerman, layouttest::kEuro.id, "987.654,32\u00A0EUR (",
         " EUR 32/100)</p>"},
        // Polish words name the currency by its Polish name.
        {translation::kLangPolish, layouttest::kEuro.id, "987\u00A0654,32\u00A0EUR (",
         " euro 32/100)</p>"},
        {translation::kLangEnglish, layouttest::kZloty.id, "987\u00A0654.32\u00A0PLN (",
         " PLN 32/100)</p>"},
        {translation::kLangPolish, layouttest::kZloty.id, "987\u00A0654,32\u00A0zł (",
         " złote 32/100)</p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figures);
        TPaymentReceipt voucher;
        FillVoucher(voucher);
        voucher.GetData()->Language = static_cast<uint32_t>(c.language);
        voucher.SetCurrency(c.currency);
        voucher.SetAmount(9876543200);
        const TMarkupLines lines = Make(voucher);
        const auto amount = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(c.figures) != std::string::npos;
        });
        ASSERT_NE(amount, lines.end());
        EXPECT_NE(amount->find(c.words), std::string::npos) << *amount;
        EXPECT_EQ(CountContaining(lines, c.figures), 2);
        EXPECT_EQ(CountContaining(lines, "€"), 0);
    }
}

// Writes nothing but notes the date form of the language active while it
// writes, then fails.
class TFailingVoucherScript : public TPaymentReceiptScript {
  public:
    explicit TFailingVoucherScript(Network::TRequestServer& server,
                                   const TPrinterPage& sheet = A4Sheet())
        : TPaymentReceiptScript(sheet, server) {}
    std::string DateFormatSeen;

  protected:
    void WriteBody(int) override {
        DateFormatSeen = GLS_LngStr("NUMBERS", "DateFormat");
        throw std::runtime_error("the body failed");
    }
};

TEST_F(CashVoucherScript, TheGUILanguageComesBackWhenWritingFails) {
    TPaymentReceipt voucher;
    FillVoucher(voucher);
    voucher.GetData()->Language = translation::kLangEnglish;
    TFailingVoucherScript script(server_);
    EXPECT_THROW(Make(voucher, script), std::runtime_error);
    EXPECT_EQ(script.DateFormatSeen, "dd/mm/yyyy");
    EXPECT_EQ(GLS_LngStr("ERRORS", "ErrorSlipPaperSize"),
              "Aby wydrukować dokument płatności, wybierz papier formatu A4 lub większy.");
}

TEST_F(CashVoucherScript, TheSettingsGiveThePageItsFontMarginsAndCaptionStyle) {
    settings_.DocumentFont.Name = "DejaVu Serif";
    settings_.DocumentFont.OuterHeaderText = fsItalic;
    settings_.DocumentFont.OuterText = fsUnderline;
    settings_.DocumentColors.OuterHeaderText = 0x0000FF;  // red
    settings_.DocumentColors.OuterText = 0x123456;
    settings_.DocumentSpacing = {20, 18, 25, 12, 1.5, 0.5};
    settings_.PrintAdFooter = false;
    TPaymentReceipt voucher;
    FillVoucher(voucher);
    const TMarkupLines lines = Make(voucher);
    EXPECT_EQ(lines.front(),
              "<document><head><title>KP 7/2026</title></head><page autodimensions=\"on\" "
              "adjustpadding=\"on\" width=\"210mm\" height=\"297mm\" padding-left=\"25mm\" "
              "padding-top=\"20mm\" padding-right=\"12mm\" padding-bottom=\"18mm\" "
              "interln=\"150%\" fontface=\"DejaVu Serif\" fontsize=\"10\" fontcolor=\"#563412\" "
              "fontbold=\"off\" fontitalic=\"off\" fontunderline=\"on\" lang=\"pl\"/><body>");
    EXPECT_TRUE(HasLine(lines,
                        "<div position=\"absolute\" top=\"20mm\" left=\"25mm\" "
                        "width=\"173mm\" height=\"110mm\">"));
    EXPECT_EQ(CountContaining(lines,
                              "<p fontcolor=\"#ff0000\" fontbold=\"off\" "
                              "fontitalic=\"on\" fontunderline=\"off\" "
                              "margin-bottom=\"0.5ln\">Dla kogo:</p>"),
              2);
    EXPECT_EQ(CountContaining(lines, "<div transparent=\"on\""), 0);
}

}  // namespace
