// Printouts of sales documents compared with reviewed files under golden/:
// the markup exactly, and the page of its vector PDF rendered by pdftoppm at
// 100 dpi under a pixel tolerance. With ZELMORA_UPDATE_GOLDEN=1 both are
// rewritten first (look at every changed PNG before committing it).

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "framework/core/canonical_text.h"
#include "framework/core/number_conventions.h"
#include "golden_support.h"
#include "invoice_script_support.h"
#include "layout/invoice_script.h"
#include "layout/render_jobs.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/invoice_builder.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"

namespace {

using layouttest::DifferingPixels;
using layouttest::ExpectGolden;
using layouttest::kAllowedPixels;
using layouttest::RenderPage;

// The script's environment, and the place of issue that the dates block
// prints.
class InvoiceGolden : public layouttest::InvoiceScriptTest {
  protected:
    void SetUp() override {
        InvoiceScriptTest::SetUp();
        settings_.Place = "Kraków";
    }

    // Another look: grid, colours, fonts, margins and spacing all off their
    // defaults.
    void UseOtherLook() {
        TInvoiceMatrix matrix{};
        settings_.GetDefaultInvoiceMatrix(matrix);
        std::swap(matrix[0], matrix[kMatrixRows]);
        settings_.SetInvoiceMatrix(matrix);
        settings_.DocumentColors.OuterHeaderText = 0x800000;  // navy
        settings_.DocumentColors.OuterText = 0x202020;
        settings_.DocumentFont.Name = "DejaVu Serif";
        settings_.DocumentFont.BaseSize = 11;
        settings_.DocumentFont.OuterHeaderText = fsBold | fsUnderline;
        settings_.DocumentSpacing = {20, 18, 25, 12, 1.5, 0.5};
    }

    static void FillNote(TCrtNote& note, int language) {
        TBasicDocumentData& data = *note.GetData();
        data.Number = u"NK 3/2026";
        data.Language = static_cast<uint32_t>(language);
        // The buyer issues the note to the seller who made the mistake.
        TCustomer& issuer = *note.GetIssuer();
        issuer.Name = u"Jan Żółkiewski & Syn";
        issuer.Address = u"Rynek 1\r\n00-001 Warszawa";
        issuer.VatId = u"525-000-00-00";
        issuer.Email = u"biuro@zolkiewski.example";
        TCustomer& recipient = *note.GetRecipient();
        recipient.Name = u"Piekarnia \"Pod Kłosem\" s.c.";
        recipient.Address = u"ul. Długa 5\r\n31-147 Kraków";
        recipient.VatId = u"676-000-00-00";
        TCrtDocumentData& corrected = *note.GetCorrectedData();
        corrected.Number = u"FV 117/2026";
        corrected.IssueDate = ISOTextToDate("2026-02-27");
        corrected.SaleDate = ISOTextToDate("2026-02-01");
        corrected.ContinuousSale = true;
        TCustomer& seller = *corrected.GetSeller();
        seller.Name = u"Piekarnia \"Pod Kłosem\" s.c.";
        seller.Address = u"ul. Długa 5\r\n31-147 Kraków";
        seller.VatId = u"676-000-00-00";
        TCustomer& purchaser = *corrected.GetPurchaser();
        purchaser.Name = u"Jan Żółkiewski & Syn";
        purchaser.Address = u"Rynek 1\r\n00-001 Warszawa";
        *note.GetIncorrectContent() = u"Nabywca: Jan Żółkiewski <i Syn>";
        *note.GetCorrectedContent() = u"Nabywca: Jan Żółkiewski & Syn\r\nNIP: brak";
        data.Remarks = u"Prosimy o potwierdzenie otrzymania noty.";
    }

    TMarkupLines Make(TBasicInvoice& document) {
        return layouttest::MakeDocument(Server(), document, settings_, madeOn_);
    }
};

TEST_F(InvoiceGolden, CorrectionNoteInPolish) {
    TCrtNote note;
    FillNote(note, translation::kLangPolish);
    ExpectGolden(Make(note), "crt_note_pl.markup");
}

TEST_F(InvoiceGolden, CorrectionNoteInEnglish) {
    TCrtNote note;
    FillNote(note, translation::kLangEnglish);
    ExpectGolden(Make(note), "crt_note_en.markup");
}

TEST_F(InvoiceGolden, CorrectionNoteInAnotherLook) {
    UseOtherLook();
    TCrtNote note;
    FillNote(note, translation::kLangPolish);
    ExpectGolden(Make(note), "crt_note_other_look.markup");
}

// The note's remarks carry a caption of their own, so they cannot be read
// as the last lines of the corrected content printed just above them.
TEST_F(InvoiceGolden, TheCorrectionNotesRemarksAreSetApartFromItsContent) {
    for (const auto& [language, caption] :
         {std::pair{translation::kLangPolish, "Uwagi: Prosimy"},
          std::pair{translation::kLangEnglish, "Remarks: Prosimy"},
          std::pair{translation::kLangGerman, "Bemerkungen: Prosimy"}}) {
        SCOPED_TRACE(caption);
        TCrtNote note;
        FillNote(note, language);
        const std::string markup = layouttest::Joined(Make(note));
        const size_t content = markup.find("NIP: brak");
        const size_t remarks = markup.find(caption);
        ASSERT_NE(content, std::string::npos);
        ASSERT_NE(remarks, std::string::npos);
        EXPECT_LT(content, remarks);
    }
}

TEST_F(InvoiceGolden, VatInvoiceInEnglish) {
    TRegularInvoice invoice;
    layouttest::FillEnglishVatInvoice(invoice);
    ExpectGolden(Make(invoice), "vat_invoice_en.markup");
}

TEST_F(InvoiceGolden, DailyReportInPolish) {
    TDailyReport report;
    TBasicDocumentData& data = *report.GetData();
    data.Number = u"DZS/3/2026";
    data.Currency = 1;
    report.GetReportData()->SaleDate = ISOTextToDate("2026-03-01");
    TCustomer& issuer = *report.GetIssuer();
    issuer.Name = u"Sklep \"Pod Kłosem\"";
    issuer.Address = u"ul. Długa 5\r\n31-147 Kraków";
    issuer.VatId = u"676-000-00-00";
    ExpectGolden(Make(report), "daily_report_pl.markup");
}

}  // namespace

namespace {

// The tolerance lets a rendering equal itself and fails a changed word and a
// block moved by 1 mm.
TEST_F(InvoiceGolden, TheToleranceCatchesAWordAndAMillimetre) {
    TCrtNote note;
    FillNote(note, translation::kLangPolish);
    const TMarkupLines lines = Make(note);
    const QImage page = RenderPage(lines, "tolerance");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(DifferingPixels(page, RenderPage(lines, "again")), 0);

    *note.GetCorrectedContent() = u"Nabywca: Jan Żółkiewski & Wnuk\r\nNIP: brak";
    EXPECT_GT(DifferingPixels(page, RenderPage(Make(note), "word")), kAllowedPixels);

    *note.GetCorrectedContent() = u"Nabywca: Jan Żółkiewski & Syn\r\nNIP: brak";
    settings_.DocumentSpacing.MarginTop += 1;
    EXPECT_GT(DifferingPixels(page, RenderPage(Make(note), "moved")), kAllowedPixels);
}

}  // namespace
