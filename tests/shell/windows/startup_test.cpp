// The start-up driven in-process: a scratch data folder (ZELMORA_HOME), a
// recording message box, a scripted chooser and splash window.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLockFile>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>

#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/display_numbers.h"
#include "framework/core/file_system.h"
#include "framework/network/database_client.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/global_container.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "platform/translation/shells.h"
#include "shell/main_window.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_windows.h"
#include "shell/startup/earlier_data_conversion.h"
#include "shell/startup/single_instance.h"
#include "shell/startup/startup.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "support/rate_server_folder.h"
#include "support/scratch_folder.h"

namespace {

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

// The chooser answers a fixed code (loading it, as the real one does); the
// splash window records its texts.
class TScriptedUi : public TStartupUi {
  public:
    int ChooseLanguage(int) override {
        ++chooserShown;
        translation::GUILanguages().FindByCode(answer)->Load();
        return answer;
    }
    void ShowSplash() override { splashShown = true; }
    void SetSplashLabel(const QString& text) override { labels.push_back(text.toStdString()); }
    void CloseSplash() override { splashShown = false; }

    int answer = 0;
    int chooserShown = 0;
    bool splashShown = false;
    std::vector<std::string> labels;
};

// Reads of one file fail; everything else goes to the real file system.
class TUnreadableFile : public TFileSystem {
  public:
    explicit TUnreadableFile(std::string path) : FPath(std::move(path)) {}
    std::string ReadFile(const std::string& path) override {
        if (path == FPath)
            throw EFileError("Cannot read", path, EACCES);
        return RealFileSystem().ReadFile(path);
    }
    std::unique_ptr<TReadableFile> OpenForReading(const std::string& path) override {
        if (path == FPath)
            throw EFileError("Cannot open", path, EACCES);
        return RealFileSystem().OpenForReading(path);
    }
    std::unique_ptr<TWritableFile> CreateUniqueFile(const std::string& prefix,
                                                    std::string& createdPath) override {
        return RealFileSystem().CreateUniqueFile(prefix, createdPath);
    }
    void SetReplacementPermissions(const std::string& path, const std::string& target) override {
        RealFileSystem().SetReplacementPermissions(path, target);
    }
    void Rename(const std::string& from, const std::string& to) override {
        RealFileSystem().Rename(from, to);
    }
    void Remove(const std::string& path) override { RealFileSystem().Remove(path); }
    void SyncFolder(const std::string& folder) override { RealFileSystem().SyncFolder(folder); }

  private:
    std::string FPath;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TDateTime Date(int year, int month, int day) {
    TDateTime date = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, date));
    return date;
}

int32_t StoreCount(TObjectTypeCode type) {
    return Dbstorage::DBStorage()->GetStore(type)->Count();
}

// The rate date of a currency that was never updated.
constexpr const char* kNoRateDate = "1899-12-30";

// The "ratesdate" of the request the client posted last; empty when its
// last request had none.
std::string LastPostedRatesDate() {
    const Network::TRequest& request = DatabaseClient()->Request();
    for (int32_t i = 0; i < request.Count(); ++i)
        if (request.Item(i)->Name == "ratesdate")
            return request.Item(i)->GetValueUTF8();
    return {};
}

// The rate date of the first stored currency quoted in the A table (USD).
std::string RateDateOf(const char16_t* iso) {
    for (TBasicDataObject* stored :
         Dbstorage::DBStorage()->GetStore(ObjectType::kCurrency)->Objects()) {
        auto* currency = static_cast<TCurrency*>(stored);
        if (currency->IsoCode.GetText() == iso)
            return currency->RateDate.GetUTF8Text();
    }
    return "<none>";
}

class Startup : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("ZELMORA_HOME", folder_.Folder().c_str(), 1);
        static const bool installed = [] {
            InstallRuntime();
            RegisterShellWindows();
            return true;
        }();
        (void)installed;
        translation::ResetLanguages();
        translation::SetMessageBoxes(&boxes_);
        previousSettings_ = SetSettings(&settings_);
        // A fresh, empty database.
        Dbstorage::TStoreList stores;
        Dbstorage::DBStorage()->CreateEmptyStores(stores);
        Dbstorage::DBStorage()->AdoptStores(stores);
        ReleaseCurrencies();
        ReleaseCurrencyDictionary();
    }
    void TearDown() override {
        DestroyKeptWindows();
        SetDataFileProtected("");
        translation::SetMessageBoxes(nullptr);
        SetSettings(previousSettings_);
        unsetenv("ZELMORA_HOME");
    }

    std::string Path(const std::string& name) const { return folder_.Path(name); }
    bool Shown(const std::string& text) const {
        for (const auto& box : boxes_.shown)
            if (box.text == text)
                return true;
        return false;
    }

    TScratchFolder folder_;
    TRecordingBoxes boxes_;
    TScriptedUi ui_;
    TMySettings settings_;
    TMySettings* previousSettings_ = nullptr;
};

TEST_F(Startup, FirstRunAsksTheLanguageAndStartsWithTheBuiltInCurrencies) {
    ui_.answer = 1;
    TStartupState state = InitApplication(ui_);
    ASSERT_TRUE(state.proceed);
    EXPECT_EQ(ui_.chooserShown, 1);
    EXPECT_EQ(state.guiLanguage, 1);
    EXPECT_EQ(Settings().GUILanguage, 1);
    EXPECT_TRUE(ui_.splashShown);
    EXPECT_EQ(ui_.labels, (std::vector<std::string>{"Initializing application...",
                                                    "Loading settings...", "Loading database..."}));
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].text;
    EXPECT_EQ(StoreCount(ObjectType::kCurrency), 150);
    EXPECT_EQ(StoreCount(ObjectType::kCustomer), 0);
    EXPECT_EQ(GetCurrencies().GetCount(), 150);
    // The number texts come from the active language.
    EXPECT_EQ(YesNoText(true), u"yes");

    TFV192VRK12 window;
    GetXDI()->SetMode(0);
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Action("AExit")->text(), "Exit");
}

TEST_F(Startup, SecondRunShowsNoChooserAndKeepsTheStoredLanguage) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    TStartupState state = InitApplication(ui_);
    ASSERT_TRUE(state.proceed);
    EXPECT_EQ(ui_.chooserShown, 0);
    EXPECT_EQ(Settings().GUILanguage, 1);
    EXPECT_EQ(GLS_LngStr("FV192VRK12", "AExit"), "Exit");
}

TEST_F(Startup, UnknownLanguageCodeAsksAndTheAnswerOutlivesTheSettingsLoad) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=7\n");
    ui_.answer = 1;
    TStartupState state = InitApplication(ui_);
    ASSERT_TRUE(state.proceed);
    EXPECT_EQ(ui_.chooserShown, 1);
    EXPECT_EQ(Settings().GUILanguage, 1);
    ASSERT_TRUE(ShutdownApplication());
    EXPECT_NE(ReadAll(Path("zm.ini")).find("GUILanguage=1"), std::string::npos);
}

TEST_F(Startup, DamagedDataFileIsReportedKeptAsCopyAndTheDatabaseStartsEmpty) {
    const std::string damaged = "this is no data file of ours, but the user's bytes";
    WriteAll(Path("zm.dat"), damaged);
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    ASSERT_TRUE(InitApplication(ui_).proceed);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    const std::string& text = boxes_.shown[0].text;
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbWarning);
    EXPECT_NE(text.find("Database file " + Path("zm.dat") + " has invalid"), std::string::npos)
        << text;
    EXPECT_NE(text.find("copied as " + Path("zm.dat") + "_bck"), std::string::npos) << text;
    EXPECT_EQ(ReadAll(Path("zm.dat_bck")), damaged);
    EXPECT_FALSE(IsDataFileProtected());
    EXPECT_EQ(StoreCount(ObjectType::kCustomer), 0);
    EXPECT_EQ(StoreCount(ObjectType::kCurrency), 150);
}

TEST_F(Startup, UnreadableDataFileWhoseCopyFailsIsNeverOverwritten) {
    const std::string old = "the only copy of the user's data";
    WriteAll(Path("zm.dat"), old);
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    TUnreadableFile fileSystem(Path("zm.dat"));
    const TScopedFileSystem scope(fileSystem);
    ASSERT_TRUE(InitApplication(ui_).proceed);
    ASSERT_FALSE(boxes_.shown.empty());
    EXPECT_NE(boxes_.shown[0].text.find("Cannot read database file " + Path("zm.dat")),
              std::string::npos)
        << boxes_.shown[0].text;
    EXPECT_FALSE(std::filesystem::exists(Path("zm.dat_bck")));
    EXPECT_TRUE(IsDataFileProtected());

    // Every save and the shutdown leave the old file alone (the user is told).
    boxes_.shown.clear();
    EXPECT_FALSE(SaveData(false));
    ShutdownApplication();
    EXPECT_EQ(ReadAll(Path("zm.dat")), old);
    EXPECT_GE(boxes_.shown.size(), 2u);
}

TEST_F(Startup, AnotherCopyOnTheFolderRefusesThisOneAndComesToTheFront) {
    TSingleInstance first(QString::fromStdString(folder_.Folder().string()));
    ASSERT_TRUE(first.TryLock());
    int broughtToFront = 0;
    ASSERT_TRUE(first.Listen([&] { ++broughtToFront; }));

    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    TStartupState state = InitApplication(ui_);
    EXPECT_FALSE(state.proceed);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbInformation);
    EXPECT_NE(boxes_.shown[0].text.find("already running"), std::string::npos);
    EXPECT_FALSE(ui_.splashShown);
    QTRY_COMPARE_WITH_TIMEOUT(broughtToFront, 1, 5000);
    // Nothing was loaded or written.
    EXPECT_FALSE(std::filesystem::exists(Path("zm.dat")));
}

TEST_F(Startup, LockOfAProcessThatIsGoneIsTakenOver) {
    // The lock file a killed copy left: a process id that does not run.
    WriteAll(Path("zelmora.lock"),
             "2147483646\nzelmora\n" + QSysInfo::machineHostName().toStdString() + "\n");
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    TStartupState state = InitApplication(ui_);
    EXPECT_TRUE(state.proceed);
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_TRUE(state.instance->IsLocked());
}

TEST_F(Startup, LeftoversOfAKilledSaveAreRemoved) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    WriteAll(Path("zm.dat.tmp-Ab3dE6gH"), "half a file");
    std::filesystem::create_directory(Path("Autobackup"));
    WriteAll(Path("Autobackup/autobackup 2012-02-03 14.05.bck.tmp-12345678"), "half");
    WriteAll(Path("Autobackup/autobackup 2012-02-03 14.05.bck"), "whole");
    ASSERT_TRUE(InitApplication(ui_).proceed);
    EXPECT_FALSE(std::filesystem::exists(Path("zm.dat.tmp-Ab3dE6gH")));
    EXPECT_FALSE(
        std::filesystem::exists(Path("Autobackup/autobackup 2012-02-03 14.05.bck.tmp-12345678")));
    EXPECT_TRUE(std::filesystem::exists(Path("Autobackup/autobackup 2012-02-03 14.05.bck")));
}

class StartupRates : public Startup {
  protected:
    void UseServer(const std::string& address) {
        WriteAll(Path("zm.ini"),
                 "[LANGUAGES]\nGUILanguage=1\n[GENERAL]\nExchangeRatesAutoUpdate=1\n"
                 "ExchangeRatesServer=" +
                     address + "\n");
    }
    testsupport::TRateServerFolder rates_;
};

TEST_F(StartupRates, PromptAnsweredNoPostsNothing) {
    UseServer(rates_.Address());
    const TFixedToday today(Date(2007, 4, 14));
    boxes_.answers = {translation::kIdNo};
    ASSERT_TRUE(InitApplication(ui_).proceed);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbYesNoQuestion);
    EXPECT_EQ(RateDateOf(u"USD"), kNoRateDate);
    EXPECT_EQ(LastPostedRatesDate(), "");
    // The stage text is shown, then blanked.
    ASSERT_GE(ui_.labels.size(), 2u);
    EXPECT_EQ(ui_.labels[ui_.labels.size() - 2], "Updating exchange rates...");
    EXPECT_EQ(ui_.labels.back(), "");
}

TEST_F(StartupRates, PromptAnsweredYesFetchesYesterdaysRates) {
    UseServer(rates_.Address());
    const TFixedToday today(Date(2007, 4, 14));
    ASSERT_TRUE(InitApplication(ui_).proceed);
    EXPECT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(LastPostedRatesDate(), "2007-04-13");
    EXPECT_EQ(RateDateOf(u"USD"), "2007-04-13");
}

TEST_F(StartupRates, YesterdayOfTheFirstOfMarchInALeapYear) {
    UseServer(rates_.Address());
    const TFixedToday today(Date(2012, 3, 1));
    ASSERT_TRUE(InitApplication(ui_).proceed);
    EXPECT_EQ(LastPostedRatesDate(), "2012-02-29");
}

TEST_F(StartupRates, AFailingServerIsReportedOnceAndTheStartGoesOn) {
    // A server that answers, but has no tables.
    TScratchFolder empty;
    testsupport::TLoopbackHttpServer server(empty.Folder().string());
    UseServer(server.Url(""));
    ASSERT_TRUE(InitApplication(ui_).proceed);
    // The prompt, then why the rates did not come.
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[1].flags, translation::kMbError);
    EXPECT_EQ(boxes_.shown[1].text.rfind("Fatal error while trying to communicate with server.", 0),
              0u)
        << boxes_.shown[1].text;
    EXPECT_NE(boxes_.shown[1].text.find("404"), std::string::npos) << boxes_.shown[1].text;
    EXPECT_EQ(LastPostedRatesDate(), DateToISOText(Today() - 1));
    EXPECT_EQ(RateDateOf(u"USD"), kNoRateDate);
}

// A conversion of earlier data that records what the start-up asks of it.
class TRecordingConversion : public TEarlierDataConversion {
  public:
    bool ConversionNeeded(const std::string&) override { return needed; }
    void ResetProgressCounters() override { ++resets; }
    void SetProgressCallback(TProgress progress) override { FProgress = std::move(progress); }
    bool Run(const std::string& folder) override {
        runFolder = folder;
        if (FProgress) {
            FProgress(1, 4);
            FProgress(4, 4);
        }
        if (fail)
            throw std::runtime_error("the third document could not be stored");
        return !abandon;
    }
    void MoveRemarks() override { ++remarksMoved; }

    bool needed = true;
    bool abandon = false;
    bool fail = false;
    int resets = 0;
    int remarksMoved = 0;
    std::string runFolder;
    TProgress FProgress;
};

// The conversion prompt, answering as told.
class TAnsweringPrompt : public QDialog {
  public:
    explicit TAnsweringPrompt(int answer) : FAnswer(answer) {}
    int exec() override { return FAnswer; }

  private:
    int FAnswer;
};

class StartupConversion : public Startup {
  protected:
    void SetUp() override {
        Startup::SetUp();
        WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
        previous_ = SetEarlierDataConversion(&conversion_);
    }
    void TearDown() override {
        SetEarlierDataConversion(previous_);
        ResetWindowRegistry();
        RegisterShellWindows();
        Startup::TearDown();
    }
    void Answer(int answer) {
        RegisterWindow(kLegacyConversionPromptClass,
                       [answer] { return std::make_unique<TAnsweringPrompt>(answer); });
    }
    TRecordingConversion conversion_;
    TEarlierDataConversion* previous_ = nullptr;
};

TEST_F(StartupConversion, ConvertRunsWithItsProgressOnTheSplashWindow) {
    Answer(kConversionConvert);
    ASSERT_TRUE(InitApplication(ui_).proceed);
    EXPECT_EQ(conversion_.resets, 1);
    EXPECT_EQ(conversion_.runFolder, folder_.Folder().string() + "/");
    EXPECT_FALSE(conversion_.FProgress);  // the callback is taken back
    EXPECT_EQ(conversion_.remarksMoved, 1);
    const std::vector<std::string> tail(ui_.labels.end() - 3, ui_.labels.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"Converting database...", "Converting database (25%)...",
                                        "Converting database (100%)..."}));
    EXPECT_EQ(StoreCount(ObjectType::kCurrency), 150);
}

TEST_F(StartupConversion, SkipStartsEmptyAndExitEndsTheStart) {
    Answer(kConversionSkip);
    ASSERT_TRUE(InitApplication(ui_).proceed);
    EXPECT_TRUE(conversion_.runFolder.empty());
    EXPECT_EQ(conversion_.remarksMoved, 1);

    Answer(kConversionExit);
    conversion_.remarksMoved = 0;
    TStartupState state;
    {
        TScriptedUi ui;
        state = InitApplication(ui);
    }
    EXPECT_FALSE(state.proceed);
    EXPECT_TRUE(conversion_.runFolder.empty());
    EXPECT_EQ(conversion_.remarksMoved, 0);
}

TEST_F(StartupConversion, WithoutANeedTheDataFileLoadsAndRemarksStillMove) {
    conversion_.needed = false;
    ASSERT_TRUE(InitApplication(ui_).proceed);
    EXPECT_TRUE(conversion_.runFolder.empty());
    EXPECT_EQ(conversion_.remarksMoved, 1);
}

// Whatever ends a conversion early leaves the data folder as it was, so
// that the next start offers the conversion again.
TEST_F(StartupConversion, AnAbandonedOrFailedConversionWritesNothing) {
    Answer(kConversionConvert);
    WriteAll(Path("products.dat"), "old");
    const auto listing = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    conversion_.abandon = true;
    EXPECT_FALSE(InitApplication(ui_).proceed);
    EXPECT_EQ(conversion_.remarksMoved, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("zm.dat")));
    // What every start leaves (the user document languages), and no more.
    const std::vector<std::string> before = listing();

    conversion_.abandon = false;
    conversion_.fail = true;
    {
        TScriptedUi ui;
        EXPECT_THROW(InitApplication(ui), std::runtime_error);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("zm.dat")));
    std::vector<std::string> after = listing();
    // The single-instance lock is the only file the start-up leaves.
    std::erase_if(after, [&](const std::string& name) {
        return std::find(before.begin(), before.end(), name) == before.end() &&
               name.find("lock") != std::string::npos;
    });
    EXPECT_EQ(after, before);
}

TEST(ConversionPercentage, IsComputedWithoutOverflow) {
    EXPECT_EQ(ConversionPercentage(0, 10), 0u);
    EXPECT_EQ(ConversionPercentage(5, 10), 50u);
    EXPECT_EQ(ConversionPercentage(2, 3), 66u);
    EXPECT_EQ(ConversionPercentage(4000000000u, 4000000000u), 100u);
    EXPECT_EQ(ConversionPercentage(50000000u, 100000000u), 50u);
    EXPECT_EQ(ConversionPercentage(1, 0), 0u);
}

}  // namespace
