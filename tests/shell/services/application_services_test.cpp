#include "shell/services/application_services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/digest.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/core/stream.h"
#include "framework/core/wait_cursor.h"
#include "framework/core/zip_stream.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/message_box.h"
#include "platform/translation/shells.h"
#include "shell/services/autobackups.h"
#include "shell/services/document_editing.h"
#include "shell/services/email_service.h"
#include "shell/services/replaced_data.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/damaged_data_file.h"
#include "shell/windows/recording_document_output.h"
#include "support/faulty_file_system.h"
#include "support/scratch_folder.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/test_paths.h"
#include "support/window_services.h"

namespace {

using TStep = TFaultyFileSystem::TStep;

// 2012-02-03 14:05:30.
constexpr TDateTime kMoment = 40942.0 + (14 * 3600 + 5 * 60 + 30) / 86400.0;
const char* const kAutobackupName = "autobackup 2012-02-03 14.05.30.bck";

// An automatic backup's image with its write sequence (the eight bytes after
// the header) put back to the zeros every other image holds there.
std::string WithoutSequence(std::string image) {
    if (image.size() >= 30)
        image.replace(22, 8, std::string(8, '\0'));
    return image;
}

// The eight bytes of an image's write mark, little-endian.
uint64_t MarkOf(const std::string& image) {
    uint64_t mark = 0;
    for (int i = 7; i >= 0; --i)
        mark = (mark << 8) | static_cast<unsigned char>(image.at(22 + static_cast<size_t>(i)));
    return mark;
}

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

// The file services show no editor: one asked for fails the test.
class TNoEditors final : public TDocumentEditing {
  public:
    void RequireEditor(TDocumentKind) const override { ADD_FAILURE() << "an editor was asked for"; }
    TEditorRun ShowEditor(TDocumentKind, TBasicDataObject*, uint32_t, QWidget*) const override {
        ADD_FAILURE() << "an editor was shown";
        return {};
    }
    void RefreshOpenList(const std::string&) const override {
        ADD_FAILURE() << "a list was refreshed";
    }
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
        ASSERT_TRUE(GLS_LoadShell(std::string(ZELMORA_SOURCE_DIR) + "/resources/lang/en.lng"));
        SetMyApp(&app_);
        // The start-up gives the storage the ids its data file is written with.
        translation::SetMessageBoxes(&boxes_);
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
    // The test's clock, standing at kMoment unless a test moves it on; the
    // tests hand the services their own settings.
    TClockAt now_{TestClock(), kMoment};
    const TClock& clock_ = TestClock();
    const TNoEditors editing_;
    TRunSession session_;
    const TApplicationServices services_{
        settings_, TestDatabase().Storage(), app_,    clock_, RealFileSystem(),
        editing_,  TestDatabase(),           session_};
    // The same services reading and writing through `files`: a test hands
    // in a file system that fails or counts.
    TApplicationServices ServicesWith(TFileSystem& files) const {
        return {
            services_.Settings, services_.Storage,  services_.Application, services_.Clock, files,
            services_.Editing,  services_.Database, services_.Session};
    }
};

TEST_F(ApplicationServices, ShutdownWritesSettingsDataFileAndAutobackup) {
    EXPECT_TRUE(ShutdownApplication(services_, {}));
    EXPECT_TRUE(boxes_.shown.empty()) << (boxes_.shown.empty() ? "" : boxes_.shown[0].text);
    EXPECT_TRUE(Exists(SettingsFile()));
    EXPECT_TRUE(Exists(DataFile()));
    ASSERT_TRUE(Exists(Autobackup()));
    // The plain autobackup is the data file's image, byte for byte, but for
    // its write mark (the first sequence in the folder, bound to its name)
    // where the data file holds zeros.
    const std::string backup = TScratchFolder::Content(Autobackup());
    const std::string data = TScratchFolder::Content(DataFile());
    ASSERT_GT(backup.size(), 30u);
    EXPECT_EQ(backup.substr(0, 22), data.substr(0, 22));
    const TAutobackupKey key = ReadAutobackupKey(services_.Files, folder_.Path("Autobackup/"));
    EXPECT_EQ(MarkOf(backup), key.Mark(1, kAutobackupName));
    EXPECT_EQ(key.Judge(MarkOf(backup), kAutobackupName),
              std::make_pair(TAutobackupStanding::Own, uint64_t{1}));
    EXPECT_EQ(data.substr(22, 8), std::string(8, '\0'));
    EXPECT_EQ(backup.substr(30), data.substr(30));
    // The name is taken now: a second backup of this second gets another.
    EXPECT_EQ(AutobackupFileName(services_),
              folder_.Path("Autobackup/autobackup 2012-02-03 14.05.30-2.bck"));
    EXPECT_EQ(std::filesystem::status(folder_.Path("Autobackup")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(ApplicationServices, WithoutAutobackupNoFolderIsMade) {
    settings_.DoAutobackup = false;
    EXPECT_TRUE(ShutdownApplication(services_, {}));
    EXPECT_TRUE(Exists(DataFile()));
    EXPECT_FALSE(Exists(folder_.Path("Autobackup")));
}

TEST_F(ApplicationServices, TheCompressedAutobackupIsTheImageInAOneEntryZip) {
    settings_.CompressAutobackup = true;
    ASSERT_TRUE(SaveData(services_, false));
    ASSERT_TRUE(WriteAutobackup(services_));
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
    EXPECT_TRUE(WithoutSequence(unpacked.Bytes()) == TScratchFolder::Content(DataFile()));
}

// A good backup of the same minute (an earlier name) or second must never
// give way to a backup of what may be an empty database.
TEST_F(ApplicationServices, AnAutobackupNeverReplacesAFileThatIsThere) {
    std::filesystem::create_directory(folder_.Path("Autobackup"));
    const std::string minute = folder_.Path("Autobackup/autobackup 2012-02-03 14.05.bck");
    TScratchFolder::Put(minute, "the one good backup");
    TScratchFolder::Put(Autobackup(), "another good backup");
    ASSERT_TRUE(SaveData(services_, false));
    ASSERT_TRUE(WriteAutobackup(services_));
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(TScratchFolder::Content(minute), "the one good backup");
    EXPECT_EQ(TScratchFolder::Content(Autobackup()), "another good backup");
    const std::string written = folder_.Path("Autobackup/autobackup 2012-02-03 14.05.30-2.bck");
    EXPECT_EQ(WithoutSequence(TScratchFolder::Content(written)),
              TScratchFolder::Content(DataFile()));
    EXPECT_EQ(AutobackupFileName(services_),
              folder_.Path("Autobackup/autobackup 2012-02-03 14.05.30-3.bck"));
}

std::vector<std::string> AutobackupFolderFiles(const TScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("Autobackup")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ApplicationServices, AnAutobackupIsWrittenOnlyWhenTheDataDifferFromTheNewest) {
    ASSERT_TRUE(WriteAutobackup(services_));
    const std::string first = TScratchFolder::Content(Autobackup());
    // An hour later, the same data: the save time alone would differ.
    {
        const TClockAt later(TestClock(), kMoment + 1.0 / 24);
        ASSERT_TRUE(WriteAutobackup(services_));
        settings_.CompressAutobackup = true;
        ASSERT_TRUE(WriteAutobackup(services_));
    }
    EXPECT_EQ(AutobackupFolderFiles(folder_), std::vector<std::string>{kAutobackupName});
    EXPECT_EQ(TScratchFolder::Content(Autobackup()), first);

    // The newest no longer holds what the database holds (a byte of its
    // blocks differs, or it was cut short): a new one, packed as set.
    struct Case {
        double hours;
        const char* name;
        bool cut;
    };
    for (const Case c : {Case{2, "autobackup 2012-02-03 16.05.30.bck", false},
                         Case{3, "autobackup 2012-02-03 17.05.30.bck", true}}) {
        SCOPED_TRACE(c.name);
        const std::string newest =
            folder_.Path("Autobackup/" + AutobackupFolderFiles(folder_).back());
        std::string bytes = TScratchFolder::Content(newest);
        if (c.cut) {
            bytes.resize(bytes.size() / 2);
        } else {
            // A byte inside the last stored entry of the (plain) image.
            ASSERT_GT(bytes.size(), 100u);
            bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 1);
        }
        TScratchFolder::Put(newest, bytes);
        const TClockAt later(TestClock(), kMoment + c.hours / 24);
        ASSERT_TRUE(WriteAutobackup(services_));
        const std::string written = folder_.Path(std::string("Autobackup/") + c.name);
        ASSERT_TRUE(Exists(written));
        EXPECT_EQ(TScratchFolder::Content(written).substr(0, 4), "PK\x03\x04");
    }
    EXPECT_EQ(AutobackupFolderFiles(folder_).size(), 3u);
    // The packed newest holds the data: nothing new a day later.
    {
        const TClockAt later(TestClock(), kMoment + 1);
        ASSERT_TRUE(WriteAutobackup(services_));
        settings_.CompressAutobackup = false;
        ASSERT_TRUE(WriteAutobackup(services_));
    }
    EXPECT_EQ(AutobackupFolderFiles(folder_).size(), 3u);
    EXPECT_TRUE(boxes_.shown.empty());
}

// An automatic backup too large to pack (the limit lowered below this
// database's image) is written unpacked: a packed one could not be restored.
TEST_F(ApplicationServices, AnAutobackupTooLargeToPackIsWrittenUnpacked) {
    RegisterModelClasses();
    Dbstorage::TDBStorage* storage = &TestDatabase().Storage();
    storage->ClearAll();
    storage->LoadDefaultCurrencies();
    settings_.CompressAutobackup = true;
    TMemoryStream image;
    storage->SaveToStream(image, false, TestClock().Moment());
    storage->SetMaxPackedContentSize(image.Size() - 1);
    const bool written = WriteAutobackup(services_);
    storage->SetMaxPackedContentSize(kMaxZipContentSize);
    ASSERT_TRUE(written);
    EXPECT_TRUE(boxes_.shown.empty());
    ASSERT_TRUE(Exists(Autobackup()));
    EXPECT_NE(TScratchFolder::Content(Autobackup()).substr(0, 2), "PK");
    EXPECT_TRUE(storage->FileHoldsImage(RealFileSystem(), Autobackup()));
    // Within the limit it is packed as set.
    storage->ClearAll();
    {
        const TClockAt later(TestClock(), kMoment + 1);
        ASSERT_TRUE(WriteAutobackup(services_));
    }
    EXPECT_EQ(TScratchFolder::Content(folder_.Path("Autobackup/autobackup 2012-02-04 14.05.30.bck"))
                  .substr(0, 4),
              "PK\x03\x04");
    storage->ClearAll();
}

// A clock set back or forward changes the names of the backups, never
// whether one is written: the data are compared with every automatic backup,
// not only with the one whose name is the latest.
TEST_F(ApplicationServices, AnUnchangedExitWritesNoBackupWhateverTheClockSays) {
    RegisterModelClasses();
    Dbstorage::TDBStorage* storage = &TestDatabase().Storage();
    storage->ClearAll();
    // The empty database, on the true clock.
    ASSERT_TRUE(WriteAutobackup(services_));
    storage->LoadDefaultCurrencies();
    // The currencies, with the clock a year back (its backup's name is the
    // older one), then Exits with the same data under clocks back and forward.
    for (const double days : {-365.0, -365.0 + 1.0 / 24, -364.0, 30.0, 0.5}) {
        SCOPED_TRACE(days);
        const TClockAt clock(TestClock(), kMoment + days);
        ASSERT_TRUE(WriteAutobackup(services_));
    }
    EXPECT_EQ(AutobackupFolderFiles(folder_),
              (std::vector<std::string>{"autobackup 2011-02-03 14.05.30.bck", kAutobackupName}));
    EXPECT_TRUE(storage->FileHoldsImage(
        RealFileSystem(), folder_.Path("Autobackup/autobackup 2011-02-03 14.05.30.bck")));
    // Back to the empty database: the first backup holds it already.
    storage->ClearAll();
    {
        const TClockAt clock(TestClock(), kMoment - 200);
        ASSERT_TRUE(WriteAutobackup(services_));
    }
    EXPECT_EQ(AutobackupFolderFiles(folder_).size(), 2u);
    EXPECT_TRUE(boxes_.shown.empty());
}

// Two years of backups, dated by their names (earlier names to the minute
// among them), and files the program did not name.
TEST_F(ApplicationServices, OldAutobackupsGoAndTheKeptSetStays) {
    std::filesystem::create_directory(folder_.Path("Autobackup"));
    const auto put = [&](const std::string& name) {
        TScratchFolder::Put(folder_.Path("Autobackup/" + name), "an older database");
    };
    const auto day = [](int month, int dayOfMonth) {
        char text[16];
        std::snprintf(text, sizeof text, "2012-%02d-%02d", month, dayOfMonth);
        return std::string(text);
    };
    std::vector<std::string> kept;
    // Today: an earlier name and two of one second.
    for (const char* name :
         {"autobackup 2012-02-03 09.00.bck", "autobackup 2012-02-03 10.00.00.bck",
          "autobackup 2012-02-03 10.00.00-2.bck"}) {
        put(name);
        kept.push_back(name);
    }
    // Two a day from January 1st to February 2nd: the later one of each of
    // the 31 days up to today stays, and the newest ten stay whatever they are.
    std::vector<std::string> days;
    for (int d = 1; d <= 31; ++d)
        days.push_back(day(1, d));
    days.push_back(day(2, 1));
    days.push_back(day(2, 2));
    for (const std::string& date : days) {
        put("autobackup " + date + " 08.00.00.bck");
        put("autobackup " + date + " 18.00.00.bck");
        if (date >= day(1, 4))
            kept.push_back("autobackup " + date + " 18.00.00.bck");
    }
    kept.push_back("autobackup 2012-02-02 08.00.00.bck");
    kept.push_back("autobackup 2012-02-01 08.00.00.bck");
    // Two a month in 2011 (earlier names): the later one of each of the
    // last twelve months stays (March to December; January and February
    // 2012 have theirs above).
    for (int month = 1; month <= 12; ++month) {
        char early[48];
        char late[48];
        std::snprintf(early, sizeof early, "autobackup 2011-%02d-10 12.00.bck", month);
        std::snprintf(late, sizeof late, "autobackup 2011-%02d-20 12.00.bck", month);
        put(early);
        put(late);
        if (month >= 3)
            kept.push_back(late);
    }
    put("autobackup 2010-06-15 12.00.bck");
    // Dated after now: the clock was set back; nothing is judged by it.
    put("autobackup 2013-01-01 00.00.00.bck");
    kept.push_back("autobackup 2013-01-01 00.00.00.bck");
    // Not named by the program: never touched.
    for (const char* name :
         {"notes.bck", "autobackup 2011-13-01 10.00.bck", "autobackup 2011-01-01 10.00.00-1.bck",
          "my autobackup 2011-01-01 10.00.bck", "autobackup 2011-01-01 10.00.bck.txt"}) {
        put(name);
        kept.push_back(name);
    }
    std::filesystem::create_symlink(folder_.Path("Autobackup/notes.bck"),
                                    folder_.Path("Autobackup/autobackup 2010-01-01 10.00.bck"));
    kept.push_back("autobackup 2010-01-01 10.00.bck");

    ASSERT_TRUE(WriteAutobackup(services_));
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].text;
    kept.push_back(kAutobackupName);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(AutobackupFolderFiles(folder_), kept);
}

// The mark the versions before the key wrote, which anyone can make from
// the sequence and the name.
uint64_t UnkeyedMark(uint64_t sequence, const std::string& name) {
    const std::string digest =
        MD5Hex("autobackup " + std::to_string(sequence) + " " + std::string(name));
    return (std::stoull(digest.substr(0, 8), nullptr, 16) << 32) | sequence;
}

// An image with another write mark in its header.
std::string Remarked(std::string image, uint64_t mark) {
    for (size_t i = 0; i < 8; ++i)
        image[22 + i] = static_cast<char>(mark >> (8 * i));
    return image;
}

// Real backups written at Exits over three months (three, then twelve with
// the clock set back two months, then twelve forty days on), each of data
// no backup holds yet, in a data folder of their own; with `forge`, files
// are put in the backup folder after the first three to look like backups:
// the sequence largest by the unkeyed mark the versions before wrote (dated
// after each real one of those days, so that by name they would be the
// last of their days and of their month), a negative one, the keyed mark of
// the newest real backup copied under other names (two files with equal
// marks), a byte copy of it under another name, and a damaged header.
struct TBackupRun {
    std::vector<std::string> Real;
    std::vector<uint64_t> Sequences;
    std::vector<std::string> Forged;
    std::vector<std::string> Kept;
    std::string NewestAtStartUp;
    uint64_t NextAfterForging = 0;
};

TBackupRun RunBackups(const std::string& dataFolder, bool forge) {
    std::filesystem::create_directories(dataFolder);
    TScratchApplication app(dataFolder);
    TMyApplication* previousApp = SetMyApp(&app);
    Dbstorage::TDBStorage* storage = &TestDatabase().Storage();
    TMySettings settings;
    TTestClock clock;
    const TNoEditors editing;
    TRunSession session;
    const TApplicationServices services{settings, *storage,       app,    clock, RealFileSystem(),
                                        editing,  TestDatabase(), session};
    storage->ClearAll();
    const std::string folder = dataFolder + "/Autobackup/";
    TBackupRun run;
    int customers = 0;
    const auto writeReal = [&](TDateTime when) {
        TCustomer customer;
        customer.Name = u"Klient " + textconv::Utf8ToUtf16(std::to_string(++customers));
        storage->Insert(customer);
        const TClockAt at(clock, when);
        const std::string name =
            std::filesystem::path(AutobackupFileName(services)).filename().string();
        EXPECT_TRUE(WriteAutobackup(services));
        run.Real.push_back(name);
        const TAutobackupKey key = ReadAutobackupKey(services.Files, folder);
        const auto [standing, sequence] =
            key.Judge(MarkOf(TScratchFolder::Content(folder + name)), name);
        EXPECT_EQ(standing, TAutobackupStanding::Own) << name;
        run.Sequences.push_back(sequence);
    };
    for (int day = 0; day < 3; ++day)
        writeReal(kMoment + day);
    if (forge) {
        const std::string newest = TScratchFolder::Content(folder + run.Real.back());
        const auto put = [&](const std::string& name, const std::string& bytes) {
            TScratchFolder::Put(folder + name, bytes);
            run.Forged.push_back(name);
        };
        for (const char* name :
             {"autobackup 2012-02-03 23.00.00.bck", "autobackup 2012-02-04 23.00.00.bck",
              "autobackup 2012-02-05 23.00.00.bck"})
            put(name, Remarked(newest, UnkeyedMark(kLastAutobackupSequence, name)));
        put("autobackup 2012-02-05 23.10.00.bck",
            Remarked(newest, static_cast<uint64_t>(int64_t{-5})));
        put("autobackup 2012-02-05 23.20.00.bck", Remarked(newest, MarkOf(newest)));
        put("autobackup 2012-02-05 23.30.00.bck", Remarked(newest, MarkOf(newest)));
        put("autobackup 2012-02-05 23.40.00.bck", newest);
        put("autobackup 2012-02-05 23.50.00.bck",
            newest.substr(0, 22) + std::string("\x9c\x01\xff\xfe\x00\x00\x00\x7f", 8) +
                newest.substr(30));
        const TAutobackupKey key = ReadAutobackupKey(services.Files, folder);
        for (const std::string& name : run.Forged)
            EXPECT_EQ(key.Judge(MarkOf(TScratchFolder::Content(folder + name)), name).first,
                      TAutobackupStanding::Unknown)
                << name;
    }
    run.NextAfterForging = NextAutobackupSequence(ListAutobackups(
        services.Files, services.Storage, folder, ReadAutobackupKey(services.Files, folder)));
    run.NewestAtStartUp =
        std::filesystem::path(BackupsNewestFirst(services.Files, folder, *storage).at(0))
            .filename()
            .string();
    for (int hour = 0; hour < 12; ++hour)
        writeReal(kMoment - 60 + hour / 24.0);
    for (int hour = 0; hour < 12; ++hour)
        writeReal(kMoment + 40 + hour / 24.0);
    for (const TAutobackupFile& backup : ListAutobackups(services.Files, services.Storage, folder,
                                                         ReadAutobackupKey(services.Files, folder)))
        run.Kept.push_back(std::filesystem::path(backup.Path).filename().string());
    storage->ClearAll();
    SetMyApp(previousApp);
    return run;
}

// Nothing put in the backup folder steers the backups: the count goes on,
// the last written real backup is the one offered after a damaged start,
// and the real backups that stay are those that would stay without the
// files put there, the ten written last among them.
TEST_F(ApplicationServices, FilesPutInTheBackupFolderNeitherStopTheCountNorChangeThePruning) {
    RegisterModelClasses();
    const TBackupRun clean = RunBackups(folder_.Path("clean"), false);
    const TBackupRun forged = RunBackups(folder_.Path("forged"), true);
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].text;
    ASSERT_EQ(forged.Real, clean.Real);
    for (size_t i = 0; i < forged.Real.size(); ++i)
        EXPECT_EQ(forged.Sequences[i], i + 1) << forged.Real[i];
    EXPECT_EQ(forged.NextAfterForging, 4u);
    EXPECT_EQ(forged.NewestAtStartUp, forged.Real[2]);
    const auto realOf = [](const TBackupRun& run) {
        std::vector<std::string> real;
        for (const std::string& name : run.Kept)
            if (std::find(run.Forged.begin(), run.Forged.end(), name) == run.Forged.end())
                real.push_back(name);
        return real;
    };
    EXPECT_EQ(realOf(forged), clean.Kept);
    // The ten written last come first, in the order they were written.
    ASSERT_GE(forged.Kept.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(forged.Kept[i], forged.Real[forged.Real.size() - 1 - i]);
    // The real backups of the forged days stay as the last of their month.
    EXPECT_NE(std::find(forged.Kept.begin(), forged.Kept.end(), forged.Real[2]), forged.Kept.end());
}

// The backups of an earlier version, marked without a key, are adopted when
// the key is made and keep their order below the new ones; a file marked so
// afterwards is not adopted. The key lies beside the backup folder,
// readable by the user alone, and never in it.
TEST_F(ApplicationServices, EarlierBackupsAreAdoptedWhenTheKeyIsMadeAndNothingAfter) {
    RegisterModelClasses();
    Dbstorage::TDBStorage* storage = &TestDatabase().Storage();
    storage->ClearAll();
    const std::string folder = folder_.Path("Autobackup/");
    std::filesystem::create_directory(folder);
    const std::vector<std::string> earlier = {"autobackup 2012-01-10 10.00.00.bck",
                                              "autobackup 2012-01-11 10.00.00.bck",
                                              "autobackup 2011-12-01 10.00.bck"};
    // Written by an earlier version: sequences 2 and 1 (the clock was set
    // back before the second), and one of a version that kept none.
    storage->SaveToFileInOrder(RealFileSystem(), folder + earlier[0], false,
                               UnkeyedMark(2, earlier[0]), TestClock().Moment());
    storage->SaveToFileInOrder(RealFileSystem(), folder + earlier[1], false,
                               UnkeyedMark(1, earlier[1]), TestClock().Moment());
    storage->SaveToFileInOrder(RealFileSystem(), folder + earlier[2], false, 0,
                               TestClock().Moment());
    TCustomer customer;
    customer.Name = u"Nowy";
    storage->Insert(customer);
    ASSERT_TRUE(WriteAutobackup(services_));
    const std::string keyFile = folder_.Path(kAutobackupKeyFileName);
    EXPECT_EQ(AutobackupKeyPath(folder), keyFile);
    ASSERT_TRUE(Exists(keyFile));
    EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(Exists(folder + kAutobackupKeyFileName));
    const std::string keyText = TScratchFolder::Content(keyFile);
    EXPECT_NE(keyText.find("earlier=2 " + earlier[0] + "\n"), std::string::npos) << keyText;
    EXPECT_NE(keyText.find("earlier=0 " + earlier[2] + "\n"), std::string::npos) << keyText;

    // Marked as the earlier versions did, after the key was made.
    const std::string late = "autobackup 2012-02-03 14.00.00.bck";
    TScratchFolder::Put(folder + late, Remarked(TScratchFolder::Content(folder + earlier[0]),
                                                UnkeyedMark(kLastAutobackupSequence, late)));
    std::vector<std::pair<std::string, TAutobackupStanding>> listed;
    for (const TAutobackupFile& backup :
         ListAutobackups(services_.Files, services_.Storage, folder,
                         ReadAutobackupKey(services_.Files, folder)))
        listed.emplace_back(std::filesystem::path(backup.Path).filename().string(),
                            backup.Standing);
    using S = TAutobackupStanding;
    EXPECT_EQ(listed,
              (std::vector<std::pair<std::string, TAutobackupStanding>>{{kAutobackupName, S::Own},
                                                                        {earlier[0], S::Earlier},
                                                                        {earlier[1], S::Earlier},
                                                                        {earlier[2], S::Earlier},
                                                                        {late, S::Unknown}}));
    // A key that is read again is the same key.
    const TAutobackupKey key = ReadAutobackupKey(services_.Files, folder);
    EXPECT_EQ(TAutobackupKey::FromText(key.Text())->Text(), key.Text());
    EXPECT_EQ(key.Text(), keyText);
    storage->ClearAll();
}

// Without its key nothing can tell the program's backups from files put in
// the folder: none is pruned.
TEST_F(ApplicationServices, WithoutTheKeyNoBackupIsPruned) {
    std::filesystem::create_directory(folder_.Path("Autobackup"));
    for (int minute = 0; minute < 12; ++minute) {
        char name[48];
        std::snprintf(name, sizeof name, "autobackup 2010-06-15 12.%02d.bck", minute);
        TScratchFolder::Put(folder_.Path(std::string("Autobackup/") + name), "old");
    }
    RemoveOldAutobackups(services_, "");
    EXPECT_EQ(AutobackupFolderFiles(folder_).size(), 12u);
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(ApplicationServices, ABackupThatCannotBeRemovedIsToldAndTheOthersGo) {
    std::filesystem::create_directory(folder_.Path("Autobackup"));
    for (int minute = 0; minute < 12; ++minute) {
        char name[48];
        std::snprintf(name, sizeof name, "autobackup 2010-06-15 12.%02d.bck", minute);
        TScratchFolder::Put(folder_.Path(std::string("Autobackup/") + name), "old");
    }
    // The services remove the old backups through the file system they are
    // handed: this one fails the first removal.
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::Remove;
    faulty.Persistent = false;
    const TApplicationServices services{settings_, services_.Storage,  app_,    clock_, faulty,
                                        editing_,  services_.Database, session_};
    ASSERT_TRUE(WriteAutobackup(services));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbWarning);
    EXPECT_NE(boxes_.shown[0].text.find("An old automatic backup copy in the \"Autobackup\" "
                                        "directory could not be deleted. Error message: "),
              std::string::npos);
    EXPECT_NE(boxes_.shown[0].text.find("autobackup 2010-06-15 12."), std::string::npos);
    // Ten stay: the new one and nine older; one of the three others could
    // not be removed.
    EXPECT_EQ(AutobackupFolderFiles(folder_).size(), 11u);
    EXPECT_TRUE(Exists(Autobackup()));
}

// A settings file made read-only, or another user's, stays as it is; the
// user is told why the settings cannot be saved.
TEST_F(ApplicationServices, ASettingsFileThatIsNotTheUsersToChangeIsKeptAndTheUserIsTold) {
    struct Case {
        const char* name;
        mode_t mode;
        bool otherOwner;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only", 0444, false, "Cannot write the read-only file"},
        {"another user's", 0666, true, "Cannot write the file of another user"},
    };
    // What happened comes in the interface's language, the system's text
    // after it.
    struct Language {
        const char* file;
        std::string before;
        std::string readOnly;
        std::string otherUsers;
        std::string details;
    };
    const Language languages[] = {
        {"en.lng", "Cannot save application's settings to file zm.ini; error message: ",
         "The file " + SettingsFile() +
             " is read-only: the program does not write over a file its owner made read-only.",
         "The file " + SettingsFile() +
             " belongs to another user, who has not allowed this user to write it: the program "
             "does not write over it.",
         " Technical details: "},
        {"pl.lng", "Nie można zapisać ustawień programu do pliku zm.ini; komunikat błędu: ",
         "Plik " + SettingsFile() +
             " jest tylko do odczytu: program nie zapisuje pliku, któremu właściciel odebrał "
             "prawo zapisu.",
         "Plik " + SettingsFile() +
             " należy do innego użytkownika, który nie pozwolił temu użytkownikowi go zapisywać: "
             "program go nie zastępuje.",
         " Szczegóły techniczne: "},
    };
    for (const Language& language : languages)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + language.file);
            ASSERT_TRUE(GLS_LoadShell(std::string(ZELMORA_SOURCE_DIR) + "/resources/lang/" +
                                      language.file));
            boxes_.shown.clear();
            TScratchFolder::Put(SettingsFile(), "[GENERAL]\r\nView=1\r\n");
            ASSERT_EQ(::chmod(SettingsFile().c_str(), c.mode), 0);
            if (c.otherOwner && ::chown(SettingsFile().c_str(), ::geteuid() + 1, ::getegid()) != 0)
                GTEST_SKIP() << "cannot give a file to another user here";
            struct stat before {};
            ASSERT_EQ(::stat(SettingsFile().c_str(), &before), 0);
            settings_.View = 0;
            boxes_.answers = {translation::kIdYes};
            EXPECT_TRUE(ShutdownApplication(services_, {}));
            ASSERT_EQ(boxes_.shown.size(), 1u);
            EXPECT_EQ(boxes_.shown[0].flags,
                      translation::kMbYesNoWarning | translation::kMbDefaultSecond);
            EXPECT_NE(boxes_.shown[0].text.find(language.before), std::string::npos);
            EXPECT_NE(
                boxes_.shown[0].text.find(c.otherOwner ? language.otherUsers : language.readOnly),
                std::string::npos);
            EXPECT_NE(boxes_.shown[0].text.find(language.details + std::string(c.reason) + " \"" +
                                                SettingsFile() + "\": Permission denied."),
                      std::string::npos)
                << boxes_.shown[0].text;
            EXPECT_EQ(TScratchFolder::Content(SettingsFile()), "[GENERAL]\r\nView=1\r\n");
            struct stat after {};
            ASSERT_EQ(::stat(SettingsFile().c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            // The data are saved all the same.
            EXPECT_TRUE(Exists(DataFile()));
            std::filesystem::remove(SettingsFile());
        }
}

// The data and settings files linked to files elsewhere: saved there, the
// links kept.
TEST_F(ApplicationServices, ShutdownWritesThroughLinkedDataAndSettingsFiles) {
    TScratchFolder elsewhere;
    TScratchFolder::Put(elsewhere.Path("zm.dat"), "the data kept elsewhere");
    TScratchFolder::Put(elsewhere.Path("zm.ini"), "[GENERAL]\r\nView=1\r\n");
    std::filesystem::create_symlink(elsewhere.Path("zm.dat"), DataFile());
    std::filesystem::create_symlink(elsewhere.Path("zm.ini"), SettingsFile());
    EXPECT_TRUE(ShutdownApplication(services_, {}));
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(DataFile()));
    EXPECT_TRUE(std::filesystem::is_symlink(SettingsFile()));
    EXPECT_EQ(TScratchFolder::Content(elsewhere.Path("zm.dat")),
              WithoutSequence(TScratchFolder::Content(Autobackup())));
    EXPECT_NE(TScratchFolder::Content(elsewhere.Path("zm.ini")).find("View=0"), std::string::npos);
    EXPECT_EQ(elsewhere.Files(), (std::vector<std::string>{"zm.dat", "zm.ini"}));
}

TEST_F(ApplicationServices, AFailedSettingsWriteAsksFirstAndNoKeepsTheProgramOpen) {
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::Rename;
    faulty.Persistent = false;
    boxes_.answers = {translation::kIdNo};
    EXPECT_FALSE(ShutdownApplication(ServicesWith(faulty), {}));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbYesNoWarning | translation::kMbDefaultSecond);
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
    boxes_.answers = {translation::kIdYes};
    EXPECT_TRUE(ShutdownApplication(ServicesWith(faulty), {}));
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
    boxes_.answers = {translation::kIdYes};
    EXPECT_TRUE(ShutdownApplication(ServicesWith(faulty), {}));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].text.find("data file " + DataFile() + " could not be written"),
              std::string::npos);
    EXPECT_TRUE(Exists(SettingsFile()));
    EXPECT_FALSE(Exists(DataFile()));
    EXPECT_TRUE(Exists(Autobackup()));
}

TEST_F(ApplicationServices, AFailedAutobackupAnsweredNoKeepsTheProgramOpen) {
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::Rename;
    faulty.FailOnCall = 3;
    boxes_.answers = {translation::kIdNo};
    EXPECT_FALSE(ShutdownApplication(ServicesWith(faulty), {}));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].text.find("\"Autobackup\" directory"), std::string::npos);
    EXPECT_TRUE(Exists(DataFile()));
}

// Counts the data files put in place: every atomic write ends in a rename
// onto its target.
class TRenameCounter : public TFaultyFileSystem {
  public:
    explicit TRenameCounter(std::string target) : FTarget(std::move(target)) {}
    void Rename(const std::string& from, const std::string& to) override {
        if (to == FTarget)
            ++renames;
        TFaultyFileSystem::Rename(from, to);
    }
    int renames = 0;

  private:
    std::string FTarget;
};

// An exit writes the data file only when the database no longer is what the
// file holds: after a save or a load with nothing changed since, the file's
// bytes, inode and modification time stay; after a change it is written
// once. The automatic backup is written either way (a first one).
TEST_F(ApplicationServices, AnExitWritesTheDataFileOnlyWhenTheDataChanged) {
    RegisterModelClasses();
    Dbstorage::TDBStorage* storage = &TestDatabase().Storage();
    struct Case {
        const char* name;
        bool load;    // the file read back into the database before the exit
        bool change;  // the currencies filled after the save or the load
        int writes;
    };
    for (const Case c : {Case{"saved, nothing changed", false, false, 0},
                         Case{"loaded, nothing changed", true, false, 0},
                         Case{"saved, then changed", false, true, 1},
                         Case{"loaded, then changed", true, true, 1}}) {
        SCOPED_TRACE(c.name);
        storage->ClearAll();
        std::filesystem::remove_all(folder_.Path("Autobackup"));
        ASSERT_TRUE(SaveData(services_, false));
        if (c.load)
            storage->LoadFromFile(RealFileSystem(), DataFile());
        if (c.change)
            storage->LoadDefaultCurrencies();
        // An hour ago, so that a write would show in the time.
        const auto before = std::filesystem::last_write_time(DataFile()) - std::chrono::hours(1);
        std::filesystem::last_write_time(DataFile(), before);
        struct stat old {};
        ASSERT_EQ(::stat(DataFile().c_str(), &old), 0);
        const std::string bytes = TScratchFolder::Content(DataFile());

        TRenameCounter counter(DataFile());
        {
            const TClockAt later(TestClock(), kMoment + 1.0 / 24);
            EXPECT_TRUE(ShutdownApplication(ServicesWith(counter), {}));
        }
        EXPECT_TRUE(boxes_.shown.empty());
        EXPECT_EQ(counter.renames, c.writes);
        struct stat now {};
        ASSERT_EQ(::stat(DataFile().c_str(), &now), 0);
        if (c.writes == 0) {
            EXPECT_EQ(TScratchFolder::Content(DataFile()), bytes);
            EXPECT_EQ(now.st_ino, old.st_ino);
            EXPECT_EQ(std::filesystem::last_write_time(DataFile()), before);
        } else {
            EXPECT_NE(TScratchFolder::Content(DataFile()), bytes);
            EXPECT_TRUE(storage->FileHoldsImage(RealFileSystem(), DataFile()));
            EXPECT_NE(std::filesystem::last_write_time(DataFile()), before);
        }
        // The automatic backup holds the data either way.
        EXPECT_EQ(AutobackupFolderFiles(folder_).size(), 1u);
        EXPECT_TRUE(storage->FileHoldsImage(
            RealFileSystem(),
            folder_.Path("Autobackup/" + AutobackupFolderFiles(folder_).front())));
    }
    storage->ClearAll();
}

// A data file that differs from the database only in its save time holds the
// data: it is not written again. One that differs in a byte of its blocks is.
TEST_F(ApplicationServices, AnExitComparesTheWholeImageButNotTheSaveTime) {
    Dbstorage::TDBStorage* storage = &TestDatabase().Storage();
    storage->ClearAll();
    ASSERT_TRUE(SaveData(services_, false));
    const std::string saved = TScratchFolder::Content(DataFile());
    ASSERT_GT(saved.size(), 30u);
    struct Case {
        const char* name;
        size_t at;  // the byte changed
        int writes;
    };
    for (const Case c : {Case{"the save time", 20, 0}, Case{"the data-file id", 3, 1},
                         Case{"the last byte", saved.size() - 1, 1}}) {
        SCOPED_TRACE(c.name);
        std::string bytes = saved;
        bytes[c.at] = static_cast<char>(bytes[c.at] ^ 1);
        TScratchFolder::Put(DataFile(), bytes);
        TRenameCounter counter(DataFile());
        { EXPECT_TRUE(SaveDataAtShutdown(ServicesWith(counter))); }
        EXPECT_EQ(counter.renames, c.writes);
        EXPECT_EQ(TScratchFolder::Content(DataFile()) == bytes, c.writes == 0);
    }
}

struct TSaverCase {
    const char* name;
    std::function<bool(const TApplicationServices& services)> save;
    int flags;   // of the box shown; -1 none
    int answer;  // given to a question
    bool result;
};

TEST_F(ApplicationServices, EachDataSaverReportsAFailedWriteInItsOwnWay) {
    const TSaverCase cases[] = {
        {"SaveData", [](const TApplicationServices& s) { return SaveData(s, false); },
         translation::kMbWarning, 0, false},
        {"SaveData silent", [](const TApplicationServices& s) { return SaveData(s, true); }, -1, 0,
         false},
        // A question of named answers whose default goes back.
        {"SaveDataAtShutdown close",
         [](const TApplicationServices& s) { return SaveDataAtShutdown(s); },
         translation::kMbWarning | translation::kMbDefaultSecond, translation::kIdYes, true},
        {"SaveDataAtShutdown back",
         [](const TApplicationServices& s) { return SaveDataAtShutdown(s); },
         translation::kMbWarning | translation::kMbDefaultSecond, translation::kIdNo, false},
    };
    for (const TSaverCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScratchFolder::Put(DataFile(), "old bytes");
        TFaultyFileSystem faulty;
        faulty.FailAt = TStep::Write;
        boxes_.shown.clear();
        boxes_.answers = {c.answer};
        EXPECT_EQ(c.save(ServicesWith(faulty)), c.result);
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
    session_.SetDataFileProtected("The data file stays as it is.");
    EXPECT_TRUE(session_.IsDataFileProtected());

    EXPECT_FALSE(SaveData(services_, false));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbWarning);
    EXPECT_NE(boxes_.shown[0].text.find("Reason: The data file stays as it is."),
              std::string::npos);
    EXPECT_FALSE(SaveData(services_, true));
    EXPECT_EQ(boxes_.shown.size(), 1u);

    boxes_.answers = {translation::kIdYes};
    EXPECT_TRUE(ShutdownApplication(services_, {}));
    EXPECT_EQ(TScratchFolder::Content(DataFile()), "the file the program could not read");
    EXPECT_TRUE(Exists(Autobackup()));

    session_.SetDataFileProtected("");
    EXPECT_TRUE(SaveData(services_, false));
    EXPECT_NE(TScratchFolder::Content(DataFile()), "the file the program could not read");
}

TEST_F(ApplicationServices, ShutdownClosesEveryChildWindow) {
    std::vector<int> children = {1, 2, 3, 4, 5};
    std::vector<int> closed;
    int cursorDuring = -1;
    settings_.DoAutobackup = false;
    TShutdownWindows windows;
    // The downloads end before any window closes: 0 stands for them.
    windows.endDownloads = [&] { closed.push_back(0); };
    windows.count = [&] {
        cursorDuring = ScreenCursor();
        return static_cast<int>(children.size());
    };
    windows.close = [&](int index) {
        closed.push_back(children[static_cast<size_t>(index)]);
        children.erase(children.begin() + index);
    };
    EXPECT_TRUE(ShutdownApplication(services_, windows));
    EXPECT_EQ(closed, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(cursorDuring, kWaitCursor);
    EXPECT_EQ(ScreenCursor(), kDefaultCursor);

    // A child that stays open (its question was cancelled) stops the
    // shutdown, in no loop, before anything is written.
    std::filesystem::remove(DataFile());
    std::filesystem::remove(SettingsFile());
    children = {9};
    windows.close = [](int) {};
    EXPECT_FALSE(ShutdownApplication(services_, windows));
    EXPECT_FALSE(Exists(DataFile()));
    EXPECT_FALSE(Exists(SettingsFile()));
}

TEST_F(ApplicationServices, SettingsLoadAndSaveCarryTheReportPageValues) {
    TScratchFolder::Put(SettingsFile(),
                        "[REPORTS]\nReportFontName=Verdana\nReportMarginTop=7\n"
                        "SalesReportFontSize=11\n");
    ASSERT_TRUE(LoadSettings(services_));
    EXPECT_EQ(settings_.ReportFontName, "Verdana");
    EXPECT_EQ(settings_.ReportMarginTop, 7);
    EXPECT_EQ(settings_.SalesReportFontSize, 11);
    EXPECT_EQ(settings_.ReportFontSize, 9);

    // What a report window set in the settings is what the file keeps.
    settings_.ReportMarginLeft = 33;
    settings_.SalesReportFontName = "Tahoma";
    ASSERT_TRUE(SaveSettings(services_));
    TMySettings reread;
    reread.LoadFromFile(RealFileSystem(), SettingsFile());
    EXPECT_EQ(reread.ReportMarginLeft, 33);
    EXPECT_EQ(reread.ReportMarginTop, 7);
    EXPECT_EQ(reread.SalesReportFontName, "Tahoma");
    EXPECT_EQ(reread.SalesReportFontSize, 11);
}

TEST_F(ApplicationServices, AnUnreadableSettingsFileIsReportedAndTheDefaultsStay) {
    TScratchFolder::Put(SettingsFile(), "[GENERAL]\nView=1\n");
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::Read;
    EXPECT_FALSE(LoadSettings(ServicesWith(faulty)));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbWarning);
    EXPECT_NE(boxes_.shown[0].text.find("Cannot read application's settings file (zm.ini)"),
              std::string::npos);
    EXPECT_EQ(settings_.View, 0);
}

TEST_F(ApplicationServices, AMissingSettingsFileIsNoError) {
    EXPECT_TRUE(LoadSettings(services_));
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(settings_.GUILanguage, -1);
}

// Two runs side by side, each with its own session: what the one keeps (the
// data file's guard, a failed write, the remembered secrets) the other
// neither sees nor loses, and the context's session sees neither.
TEST_F(ApplicationServices, TwoSessionsKeepTheirRunStateApart) {
    TScratchFolder::Put(DataFile(), "the file the first run could not read");
    session_.SetDataFileProtected("Only the first run guards its file.");
    session_.SmtpAccount() = {"first secret", "anna", "smtp.first.example"};
    session_.PDFCertificateFile() = "first.p12";
    session_.PDFCertificatePassword() = "first pin";

    // The second run's data folder is gone: its writes fail.
    TScratchApplication lostApp(folder_.Path("gone"));
    TRunSession second;
    const TApplicationServices secondServices{
        settings_, services_.Storage,  lostApp, clock_, RealFileSystem(),
        editing_,  services_.Database, second};
    second.SmtpAccount() = {"second secret", "bartek", "smtp.second.example"};

    EXPECT_FALSE(SaveData(services_, false));
    EXPECT_FALSE(SaveData(secondServices, false));
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_NE(boxes_.shown[0].text.find("Reason: Only the first run guards its file."),
              std::string::npos)
        << boxes_.shown[0].text;
    EXPECT_EQ(boxes_.shown[1].text.find("Only the first run guards its file."), std::string::npos)
        << boxes_.shown[1].text;
    EXPECT_EQ(TScratchFolder::Content(DataFile()), "the file the first run could not read");

    // A guarded file is no failed write; the lost folder is.
    EXPECT_FALSE(session_.DataFolderWriteFailed());
    EXPECT_TRUE(second.DataFolderWriteFailed());
    EXPECT_FALSE(second.IsDataFileProtected());
    // Backups by hand go beside the data file only where no write failed.
    EXPECT_EQ(BackupFolder(services_).toStdString(), folder_.Folder().string() + "/");
    EXPECT_NE(BackupFolder(secondServices).toStdString(), folder_.Path("gone") + "/");

    EXPECT_EQ(session_.SmtpAccount().Login, "anna");
    EXPECT_EQ(session_.SmtpAccount().Password, "first secret");
    EXPECT_EQ(second.SmtpAccount().Login, "bartek");
    EXPECT_EQ(second.SmtpAccount().Host, "smtp.second.example");
    EXPECT_EQ(second.PDFCertificatePassword(), "");

    // Lifting the first run's guard lets it write, and the second run's
    // failure stays its own.
    session_.SetDataFileProtected("");
    EXPECT_TRUE(SaveData(services_, true));
    EXPECT_FALSE(session_.DataFolderWriteFailed());
    EXPECT_TRUE(second.DataFolderWriteFailed());

    session_.ForgetPDFCertificate();
    EXPECT_EQ(session_.PDFCertificateFile(), "");
    EXPECT_EQ(session_.PDFCertificatePassword(), "");
}

// A session starts with none of what another run set, and the use cases
// never write into the context's session in place of the one handed in.
// An e-mail service that is only there: the sessions hold it, nobody sends.
class TIdleEmailService final : public TEmailService {
  public:
    bool ShowSendEmailWindow(QWidget*) override { return false; }
    TSendEmailValues GetSendEmailValues() const override { return {}; }
    void SetSendEmailValues(const TSendEmailValues&, TMessageTemplates&) override {}
    bool AskSMTPPassword(QWidget*, std::string&) override { return false; }
    bool AskCertificatePassword(QWidget*, std::string&) override { return false; }
    bool AskSignatureOptions(QWidget*, TSignatureOptions&) override { return false; }
    std::unique_ptr<TEmailSender> MakeSender() override { return nullptr; }
};

TEST_F(ApplicationServices, AFreshSessionHasNoneOfWhatAnotherSet) {
    session_.SetDocumentOutput(std::make_shared<TRecordingOutput>());
    session_.SetEmailService(std::make_shared<TIdleEmailService>());
    session_.SetDataFileProtected("Guarded.");
    session_.SetDataFolderWriteFailed(true);
    session_.SmtpAccount() = {"secret", "anna", "smtp.example"};
    session_.PDFCertificateFile() = "cert.p12";
    session_.PDFCertificatePassword() = "pin";
    EXPECT_FALSE(SaveData(services_, true));

    TRunSession fresh;
    const struct {
        const char* what;
        std::function<bool(TRunSession&)> holdsNone;
    } pieces[] = {
        {"data file guard",
         [](TRunSession& s) {
             return !s.IsDataFileProtected() && s.DataFileProtectionReason().empty();
         }},
        {"failed write", [](TRunSession& s) { return !s.DataFolderWriteFailed(); }},
        {"document output", [](TRunSession& s) { return s.DocumentOutput() == nullptr; }},
        {"e-mail service", [](TRunSession& s) { return s.EmailService() == nullptr; }},
        {"signing certificate",
         [](TRunSession& s) {
             return s.PDFCertificateFile().empty() && s.PDFCertificatePassword().empty();
         }},
        {"SMTP account",
         [](TRunSession& s) {
             return s.SmtpAccount().Login.empty() && s.SmtpAccount().Password.empty() &&
                    s.SmtpAccount().Host.empty();
         }},
    };
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.what);
        EXPECT_FALSE(piece.holdsNone(session_));
        EXPECT_TRUE(piece.holdsNone(fresh));
        EXPECT_TRUE(piece.holdsNone(TestSession()));
    }
}

}  // namespace
