// The windows that read the run's services (they write the data file or the
// settings) use the services their maker handed them, never the run's own
// pieces: made by the registry, or opened by the main window, with services
// of the test's own (another data folder, a clock standing elsewhere), each
// keeps those and writes where they say.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "shell/main_window/main_window.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_application.h"
#include "support/scratch_folder.h"
#include "windows/gui_test_support.h"

namespace services_windows_test {

class ServicesWindows : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows();
        previousXdi_ = SetXDI(&xdi_);
        handed_.emplace(TApplicationServices{settings_, *storage, handedApp_, handedClock_,
                                             FileSystem(), WindowDocumentEditing(),
                                             Dbstorage::RunDatabase(), RunSession()});
    }
    void TearDown() override {
        DestroyKeptWindows();
        SetXDI(previousXdi_);
        EditorTest::TearDown();
    }

    // Whether `window` holds the services this test handed out.
    bool HoldsHanded(const QWidget* window) const {
        const auto* holder = dynamic_cast<const TServicesWindow*>(window);
        return holder != nullptr && &holder->Services().Application == &handedApp_ &&
               &holder->Services().Clock == &handedClock_;
    }

    // An application object (its data folder) and a clock apart from those
    // of the run's context (app_, the program's clock). The settings are the
    // run's: the settings pages edit those.
    TScratchFolder handedFolder_;
    TScratchApplication handedApp_{handedFolder_.Folder().string()};
    const TFixedClock handedClock_{TDateTime(46000.5)};
    // The storage is the run's: the fixture makes it in SetUp.
    std::optional<TApplicationServices> handed_;
    TXDI xdi_;
    TXDI* previousXdi_ = nullptr;
};

TEST_F(ServicesWindows, EveryWindowThatReadsServicesIsMadeWithTheHandedOnes) {
    std::vector<std::string> readers;
    for (const std::string& name : RegisteredWindowClasses()) {
        SCOPED_TRACE(name);
        try {
            if (WindowReadsServices(name)) {
                readers.push_back(name);
                // A maker that forgets to hand them on is told at once.
                EXPECT_THROW(CreateRegisteredWindow(name), EWindowNeedsServices);
                EXPECT_THROW(GetWindow(name), EWindowNeedsServices);
                const std::unique_ptr<QWidget> made = CreateRegisteredWindow(name, *handed_);
                EXPECT_TRUE(HoldsHanded(made.get()));
                EXPECT_TRUE(HoldsHanded(GetWindow(name, *handed_)));
            } else {
                // A window holding services that the registry did not hand
                // it found them elsewhere: in the run.
                const std::unique_ptr<QWidget> made = CreateRegisteredWindow(name);
                EXPECT_EQ(dynamic_cast<const TServicesWindow*>(made.get()), nullptr)
                    << "holds services it was not handed";
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << "could not be made: " << error.what();
        }
    }
    EXPECT_GE(readers.size(), 3u);
}

TEST_F(ServicesWindows, TheSettingsWindowsOkWritesTheHandedSettingsFile) {
    const std::string handedFile = handedFolder_.Path(handedApp_.GetSettingsFileName());
    const std::string runFile = folder_.Path(app_.GetSettingsFileName());
    ASSERT_NE(handedFile, runFile);
    auto* window = GetWindowAs<TSettingsWnd>("TSettingsWnd", *handed_);
    ASSERT_NE(window, nullptr);
    // Shown, the pages load the settings.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* ok = window->findChild<QPushButton*>("BOK");
    ASSERT_NE(ok, nullptr);
    // A box shown meanwhile (a page refusing, a failed write) is told.
    std::vector<std::string> boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QMessageBox* box = TakeBoxToAnswer()) {
            boxes.push_back(box->text().toStdString());
            box->reject();
        }
    });
    watch.start(10);
    ok->click();
    watch.stop();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(handedFile));
    EXPECT_FALSE(std::filesystem::exists(runFile));
}

TEST_F(ServicesWindows, TheMainWindowOpensItsWindowsWithItsOwnServices) {
    TFV192VRK12 main(*handed_);
    const struct {
        const char* action;
        const char* className;
    } commands[] = {
        {"ASettings", "TSettingsWnd"},
        {"ALanguages", "TSettingsWnd"},
        {"ABackup", "TBackupWnd"},
        {"AExchange", "TCsvWndEx"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.action);
        auto* action = main.findChild<QAction*>(command.action);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        bool shown = false;
        bool holds = false;
        WhenModalShows([&](QWidget* modal) {
            shown = true;
            holds = HoldsHanded(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        action->trigger();
        CancelModalActions();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(holds);
        EXPECT_TRUE(HoldsHanded(FindKeptWindow(command.className)));
    }
}

}  // namespace services_windows_test
