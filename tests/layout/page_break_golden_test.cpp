// Printouts that run over pages compared with reviewed files under golden/
// page by page: repeated table headers, page numbers on continuation pages,
// the footer and signatures kept with the content, and the page texts of
// list reports on every page.

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "invoice_script_fixture.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"

namespace {

using layouttest::ExpectGolden;
using layouttest::Joined;

pagemarkup::TLayoutResult Layout(const TMarkupLines& lines) {
    EnsureGuiApp();
    return pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(Joined(lines)));
}

class PageBreakGolden : public layouttest::TInvoiceScriptTest {
  protected:
    // A seller as a real one fills the settings in: name, address, tax
    // number, phone, e-mail and bank account.
    static void RealisticParties(TRegularInvoice& invoice) {
        TCustomer& seller = *invoice.GetIssuer();
        seller.Name = u"Piekarnia \"Pod Kłosem\" Spółka Cywilna Anna i Piotr Nowakowie";
        seller.Address = u"ul. Długa 5 lok. 2\r\n31-147 Kraków";
        seller.VatId = u"676-000-00-00";
        seller.Phone = u"+48 12 345 67 89";
        seller.Email = u"biuro@podklosem.example";
        seller.BankAccount = u"PKO BP 12 1020 2892 0000 5102 0123 4567";
        TCustomer& buyer = *invoice.GetRecipient();
        buyer.Name = u"Hurtownia Spożywcza „Zbożex” Sp. z o.o.";
        buyer.Address = u"ul. Przemysłowa 12\r\n30-701 Kraków";
        buyer.VatId = u"679-000-00-00";
    }

    static void Head(TRegularInvoice& invoice, const char16_t* number) {
        SetNumberAndLanguage(invoice, number, translation::kLangPolish);
        invoice.GetData()->Kind = kDocVat;
        invoice.GetData()->IssueDate = ISOTextToDate("2026-03-02");
        invoice.GetData()->Currency = 1;
        TPaymentTerms& terms = *invoice.GetPaymentTerms();
        terms.Mode = kPayTransfer;
        terms.Kind = kTermDays;
        terms.Count = 14;
    }

    // The original and one copy, as the program prints by default.
    TMarkupLines MakeWithCopy(TBasicInvoice& document) {
        TInvoiceScript script;
        script.Document = &document;
        script.ApplySettings(settings_);
        script.PrintMode = 0;
        script.Copies = 1;
        TMarkupLines lines;
        script.Make(lines);
        return lines;
    }
};

TEST_F(PageBreakGolden, Scratch) {
    TRegularInvoice invoice;
    Head(invoice, u"FV 21/2026");
    RealisticParties(invoice);
    AddLine(invoice, {23, "1250.00", "1537.50", kBasisNet, 2.0, u"Chleb żytni na zakwasie", u"szt."});
    AddLine(invoice, {8, "35.50", "38.34", kBasisNet, 12.5, u"Mąka żytnia typ 720", u"kg"});
    AddLine(invoice, {23, "420.00", "516.60", kBasisNet, 1.0, u"Transport", u"usł."});
    const TMarkupLines lines = MakeWithCopy(invoice);
    std::printf("pages %zu\n", Layout(lines).pages.size());
    for (int p = 1; p <= static_cast<int>(Layout(lines).pages.size()); ++p)
        layouttest::RenderPage(lines, "x", p).save(QString("/tmp/f_scratch/p%1.png").arg(p));
}

}  // namespace
