// The question at the end of a session whose data file cannot be written:
// it names what would be lost and where the data could go instead, its
// answers say what they do, and Enter or Escape go back to the program. What
// kept the file from being written is said in the interface's language
// whatever the desktop's (a full disk on a Polish desktop), and a data file
// its owner made read-only is kept as it is, told as a read-only folder is.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <clocale>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/toolkit/document_editors.h"
#include "support/faulty_file_system.h"
#include "support/scratch_application.h"
#include "support/scratch_folder.h"
#include "support/test_database.h"
#include "support/test_paths.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

struct TSeenShutdownQuestion {
    QString text;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
};

class ShutdownQuestion : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(GLS_LoadShell(std::string(ZELMORA_SOURCE_DIR) + "/resources/lang/" +
                                  GetParam() + ".lng"));
        SetMyApp(&app_);
        // A write that failed: no saver writes the file while a reason is set.
        TestSession().SetDataFileProtected("No space left on device");
    }

    // SaveDataAtShutdown, writing through `files`, with the question answered
    // by `answer` on the real box; what the box showed goes to `seen`.
    bool Answer(const std::function<void(QMessageBox*)>& answer, TSeenShutdownQuestion& seen,
                TFileSystem& files = RealFileSystem()) {
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            seen.text = box->text();
            for (QAbstractButton* button : box->buttons())
                seen.buttons << button->text();
            if (box->defaultButton() != nullptr)
                seen.defaultButton = box->defaultButton()->text();
            if (box->escapeButton() != nullptr)
                seen.escapeButton = box->escapeButton()->text();
            SaveScreenshot(box, QString("shutdown_question_") + GetParam());
            answer(box);
        });
        return SaveDataAtShutdown(TestWindowServices(files));
    }

    static QString Key(const char* key) {
        return QString::fromStdU16String(GLS_LngStrW("GENERAL", key));
    }

    TScratchFolder folder_;
    TScratchApplication app_{folder_.Folder().string()};
};

TEST_P(ShutdownQuestion, EnterGoesBackAndTheAnswersSayWhatTheyDo) {
    TSeenShutdownQuestion seen;
    EXPECT_FALSE(Answer([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, seen));
    const QString close = Key("BCloseLosingChanges");
    const QString back = Key("BBackToProgram");
    ASSERT_FALSE(close.isEmpty());
    ASSERT_FALSE(back.isEmpty());
    EXPECT_EQ(seen.buttons, QStringList({close, back}));
    EXPECT_EQ(seen.defaultButton, back);
    EXPECT_EQ(seen.escapeButton, back);
    // What is lost, why, and where the data can be written instead.
    EXPECT_TRUE(seen.text.contains(QString::fromStdString(app_.GetDataDirectory())));
    EXPECT_TRUE(seen.text.contains("No space left on device"));
    const bool polish = std::string(GetParam()) == "pl";
    EXPECT_TRUE(seen.text.contains(polish ? "zostaną utracone" : "will be lost"))
        << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains(polish ? "Kopia zapasowa" : "Backup"))
        << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains(polish ? "innym folderze" : "another folder"))
        << seen.text.toStdString();
}

TEST_P(ShutdownQuestion, EscapeGoesBackAndOnlyTheNamedAnswerCloses) {
    TSeenShutdownQuestion seen;
    EXPECT_FALSE(Answer([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, seen));
    const QString close = Key("BCloseLosingChanges");
    EXPECT_TRUE(Answer(
        [&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                if (button->text() == close)
                    button->click();
        },
        seen));
}

// Makes `name` the desktop's language for the test (the C library's
// messages among it); false when the machine lacks it. The next test starts
// with the process's own (process_state.h).
bool UseDesktopLocale(const char* name) {
    return std::setlocale(LC_ALL, name) != nullptr;
}

// The data file written by the program's storage, in the test's folder.
class ShutdownQuestionOnFile : public ShutdownQuestion {
  protected:
    void SetUp() override {
        ShutdownQuestion::SetUp();
        TestSession().SetDataFileProtected("");
    }
    std::string DataFile() const { return app_.GetDataDirectory() + app_.GetDataFileName(); }
    // The text of the warning SaveData shows, answered, writing through
    // `files`.
    QString SaveDataWarning(TFileSystem& files = RealFileSystem()) {
        QString text;
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            text = box->text();
            box->accept();
        });
        EXPECT_FALSE(SaveData(TestWindowServices(files), false));
        return text;
    }
};

TEST_P(ShutdownQuestionOnFile, AFullDiskIsToldInTheInterfacesLanguageOnAPolishDesktop) {
    if (!UseDesktopLocale("pl_PL.UTF-8"))
        GTEST_SKIP() << "no Polish locale on this machine";
    TFaultyFileSystem full;
    full.FailAt = TFaultyFileSystem::TStep::Write;
    const bool english = std::string(GetParam()) == "en";
    const QString happened =
        english ? "No space left on the disk for the file " + QString::fromStdString(DataFile())
                : "Brak miejsca na dysku dla pliku " + QString::fromStdString(DataFile());
    const QString warning = SaveDataWarning(full);
    TSeenShutdownQuestion seen;
    EXPECT_FALSE(
        Answer([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, seen, full));
    for (const QString& text : {warning, seen.text}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(happened));
        // The system's own text only as the technical detail, in English
        // whatever the desktop speaks.
        EXPECT_FALSE(text.contains(QString::fromUtf8("urządzeniu")));
        EXPECT_TRUE(text.contains("No space left on device"));
        // Nothing is locked: the advice is about the cause and a backup.
        EXPECT_FALSE(text.contains("unlocked"));
        EXPECT_FALSE(text.contains("odblokowany"));
        EXPECT_TRUE(text.contains(english ? "free some disk space" : "zwolnij miejsce"));
    }
    EXPECT_EQ(seen.defaultButton, Key("BBackToProgram"));
}

// Run as root, too: the file's mode is what is looked at, not what the
// system would refuse.
TEST_P(ShutdownQuestionOnFile, AReadOnlyDataFileIsKeptAndToldAsAReadOnlyFolderIs) {
    TScratchFolder::Put(DataFile(), "the data as the user keeps them");
    ASSERT_EQ(::chmod(DataFile().c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(DataFile().c_str(), &before), 0);
    const QString readOnly = SaveDataWarning();
    TSeenShutdownQuestion fileQuestion;
    EXPECT_FALSE(
        Answer([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, fileQuestion));
    EXPECT_EQ(TScratchFolder::Content(DataFile()), "the data as the user keeps them");
    struct stat after {};
    ASSERT_EQ(::stat(DataFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(folder_.Files(), std::vector<std::string>{"zm.dat"});
    const bool english = std::string(GetParam()) == "en";
    const QString path = QString::fromStdString(DataFile());
    EXPECT_TRUE(readOnly.contains(english ? "The file " + path + " is read-only"
                                          : "Plik " + path + " jest tylko do odczytu"))
        << readOnly.toStdString();
    EXPECT_TRUE(fileQuestion.text.contains(english ? "The file " + path + " is read-only"
                                                   : "Plik " + path + " jest tylko do odczytu"))
        << fileQuestion.text.toStdString();
    // A folder the file cannot be made in: the same question, the same
    // default, the folder named as the reason.
    ASSERT_EQ(::chmod(DataFile().c_str(), 0644), 0);
    TFaultyFileSystem refusing;
    refusing.FailAt = TFaultyFileSystem::TStep::Create;
    refusing.Error = EACCES;
    TSeenShutdownQuestion folderQuestion;
    EXPECT_FALSE(Answer([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
                        folderQuestion, refusing));
    EXPECT_TRUE(folderQuestion.text.contains(english ? "may not write in the folder of the file "
                                                     : "nie może zapisywać w katalogu pliku "))
        << folderQuestion.text.toStdString();
    for (const TSeenShutdownQuestion* seen : {&fileQuestion, &folderQuestion}) {
        EXPECT_EQ(seen->buttons, QStringList({Key("BCloseLosingChanges"), Key("BBackToProgram")}));
        EXPECT_EQ(seen->defaultButton, Key("BBackToProgram"));
        EXPECT_EQ(seen->escapeButton, Key("BBackToProgram"));
    }
    EXPECT_EQ(fileQuestion.text.left(fileQuestion.text.indexOf(path)),
              folderQuestion.text.left(folderQuestion.text.indexOf(path)));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShutdownQuestion, ::testing::Values("pl", "en"));
INSTANTIATE_TEST_SUITE_P(Languages, ShutdownQuestionOnFile, ::testing::Values("pl", "en"));

}  // namespace
