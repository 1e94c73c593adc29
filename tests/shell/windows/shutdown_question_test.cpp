// The question at the end of a session whose data file cannot be written:
// it names what would be lost and where the data could go instead, its
// answers say what they do, and Enter or Escape go back to the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "framework/core/my_application.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "support/scratch_application.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"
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
        GLS_FreeAllShells();
        ASSERT_TRUE(GLS_LoadShell(std::string(ZELMORA_SOURCE_DIR) + "/resources/lang/" +
                                  GetParam() + ".lng"));
        previous_ = SetMyApp(&app_);
        // A write that failed: no saver writes the file while a reason is set.
        SetDataFileProtected("No space left on device");
    }
    void TearDown() override {
        SetDataFileProtected("");
        SetMyApp(previous_);
        GLS_FreeAllShells();
    }

    // SaveDataAtShutdown with the question answered by `answer` on the real
    // box; what the box showed goes to `seen`.
    bool Answer(const std::function<void(QMessageBox*)>& answer, TSeenShutdownQuestion& seen) {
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
        return SaveDataAtShutdown();
    }

    static QString Key(const char* key) {
        return QString::fromStdU16String(GLS_LngStrW("GENERAL", key));
    }

    TScratchFolder folder_;
    TScratchApplication app_{folder_.Folder().string()};
    TMyApplication* previous_ = nullptr;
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

INSTANTIATE_TEST_SUITE_P(Languages, ShutdownQuestion, ::testing::Values("pl", "en"));

}  // namespace
