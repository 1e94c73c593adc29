// Printouts of sales documents compared with reviewed files under golden/
// (golden_support.h).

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

#include "fake_printer.h"
#include "framework/core/canonical_text.h"
#include "framework/core/number_conventions.h"
#include "golden_support.h"
#include "layout/invoice_script.h"
#include "layout/render_jobs.h"
#include "model/correction_note.h"
#include "model/customer.h"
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
using layouttest::TActiveLanguageNumbers;
using layouttest::TPrinterGuard;

// The languages as the program loads them, Polish GUI active, and the
// settings' defaults.
class InvoiceGolden : public ::testing::Test {
  protected:
    void SetUp() override {
        translation::ResetLanguages();
        translation::LoadEmbeddedGUILanguages();
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::LoadEmbeddedDocLang(translation::kLangGerman, translation::kResDocGerman);
        settings_.GUILanguage = translation::kLangPolish;
        settings_.Place = "Kraków";
        previousSettings_ = SetSettings(&settings_);
        previousNumbers_ = SetNumberConventions(&numbers_);
        translation::ActivateGUILang(translation::kLangPolish);
    }
    void TearDown() override {
        SetNumberConventions(previousNumbers_);
        SetSettings(previousSettings_);
        translation::ResetLanguages();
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
    }

    TMarkupLines Make(TCrtNote& note) {
        TInvoiceScript script;
        script.Document = &note;
        script.PrintMode = 1;
        script.ApplySettings(settings_);
        TMarkupLines lines;
        script.Make(lines);
        return lines;
    }

    TMySettings settings_;
    TMySettings* previousSettings_ = nullptr;
    TActiveLanguageNumbers numbers_;
    const TNumberConventions* previousNumbers_ = nullptr;
    TPrinterGuard printer_ = TPrinterGuard::Mm(210, 297);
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
