// Printouts of every kind's item table compared with reviewed files under
// golden/ (golden_support.h), and the page breaks of long tables.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "invoice_script_fixture.h"
#include "layout/print_service.h"
#include "layout/render_jobs.h"
#include "model/daily_report.h"
#include "model/margin_invoice.h"
#include "model/money_arithmetic.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "model/sale_document.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "printed_area_check.h"
#include "shell/settings/margin_scheme.h"

namespace {

using layouttest::ExpectGolden;
using layouttest::Joined;
using layouttest::TInvoiceScriptTest;

// A test builds a document with Head, adds its lines, renders it through Make and hands the markup
// to ExpectGolden under a file name of its own. The data are fixed literals, so a changed figure,
// name or date here also changes what the reviewed file has to contain.
class ItemTableGolden : public TInvoiceScriptTest {
  protected:
    static void Head(TBasicInvoice& document, TDocumentKind kind, const char16_t* number,
                     int language) {
        // The issue date is the same for every document, so no golden file depends on the day the
        // test runs. The lines are left to the caller, because the record type differs from kind
        // to kind.
        SetNumberAndLanguage(document, number, language);
        document.GetData()->Kind = StoredKind(kind);
        document.GetData()->IssueDate = ISOTextToDate("2026-03-02");
    }

    // Four lines at 23, 8, 0 % and exempt: a symbol padded with blanks, a
    // gross-based line, markup characters in names, a quantity in hours.
    static void FourRates(TRegularInvoice& invoice) {
        // A line gives the rate, net price, gross price, basis, quantity, name and unit. The two
        // prices agree with the rate: 1250.00 at 23 % is 1537.50, and 35.50 at 8 % is 38.34. The
        // basis says which of the two the line is counted from.
        TRegInvoiceRecord& laptop = AddLine(
            invoice, {23, "1250.00", "1537.50", kBasisNet, 2.0, u"Laptop 14\" „Kruk”", u"szt."});
        // Set on the returned record, as the line's input has no field for it. The blanks on both
        // sides are part of the test data.
        laptop.GetProduct()->StatSymbol = u"  26.20.11.0 ";
        AddLine(invoice,
                {8, "35.50", "38.34", kBasisGross, 12.5, u"Mąka żytnia typ 720 <worek>", u"kg"});
        AddLine(invoice,
                {0, "420.00", "420.00", kBasisNet, 1.0, u"Transport wewnątrzwspólnotowy", u"usł."});
        // A rate of -1 marks the exempt line; like the 0 % line above, it has equal net and gross
        // prices.
        TRegInvoiceRecord& training = AddLine(
            invoice, {-1, "150.00", "150.00", kBasisNet, 1.5, u"Szkolenie BHP & ppoż.", u"godz."});
        // The quantity of 1.5 hours is the only one here with Decimal switched off, so the two
        // ways of writing a quantity meet in one table.
        training.GetQuantity()->Decimal = false;
    }
};

TEST_F(ItemTableGolden, VatInvoiceInPolishMixedMode) {
    // No calculation mode is set, so the invoice keeps the one it was created with. The tests of
    // net and gross mode call SetCalcMode before they add lines.
    TRegularInvoice invoice;
    Head(invoice, kDocVat, u"FV 12/2026", translation::kLangPolish);
    FourRates(invoice);
    ExpectGolden(Make(invoice), "vat_pl_mixed.markup");
}

TEST_F(ItemTableGolden, VatInvoiceInEuroRecalculatedToZlotyNetMode) {
    TRegularInvoice invoice;
    Head(invoice, kDocVat, u"FV 13/2026", translation::kLangPolish);
    SetCalcMode(invoice, kCalcNet);
    // The amounts are in currency 2 and recalculated to currency 1 at 4.3217 for 1 unit, each
    // amount by itself. The mixed-mode test after this one uses the same values, so their golden
    // files differ by mode and number alone.
    SetSecondCurrency(invoice, 2, 1, 4.3217, 1, kRecalcEachAmount);
    FourRates(invoice);
    ExpectGolden(Make(invoice), "vat_eur_pln_net.markup");
}

TEST_F(ItemTableGolden, VatInvoiceInEuroRecalculatedToZlotyMixedMode) {
    TRegularInvoice invoice;
    Head(invoice, kDocVat, u"FV 14/2026", translation::kLangPolish);
    SetSecondCurrency(invoice, 2, 1, 4.3217, 1, kRecalcEachAmount);
    FourRates(invoice);
    ExpectGolden(Make(invoice), "vat_eur_pln_mixed.markup");
}

TEST_F(ItemTableGolden, VatInvoiceGrossModeWithDiscount) {
    TRegularInvoice invoice;
    Head(invoice, kDocVat, u"FV 15/2026", translation::kLangPolish);
    SetCalcMode(invoice, kCalcGross);
    // The type places the discount on the document as a whole and 0.05 is 5 %. The receipt test
    // covers the other type, where the discount belongs to a single line.
    invoice.GetInvoiceData()->DiscountType = kDiscountDocument;
    invoice.GetInvoiceData()->Discount = 0.05;
    FourRates(invoice);
    ExpectGolden(Make(invoice), "vat_pl_gross.markup");
}

TEST_F(ItemTableGolden, VatInvoiceInEnglishAndGerman) {
    // The same invoice is printed in both languages, so a difference between the two files comes
    // from wording and number form, not from the data.
    for (const auto& [language, name] : {std::pair{translation::kLangEnglish, "vat_en.markup"},
                                         std::pair{translation::kLangGerman, "vat_de.markup"}}) {
        TRegularInvoice invoice;
        Head(invoice, kDocVat, u"FV 16/2026", language);
        FourRates(invoice);
        ExpectGolden(Make(invoice), name);
    }
}

// A used car and a service abroad at 0 %, sold under the margin scheme for
// second-hand goods: the title names the scheme in the act's Polish wording
// and, on an English or German invoice, in the document's language beside
// it.
TEST_F(ItemTableGolden, MarginInvoiceWithAZeroRateLine) {
    struct TCase {
        int language;
        const char* golden;
        const char* note;  // the title's lines after the number
    };
    const TCase cases[] = {
        {translation::kLangPolish, "margin_pl.markup", "procedura marży – towary używane"},
        {translation::kLangEnglish, "margin_en.markup",
         "procedura marży – towary używane&#13;&#10;margin scheme – second-hand goods"},
        {translation::kLangGerman, "margin_de.markup",
         "procedura marży – towary używane&#13;&#10;Gebrauchtgegenstände/Sonderregelung"},
    };
    // The scheme is a setting, not a field of the invoice, and is stored as an int, hence the
    // cast. It has to be in place before Make renders the document.
    settings_.MarginScheme = static_cast<int>(TMarginScheme::SecondHandGoods);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.golden);
        TMarginInvoice invoice;
        Head(invoice, kDocMargin, u"FM 3/2026", c.language);
        // Switched on together with the 0 % line added below, the pair this test is about.
        invoice.GetMarginData()->ZeroRateSummary = true;
        // The lines are counted from the gross price, and the net price is given as plain 0. The
        // record type is named because a margin invoice keeps records of its own class.
        TMarginInvoiceRecord& car = AddLineTo<TMarginInvoiceRecord>(
            *invoice.GetRecords(),
            {23, "0", "38900.00", kBasisGross, 1.0, u"Samochód osobowy, używany", u"szt."});
        car.GetProduct()->StatSymbol = u"29.10.21";
        AddLineTo<TMarginInvoiceRecord>(
            *invoice.GetRecords(),
            {0, "0", "1250.00", kBasisGross, 1.0, u"Usługa turystyczna poza UE", u"usł."});
        const TMarkupLines lines = Make(invoice);
        ExpectGolden(lines, c.golden);
        // The number's line break in front and the break behind fix the note's place: it starts
        // directly under the number and its last line ends where the expected text ends. This is
        // checked apart from the golden file, so a file renewed with wrong wording would still
        // fail.
        EXPECT_NE(Joined(lines).find(std::string("FM 3/2026&#13;&#10;") + c.note + "&#13;&#10;"),
                  std::string::npos);
    }
}

// Each scheme in the act's words, in each language; without a scheme the
// title says "procedura marży", the law's words, in every language, and the
// document language's own beside them.
TEST_F(ItemTableGolden, AMarginInvoiceNamesItsScheme) {
    struct TCase {
        TMarginScheme scheme;
        int language;
        const char* note;
    };
    // Without a scheme the general words stand alone. With one, the Polish words come first and
    // the document language's own follow on the next line; a Polish invoice has the first line
    // only.
    const TCase cases[] = {
        {TMarginScheme::None, translation::kLangPolish, "procedura marży"},
        {TMarginScheme::None, translation::kLangEnglish, "procedura marży&#13;&#10;margin scheme"},
        {TMarginScheme::None, translation::kLangGerman,
         "procedura marży&#13;&#10;Differenzbesteuerung"},
        {TMarginScheme::TravelAgents, translation::kLangPolish, "procedura marży dla biur podróży"},
        {TMarginScheme::TravelAgents, translation::kLangEnglish,
         "procedura marży dla biur podróży&#13;&#10;margin scheme – travel agents"},
        {TMarginScheme::TravelAgents, translation::kLangGerman,
         "procedura marży dla biur podróży&#13;&#10;Sonderregelung für Reisebüros"},
        {TMarginScheme::SecondHandGoods, translation::kLangPolish,
         "procedura marży – towary używane"},
        {TMarginScheme::WorksOfArt, translation::kLangPolish, "procedura marży – dzieła sztuki"},
        {TMarginScheme::WorksOfArt, translation::kLangEnglish,
         "procedura marży – dzieła sztuki&#13;&#10;margin scheme – works of art"},
        {TMarginScheme::WorksOfArt, translation::kLangGerman,
         "procedura marży – dzieła sztuki&#13;&#10;Kunstgegenstände/Sonderregelung"},
        {TMarginScheme::CollectorsItemsAndAntiques, translation::kLangPolish,
         "procedura marży – przedmioty kolekcjonerskie i antyki"},
        {TMarginScheme::CollectorsItemsAndAntiques, translation::kLangEnglish,
         "procedura marży – przedmioty kolekcjonerskie i antyki&#13;&#10;margin scheme – "
         "collector&apos;s items and antiques"},
        {TMarginScheme::CollectorsItemsAndAntiques, translation::kLangGerman,
         "procedura marży – przedmioty kolekcjonerskie i antyki&#13;&#10;Sammlungsstücke und "
         "Antiquitäten/Sonderregelung"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.note);
        settings_.MarginScheme = static_cast<int>(c.scheme);
        TMarginInvoice invoice;
        Head(invoice, kDocMargin, u"FM 4/2026", c.language);
        AddLineTo<TMarginInvoiceRecord>(*invoice.GetRecords(),
                                        {23, "0", "900.00", kBasisGross, 1.0, u"Obraz", u"szt."});
        // The title's lines: the kind and number (in Polish and in the
        // document's language), the note, the copy's caption.
        const std::string markup = Joined(Make(invoice));
        // The search starts at the Polish title, which is expected whatever the document's
        // language. It is asserted to exist, since substr with a start of npos would throw.
        const std::size_t start = markup.find("FAKTURA VAT MARŻA nr FM 4/2026");
        ASSERT_NE(start, std::string::npos);
        const std::string title = markup.substr(start, markup.find("</text>", start) - start);
        const std::string numbered = "FM 4/2026&#13;&#10;";
        // The last occurrence is needed: an English or German title carries the number twice,
        // first in its Polish line and then in its own, and the note begins only after the second.
        const std::size_t from = title.rfind(numbered) + numbered.size();
        // The last break in the title is the one before the copy's caption. For a title of number,
        // "procedura marży" and caption, each on its own line, the text between the two positions
        // is exactly "procedura marży".
        const std::size_t to = title.rfind("&#13;&#10;");
        // Were there no note, the last break would be the one that ends the number's line, so `to`
        // would lie before `from`. The unsigned difference below would then wrap and take in the
        // rest of the title.
        ASSERT_LT(from, to);
        EXPECT_EQ(title.substr(from, to - from), c.note);
    }
}

TEST_F(ItemTableGolden, ReceiptWithAPerItemDiscount) {
    TReceipt receipt;
    Head(receipt, kDocReceipt, u"R 7/2026", translation::kLangPolish);
    receipt.GetInvoiceData()->DiscountType = kDiscountProduct;
    // AddLineTo returns the new record, which lets the 10 % discount be set on this line alone;
    // the coffee below has none.
    AddLineTo<TReceiptRecord>(*receipt.GetRecords(),
                              {23, "0", "49.99", kBasisGross, 3.0, u"Kubek <ceramiczny>", u"szt."})
        .SetDiscount(0.1);
    TReceiptRecord& coffee = AddLineTo<TReceiptRecord>(
        *receipt.GetRecords(), {5, "0", "12.3456", kBasisGross, 2.5, u"Kawa & herbata", u"kg"});
    // The price 12.3456 has four decimals, so the product is told to keep four; the mug's price
    // stays with the default.
    coffee.GetProduct()->PriceDecimals = 4;
    ExpectGolden(Make(receipt), "receipt_pl.markup");
}

TEST_F(ItemTableGolden, RRInvoiceMadeOutByThePurchaserWithTheFundDeducted) {
    TRRInvoice invoice;
    Head(invoice, kDocVatRR, u"RR 4/2026", translation::kLangPolish);
    invoice.GetData()->PrintedBy = kPrintedByPurchaser;
    SetCalcMode(invoice, kCalcNet);
    // The deduction needs the switch as well as the method. Here the fund is a percentage of the
    // net value, while the test in English and German uses the method per unit.
    invoice.GetRRData()->CompensateFund = true;
    invoice.GetRRData()->FundMethod = kFundNetPercent;
    // The gross prices are the net ones with 7 % added and rounded to the grosz: 1.85 gives
    // 1.9795, so 1.98, and 0.95 gives 1.0165, so 1.02.
    AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(),
                                {7, "1.85", "1.98", kBasisNet, 1250.0, u"Mleko surowe", u"l"});
    AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(),
                                {7, "0.95", "1.02", kBasisNet, 800.0, u"Ziemniaki jadalne", u"kg"});
    ExpectGolden(Make(invoice), "rr_pl.markup");
}

// An RR invoice in English and in German with every line its section
// words: the farmer's identity lines, a fund deducted per unit, the payment
// lines, the agreement and remarks. No caption comes from the general
// invoice section or from Polish. The identity card's date stays with the
// word that introduces it (a no-break space between them).
TEST_F(ItemTableGolden, RRInvoiceInEnglishAndGermanIsWordedInItsLanguage) {
    // Expected texts must all occur in the printout and Foreign ones must not. Foreign holds words
    // of the same language that belong to other sections, which a check for Polish words alone
    // would let through.
    struct TRRCase {
        int Language;
        const char* Golden;
        std::vector<std::string> Expected;
        std::vector<std::string> Foreign;
    };
    // Searched for in the whole markup, data included. The parties and goods below have Polish
    // names, so none of them may contain one of these words, or the check would fail on the data
    // and not on a caption.
    const std::vector<std::string> polish = {"Wartość", "DOSTAWCA",   "NABYWCA",     "podpis",
                                             "Fundusz", "Oświadczam", "Data nabycia"};
    // The no-break space is given as its two UTF-8 bytes, and the literal is closed right after
    // them: a hex escape runs on over every hex digit that follows, so the date's "04" would be
    // read as part of it.
    for (const TRRCase& c :
         {TRRCase{translation::kLangEnglish,
                  "rr_en.markup",
                  {"VAT RR INVOICE no RR 5/2026", "SUPPLIER", "PURCHASER",
                   "Value&#13;&#10;excl. VAT", "identity card no: ABC123456",
                   "Wójt Gminy Myślenice on:\xC2\xA0"
                   "04/05/2021",
                   "Dairy Promotion Fund", "I declare that I am"},
                  {"Total&#13;&#10;price", "Net&#13;&#10;amount", "seller (signature)"}},
          TRRCase{translation::kLangGerman,
                  "rr_de.markup",
                  {"RR-RECHNUNG Nr. RR 5/2026", "LIEFERANT", "ERWERBER", "Wert&#13;&#10;ohne USt.",
                   "Personalausweis Nr.: ABC123456",
                   "ausgestellt von Wójt Gminy Myślenice am\xC2\xA0"
                   "04.05.2021",
                   "Milchwirtschaft", "Ich erkläre"},
                  {"Netto-&#13;&#10;betrag", "Verkäufer (Unterschrift)", "Lieferdatum"}}}) {
        SCOPED_TRACE(c.Golden);
        TRRInvoice invoice;
        Head(invoice, kDocVatRR, u"RR 5/2026", c.Language);
        invoice.GetData()->PrintedBy = kPrintedByPurchaser;
        // Agreement, remarks, payment terms, transfer of ownership and identity document are all
        // filled in, because an optional line prints its caption only when there is something to
        // print.
        invoice.GetData()->Agreement = u"K/12/2026";
        invoice.GetData()->Remarks = u"Ref. 12/B";
        SetCalcMode(invoice, kCalcNet);
        invoice.GetSaleData()->DelayedOwnershipTransfer = true;
        invoice.GetPaymentTerms()->Mode = kPayTransfer;
        invoice.GetPaymentTerms()->DueDate = ISOTextToDate("2026-03-16");
        TCustomer& farmer = *invoice.GetSupplier();
        farmer.Name = u"Jan Kowalski";
        farmer.Address = u"Zawada 12\r\n32-400 Myślenice";
        farmer.Pesel = u"80010112345";
        farmer.IdNumber = u"ABC123456";
        farmer.IdIssuer = u"Wójt Gminy Myślenice";
        // The fourth of May 2021 is expected as 04/05/2021 in English and 04.05.2021 in German, so
        // the date shows the language's form as well as the order of its parts.
        farmer.IdDate = ISOTextToDate("2021-05-04");
        farmer.BankAccount = u"12 1020 0000 0000 0000 0000 0000";
        TCustomer& dairy = *invoice.GetPurchaser();
        dairy.Name = u"Mleczarnia \"Zdrój\" Sp. z o.o.";
        dairy.Address = u"ul. Polna 3\r\n32-400 Myślenice";
        dairy.VatId = u"681-000-00-00";
        invoice.GetRRData()->CompensateFund = true;
        invoice.GetRRData()->FundMethod = kFundPerUnit;
        invoice.GetRRData()->Fund = 0;
        AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(),
                                    {7, "1.85", "1.98", kBasisNet, 1250.0, u"Mleko surowe", u"l"});
        const TMarkupLines lines = Make(invoice);
        // One line of goods with every optional text: one page, the
        // signatures included.
        EXPECT_EQ(layouttest::PageCount(lines), 1);
        ExpectGolden(lines, c.Golden);
        const std::string markup = Joined(lines);
        for (const std::string& text : c.Expected)
            EXPECT_NE(markup.find(text), std::string::npos) << text;
        // The list holds pointers, so the two vectors are read in place and not copied. The Polish
        // words are barred from both printouts, the second list from its own language's only.
        for (const std::vector<std::string>* list : {&polish, &c.Foreign})
            for (const std::string& text : *list)
                EXPECT_EQ(markup.find(text), std::string::npos) << text;
    }
}

// The Polish RR's value column is worded for a purchase ("bez VAT"), not
// taken from the general invoice section ("netto").
TEST_F(ItemTableGolden, ThePolishRRInvoiceTakesNoCaptionFromTheGeneralInvoiceSection) {
    TRRInvoice invoice;
    Head(invoice, kDocVatRR, u"RR 6/2026", translation::kLangPolish);
    SetCalcMode(invoice, kCalcNet);
    AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(),
                                {7, "0.95", "1.02", kBasisNet, 800.0, u"Ziemniaki jadalne", u"kg"});
    const std::string markup = Joined(Make(invoice));
    // The first check finds the purchase wording and the two after it bar the general section's.
    // They cover the whole markup and respect case, so a product named with "netto" would break
    // them.
    EXPECT_NE(markup.find("Wartość&#13;&#10;bez VAT"), std::string::npos);
    EXPECT_EQ(markup.find("netto"), std::string::npos);
    EXPECT_EQ(markup.find("Nazwa towaru"), std::string::npos);
}

TEST_F(ItemTableGolden, VatMpInvoiceInPolish) {
    // This kind has no class of its own: a TRegularInvoice with another stored kind is enough to
    // get its title and wording.
    TRegularInvoice invoice;
    Head(invoice, kDocVatMp, u"FMP 2/2026", translation::kLangPolish);
    FourRates(invoice);
    const TMarkupLines lines = Make(invoice);
    ExpectGolden(lines, "vatmp_pl.markup");
    EXPECT_NE(Joined(lines).find("FAKTURA VAT MP nr FMP 2/2026&#13;&#10;metoda kasowa"),
              std::string::npos);
}

// The wording the law asks of the kind, under the title in each language;
// the other kinds print none.
TEST_F(ItemTableGolden, VatMpAndMarginInvoicesCarryTheirLegalWording) {
    struct TWordingCase {
        TDocumentKind Kind;
        int Language;
        const char* Wording;
    };
    for (const TWordingCase& c :
         {TWordingCase{kDocVatMp, translation::kLangPolish, "metoda kasowa"},
          TWordingCase{kDocVatMp, translation::kLangEnglish, "cash accounting"},
          TWordingCase{kDocVatMp, translation::kLangGerman, "Istversteuerung"},
          TWordingCase{kDocMargin, translation::kLangPolish, "procedura marży"},
          TWordingCase{kDocMargin, translation::kLangEnglish, "margin scheme"},
          TWordingCase{kDocMargin, translation::kLangGerman, "Differenzbesteuerung"}}) {
        SCOPED_TRACE(c.Wording);
        // Both texts are declared outside the branches because the documents live only inside
        // them. `markup` is the kind under test, and `plain` an ordinary VAT invoice in the same
        // language that must lack the wording.
        std::string markup;
        std::string plain;
        if (c.Kind == kDocMargin) {
            TMarginInvoice invoice;
            Head(invoice, kDocMargin, u"FM 4/2026", c.Language);
            AddLineTo<TMarginInvoiceRecord>(
                *invoice.GetRecords(), {23, "0", "900.00", kBasisGross, 1.0, u"Rower", u"szt."});
            markup = Joined(Make(invoice));
            TRegularInvoice vat;
            Head(vat, kDocVat, u"FV 4/2026", c.Language);
            FourRates(vat);
            plain = Joined(Make(vat));
        } else {
            TRegularInvoice invoice;
            Head(invoice, kDocVatMp, u"FMP 4/2026", c.Language);
            FourRates(invoice);
            markup = Joined(Make(invoice));
            TRegularInvoice vat;
            Head(vat, kDocVat, u"FV 4/2026", c.Language);
            FourRates(vat);
            plain = Joined(Make(vat));
        }
        // Under the title: the title's line, then the wording.
        const size_t title = markup.find("4/2026");
        const size_t wording = markup.find(c.Wording);
        ASSERT_NE(wording, std::string::npos);
        EXPECT_LT(title, wording);
        // Looking for the next closing tag from both places must lead to the same one. That puts
        // the wording in the same text element as the title, not merely somewhere below it on the
        // page.
        EXPECT_EQ(markup.find("</text>", title), markup.find("</text>", wording));
        EXPECT_EQ(plain.find(c.Wording), std::string::npos);
    }
}

TEST_F(ItemTableGolden, CorrectionInvoiceNetModeWithARateChange) {
    TRegularInvoice invoice;
    Head(invoice, kDocVat, u"FV 117/2026", translation::kLangPolish);
    invoice.GetSaleData()->SaleDate = ISOTextToDate("2026-02-27");
    SetCalcMode(invoice, kCalcNet);
    AddLine(invoice, {23, "200.00", "246.00", kBasisNet, 2.0, u"Książki techniczne", u"szt."});
    AddLine(invoice, {8, "12.50", "13.50", kBasisNet, 10.0, u"Chleb razowy", u"szt."});
    TCrtInvoice correction;
    Head(correction, kDocCorrectionInvoice, u"FK 2/2026", translation::kLangPolish);
    // The correction takes over the invoice's lines, so they must all be added before this call.
    // The records read below exist only after it.
    invoice.FillCorrectionInvoice(correction, false);
    TCrtInvoiceRecord& books = *correction.GetRecords()->GetRecord(0);
    books.Title = u"Zmiana stawki VAT (23% → 5%)";
    // Only the state after the correction is changed; the state before keeps 23 %. For 2 pieces at
    // 200.00 the net stays 400.00 while the VAT goes from 92.00 to 20.00.
    books.GetAfter()->GetProduct()->TaxRate = 5;
    // Changing a field does not bring the amounts up to date, so every change of rate or quantity
    // is followed by Recalculate.
    books.GetAfter()->Recalculate();
    TCrtInvoiceRecord& bread = *correction.GetRecords()->GetRecord(1);
    bread.Title = u"Zwrot 3 szt.";
    // The new quantity, not the number returned: 10 loaves less 3 are 7. The net goes from 125.00
    // to 87.50, a difference of -37.50.
    bread.GetAfter()->GetQuantity()->Quantity = 7.0;
    bread.GetAfter()->Recalculate();
    ExpectGolden(Make(correction), "crt_invoice_net.markup");
}

// One line of 400.00 net (492.00 gross) moved from 23 % to 5 % beside a line
// that keeps its 8 %: the moved line leaves 23 % with -400.00 net and -92.00
// VAT and enters 5 % with +400.00 and +20.00, in each mode; mixed mode lists
// the rates inside the item table. Every page is compared.
TEST_F(ItemTableGolden, CorrectionInvoiceRateChangeInEveryMode) {
    // Language comes last with a default, so only the English case has to name one. Basis goes
    // with the mode: gross mode counts its lines from the gross price, the others from the net.
    struct TModeCase {
        TCalcMode Mode;
        uint32_t Basis;
        const char* Golden;
        int Language = translation::kLangPolish;
    };
    for (const TModeCase& c : {TModeCase{kCalcNet, kBasisNet, "crt_invoice_rate_net.markup"},
                               TModeCase{kCalcGross, kBasisGross, "crt_invoice_rate_gross.markup"},
                               TModeCase{kCalcMixed, kBasisNet, "crt_invoice_rate_mixed.markup"},
                               TModeCase{kCalcMixed, kBasisNet, "crt_invoice_rate_mixed_en.markup",
                                         translation::kLangEnglish}}) {
        SCOPED_TRACE(c.Golden);
        TRegularInvoice invoice;
        Head(invoice, kDocVat, u"FV 121/2026", c.Language);
        invoice.GetSaleData()->SaleDate = ISOTextToDate("2026-02-27");
        SetCalcMode(invoice, c.Mode);
        AddLine(invoice, {23, "400.00", "492.00", c.Basis, 1.0, u"Podręczniki szkolne", u"szt."});
        AddLine(invoice, {8, "12.50", "13.50", c.Basis, 10.0, u"Chleb razowy", u"szt."});
        TCrtInvoice correction;
        Head(correction, kDocCorrectionInvoice, u"FK 4/2026", c.Language);
        invoice.FillCorrectionInvoice(correction, false);
        TCrtInvoiceRecord& books = *correction.GetRecords()->GetRecord(0);
        books.Title = u"Zmiana stawki VAT (23% → 5%)";
        TProduct& after = *books.GetAfter()->GetProduct();
        after.TaxRate = 5;
        // Counted from gross, an unchanged price of 492.00 at 5 % would give a net of 468.57 and
        // the difference would no longer be 400.00. With 420.00 the net is 420.00 / 1.05 = 400.00,
        // so all modes share the same expected figures.
        if (c.Basis == kBasisGross)
            after.GrossPrice = RoundToMoney(420.0);  // the net 400.00 kept
        books.GetAfter()->Recalculate();
        TCrtInvoiceRecord& bread = *correction.GetRecords()->GetRecord(1);
        bread.Title = u"Zwrot 3 szt.";
        bread.GetAfter()->GetQuantity()->Quantity = 7.0;
        bread.GetAfter()->Recalculate();

        const TMarkupLines lines = Make(correction);
        const std::string markup = Joined(lines);
        // The rates' rows, by hand: 23 %: -400.00 / -92.00 / -492.00; 8 %:
        // -37.50 / -3.00 / -40.50; 5 %: 400.00 / 20.00 / 420.00; the total
        // -37.50 / -75.00 / -112.50.
        // An English printout writes a decimal point.
        for (std::string figure : {"-400,00", "-92,00", "-492,00", "-37,50", "-3,00", "-40,50",
                                   ">400,00<", ">20,00<", ">420,00<", "-75,00", "-112,50"}) {
            // The figure is a copy made for each pass, so it can be rewritten: "-400,00" becomes
            // "-400.00". The positive figures are enclosed in tag brackets, as a bare "400,00"
            // would also be found inside "-400,00".
            if (c.Language == translation::kLangEnglish)
                std::replace(figure.begin(), figure.end(), ',', '.');
            EXPECT_NE(markup.find(figure), std::string::npos) << figure;
        }
        // The layout measures text with Qt's fonts, which need a running application object, so
        // this comes before LayoutDocument.
        EnsureGuiApp();
        const pagemarkup::TLayoutResult layout =
            pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup));
        ASSERT_GE(layout.pages.size(), 1u);
        ExpectGolden(lines, c.Golden);
    }
}

TEST_F(ItemTableGolden, DailyReportDetailedAndSummary) {
    // One report is printed as both types, so the two files show the same sales in detail and in
    // summary.
    for (const auto& [type, name] : {std::pair{kDailyDetailed, "daily_detailed.markup"},
                                     std::pair{kDailySummary, "daily_summary.markup"}}) {
        TDailyReport report;
        Head(report, kDocDailyReport, u"ZS 2026-03-02", translation::kLangPolish);
        report.GetData()->Currency = 1;
        report.GetReportData()->ReportType = type;
        // Counted from gross, with net prices to match: 100.00 / 1.23 is 81.30 and 10.00 / 1.08 is
        // 9.26, both rounded.
        AddLineTo<TDailyRecord>(*report.GetRecords(),
                                {23, "81.30", "100.00", kBasisGross, 4.0, u"Obiad dnia", u"szt."});
        AddLineTo<TDailyRecord>(*report.GetRecords(),
                                {8, "9.26", "10.00", kBasisGross, 15.0, u"Kawa", u"szt."});
        ExpectGolden(Make(report), name);
    }
}

// 120 lines run over several pages, each compared.
TEST_F(ItemTableGolden, ALongInvoiceOverSeveralPages) {
    TRegularInvoice invoice;
    Head(invoice, kDocVat, u"FV 18/2026", translation::kLangPolish);
    for (int i = 1; i <= 120; ++i)
        AddLine(invoice, {i % 3 == 0 ? 8.0 : 23.0, std::to_string(i) + ".25", "0", kBasisNet,
                          static_cast<double>(i % 7 + 1),
                          u"Towar nr " + textconv::Utf8ToUtf16(std::to_string(i)), u"szt."});
    const TMarkupLines lines = Make(invoice);
    EnsureGuiApp();
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(Joined(lines)));
    // Three pages give at least one that both begins and ends in the middle of the table, which
    // two pages would not.
    ASSERT_GE(layout.pages.size(), 3u);
    ExpectGolden(lines, "vat_120_lines.markup");
}

// The three rows of a correction line stay on one page.
TEST_F(ItemTableGolden, ACorrectionLineIsNeverSplitFromItsRows) {
    TRegularInvoice invoice;
    Head(invoice, kDocVat, u"FV 19/2026", translation::kLangPolish);
    for (int i = 1; i <= 120; ++i)
        AddLine(invoice, {23, std::to_string(i) + ".00", "0", kBasisNet, 2.0,
                          u"Towar nr " + textconv::Utf8ToUtf16(std::to_string(i)), u"szt."});
    TCrtInvoice correction;
    Head(correction, kDocCorrectionInvoice, u"FK 3/2026", translation::kLangPolish);
    // No record is altered afterwards, yet 120 blocks are expected below: a line without any
    // difference still prints its three rows.
    invoice.FillCorrectionInvoice(correction, false);
    const TMarkupLines lines = Make(correction);
    EnsureGuiApp();
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(Joined(lines)));
    ASSERT_GE(layout.pages.size(), 3u);
    // Each page's row labels run before, after, difference, whole blocks
    // only: a line's rows never part at a page break.
    std::size_t blocks = 0;
    // Counted over all pages. Without a total, a printout in which the walk found no labels at all
    // would pass every check inside the loop.
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        std::vector<QString> labels;
        // A std::function and not auto, because the lambda calls itself by name for the child
        // boxes. A box's own lines are read before its children, so the labels are collected in
        // the order of the box tree.
        const std::function<void(const pagemarkup::TBox&)> walk = [&](const pagemarkup::TBox& box) {
            for (const pagemarkup::TTextLine& line : box.lines)
                for (const pagemarkup::TTextRun& run : line.runs)
                    if (run.text == u"przed:" || run.text == u"po:" || run.text == u"różnica:")
                        labels.push_back(run.text);
            for (const pagemarkup::TBox& child : box.children)
                walk(child);
        };
        walk(page.sheet);
        // A block cut after its first or second row would normally leave a remainder here. It
        // stops the test, because the loop below reads labels i to i + 2.
        ASSERT_EQ(labels.size() % 3, 0u) << "page " << page.number;
        for (std::size_t i = 0; i < labels.size(); i += 3) {
            // The count alone can be right by chance: a page that opens with the last two rows of
            // one block and closes with the first row of another still has a multiple of three.
            // Checking the order within each group finds that case.
            EXPECT_EQ(labels[i], u"przed:") << "page " << page.number;
            EXPECT_EQ(labels[i + 1], u"po:") << "page " << page.number;
            EXPECT_EQ(labels[i + 2], u"różnica:") << "page " << page.number;
        }
        blocks += labels.size() / 3;
    }
    EXPECT_EQ(blocks, 120u);
    ExpectGolden(lines, "crt_invoice_120_lines.markup");
}

// The summary that closes an item table (the rates of a mixed-mode
// correction, the total of a receipt or a margin invoice) goes to the next
// page with the last item row when it does not fit below it: a page never
// opens with the repeated column captions over the summary alone. The
// counts of lines and the font sizes are those at which the summary alone
// did not fit on the first page.
TEST_F(ItemTableGolden, ASummaryNeverOpensAPageUnderTheRepeatedCaptions) {
    // The name and address blocks take up height on the first page and so help decide where the
    // table breaks. Longer or shorter texts here would move the break away from the summary the
    // cases are tuned to.
    const auto parties = [](TBasicInvoice& document) {
        TCustomer& seller = *document.GetIssuer();
        seller.Name = u"Piekarnia \"Pod Kłosem\" s.c.";
        seller.Address = u"ul. Długa 5 lok. 2\r\n31-147 Kraków";
        seller.VatId = u"676-000-00-00";
        seller.BankAccount = u"PKO BP 12 1020 2892 0000 5102 0123 4567";
        TCustomer& buyer = *document.GetRecipient();
        buyer.Name = u"Hurtownia Spożywcza „Zbożex” Sp. z o.o.";
        buyer.Address = u"ul. Przemysłowa 12\r\n30-701 Kraków";
        buyer.VatId = u"679-000-00-00";
    };
    const auto name = [](int line) {
        return u"Towar nr " + textconv::Utf8ToUtf16(std::to_string(line));
    };
    const auto correction = [&](int lines, int language) {
        TRegularInvoice invoice;
        Head(invoice, kDocVat, u"FV 1/2026", language);
        parties(invoice);
        for (int line = 1; line <= lines; ++line)
            AddLine(invoice, {line % 2 != 0 ? 23.0 : 8.0, std::to_string(line) + ".00", "0",
                              kBasisNet, 2.0, name(line), u"szt."});
        TCrtInvoice document;
        Head(document, kDocCorrectionInvoice, u"FK 1/2026", language);
        invoice.FillCorrectionInvoice(document, false);
        // One piece of each line returned.
        for (int line = 0; line < lines; ++line) {
            // Records are counted from 0 and the goods from 1, so record 0 is "Towar nr 1". Its
            // quantity drops from 2 to 1, which makes the net difference of line n equal to minus
            // n.00.
            TCrtInvoiceRecord& record = *document.GetRecords()->GetRecord(line);
            record.Title = u"Zwrot 1 szt.";
            record.GetAfter()->GetQuantity()->Quantity = 1.0;
            record.GetAfter()->Recalculate();
        }
        return Make(document);
    };
    // A receipt or margin invoice whose lines `add` appends.
    const auto grossPriced = [&](TBasicInvoice& document, TDocumentKind kind, int lines,
                                 const std::function<void(const TLineInput&)>& add) {
        // Head, parties and lines are the same for both kinds; only the record class differs. That
        // is why the caller passes `add`, which knows the class that AddLineTo needs. A kind other
        // than the receipt is numbered as a margin invoice.
        Head(document, kind, kind == kDocReceipt ? u"R 1/2026" : u"FM 1/2026",
             translation::kLangPolish);
        parties(document);
        for (int line = 1; line <= lines; ++line)
            add({23, "0", std::to_string(line) + ".99", kBasisGross, 1.0, name(line), u"szt."});
        return Make(document);
    };
    // `make` is a function and not a finished markup, because the rendering must wait until the
    // loop has set the case's font size.
    struct TCase {
        const char* golden;
        int size;
        std::function<TMarkupLines()> make;
    };
    // The lambdas hold references to the test's locals and to settings_, so they may be called
    // only while the test runs. Each golden file's name gives the number of lines and the font
    // size, which have to agree with the values beside it.
    const TCase cases[] = {
        {"crt_invoice_3_lines_12.markup", 12,
         [&] { return correction(3, translation::kLangPolish); }},
        {"crt_invoice_5_lines_en_10.markup", 10,
         [&] { return correction(5, translation::kLangEnglish); }},
        {"crt_invoice_1_line_de_14.markup", 14,
         [&] { return correction(1, translation::kLangGerman); }},
        {"receipt_12_lines_12.markup", 12,
         [&] {
             TReceipt receipt;
             return grossPriced(receipt, kDocReceipt, 12, [&](const TLineInput& line) {
                 AddLineTo<TReceiptRecord>(*receipt.GetRecords(), line);
             });
         }},
        {"margin_12_lines_12.markup", 12,
         [&] {
             // Set inside the case and not reset, so the scheme stays in settings_ afterwards. No
             // case follows that could pick it up.
             settings_.MarginScheme = static_cast<int>(TMarginScheme::WorksOfArt);
             TMarginInvoice invoice;
             return grossPriced(invoice, kDocMargin, 12, [&](const TLineInput& line) {
                 AddLineTo<TMarginInvoiceRecord>(*invoice.GetRecords(), line);
             });
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.golden);
        // Has to come before make(), which renders with the settings of that moment. At another
        // size the rows take up a different height and the break falls elsewhere.
        settings_.DocumentFont.BaseSize = c.size;
        const TMarkupLines lines = c.make();
        // On a single page there is no break, and the check below would pass without having tested
        // anything.
        EXPECT_GE(layouttest::PageCount(lines), 2);
        // Compared with an empty list and not by its size, so a failure prints the entries for the
        // pages concerned.
        EXPECT_EQ(layouttest::PagesOpeningWithBareCaptions(lines), std::vector<std::string>{});
        ExpectGolden(lines, c.golden);
    }
}

// Product names with emoji: each is drawn from a font that has it (the
// setup installs one; the engine takes it where the document's font has no
// such letter), never as an empty box: the PDF embeds that font, and its
// page is compared with the reviewed one. A symbol of the basic plane stays
// text a reader copies out; those beyond it (most emoji) are drawn, but the
// PDF writer gives a reader no text for them.
TEST_F(ItemTableGolden, EmojiInProductNamesPrintFromAFontThatHasThem) {
    TRegularInvoice invoice;
    Head(invoice, kDocVat, u"FV 14/2026", translation::kLangPolish);
    // One name has a symbol beyond the basic plane, the other has one of each sort, so the text
    // check at the end can look for the symbol that a reader gets back.
    AddLine(invoice,
            {23, "120.00", "147.60", kBasisNet, 1.0, u"Tort urodzinowy \U0001F382", u"szt."});
    AddLine(invoice,
            {8, "12.00", "12.96", kBasisNet, 2.0, u"Kawa \u2615 i rogal \U0001F950", u"szt."});
    const TMarkupLines lines = Make(invoice);
    ExpectGolden(lines, "vat_emoji.markup");

    EnsureGuiApp();
    // The folder is deleted together with this object, so it has to outlive both tools that read
    // the PDF.
    QTemporaryDir folder;
    const QString pdf = folder.filePath("emoji.pdf");
    TPDFParams params;
    TPrintService print;  // the PDF job reads no printer
    // Stops the test on failure, as the tools below would have no file to read.
    ASSERT_TRUE(SaveDocumentToPDF(print, lines, pdf.toStdString(), params, false));
    // Runs an external program, waits up to 30 seconds and returns what it wrote to standard
    // output. The check inside is an EXPECT because an ASSERT returns without a value, which a
    // lambda returning text does not allow. Both programs must be installed where the test runs.
    const auto run = [](const QString& program, const QStringList& args) {
        QProcess process;
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // The second run sits in the failure message and is started only when the check fails, to show
    // which fonts were embedded.
    EXPECT_TRUE(run("pdffonts", {pdf}).contains("Symbola")) << run("pdffonts", {pdf}).toStdString();
    // The "-" makes the tool write the text to standard output, where run can collect it. The text
    // looked for ends before the second emoji, for which no text is promised.
    EXPECT_TRUE(run("pdftotext", {pdf, "-"}).contains(QStringLiteral("Kawa \u2615 i rogal")));
}

}  // namespace
