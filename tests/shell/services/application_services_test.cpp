#include "shell/services/application_services.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "framework/core/stream.h"
#include "framework/core/wait_cursor.h"
#include "framework/core/zip_stream.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/message_box.h"
#include "platform/translation/shells.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/report_page_settings.h"
#include "support/faulty_file_system.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"

namespace {

using TStep = TFaultyFileSystem::TStep;

// 2012-02-03 14:05:30.
constexpr TDateTime kMoment = 40942.0 + (14 * 3600 + 5 * 60 + 30) / 86400.0;
const char* const kAutobackupName = "autobackup 2012-02-03 14.05.bck";

// Every box shown, answered from a queue (Yes when it runs dry).
class TRecordingBoxes : public translation::TMessageBoxes {
  public:
    struct TShown {
        std::string text;
        int flags;
    };

    int MsgBox(const std::u16string& text, int flags) override {
        shown.push_back({textconv::Utf16ToUtf8(text), flags});
        if (answers.empty())
            return translation::kIdYes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<TShown> shown;
    std::deque<int> answers;
};

// Both folders of the program in a scratch folder.
class TScratchApplication : public TMyApplication {
  public:
    explicit TScratchApplication(std::string folder) : FFolder(std::move(folder) + "/") {}
    std::string GetDirectory() const override { return FFolder; }
    std::string GetDataDirectory() const override { return FFolder; }

  private:
    std::string FFolder;
};

class ApplicationServices : public ::testing::Test {
  protected:
    void SetUp() override {
        GLS_FreeAllShells();
        ASSERT_TRUE(GLS_LoadShell(std::string(ZELMORA_SOURCE_DIR) + "/resources/lang/en.lng"));
        previousApp_ = SetMyApp(&app_);
        // The start-up gives the storage the ids its data file is written with.
        Dbstorage::DBStorage()->SetDataFileId(MyApp()->GetBackupId());
        Dbstorage::DBStorage()->SetStorageVersionId(MyApp()->GetDataFormatId());
        previousSettings_ = SetSettings(&settings_);
        translation::SetMessageBoxes(&boxes_);
    }
    void TearDown() override {
        translation::SetMessageBoxes(nullptr);
        SetSettings(previousSettings_);
        SetMyApp(previousApp_);
        SetDataFileProtected("");
        SetChildWindowsHook({});
        GLS_FreeAllShells();
    }

    std::string DataFile() const { return folder_.Path("zm.dat"); }
    std::string SettingsFile() const { return folder_.Path("zm.ini"); }
    std::string Autobackup() const {
        return folder_.Path(std::string("Autobackup/") + kAutobackupName);
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    TScratchFolder folder_;
    TScratchApplication app_{folder_.Folder().string()};
    TMySettings settings_;
    TRecordingBoxes boxes_;
    TFixedNow now_{kMoment};
    TMyApplication* previousApp_ = nullptr;
    TMySettings* previousSettings_ = nullptr;
};

TEST_F(ApplicationServices, ShutdownWritesSettingsDataFileAndAutobackup) {
    EXPECT_TRUE(ShutdownApplication());
    EXPECT_TRUE(boxes_.shown.empty()) << (boxes_.shown.empty() ? "" : boxes_.shown[0].text);
    EXPECT_TRUE(Exists(SettingsFile()));
    EXPECT_TRUE(Exists(DataFile()));
    ASSERT_TRUE(Exists(Autobackup()));
    // The plain autobackup is the data file's image, byte for byte.
    EXPECT_EQ(TScratchFolder::Content(Autobackup()), TScratchFolder::Content(DataFile()));
    EXPECT_EQ(AutobackupFileName(), Autobackup());
    EXPECT_EQ(std::filesystem::status(folder_.Path("Autobackup")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(ApplicationServices, WithoutAutobackupNoFolderIsMade) {
    settings_.DoAutobackup = false;
    EXPECT_TRUE(ShutdownApplication());
    EXPECT_TRUE(Exists(DataFile()));
    EXPECT_FALSE(Exists(folder_.Path("Autobackup")));
}

TEST_F(ApplicationServices, TheCompressedAutobackupIsTheImageInAOneEntryZip) {
    settings_.CompressAutobackup = true;
    ASSERT_TRUE(SaveData(false));
    ASSERT_TRUE(WriteAutobackup());
    const std::string archive = TScratchFolder::Content(Autobackup());
    ASSERT_GT(archive.size(), 22u);
    EXPECT_EQ(archive.substr(0, 4), "PK\x03\x04");
    // The end record: signature, then the entry counts at offsets 8 and 10.
    const std::string end = archive.substr(archive.size() - 22);
    ASSERT_EQ(end.substr(0, 4), "PK\x05\x06");
    EXPECT_EQ(end[10], 1);
    EXPECT_EQ(end[11], 0);

    TMemoryStream unpacked(archive);
    UnzipStream(unpacked);
    EXPECT_TRUE(unpacked.Bytes() == TScratchFolder::Content(DataFile()));
}

TEST_F(ApplicationServices, AnAutobackupOfTheSameMinuteIsReplaced) {
    ASSERT_TRUE(WriteAutobackup());
    TScratchFolder::Put(Autobackup(), "old");
    ASSERT_TRUE(WriteAutobackup());
    EXPECT_NE(TScratchFolder::Content(Autobackup()), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path("Autobackup")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ApplicationServices, AFailedSettingsWriteAsksFirstAndNoKeepsTheProgramOpen) {
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::Rename;
    faulty.Persistent = false;
    TScopedFileSystem scope(faulty);
    boxes_.answers = {translation::kIdNo};
    EXPECT_FALSE(ShutdownApplication());
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbYesNoWarning);
    EXPECT_NE(boxes_.shown[0].text.find("Cannot save application's settings to file zm.ini"),
              std::string::npos);
    EXPECT_FALSE(Exists(SettingsFile()));
    EXPECT_FALSE(Exists(DataFile()));
    EXPECT_FALSE(Exists(folder_.Path("Autobackup")));
}

TEST_F(ApplicationServices, AFailedSettingsWriteAnsweredYesStillWritesTheRest) {
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::Rename;
    faulty.Persistent = false;
    TScopedFileSystem scope(faulty);
    boxes_.answers = {translation::kIdYes};
    EXPECT_TRUE(ShutdownApplication());
    EXPECT_EQ(boxes_.shown.size(), 1u);
    EXPECT_FALSE(Exists(SettingsFile()));
    EXPECT_TRUE(Exists(DataFile()));
    EXPECT_TRUE(Exists(Autobackup()));
}

TEST_F(ApplicationServices, AFailedDataWriteAnsweredYesStillWritesTheAutobackup) {
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::Rename;
    faulty.FailOnCall = 2;
    faulty.Persistent = false;
    TScopedFileSystem scope(faulty);
    boxes_.answers = {translation::kIdYes};
    EXPECT_TRUE(ShutdownApplication());
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].text.find("write data file " + DataFile()), std::string::npos);
    EXPECT_TRUE(Exists(SettingsFile()));
    EXPECT_FALSE(Exists(DataFile()));
    EXPECT_TRUE(Exists(Autobackup()));
}

TEST_F(ApplicationServices, AFailedAutobackupAnsweredNoKeepsTheProgramOpen) {
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::Rename;
    faulty.FailOnCall = 3;
    TScopedFileSystem scope(faulty);
    boxes_.answers = {translation::kIdNo};
    EXPECT_FALSE(ShutdownApplication());
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].text.find("\"Autobackup\" directory"), std::string::npos);
    EXPECT_TRUE(Exists(DataFile()));
}

struct TSaverCase {
    const char* name;
    bool (*save)();
    int flags;   // of the box shown; -1 none
    int answer;  // given to a question
    bool result;
};

TEST_F(ApplicationServices, EachDataSaverReportsAFailedWriteInItsOwnWay) {
    const TSaverCase cases[] = {
        {"SaveData", [] { return SaveData(false); }, translation::kMbWarning, 0, false},
        {"SaveData silent", [] { return SaveData(true); }, -1, 0, false},
        {"SaveDataReportError", SaveDataReportError, translation::kMbError, 0, false},
        {"SaveDataAtShutdown yes", SaveDataAtShutdown, translation::kMbYesNoWarning,
         translation::kIdYes, true},
        {"SaveDataAtShutdown no", SaveDataAtShutdown, translation::kMbYesNoWarning,
         translation::kIdNo, false},
    };
    for (const TSaverCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScratchFolder::Put(DataFile(), "old bytes");
        TFaultyFileSystem faulty;
        faulty.FailAt = TStep::Write;
        TScopedFileSystem scope(faulty);
        boxes_.shown.clear();
        boxes_.answers = {c.answer};
        EXPECT_EQ(c.save(), c.result);
        if (c.flags < 0) {
            EXPECT_TRUE(boxes_.shown.empty());
        } else {
            ASSERT_EQ(boxes_.shown.size(), 1u);
            EXPECT_EQ(boxes_.shown[0].flags, c.flags);
            EXPECT_NE(boxes_.shown[0].text.find(DataFile()), std::string::npos);
        }
        EXPECT_EQ(TScratchFolder::Content(DataFile()), "old bytes");
    }
}

TEST_F(ApplicationServices, AProtectedDataFileIsNeverWrittenButTheAutobackupIs) {
    TScratchFolder::Put(DataFile(), "the file the program could not read");
    SetDataFileProtected("The data file stays as it is.");
    EXPECT_TRUE(IsDataFileProtected());

    EXPECT_FALSE(SaveData(false));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbWarning);
    EXPECT_NE(boxes_.shown[0].text.find("Error message: The data file stays as it is."),
              std::string::npos);
    EXPECT_FALSE(SaveData(true));
    EXPECT_EQ(boxes_.shown.size(), 1u);

    boxes_.answers = {translation::kIdYes};
    EXPECT_TRUE(ShutdownApplication());
    EXPECT_EQ(TScratchFolder::Content(DataFile()), "the file the program could not read");
    EXPECT_TRUE(Exists(Autobackup()));

    SetDataFileProtected("");
    EXPECT_TRUE(SaveData(false));
    EXPECT_NE(TScratchFolder::Content(DataFile()), "the file the program could not read");
}

TEST_F(ApplicationServices, ShutdownClosesEveryChildWindow) {
    std::vector<int> children = {1, 2, 3, 4, 5};
    std::vector<int> closed;
    int cursorDuring = -1;
    settings_.DoAutobackup = false;
    SetChildWindowsHook({[&] {
                             cursorDuring = ScreenCursor();
                             return static_cast<int>(children.size());
                         },
                         [&](int index) {
                             closed.push_back(children[static_cast<size_t>(index)]);
                             children.erase(children.begin() + index);
                         }});
    EXPECT_TRUE(ShutdownApplication());
    EXPECT_EQ(closed, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(cursorDuring, kWaitCursor);
    EXPECT_EQ(ScreenCursor(), kDefaultCursor);

    // A child that refuses to close does not hold the shutdown in a loop.
    children = {9};
    SetChildWindowsHook({[&] { return static_cast<int>(children.size()); }, [](int) {}});
    EXPECT_TRUE(ShutdownApplication());
}

TEST_F(ApplicationServices, SettingsLoadAndSaveCarryTheReportPageValues) {
    TScratchFolder::Put(SettingsFile(),
                        "[REPORTS]\nReportFontName=Verdana\nReportMarginTop=7\n"
                        "SalesReportFontSize=11\n");
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(settings_.ReportFontName, "Verdana");
    EXPECT_EQ(GetReportFontName(), "Verdana");
    EXPECT_EQ(GetReportMarginTop(), 7);
    EXPECT_EQ(GetSalesReportFontSize(), 11);
    EXPECT_EQ(GetReportFontSize(), 9);

    SetReportMarginLeft(33);
    SetSalesReportFontName("Tahoma");
    ASSERT_TRUE(SaveSettings());
    TMySettings reread;
    reread.LoadFromFile(SettingsFile());
    EXPECT_EQ(reread.ReportMarginLeft, 33);
    EXPECT_EQ(reread.SalesReportFontName, "Tahoma");

    SetReportFontName(GetDefaultReportFontName());
    SetReportMarginTop(GetDefaultReportMarginTop());
    SetReportMarginLeft(GetDefaultReportMarginLeft());
    SetSalesReportFontSize(8);
    SetSalesReportFontName("Arial");
}

TEST_F(ApplicationServices, AnUnreadableSettingsFileIsReportedAndTheDefaultsStay) {
    TScratchFolder::Put(SettingsFile(), "[GENERAL]\nView=1\n");
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::Read;
    TScopedFileSystem scope(faulty);
    EXPECT_FALSE(LoadSettings());
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbWarning);
    EXPECT_NE(boxes_.shown[0].text.find("Cannot read application's settings file (zm.ini)"),
              std::string::npos);
    EXPECT_EQ(settings_.View, 0);
}

TEST_F(ApplicationServices, AMissingSettingsFileIsNoError) {
    EXPECT_TRUE(LoadSettings());
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(settings_.GUILanguage, -1);
}

TEST_F(ApplicationServices, TheHelpFileIsOpenedOnlyWhenItExists) {
    std::vector<std::string> opened;
    const TOpenFileFunction previous = SetOpenFileFunction([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    OpenHelpFile(folder_.Path("zm.chm"));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbError);
    EXPECT_EQ(boxes_.shown[0].text, "Could not find the help file.");

    TScratchFolder::Put(folder_.Path("zm.chm"), "help");
    OpenHelpFile(folder_.Path("zm.chm"));
    EXPECT_EQ(opened, std::vector<std::string>{folder_.Path("zm.chm")});
    EXPECT_EQ(boxes_.shown.size(), 1u);
    SetOpenFileFunction(previous);
}

}  // namespace
