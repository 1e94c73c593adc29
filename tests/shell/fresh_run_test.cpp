// Every test of a binary runs in a run of its own (support/fresh_run.h):
// whatever one test leaves in the run's pieces, the next finds none of it.
// Two runs of the one test below each check that every piece is as a fresh
// process has it and then leave every piece changed, so whichever runs
// second (in the written order, shuffled, or repeated) finds what the other
// left, if a run were shared.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "database/db_server.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/core/number_conventions.h"
#include "framework/network/request_server.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/message_box.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/window_services.h"

namespace {

// A day no test's real clock shows.
constexpr TDateTime kLeftBehindDay = 36525.0;  // 31 December 1999

class TCountingBoxes : public translation::TMessageBoxes {
  public:
    int MsgBox(const std::u16string&, int) override {
        ++Shown;
        return translation::kIdYes;
    }
    int Shown = 0;
};

// The pieces a test leaves behind live as long as the process: what a run
// still points to after its test never dangles.
TCountingBoxes& LeftBehindBoxes() {
    static TCountingBoxes boxes;
    return boxes;
}
TMySettings& LeftBehindSettings() {
    static TMySettings settings;
    return settings;
}
TMyApplication& LeftBehindApplication() {
    static TMyApplication application;
    return application;
}
class TLeftBehindConventions : public TNumberConventions {
  public:
    std::string LanguageText(const std::string&) const override { return ""; }
    std::string UserDecimalSeparator() const override { return "!"; }
    std::string UserThousandSeparator() const override { return ""; }
};
const TNumberConventions& LeftBehindConventions() {
    static const TLeftBehindConventions conventions;
    return conventions;
}

struct TPiece {
    const char* Name;
    std::function<bool()> IsFresh;
    std::function<void()> LeaveBehind;
};

const TPiece kPieces[] = {
    {"GUI languages", [] { return translation::GUILanguages().Count() == 0; },
     [] { translation::LoadEmbeddedGUILanguages(); }},
    {"document languages", [] { return translation::DocLanguages().Count() == 0; },
     [] {
         translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
     }},
    {"window registry", [] { return RegisteredWindowClasses().empty(); },
     [] { RegisterWindow("TLeftBehindWnd", [] { return std::make_unique<QWidget>(); }); }},
    {"installed settings", [] { return &Settings() != &LeftBehindSettings(); },
     [] { SetSettings(&LeftBehindSettings()); }},
    {"settings' values", [] { return Settings().Place == TMySettings().Place; },
     [] { Settings().Place = "Left behind"; }},
    {"application object", [] { return MyApp() != &LeftBehindApplication(); },
     [] { SetMyApp(&LeftBehindApplication()); }},
    {"today", [] { return TestClock().Day() != kLeftBehindDay; },
     [] { TestClock().Set(kLeftBehindDay); }},
    {"number conventions", [] { return &NumberConventions() != &LeftBehindConventions(); },
     [] { SetNumberConventions(&LeftBehindConventions()); }},
    {"database's client",
     [] { return TestDatabase().Client().Server() == &TestDatabase().Server(); },
     [] { TestDatabase().Client().SetServer(nullptr); }},
    {"storage", [] { return TestDatabase().Storage().GetDataFileId() != "LEFT BEHIND"; },
     [] { TestDatabase().Storage().SetDataFileId("LEFT BEHIND"); }},
    {"message boxes",
     [] {
         const int before = LeftBehindBoxes().Shown;
         translation::ShowMessageBox(u"a fresh run has no boxes", 0);
         return LeftBehindBoxes().Shown == before;
     },
     [] { translation::SetMessageBoxes(&LeftBehindBoxes()); }},
    {"data file protection", [] { return !TestSession().IsDataFileProtected(); },
     [] { TestSession().SetDataFileProtected("left behind"); }},
    {"data folder write failure", [] { return !TestSession().DataFolderWriteFailed(); },
     [] { TestSession().SetDataFolderWriteFailed(true); }},
};

class FreshRun : public ::testing::TestWithParam<int> {};

TEST_P(FreshRun, FindsNothingAnEarlierTestLeftAndLeavesEveryPiece) {
    for (const TPiece& piece : kPieces)
        EXPECT_TRUE(piece.IsFresh()) << piece.Name << " kept what an earlier test left";
    for (const TPiece& piece : kPieces) {
        piece.LeaveBehind();
        // The change took: a piece whose check cannot see it proves nothing.
        EXPECT_FALSE(piece.IsFresh()) << piece.Name << " did not take the change";
    }
}

INSTANTIATE_TEST_SUITE_P(TwoRuns, FreshRun, ::testing::Values(1, 2));

}  // namespace
