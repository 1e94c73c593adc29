// A list's PDF report from end to end, as the program wires it at start-up:
// the real PDF report dialog, its page settings dialog, the PDF preview
// window and the PDF writer. The file's page size is read back with pdfinfo.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "layout/layout_registration.h"
#include "layout/print_preview_wnd.h"
#include "lists/reports/pdf_export_params_wnd.h"
#include "lists/reports/pdf_report_wnd.h"
#include "lists/reports/report_dialog_registration.h"
#include "lists/windows/list_window_fixture.h"
#include "shell/services/document_output.h"
#include "shell/toolkit/file_opener.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_paths.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Drives the real dialogs, which open one inside another: the action opens the report dialog, its
// buttons open the page settings or the preview, and saving ends in a message box or in opening
// the file. Each of these calls returns only when its window closes, so the handler for a window
// must be armed before the click that opens it. Two stored customers give the list its rows, and
// the tests check the settings and the written PDF afterwards.
class PdfReportOutputTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        RegisterLayoutWindows(TestSession());
        RegisterReportDialogs();
        // Notes the path and reports success, so that no viewer is started and a test can compare
        // what would have been opened.
        SetFileOpener([this](const QString& path) {
            opened.push_back(path.toStdString());
            return true;
        });
        StoreCustomer(u"Alfa Spółka", u"Kraków");
        StoreCustomer(u"Beta", u"Gdańsk");
        window = std::make_unique<TCustomersTestListWnd>();
        window->setWindowTitle("Kontrahenci");
        window->show();
        // Loads the customers stored above, so it has to come after both StoreCustomer calls.
        window->Refresh();
    }
    void TearDown() override {
        window.reset();
        DestroyKeptWindows();
        ListWindowTest::TearDown();
    }
    // Runs `drive` on the next modal window of class T, letting progress
    // windows come and go before it.
    template <typename T>
    void WhenShown(std::function<void(T*)> drive) {
        // The hook runs after WhenShown has returned, so drive is captured by value. A window of
        // another class uses the hook up, and the call below arms it again with the same drive.
        WhenModalShows([this, drive](QWidget* modal) {
            auto* window = dynamic_cast<T*>(modal);
            if (window == nullptr) {
                WhenShown<T>(drive);
                return;
            }
            drive(window);
        });
    }

    std::unique_ptr<TCustomersTestListWnd> window;
    std::vector<std::string> opened;
};

// "595.276 x 419.528 pts (A5)" -> {595.276, 419.528}.
std::pair<double, double> PageSizePoints(const QString& pageSize) {
    const QStringList parts = pageSize.split(' ', Qt::SkipEmptyParts);
    // Splitting the example gives "595.276", "x", "419.528", "pts" and "(A5)", so the numbers are
    // parts 0 and 2. Text too short for that gives zeros, which fail the size checks instead of
    // reading past the list.
    if (parts.size() < 3)
        return {0, 0};
    return {parts[0].toDouble(), parts[2].toDouble()};
}

}  // namespace

// The path is: report dialog, page settings, preview closed, report dialog again, preview saved,
// message box. The counters at the end prove that both the dialog and the preview came up twice.
TEST_F(PdfReportOutputTest, LandscapeA5ThroughThePreviewIntoTheFile) {
    window->UpdateActionStates();
    ASSERT_TRUE(window->APdf->isEnabled());
    const std::string file = DataFolder + "/kontrahenci.pdf";
    // Removes what an earlier run left, so that the file's existence at the end proves this run
    // wrote it. A missing file is no error here.
    std::filesystem::remove(file);

    int showings = 0;
    int previews = 0;
    // Held in a named std::function so that the preview's handler can arm the same step again.
    // Capturing by reference works because everything runs inside the trigger() call below, while
    // these locals still exist.
    std::function<void(TPdfReportWnd*)> dialogStep = [&](TPdfReportWnd* dialog) {
        ++showings;
        if (showings == 1) {
            EXPECT_EQ(dialog->GetTitle(), "Kontrahenci");
            // Landscape A5 through the page settings.
            WhenShown<TPdfExportParamsWnd>([](TPdfExportParamsWnd* params) {
                params->RBLandscape->click();
                params->CBFormat->setCurrentIndex(params->CBFormat->findText("A5"));
                params->BOK->click();
            });
            // Runs the page settings to their OK before it returns, so the later steps already
            // work with landscape A5.
            dialog->BParams->click();
            // Only the name column.
            for (QCheckBox* box : dialog->ColumnBoxes())
                if (box->property("tag").toUInt() != kCustomerName)
                    box->click();
            dialog->ETitle->setText("Lista kontrahentów");
            dialog->EFile->setText(QString::fromStdString(file));
        } else {
            // Back after a preview closed without saving, the choices kept;
            // the title is the list's again, as at every showing.
            EXPECT_EQ(dialog->GetTitle(), "Kontrahenci");
            dialog->ETitle->setText("Lista kontrahentów");
            EXPECT_EQ(dialog->GetFileName(), file);
            EXPECT_EQ(dialog->GetCheckedColumnCount(), 1);
            EXPECT_TRUE(dialog->GetCheckedColumns().Contains(kCustomerName));
        }
        // Armed at both showings, since each ends with a click on the preview button.
        WhenShown<TPdfPreviewWnd>([&](TPdfPreviewWnd* preview) {
            ++previews;
            // At 96 dots per inch the page is 793 x 559 pixels: 210 x 96 / 25.4 = 793.7 and 148 x
            // 96 / 25.4 = 559.4, each cut off.
            const double dpi = preview->Image->logicalDpiX();
            // The table page: 210 x 148 mm.
            EXPECT_EQ(preview->PageWidth(), static_cast<int>(std::trunc(dpi * 210 / 25.4)));
            EXPECT_EQ(preview->PageHeight(), static_cast<int>(std::trunc(dpi * 148 / 25.4)));
            EXPECT_FALSE(preview->BPrinter->isVisible());
            EXPECT_EQ(preview->BPrint->text(), "Save");
            if (previews == 1) {
                // Closing the preview without saving brings the report dialog back, so its second
                // step must be armed before the click.
                WhenShown<TPdfReportWnd>(dialogStep);
                preview->BClose->click();
            } else {
                SaveScreenshot(preview, "pdf_preview_wnd");
                // The box reports the finished export and has to be answered before the click on
                // the save button can return.
                WhenShown<QMessageBox>([&](QMessageBox* box) {
                    shownBoxes.push_back(box->text().toStdString());
                    ClickBoxButton(box, QMessageBox::Ok);
                });
                preview->BPrint->click();
            }
        });
        dialog->BPreview->click();
    };
    WhenShown<TPdfReportWnd>(dialogStep);
    window->APdf->trigger();

    EXPECT_EQ(showings, 2);
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(shownBoxes, std::vector<std::string>{"Report has been successfully exported."});
    const TMySettings& page = window->Services().Settings;
    // The settings keep the paper upright, 148 x 210, and the turn in a flag of its own; only the
    // written page has the sides swapped.
    EXPECT_TRUE(page.PdfReportLandscape);
    EXPECT_EQ(page.PdfReportPaperWidth, 148);
    EXPECT_EQ(page.PdfReportPaperHeight, 210);
    const QString path = QString::fromStdString(file);
    ASSERT_TRUE(std::filesystem::exists(file));
    // 210 x 148 mm in points.
    const auto [width, height] = PageSizePoints(layouttest::PdfInfo(path, "Page size"));
    // A point is 1/72 inch, so the page is 595.3 x 419.5 points. One point of tolerance absorbs
    // rounding in the writer.
    EXPECT_NEAR(width, 210 / 25.4 * 72, 1.0);
    EXPECT_NEAR(height, 148 / 25.4 * 72, 1.0);
    EXPECT_EQ(layouttest::PdfInfo(path, "Title"), "Lista kontrahentów");
    const QString text = layouttest::RunTool("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(text.contains(QString::fromUtf8("Alfa Spółka"))) << text.toStdString();
    // The city column was unticked in the dialog, so its values must not reach the file.
    EXPECT_FALSE(text.contains(QString::fromUtf8("Kraków")));
    // Leaves a picture for viewing; nothing is checked on it. With -singlefile the name gets no
    // page number.
    layouttest::RunTool("pdftoppm", {"-png", "-r", "50", "-singlefile", path,
                                     QString::fromUtf8(ZELMORA_SCREENSHOT_DIR) + "/pdf_report"});
}

// Saves straight from the dialog with the page settings left alone, which gives upright A4.
TEST_F(PdfReportOutputTest, SaveAtOnceInPortraitA4AndOpenTheFile) {
    const std::string file = DataFolder + "/od-razu.pdf";
    std::filesystem::remove(file);
    WhenShown<TPdfReportWnd>([&](TPdfReportWnd* dialog) {
        dialog->SetFileName(QString::fromStdString(file));
        // With this ticked the saved file is handed to the file opener, and no message box comes
        // up.
        dialog->CBShowSaved->setChecked(true);
        dialog->BSave->click();
    });
    window->APdf->trigger();
    EXPECT_TRUE(shownBoxes.empty());
    EXPECT_EQ(opened, std::vector<std::string>{file});
    const auto [width, height] =
        PageSizePoints(layouttest::PdfInfo(QString::fromStdString(file), "Page size"));
    // A4 in points: 210 / 25.4 x 72 = 595.276 and 297 / 25.4 x 72 = 841.89.
    EXPECT_NEAR(width, 595.276, 1.0);
    EXPECT_NEAR(height, 841.89, 1.0);
}
