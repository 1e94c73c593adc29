// The batch print and save dialogs and the folder picker.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <string>

#include "editors/copy_headers_frame.h"
#include "list_window_fixture.h"
#include "registers/batch_docs_wnds.h"
#include "registers/register_windows.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_folder.h"
#include "support/window_services.h"

namespace {

// Drives the batch print and save dialogs, the folder picker and EnsureSaveFolder through their
// real widgets. Settings() is the shared state: a test writes the copy defaults or the save
// directory there, shows a dialog, and reads back what the widgets or the settings hold. A modal
// call blocks until its window closes, so the answer is queued with WhenModalShows before the call
// that opens the window. Where one answer opens another modal window, the next answer is queued
// from inside the first. Folders are made below a TScratchFolder, so every path named is known to
// exist or to be missing.
class BatchDocsWndsTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        RegisterRegisterWindows();
    }
    void TearDown() override {
        DestroyKeptWindows();
        ListWindowTest::TearDown();
    }
    // Shows the dialog modally and closes it again at once.
    static void ShowOnce(QDialog& dialog) {
        // Queued before exec, which returns only after the dialog closes; in the other order
        // nothing would reject it and the test would hang.
        WhenModalShows([&](QWidget*) { dialog.reject(); });
        dialog.exec();
    }
};

TEST_F(BatchDocsWndsTest, PrintDialogResetsCopiesOnEveryShowingAndKeepsRangeAndBoxes) {
    TPrintDocsWnd dialog(TestWindowServices());
    EXPECT_TRUE(dialog.RBSelected->isChecked());
    EXPECT_TRUE(dialog.IgnoreIncomingVouchers());
    EXPECT_TRUE(dialog.IgnoreOutgoingVouchers());
    EXPECT_TRUE(dialog.IgnoreRemittanceForms());
    // Written after the dialog was built, so the values expected below can only have been read at
    // the showing.
    Settings().DefaultPages = 3;
    Settings().CopyCount = 2;
    ShowOnce(dialog);
    EXPECT_EQ(dialog.CopyHeadersFrame->GetValue(), 3);
    EXPECT_EQ(dialog.CopyHeadersFrame->GetCopyCount(), 2);
    // The user's changes: copies go back to the settings, the rest stays.
    dialog.CopyHeadersFrame->SetValue(5);
    dialog.CopyHeadersFrame->SetCopyCount(4);
    dialog.RBAll->setChecked(true);
    dialog.CBNoKW->setChecked(false);
    // The second showing replaces the user's 5 and 4: the page value becomes 0, because 9 is
    // refused, and the copy count goes back to the stored 2.
    Settings().DefaultPages = 9;  // out of range reads as 0
    ShowOnce(dialog);
    EXPECT_EQ(dialog.CopyHeadersFrame->GetValue(), 0);
    EXPECT_EQ(dialog.CopyHeadersFrame->GetCopyCount(), 2);
    EXPECT_TRUE(dialog.RBAll->isChecked());
    // CBNoKW stands behind the outgoing answer alone; clearing it leaves the incoming one true.
    EXPECT_FALSE(dialog.IgnoreOutgoingVouchers());
    EXPECT_TRUE(dialog.IgnoreIncomingVouchers());
}

TEST_F(BatchDocsWndsTest, SaveDialogProposesTheStoredDirectoryOnlyWhileItExists) {
    TScratchFolder folder("zelmora-savedocs-");
    Settings().PDFMultipleSaveDirectory = folder.Folder().string();
    {
        // Never shown: the directory is proposed by the constructor, so the second case needs a
        // new dialog rather than a second showing.
        TSaveDocsWnd dialog(TestWindowServices());
        EXPECT_EQ(dialog.GetDirectory().toStdString(), folder.Folder().string());
        EXPECT_TRUE(dialog.BStart->isEnabled());
    }
    // "gone" is never created, so the stored path is passed over in favour of the user's documents
    // folder.
    Settings().PDFMultipleSaveDirectory = (folder.Folder() / "gone").string();
    TSaveDocsWnd dialog(TestWindowServices());
    EXPECT_EQ(dialog.GetDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST_F(BatchDocsWndsTest, SaveDialogTrimsTheDirectoryAsksAboutAMissingOneAndStoresTheChoice) {
    TScratchFolder folder("zelmora-savedocs-");
    TSaveDocsWnd dialog(TestWindowServices());
    // Three blanks trim to an empty path, and that disables the start button. A path that merely
    // does not exist leaves it enabled, since the question about it comes at the click.
    dialog.EDirectory->setText("   ");
    EXPECT_FALSE(dialog.BStart->isEnabled());
    const std::string missing = (folder.Folder() / "missing").string();
    dialog.EDirectory->setText(QString::fromStdString(missing));
    EXPECT_TRUE(dialog.BStart->isEnabled());
    // A marker value: if the refused start stored anything, the comparison below would no longer
    // find "before".
    Settings().PDFMultipleSaveDirectory = "before";
    // Kept as it is: nothing made, nothing stored.
    std::string asked;
    // Escape has to close the box, or BStartClick would not return. The text is copied out because
    // the box is gone by the time it is compared.
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        asked = box->text().toStdString();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    dialog.BStartClick();
    EXPECT_EQ(asked, "The folder " + missing +
                         ", where the documents are to be saved, does not exist. You can create "
                         "it or choose another folder.");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(Settings().PDFMultipleSaveDirectory, "before");

    // Blanks and a tab around an existing path: GetDirectory gives the bare path, and that trimmed
    // form is what gets stored.
    dialog.EDirectory->setText("  " + QString::fromStdString(folder.Folder().string()) + "\t ");
    EXPECT_EQ(dialog.GetDirectory().toStdString(), folder.Folder().string());
    // Clicked from within exec, so that the accepted start ends the modal loop and its result can
    // be checked.
    WhenModalShows([&](QWidget*) { dialog.BStartClick(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(Settings().PDFMultipleSaveDirectory, folder.Folder().string());
}

// A missing folder is named and offered to be made or chosen; Enter and
// Escape keep things as they are. Each answer, what it leaves.
TEST_F(BatchDocsWndsTest, AMissingSaveFolderIsMadeChosenOrLeftAsTheUserAnswers) {
    struct Case {
        const char* answer;  // the button, empty for Return
        bool ready;
        const char* result;  // the folder afterwards, below the scratch folder
        bool made;
    };
    // BAct makes both missing levels, b and c. BOther hands back another folder and makes nothing.
    // BKeep and Return give the same outcome: not ready, the path unchanged, nothing on disk.
    const Case cases[] = {
        {"BAct", true, "a/b/c", true},
        {"BOther", true, "chosen", false},
        {"BKeep", false, "a/b/c", false},
        {"", false, "a/b/c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer ") + c.answer);
        TScratchFolder scratch("zelmora-savefolder-");
        // Only "a" exists of a/b/c, which makes it the nearest existing ancestor when the picker
        // opens.
        std::filesystem::create_directory(scratch.Folder() / "a");
        std::filesystem::create_directory(scratch.Folder() / "chosen");
        const QString missing = QString::fromStdString((scratch.Folder() / "a/b/c").string());
        // The registry's kept picker, fetched in advance so that the nested answer can read and
        // set its Path while EnsureSaveFolder shows it.
        auto* browse = GetWindowAs<TBrowseFoldersWnd>("TBrowseFoldersWnd");
        ASSERT_NE(browse, nullptr);
        QString pickerStart;
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->defaultButton(), nullptr);
            // BKeep as the default button is what makes Return harmless: a hasty Enter creates no
            // folder.
            EXPECT_EQ(box->defaultButton()->objectName(), "BKeep");
            EXPECT_TRUE(box->text().contains(missing)) << box->text().toStdString();
            if (std::string(c.answer).empty()) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            if (std::string(c.answer) == "BOther")
                WhenModalShows([&](QWidget*) {
                    // Path works in both directions: at the showing it holds the start folder, and
                    // after accept the caller reads the choice from it.
                    pickerStart = browse->Path;
                    browse->Path = QString::fromStdString((scratch.Folder() / "chosen").string());
                    browse->accept();
                });
            auto* button = box->findChild<QPushButton*>(c.answer);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        // EnsureSaveFolder takes the text by reference and writes back the trimmed path, also when
        // it returns false: for BKeep, "  .../a/b/c " comes back as ".../a/b/c".
        QString folder = "  " + missing + " ";
        EXPECT_EQ(EnsureSaveFolder(folder), c.ready);
        EXPECT_EQ(folder.toStdString(), (scratch.Folder() / c.result).string());
        EXPECT_EQ(std::filesystem::is_directory(scratch.Folder() / "a/b/c"), c.made);
        if (std::string(c.answer) == "BOther") {
            // The picker opens at the nearest folder that exists.
            EXPECT_EQ(pickerStart.toStdString(), (scratch.Folder() / "a").string());
        }
    }
}

// A folder that cannot be made is told with why, and asked about again.
TEST_F(BatchDocsWndsTest, ASaveFolderThatCannotBeMadeIsToldWithWhy) {
    TScratchFolder scratch("zelmora-savefolder-");
    // A plain file stands where the parent folder should be, so creating "file/inner" fails
    // whatever rights the user running the tests has.
    TScratchFolder::Put((scratch.Folder() / "file").string(), "x");
    const QString missing = QString::fromStdString((scratch.Folder() / "file/inner").string());
    int questions = 0;
    std::vector<std::string> errors;
    // The question (create, choose, keep) and the error box between its
    // two showings, each answered as it comes.
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* act = box->findChild<QPushButton*>("BAct");
        // The two boxes are told apart by their buttons: the error box has no BAct.
        if (act == nullptr) {
            errors.push_back(box->text().toStdString());
            // Queued before OK is clicked, because the question returns as soon as the error box
            // closes. The handler is a std::function so that it can queue itself again.
            WhenModalShows(answer);
            ClickBoxButton(box, QMessageBox::Ok);
            return;
        }
        ++questions;
        if (questions == 1) {
            WhenModalShows(answer);
            act->click();
        } else {
            // The second question is answered with keep; choosing to create again would fail again
            // and the loop would not end.
            box->findChild<QPushButton*>("BKeep")->click();
        }
    };
    WhenModalShows(answer);
    QString folder = missing;
    EXPECT_FALSE(EnsureSaveFolder(folder));
    EXPECT_EQ(questions, 2);
    // The error may arrive as a real box, collected by the handler, or through the fixture's
    // boxes. Joining the two lists proves it was told once, whichever way it took.
    std::vector<std::string> told = errors;
    told.insert(told.end(), boxes.shown.begin(), boxes.shown.end());
    ASSERT_EQ(told.size(), 1u);
    // rfind with position 0 matches only at the start. The reason after that sentence comes from
    // the system and is left open.
    EXPECT_EQ(told[0].rfind("The folder " + missing.toStdString() + " could not be created. ", 0),
              0u)
        << told[0];
    EXPECT_FALSE(std::filesystem::exists(scratch.Folder() / "file/inner"));
}

TEST_F(BatchDocsWndsTest, SaveDialogResetsCopiesAndKeepsItsOtherChoices) {
    TSaveDocsWnd dialog(TestWindowServices());
    EXPECT_FALSE(dialog.AllVisible());
    EXPECT_TRUE(dialog.OverwritePrompt());
    EXPECT_FALSE(dialog.SignFiles());
    Settings().DefaultPages = 1;
    Settings().CopyCount = 3;
    dialog.RBAll->setChecked(true);
    dialog.CBSignDigitally->setChecked(true);
    dialog.CBOverwritePrompt->setChecked(false);
    // Set before the first showing, yet the showing still overrides it with the default of 1,
    // while the radio button and the two boxes keep the user's choice.
    dialog.CopyHeadersFrame->SetValue(6);
    ShowOnce(dialog);
    EXPECT_EQ(dialog.GetCopyHeaders(), 1);
    EXPECT_EQ(dialog.GetCopyCount(), 3);
    EXPECT_TRUE(dialog.AllVisible());
    EXPECT_TRUE(dialog.SignFiles());
    EXPECT_FALSE(dialog.OverwritePrompt());
}

TEST_F(BatchDocsWndsTest, FolderPickerOpensAtThePathAndReturnsTheChosenFolder) {
    TScratchFolder folder("zelmora-browse-");
    std::filesystem::create_directory(folder.Folder() / "inner");
    TSaveDocsWnd dialog(TestWindowServices());
    dialog.EDirectory->setText(QString::fromStdString(folder.Folder().string()));
    auto* browse = GetWindowAs<TBrowseFoldersWnd>("TBrowseFoldersWnd");
    ASSERT_NE(browse, nullptr);
    WhenModalShows([&](QWidget*) {
        EXPECT_EQ(browse->LCaption->text(), "");
        // The picker must open with the dialog's own folder as the current row, not just somewhere
        // in the tree.
        EXPECT_EQ(browse->Folders->filePath(browse->Tree->currentIndex()).toStdString(),
                  folder.Folder().string());
        const QModelIndex inner =
            browse->Folders->index(QString::fromStdString((folder.Folder() / "inner").string()));
        // OK returns the tree's current folder, so moving the current index is enough to choose
        // "inner".
        browse->Tree->setCurrentIndex(inner);
        browse->BOK->click();
    });
    dialog.SBDirectoryClick();
    EXPECT_EQ(dialog.GetDirectory().toStdString(), (folder.Folder() / "inner").string());
    // Cancel leaves the directory.
    WhenModalShows([&](QWidget*) { browse->BCancel->click(); });
    // Cancelled this time, with "inner" as the directory from the first round; it must survive.
    dialog.SBDirectoryClick();
    EXPECT_EQ(dialog.GetDirectory().toStdString(), (folder.Folder() / "inner").string());
    dialog.show();
    SaveScreenshot(&dialog, "save_docs");
    TPrintDocsWnd print(TestWindowServices());
    print.show();
    SaveScreenshot(&print, "print_docs");
}

}  // namespace
