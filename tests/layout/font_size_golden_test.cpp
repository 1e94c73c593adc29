// Sales documents that are hard to set, printed in each document language at
// the document font's 10, 12 and 14 pt, compared with reviewed files under
// golden/ (golden_support.h): the larger the font, the narrower the columns
// for amounts of nine figures, long numbers, addresses, emoji and foreign
// currencies. Every golden markup is also read on its laid-out lines, for a
// word, amount, number or address broken, by WholeWordsGoldens
// (whole_words_layout_test.cpp).

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "invoice_script_fixture.h"
#include "model/money_arithmetic.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "platform/textconv/unicode.h"
#include "printout_text_check.h"
#include "whole_words_check.h"

namespace {

using layouttest::ExpectGolden;

constexpr int kDocumentSizes[] = {10, 12, 14};

struct TLanguageCase {
    int language;
    const char* code;
};
constexpr TLanguageCase kDocumentLanguages[] = {{translation::kLangPolish, "pl"},
                                                {translation::kLangEnglish, "en"},
                                                {translation::kLangGerman, "de"}};

class FontSizeGolden : public layouttest::TInvoiceScriptTest {
  protected:
    void SetUp() override {
        TInvoiceScriptTest::SetUp();
        currencies_->Add(3, u"dolar amerykański", u"dolary amerykańskie", u"dolarów amerykańskich",
                         u"US dollar", u"USD", u"$");
    }

    // Both parties as a real seller and buyer fill them in: the seller's
    // tax number, e-mail and bank account among them.
    static void Head(TRegularInvoice& invoice, const char16_t* number, int language) {
        SetNumberAndLanguage(invoice, number, language);
        TBasicDocumentData& data = *invoice.GetData();
        data.Kind = StoredKind(kDocVat);
        data.IssueDate = ISOTextToDate("2026-03-02");
        TCustomer& seller = *invoice.GetIssuer();
        seller.Name = u"Piekarnia \"Pod Kłosem\" s.c.";
        seller.Address = u"ul. Długa 5 lok. 2\r\n31-147 Kraków";
        seller.VatId = u"676-000-00-00";
        seller.Email = u"biuro-handlowe@podklosem.example";
        seller.BankAccount = u"PKO BP 12 1020 2892 0000 5102 0123 4567";
        TCustomer& buyer = *invoice.GetRecipient();
        buyer.Name = u"Hurtownia Spożywcza „Zbożex” Sp. z o.o.";
        buyer.Address = u"ul. Przemysłowa 12\r\n30-701 Kraków";
        buyer.VatId = u"679-000-00-00";
        TPaymentTerms& terms = *invoice.GetPaymentTerms();
        terms.Mode = kPayTransfer;
        terms.Kind = kTermDays;
        terms.Count = 14;
    }

    // A euro invoice with zloty lines of eight and nine figures, a product
    // named by a 40-digit number, a compound at its hyphen, web and e-mail
    // addresses in the remarks.
    static void LargeAmountsAndAddresses(TRegularInvoice& invoice, int language) {
        Head(invoice, u"FV/1/12/2026", language);
        SetSecondCurrency(invoice, 2, 1, 4.2694, 1, kRecalcEachAmount);
        AddLine(invoice, {23, "99999999.99", "122999999.99", kBasisNet, 1.0,
                          u"Kontener ubezpieczeniowo-inwestycyjny", u"szt."});
        AddLine(invoice, {8, "2099.99", "2267.99", kBasisNet, 1.0,
                          u"Karta 1234567890123456789012345678901234567890", u"szt."});
        invoice.GetData()->Remarks =
            u"Wersja: https://firma-przykladowa.pl/faktury/wersja-ostateczna, pytania: "
            u"biuro-handlowe@firma-przykladowa.pl, NIP 526-104-08-28, termin 02.03.2026.";
    }

    // A dollar invoice: its tables, totals and amount due all write "USD".
    static void InDollars(TRegularInvoice& invoice, int language) {
        Head(invoice, u"FV 21/2026", language);
        invoice.GetData()->Currency = 3;
        AddLine(invoice,
                {23, "18250.00", "22447.50", kBasisNet, 3.0, u"Licencja serwerowa", u"szt."});
        AddLine(invoice, {0, "1240.50", "1240.50", kBasisNet, 1.0, u"Transport", u"usł."});
    }

    // Product names with emoji, drawn from a font that has them.
    static void WithEmoji(TRegularInvoice& invoice, int language) {
        Head(invoice, u"FV 14/2026", language);
        AddLine(invoice,
                {23, "120.00", "147.60", kBasisNet, 1.0, u"Tort urodzinowy \U0001F382", u"szt."});
        AddLine(invoice,
                {8, "12.00", "12.96", kBasisNet, 2.0, u"Kawa \u2615 i rogal \U0001F950", u"szt."});
    }

    // The document `fill` makes in Polish, English and German at 10, 12 and
    // 14 pt against golden/sized_<name>_<language>_<size>.markup; `check`
    // reads each one's markup.
    void ExpectEveryLanguageAndSize(
        const std::string& name, const std::function<void(TRegularInvoice&, int)>& fill,
        const std::function<void(const std::string&)>& check = [](const std::string&) {}) {
        for (const TLanguageCase& language : kDocumentLanguages)
            for (const int size : kDocumentSizes) {
                const std::string golden =
                    "sized_" + name + "_" + language.code + "_" + std::to_string(size) + ".markup";
                SCOPED_TRACE(golden);
                settings_.DocumentFont.BaseSize = size;
                TRegularInvoice invoice;
                fill(invoice, language.language);
                const TMarkupLines lines = Make(invoice);
                check(layouttest::Joined(lines));
                ExpectGolden(lines, golden);
            }
    }
};

// The item table cannot hold every amount whole even a size smaller: the
// columns that ask beyond their shares give up alike, so the same amount is
// set at one size in the net price and the net value column.
TEST_F(FontSizeGolden, LargeAmountsLongNumbersAndAddresses) {
    ExpectEveryLanguageAndSize("amounts", LargeAmountsAndAddresses, [](const std::string& markup) {
        EXPECT_EQ(layouttest::AmountsAtUnevenSizes(markup, 0.1), std::vector<std::string>{});
    });
}

// No dollar sign beside the code anywhere: the amount due writes "USD" as
// the tables do.
TEST_F(FontSizeGolden, AnInvoiceInDollars) {
    ExpectEveryLanguageAndSize("usd", InDollars, [](const std::string& markup) {
        EXPECT_EQ(markup.find('$'), std::string::npos);
        EXPECT_NE(markup.find("USD"), std::string::npos);
    });
}

TEST_F(FontSizeGolden, EmojiInProductNames) {
    ExpectEveryLanguageAndSize("emoji", WithEmoji);
}

// A buyer whose name holds legal forms and one-letter words at many places of
// its lines: at each size they fall elsewhere, and none ends a line apart
// from what follows it.
TEST_F(FontSizeGolden, LegalFormsInTheBuyerBlock) {
    static const char16_t* kName =
        u"Przedsiębiorstwo Produkcyjno-Handlowo-Usługowe „Wielkopolska Spółdzielnia "
        u"Mleczarsko-Owocowo-Warzywna” Sp. z o.o. Sp. k. w Kórniku, wspólnicy: Müller "
        u"Maschinenbau GmbH & Co. KG i Orlen S. A., dawniej Nowak i Syn Sp. j. oraz Kowalski s.c.";
    const auto fill = [](TRegularInvoice& invoice, int language) {
        InDollars(invoice, language);
        invoice.GetRecipient()->Name = kName;
        invoice.GetRecipient()->Address =
            u"Zakład nr 3, budynek C, wejście od ul. Poznańskiej, ul. Średzka 124/126 lok. 15, "
            u"62-035 Kórnik k. Poznania";
    };
    ExpectEveryLanguageAndSize("legal_forms", fill, [](const std::string& markup) {
        EXPECT_EQ(layouttest::LinesEndingApart(markup, kName), std::vector<std::string>{});
    });
}

// Parties and items longer than a page: the buyer's 75 lines of address
// and a product named in 4,000 characters go on to the next page between
// their lines, the page before keeping what fits; nothing lands below the
// text area or is lost (printout_text_check.h).
TEST_F(FontSizeGolden, ABuyerOfSeventyFiveLines) {
    const auto fill = [](TRegularInvoice& invoice, int language) {
        InDollars(invoice, language);
        std::u16string address;
        for (int line = 1; line <= 75; ++line)
            address += std::u16string(line > 1 ? u"\r\n" : u"") + u"Oddział " +
                       textconv::Utf8ToUtf16(std::to_string(line)) + u", ul. Polna " +
                       textconv::Utf8ToUtf16(std::to_string(100 + line)) + u", 62-035 Kórnik";
        invoice.GetRecipient()->Address = address;
    };
    ExpectEveryLanguageAndSize("long_buyer", fill, [](const std::string& markup) {
        EXPECT_EQ(layouttest::PrintoutTextFaults({markup}), std::vector<std::string>{});
    });
}

TEST_F(FontSizeGolden, AnItemNameOfFourThousandCharacters) {
    const auto fill = [](TRegularInvoice& invoice, int language) {
        Head(invoice, u"FV 22/2026", language);
        // Numbered pieces, so that a piece lost shows which it is.
        std::u16string wide;
        for (int piece = 1; wide.size() < 4000; ++piece) {
            char text[80];
            std::snprintf(text, sizeof text,
                          "poz. %03d: śruba sześciokątna M8x40 ocynkowana, "
                          "DIN 933; ",
                          piece);
            wide += textconv::Utf8ToUtf16(text);
        }
        wide.resize(4000);
        AddLine(invoice, {23, "0.45", "0.55", kBasisNet, 4000.0, wide, u"szt."});
        AddLine(invoice, {23, "12.00", "14.76", kBasisNet, 1.0, u"Transport", u"usł."});
    };
    ExpectEveryLanguageAndSize("long_item", fill, [](const std::string& markup) {
        EXPECT_EQ(layouttest::PrintoutTextFaults({markup}), std::vector<std::string>{});
    });
}

}  // namespace
