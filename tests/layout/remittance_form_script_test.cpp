// The remittance slip: its page frame, the slips and cut lines by page size,
// the fill-in layer on a prepared form, what each kind of payment fills in,
// the account and currency boxes, and the one-pass placeholder filling.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "layout/remittance_form_script.h"
#include "payment_script_fixture.h"

namespace {

using layouttest::Joined;

class RemittanceFormScript : public layouttest::PaymentScriptTest {
  protected:
    void SetUp() override {
        PaymentScriptTest::SetUp();
        settings_.RemittancePrintOnForm = false;
    }
    TMarkupLines Make(const TRemittanceForm& form, TRemittanceFormScript& script) {
        return MakeWith(script, form);
    }
    std::string Make(const TRemittanceForm& form) {
        return Joined(MakeWith<TRemittanceFormScript>(form));
    }
};

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The text of the first slip's text box at `left`, `top` (mm, as written).
std::string TextBox(const std::string& markup, const std::string& left, const std::string& top) {
    const std::regex box("<div position=\"absolute\" left=\"" + left + "mm\" top=\"" + top +
                         "mm\"[^>]*(?:transparent=\"on\"|bcgcolor=\"ltgray\" border=\"1px\") "
                         "fontsize=\"[0-9.]+pt\"[^>]*><text[^>]*>"
                         "([^<]*)</text>");
    std::smatch match;
    return std::regex_search(markup, match, box) ? match[1].str() : "<no box>";
}

// The texts of the first slip's two rows of a name or title, whose first
// row's box is at `top` and second at `next`, joined by "|".
std::string TwoRows(const std::string& markup, const std::string& top, const std::string& next) {
    return TextBox(markup, "7.5", top) + "|" + TextBox(markup, "7.5", next);
}

// The cells of the first slip's box row at `top` and `width` (mm), joined.
std::string RowCells(const std::string& markup, const std::string& top, const std::string& width) {
    const std::regex row("<table position=\"absolute\" left=\"[0-9.]+mm\" top=\"" + top +
                         "mm\" width=\"" + width + "mm\"[^>]*>.*?<trow>(.*?)</trow>");
    std::smatch match;
    if (!std::regex_search(markup, match, row))
        return "<no row>";
    const std::string cells = match[1].str();
    const std::regex cell("<tcell[^>]*>([^<]*)</tcell>");
    std::string joined;
    for (auto it = std::sregex_iterator(cells.begin(), cells.end(), cell);
         it != std::sregex_iterator(); ++it)
        joined += (*it)[1].str();
    return joined;
}

std::string Cross(const char* left) {
    return std::string("<line position=\"absolute\" pensize=\"1pt\" left=\"") + left +
           "mm\" top=\"28.5mm\" width=\"5mm\" height=\"5mm\" x1=\"0.5mm\" y1=\"0.5mm\" "
           "x2=\"4.5mm\" y2=\"4.5mm\" />\r\n<line position=\"absolute\" pensize=\"1pt\" left=\"" +
           left +
           "mm\" top=\"28.5mm\" width=\"5mm\" height=\"5mm\" x1=\"0.5mm\" y1=\"4.5mm\" "
           "x2=\"4.5mm\" y2=\"0.5mm\" />\r\n</div>";
}

const char* const kWords = "tysiąc dwieście trzydzieści cztery złote 56/100";
// "&" stays with the word after it (a no-break space).
const char* const kPayer = "Jan Żółkiewski &amp;\xC2\xA0Syn|Rynek 1, 00-001 Warszawa";
const char* const kPayerDigits = "27114020040000300201355387";

TEST_F(RemittanceFormScript, TheHeaderIsTheSlipsOwnWellFormedFrame) {
    TRemittanceForm form;
    FillForm(form);
    TRemittanceFormScript script(sheet_, server_);
    const TMarkupLines lines = Make(form, script);
    ASSERT_GE(lines.size(), 7u);
    const TMarkupLines header(lines.begin(), lines.begin() + 6);
    const TMarkupLines expected{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<document>",
        "<head><title>Przelew [Zapłata za FV 12/2026]</title></head>",
        "<page autodimensions=\"on\" adjustpadding=\"on\" fontface=\"Arial\" fontsize=\"2mm\" "
        "hyphenate=\"off\" width=\"210mm\" height=\"297mm\" padding=\"0px\" bordercolor=\"gray\">",
        "</page>",
        "<body>"};
    EXPECT_EQ(header, expected);
    EXPECT_EQ(lines.back(), "</body></document>");
}

TEST_F(RemittanceFormScript, ABlankAgreementGivesThePlainTitle) {
    const struct {
        const char16_t* agreement;
        const char* title;
    } cases[] = {
        {u"", "<title>Przelew</title>"},
        {u" \t ", "<title>Przelew</title>"},
        {u"FV <7>", "<title>Przelew [FV &lt;7&gt;]</title>"},
    };
    for (const auto& c : cases) {
        TRemittanceForm form;
        FillForm(form);
        form.GetData()->Agreement = c.agreement;
        EXPECT_EQ(Count(Make(form), c.title), 1) << c.title;
    }
}

// The body alone on a page of a given size: the sheet check belongs to
// Make, and a page a few mm short of A4 is what many printers report as
// their printable area.
class TBodyOnly : public TRemittanceFormScript {
  public:
    explicit TBodyOnly(Network::TRequestServer& server, const TPrinterPage& sheet = A4Sheet())
        : TRemittanceFormScript(sheet, server) {}
    using TRemittanceFormScript::WriteBody;
};

TEST_F(RemittanceFormScript, TwoSlipsAndFiveCutLinesFollowThePageSize) {
    TRemittanceForm form;
    FillForm(form);
    TBodyOnly script(server_);
    script.Document = &form;
    script.PrintOnForm = false;
    script.PageWidthMm = 204;
    script.PageHeightMm = 296;
    TMarkupLines lines;
    script.Script = &lines;
    script.WriteBody();
    const std::string markup = Joined(lines);
    EXPECT_EQ(script.Middle, 148);
    EXPECT_EQ(script.UpperEdge, 42);
    EXPECT_EQ(script.LowerEdge, 254);
    EXPECT_EQ(script.SlipLeft, 27);
    EXPECT_EQ(script.SlipRight, 177);
    for (const char* top : {"42", "148"})
        EXPECT_EQ(Count(markup, std::string("<div position=\"absolute\" left=\"27mm\" top=\"") +
                                    top + "mm\" width=\"150mm\" height=\"106mm\">"),
                  1)
            << top;
    // The cut lines run as far as a printer prints, 7 mm short of each
    // edge (6.35 mm and their ink).
    for (const char* top : {"42", "148", "254"})
        EXPECT_EQ(Count(markup, std::string("<line penstyle=\"dot\" height=\"1mm\" "
                                            "width=\"190mm\" position=\"absolute\" "
                                            "left=\"7mm\" top=\"") +
                                    top + "mm\" x1=\"0mm\" y1=\"0mm\" x2=\"190mm\" y2=\"0mm\" />"),
                  1)
            << top;
    for (const char* left : {"27", "177"})
        EXPECT_EQ(Count(markup, std::string("<line penstyle=\"dot\" height=\"282mm\" "
                                            "width=\"1mm\" position=\"absolute\" left=\"") +
                                    left +
                                    "mm\" top=\"7mm\" x1=\"0mm\" y1=\"0mm\" x2=\"0mm\" "
                                    "y2=\"282mm\" />"),
                  1)
            << left;
    EXPECT_EQ(Count(markup, "penstyle=\"dot\""), 5);
    // The upper slip goes to the payee's bank, the lower one to the payer's.
    const size_t payee = markup.find("Odcinek dla banku zleceniobiorcy");
    const size_t payer = markup.find("Odcinek dla banku zleceniodawcy");
    ASSERT_NE(payee, std::string::npos);
    ASSERT_NE(payer, std::string::npos);
    EXPECT_LT(payee, payer);
    // Every placeholder was filled.
    EXPECT_FALSE(std::regex_search(markup, std::regex("#[A-Za-z]+[0-9]*#")));
}

TEST_F(RemittanceFormScript, OnAPreparedFormOnlyTheFillInLayerIsPlacedByTheOffsets) {
    const struct {
        int top, left;
        const char* frame;
    } cases[] = {
        {2, 7, "left=\"-0.5mm\" top=\"0mm\""},
        {0, 10, "left=\"2.5mm\" top=\"-2mm\""},
        {15, 8, "left=\"0.5mm\" top=\"13mm\""},
    };
    for (const auto& c : cases) {
        settings_.RemittancePrintOnForm = true;
        settings_.RemittanceTop = c.top;
        settings_.RemittanceLeft = c.left;
        TRemittanceForm form;
        FillForm(form);
        const std::string markup = Make(form);
        EXPECT_EQ(Count(markup, std::string("<div position=\"absolute\" ") + c.frame +
                                    " width=\"150mm\" height=\"106mm\" "
                                    "negativecoordinatesmode=\"crossing\">"),
                  1)
            << c.frame;
        EXPECT_EQ(Count(markup, "height=\"106mm\""), 1) << c.frame;
        EXPECT_EQ(Count(markup, "penstyle=\"dot\""), 0) << c.frame;
        EXPECT_EQ(Count(markup, "nazwa odbiorcy"), 0) << c.frame;
        EXPECT_EQ(Count(markup, "Odcinek"), 0) << c.frame;
        EXPECT_EQ(Count(markup, "border=\"1px\""), 0) << c.frame;
        EXPECT_EQ(RowCells(markup, "20.4", "130"), "61109010140000071219812874") << c.frame;
        EXPECT_EQ(Count(markup, Cross("46.5")), 1) << c.frame;
    }
}

TEST_F(RemittanceFormScript, TheCallerMayTurnPrintingOnAFormOffAfterTheSettings) {
    settings_.RemittancePrintOnForm = true;
    TRemittanceForm form;
    FillForm(form);
    TRemittanceFormScript script(sheet_, server_);
    script.Document = &form;
    script.ApplySettings(settings_);
    EXPECT_TRUE(script.PrintOnForm);
    script.PrintOnForm = false;
    TMarkupLines lines;
    script.Make(lines);
    EXPECT_EQ(Count(Joined(lines), "width=\"150mm\" height=\"106mm\">"), 2);
}

TEST_F(RemittanceFormScript, EachKindOfPaymentFillsItsOwnBoxes) {
    const struct {
        const char* what;
        uint32_t mode, type, purpose;
        std::string payer, words, payerDigits;
        const char* cross;  // left edge of the crossed square; null: none
    } cases[] = {
        {"transfer for a customer", kPaymentModeTransfer, kTransactionIncoming, kPurposeCustomer,
         kPayer, "", kPayerDigits, "46.5"},
        {"cash deposit", kPaymentModeCash, kTransactionIncoming, kPurposeCustomer, kPayer, kWords,
         "", "52.5"},
        {"postal transfer", kPaymentModeTransfer, kTransactionIncoming, kPurposePostOffice, "|",
         kWords, "", nullptr},
        {"postal cash", kPaymentModeCash, kTransactionIncoming, kPurposePostOffice, "|", kWords, "",
         nullptr},
        // An outgoing form is never postal, whatever is stored.
        {"outgoing transfer", kPaymentModeTransfer, kTransactionOutgoing, kPurposePostOffice,
         kPayer, "", kPayerDigits, "46.5"},
    };
    for (const auto& c : cases) {
        TRemittanceForm form;
        FillForm(form);
        form.SetPaymentMode(c.mode);
        form.SetTransactionType(c.type);
        form.SetPurpose(c.purpose);
        const std::string markup = Make(form);
        EXPECT_EQ(TwoRows(markup, "46", "54.5"), c.payer) << c.what;
        EXPECT_EQ(TextBox(markup, "7.5", "37"), c.words) << c.what;
        EXPECT_EQ(RowCells(markup, "37", "130"), c.payerDigits) << c.what;
        EXPECT_EQ(RowCells(markup, "20.4", "130"), "61109010140000071219812874") << c.what;
        EXPECT_EQ(TextBox(markup, "82.5", "28.5"), "1 234,56") << c.what;
        EXPECT_EQ(RowCells(markup, "28.5", "15"), "PLN") << c.what;
        EXPECT_EQ(TwoRows(markup, "3.5", "11.9"),
                  "Piekarnia &quot;Pod Kłosem&quot; s.c.|ul. Długa 5, 31-147 Kraków")
            << c.what;
        EXPECT_EQ(TwoRows(markup, "63", "71.5"), "Zapłata za FV 12/2026|") << c.what;
        EXPECT_EQ(Count(markup, "pensize=\"1pt\" left="), c.cross ? 4 : 0) << c.what;
        // The crossed square shows the cross alone, the other its letter,
        // on both slips.
        const std::string crossed = c.cross ? c.cross : "";
        EXPECT_EQ(Count(markup, "\"#808080\">W</p>"), crossed == "46.5" ? 0 : 2) << c.what;
        EXPECT_EQ(Count(markup, "\"#808080\">P</p>"), crossed == "52.5" ? 0 : 2) << c.what;
        if (c.cross) {
            EXPECT_EQ(Count(markup, Cross(c.cross)), 2) << c.what;
        }
    }
}

TEST_F(RemittanceFormScript, AccountBoxesTakeTheDigitsAloneAndAtMostTwentySix) {
    const struct {
        const char16_t* account;
        const char* digits;
    } cases[] = {
        {u"PL 61 1090-1014 0000 0712 1981 2874", "61109010140000071219812874"},
        {u"123456789012345678901234567890", "12345678901234567890123456"},
        {u"12 34", "1234"},
        {u"", ""},
        {u"PL--", ""},
    };
    for (const auto& c : cases) {
        TRemittanceForm form;
        FillForm(form);
        form.SetRecipientAccount(c.account);
        form.SetRemitterAccount(c.account);
        const std::string markup = Make(form);
        EXPECT_EQ(RowCells(markup, "20.4", "130"), c.digits);
        EXPECT_EQ(RowCells(markup, "37", "130"), c.digits);
    }
}

TEST_F(RemittanceFormScript, TheCurrencyBoxesTakeTheUpperCasedCode) {
    layouttest::AddCurrency(server_, {3, u"złoty", u"złote", u"złotych", u"zloty", u"pln", u""});
    layouttest::AddCurrency(server_, {4, u"jen", u"jeny", u"jenów", u"yen", u"¥e", u""});
    layouttest::AddCurrency(server_, {5, u"frank", u"franki", u"franków", u"franc", u"CHFX", u""});
    const struct {
        uint32_t currency;
        const char* cells;
    } cases[] = {{3, "PLN"}, {4, "¥E"}, {5, "CHF"}, {99, ""}};
    for (const auto& c : cases) {
        TRemittanceForm form;
        FillForm(form);
        form.SetCurrency(c.currency);
        EXPECT_EQ(RowCells(Make(form), "28.5", "15"), c.cells) << c.currency;
    }
}

TEST_F(RemittanceFormScript, TextsThatLookLikePlaceholdersPrintAsTyped) {
    TRemittanceForm form;
    FillForm(form);
    form.SetRecipientText(u"#AMOUNT#");
    form.SetRemitterText(u"#ae1##PAYEE#");
    form.GetData()->Agreement = u"#AmountInWords# #SLIPFOR#";
    const std::string markup = Make(form);
    EXPECT_EQ(TextBox(markup, "7.5", "3.5"), "#AMOUNT#");
    EXPECT_EQ(TextBox(markup, "7.5", "46"), "#ae1##PAYEE#");
    EXPECT_EQ(TextBox(markup, "7.5", "63"), "#AmountInWords# #SLIPFOR#");
    EXPECT_EQ(TextBox(markup, "82.5", "28.5"), "1 234,56");
}

TEST_F(RemittanceFormScript, AnEnglishDocumentWritesItsNumberFormAndPolishWords) {
    TRemittanceForm form;
    FillForm(form);
    form.SetPaymentMode(kPaymentModeCash);
    form.GetData()->Language = translation::kLangEnglish;
    const std::string markup = Make(form);
    EXPECT_EQ(TextBox(markup, "82.5", "28.5"), "1 234.56");
    EXPECT_EQ(TextBox(markup, "7.5", "37"), kWords);
}

// On plain paper a row that holds a text has no lines between its boxes,
// which would cross its letters; an empty row keeps its boxes.
TEST_F(RemittanceFormScript, ARowOfTextDropsTheLinesBetweenItsBoxesOnPlainPaper) {
    TRemittanceForm form;
    FillForm(form);
    form.GetData()->Agreement = u"Zapłata za FV 12/2026";
    const auto grid = [](const std::string& markup, const std::string& top) {
        const std::regex table("<table position=\"absolute\" left=\"7.5mm\" top=\"" + top +
                               "mm\" width=\"135mm\" border=\"1px\" cellborder-left=\"([^\"]*)\"");
        std::smatch match;
        return std::regex_search(markup, match, table) ? match[1].str() : "<no row>";
    };
    const std::string plain = Make(form);
    for (const char* top : {"3.5", "11.9", "46", "54.5", "63"})
        EXPECT_EQ(grid(plain, top), "0px") << top;
    EXPECT_EQ(grid(plain, "71.5"), "1px");
    settings_.RemittancePrintOnForm = true;
    EXPECT_EQ(Count(Make(form), "cellborder-left"), 0);
}

TEST(RemittanceTemplates, EachTemplateHoldsItsPlaceholdersOnce) {
    // Names and the title take two rows each; every text its size.
    std::vector<std::string> names{
        "#PAYEE1#",     "#PAYEE2#", "#PAYER1#",     "#PAYER2#",        "#AGREEMENT1#",
        "#AGREEMENT2#", "#AMOUNT#", "#AMOUNTSIZE#", "#AMOUNTINWORDS#", "#AMOUNTINWORDSSIZE#"};

    for (int n = 1; n <= 26; ++n) {
        names.push_back("#AE" + std::to_string(n) + "#");
        names.push_back("#AR" + std::to_string(n) + "#");
    }
    for (int n = 1; n <= 3; ++n)
        names.push_back("#CUR" + std::to_string(n) + "#");
    const std::string& blank = GetBlankFormTemplate();
    const std::string& fillIn = GetFillInTemplate();
    for (const std::string& name : names) {
        EXPECT_EQ(Count(blank, name), 1) << name;
        EXPECT_EQ(Count(fillIn, name), 1) << name;
    }
    for (const char* size : {"#PAYEESIZE#", "#PAYERSIZE#", "#AGREEMENTSIZE#"}) {
        EXPECT_EQ(Count(blank, size), 2) << size;
        EXPECT_EQ(Count(fillIn, size), 2) << size;
    }
    // The lines between the boxes of each row of a name, the title and the
    // amount, which only the blank draws.
    for (const char* row :
         {"PAYEE1", "PAYEE2", "PAYER1", "PAYER2", "AGREEMENT1", "AGREEMENT2", "AMOUNT"}) {
        EXPECT_EQ(Count(blank, std::string("#") + row + "GRID#"), 1) << row;
        EXPECT_EQ(Count(fillIn, std::string("#") + row + "GRID#"), 0) << row;
    }
    EXPECT_EQ(Count(blank, "#SLIPFOR#"), 1);
    EXPECT_EQ(Count(fillIn, "#SLIPFOR#"), 0);
    for (const char* letter : {"#BOXW#", "#BOXP#"}) {
        EXPECT_EQ(Count(blank, letter), 1) << letter;
        EXPECT_EQ(Count(fillIn, letter), 0) << letter;
    }
    EXPECT_EQ(Count(blank, "#AE27#") + Count(blank, "#AR27#") + Count(blank, "#CUR4#"), 0);
}

TEST(RemittanceTemplates, TheFillInLayerIsTheTextElementsAlone) {
    const std::string& fillIn = GetFillInTemplate();
    EXPECT_EQ(Count(fillIn, "\r\n"), 10);
    EXPECT_EQ(Count(fillIn, "\n"), 10);
    EXPECT_EQ(Count(fillIn, "<div "), 8);
    EXPECT_EQ(Count(fillIn, "<table "), 3);
    EXPECT_EQ(Count(fillIn, "border=\"0px\""), 3);
    EXPECT_EQ(Count(fillIn, "border-right"), 0);
    // Every line of the layer stands in the blank too, borders aside.
    const std::string& blank = GetBlankFormTemplate();
    size_t from = 0;
    while (from < fillIn.size()) {
        size_t end = fillIn.find("\r\n", from);
        if (end == std::string::npos)
            end = fillIn.size();
        std::string line = fillIn.substr(from, end - from);
        if (line.rfind("<div ", 0) == 0) {
            EXPECT_NE(blank.find(line), std::string::npos) << line;
        }
        from = end + 2;
    }
}

TEST(RemittanceTemplates, TheBlankHoldsEveryPrintedElement) {
    const std::string& blank = GetBlankFormTemplate();
    EXPECT_EQ(Count(blank, "\n"), Count(blank, "\r\n"));
    for (const char* element :
         {"bcgcolor=\"ltgray\"", ">nazwa odbiorcy<", ">nazwa odbiorcy c.d.<",
          ">nr rachunku odbiorcy<", ">kwota<", ">waluta<", "<p fontcolor=\"#808080\">#BOXP#</p>",
          "<p fontcolor=\"#808080\">#BOXW#</p>",
          ">numer rachunku zleceniodawcy (przelew) / kwota słownie (wpłata)<",
          ">nazwa zleceniodawcy<", ">nazwa zleceniodawcy c.d.<", ">tytułem<", ">tytułem c.d.<",
          ">pieczęć, data i podpis(y) zleceniodawcy<", ">opłata<",
          "<ellipse x1=\"4.25mm\" y1=\"4.25mm\" x2=\"19.25mm\" y2=\"19.25mm\" penstyle=\"dash\" "
          "pencolor=\"gray\" />",
          "rotation=\"270deg\">#SLIPFOR#<",
          "negativecoordinatesmode=\"crossing\">Polecenie przelewu / wpłata gotówkowa<"})
        EXPECT_EQ(Count(blank, element), 1) << element;
    // Seven empty rows, the payee's account, the currency, the payer's
    // account, the fee.
    EXPECT_EQ(Count(blank, "<table "), 11);
    EXPECT_EQ(Count(blank, "border-right=\"1pt\""), 12);
    EXPECT_EQ(Count(blank, "border=\"2pt\""), 2);
}

TEST(RemittanceTemplates, ResourcesSplitAtEveryLineEnd) {
    EXPECT_TRUE(LoadTemplateResource("remittance/no such template").empty());
    const std::vector<std::string> lines = LoadTemplateResource("remittance/fill_in_layer.markup");
    ASSERT_EQ(lines.size(), 11u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST(RemittancePlaceholders, OnePassFromTheStartIgnoringLetterCase) {
    const std::unordered_map<std::string, std::string> values{
        {"A", "#B#"}, {"B", "b"}, {"AMOUNT", "1,00"}, {"E", ""}};
    const struct {
        const char* text;
        const char* filled;
    } cases[] = {
        {"#A#", "#B#"},
        {"#b##B#", "bb"},
        {"x#amount#y#Amount#", "x1,00y1,00"},
        {"#E#|#E#", "|"},
        {"#UNKNOWN#B#", "#UNKNOWNb"},
        {"fontcolor=\"#808080\">#B#", "fontcolor=\"#808080\">b"},
        {"a # b #", "a # b #"},
        {"#B", "#B"},
        {"##B#", "#b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillPlaceholders(c.text, values), c.filled) << c.text;
}

TEST(RemittanceDigits, OnlyTheDigitsStayInTheirOrder) {
    const struct {
        const char16_t* text;
        const char* digits;
    } cases[] = {
        {u"PL61 1090-1014", "6110901014"},
        {u"", ""},
        {u"abc", ""},
        {u"0 0 7", "007"},
        {u"١٢3", "3"},
        {u"1\r\n2", "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRemittanceFormScript::DigitsOnly(c.text), c.digits);
}

}  // namespace
