// A stored document prints the same tomorrow: what its printout states of the
// settings it was made under (the place of issue, the margin scheme, the form
// of the payment term) it keeps, whatever the settings say later; every other
// setting changes its look alone. A document saved before it kept them
// prints them as today's settings say, as it did.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/data_format_ids.h"
#include "framework/core/stream.h"
#include "invoice_script_fixture.h"
#include "model/margin_invoice.h"
#include "model/payment_terms.h"
#include "shell/settings/kept_content.h"
#include "shell/settings/margin_scheme.h"

namespace {

using layouttest::ExpectGolden;
using layouttest::Joined;
using layouttest::TOpenScript;

// The text a piece of markup shows: its tags gone, its line breaks and
// entities read.
std::string ShownText(const std::string& markup) {
    std::string text = std::regex_replace(markup, std::regex("<[^>]*>"), "");
    for (const auto& [entity, character] :
         {std::pair{"&#13;&#10;", "\n"}, std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
          std::pair{"&quot;", "\""}, std::pair{"&apos;", "'"}, std::pair{"&amp;", "&"}})
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), character);
    return text;
}

class KeptContentGolden : public layouttest::TInvoiceScriptTest {
  protected:
    // A used car sold under the margin scheme for second-hand goods, paid by
    // transfer in 14 days, with a remark: made under the fixture's settings
    // (Kraków, the term in words), then stored and read back.
    void MakeInvoice(TMarginInvoice& invoice) {
        settings_.MarginScheme = static_cast<int>(TMarginScheme::SecondHandGoods);
        SetNumberAndLanguage(invoice, u"FM 5/2026", translation::kLangPolish);
        TBasicDocumentData& data = *invoice.GetData();
        data.Kind = StoredKind(kDocMargin);
        data.IssueDate = ISOTextToDate("2026-03-02");
        data.Currency = 1u;
        data.Remarks = u"Samochód odebrany osobiście.";
        invoice.GetSaleData()->SaleDate = ISOTextToDate("2026-03-01");
        TCustomer& seller = *invoice.GetIssuer();
        seller.Name = u"Komis „Auto-Lux” Sp. z o.o.";
        seller.Address = u"ul. Długa 5\r\n31-147 Kraków";
        seller.VatId = u"676-000-00-00";
        TCustomer& buyer = *invoice.GetRecipient();
        buyer.Name = u"Jan Żółkiewski";
        buyer.Address = u"Rynek 1\r\n00-001 Warszawa";
        TPaymentTerms& terms = *invoice.GetPaymentTerms();
        terms.Mode = kPayTransfer;
        terms.Kind = kTermDays;
        terms.Count = 14;
        AddLineTo<TMarginInvoiceRecord>(
            *invoice.GetRecords(),
            {23, "0", "38900.00", kBasisGross, 1.0, u"Samochód osobowy, używany", u"szt."});
        KeepSettingsContent(invoice, settings_);
        Stored(*invoice.GetData());
        Stored(*invoice.GetInvoiceData());
        Stored(*invoice.GetMarginData());
    }

    // The part through its record in the current format and back.
    static void Stored(TBasicDataObject& part) {
        TMemoryStream record;
        part.WriteRecord(record);
        record.Seek(0);
        part.ReadRecord(record, std::string(kNewestDataFormatId));
    }

    // What the document states, block by block, without its look: the title
    // (kind, number, scheme, copy), the dates and place, both parties, the
    // currency and item table, the amounts, payment and remarks.
    std::vector<std::string> Content(TBasicInvoice& document) {
        std::vector<std::string> blocks;
        TOpenScript script(Server());
        script.Ready(document, settings_);
        blocks.push_back(ShownText(script.MakeTitle(kCopyOriginal)));
        blocks.push_back(ShownText(script.MakeDates()));
        blocks.push_back(ShownText(script.MakeIssuer()));
        blocks.push_back(ShownText(script.MakeRecipient()));
        script.WriteItemsTable();
        script.WriteAmounts(kCopyOriginal);
        for (const std::string& line : script.Lines)
            blocks.push_back(ShownText(line));
        translation::ActivateGUILang(translation::kLangPolish);
        return blocks;
    }

    // Every setting a printout reads, changed: the place of issue, the form
    // of the payment term and the margin scheme, and the whole look.
    void ChangeEverySetting() {
        settings_.Place = "Gdańsk";
        settings_.PaymentTimingAsDate = true;
        settings_.MarginScheme = static_cast<int>(TMarginScheme::TravelAgents);
        settings_.DocsLanguage = translation::kLangEnglish;
        TInvoiceMatrix matrix{};
        settings_.GetDefaultInvoiceMatrix(matrix);
        std::swap(matrix[0], matrix[kMatrixRows]);
        settings_.SetInvoiceMatrix(matrix);
        settings_.DocumentColors.OuterHeaderText = 0x800000;
        settings_.DocumentColors.OuterText = 0x202020;
        settings_.DocumentColors.CellText = 0x303030;
        settings_.DocumentColors.HeaderBackground = 0xE0E0E0;
        settings_.DocumentFont.Name = "DejaVu Serif";
        settings_.DocumentFont.BaseSize = 11;
        settings_.DocumentFont.OuterHeaderText = fsBold | fsUnderline;
        settings_.DocumentSpacing = {20, 18, 25, 12, 1.5, 0.5};
        settings_.PrintIssuerSignature = !settings_.PrintIssuerSignature;
        settings_.PrintRecipientSignature = !settings_.PrintRecipientSignature;
        settings_.PrintAdFooter = true;
        settings_.AdFooterAsImage = false;
        settings_.AdFooter = "Komis Auto-Lux, KRS 0000123456";
    }
};

// Printed when it was made, then again after every setting changed: each
// block of what it states reads the same; its look follows the settings.
TEST_F(KeptContentGolden, AStoredMarginInvoiceStatesTheSameWhateverTheSettingsSayLater) {
    TMarginInvoice invoice;
    MakeInvoice(invoice);
    const std::vector<std::string> made = Content(invoice);
    ASSERT_NE(made[0].find("procedura marży – towary używane"), std::string::npos) << made[0];
    ASSERT_NE(made[1].find("Miejsce wystawienia: Kraków"), std::string::npos) << made[1];
    ExpectGolden(Make(invoice), "kept_margin_made.markup");

    ChangeEverySetting();
    EXPECT_EQ(Content(invoice), made);
    const TMarkupLines reprinted = Make(invoice);
    EXPECT_NE(Joined(reprinted).find("Komis Auto-Lux, KRS 0000123456"), std::string::npos);
    ExpectGolden(reprinted, "kept_margin_reprinted.markup");
}

// The same invoice as a version that kept none of it saved it: it prints
// what today's settings say, as it always did.
TEST_F(KeptContentGolden, AnInvoiceSavedBeforeItKeptThemPrintsTodaysSettings) {
    TMarginInvoice invoice;
    MakeInvoice(invoice);
    invoice.GetMarginData()->MarginScheme = 0u;
    invoice.GetInvoiceData()->PaymentTermForm = kTermFormNotKept;
    const std::vector<std::string> made = Content(invoice);
    ChangeEverySetting();
    const std::vector<std::string> reprinted = Content(invoice);
    EXPECT_NE(made[0].find("procedura marży – towary używane"), std::string::npos) << made[0];
    EXPECT_NE(reprinted[0].find("procedura marży dla biur podróży"), std::string::npos)
        << reprinted[0];
    const auto term = [](const std::vector<std::string>& blocks) {
        for (const std::string& block : blocks)
            if (block.find("Termin płatności") != std::string::npos)
                return block;
        return std::string();
    };
    EXPECT_NE(term(made).find("14 dni"), std::string::npos) << term(made);
    EXPECT_NE(term(reprinted).find("16-03-2026"), std::string::npos) << term(reprinted);
}

}  // namespace
