// The batch print and save dialogs and the folder picker.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "editors/copy_headers_frame.h"
#include "list_window_fixture.h"
#include "registers/batch_docs_wnds.h"
#include "registers/register_windows.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_folder.h"
#include "support/window_services.h"

namespace {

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
    Settings().DefaultPages = 9;  // out of range reads as 0
    ShowOnce(dialog);
    EXPECT_EQ(dialog.CopyHeadersFrame->GetValue(), 0);
    EXPECT_EQ(dialog.CopyHeadersFrame->GetCopyCount(), 2);
    EXPECT_TRUE(dialog.RBAll->isChecked());
    EXPECT_FALSE(dialog.IgnoreOutgoingVouchers());
    EXPECT_TRUE(dialog.IgnoreIncomingVouchers());
}

TEST_F(BatchDocsWndsTest, SaveDialogProposesTheStoredDirectoryOnlyWhileItExists) {
    TScratchFolder folder("zelmora-savedocs-");
    Settings().PDFMultipleSaveDirectory = folder.Folder().string();
    {
        TSaveDocsWnd dialog(TestWindowServices());
        EXPECT_EQ(dialog.GetDirectory().toStdString(), folder.Folder().string());
        EXPECT_TRUE(dialog.BStart->isEnabled());
    }
    Settings().PDFMultipleSaveDirectory = (folder.Folder() / "gone").string();
    TSaveDocsWnd dialog(TestWindowServices());
    EXPECT_EQ(dialog.GetDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST_F(BatchDocsWndsTest, SaveDialogTrimsTheDirectoryRefusesAMissingOneAndStoresTheChoice) {
    TScratchFolder folder("zelmora-savedocs-");
    TSaveDocsWnd dialog(TestWindowServices());
    dialog.EDirectory->setText("   ");
    EXPECT_FALSE(dialog.BStart->isEnabled());
    const std::string missing = (folder.Folder() / "missing").string();
    dialog.EDirectory->setText(QString::fromStdString(missing));
    EXPECT_TRUE(dialog.BStart->isEnabled());
    Settings().PDFMultipleSaveDirectory = "before";
    // The refusal is a question about the folder field: it goes through
    // the program's message seam, which the fixture records.
    dialog.BStartClick();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Directory doesn't exist.");
    EXPECT_EQ(Settings().PDFMultipleSaveDirectory, "before");

    dialog.EDirectory->setText("  " + QString::fromStdString(folder.Folder().string()) + "\t ");
    EXPECT_EQ(dialog.GetDirectory().toStdString(), folder.Folder().string());
    WhenModalShows([&](QWidget*) { dialog.BStartClick(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(Settings().PDFMultipleSaveDirectory, folder.Folder().string());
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
        EXPECT_EQ(browse->Folders->filePath(browse->Tree->currentIndex()).toStdString(),
                  folder.Folder().string());
        const QModelIndex inner =
            browse->Folders->index(QString::fromStdString((folder.Folder() / "inner").string()));
        browse->Tree->setCurrentIndex(inner);
        browse->BOK->click();
    });
    dialog.SBDirectoryClick();
    EXPECT_EQ(dialog.GetDirectory().toStdString(), (folder.Folder() / "inner").string());
    // Cancel leaves the directory.
    WhenModalShows([&](QWidget*) { browse->BCancel->click(); });
    dialog.SBDirectoryClick();
    EXPECT_EQ(dialog.GetDirectory().toStdString(), (folder.Folder() / "inner").string());
    dialog.show();
    SaveScreenshot(&dialog, "save_docs");
    TPrintDocsWnd print(TestWindowServices());
    print.show();
    SaveScreenshot(&print, "print_docs");
}

}  // namespace
