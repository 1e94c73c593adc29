/*
 * Checks the names, version texts and folders an application object reports, and the installing of
 * one for the whole process. Small descendants replace the program folder, the version information
 * or the fields, so each rule can be tried without a differently built program. The data folder
 * tests steer the choice through environment variables and marker files: ZELMORA_HOME names the
 * folder outright; without it a program folder holding the settings or data file is used, then
 * XDG_DATA_HOME, then a default under HOME. The environment and the installed object are shared by
 * the process, so every test puts them back.
 */
#include "framework/core/my_application.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/scratch_folder.h"

namespace {

// An application object whose program folder is a scratch folder.
class TFolderApp : public TMyApplication {
  public:
    explicit TFolderApp(std::string folder) : FFolder(std::move(folder)) {}
    // Handed back exactly as given, so a test has to pass the folder with its closing slash.
    std::string GetDirectory() const override { return FFolder; }

  private:
    std::string FFolder;
};

// Sets (or with std::nullopt unsets) an environment variable for one test.
class TEnvVar {
  public:
    TEnvVar(const char* name, std::optional<std::string> value) : FName(name) {
        // The old value is copied into a string before the variable changes, since setenv and
        // unsetenv may invalidate the pointer getenv returned.
        if (const char* old = getenv(name)) {
            FOld = old;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Puts back the earlier state at the end of the scope, also when a failed ASSERT leaves the
    // test early.
    ~TEnvVar() {
        if (FOld) {
            setenv(FName, FOld->c_str(), 1);
        } else {
            unsetenv(FName);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* FName;
    // Empty means the variable was not set at all, which differs from being set to an empty text.
    std::optional<std::string> FOld;
};

// Gives the mode without the file type bits, or -1 when stat fails; -1 equals no real mode, so a
// folder that was never created fails the comparison.
int PermissionsOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return -1;
    }
    return static_cast<int>(info.st_mode & 07777);
}

TEST(MyApplication, IdentityOfThisVersion) {
    TMyApplication app;
    EXPECT_EQ(app.GetTitle(), "Zelmora");
    EXPECT_EQ(app.GetSettingsFileName(), "zm.ini");
    EXPECT_EQ(app.GetDataFileName(), "zm.dat");
    EXPECT_EQ(app.GetVersion(), "1.9.2");
    EXPECT_EQ(app.GetFileVersion(), "1.9.2.12034");
    EXPECT_EQ(app.GetBuild(), "12034");
    EXPECT_EQ(app.GetShortName(), "Zelmora 1.9.2");
    EXPECT_EQ(app.GetFullName(), "Zelmora 1.9.2 build 12034");
    EXPECT_EQ(app.GetCopyright(), "");
}

// A key that is unknown or has no value gives an empty text, not an error.
TEST(MyApplication, VersionKeysWithAndWithoutTheLeadingBackslash) {
    TMyApplication app;
    EXPECT_EQ(app.ExtractVersionFromRes("\\ProductVersion"), "1.9.2");
    EXPECT_EQ(app.ExtractVersionFromRes("FileVersion"), "1.9.2.12034");
    EXPECT_EQ(app.ExtractVersionFromRes("\\LegalCopyright"), "");
    EXPECT_EQ(app.ExtractVersionFromRes("\\Comments"), "");
    EXPECT_EQ(app.ExtractVersionFromRes(""), "");
}

// An application object whose version information holds a given file version.
class TFileVersionApp : public TMyApplication {
  public:
    explicit TFileVersionApp(std::string fileVersion) : FValue(std::move(fileVersion)) {}
    std::string ExtractVersionFromRes(const std::string& key) const override {
        // Answers only the key with its backslash; other keys reach the base class, so the product
        // version stays 1.9.2 while the file version varies.
        return key == "\\FileVersion" ? FValue : TMyApplication::ExtractVersionFromRes(key);
    }

  private:
    std::string FValue;
};

TEST(MyApplication, BuildIsTheFileVersionAfterItsLastDot) {
    struct Case {
        const char* fileVersion;
        const char* build;
    };
    // With no dot the whole text is the build, and with nothing after the last dot the build is
    // empty.
    const Case cases[] = {
        {"1.9.2.12034", "12034"}, {"12034", "12034"}, {"2.0.", ""}, {"", ""}, {".7", "7"}};
    for (const Case& c : cases) {
        TFileVersionApp app(c.fileVersion);
        EXPECT_EQ(app.GetBuild(), c.build) << c.fileVersion;
        EXPECT_EQ(app.GetFileVersion(), c.fileVersion);
        // An empty build still leaves the word and its space, as in "Zelmora 1.9.2 build ".
        EXPECT_EQ(app.GetFullName(), std::string("Zelmora 1.9.2 build ") + c.build);
    }
}

// Set fields win over the version information, and the edition suffix ends
// both names.
class TEditionApp : public TMyApplication {
  public:
    TEditionApp() {
        FVersion = "2.0";
        FBuild = "77";
        FEditionSuffix = " Lite";
        FCopyright = "(c) us";
    }
};

TEST(MyApplication, FieldsTakePrecedenceOverTheVersionInformation) {
    TEditionApp app;
    EXPECT_EQ(app.GetShortName(), "Zelmora 2.0 Lite");
    EXPECT_EQ(app.GetFullName(), "Zelmora 2.0 build 77 Lite");
    EXPECT_EQ(app.GetCopyright(), "(c) us");
    // The version and build fields do not touch the file version, which still comes from the
    // version information.
    EXPECT_EQ(app.GetFileVersion(), "1.9.2.12034");
}

TEST(MyApplication, DirectoryIsTheExecutablesFolderWithASlash) {
    TMyApplication app;
    // On Linux this link leads to the running executable; parent_path leaves no closing slash, so
    // one is added.
    const std::string expected =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(app.GetDirectory(), expected);
    EXPECT_EQ(app.GetHintsDirectory(), expected + "Hints/");
}

TEST(MyApplication, DataFolderFromZelmoraHome) {
    TScratchFolder scratch;
    const std::string home = scratch.Path("home");
    TEnvVar env("ZELMORA_HOME", home);
    TFolderApp app(scratch.Path("program") + "/");
    EXPECT_EQ(app.GetDataDirectory(), home + "/");
    // The first call has created the folder, open to its owner alone.
    EXPECT_EQ(PermissionsOf(home), 0700);
    // An existing folder keeps its mode.
    chmod(home.c_str(), 0750);
    EXPECT_EQ(app.GetDataDirectory(), home + "/");
    EXPECT_EQ(PermissionsOf(home), 0750);
}

TEST(MyApplication, DataFolderIsTheProgramFolderOfAPortableCopy) {
    // Either file by itself is enough to mark the program folder, so each gets a fresh scratch
    // folder.
    for (const char* file : {"zm.ini", "zm.dat"}) {
        TScratchFolder scratch;
        TScratchFolder::Put(scratch.Path(file), "x");
        TEnvVar home("ZELMORA_HOME", std::nullopt);
        // Set on purpose: the program folder must win over it, and the folder named here must not
        // even be created.
        TEnvVar xdg("XDG_DATA_HOME", scratch.Path("xdg"));
        TFolderApp app(scratch.Folder().string() + "/");
        EXPECT_EQ(app.GetDataDirectory(), scratch.Folder().string() + "/") << file;
        EXPECT_FALSE(std::filesystem::exists(scratch.Path("xdg"))) << file;
    }
}

TEST(MyApplication, DataFolderUnderTheUsersDataFolder) {
    TScratchFolder scratch;
    TEnvVar zelmoraHome("ZELMORA_HOME", std::nullopt);
    TFolderApp app(scratch.Path("program") + "/");
    {
        TEnvVar xdg("XDG_DATA_HOME", scratch.Path("xdg"));
        EXPECT_EQ(app.GetDataDirectory(), scratch.Path("xdg") + "/zelmora/");
        EXPECT_EQ(PermissionsOf(scratch.Path("xdg/zelmora")), 0700);
        // The missing parent is created along the way with the same owner-only mode.
        EXPECT_EQ(PermissionsOf(scratch.Path("xdg")), 0700);
    }
    // Without XDG_DATA_HOME, or with a relative one (which the XDG rules
    // say to ignore), the default under the home folder.
    for (std::optional<std::string> xdgValue :
         {std::optional<std::string>(), std::optional<std::string>("rel")}) {
        // Unset in the first round, relative in the second; both must end at the same default
        // folder.
        TEnvVar xdg("XDG_DATA_HOME", xdgValue);
        TEnvVar home("HOME", scratch.Path("user"));
        EXPECT_EQ(app.GetDataDirectory(), scratch.Path("user") + "/.local/share/zelmora/");
        EXPECT_EQ(PermissionsOf(scratch.Path("user/.local/share/zelmora")), 0700);
    }
}

TEST(MyApplication, MyAppAnswersTheInstalledObject) {
    TFolderApp installed("/opt/zm/");
    SetMyApp(&installed);
    EXPECT_EQ(MyApp()->GetDirectory(), "/opt/zm/");
    // Returns the object installed before, and takes it out while it still exists; left installed,
    // it would dangle after this test.
    EXPECT_EQ(SetMyApp(nullptr), &installed);
    // With nothing installed there is still a usable default object, not null.
    EXPECT_NE(MyApp(), &installed);
    EXPECT_EQ(MyApp()->GetTitle(), "Zelmora");
}

}  // namespace
