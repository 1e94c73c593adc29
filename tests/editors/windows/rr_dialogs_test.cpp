// The RR invoice's dialogs: the promotion funds under a comma locale and the
// additional settings (issuer, duplicate date, calculation mode, copies).

#include "editors/rr_dialogs.h"
#include "database/app_server_fixture.h"
#include "framework/core/display_numbers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <string>
#include <vector>

#include "editors/copy_headers_frame.h"
#include "editors/option_frames.h"
#include "framework/core/number_conventions.h"
#include "model/rr_invoice.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/window_translation.h"
#include "support/comma_locale.h"
#include "support/window_services.h"
#include "ui_funds_wnd.h"
#include "ui_rr_advanced_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// Each test gets a fresh fixture, so it starts from a default invoice and default settings.
// FLocale is declared first, so it is built before the settings and the invoice and outlives both.
class RRDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        UseEnglishGuiTexts();
        // The registered settings are the fixture's own object, not a copy made here, so they have
        // to live as long as a test can use them.
        SetSettings(&FSettings);
    }

    TCommaLocale FLocale;
    TMySettings FSettings;
    TRRInvoice FInvoice;
};

// The fields are read twice, first as the window sets itself up and then after LoadFunds has
// filled them from a default invoice, and both must agree. The percent field shows the stored
// fraction times 100, so 0.001 reads "0,1".
TEST_F(RRDialogs, FundDefaultsShowInTheUserLocaleWithoutTrailingZeros) {
    TFundsWnd window;
    GLS_UpdateMe(&window);
    EXPECT_EQ(window.FUi->ENetPercent->text(), "0,1");
    EXPECT_EQ(window.FUi->EPerUnitRate->text(), "0,001");
    window.Invoice = &FInvoice;
    window.LoadFunds();
    EXPECT_EQ(window.FUi->ENetPercent->text(), "0,1");
    EXPECT_EQ(window.FUi->EPerUnitRate->text(), "0,001");
    EXPECT_FALSE(window.FUi->CBCompensate->isChecked());
    EXPECT_TRUE(window.FUi->RBMeasUnit->isChecked());
    EXPECT_TRUE(window.FUi->CBApproximate->isChecked());
    // Value 0 is the milk fund, the first of nine entries with indexes 0 to 8. It goes with the
    // per-unit method checked above.
    EXPECT_EQ(window.FUi->FundFrame->GetValue(), 0);
    EXPECT_EQ(window.FUi->FundFrame->Combo()->count(), 9);
    EXPECT_EQ(window.FUi->FundFrame->Combo()->itemText(8), "Fish Promotion Fund");
    EXPECT_EQ(window.FUi->RBNetValue->text(), "From total net value");
}

// A percent is stored as a fraction, so "12,3456" becomes 0.123456. A rate is stored as Money in
// ten-thousandths, so "1,2345" becomes 12345. The last case shows that a point is read as well as
// a comma and that an empty rate counts as 0.
TEST_F(RRDialogs, TypedRatesAreStoredExactlyAsFractionsAndMoneyOrRefused) {
    struct TCase {
        const char* percent;
        double fraction;
        const char* perUnit;
        Money rate;
    };
    const TCase cases[] = {
        {"0,15", 0.0015, "0,002", 20},
        {"12,3456", 0.123456, "1,2345", 12345},
        {"0.5", 0.005, "", 0},
    };
    TFundsWnd window;
    window.Invoice = &FInvoice;
    // One window and one invoice serve all the cases. The last case therefore leaves 0.005 and 0
    // in the invoice, and the refusals below compare against exactly these two values.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.percent);
        window.FUi->ENetPercent->setText(c.percent);
        window.FUi->EPerUnitRate->setText(c.perUnit);
        window.StoreFunds();
        // The comparison is exact: the stored fraction must be the same double as the literal, so
        // an error in the last bit from scaling by 100 would fail here.
        EXPECT_EQ(FInvoice.GetFundPercent(), c.fraction);
        EXPECT_EQ(FInvoice.GetFundPerUnitRate(), c.rate);
    }
    // A sign, more places than kept, a text that does not read: nothing is
    // stored, the other number included; never made positive or rounded.
    const std::pair<const char*, const char*> refused[] = {
        {"-5,12345", "0"},  {"-0,15", "0"},   {"12,34567", "0"}, {"0,3", "-0,5"},
        {"0,3", "1,23456"}, {"0,3", "1,2,3"}, {"101", "0"}};
    // Both fields take at most four decimal places, and a percent of 101 is refused too. In the
    // rows with "0,3" the percent alone would be accepted, so the unchanged 0.005 shows that both
    // texts are read before either value is written.
    for (const auto& [percent, perUnit] : refused) {
        SCOPED_TRACE(std::string(percent) + " / " + perUnit);
        window.FUi->ENetPercent->setText(percent);
        window.FUi->EPerUnitRate->setText(perUnit);
        EXPECT_THROW(window.StoreFunds(), ETypedNumber);
        EXPECT_EQ(FInvoice.GetFundPercent(), 0.005);
        EXPECT_EQ(FInvoice.GetFundPerUnitRate(), 0);
    }
}

// Switching compensation off only disables the controls. StoreFunds still writes the fund, the
// method and the percent, so these choices are not lost with the tick.
TEST_F(RRDialogs, WithoutCompensationEverythingIsDisabledAndOkStillStoresEveryValue) {
    FInvoice.GetRRData()->CompensateFund = true;
    FInvoice.GetRRData()->Fund = 3u;
    FInvoice.GetRRData()->FundMethod = static_cast<uint32_t>(kFundNetPercent);
    FInvoice.GetRRData()->FundPercent = 0.002;
    TFundsWnd window;
    window.Invoice = &FInvoice;
    window.LoadFunds();
    EXPECT_EQ(window.FUi->ENetPercent->text(), "0,2");
    EXPECT_TRUE(window.FUi->RBNetValue->isChecked());
    EXPECT_TRUE(window.FUi->FundFrame->isEnabled());

    bool disabled = false;
    // exec() returns only once the dialog is closed, so the steps are handed over beforehand and
    // run while it is open. The enabled states are gathered in a local and judged afterwards.
    WhenModalShows([&](QWidget*) {
        QTest::mouseClick(window.FUi->CBCompensate, Qt::LeftButton);
        disabled =
            !window.FUi->FundFrame->isEnabled() && !window.FUi->LMethod->isEnabled() &&
            !window.FUi->RBNetValue->isEnabled() && !window.FUi->RBMeasUnit->isEnabled() &&
            !window.FUi->ENetPercent->isEnabled() && !window.FUi->EPerUnitRate->isEnabled() &&
            !window.FUi->LNetPercent->isEnabled() && !window.FUi->LPerUnitRate->isEnabled() &&
            !window.FUi->CBApproximate->isEnabled() && window.FUi->CBCompensate->isEnabled();
        SaveScreenshot(&window, "funds_wnd");
        // setText works on a disabled field, where typing would not. The text differs from the
        // loaded "0,2", so 0.003 in the invoice proves that the disabled field was read.
        window.FUi->ENetPercent->setText("0,3");
        QTest::mouseClick(window.FUi->BOK, Qt::LeftButton);
    });
    ASSERT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(disabled);
    window.StoreFunds();
    EXPECT_FALSE(FInvoice.GetCompensateFund());
    EXPECT_EQ(FInvoice.GetFund(), 3u);
    EXPECT_EQ(FInvoice.GetFundMethod(), static_cast<uint32_t>(kFundNetPercent));
    EXPECT_DOUBLE_EQ(FInvoice.GetFundPercent(), 0.003);
}

TEST_F(RRDialogs, TheMilkFundIsPaidPerUnitEveryOtherFromTheNetValue) {
    TFundsWnd window;
    window.Invoice = &FInvoice;
    // Set before LoadFunds, because without compensation the fund list is disabled, and a disabled
    // widget takes no key presses.
    FInvoice.GetRRData()->CompensateFund = true;
    window.LoadFunds();
    window.show();
    QComboBox* funds = window.FUi->FundFrame->Combo();
    funds->setFocus();
    QTest::keyClick(funds, Qt::Key_Down);  // pork
    EXPECT_TRUE(window.FUi->RBNetValue->isChecked());
    QTest::keyClick(funds, Qt::Key_Up);  // milk
    EXPECT_TRUE(window.FUi->RBMeasUnit->isChecked());
    // Chosen again after the method was switched by hand.
    QTest::mouseClick(window.FUi->RBNetValue, Qt::LeftButton);
    EXPECT_TRUE(window.FUi->RBNetValue->isChecked());
    funds->setFocus();
    // Milk is already the current entry, so the keys leave it and come back. A method picked by
    // hand lasts only until the fund changes again.
    QTest::keyClick(funds, Qt::Key_Down);
    QTest::keyClick(funds, Qt::Key_Up);
    EXPECT_TRUE(window.FUi->RBMeasUnit->isChecked());
    window.StoreFunds();
    EXPECT_EQ(FInvoice.GetFundMethod(), static_cast<uint32_t>(kFundPerUnit));
    EXPECT_EQ(FInvoice.GetFund(), 0u);
}

// The contribution per unit is the invoice's units times the rate: a rate
// the field takes can still take it past the largest amount, and is refused
// where it was typed, with the rate these units take.
TEST_F(RRDialogs, AContributionPastTheGrossIsRefusedInTheRateField) {
    // One line of 999 999 999 units at 1.07 gross makes 1 069 999 998.93, the gross total quoted
    // in the refusal. With no other line, the largest rate per unit equals the gross price.
    auto* line = new TRRInvoiceRecord();
    FInvoice.GetRecords()->AddItem(line);
    line->GetProduct()->Name = u"Mleko";
    line->GetProduct()->Unit = u"l";
    line->GetProduct()->TaxRate = 7;
    line->GetProduct()->NetPrice = 10000;
    line->GetProduct()->GrossPrice = 10700;
    line->GetQuantity()->Quantity = 999999999.0;
    TFundsWnd window;
    window.Invoice = &FInvoice;
    window.LoadFunds();
    QString focused;
    QString selected;
    std::vector<std::string> refusals;
    WhenModalShows([&](QWidget*) {
        QTest::mouseClick(window.FUi->CBCompensate, Qt::LeftButton);
        QTest::mouseClick(window.FUi->RBMeasUnit, Qt::LeftButton);
        // Approximation has to be off for the accepted rate below: rounded to whole złoty, 1 069
        // 999 998.93 would become 1 069 999 999, which is more than the gross.
        window.FUi->CBApproximate->setChecked(false);
        // About 10^11 per unit times nearly 10^9 units is near 10^20, far past the largest amount,
        // 922 337 203 685 477.5807. The message therefore says "more than" and gives that limit
        // instead of the product.
        window.FUi->EPerUnitRate->setText("99999999999,9999");
        {
            TMessageBoxWatch boxes([](QMessageBox* box) {
                SaveScreenshot(box, "fund_past_the_gross_refused");
                box->accept();
            });
            QTest::mouseClick(window.FUi->BOK, Qt::LeftButton);
            WaitUntil([&] { return !boxes.Texts.empty(); }, 2000);
            // Copied out here because the watch and its texts end with this block.
            refusals = boxes.Texts;
        }
        // Focus and selection are read before the next setText, which would clear the selection.
        focused = window.focusWidget() != nullptr ? window.focusWidget()->objectName() : "";
        selected = window.FUi->EPerUnitRate->selectedText();
        // The greatest rate these units take is kept: all of the gross.
        window.FUi->EPerUnitRate->setText("1,07");
        QTest::mouseClick(window.FUi->BOK, Qt::LeftButton);
    });
    ASSERT_EQ(window.exec(), QDialog::Accepted);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0],
              "The promotion fund contribution (more than 922 337 203 685 477,00) would be more "
              "than the invoice's gross total (1 069 999 998,93): the amount payable after it "
              "cannot be negative. With this invoice's 999 999 999 units the largest rate per "
              "unit is 1,07.");
    EXPECT_EQ(focused, "EPerUnitRate");
    EXPECT_EQ(selected, "99999999999,9999");
    window.StoreFunds();
    // The rate 1.07 is stored as 10700 and uses up the whole gross, leaving exactly 0 to pay. A
    // contribution equal to the gross is accepted, and only a greater one is refused.
    EXPECT_EQ(FInvoice.GetFundPerUnitRate(), 10700);
    EXPECT_EQ(FInvoice.GetPayableAmount(), 0);
}

// The hidden date frame is given 41000 on purpose. StoreToDocument must leave the document's 40000
// alone while it stores the issuer and the calculation mode from the same window.
TEST_F(RRDialogs, AdvancedSettingsHideTheDuplicateDateOfANonDuplicateAndNeverWriteIt) {
    TBasicDocumentData& data = *FInvoice.GetData();
    data.PrintedBy = 1u;
    data.Duplicate = false;
    data.DuplicateDate = 40000.0;
    FInvoice.GetInvoiceData()->CalcMode = 1u;
    TRRAdvancedWnd window(TestWindowServices());
    GLS_UpdateMe(&window);
    window.Invoice = &FInvoice;
    window.LoadFromDocument();
    // isHidden is asked rather than isVisible, because no child of a window that has not been
    // shown yet counts as visible.
    EXPECT_TRUE(window.FUi->DuplicateFrame->isHidden());
    EXPECT_TRUE(window.FUi->LDuplicate->isHidden());
    EXPECT_EQ(window.FUi->PrintedByFrame->Combo()->currentText(), "supplier");
    EXPECT_EQ(window.FUi->InvoiceModeFrame->Combo()->currentText(), "net only");
    EXPECT_EQ(window.FUi->LPrintedBy->text(), "Printed by:");

    WhenModalShows([&](QWidget*) {
        window.FUi->DuplicateFrame->SetDate(41000.0);
        window.FUi->PrintedByFrame->SetValue(0);
        window.FUi->InvoiceModeFrame->SetValue(3);
        SaveScreenshot(&window, "rr_advanced_wnd");
        QTest::mouseClick(window.FUi->BOK, Qt::LeftButton);
    });
    ASSERT_EQ(window.exec(), QDialog::Accepted);
    window.StoreToDocument();
    EXPECT_EQ(data.PrintedBy.GetValue(), 0u);
    EXPECT_EQ(FInvoice.GetInvoiceData()->CalcMode.GetValue(), 3u);
    EXPECT_EQ(data.DuplicateDate.GetValue(), 40000.0);
}

TEST_F(RRDialogs, ADuplicateShowsAndStoresItsDateAndCopiesComeFromTheSettings) {
    TBasicDocumentData& data = *FInvoice.GetData();
    data.Duplicate = true;
    data.DuplicateDate = 40000.0;
    FInvoice.GetInvoiceData()->CalcMode = 9u;  // no such mode
    FSettings.DefaultPages = 0;
    FSettings.CopyCount = 3;
    TRRAdvancedWnd window(TestWindowServices());
    window.Invoice = &FInvoice;
    // The copies come from the settings passed here, not from the invoice: DefaultPages gives the
    // copy headers value 0 and CopyCount the 3 in the count field, which is shown for this choice.
    window.LoadPrintDefaults(FSettings);
    window.LoadFromDocument();
    EXPECT_FALSE(window.FUi->DuplicateFrame->isHidden());
    EXPECT_EQ(window.FUi->DuplicateFrame->GetDate(), 40000.0);
    EXPECT_EQ(window.GetCopyHeaders(), 0);
    EXPECT_EQ(window.GetCopyCount(), 3);
    EXPECT_FALSE(window.FUi->CopyHeadersFrame->ECopyCount->isHidden());
    window.FUi->DuplicateFrame->SetDate(41000.0);
    window.StoreToDocument();
    EXPECT_EQ(data.DuplicateDate.GetValue(), 41000.0);
    // A mode the frame cannot show is not replaced by "nothing selected".
    EXPECT_EQ(FInvoice.GetInvoiceData()->CalcMode.GetValue(), 9u);
}

}  // namespace
