#include "shell/main_window/calculators.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdlib.h>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "framework/core/my_application.h"
#include "platform/translation/shells.h"
#include "support/scratch_folder.h"
#include "windows/gui_test_support.h"

namespace {

// The processes of the machine whose program (or the script a shell runs)
// is `path`: what a second start of a calculator would add. A detached
// start returns once its program is executed, so a process started is
// counted at once. A shell forking for a command of the script is, until
// that command runs, a second process of the same command line: a process
// whose parent is one of them is not counted.
int ProcessesRunning(const std::string& path) {
    std::map<std::string, std::string> parents;  // pid of each match -> its parent
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::string argument;
        for (int k = 0; k < 2 && std::getline(file, argument, '\0'); ++k) {
            if (argument == path) {
                std::ifstream stat(entry.path() / "stat");
                std::string pid, name, state, parent;
                // The name is in parentheses and has no blank in a script's.
                stat >> pid >> name >> state >> parent;
                parents[entry.path().filename().string()] = parent;
                break;
            }
        }
    }
    int count = 0;
    for (const auto& [pid, parent] : parents)
        if (parents.count(parent) == 0)
            ++count;
    return count;
}

class TFolderApp : public TMyApplication {
  public:
    explicit TFolderApp(std::string folder) : FFolder(std::move(folder)) {}
    std::string GetDirectory() const override { return FFolder; }

  private:
    std::string FFolder;
};

class Calculators : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TFolderApp>(scratch.Folder().string() + "/");
        SetMyApp(app.get());
        ASSERT_TRUE(
            GLS_LoadShellMem("[HEAD]\r\nSymbol=EN\r\nName=English\r\n\r\n"
                             "[CALCULATORS]\r\nErrorCannotRun=Cannot run %s.\r\n"));
    }
    void TearDown() override {
        // The calculators end before their folder goes.
        TScratchFolder::Put(scratch.Path("stop"), "");
        EXPECT_TRUE(WaitUntil([] { return !IsCalcRunning(cvCivilLawInterest); }));
    }

    // The text of the next message box, closed with OK.
    QString* NoteNextBox() {
        auto* text = new QString;
        WhenModalShows([text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            *text = box->text();
            ClickBoxButton(box, QMessageBox::Ok);
        });
        return text;
    }

    // A calculator that notes each start and runs until the test ends (at
    // most half a minute).
    void InstallCalculator(EnumCalcVerifType kind) {
        const std::string path = scratch.Path(CalcFileName(kind));
        TScratchFolder::Put(path, "#!/bin/sh\necho started >> '" + scratch.Path("starts") +
                                      "'\nn=0\nwhile [ ! -e '" + scratch.Path("stop") +
                                      "' ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n");
        chmod(path.c_str(), 0755);
    }

    TScratchFolder scratch;
    std::unique_ptr<TFolderApp> app;
};

TEST_F(Calculators, SixKindsEachWithItsOwnProgramBesideTheExecutable) {
    std::set<std::string> names;
    for (int kind = cvCivilLawWages; kind <= cvNumberVerifier; ++kind) {
        const auto k = static_cast<EnumCalcVerifType>(kind);
        names.insert(CalcFileName(k));
        EXPECT_EQ(CalcPath(k), scratch.Folder().string() + "/" + CalcFileName(k));
    }
    EXPECT_EQ(names.size(), 6u);
}

TEST_F(Calculators, AMissingOrUnrunnableProgramShowsTheErrorWithItsFullPath) {
    // Missing.
    std::unique_ptr<QString> text(NoteNextBox());
    EXPECT_FALSE(RunCalc(cvDepreciation));
    EXPECT_EQ(*text, QString::fromStdString("Cannot run " + CalcPath(cvDepreciation) + "."));
    EXPECT_FALSE(IsCalcRunning(cvDepreciation));

    // Present but not executable.
    TScratchFolder::Put(CalcPath(cvNumberVerifier), "#!/bin/sh\n");
    text.reset(NoteNextBox());
    EXPECT_FALSE(RunCalc(cvNumberVerifier));
    EXPECT_EQ(*text, QString::fromStdString("Cannot run " + CalcPath(cvNumberVerifier) + "."));
}

TEST_F(Calculators, ARunningCalculatorIsNotStartedAgain) {
    InstallCalculator(cvCivilLawInterest);
    EXPECT_FALSE(IsCalcRunning(cvCivilLawInterest));
    ASSERT_TRUE(RunCalc(cvCivilLawInterest));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(scratch.Path("starts")); }));
    EXPECT_TRUE(IsCalcRunning(cvCivilLawInterest));
    EXPECT_TRUE(ActivateCalc(cvCivilLawInterest));
    EXPECT_FALSE(IsCalcRunning(cvTaxLawInterest));

    EXPECT_TRUE(RunCalc(cvCivilLawInterest));
    EXPECT_EQ(ProcessesRunning(CalcPath(cvCivilLawInterest)), 1);
    EXPECT_EQ(TScratchFolder::Content(scratch.Path("starts")), "started\n");

    // Once it ended it counts as not running, and starts anew.
    TScratchFolder::Put(scratch.Path("stop"), "");
    ASSERT_TRUE(WaitUntil([] { return !IsCalcRunning(cvCivilLawInterest); }));
    std::filesystem::remove(scratch.Path("stop"));
    EXPECT_TRUE(RunCalc(cvCivilLawInterest));
    EXPECT_TRUE(WaitUntil(
        [&] { return TScratchFolder::Content(scratch.Path("starts")) == "started\nstarted\n"; }));
}

// A PATH of its own for the test (the next test starts with the process's
// own environment).
void UsePath(const std::string& path) {
    setenv("PATH", path.c_str(), 1);
}

void PutProgram(const std::string& path, const std::string& script, mode_t mode = 0755) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TScratchFolder::Put(path, script);
    chmod(path.c_str(), mode);
}

TEST_F(Calculators, TheDesktopCalculatorIsTheFirstExecutableOneOnThePath) {
    const std::string a = scratch.Path("a");
    const std::string b = scratch.Path("b");
    const std::string empty = scratch.Path("empty");
    std::filesystem::create_directories(empty);
    PutProgram(a + "/xcalc", "#!/bin/sh\n");
    PutProgram(b + "/galculator", "#!/bin/sh\n");
    PutProgram(a + "/gnome-calculator", "#!/bin/sh\n", 0644);  // not executable
    std::filesystem::create_directories(b + "/kcalc");         // a folder, no program
    struct TCase {
        std::string path;
        std::string expected;
    };
    for (const TCase& c : {
             TCase{a + ":" + b, b + "/galculator"},  // preferred over xcalc in an earlier folder
             TCase{a, a + "/xcalc"},
             TCase{"::" + a + ":", a + "/xcalc"},
             TCase{empty, ""},
             TCase{"", ""},
             TCase{scratch.Path("none"), ""},
         }) {
        EXPECT_EQ(FindDesktopCalculator(c.path), c.expected) << c.path;
    }
    EXPECT_EQ(std::string(kDesktopCalculators[0]), "gnome-calculator");
    EXPECT_EQ(std::string(kDesktopCalculators[5]), "xcalc");
}

TEST_F(Calculators, TheDesktopCalculatorOnThePathStartsWithoutArgumentsOrIsNotOffered) {
    const std::string folder = scratch.Path("bin");
    UsePath(folder);
    EXPECT_FALSE(IsCalcAvailable(cvDesktopCalculator));
    EXPECT_EQ(CalcPath(cvDesktopCalculator), "");
    PutProgram(folder + "/mate-calc",
               "#!/bin/sh\necho \"$#:$1\" >> '" + scratch.Path("starts") +
                   "'\nn=0\nwhile [ ! -e '" + scratch.Path("stop") +
                   "' ] && [ $n -lt 600 ]; do /bin/sleep 0.05; n=$((n+1)); done\n");
    // The calculator inherits this PATH, which holds nothing else: the script
    // names its sleep in full.
    UsePath(folder);
    EXPECT_TRUE(IsCalcAvailable(cvDesktopCalculator));
    EXPECT_EQ(CalcPath(cvDesktopCalculator), folder + "/mate-calc");
    EXPECT_EQ(CalcFileName(cvDesktopCalculator), "mate-calc");
    ASSERT_TRUE(RunCalc(cvDesktopCalculator));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(scratch.Path("starts")); }));
    EXPECT_TRUE(IsCalcRunning(cvDesktopCalculator));
    EXPECT_TRUE(RunCalc(cvDesktopCalculator));  // runs: not started twice
    EXPECT_EQ(ProcessesRunning(CalcPath(cvDesktopCalculator)), 1);
    EXPECT_EQ(TScratchFolder::Content(scratch.Path("starts")), "0:\n");
    TScratchFolder::Put(scratch.Path("stop"), "");
    EXPECT_TRUE(WaitUntil([] { return !IsCalcRunning(cvDesktopCalculator); }));
}

}  // namespace
