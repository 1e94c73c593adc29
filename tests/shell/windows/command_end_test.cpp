// The rule that every command ends with its changes of stored data in the
// data file: every kind of request that changes a store, posted by a
// command (the click of a button), is in the data file when the click
// returns, and no kind that only reads writes it; a change a command makes
// before it tells something is in the file before the box shows; a change
// made in a modal window is in the file while the window stays open.
// Nothing here writes the data file itself: the program's rule does, as
// the test's services install it (TestWindowServices).

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>

#include "database/request_kinds.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/objects/memo_dict_item.h"
#include "model/model_registration.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/dictionary_memo_frame.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/remarks_wnd.h"
#include "support/phrase_helpers.h"
#include "support/scratch_application.h"
#include "support/scratch_folder.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class CommandEnd : public RequestKindsFixture {
  protected:
    void SetUp() override {
        RequestKindsFixture::SetUp();
        RegisterModelClasses();
        SetMyApp(&app_);
        // The start-up has read the data file: it holds the data as they are.
        ASSERT_TRUE(SaveData(Services(), true));
    }
    const TApplicationServices& Services() const { return TestWindowServices(); }
    std::string DataFile() const { return folder_.Path("zm.dat"); }
    // The data file's stores, past its header (id, save time, reserved).
    std::string FileBytes() const { return TScratchFolder::Content(DataFile()).substr(30); }
    bool FileHoldsData() const { return storage->FileHoldsImage(RealFileSystem(), DataFile()); }
    // Runs `command` as the user's command it is in the program: the
    // handler of a click.
    static void Click(const std::function<void()>& command) {
        QPushButton button("Command");
        QObject::connect(&button, &QPushButton::clicked, [&command] { command(); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
    }

    TScratchFolder folder_;
    TScratchApplication app_{folder_.Folder().string()};
};

TEST_F(CommandEnd, EveryRequestThatChangesAStoreIsInTheDataFileWhenItsCommandReturns) {
    for (const TRequestKind& kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        const std::string before = FileBytes();
        std::string reply;
        Click([&] { reply = kind.Post(); });
        EXPECT_EQ(reply.rfind("FAIL", 0), std::string::npos) << reply;
        EXPECT_TRUE(FileHoldsData());
        if (kind.Changes)
            EXPECT_TRUE(FileBytes() != before) << "the data file does not hold the change";
        else
            EXPECT_TRUE(FileBytes() == before) << "a request that only reads changed the data";
    }
}

TEST_F(CommandEnd, AChangeIsInTheDataFileBeforeTheCommandTellsOfIt) {
    bool heldWhenShown = false;
    WhenModalShows([&](QWidget* window) {
        heldWhenShown = FileHoldsData();
        ClickBoxButton(qobject_cast<QMessageBox*>(window), QMessageBox::Ok);
    });
    Click([&] {
        TCustomer customer;
        customer.Name = u"Told of";
        Create(customer);
        NotifyMsg(QString("Saved."));
    });
    EXPECT_TRUE(heldWhenShown);
    EXPECT_TRUE(FileHoldsData());
}

TEST_F(CommandEnd, AChangeMadeInAModalWindowIsInTheDataFileWhileItStaysOpen) {
    bool heldWhileOpen = false;
    Click([&] {
        QDialog dialog;
        QPushButton* save = new QPushButton("Save", &dialog);
        QObject::connect(save, &QPushButton::clicked, [this] {
            TCustomer customer;
            customer.Name = u"In a dialog";
            Create(customer);
        });
        // The user saves, then looks at the dialog a while before closing it.
        QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(save, Qt::LeftButton); });
        QTimer::singleShot(50, &dialog, [&] {
            heldWhileOpen = FileHoldsData();
            dialog.accept();
        });
        dialog.exec();
    });
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_TRUE(FileHoldsData());
}

// The phrase dictionary as a document's remarks use it: the window's OK,
// then the caller saves the phrases.
TEST_F(CommandEnd, APhraseSavedToTheDictionaryIsInTheDataFile) {
    const std::string before = FileBytes();
    Click([this] {
        TRemarksWnd window(Services());
        window.SetKind(1);
        window.LoadPhrases();
        WhenModalShows([&window](QWidget*) {
            window.DictFrame->MText->setPlainText("Zapłata przelewem");
            QTest::mouseClick(window.DictFrame->SBSave, Qt::LeftButton);
            window.accept();
        });
        if (window.exec() == QDialog::Accepted)
            window.SavePhrases();
    });
    EXPECT_EQ(Texts(*LoadPhraseDictionary(*server, 1)), u"Zapłata przelewem");
    EXPECT_TRUE(FileBytes() != before);
    EXPECT_TRUE(FileHoldsData());
}

}  // namespace
