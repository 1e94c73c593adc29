// The print dialog of payment documents: the prepared-forms option starts
// from the setting and never changes it; the range is read back after the
// dialog closed; a sheet below A4 keeps the dialog open.

#include "editors/print_payment_docs_wnd.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "editor_fixture.h"
#include "recording_output.h"
#include "shell/settings/my_settings.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// The dialog is made with the services of the test's run, whose settings
// are the fixture's.
class PrintPaymentDocsWnd : public EditorTest {};

TEST_F(PrintPaymentDocsWnd, PrintOnFormStartsFromTheSettingAndNeverWritesItBack) {
    for (bool setting : {false, true}) {
        SCOPED_TRACE(setting);
        settings_.RemittancePrintOnForm = setting;
        TPrintPaymentDocsWnd dialog(TestWindowServices());
        EXPECT_TRUE(dialog.GetSelectedOnly());
        dialog.show();
        EXPECT_EQ(dialog.CBPrintOnForm->isChecked(), setting);
        dialog.CBPrintOnForm->click();
        dialog.RBAll->click();
        QTest::mouseClick(dialog.BPrint, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.GetPrintOnForm(), !setting);
        EXPECT_FALSE(dialog.GetSelectedOnly());
        EXPECT_EQ(settings_.RemittancePrintOnForm, setting);
        // Shown again, it starts from the setting once more.
        dialog.show();
        EXPECT_EQ(dialog.CBPrintOnForm->isChecked(), setting);
        SaveScreenshot(&dialog, "print_payment_docs_wnd");
        dialog.hide();
    }
}

TEST_F(PrintPaymentDocsWnd, ASheetBelowA4KeepsTheDialogOpenWithTheMessage) {
    UseEnglishGuiTexts();
    const TInstalledRecordingOutput installed;
    installed.output->sheet = std::make_shared<TSheetMm>(148, 210);
    {
        TPrintPaymentDocsWnd dialog(TestWindowServices());
        dialog.show();
        {
            TBoxAnswers boxes;
            QTest::mouseClick(dialog.BPrint, Qt::LeftButton);
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0],
                      "Select A4 or larger paper size to print a payment document.");
        }
        EXPECT_TRUE(dialog.isVisible());
        // An A4 sheet chosen meanwhile lets it close with the print result.
        installed.output->sheet = std::make_shared<TSheetMm>(210, 297);
        TBoxAnswers boxes;
        QTest::mouseClick(dialog.BPrint, Qt::LeftButton);
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        dialog.show();
        QTest::mouseClick(dialog.BCancel, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

}  // namespace
