// The PDF report dialogs and the PDF page settings dialog, driven through
// their widgets.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "framework/objects/select_result.h"
#include "lists/reports/pdf_export_params_wnd.h"
#include "lists/reports/pdf_report_wnd.h"
#include "lists/reports/print_report_format_wnd.h"
#include "lists/reports/report_dialog_registration.h"
#include "platform/translation/language_registry.h"
#include "report_dialog_support.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/window_registry.h"
#include "windows/gui_test_support.h"

namespace {

// Builds a result of columns only, with no records: ids run from 1 to count and every column has
// type 6. Callers keep the owner in a local, because SetResult is handed just the raw pointer.
std::unique_ptr<TSelectResult> Columns(int count) {
    auto result = std::make_unique<TSelectResult>();
    for (int i = 1; i <= count; ++i) {
        result->ColumnIds.push_back(static_cast<uint32_t>(i));
        result->ColumnTypes.push_back(6);
        // One char16_t is made from u'0' + i, so the captions are digits only up to a count of 9:
        // i = 3 gives "Kolumna 3", while i = 10 would give a colon.
        result->ColumnAliases.push_back(u"Kolumna " + std::u16string(1, u'0' + i));
    }
    return result;
}

struct TPageValues {
    bool landscape;
    int width, height, dpi;
    // Lets a whole set of page values be compared in one EXPECT_EQ, member by member.
    bool operator==(const TPageValues&) const = default;
};

// Filled by position, so the order here must follow the member order of TPageValues; swapping
// width and height would still compile.
TPageValues StoredPageValues(const TMySettings& settings) {
    return {settings.PdfReportLandscape, settings.PdfReportPaperWidth,
            settings.PdfReportPaperHeight, settings.PdfReportResolution};
}

void StorePageValues(TMySettings& settings, const TPageValues& values) {
    settings.PdfReportLandscape = values.landscape;
    settings.PdfReportPaperWidth = values.width;
    settings.PdfReportPaperHeight = values.height;
    settings.PdfReportResolution = values.dpi;
}

}  // namespace

// One dialog goes through several modal runs and keeps its state between them. The file name and
// the single ticked column left by the first run are what the later preview and save runs are
// checked against.
TEST(PdfReportWnd, ButtonsAndTheFileName) {
    // The file dialog's filters are named in the interface language.
    translation::LoadEmbeddedGUILanguages();
    ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load());
    translation::ActivateGUILang(translation::kLangEnglish);
    TPdfReportWnd dialog;
    auto result = Columns(3);
    dialog.SetResult(result.get());
    dialog.SetFileName("");
    // Closing gives 2, while preview and save both give 1, so after a 1 the caller needs
    // GetPreview to tell which button was used.
    EXPECT_EQ(ShowAndClick(dialog, dialog.BClose,
                           [&] {
                               // With three columns ticked and no file name, only saving is
                               // blocked; a preview needs no file.
                               EXPECT_FALSE(dialog.BSave->isEnabled());
                               EXPECT_TRUE(dialog.BPreview->isEnabled());
                               EXPECT_TRUE(dialog.BParams->isEnabled());
                               EXPECT_TRUE(dialog.BFormat->isEnabled());
                               // Typing re-evaluates BSave here.
                               QTest::keyClicks(dialog.EFile, "raport.pdf");
                               EXPECT_TRUE(dialog.BSave->isEnabled());
                               // The boxes start ticked, so one click on each leaves no column
                               // chosen. That blocks saving even though a file name is present,
                               // but not the preview.
                               for (QCheckBox* box : dialog.ColumnBoxes())
                                   box->click();
                               EXPECT_FALSE(dialog.BSave->isEnabled());
                               EXPECT_TRUE(dialog.BPreview->isEnabled());
                               // Index 1 is the second column, whose id is 2 because Columns
                               // numbers from 1; GetChosenFieldId(0) must return it below.
                               dialog.ColumnBoxes()[1]->click();
                               EXPECT_TRUE(dialog.BSave->isEnabled());
                               // A name of blanks alone counts as no name. The padded name set
                               // next is accepted, and GetFileName later returns it without the
                               // spaces.
                               dialog.EFile->setText("   ");
                               EXPECT_FALSE(dialog.BSave->isEnabled());
                               dialog.EFile->setText(" raport.pdf ");
                               SaveScreenshot(&dialog, "pdf_report_wnd");
                           }),
              2);
    EXPECT_EQ(ShowAndClick(dialog, dialog.BPreview), 1);
    EXPECT_TRUE(dialog.GetPreview());
    EXPECT_EQ(dialog.PreviewRequested, 1);
    EXPECT_EQ(ShowAndClick(dialog, dialog.BSave), 1);
    // Saving after a preview must clear the earlier request, or the caller would preview again
    // instead of writing the file.
    EXPECT_FALSE(dialog.GetPreview());
    EXPECT_EQ(dialog.PreviewRequested, 0);
    EXPECT_EQ(dialog.GetFileName(), "raport.pdf");
    EXPECT_EQ(dialog.GetChosenCount(), 1);
    EXPECT_EQ(dialog.GetChosenFieldId(0), 2u);
    EXPECT_FALSE(dialog.AddSummary());

    // The picker: PDF filters and suffix, no overwrite question.
    const QString chosen = QDir::tempPath() + "/zelmora-pdf-picked";
    ShowAndClick(dialog, dialog.BClose, [&] {
        // Armed before SBFile is clicked, since the click does not return until the file dialog
        // has closed.
        WhenModalShows([&](QWidget* modal) {
            auto* picker = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->nameFilters(), (QStringList{"PDF files (*.pdf)", "All files (*)"}));
            EXPECT_EQ(picker->defaultSuffix(), "pdf");
            EXPECT_TRUE(picker->testOption(QFileDialog::DontConfirmOverwrite));
            picker->selectFile(chosen);
            // QFileDialog declares accept() protected, so the call goes through QDialog, where it
            // is public; being virtual, it still runs the file dialog's own version.
            static_cast<QDialog*>(picker)->accept();
        });
        dialog.SBFile->click();
    });
    // The picked path had no extension, so the default suffix must have been added.
    EXPECT_EQ(dialog.GetFileName(), (chosen + ".pdf").toStdString());
}

// Runs the page settings dialog repeatedly over one settings object. The steps form a chain: what
// one step stores is what the next must show, so they cannot be reordered on their own.
TEST(PdfReportWnd, PageSettingsLoadedAndStored) {
    TPdfExportParamsWnd params;
    TPdfReportWnd dialog(nullptr, &params);
    // The settings of the list that runs the dialog.
    TMySettings settings;
    // The settings are handed over before their values are filled in, so the dialog has to work on
    // this object when BParams is clicked, not on a copy taken here.
    dialog.SetReportSettings(settings);
    StorePageValues(settings, {false, 210, 297, 600});

    // Each step: what the page settings dialog must show on opening, what
    // the user chooses, how the dialog is left, and the stored values after.
    struct TStep {
        const char* shownPaper;
        bool shownLandscape;
        const char* shownDpi;
        int paper;  // entry of CBFormat to choose
        bool landscape;
        int dpi;  // entry of CBResolution to choose
        bool ok;
        TPageValues stored;
    };
    // In the first step entry 5 with resolution entry 1 stores 216 x 356 at 300, which the second
    // step shows as Legal and "300". Landscape A5 is stored as 148 x 210: the flag alone carries
    // the orientation and the sizes are not swapped. The cancelled step repeats the stored values
    // of the step before it.
    const TStep steps[] = {
        {"A4", false, "600", 5, false, 1, true, {false, 216, 356, 300}},   // Legal
        {"Legal", false, "300", 3, true, 0, true, {true, 148, 210, 150}},  // landscape A5
        {"A5", true, "150", 0, false, 2, false, {true, 148, 210, 150}},    // Cancel
        {"A5", true, "150", 6, false, 2, true, {false, 216, 279, 600}},    // Letter
    };
    for (const TStep& step : steps) {
        WhenModalShows([&](QWidget* modal) {
            ASSERT_EQ(modal, &params);
            EXPECT_EQ(params.CBFormat->currentText(), step.shownPaper);
            EXPECT_EQ(params.RBLandscape->isChecked(), step.shownLandscape);
            EXPECT_EQ(params.RBPortrait->isChecked(), !step.shownLandscape);
            EXPECT_EQ(params.CBResolution->currentText(), step.shownDpi);
            params.CBFormat->setCurrentIndex(step.paper);
            (step.landscape ? params.RBLandscape : params.RBPortrait)->click();
            params.CBResolution->setCurrentIndex(step.dpi);
            (step.ok ? params.BOK : params.BCancel)->click();
        });
        dialog.BParams->click();
        EXPECT_EQ(StoredPageValues(settings), step.stored) << step.shownPaper;
    }

    // Sizes that match no paper show A4, a resolution that matches none 600;
    // landscape sizes are never looked up the other way round.
    StorePageValues(settings, {false, 297, 210, 72});
    WhenModalShows([&](QWidget*) {
        EXPECT_EQ(params.CBFormat->currentText(), "A4");
        EXPECT_EQ(params.CBResolution->currentText(), "600");
        SaveScreenshot(&params, "pdf_export_params_wnd");
        params.BOK->click();
    });
    dialog.BParams->click();
    // Accepting writes back what was shown, not what was loaded: 297 x 210 at 72 becomes 210 x 297
    // at 600 although nothing was chosen.
    EXPECT_EQ(StoredPageValues(settings), (TPageValues{false, 210, 297, 600}));
}

// The two dialogs share one settings object but use separate fields of it. The starting values
// differ (9 and 20 against 8 and 10), so reading the other family's field fails the test.
TEST(PdfReportWnd, EachFamilyFormatsWithItsOwnValues) {
    TPrintReportFormatWnd listFormat;
    TPrintSalesReportFormatWnd salesFormat;
    TPdfReportWnd list(&listFormat);
    TPdfSalesReportWnd sales(&salesFormat);
    // The settings of the list that runs the dialogs.
    TMySettings settings;
    list.SetReportSettings(settings);
    sales.SetReportSettings(settings);
    settings.ReportFontSize = 9;
    settings.ReportMarginTop = 20;
    settings.SalesReportFontSize = 8;
    settings.SalesReportMarginTop = 10;

    struct TCase {
        TPdfReportWnd* dialog;
        TPrintReportFormatWnd* format;
        int size, margin;
        // A function rather than a number, because the size must be read after the format dialog
        // has closed; a value copied into the table would still be the old one.
        std::function<int()> storedSize;
    };
    const TCase cases[] = {
        {&list, &listFormat, 9, 20, [&settings] { return settings.ReportFontSize; }},
        {&sales, &salesFormat, 8, 10, [&settings] { return settings.SalesReportFontSize; }}};
    for (const TCase& c : cases) {
        WhenModalShows([&](QWidget* modal) {
            EXPECT_EQ(modal, c.format);
            // The list case has already stored 14 by the time the sales case runs, so finding 8
            // there also shows that the first save left the sales size alone.
            EXPECT_EQ(c.format->GetFontSize(), c.size);
            EXPECT_EQ(c.format->GetMarginTop(), c.margin);
            c.format->SetFontSize(14);
            c.format->BOK->click();
        });
        c.dialog->BFormat->click();
        EXPECT_EQ(c.storedSize(), 14);
    }
    // Each family kept its own other value.
    EXPECT_EQ(settings.ReportMarginTop, 20);
    EXPECT_EQ(settings.SalesReportMarginTop, 10);
    // The sales dialog asks for a summary without any click, unlike the plain and documents
    // dialogs, which start with false.
    EXPECT_TRUE(sales.AddSummary());
}

TEST(DocumentsPdfReportWnd, SummaryBoxInTheRangeGroup) {
    TDocumentsPdfReportWnd dialog;
    auto result = Columns(2);
    dialog.SetResult(result.get());
    EXPECT_EQ(dialog.CBSummary->parentWidget(), dialog.GBRange);
    EXPECT_FALSE(dialog.AddSummary());
    // The box is toggled once before the dialog is shown and once while it is up. The second
    // change must survive leaving through BClose, so the final answer is false again.
    dialog.CBSummary->click();
    EXPECT_TRUE(dialog.AddSummary());
    ShowAndClick(dialog, dialog.BClose, [&] {
        EXPECT_TRUE(dialog.CBSummary->isVisible());
        dialog.CBSummary->click();
        SaveScreenshot(&dialog, "documents_pdf_report_wnd");
    });
    EXPECT_FALSE(dialog.AddSummary());
}

TEST(PdfReportWnd, RegisteredWithTheDialogsTheyOpen) {
    // Must come before the look-ups, which find the dialogs by class name.
    RegisterReportDialogs();
    auto* list = GetWindowAs<TPdfReportWnd>(kPdfReportWndClass);
    auto* sales = GetWindowAs<TPdfSalesReportWnd>("TPdfSalesReportWnd");
    auto* documents = GetWindowAs<TDocumentsPdfReportWnd>("TDocumentsPdfReportWnd");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(sales, nullptr);
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(GetWindowAs<TPdfReportWnd>(kPdfReportWndClass), list);  // kept
    // The settings of the list that runs them: the format and page values.
    TMySettings settings;
    list->SetReportSettings(settings);
    sales->SetReportSettings(settings);
    documents->SetReportSettings(settings);
    // The sales register's dialog opens the sales-register format dialog.
    WhenModalShows([](QWidget* modal) {
        // The format dialog is created behind the registry and the test holds no pointer to it, so
        // it is recognised by its object name.
        EXPECT_EQ(modal->objectName(), "PrintSalesReportFormatWnd");
        static_cast<QDialog*>(modal)->reject();
    });
    sales->BFormat->click();
    WhenModalShows([](QWidget* modal) {
        // The documents dialog shares the plain list's format dialog, not the sales one.
        EXPECT_EQ(modal->objectName(), "PrintReportFormatWnd");
        static_cast<QDialog*>(modal)->reject();
    });
    documents->BFormat->click();
    WhenModalShows([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "PdfExportParamsWnd");
        static_cast<QDialog*>(modal)->reject();
    });
    list->BParams->click();
    // Done while settings is still alive, as the kept dialogs were given it; list, sales and
    // documents must not be used after this.
    DestroyKeptWindows();
}
