// The print dialog of payment documents: the prepared-forms option starts
// from the setting and never changes it; the range is read back after the
// dialog closed.

#include "editors/print_payment_docs_wnd.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "shell/settings/my_settings.h"
#include "windows/gui_test_support.h"

namespace {

TEST(PrintPaymentDocsWnd, PrintOnFormStartsFromTheSettingAndNeverWritesItBack) {
    for (bool setting : {false, true}) {
        SCOPED_TRACE(setting);
        TMySettings settings;
        settings.RemittancePrintOnForm = setting;
        TMySettings* previous = SetSettings(&settings);
        TPrintPaymentDocsWnd dialog;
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
        EXPECT_EQ(settings.RemittancePrintOnForm, setting);
        // Shown again, it starts from the setting once more.
        dialog.show();
        EXPECT_EQ(dialog.CBPrintOnForm->isChecked(), setting);
        SaveScreenshot(&dialog, "print_payment_docs_wnd");
        dialog.hide();
        SetSettings(previous);
    }
}

}  // namespace
