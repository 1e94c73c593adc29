// The option combo frames and the copy-headers frame: the value tables in
// both directions, values without an item, the change notifications, enabling,
// and the frames hosted by the real settings pages.

#include "editors/option_frames.h"
#include "database/app_server_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/copy_headers_frame.h"
#include "editors/editors_registration.h"
#include "editors/invoice_mode_windows.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Checks combo frames that stand for numeric codes, first alone and then inside the settings
// pages. FrameCases lists, per frame, the code behind each item, and one loop runs every row
// through SetValue, the combo's index and GetValue. Further tests cover notifications, enabling,
// the payment date, the copy count and the hint window. The page tests write codes into FSettings,
// which the fixture has handed to SetSettings, let LoadSettings carry them to the frames, change
// selections and read the codes back after SaveSettings. The frames must be registered before a
// page is built.
struct TFrameCase {
    const char* name;
    std::function<std::unique_ptr<TOptionComboFrame>()> make;
    std::vector<int> values;   // the code of item i
    int none;                  // answered with nothing selected
    std::vector<int> ignored;  // codes without an item
    // One item's English text and the code it stands for.
    int textIndex;
    const char* text;
};

// Wraps the construction instead of a frame, so that the table can hold frames of different
// classes under one type and each run gets a fresh one with nothing selected.
template <typename TFrame>
std::function<std::unique_ptr<TOptionComboFrame>()> Maker() {
    return [] { return std::make_unique<TFrame>(); };
}

// The position in the list of codes is the item's index, and the two often differ: in {1, 3, 2, 0}
// of DiscountType, code 3 is item 1 and code 0 is item 3. The answer for "nothing selected" may
// also be the code of a real item, as 7 is for PaymentMode, or of none, as 100 is for VatRRFund2,
// so GetValue alone cannot tell whether something is selected.
std::vector<TFrameCase> FrameCases() {
    return {
        {"Territoriality",
         Maker<TTerritorialityFrame>(),
         {0, 1, 2},
         0,
         {3, -1, 100},
         1,
         "intra-Community"},
        {"PaymentMode",
         Maker<TPaymentModeFrame>(),
         {0, 1, 2, 3, 4, 5, 6, 7},
         7,
         {8, -1},
         6,
         "compensation"},
        {"DiscountType", Maker<TDiscountTypeFrame>(), {1, 3, 2, 0}, 0, {4, -1}, 3, "turned off"},
        {"VatRRFund",
         Maker<TVatRRFundFrame>(),
         {100, 0, 1, 2, 3, 4, 5, 6, 7, 8},
         100,
         {9, 99, -1},
         0,
         "do not compensate"},
        {"VatRRFund2",
         Maker<TVatRRFundFrame2>(),
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         100,
         {100, 9, -1},
         0,
         "Milk Promotion Fund"},
        {"DocumentType",
         Maker<TDocumentTypeFrame>(),
         {1, 2, 3, 9, 7, 10},
         0,
         {0, 4, 5, 6, 8, 11, 12, 13},
         3,
         "VAT margin"},
        {"RRPrintedBy", Maker<TRRPrintedByFrame>(), {0, 1}, 0, {2, -1}, 1, "supplier"},
        {"SerialNoMode", Maker<TSerialNoModeFrame>(), {0, 1, 2}, 0, {3}, 2, "automatic"},
        {"PaymentTiming", Maker<TPaymentTimingFrame>(), {0, 1, 2, 3}, 0, {4, -1}, 2, "week(s)"},
        {"RemittanceType", Maker<TRemittanceTypeFrame>(), {1, 0}, 0, {2, -1}, 0, "outgoing"},
        {"RemittancePurpose",
         Maker<TRemittancePurposeFrame>(),
         {0, 1},
         0,
         {2, -1},
         1,
         "post/courier"},
        {"RemittancePaymentMode",
         Maker<TRemittancePaymentModeFrame>(),
         {1, 0},
         0,
         {2, -1},
         1,
         "cash"},
        {"PaymentDocumentType",
         Maker<TPaymentDocumentTypeFrame>(),
         {0, 11, 12, 13},
         0,
         {7, 1, 14},
         3,
         "Remittance forms"},
        {"InvoiceMode", Maker<TInvoiceModeFrame>(), {1, 2, 3}, 7, {0, 4, 7}, 2, "mixed"},
        {"CurrencyRecalcMode",
         Maker<TCurrencyRecalcModeFrame>(),
         {1, 2, 3},
         0,
         {0, 4},
         1,
         "from net"},
    };
}

class OptionFrames : public ::testing::Test {
  protected:
    // English comes first because the tests compare item texts with English words. The settings
    // are passed by address, so what a page saves can be read straight from FSettings.
    void SetUp() override {
        UseEnglishGuiTexts();
        SetSettings(&FSettings);
    }

    // GoogleTest builds a new fixture object for each test, so codes set in one test do not reach
    // the next.
    TMySettings FSettings;
};

TEST_F(OptionFrames, EveryCodeMapsToItsItemAndBackAndCodesWithoutAnItemChangeNothing) {
    for (const TFrameCase& c : FrameCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TOptionComboFrame> frame = c.make();
        QComboBox* combo = frame->Combo();
        // An ASSERT, since the loops below use positions in the list of codes as item indices and
        // would mean nothing with a different number of items.
        ASSERT_EQ(combo->count(), static_cast<int>(c.values.size()));
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(frame->GetValue(), c.none);
        // Codes without an item leave "nothing selected" as it is.
        for (int value : c.ignored) {
            frame->SetValue(value);
            EXPECT_EQ(combo->currentIndex(), -1) << value;
        }
        // Goes through both directions for each item: the code selects index i, and index i
        // answers with the same code. For DocumentType, 9 selects index 3 and is read back as 9.
        for (size_t i = 0; i < c.values.size(); ++i) {
            frame->SetValue(c.values[i]);
            EXPECT_EQ(combo->currentIndex(), static_cast<int>(i)) << c.values[i];
            EXPECT_EQ(frame->GetValue(), c.values[i]);
        }
        // ... and any selection as it is.
        frame->SetValue(c.values[0]);
        for (int value : c.ignored) {
            frame->SetValue(value);
            EXPECT_EQ(frame->GetValue(), c.values[0]) << value;
        }
        EXPECT_EQ(combo->itemText(c.textIndex), QString::fromUtf8(c.text));
        // Selects through the combo instead of SetValue, so the answer has to come from the
        // current index and not from a code remembered earlier.
        combo->setCurrentIndex(c.textIndex);
        EXPECT_EQ(frame->GetValue(), c.values[static_cast<size_t>(c.textIndex)]);
    }
}

// Counts the two notifications separately. SetValue(2) calls the handler once and emits no signal;
// setting 2 again does neither; the Down key then raises both, which leaves the signal at 1 and
// the handler at 2. Code that must not react to values set by the program should use the signal.
TEST_F(OptionFrames, TheChangeSignalComesFromTheUserTheTargetHandlerAlsoFromSetValue) {
    TPaymentModeFrame frame;
    frame.show();
    int handled = 0;
    frame.SetOnChange([&] { ++handled; });
    QSignalSpy changed(&frame, &TOptionComboFrame::Changed);
    frame.SetValue(2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(handled, 1);
    frame.SetValue(2);  // no change of the selection
    EXPECT_EQ(handled, 1);

    frame.Combo()->setFocus();
    // The codes of this frame equal the item indices, so one step down from code 2 gives 3.
    QTest::keyClick(frame.Combo(), Qt::Key_Down);
    EXPECT_EQ(frame.GetValue(), 3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(handled, 2);
}

TEST_F(OptionFrames, EnablingTheFrameEnablesItsControlsAndFocusGoesToTheCombo) {
    TInvoiceModeFrame frame;
    frame.show();
    // A window that is not yet on screen cannot take the keyboard focus, which the end of this
    // test depends on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.SetEnabled(false);
    EXPECT_FALSE(frame.GetEnabled());
    EXPECT_FALSE(frame.Combo()->isEnabled());
    EXPECT_FALSE(frame.SBHint->isEnabled());
    frame.SetEnabled(true);
    EXPECT_TRUE(frame.Combo()->isEnabled());
    frame.setFocus();
    // The focus is given to the frame and must arrive in its combo. Activation by the window
    // system may take a moment, hence the wait instead of an immediate check.
    EXPECT_TRUE(WaitUntil([&] { return frame.Combo()->hasFocus(); }));
}

TEST_F(OptionFrames, TheDateOfThePaymentTimingReplacesTheFirstItemButNotTheSelection) {
    TPaymentTimingFrame frame;
    frame.SetValue(2);
    // Zero means that there is no date, and the first item then keeps its general word.
    frame.SetDate(0.0);
    EXPECT_EQ(frame.Combo()->itemText(0), "date");
    // The number counts days from 30 December 1899. The expected text comes from FormatShortDate,
    // so it follows the date format in force instead of a fixed spelling.
    frame.SetDate(40983.0);  // 15 March 2012
    EXPECT_EQ(frame.Combo()->itemText(0), FormatShortDate(QDate(2012, 3, 15)));
    EXPECT_EQ(frame.GetValue(), 2);
    EXPECT_EQ(frame.GetDate(), 40983.0);
    // Translating the items anew keeps the date.
    GLS_UpdateMe(&frame);
    // Item 0 has to show the date again after the translation, while item 1 shows its ordinary
    // translated text.
    EXPECT_EQ(frame.Combo()->itemText(0), FormatShortDate(QDate(2012, 3, 15)));
    EXPECT_EQ(frame.Combo()->itemText(1), "day(s)");
}

// The count belongs to variant 0, "original + copy"; for variants 1 to 6 the field and its label
// are disabled. A count of 0 is raised to 1.
TEST_F(OptionFrames, CopyCountOnlyForOriginalAndCopiesAndHiddenOnRequest) {
    TCopyHeadersFrame frame;
    EXPECT_EQ(frame.GetCopyCount(), 1);
    frame.SetCopyCount(0);
    EXPECT_EQ(frame.GetCopyCount(), 1);  // at least one
    for (int variant = 0; variant < 7; ++variant) {
        frame.SetValue(variant);
        EXPECT_EQ(frame.GetValue(), variant);
        EXPECT_EQ(frame.ECopyCount->isEnabled(), variant == 0) << variant;
        EXPECT_EQ(frame.LCopyCount->isEnabled(), variant == 0) << variant;
    }
    // The loop ended with variant 6, so an unknown code leaves 6 selected, as in the other frames.
    frame.SetValue(7);  // no such variant
    EXPECT_EQ(frame.GetValue(), 6);
    EXPECT_EQ(frame.CBCopies->itemText(0), "original + copy");
    // isHidden is used because the frame is never shown: isVisible would be false for every child
    // here, whereas isHidden reports only what was hidden explicitly.
    EXPECT_FALSE(frame.ECopyCount->isHidden());
    frame.SetCountVisible(false);
    EXPECT_TRUE(frame.ECopyCount->isHidden());
    EXPECT_TRUE(frame.LCopyCount->isHidden());
    frame.SetCountVisible(true);
    EXPECT_FALSE(frame.ECopyCount->isHidden());
    // Returns from variant 6 to the one that has a count, and shows that SetVariant and GetVariant
    // work on the same selection as SetValue and GetValue.
    frame.SetVariant(0);
    frame.SetCopyCount(3);
    EXPECT_EQ(frame.GetVariant(), 0);
    EXPECT_EQ(frame.GetCopyCount(), 3);
}

TEST_F(OptionFrames, TheHintButtonOpensTheInformationWindow) {
    TInvoiceModeFrame frame;
    frame.show();
    QString shown;
    // Has to be set up before the click, because a modal window keeps control until it is closed.
    // The callback notes the window's name and then sends Escape, which lets the click return. If
    // no window came, the name would stay empty and the check would fail.
    WhenModalShows([&](QWidget* modal) {
        shown = modal->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::mouseClick(frame.SBHint, Qt::LeftButton);
    EXPECT_EQ(shown, "InvoiceModeInfoWnd");
}

// The real sale, invoices and documents pages with the registered frames.
TEST_F(OptionFrames, SettingsPagesHostTheFramesAndCarryTheStoredDefaults) {
    // Comes before the pages are constructed, because the pages look for registered frames when
    // they are built.
    RegisterEditorWindows();
    FSettings.Teritoriality = 2;
    // The stored codes are not item positions throughout: discount type 3 is item 1, document type
    // 9 is item 3 and fund 4 is item 5. A page that passed the code on as an index would show the
    // wrong text.
    FSettings.PaymentType = 1;
    FSettings.PaymentTiming = 3;
    FSettings.DiscountType = 3;
    FSettings.CompensateVatRRFund = true;
    FSettings.VatRRFund = 4;
    FSettings.Type = 9;
    FSettings.DefaultPages = 0;
    FSettings.CopyCount = 2;
    FSettings.DefaultRRInvPrintedBy = 1;
    FSettings.InvoiceMode = 2;
    FSettings.SerialNoMode = 2;

    TSettingsPageSales sales(TestWindowServices());
    TSettingsPageInvoices invoices(TestWindowServices());
    sales.LoadSettings();
    invoices.LoadSettings();
    // Finds a frame by its object name anywhere below the page. It reports with EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    auto combo = [](QWidget* page, const char* frame) {
        auto* found = page->findChild<TOptionComboFrame*>(frame);
        EXPECT_NE(found, nullptr) << frame;
        return found != nullptr ? found->Combo() : nullptr;
    };
    EXPECT_EQ(combo(&sales, "TerritorialityFrame")->currentText(), "export");
    EXPECT_EQ(combo(&sales, "PaymentModeFrame")->currentText(), "bank transfer");
    EXPECT_EQ(combo(&sales, "PaymentTimingFrame")->currentText(), "month(s)");
    EXPECT_EQ(combo(&sales, "DiscountTypeFrame")->currentText(), "on each product sold");
    EXPECT_EQ(combo(&sales, "VatRRFundFrame")->currentText(), "Sheep Meat Promotion Fund");
    EXPECT_EQ(combo(&invoices, "DocumentTypeFrame")->currentText(), "VAT margin");
    EXPECT_EQ(combo(&invoices, "RRPrintedByFrame")->currentText(), "supplier");
    EXPECT_EQ(combo(&invoices, "InvoiceModeFrame")->currentText(), "gross only");
    auto* copies = invoices.findChild<TCopyHeadersFrame*>("CopyHeadersFrame");
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->GetCopyCount(), 2);
    // The page's row and the frame's count do not both say "Copies:".
    int copiesLabels = 0;
    // The search also goes into nested widgets, so it would count a label of the page's row and
    // one inside the frame alike.
    for (const QLabel* label : invoices.findChildren<QLabel*>())
        copiesLabels += label->text() == "Copies:" ? 1 : 0;
    EXPECT_EQ(copiesLabels, 1);

    // The user picks "do not compensate" and another discount type.
    combo(&sales, "VatRRFundFrame")->setCurrentIndex(0);
    // Item 3 of this frame is code 0, "turned off", which is the value expected after saving.
    combo(&sales, "DiscountTypeFrame")->setCurrentIndex(3);
    sales.SaveSettings();
    // "Do not compensate" is no fund the settings file keeps: the fund
    // stays, so that the file reads back what the settings hold.
    EXPECT_EQ(FSettings.VatRRFund, 4);
    // Item 0 of the fund frame has the code 100. It is kept as this flag being false, while the
    // fund number stays at the 4 set above.
    EXPECT_FALSE(FSettings.CompensateVatRRFund);
    EXPECT_EQ(FSettings.DiscountType, 0);
    // A frame nobody touched must write back the code it was given.
    EXPECT_EQ(FSettings.Teritoriality, 2);
    copies->SetVariant(2);
    invoices.SaveSettings();
    EXPECT_EQ(FSettings.DefaultPages, 2);
    EXPECT_EQ(FSettings.Type, 9);
    EXPECT_EQ(FSettings.InvoiceMode, 2);

    TSettingsPageDocuments documents(TestWindowServices());
    documents.LoadSettings();
    EXPECT_EQ(combo(&documents, "SerialNoModeFrame")->currentText(), "automatic");
    auto* templatesButton = documents.findChild<QPushButton*>("BSerialNoTemplates");
    ASSERT_NE(templatesButton, nullptr);
    EXPECT_TRUE(templatesButton->isEnabled());
    SaveScreenshot(&sales, "settings_page_sales");
    SaveScreenshot(&invoices, "settings_page_invoices");
}

// The page of payment documents with the three remittance frames: the
// settings hold the form's own codes, and the purpose is off while the
// seller pays.
TEST_F(OptionFrames, ThePaymentDocumentsPageHostsTheRemittanceFrames) {
    // The type and the payment mode list code 1 before code 0. Type 1 is therefore item 0,
    // "outgoing", and payment mode 0 is item 1, "cash", as the checks after loading expect.
    RegisterEditorWindows();
    FSettings.RemittanceType = 1;
    FSettings.RemittancePurpose = 1;
    FSettings.RemittancePaymentMode = 0;
    TSettingsPageSlips page(TestWindowServices());
    page.LoadSettings();
    auto frame = [&](const char* name) {
        auto* found = page.findChild<TOptionComboFrame*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    TOptionComboFrame* type = frame("RemittanceTypeFrame");
    TOptionComboFrame* purpose = frame("RemittancePurposeFrame");
    TOptionComboFrame* mode = frame("RemittancePaymentModeFrame");
    // All three pointers are checked together before the first use, as the lookup above only
    // records a failure and goes on.
    ASSERT_TRUE(type != nullptr && purpose != nullptr && mode != nullptr);
    EXPECT_EQ(type->Combo()->currentText(), "outgoing");
    EXPECT_EQ(mode->Combo()->currentText(), "cash");
    EXPECT_FALSE(purpose->Combo()->isEnabled());

    // Incoming: the purpose can be chosen; the codes go back unchanged.
    type->Combo()->setCurrentIndex(1);
    // Selecting an item from code does not emit activated, which Qt keeps for a choice made by the
    // user. It is emitted by hand here so that the page reacts and updates the purpose.
    type->Combo()->activated(1);
    EXPECT_TRUE(purpose->Combo()->isEnabled());
    purpose->Combo()->setCurrentIndex(1);
    // Item 0 is code 1, so the payment mode changes from the loaded 0 to 1, just as item 1 of the
    // type is saved as 0.
    mode->Combo()->setCurrentIndex(0);
    page.SaveSettings();
    EXPECT_EQ(FSettings.RemittanceType, 0);
    EXPECT_EQ(FSettings.RemittancePurpose, 1);
    EXPECT_EQ(FSettings.RemittancePaymentMode, 1);

    // Back to outgoing: a seller's payment is never postal.
    type->Combo()->setCurrentIndex(0);
    type->Combo()->activated(0);
    EXPECT_FALSE(purpose->Combo()->isEnabled());
    // The save before this one stored purpose 1, so the 0 expected below shows that going back to
    // outgoing clears the purpose and does not merely disable its combo.
    page.SaveSettings();
    EXPECT_EQ(FSettings.RemittanceType, 1);
    EXPECT_EQ(FSettings.RemittancePurpose, 0);
    page.show();
    SaveScreenshot(&page, "settings_page_slips");
}

}  // namespace
