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

#include "fake_printer.h"
#include "framework/core/canonical_text.h"
#include "framework/core/number_conventions.h"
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

using layouttest::TPrinterGuard;

// Two renderings on one machine are equal; other font rasterisers move edge
// pixels by a few levels. One changed word changes hundreds of pixels, a
// line moved by 1 mm (4 pixels at 100 dpi) thousands.
constexpr int kNoiseLevel = 64;
constexpr int kAllowedPixels = 40;

std::string Joined(const TMarkupLines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The page rendered at 100 dpi by pdftoppm from the vector PDF of `lines`;
// a null image when the PDF or the rendering fails.
QImage RenderPage(const TMarkupLines& lines, const std::string& name) {
    EnsureGuiApp();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QString::fromStdString(name) + ".pdf");
    TPDFParams params;
    if (!SaveDocumentToPDF(lines, pdf.toStdString(), params, false))
        return {};
    const QString stem = folder.filePath("page");
    if (QProcess::execute(
            "pdftoppm", {"-r", "100", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, stem}) != 0)
        return {};
    return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
}

// Pixels whose colour differs in some channel by more than anti-aliasing
// noise; every pixel when the sizes differ.
int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(rowA[x]) - qRed(rowB[x])),
                                    std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                    std::abs(qBlue(rowA[x]) - qBlue(rowB[x]))});
            if (d > kNoiseLevel)
                ++count;
        }
    }
    return count;
}

// The markup against golden/<name>, and its rendered page against
// golden/<name>.png under the pixel tolerance.
void ExpectGolden(const TMarkupLines& lines, const std::string& name) {
    const std::string markup = Joined(lines);
    const std::filesystem::path path = std::filesystem::path(ZELMORA_LAYOUT_GOLDEN_DIR) / name;
    const QString png = QString::fromStdString(path.string() + ".png");
    const QImage page = RenderPage(lines, name);
    ASSERT_FALSE(page.isNull()) << "no page rendered for " << name;
    if (std::getenv("ZELMORA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << markup;
        page.save(png);
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(markup, golden.str()) << name;
    const QImage reference = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << "no golden page " << png.toStdString();
    EXPECT_LE(DifferingPixels(page, reference), kAllowedPixels) << name;
}

// Number and date forms of the active language, as the program wires them at
// start-up; the user locale is fixed.
class TActiveLanguageNumbers : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return ","; }
    std::string UserThousandSeparator() const override { return " "; }
};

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
