// The numbering-templates window against the real numbering service with a
// fixed clock: the live example, padding, Cancel and OK, the working copy
// that reaches the settings only through SaveToSettings, and a failing
// request.

#include "editors/seq_no_templates_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "database/app_server_fixture.h"
#include "database/run_database.h"
#include "editors/editors_registration.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/in_process_server.h"
#include "support/test_clock.h"
#include "support/window_services.h"
#include "ui_seq_no_templates_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// 2026-03-02 10:00.
constexpr TDateTime kTemplatesNow = 46083.0 + 10.0 / 24.0;

// Drives one window, built over the fixture's own settings, through simulated keys and clicks, and
// compares the controls with its working copy and the settings. The tests read templates in three
// places that must not be confused: FSettings, the copy returned by Working(), and the entry for
// the chosen kind returned by SelectedTemplate(). The examples come from the numbering service, so
// they depend on the fixed clock and on requests that the window's database answers. Steps that
// need the window open go through RunModal.
class SeqNoTemplatesWnd : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        // FSettings has to be the run's settings before the window is built, so that the templates
        // it starts with are the ones the tests later compare.
        SetSettings(&FSettings);
        FWindow = std::make_unique<TSeqNoTemplatesWnd>(TestWindowServices());
        GLS_UpdateMe(FWindow.get());
        FUi = FWindow->FUi.get();
    }
    // The window goes first, while the settings and the fixed clock it worked with still exist.
    void TearDown() override { FWindow.reset(); }

    // Shows the window as the settings page does (modal), runs `steps` in
    // it and closes it with `button`; the dialog's result.
    int RunModal(const std::function<void()>& steps, const char* button) {
        // Queued before exec(), which blocks until the dialog closes; the steps and the final
        // click therefore run inside the dialog's own event loop. A failed EXPECT in the steps
        // does not stop them, so the click still ends exec().
        WhenModalShows([this, steps, button](QWidget*) {
            steps();
            QTest::mouseClick(FWindow->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        return FWindow->exec();
    }
    // A click on the padding switch's box.
    void ClickPadding() {
        // Without a position the click would land in the middle of the widget, which can lie
        // beyond the box and its label, where a check box ignores it.
        QTest::mouseClick(FUi->CBLPadding, Qt::LeftButton, {},
                          QPoint(6, FUi->CBLPadding->height() / 2));
    }
    // Takes the position in the list, not the document type: index 4 is type 7 and index 11 is
    // type 12, as the first test's table shows.
    void SelectKind(int index) { FUi->CBDocumentType->setCurrentIndex(index); }
    QString Example() const { return FUi->EExample->text(); }

    TClockAt FNow{TestClock(), kTemplatesNow};
    TMySettings FSettings;
    std::unique_ptr<TSeqNoTemplatesWnd> FWindow;
    // Borrowed from FWindow, so it must not be used after TearDown.
    Ui::SeqNoTemplatesWnd* FUi = nullptr;
};

TEST_F(SeqNoTemplatesWnd, TwelveKindsInOrderAndTheFirstShownWithItsExample) {
    ASSERT_EQ(FUi->CBDocumentType->count(), 12);
    // The document types in display order, which is not numeric: type 9 sits fourth, and type 4
    // comes after 7 and 5.
    const int kinds[] = {1, 2, 3, 9, 7, 5, 4, 6, 8, 10, 11, 12};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(FUi->CBDocumentType->itemData(i).toInt(), kinds[i]) << i;
    EXPECT_EQ(FUi->CBDocumentType->itemText(3), "Margin invoice");
    EXPECT_EQ(FUi->CBDocumentType->itemText(11), "Payment receipt (outgoing)");
    // The masks the numbering replaces, each shown with single "#".
    EXPECT_TRUE(FUi->LFixedRemark->text().contains("#D#, #DD#, #M#, #MM#, #YY# or #YYYY#"))
        << FUi->LFixedRemark->text().toStdString();

    RunModal(
        [&] {
            EXPECT_EQ(FUi->CBDocumentType->currentIndex(), 0);
            EXPECT_EQ(FUi->EPrefix->text(), "FV/");
            EXPECT_EQ(FUi->ESuffix->text(), "/#MM#/#RRRR#");
            EXPECT_FALSE(FUi->CBLPadding->isChecked());
            EXPECT_FALSE(FUi->ELPadding->isEnabled());
            // Prefix "FV/", counter 1, then the suffix with #MM# as 03 and #RRRR# as 2026, both
            // from the fixed clock.
            EXPECT_EQ(Example(), "FV/1/03/2026");
            SelectKind(10);
            EXPECT_EQ(FUi->EPrefix->text(), "KP/");
            EXPECT_EQ(Example(), "KP/1/03/2026");
            SaveScreenshot(FWindow.get(), "seq_no_templates_wnd");
        },
        "BCancel");
}

TEST_F(SeqNoTemplatesWnd, TheExampleFollowsEveryKeystrokeAndEveryStepOfThePadding) {
    RunModal(
        [&] {
            FUi->EPrefix->setFocus();
            // Puts the cursor at the end with nothing selected, so the typed "A" extends "FV/" to
            // "FV/A" instead of replacing it.
            FUi->EPrefix->end(false);
            QTest::keyClicks(FUi->EPrefix, "A");
            EXPECT_EQ(Example(), "FV/A1/03/2026");
            QTest::keyClick(FUi->EPrefix, Qt::Key_Backspace);
            EXPECT_EQ(Example(), "FV/1/03/2026");
            FUi->ESuffix->selectAll();
            // The leading space is deliberate: it has to survive into the template and the
            // example, giving "FV/1 26".
            QTest::keyClicks(FUi->ESuffix, " #YY#");
            EXPECT_EQ(FWindow->SelectedTemplate()->Suffix, " #YY#");  // not trimmed
            EXPECT_EQ(Example(), "FV/1 26");

            ClickPadding();
            EXPECT_TRUE(FUi->ELPadding->isEnabled());
            // Checking the box stores the up-down's position, here 1. A width of 1 adds no zeros;
            // the two steps up make it 2 and 3, hence "01" and "001".
            EXPECT_EQ(FWindow->SelectedTemplate()->Width, 1);
            FUi->ELPadding->setFocus();
            QTest::keyClick(FUi->ELPadding, Qt::Key_Up);
            EXPECT_EQ(Example(), "FV/01 26");
            QTest::keyClick(FUi->ELPadding, Qt::Key_Up);
            EXPECT_EQ(Example(), "FV/001 26");
            EXPECT_EQ(FWindow->SelectedTemplate()->Width, 3);

            // Unchecked stores 0 while the up-down keeps its position;
            // checked again stores the position.
            ClickPadding();
            EXPECT_EQ(FWindow->SelectedTemplate()->Width, 0);
            EXPECT_EQ(FUi->ELPadding->value(), 3);
            EXPECT_FALSE(FUi->ELPadding->isEnabled());
            EXPECT_EQ(Example(), "FV/1 26");
            ClickPadding();
            EXPECT_EQ(FWindow->SelectedTemplate()->Width, 3);
            EXPECT_EQ(Example(), "FV/001 26");
        },
        "BOK");
    EXPECT_EQ(FWindow->result(), QDialog::Accepted);
}

TEST_F(SeqNoTemplatesWnd, CancelRestoresEveryEditedKind) {
    TSerialNoTemplates before;
    // Taken before any edit, as a separate object to compare with once the dialog is closed.
    before.Copy(*FSettings.SerialNoTemplates);
    const int result = RunModal(
        [&] {
            QTest::keyClicks(FUi->EPrefix, "X");
            // Moving to another kind must not make the edits of the previous one final: Cancel has
            // to undo a prefix, a suffix with a width, and another prefix in three different
            // templates.
            SelectKind(4);
            QTest::keyClicks(FUi->ESuffix, "Y");
            ClickPadding();
            SelectKind(11);
            QTest::keyClicks(FUi->EPrefix, "Z");
        },
        "BCancel");
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(FWindow->Working().Count(), before.Count());
    for (int i = 0; i < before.Count(); ++i) {
        const TSerialNoTemplate* now = FWindow->Working().getPointer(i);
        const TSerialNoTemplate* was = before.getPointer(i);
        EXPECT_EQ(now->DocumentType, was->DocumentType);
        EXPECT_EQ(now->Prefix, was->Prefix) << i;
        EXPECT_EQ(now->Suffix, was->Suffix) << i;
        EXPECT_EQ(now->Width, was->Width) << i;
    }
    // Shown again, the controls show the restored template.
    RunModal([&] { EXPECT_EQ(FUi->EPrefix->text(), "KW/"); }, "BCancel");
}

TEST_F(SeqNoTemplatesWnd, OkKeepsTheEditsInTheWorkingCopyUntilSaveToSettings) {
    RunModal(
        [&] {
            SelectKind(5);  // correcting invoice
            FUi->EPrefix->selectAll();
            QTest::keyClicks(FUi->EPrefix, "KOR/");
        },
        "BOK");
    // OK alone leaves the settings as they were; the new prefix is so far in the working copy, and
    // SaveToSettings carries it over.
    EXPECT_EQ(FSettings.SerialNoTemplates->FindByType(5)->Prefix, "FK/");
    EXPECT_EQ(FWindow->Working().FindByType(5)->Prefix, "KOR/");
    FWindow->SaveToSettings();
    EXPECT_EQ(FSettings.SerialNoTemplates->FindByType(5)->Prefix, "KOR/");
    // A kind that was not edited comes through the save unchanged.
    EXPECT_EQ(FSettings.SerialNoTemplates->FindByType(1)->Prefix, "FV/");

    // Loading from the settings replaces the working copy.
    FSettings.SerialNoTemplates->FindByType(5)->Prefix = "K/";
    FWindow->LoadFromSettings();
    EXPECT_EQ(FWindow->Working().FindByType(5)->Prefix, "K/");
}

TEST_F(SeqNoTemplatesWnd, AFailedExampleRequestIsShownAndTheWindowStaysOpen) {
    QString shown;
    QTimer answer;
    // The error box runs its own event loop and holds up the keystroke that caused it, so a timer
    // has to answer it from within that loop. The texts are added up in case more than one box
    // appears.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QMessageBox* box = TakeBoxToAnswer()) {
            shown += box->text();
            box->accept();
        }
    });
    answer.start(10);
    RunModal(
        [&] {
            // The window's database answers every request with a failure
            // while the prefix is typed.
            TInProcessServer failing;
            failing.Answer = [](const Network::TPostArray&, Network::TReplyWriter& writer) {
                writer.WriteFail(7, u"The numbering is not available.");
            };
            {
                // The inner block confines the failing server to the one keystroke. It is declared
                // after `failing`, so it is gone before the server it points to.
                const TClientServedBy served(TestWindowServices().Database.Client(), failing);
                QTest::keyClicks(FUi->EPrefix, "Q");
            }
            EXPECT_FALSE(failing.Requests.empty());
            EXPECT_TRUE(FWindow->isVisible());
            // The typed prefix is kept even though its example failed, and the example is emptied
            // instead of still showing the number for the old prefix.
            EXPECT_EQ(FWindow->SelectedTemplate()->Prefix, "FV/Q");
            EXPECT_EQ(Example(), "");
        },
        "BOK");
    EXPECT_TRUE(shown.contains("The numbering is not available.")) << shown.toStdString();
    EXPECT_EQ(FWindow->Working().FindByType(1)->Prefix, "FV/Q");
}

TEST_F(SeqNoTemplatesWnd, TheDocumentsPageOpensItAndStoresTheTemplatesWithTheSettings) {
    RegisterEditorWindows();
    // Set before LoadSettings fills the page; the templates button is expected to be enabled in
    // this mode.
    FSettings.SerialNoMode = 2;
    FSettings.SerialNoTemplatesHint = false;
    TSettingsPageDocuments page(TestWindowServices());
    page.LoadSettings();
    auto* button = page.findChild<QPushButton*>("BSerialNoTemplates");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QString example;
    WhenModalShows([&](QWidget* modal) {
        // The dialog is taken from the modal the page opened, not from FWindow. The result of the
        // example check is carried out in a variable and compared after the click returns.
        auto* window = dynamic_cast<TSeqNoTemplatesWnd*>(modal);
        ASSERT_NE(window, nullptr);
        example = window->FUi->EExample->text();
        window->FUi->ESuffix->selectAll();
        QTest::keyClicks(window->FUi->ESuffix, "/#YYYY#");
        QTest::mouseClick(window->FUi->BOK, Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(example, "FV/1/03/2026");
    // The dialog's OK has not touched the settings yet; the new suffix arrives with the page's own
    // SaveSettings.
    EXPECT_EQ(FSettings.SerialNoTemplates->FindByType(1)->Suffix, "/#MM#/#RRRR#");
    page.SaveSettings();
    EXPECT_EQ(FSettings.SerialNoTemplates->FindByType(1)->Suffix, "/#YYYY#");
}

}  // namespace
