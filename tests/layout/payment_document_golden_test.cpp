// Printouts of cash vouchers and remittance forms compared with reviewed
// files under golden/ (golden_support.h).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "layout/cash_voucher_script.h"
#include "layout/remittance_form_script.h"
#include "payment_script_fixture.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/layout_tree.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/markup_values.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/textconv/unicode.h"
#include "printed_area_check.h"
#include "printout_text_check.h"

namespace {

using layouttest::ExpectGolden;

// A voucher's golden, and every line of it on the paper between its margins
// (on pages of its own copies, whose running line and footer stand in the
// margins, clear of the printer's strips), none over another.
void ExpectVoucherGolden(const TMarkupLines& lines, const std::string& name) {
    SCOPED_TRACE(name);
    const bool pages = layouttest::PageCount(lines) > 1;
    EXPECT_EQ(layouttest::PrintedAreaFaults(lines, pages ? layouttest::TPrintedArea::PrinterStrips
                                                         : layouttest::TPrintedArea::Margins),
              std::vector<std::string>{});
    ExpectGolden(lines, name);
}

// A remittance slip's golden, and every text and rule of it clear of the
// printer's strips at the paper's edges, none over another.
// A slip on plain paper keeps clear of the printer's strips; values filled
// in over a pre-printed form stay on the paper where its boxes are.
void ExpectSlipGolden(const TMarkupLines& lines, const std::string& name) {
    SCOPED_TRACE(name);
    const bool onForm = name.find("on_form") != std::string::npos;
    EXPECT_EQ(
        layouttest::PrintedAreaFaults(lines, onForm ? layouttest::TPrintedArea::Paper
                                                    : layouttest::TPrintedArea::PrinterStrips),
        std::vector<std::string>{});
    ExpectGolden(lines, name);
}

class PaymentDocumentGolden : public layouttest::PaymentScriptTest {
  protected:
    TMarkupLines Make(const TPaymentReceipt& voucher) {
        return MakeWith<TPaymentReceiptScript>(voucher);
    }
    TMarkupLines Make(const TRemittanceForm& form) { return MakeWith<TRemittanceFormScript>(form); }
};

TEST_F(PaymentDocumentGolden, IncomingVoucherInZloty) {
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKP);
    ExpectVoucherGolden(Make(voucher), "voucher_kp_pln.markup");
}

TEST_F(PaymentDocumentGolden, OutgoingVoucherInZloty) {
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKW);
    voucher.SetRecipientText(u"Jan Żółkiewski & Syn, Rynek 1, 00-001 Warszawa");
    voucher.SetRemitterText(u"Piekarnia \"Pod Kłosem\" s.c., ul. Długa 5, 31-147 Kraków");
    voucher.GetData()->Agreement = u"Zwrot zaliczki <nr 4/2026>";
    voucher.SetAmount(2000500);
    ExpectVoucherGolden(Make(voucher), "voucher_kw_pln.markup");
}

TEST_F(PaymentDocumentGolden, IncomingVoucherInEuro) {
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKP);
    voucher.SetCurrency(layouttest::kEuro.id);
    voucher.SetAmount(987654321);
    ExpectVoucherGolden(Make(voucher), "voucher_kp_eur.markup");
}

// Vouchers in English and German: every caption and the amount in words in
// the document's language.
TEST_F(PaymentDocumentGolden, VouchersInEnglishAndGerman) {
    TPaymentReceipt incoming;
    FillVoucher(incoming, kDocKP);
    incoming.SetCurrency(layouttest::kEuro.id);
    incoming.GetData()->Language = translation::kLangEnglish;
    ExpectVoucherGolden(Make(incoming), "voucher_kp_en.markup");
    TPaymentReceipt outgoing;
    FillVoucher(outgoing, kDocKW);
    outgoing.GetData()->Language = translation::kLangGerman;
    ExpectVoucherGolden(Make(outgoing), "voucher_kw_de.markup");
}

// Vouchers in each document language at the document font's 10, 12 and
// 14 pt: an incoming one in euro at every size, an outgoing one in zloty at
// the largest, each with its amount in words in the document's language and
// no text printed over another (the cashier's signature under the amount)
// (WholeWordsGoldens reads their lines for broken amounts and numbers).
TEST_F(PaymentDocumentGolden, VouchersInEveryLanguageAtEverySize) {
    struct TLanguageCase {
        int language;
        const char* code;
    };
    struct TVoucherCase {
        TDocumentKind kind;
        uint32_t currency;
        int64_t amount;
        int size;
    };
    const TVoucherCase vouchers[] = {
        {kDocKP, layouttest::kEuro.id, 9876543200, 10},
        {kDocKP, layouttest::kEuro.id, 9876543200, 12},
        {kDocKP, layouttest::kEuro.id, 9876543200, 14},
        {kDocKW, layouttest::kZloty.id, 200050000, 14},
    };
    for (const TLanguageCase& language : {TLanguageCase{translation::kLangPolish, "pl"},
                                          TLanguageCase{translation::kLangEnglish, "en"},
                                          TLanguageCase{translation::kLangGerman, "de"}})
        for (const TVoucherCase& c : vouchers) {
            const std::string golden = std::string("sized_voucher_") +
                                       (c.kind == kDocKP ? "kp_" : "kw_") + language.code + "_" +
                                       std::to_string(c.size) + ".markup";
            SCOPED_TRACE(golden);
            settings_.DocumentFont.BaseSize = c.size;
            TPaymentReceipt voucher;
            FillVoucher(voucher, c.kind);
            voucher.GetData()->Language = static_cast<uint32_t>(language.language);
            voucher.SetCurrency(c.currency);
            voucher.SetAmount(c.amount);
            ExpectVoucherGolden(Make(voucher), golden);
        }
}

// Texts far too long for a half page: a remitter of 120 characters with a
// long address, a title of two lines, an amount of seven digits, in each
// language at 10, 12 and 14 pt. Each half keeps its lines between its
// margins, set smaller where it must (11 pt for 12 and 14 pt).
TEST_F(PaymentDocumentGolden, LongTextsKeepEveryLineOfBothHalvesOnThePaper) {
    struct TLanguageCase {
        int language;
        const char* code;
    };
    struct TVoucherCase {
        uint32_t currency;
        int size;
    };
    const TVoucherCase vouchers[] = {
        {layouttest::kEuro.id, 10},
        {layouttest::kEuro.id, 12},
        {layouttest::kEuro.id, 14},
        {layouttest::kZloty.id, 14},
    };
    for (const TLanguageCase& language : {TLanguageCase{translation::kLangPolish, "pl"},
                                          TLanguageCase{translation::kLangEnglish, "en"},
                                          TLanguageCase{translation::kLangGerman, "de"}})
        for (const TVoucherCase& c : vouchers) {
            const std::string golden = std::string("long_voucher_") + language.code + "_" +
                                       (c.currency == layouttest::kEuro.id ? "eur_" : "pln_") +
                                       std::to_string(c.size) + ".markup";
            settings_.DocumentFont.BaseSize = c.size;
            TPaymentReceipt voucher;
            FillVoucher(voucher, kDocKP);
            voucher.GetData()->Language = static_cast<uint32_t>(language.language);
            voucher.SetCurrency(c.currency);
            voucher.SetAmount(12345678900);
            voucher.SetRemitterText(
                u"Przedsiębiorstwo Produkcyjno-Handlowo-Usługowe „Wielkopolska Spółdzielnia "
                u"Mleczarsko-Owocowo-Warzywna\" Sp. z o.o. Kórnik, Zakład nr 3, budynek C, "
                u"wejście od ul. Poznańskiej, ul. Średzka 124/126 lok. 15, 62-035 Kórnik k. "
                u"Poznania");
            voucher.GetData()->Agreement =
                u"Zapłata gotówką za faktury FV 140/2026, FV 141/2026 i FV 142/2026 (dostawa "
                u"maszyn i części zamiennych wraz z montażem i szkoleniem obsługi)";
            ExpectVoucherGolden(Make(voucher), golden);
        }
}

// Texts that do not fit a half even at 8 pt: the original and the copy on a
// page each, at the document's size, each footer under its voucher.
TEST_F(PaymentDocumentGolden, TextsTooLongForAHalfTakeAPageEach) {
    settings_.DocumentFont.BaseSize = 12;
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKW);
    voucher.SetCurrency(layouttest::kEuro.id);
    voucher.SetAmount(12345678900);
    // Parties of many lines each (the purpose keeps only its first 255
    // characters).
    WideString party;
    for (int branch = 1; branch <= 9; ++branch)
        party += u"Zakład nr " + textconv::Utf8ToUtf16(std::to_string(branch)) +
                 u", budynek C, wejście od ul. Poznańskiej, ul. Średzka 124/126 lok. 15, 62-035 "
                 u"Kórnik k. Poznania; ";
    voucher.SetRecipientText(u"Wielkopolska Spółdzielnia Sp. z o.o., " + party);
    voucher.SetRemitterText(u"Przedsiębiorstwo Produkcyjno-Handlowe S.A., " + party);
    const TMarkupLines lines = Make(voucher);
    EXPECT_EQ(layouttest::PageCount(lines), 2);
    ExpectVoucherGolden(lines, "long_voucher_pages_pl_12.markup");
}

// A remitter of 4,000 characters at 14 pt: each copy runs over two pages,
// and every page names the voucher, its copy and its page, the footer under
// each; in Polish and in English.
TEST_F(PaymentDocumentGolden, EveryPageOfALongVoucherSaysWhatItIs) {
    settings_.DocumentFont.BaseSize = 14;
    const std::pair<int, const char*> languages[] = {{translation::kLangPolish, "pl"},
                                                     {translation::kLangEnglish, "en"}};
    for (const auto& [language, code] : languages) {
        const std::string golden = std::string("long_voucher_4000_") + code + ".markup";
        SCOPED_TRACE(golden);
        TPaymentReceipt voucher;
        FillVoucher(voucher, kDocKP);
        voucher.GetData()->Language = static_cast<uint32_t>(language);
        WideString remitter = u"Spółdzielnia Mleczarska „Łąka” Sp. z o.o.";
        for (int branch = 1; remitter.size() < 4000; ++branch)
            remitter += u", oddział nr " + textconv::Utf8ToUtf16(std::to_string(branch)) +
                        u", ul. Źródlana " + textconv::Utf8ToUtf16(std::to_string(branch)) +
                        u", 62-035 Kórnik";
        voucher.SetRemitterText(remitter.substr(0, 4000));
        const TMarkupLines lines = Make(voucher);
        EXPECT_EQ(layouttest::PageCount(lines), 4);
        layouttest::TPageIdentity identity = layouttest::DocumentIdentity(lines);
        ASSERT_EQ(identity.name, "KP 7/2026");
        identity.onEveryPage = {language == translation::kLangPolish ? "Wydruk z programu Zelmora"
                                                                     : "Printed with Zelmora"};
        EXPECT_EQ(layouttest::PrintoutTextFaults(lines, identity), std::vector<std::string>{});
        ExpectVoucherGolden(lines, golden);
    }
}

// What on each laid-out page of a voucher stands apart from what it belongs
// to: "page 2: the signature's caption without its rule", "page 1 ends with
// the caption "Od kogo:"". `captions` are the captions that head a value.
std::vector<std::string> PartsApart(const TMarkupLines& lines, const std::string& signature,
                                    const std::vector<std::string>& captions,
                                    const std::string& footer) {
    EnsureGuiApp();
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(layouttest::Joined(lines)));
    std::vector<std::string> faults;
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        int rules = 0;
        int signatures = 0;
        double lowest = -1.0;
        std::string last;
        const std::function<void(const pagemarkup::TBox&, double)> walk =
            [&](const pagemarkup::TBox& box, double top) {
                const double at = top + box.y;
                // The signature's rule is shorter than half the sheet; the
                // running line's and the cut line's are not.
                if (box.kind == pagemarkup::TBoxKind::Rule &&
                    std::abs(box.x2 - box.x1) < page.sheet.width / 2.0)
                    ++rules;
                for (const pagemarkup::TTextLine& line : box.lines) {
                    QString text;
                    for (const pagemarkup::TTextRun& run : line.runs)
                        text += pagemarkup::RunText(run, layout, page.number);
                    const std::string shown = text.trimmed().toStdString();
                    if (shown == signature)
                        ++signatures;
                    if (shown != footer && at + line.y > lowest) {
                        lowest = at + line.y;
                        last = shown;
                    }
                }
                for (const pagemarkup::TBox& child : box.children)
                    walk(child, at);
            };
        walk(page.sheet, 0.0);
        const std::string name = "page " + std::to_string(page.number);
        if (rules != signatures)
            faults.push_back(name + ": " + std::to_string(signatures) + " signature captions, " +
                             std::to_string(rules) + " rules");
        for (const std::string& caption : captions)
            if (last == caption)
                faults.push_back(name + " ends with the caption \"" + caption + "\"");
    }
    return faults;
}

// A copy whose text ends at the foot of its page keeps together what belongs
// together: the signature's rule with its caption, each caption with the
// first line of its value. The remitter grows half a line at a time while
// the copy's end passes the foot of its first page: the signature, then the
// last caption, reach it there (at 14 pt, 4,900 to 5,300 characters).
TEST_F(PaymentDocumentGolden, ACopyThatFillsItsPageKeepsItsSignatureAndCaptionsWhole) {
    settings_.DocumentFont.BaseSize = 14;
    struct TCase {
        int language;
        std::string signature;
        std::vector<std::string> captions;
        std::string footer;
    };
    const TCase cases[] = {
        {translation::kLangPolish,
         "podpis kasjera",
         {"Dla kogo:", "Od kogo:", "Za co:"},
         "Wydruk z programu Zelmora"},
        {translation::kLangEnglish,
         "cashier's signature",
         {"To:", "From:", "For:"},
         "Printed with Zelmora"},
    };
    WideString remitter = u"Spółdzielnia Mleczarska „Łąka” Sp. z o.o.";
    for (int branch = 1; remitter.size() < 5400; ++branch)
        remitter += u", oddział nr " + textconv::Utf8ToUtf16(std::to_string(branch)) +
                    u", ul. Źródlana " + textconv::Utf8ToUtf16(std::to_string(branch)) +
                    u", 62-035 Kórnik";
    for (const TCase& c : cases) {
        for (std::size_t length = 4780; length <= 5340; length += 35) {
            SCOPED_TRACE(testing::Message()
                         << "language " << c.language << ", " << length << " characters");
            TPaymentReceipt voucher;
            FillVoucher(voucher, kDocKP);
            voucher.GetData()->Language = static_cast<uint32_t>(c.language);
            voucher.SetRemitterText(remitter.substr(0, length));
            const TMarkupLines lines = Make(voucher);
            EXPECT_EQ(PartsApart(lines, c.signature, c.captions, c.footer),
                      std::vector<std::string>{});
        }
    }
}

// The lines of a row of boxes (a box placed 5.5 mm high) that stand below
// or above it, on each slip of the laid-out page: "5.5 mm row at 63.0 mm:
// 2 lines outside".
std::vector<std::string> LinesOutsideTheirRows(const TMarkupLines& lines) {
    EnsureGuiApp();
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(layouttest::Joined(lines)));
    std::vector<std::string> faults;
    const double row = 5.5 * pagemarkup::kUnitsPerMm;
    const std::function<void(const pagemarkup::TBox&, double)> walk =
        [&](const pagemarkup::TBox& box, double top) {
            const double at = top + box.y;
            if (box.kind == pagemarkup::TBoxKind::Div && std::abs(box.height - row) < 1.0) {
                int outside = 0;
                const std::function<void(const pagemarkup::TBox&, double)> lines =
                    [&](const pagemarkup::TBox& inner, double y) {
                        for (const pagemarkup::TTextLine& line : inner.lines)
                            if (y + line.y < -5.0 || y + line.y + line.height > row + 5.0)
                                ++outside;
                        for (const pagemarkup::TBox& child : inner.children)
                            lines(child, y + child.y);
                    };
                for (const pagemarkup::TBox& child : box.children)
                    lines(child, child.y);
                if (outside > 0)
                    faults.push_back("row at " + std::to_string(at / pagemarkup::kUnitsPerMm) +
                                     " mm: " + std::to_string(outside) + " lines outside");
            }
            for (const pagemarkup::TBox& child : box.children)
                walk(child, at);
        };
    for (const pagemarkup::TLayoutPage& page : layout.pages)
        walk(page.sheet, 0.0);
    return faults;
}

// A title of 255 bytes of wide capitals and names longer than their two
// rows at the least size (as a form following its invoice's customer may
// bring them), on plain paper and on a prepared form: every text keeps to
// its rows, and what they cannot hold ends in "…" rather than running over
// the field's border.
TEST_F(PaymentDocumentGolden, TextsTheRowsCannotHoldEndInAMarkInsideTheirRows) {
    WideString title;
    while (textconv::Utf16ToUtf8(title).size() < 250)
        title += u"WMWMWMWMŁW ";
    title = textconv::Utf8ToUtf16(textconv::Utf16ToUtf8(title).substr(0, 255));
    WideString party = u"Spółdzielnia „Wielkopolska” Sp. z o.o.";
    for (int branch = 1; branch <= 30; ++branch)
        party += u", Zakład nr " + textconv::Utf8ToUtf16(std::to_string(branch)) +
                 u" ul. Średzka 124/126 lok. 15, 62-035 Kórnik";
    for (const bool onForm : {false, true}) {
        SCOPED_TRACE(onForm);
        settings_.RemittancePrintOnForm = onForm;
        TRemittanceForm form;
        FillForm(form);
        form.GetData()->Agreement = title;
        form.SetRecipientText(party);
        const TMarkupLines lines = Make(form);
        EXPECT_EQ(LinesOutsideTheirRows(lines), std::vector<std::string>{});
        EXPECT_EQ(
            layouttest::PrintedAreaFaults(lines, onForm ? layouttest::TPrintedArea::Paper
                                                        : layouttest::TPrintedArea::PrinterStrips),
            std::vector<std::string>{});
        // The second row of the title and of the payee ends in the mark,
        // on each slip.
        const std::string text = layouttest::Joined(lines);
        int marked = 0;
        for (std::size_t at = text.find("\xE2\x80\xA6</text>"); at != std::string::npos;
             at = text.find("\xE2\x80\xA6</text>", at + 1))
            ++marked;
        EXPECT_EQ(marked, onForm ? 2 : 4);
        // The title's text as it fits: at the least size.
        EXPECT_NE(text.find("fontsize=\"5pt\""), std::string::npos);
    }
}

// A field of the slip holds the text as typed: a word that goes on in the
// next row is broken there without a hyphen, so that the rows put together
// are the text a bank reads. Every field of rows, on plain paper and on the
// prepared form; each text one word of a letter of its own, two rows long.
TEST_F(PaymentDocumentGolden, AWordGoingOnInTheNextRowGainsNoHyphen) {
    const struct {
        const char* field;
        char letter;
        std::size_t length;
        std::function<void(TRemittanceForm&, const WideString&)> set;
    } kFields[] = {
        {"title", 'W', 150,
         [](TRemittanceForm& form, const WideString& text) { form.GetData()->Agreement = text; }},
        {"payee", 'M', 90,
         [](TRemittanceForm& form, const WideString& text) { form.SetRecipientText(text); }},
        {"payer", 'Q', 90,
         [](TRemittanceForm& form, const WideString& text) { form.SetRemitterText(text); }},
    };
    for (const bool onForm : {false, true}) {
        settings_.RemittancePrintOnForm = onForm;
        for (const auto& f : kFields) {
            SCOPED_TRACE(std::string(f.field) + (onForm ? " on the form" : " on plain paper"));
            TRemittanceForm form;
            FillForm(form);
            const std::string typed(f.length, f.letter);
            f.set(form, textconv::Utf8ToUtf16(typed));
            const std::string text = layouttest::Joined(Make(form));
            // The field's rows: the texts made of its letter alone, a hyphen
            // at the end allowed, so that an added one shows.
            const std::regex row(std::string(">(") + f.letter + "+-?)</text>");
            std::vector<std::string> rows;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), row);
                 it != std::sregex_iterator(); ++it)
                rows.push_back((*it)[1].str());
            const std::size_t slips = onForm ? 1 : 2;
            ASSERT_EQ(rows.size(), 2 * slips);
            for (std::size_t slip = 0; slip < slips; ++slip)
                EXPECT_EQ(rows[2 * slip] + rows[2 * slip + 1], typed) << rows[2 * slip];
        }
    }
}

TEST_F(PaymentDocumentGolden, TransferOnPlainPaper) {
    settings_.RemittancePrintOnForm = false;
    TRemittanceForm form;
    FillForm(form);
    ExpectSlipGolden(Make(form), "remittance_transfer_plain.markup");
}

TEST_F(PaymentDocumentGolden, CashDepositOnAPreparedForm) {
    settings_.RemittancePrintOnForm = true;
    TRemittanceForm form;
    FillForm(form);
    form.SetPaymentMode(kPaymentModeCash);
    ExpectSlipGolden(Make(form), "remittance_cash_on_form.markup");
}

// Names, addresses and a title far longer than their two rows of boxes, and
// an amount of eleven digits (its words longer than their row), on plain
// paper and on a prepared form, as a transfer and a cash deposit, in each
// document language: each text keeps to its rows, smaller where it must,
// and no text or rule prints over another, in the printer's strips (on
// plain paper) or off the paper (on a prepared form).
TEST_F(PaymentDocumentGolden, LongTextsKeepToTheirRowsOfBoxes) {
    const std::pair<int, const char*> languages[] = {{translation::kLangPolish, "pl"},
                                                     {translation::kLangEnglish, "en"},
                                                     {translation::kLangGerman, "de"}};
    for (const auto& [language, code] : languages)
        for (const bool onForm : {false, true})
            for (const uint32_t mode : {kPaymentModeTransfer, kPaymentModeCash}) {
                const std::string golden = std::string("long_remittance_") + code + "_" +
                                           (mode == kPaymentModeCash ? "cash_" : "transfer_") +
                                           (onForm ? "on_form" : "plain") + ".markup";
                SCOPED_TRACE(golden);
                settings_.RemittancePrintOnForm = onForm;
                TRemittanceForm form;
                FillForm(form);
                form.GetData()->Language = static_cast<uint32_t>(language);
                form.SetPaymentMode(mode);
                form.SetCurrency(layouttest::kEuro.id);
                form.SetAmount(123456789012300);
                form.SetRecipientText(
                    u"Przedsiębiorstwo Produkcyjno-Handlowo-Usługowe „Wielkopolska Spółdzielnia "
                    u"Mleczarsko-Owocowo-Warzywna\" Sp. z o.o. Kórnik, Zakład nr 3, budynek C, "
                    u"wejście od ul. Poznańskiej, ul. Średzka 124/126 lok. 15, 62-035 Kórnik k. "
                    u"Poznania");
                form.SetRemitterText(
                    u"Hurtownia Spożywcza „Zbożex” Spółka z ograniczoną "
                    u"odpowiedzialnością Spółka Komandytowa\r\nul. Przemysłowa "
                    u"12 lok. 3, 30-701 Kraków-Podgórze");
                form.GetData()->Agreement =
                    u"Zapłata za faktury FV 140/2026, FV 141/2026 i FV 142/2026 (dostawa maszyn i "
                    u"części zamiennych wraz z montażem i szkoleniem obsługi)";
                const TMarkupLines lines = Make(form);
                EXPECT_EQ(layouttest::PrintedAreaFaults(
                              lines, onForm ? layouttest::TPrintedArea::Paper
                                            : layouttest::TPrintedArea::PrinterStrips),
                          std::vector<std::string>{});
                // Every word of the texts is printed.
                const std::string text = layouttest::Joined(lines);
                for (const char* word :
                     {"Warzywna&quot;", "Poznania", "Kraków-Podgórze", "Komandytowa", "obsługi)"})
                    EXPECT_NE(text.find(word), std::string::npos) << word;
                // No row ends in a legal form cut apart or a one-letter word
                // (blanks at a row's end aside).
                const std::string rows =
                    std::regex_replace(text, std::regex("( |\xC2\xA0)+</text>"), "</text>");
                for (const char* end : {" Sp.</text>", "\xC2\xA0Sp.</text>", " z</text>",
                                        "\xC2\xA0z</text>", " i</text>", "\xC2\xA0i</text>"})
                    EXPECT_EQ(rows.find(end), std::string::npos) << end;
                if (code == std::string("pl") &&
                    mode == (onForm ? kPaymentModeCash : kPaymentModeTransfer))
                    ExpectGolden(lines, golden);
            }
}

// A prepared form's values go where the offsets put them, however near the
// paper's edge (the form places its boxes, the offsets fit the printer to
// it); only offsets that would put boxes off the paper move the whole layer
// in, its boxes as far apart as before.
TEST_F(PaymentDocumentGolden, APreparedFormFollowsItsOffsetsAndStaysOnThePaper) {
    struct TCase {
        int top, left;
        const char* place;
    };
    const TCase cases[] = {{2, 7, "left=\"-0.5mm\" top=\"0mm\""},
                           {0, 0, "left=\"-7.5mm\" top=\"-2mm\""},
                           {30, 20, "left=\"12.5mm\" top=\"28mm\""},
                           {-50, -50, "left=\"-7.5mm\" top=\"-3.5mm\""},
                           {1000, 1000, "left=\"67.5mm\" top=\"220mm\""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + " mm, " + std::to_string(c.left) + " mm");
        settings_.RemittancePrintOnForm = true;
        settings_.RemittanceTop = c.top;
        settings_.RemittanceLeft = c.left;
        TRemittanceForm form;
        FillForm(form);
        const TMarkupLines lines = Make(form);
        EXPECT_NE(layouttest::Joined(lines).find(c.place), std::string::npos);
        EXPECT_EQ(layouttest::PrintedAreaFaults(lines, layouttest::TPrintedArea::Paper),
                  std::vector<std::string>{});
    }
}

}  // namespace
