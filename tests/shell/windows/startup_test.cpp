// The start-up driven in-process: a scratch data folder (ZELMORA_HOME), a
// recording message box, a scripted chooser and splash window.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <algorithm>
#include <cerrno>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "database/csv_exchange.h"
#include "database/data_file_preload.h"
#include "database/legacy_converter.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/file_system.h"
#include "framework/core/stream.h"
#include "framework/network/database_client.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/global_container.h"
#include "legacy/conversion_driver.h"
#include "legacy/legacy_currency.h"
#include "legacy/legacy_files.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_product.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/customer.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "platform/translation/shells.h"
#include "shell/main_window/main_window.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/settings/ini_file.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_windows.h"
#include "shell/startup/damaged_data_file.h"
#include "shell/startup/earlier_data_conversion.h"
#include "shell/startup/legacy_data_conversion.h"
#include "shell/startup/single_instance.h"
#include "shell/startup/startup.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/rate_server_folder.h"
#include "support/scratch_folder.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class TRecordingBoxes : public translation::TMessageBoxes {
  public:
    struct TShown {
        std::string text;
        int flags;
        // The captions of a question of named buttons (AskChoice).
        std::string act;
        std::string keep;
    };
    int MsgBox(const std::u16string& text, int flags) override {
        shown.push_back({textconv::Utf16ToUtf8(text), flags, {}, {}});
        return NextAnswer();
    }
    int AskChoice(const std::u16string& text, int flags, const std::u16string& act,
                  const std::u16string& keep) override {
        shown.push_back({textconv::Utf16ToUtf8(text), flags, textconv::Utf16ToUtf8(act),
                         textconv::Utf16ToUtf8(keep)});
        return NextAnswer();
    }
    int NextAnswer() {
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
    TDamagedDataChoice AskDamagedDataFile(const QString& text, bool canRestore) override {
        questions.push_back({text.toStdString(), canRestore});
        if (onQuestion)
            onQuestion();
        return damagedDataAnswer;
    }

    struct TQuestion {
        std::string text;
        bool canRestore;
    };
    std::vector<TQuestion> questions;
    TDamagedDataChoice damagedDataAnswer = TDamagedDataChoice::Quit;
    // Runs while the question is open.
    std::function<void()> onQuestion;
    int answer = 0;
    int chooserShown = 0;
    bool splashShown = false;
    std::vector<std::string> labels;
};

// Reads of one file fail; everything else goes to the real file system.
class TUnreadableFile : public TFileSystem {
  public:
    explicit TUnreadableFile(std::string path) : FPath(std::move(path)) {}
    std::string ReadFile(const std::string& path, uint64_t maxBytes) override {
        if (path == FPath)
            throw EFileError("Cannot read", path, EACCES);
        return RealFileSystem().ReadFile(path, maxBytes);
    }
    std::unique_ptr<TReadableFile> OpenForReading(const std::string& path,
                                                  uint64_t maxBytes) override {
        if (path == FPath)
            throw EFileError("Cannot open", path, EACCES);
        return RealFileSystem().OpenForReading(path, maxBytes);
    }
    std::unique_ptr<TWritableFile> CreateUniqueFile(const std::string& prefix,
                                                    std::string& createdPath) override {
        return RealFileSystem().CreateUniqueFile(prefix, createdPath);
    }
    void SetReplacementPermissions(const std::string& path, const std::string& target,
                                   files::TNewFileAccess access) override {
        RealFileSystem().SetReplacementPermissions(path, target, access);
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
    return TestDatabase().Storage().GetStore(type)->Count();
}

// The rate date of a currency that was never updated.
constexpr const char* kNoRateDate = "1899-12-30";

// The "ratesdate" of the request the client posted last; empty when its
// last request had none.
std::string LastPostedRatesDate() {
    const Network::TRequest& request = TestDatabase().Client().Request();
    for (int32_t i = 0; i < request.Count(); ++i)
        if (request.Item(i)->Name == "ratesdate")
            return request.Item(i)->GetValueUTF8();
    return {};
}

// The rate date of the first stored currency quoted in the A table (USD).
std::string RateDateOf(const char16_t* iso) {
    for (TBasicDataObject* stored :
         TestDatabase().Storage().GetStore(ObjectType::kCurrency)->Objects()) {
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
        InstallRuntime();
        RegisterShellWindows(TestSteadyClock());
        translation::SetMessageBoxes(&boxes_);
        SetSettings(&settings_);
        // A fresh, empty database.
        Dbstorage::TStoreList stores;
        TestDatabase().Storage().CreateEmptyStores(stores);
        TestDatabase().Storage().AdoptStores(stores);
    }
    void TearDown() override { DestroyKeptWindows(); }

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
};

TEST_F(Startup, FirstRunAsksTheLanguageAndStartsWithTheBuiltInCurrencies) {
    ui_.answer = 1;
    TStartupState state =
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem()));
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
    EXPECT_EQ(GetCurrencies(TestDatabase().Server()).GetCount(), 150);
    // The number texts come from the active language.
    EXPECT_EQ(YesNoText(true), u"yes");

    TFV192VRK12 window(TestWindowServices());
    GetXDI()->SetMode(0);
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Action("AExit")->text(), "Exit");
}

TEST_F(Startup, SecondRunShowsNoChooserAndKeepsTheStoredLanguage) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    TStartupState state =
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem()));
    ASSERT_TRUE(state.proceed);
    EXPECT_EQ(ui_.chooserShown, 0);
    EXPECT_EQ(Settings().GUILanguage, 1);
    EXPECT_EQ(GLS_LngStr("FV192VRK12", "AExit"), "Exit");
}

TEST_F(Startup, UnknownLanguageCodeAsksAndTheAnswerOutlivesTheSettingsLoad) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=7\n");
    ui_.answer = 1;
    TStartupState state =
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem()));
    ASSERT_TRUE(state.proceed);
    EXPECT_EQ(ui_.chooserShown, 1);
    EXPECT_EQ(Settings().GUILanguage, 1);
    ASSERT_TRUE(ShutdownApplication(TestWindowServices(), {}));
    EXPECT_NE(ReadAll(Path("zm.ini")).find("GUILanguage=1"), std::string::npos);
}

// The language chosen at the first start is in the settings file before the
// start-up goes on: a run that ends without a clean exit (killed while the
// data file is read, or at a question about it) does not ask again.
TEST_F(Startup, TheChosenLanguageIsOnDiskBeforeTheStartGoesOn) {
    // The real chooser; a damaged data file stops the start at its
    // question, where the run is killed (it never reaches a clean exit).
    class TRealChooserUi : public TScriptedUi {
      public:
        int ChooseLanguage(int code) override {
            ++chooserShown;
            return real->ChooseLanguage(code);
        }
        std::unique_ptr<TStartupUi> real = MakeWindowStartupUi();
    } ui;
    WriteAll(Path("zm.dat"), "no data file at all");
    std::string onDisk;
    ui.onQuestion = [&] { onDisk = ReadAll(Path("zm.ini")); };
    WhenModalShows([](QWidget* modal) {
        auto* list = modal->findChild<QComboBox*>("CBLanguages");
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(list->findText("English (EN)"));
        QTest::mouseClick(modal->findChild<QPushButton*>("BOK"), Qt::LeftButton);
    });
    EXPECT_FALSE(InitApplication(TestWindowServices(), ui, BeginStartup(RealFileSystem())).proceed);
    CancelModalActions();
    ui.real->CloseSplash();
    EXPECT_EQ(ui.chooserShown, 1);
    ASSERT_EQ(ui.questions.size(), 1u);
    TIniFile held;
    held.LoadFromBytes(onDisk);
    EXPECT_EQ(held.ReadInteger("LANGUAGES", "GUILanguage", -1), 1) << onDisk;

    // The next start finds the language and asks none.
    std::filesystem::remove(Path("zm.dat"));
    TMySettings next;
    SetSettings(&next);
    TScriptedUi again;
    ASSERT_TRUE(
        InitApplication(TestWindowServices(), again, BeginStartup(RealFileSystem())).proceed);
    EXPECT_EQ(again.chooserShown, 0);
    EXPECT_EQ(next.GUILanguage, 1);
    EXPECT_EQ(GLS_LngStr("FV192VRK12", "AExit"), "Exit");
    // The end of a command writes the fixture's settings again, before
    // these go.
    SetSettings(&settings_);
    TestWindowServices();
}

// --- A data file that does not load ---

// 2026-12-14 01:15:30, when the start-up finds the damage.
constexpr TDateTime kStartTime = 46370.0 + (1 * 3600 + 15 * 60 + 30) / 86400.0;
constexpr const char* kKeptCopy = "zm.dat.damaged-2026-12-14_011530";

TDateTime DayOf(int day) {
    TDateTime date = 0;
    EXPECT_TRUE(TryEncodeDate(2026, 12, day, date));
    return date + 0.75;  // 18:00
}

// An image of the program's own format holding customers named
// "<prefix> 1", "<prefix> 2", ... and empty regular invoices, saved at
// `saveTime`.
// What a data file holds besides its listed customers and invoices.
struct TMoreData {
    int listedProducts = 0;
    // Customers and products kept inside the invoices, as a saved invoice
    // keeps its own copies; no list shows them.
    int copiesPerInvoice = 0;
    int cashVouchers = 0;
    int remittanceForms = 0;
};

// A data file of `customers` customers of the customer list (named
// "prefix 1", ...) and `invoices` invoices, saved at `saveTime`.
std::string DataFileImage(const std::u16string& prefix, int customers, int invoices,
                          TDateTime saveTime, const TMoreData& more = {}) {
    Dbstorage::TDBStorage storage;
    const auto insert = [&storage](TObjectTypeCode type, int count, bool listed) {
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TBasicDataObject> object = CreateDataObject(type, true);
            storage.Insert(*object);
            if (listed)
                storage.AddToDirectory(*object, 0);
        }
    };
    for (int i = 1; i <= customers; ++i) {
        std::unique_ptr<TBasicDataObject> object = CreateDataObject(ObjectType::kCustomer, true);
        static_cast<TCustomer&>(*object).Name =
            prefix + u" " + textconv::Utf8ToUtf16(std::to_string(i));
        storage.Insert(*object);
        storage.AddToDirectory(*object, 0);
    }
    insert(ObjectType::kRegularInvoice, invoices, false);
    insert(ObjectType::kProduct, more.listedProducts, true);
    insert(ObjectType::kCustomer, invoices * more.copiesPerInvoice, false);
    insert(ObjectType::kProduct, invoices * more.copiesPerInvoice, false);
    insert(ObjectType::kPaymentReceipt, more.cashVouchers, false);
    insert(ObjectType::kRemittanceForm, more.remittanceForms, false);
    TMemoryStream image;
    storage.SaveToStream(image, false, saveTime);
    return image.Bytes();
}

// The names of the customers the program's database holds, in store order.
std::vector<std::u16string> CustomerNames(const Dbstorage::TDBStorage& storage) {
    std::vector<std::u16string> names;
    for (TBasicDataObject* stored : storage.GetStore(ObjectType::kCustomer)->Objects())
        names.push_back(static_cast<TCustomer*>(stored)->Name.GetText());
    return names;
}

// The customers of the data file at `path`, read by a storage of its own.
std::vector<std::u16string> CustomersInFile(const std::string& path) {
    Dbstorage::TDBStorage storage;
    storage.LoadFromFile(RealFileSystem(), path);
    return CustomerNames(storage);
}

// The three ways a data file arrives damaged.
enum class TDamage { CutInHalf, FormatIdByteChanged, RandomBytes };

std::string Damaged(TDamage damage) {
    const std::string image = DataFileImage(u"Lost", 4, 3, DayOf(13));
    switch (damage) {
        case TDamage::CutInHalf:
            return image.substr(0, image.size() / 2);
        case TDamage::FormatIdByteChanged: {
            std::string changed = image;
            changed[5] = static_cast<char>(changed[5] ^ 0x01);
            return changed;
        }
        case TDamage::RandomBytes: {
            std::mt19937 random(20261214);
            std::string bytes(image.size(), '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random() & 0xFF);
            return bytes;
        }
    }
    return {};
}

std::string DamageName(const ::testing::TestParamInfo<TDamage>& info) {
    switch (info.param) {
        case TDamage::CutInHalf:
            return "CutInHalf";
        case TDamage::FormatIdByteChanged:
            return "FormatIdByteChanged";
        case TDamage::RandomBytes:
            return "RandomBytes";
    }
    return "?";
}

class StartupDamagedDataFile : public Startup, public ::testing::WithParamInterface<TDamage> {
  protected:
    void SetUp() override {
        Startup::SetUp();
        WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
        damaged_ = Damaged(GetParam());
        WriteAll(Path("zm.dat"), damaged_);
        // While the question is open nothing has been written over the data
        // file, and no copy has been made yet.
        ui_.onQuestion = [this] {
            EXPECT_EQ(ReadAll(Path("zm.dat")), damaged_);
            EXPECT_FALSE(std::filesystem::exists(Path(kKeptCopy)));
            EXPECT_TRUE(TestSession().IsDataFileProtected());
        };
    }
    // Three automatic backups: an old good one, a newer good one and the
    // newest, damaged (its header checks out, its blocks are cut off), with a
    // foreign file beside them.
    void PutBackups() {
        std::filesystem::create_directory(Path("Autobackup"));
        WriteAll(Path("Autobackup/autobackup 2026-12-01 18.00.bck"),
                 DataFileImage(u"Old", 1, 0, DayOf(1)));
        WriteAll(Path("Autobackup/autobackup 2026-12-10 18.00.bck"),
                 DataFileImage(u"Good", 3, 2, DayOf(10)));
        const std::string newest = DataFileImage(u"Newest", 5, 5, DayOf(12));
        WriteAll(Path("Autobackup/autobackup 2026-12-12 18.00.bck"),
                 newest.substr(0, newest.size() - 40));
        WriteAll(Path("Autobackup/notes.bck"), "no backup at all");
    }
    std::vector<std::string> KeptCopies() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Folder())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".damaged-") != std::string::npos ||
                name.find("_bck") != std::string::npos)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string damaged_;
};

TEST_P(StartupDamagedDataFile, QuitLeavesEverythingAsItWas) {
    PutBackups();
    const TClockAt now(TestClock(), kStartTime);
    ui_.damagedDataAnswer = TDamagedDataChoice::Quit;
    const TStartupState state =
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem()));
    EXPECT_FALSE(state.proceed);
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_TRUE(ui_.questions[0].canRestore);
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(ReadAll(Path("zm.dat")), damaged_);
    EXPECT_TRUE(KeptCopies().empty());
    // Nothing the program could still do writes over it.
    EXPECT_FALSE(SaveData(TestWindowServices(), true));
    EXPECT_EQ(ReadAll(Path("zm.dat")), damaged_);
}

TEST_P(StartupDamagedDataFile, RestoreTakesTheNewestBackupThatLoads) {
    PutBackups();
    const TClockAt now(TestClock(), kStartTime);
    ui_.damagedDataAnswer = TDamagedDataChoice::RestoreBackup;
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);

    ASSERT_EQ(ui_.questions.size(), 1u);
    const std::string& text = ui_.questions[0].text;
    EXPECT_NE(text.find("Database file " + Path("zm.dat") + " has invalid internal structure"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("saved on 10-12-2026 18:00 and holds documents: 2, customers: 3, "
                        "products: 0 (file " +
                        Path("Autobackup/autobackup 2026-12-10 18.00.bck") + ")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("copied to " + Path(kKeptCopy)), std::string::npos) << text;
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].text;

    // The program holds the backup's data, and the data file now holds it
    // too; the damaged bytes are kept under their own name.
    const std::vector<std::u16string> good = {u"Good 1", u"Good 2", u"Good 3"};
    EXPECT_EQ(CustomerNames(TestDatabase().Storage()), good);
    EXPECT_EQ(StoreCount(ObjectType::kRegularInvoice), 2);
    EXPECT_EQ(StoreCount(ObjectType::kCurrency), 150);
    EXPECT_EQ(GetCurrencies(TestDatabase().Server()).GetCount(), 150);
    EXPECT_FALSE(TestSession().IsDataFileProtected());
    EXPECT_EQ(CustomersInFile(Path("zm.dat")), good);
    EXPECT_EQ(KeptCopies(), std::vector<std::string>{kKeptCopy});
    EXPECT_EQ(ReadAll(Path(kKeptCopy)), damaged_);
    // The backups themselves are not touched.
    EXPECT_EQ(CustomersInFile(Path("Autobackup/autobackup 2026-12-10 18.00.bck")), good);
}

// Backups are chosen by what they hold and the save time inside them: a
// clock set back or forward dates an emptier backup as the newest, and the
// question then offers the fuller one and says what the newer one holds.
struct TBackupSet {
    const char* name;
    struct TBackup {
        const char* file;
        const char16_t* prefix;
        int customers;
        int invoices;
        TDateTime saveTime;
    };
    std::vector<TBackup> backups;
    const char* offered;        // the file restored
    const char* newerWithLess;  // the file named as newer with less; empty: none
};

TEST_P(StartupDamagedDataFile, TheFullestBackupIsOfferedBeforeANewerEmptierOne) {
    const TDateTime yearBack = DayOf(12) - 365;
    const std::vector<TBackupSet> sets = {
        {"clock set back",
         {{"autobackup 2026-12-12 18.00.bck", u"Empty", 0, 0, DayOf(12)},
          {"autobackup 2025-12-11 18.00.bck", u"Less", 2, 1, yearBack - 1},
          {"autobackup 2025-12-12 18.00.bck", u"Full", 3, 2, yearBack},
          {"autobackup 2025-12-12 19.00.bck", u"Full", 3, 2, yearBack + 1.0 / 24}},
         "autobackup 2025-12-12 19.00.bck",
         "autobackup 2026-12-12 18.00.bck"},
        {"clock set forward, then corrected",
         {{"autobackup 2027-12-12 18.00.bck", u"Empty", 1, 0, DayOf(12) + 365},
          {"autobackup 2026-12-10 18.00.bck", u"Full", 3, 2, DayOf(10)}},
         "autobackup 2026-12-10 18.00.bck",
         "autobackup 2027-12-12 18.00.bck"},
        // More customers, fewer documents: neither holds less; the newest.
        {"neither holds less",
         {{"autobackup 2026-12-12 18.00.bck", u"Newest", 5, 1, DayOf(12)},
          {"autobackup 2026-12-10 18.00.bck", u"Older", 3, 2, DayOf(10)}},
         "autobackup 2026-12-12 18.00.bck",
         ""},
    };
    for (const TBackupSet& set : sets) {
        SCOPED_TRACE(set.name);
        std::filesystem::remove_all(Path("Autobackup"));
        for (const std::string& copy : KeptCopies())
            std::filesystem::remove(Path(copy));
        std::filesystem::create_directory(Path("Autobackup"));
        WriteAll(Path("zm.dat"), damaged_);
        std::map<std::string, TBackupSet::TBackup> byFile;
        for (const TBackupSet::TBackup& backup : set.backups) {
            WriteAll(
                Path(std::string("Autobackup/") + backup.file),
                DataFileImage(backup.prefix, backup.customers, backup.invoices, backup.saveTime));
            byFile[backup.file] = backup;
        }
        const auto told = [&](const char* file) {
            const TBackupSet::TBackup& backup = byFile.at(file);
            const std::string date =
                Dataexchange::FormatDateTimePattern(backup.saveTime, "dd-mm-yyyy hh:nn");
            return (std::string(file) == set.offered
                        ? "saved on " + date + " and holds"
                        : "The backup written last (on " + date +
                              " by the computer's clock then) holds less:") +
                   " documents: " + std::to_string(backup.invoices) +
                   ", customers: " + std::to_string(backup.customers) + ", products: 0 (file " +
                   Path(std::string("Autobackup/") + file) + ")";
        };
        TScriptedUi ui;
        ui.damagedDataAnswer = TDamagedDataChoice::RestoreBackup;
        const TClockAt now(TestClock(), kStartTime);
        ASSERT_TRUE(
            InitApplication(TestWindowServices(), ui, BeginStartup(RealFileSystem())).proceed);
        ASSERT_EQ(ui.questions.size(), 1u);
        const std::string& text = ui.questions[0].text;
        EXPECT_NE(text.find(told(set.offered)), std::string::npos) << text;
        if (*set.newerWithLess != '\0') {
            EXPECT_NE(text.find(told(set.newerWithLess)), std::string::npos) << text;
            EXPECT_NE(text.find("It is not offered"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("written last"), std::string::npos) << text;
        }
        const TBackupSet::TBackup& offered = byFile.at(set.offered);
        EXPECT_EQ(StoreCount(ObjectType::kRegularInvoice), offered.invoices);
        EXPECT_EQ(CustomersInFile(Path("zm.dat")),
                  CustomersInFile(Path(std::string("Autobackup/") + set.offered)));
    }
}

// The order of writing is kept inside the automatic backups, so the one
// written last is known whatever the clock said: 21 invoices backed up on
// the true clock, then, with the clock a year back, one deleted and backed up
// again. The question offers the fuller one (Enter loses nothing) and names
// the one written last with what it holds and when.
TEST_P(StartupDamagedDataFile, TheBackupWrittenLastIsNamedWhateverTheClockSaid) {
    Dbstorage::TDBStorage* storage = &TestDatabase().Storage();
    const auto exitWith = [storage](int invoices, TDateTime clock) {
        TMemoryStream image(DataFileImage(u"Firm", 3, invoices, clock));
        storage->LoadFromStream(image);
        const TClockAt now(TestClock(), clock);
        ASSERT_TRUE(WriteAutobackup(TestWindowServices()));
    };
    const TDateTime yearBack = DayOf(12) - 365;
    exitWith(21, DayOf(12));
    exitWith(20, yearBack);
    const std::string full = "autobackup 2026-12-12 18.00.00.bck";
    const std::string last = "autobackup 2025-12-12 18.00.00.bck";
    ASSERT_TRUE(std::filesystem::exists(Path("Autobackup/" + full)));
    ASSERT_TRUE(std::filesystem::exists(Path("Autobackup/" + last)));
    Dbstorage::TStoreList empty;
    storage->CreateEmptyStores(empty);
    storage->AdoptStores(empty);

    ui_.damagedDataAnswer = TDamagedDataChoice::RestoreBackup;
    const TClockAt now(TestClock(), kStartTime);
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    ASSERT_EQ(ui_.questions.size(), 1u);
    const std::string& text = ui_.questions[0].text;
    EXPECT_NE(text.find("offered was saved on 12-12-2026 18:00 and holds documents: 21, "
                        "customers: 3, products: 0 (file " +
                        Path("Autobackup/" + full) + ")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("The backup written last (on 12-12-2025 18:00 by the computer's clock "
                        "then) holds less: documents: 20, customers: 3, products: 0 (file " +
                        Path("Autobackup/" + last) + ")"),
              std::string::npos)
        << text;
    EXPECT_EQ(StoreCount(ObjectType::kRegularInvoice), 21);
}

// The question gives what the user would see after a restore: the entries
// of the customer and product lists (not the copies inside documents), and
// every document, the cash vouchers and remittance forms included.
TEST_P(StartupDamagedDataFile, TheQuestionCountsTheListsAndEveryDocument) {
    std::filesystem::create_directory(Path("Autobackup"));
    WriteAll(Path("Autobackup/autobackup 2026-12-10 18.00.bck"),
             DataFileImage(u"Good", 4, 6, DayOf(10), {5, 3, 2, 1}));
    const TClockAt now(TestClock(), kStartTime);
    ui_.damagedDataAnswer = TDamagedDataChoice::Quit;
    EXPECT_FALSE(
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    ASSERT_EQ(ui_.questions.size(), 1u);
    const std::string& text = ui_.questions[0].text;
    EXPECT_NE(text.find("holds documents: 9, customers: 4, products: 5 (file "), std::string::npos)
        << text;
    EXPECT_EQ(ReadAll(Path("zm.dat")), damaged_);
}

TEST_P(StartupDamagedDataFile, StartEmptyOnlyOnItsOwnAnswer) {
    PutBackups();
    const TClockAt now(TestClock(), kStartTime);
    ui_.damagedDataAnswer = TDamagedDataChoice::StartEmpty;
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(StoreCount(ObjectType::kCustomer), 0);
    EXPECT_EQ(StoreCount(ObjectType::kRegularInvoice), 0);
    EXPECT_EQ(StoreCount(ObjectType::kCurrency), 150);
    EXPECT_FALSE(TestSession().IsDataFileProtected());
    EXPECT_TRUE(CustomersInFile(Path("zm.dat")).empty());
    EXPECT_EQ(ReadAll(Path(kKeptCopy)), damaged_);
}

TEST_P(StartupDamagedDataFile, WithoutALoadableBackupOnlyEmptyOrQuitIsOffered) {
    std::filesystem::create_directory(Path("Autobackup"));
    const std::string newest = DataFileImage(u"Newest", 5, 5, DayOf(12));
    WriteAll(Path("Autobackup/autobackup 2026-12-12 18.00.bck"), newest.substr(0, 100));
    const TClockAt now(TestClock(), kStartTime);
    ui_.damagedDataAnswer = TDamagedDataChoice::Quit;
    EXPECT_FALSE(
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_FALSE(ui_.questions[0].canRestore);
    EXPECT_NE(ui_.questions[0].text.find("No automatic backup that can be loaded was found in "
                                         "the folder " +
                                         Path("Autobackup") + "/"),
              std::string::npos)
        << ui_.questions[0].text;
    EXPECT_EQ(ReadAll(Path("zm.dat")), damaged_);
    EXPECT_TRUE(KeptCopies().empty());
}

INSTANTIATE_TEST_SUITE_P(Damages, StartupDamagedDataFile,
                         ::testing::Values(TDamage::CutInHalf, TDamage::FormatIdByteChanged,
                                           TDamage::RandomBytes),
                         DamageName);

// What the real question window showed.
struct TSeenQuestion {
    bool shown = false;
    QString text;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
    bool splashVisible = true;
};

// Answers the next modal window, the real question, by clicking the button
// named `press` (empty: pressing Escape), after noting what it showed and
// saving a screenshot of it under `screenshot`.
std::shared_ptr<TSeenQuestion> AnswerRealQuestion(const QString& press, const QString& screenshot) {
    auto seen = std::make_shared<TSeenQuestion>();
    WhenModalShows([seen, press, screenshot](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr || box->objectName() != "DamagedDataFileBox") {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->text = box->text();
        for (QAbstractButton* button : box->buttons())
            seen->buttons << button->objectName() + "=" + button->text();
        seen->buttons.sort();
        if (box->defaultButton() != nullptr)
            seen->defaultButton = box->defaultButton()->objectName();
        if (box->escapeButton() != nullptr)
            seen->escapeButton = box->escapeButton()->objectName();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "SplashWnd")
                seen->splashVisible = widget->isVisible();
        SaveScreenshot(box, screenshot);
        if (press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        if (auto* button = box->findChild<QPushButton*>(press))
            button->click();
        else
            modal->close();
    });
    return seen;
}

TEST_P(StartupDamagedDataFile, TheRealQuestionRestoresOnItsButton) {
    PutBackups();
    const TClockAt now(TestClock(), kStartTime);
    const std::unique_ptr<TStartupUi> ui = MakeWindowStartupUi();
    const auto seen = AnswerRealQuestion("BRestoreBackup", "startup_damaged_data_file_en");
    ASSERT_TRUE(InitApplication(TestWindowServices(), *ui, BeginStartup(RealFileSystem())).proceed);
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->buttons, (QStringList{"BQuit=Quit", "BRestoreBackup=Restore the backup",
                                          "BStartEmpty=Start with an empty database"}));
    EXPECT_EQ(seen->defaultButton, "BRestoreBackup");
    EXPECT_EQ(seen->escapeButton, "BQuit");
    EXPECT_FALSE(seen->splashVisible);
    EXPECT_TRUE(seen->text.contains("customers: 3")) << seen->text.toStdString();
    EXPECT_EQ(CustomerNames(TestDatabase().Storage()),
              (std::vector<std::u16string>{u"Good 1", u"Good 2", u"Good 3"}));
    EXPECT_EQ(ReadAll(Path(kKeptCopy)), damaged_);
}

TEST_P(StartupDamagedDataFile, TheRealQuestionQuitsOnEscapeInPolish) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=0\n");
    const TClockAt now(TestClock(), kStartTime);
    const std::unique_ptr<TStartupUi> ui = MakeWindowStartupUi();
    const auto seen = AnswerRealQuestion("", "startup_damaged_data_file_pl");
    EXPECT_FALSE(
        InitApplication(TestWindowServices(), *ui, BeginStartup(RealFileSystem())).proceed);
    ASSERT_TRUE(seen->shown);
    // No backup: empty or quit, and Enter quits.
    EXPECT_EQ(seen->buttons,
              (QStringList{"BQuit=Zakończ", "BStartEmpty=Rozpocznij z pustą bazą danych"}));
    EXPECT_EQ(seen->defaultButton, "BQuit");
    EXPECT_TRUE(seen->text.contains("nieprawidłową strukturę")) << seen->text.toStdString();
    EXPECT_TRUE(seen->text.contains(QString::fromStdString(Path(kKeptCopy))))
        << seen->text.toStdString();
    EXPECT_EQ(ReadAll(Path("zm.dat")), damaged_);
    EXPECT_TRUE(KeptCopies().empty());
}

// Every damaged file that comes keeps its own copy: a later one never
// replaces an earlier one, not even within the same second.
TEST_F(Startup, EachDamagedFileKeepsItsOwnCopy) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    const TClockAt now(TestClock(), kStartTime);
    const std::vector<std::string> files = {Damaged(TDamage::CutInHalf),
                                            Damaged(TDamage::RandomBytes)};
    for (const std::string& bytes : files) {
        WriteAll(Path("zm.dat"), bytes);
        TScriptedUi ui;
        ui.damagedDataAnswer = TDamagedDataChoice::StartEmpty;
        ASSERT_TRUE(
            InitApplication(TestWindowServices(), ui, BeginStartup(RealFileSystem())).proceed);
        ASSERT_EQ(ui.questions.size(), 1u);
    }
    EXPECT_EQ(ReadAll(Path(kKeptCopy)), files[0]);
    EXPECT_EQ(ReadAll(Path(std::string(kKeptCopy) + "-2")), files[1]);
}

// The texts of the question stand in both languages, each with as many
// arguments as the start-up fills.
TEST(DamagedDataTexts, StandInBothLanguagesWithTheirArguments) {
    const std::vector<std::pair<const char*, int>> keys = {
        {"LookingForBackups", 0},
        {"DamagedDataFileInvalid", 1},
        {"DamagedDataFileInaccessible", 2},
        {"DamagedDataFileBackup", 5},
        {"DamagedDataFileFullerBackup", 5},
        {"DamagedDataFileNewerWithLess", 5},
        {"DamagedDataFileNoBackup", 1},
        {"DamagedDataFileChoice", 1},
        {"DamagedDataFileChoiceNoBackup", 1},
        {"DamagedDataRestore", 0},
        {"DamagedDataStartEmpty", 0},
        {"DamagedDataQuit", 0},
        {"DamagedCopyFailed", 2},
    };
    translation::LoadEmbeddedGUILanguages();
    for (const int code : {translation::kLangPolish, translation::kLangEnglish}) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(code)->Load());
        ASSERT_TRUE(translation::ActivateGUILang(code));
        for (const auto& [key, arguments] : keys) {
            const std::string text = GLS_LngStr("INIT", key);
            EXPECT_FALSE(text.empty()) << code << " " << key;
            size_t count = 0;
            for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
                ++count;
            EXPECT_EQ(count, static_cast<size_t>(arguments)) << code << " " << key << ": " << text;
        }
        // The texts they replace are gone.
        EXPECT_TRUE(GLS_LngStr("INIT", "ErrorInvalidDataFile").empty());
    }
}

TEST(DamagedCopyName, CarriesTheTimeAndSkipsTakenNames) {
    TScratchFolder folder;
    const std::string path = folder.Path("zm.dat");
    EXPECT_EQ(DamagedCopyName(path, kStartTime), folder.Path(kKeptCopy));
    WriteAll(folder.Path(kKeptCopy), "first");
    WriteAll(folder.Path(std::string(kKeptCopy) + "-2"), "second");
    EXPECT_EQ(DamagedCopyName(path, kStartTime), folder.Path(std::string(kKeptCopy) + "-3"));
    EXPECT_EQ(DamagedCopyName(path, kStartTime + 1.0 / 86400),
              folder.Path("zm.dat.damaged-2026-12-14_011531"));
}

TEST_F(Startup, UnreadableDataFileWhoseCopyFailsIsNeverOverwritten) {
    const std::string old = "the only copy of the user's data";
    WriteAll(Path("zm.dat"), old);
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    TUnreadableFile fileSystem(Path("zm.dat"));
    ui_.damagedDataAnswer = TDamagedDataChoice::StartEmpty;
    ASSERT_TRUE(
        InitApplication(TestWindowServices(fileSystem), ui_, BeginStartup(fileSystem)).proceed);
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_NE(ui_.questions[0].text.find("Cannot read database file " + Path("zm.dat")),
              std::string::npos)
        << ui_.questions[0].text;
    // The copy could not be made: the user is told, and the file stays
    // protected.
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbWarning);
    EXPECT_NE(boxes_.shown[0].text.find("could not be copied"), std::string::npos)
        << boxes_.shown[0].text;
    EXPECT_TRUE(TestSession().IsDataFileProtected());
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Folder()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);

    // Every save and the shutdown leave the old file alone (the user is told).
    boxes_.shown.clear();
    EXPECT_FALSE(SaveData(TestWindowServices(fileSystem), false));
    ShutdownApplication(TestWindowServices(fileSystem), {});
    EXPECT_EQ(ReadAll(Path("zm.dat")), old);
    EXPECT_GE(boxes_.shown.size(), 2u);
}

// A data file a later version wrote (its header's id, or a store block's
// id, one a later version writes) is not damaged: the start says so, naming
// the file and the format, in the interface language, asks nothing (no
// restore, no empty start is offered), keeps no copy, and ends with the file
// as it was; nothing written later replaces it.
TEST_F(Startup, ADataFileOfANewerFormatIsToldAndNeverOfferedToBeReplaced) {
    struct TCase {
        int language;
        size_t at;
        const char* id;
        const char* said;
    };
    const TCase cases[] = {
        {1, 0, "FV192VRK11_BCK", "was written by a newer version of the program"},
        {0, 0, "FV200VRK12_BCK", "zapisała nowsza wersja programu"},
        {1, 30, "FV194VRK11", "was written by a newer version of the program"},
        {0, 30, "FV1931VR11", "zapisała nowsza wersja programu"},
    };
    std::filesystem::create_directory(Path("Autobackup"));
    WriteAll(Path("Autobackup/autobackup 2026-12-10 18.00.bck"),
             DataFileImage(u"Good", 3, 2, DayOf(10)));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.id);
        TestSession().SetDataFileProtected("");
        boxes_.shown.clear();
        ui_.questions.clear();
        WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=" + std::to_string(c.language) + "\n");
        std::string image = DataFileImage(u"Newer", 2, 1, DayOf(11));
        ASSERT_EQ(image.substr(c.at, 2), "FV");
        image.replace(c.at, std::string_view(c.id).size(), c.id);
        WriteAll(Path("zm.dat"), image);
        const TClockAt now(TestClock(), kStartTime);
        EXPECT_FALSE(
            InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
        EXPECT_TRUE(ui_.questions.empty());
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0].flags, translation::kMbError);
        const std::string& told = boxes_.shown[0].text;
        EXPECT_NE(told.find(Path("zm.dat")), std::string::npos) << told;
        EXPECT_NE(told.find(c.id), std::string::npos) << told;
        EXPECT_NE(told.find(c.said), std::string::npos) << told;
        EXPECT_EQ(told.find("invalid internal structure"), std::string::npos) << told;
        EXPECT_EQ(told.find("nieprawidłową strukturę"), std::string::npos) << told;
        // Nothing the program could still do writes over it.
        EXPECT_FALSE(SaveData(TestWindowServices(), true));
        EXPECT_EQ(ReadAll(Path("zm.dat")), image);
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Folder()))
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
    }
}

// Records which threads open which files for reading; everything goes to
// the real file system.
class TRecordedOpens : public TUnreadableFile {
  public:
    TRecordedOpens() : TUnreadableFile("") {}
    std::unique_ptr<TReadableFile> OpenForReading(const std::string& path,
                                                  uint64_t maxBytes) override {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FOpens.push_back({path, std::this_thread::get_id()});
        }
        return TUnreadableFile::OpenForReading(path, maxBytes);
    }
    // The threads that opened `path`, in order.
    std::vector<std::thread::id> OpenersOf(const std::string& path) {
        const std::lock_guard<std::mutex> lock(FMutex);
        std::vector<std::thread::id> threads;
        for (const auto& [opened, thread] : FOpens)
            if (opened == path)
                threads.push_back(thread);
        return threads;
    }

  private:
    std::mutex FMutex;
    std::vector<std::pair<std::string, std::thread::id>> FOpens;
};

TEST_F(Startup, TheDataFileIsReadBeforeQtStartsAndTakenAtItsPlace) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    WriteAll(Path("zm.dat"), DataFileImage(u"Kept", 3, 2, DayOf(10)));
    TRecordedOpens fileSystem;

    TEarlyStartup early = BeginStartup(fileSystem);
    ASSERT_NE(early.instance, nullptr);
    EXPECT_TRUE(early.instance->IsLocked());
    ASSERT_NE(early.preload, nullptr);
    // The main window is built while the data file is read; another copy
    // asking meanwhile does not show it before its time.
    const QString folder = QString::fromStdString(folder_.Folder().string());
    std::unique_ptr<TFV192VRK12> window;
    int customersWhileReading = -1;
    const TStartupState state =
        InitApplication(TestWindowServices(fileSystem), ui_, std::move(early), [&] {
            customersWhileReading = StoreCount(ObjectType::kCustomer);
            window = std::make_unique<TFV192VRK12>(TestWindowServices(fileSystem));
            EXPECT_TRUE(TSingleInstance::AskRunningCopyToFront(folder));
            // The running copy answers a caller by hanging up after it has
            // brought its window forward: once a second caller is hung up on,
            // both calls are answered.
            QLocalSocket caller;
            caller.connectToServer(TSingleInstance::ServerName(folder));
            ASSERT_TRUE(caller.waitForConnected(1000));
            QSignalSpy answered(&caller, &QLocalSocket::disconnected);
            ASSERT_TRUE(answered.wait(5000));
            EXPECT_FALSE(window->isVisible());
        });
    ASSERT_TRUE(state.proceed);
    EXPECT_EQ(customersWhileReading, 0);
    ASSERT_NE(window, nullptr);
    window->showMinimized();
    EXPECT_TRUE(TSingleInstance::AskRunningCopyToFront(folder));
    ASSERT_TRUE(WaitUntil([&] { return !window->isMinimized(); }));
    EXPECT_TRUE(state.instance->IsLocked());
    EXPECT_EQ(CustomerNames(TestDatabase().Storage()),
              (std::vector<std::u16string>{u"Kept 1", u"Kept 2", u"Kept 3"}));
    EXPECT_EQ(StoreCount(ObjectType::kRegularInvoice), 2);
    EXPECT_EQ(StoreCount(ObjectType::kCurrency), 150);
    EXPECT_EQ(ui_.labels, (std::vector<std::string>{"Initializing application...",
                                                    "Loading settings...", "Loading database..."}));
    EXPECT_TRUE(boxes_.shown.empty());
    // Read once, by the worker.
    const std::vector<std::thread::id> openers = fileSystem.OpenersOf(Path("zm.dat"));
    ASSERT_EQ(openers.size(), 1u);
    EXPECT_NE(openers[0], std::this_thread::get_id());
}

TEST_F(Startup, ADataFileThatDoesNotLoadIsLoadedAgainAtItsPlaceOnTheGuiThread) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=0\n");
    const std::string image = DataFileImage(u"Lost", 4, 3, DayOf(13));
    const std::string damaged = image.substr(0, image.size() / 2);
    WriteAll(Path("zm.dat"), damaged);
    TRecordedOpens fileSystem;
    ui_.damagedDataAnswer = TDamagedDataChoice::Quit;
    ui_.onQuestion = [&] {
        // Asked after the splash window said what it was doing.
        EXPECT_EQ(ui_.labels.back(), "Wczytywanie bazy danych...");
        const std::vector<std::thread::id> openers = fileSystem.OpenersOf(Path("zm.dat"));
        ASSERT_EQ(openers.size(), 2u);
        EXPECT_NE(openers[0], std::this_thread::get_id());
        EXPECT_EQ(openers[1], std::this_thread::get_id());
    };

    EXPECT_FALSE(
        InitApplication(TestWindowServices(fileSystem), ui_, BeginStartup(fileSystem)).proceed);
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_NE(ui_.questions[0].text.find(Path("zm.dat")), std::string::npos);
    EXPECT_EQ(ReadAll(Path("zm.dat")), damaged);
    EXPECT_EQ(StoreCount(ObjectType::kCustomer), 0);
}

TEST_F(Startup, ACopyThatFindsTheLockTakenBeforeQtStartsReadsNothing) {
    TSingleInstance first(QString::fromStdString(folder_.Folder().string()));
    ASSERT_TRUE(first.TryLock());
    int broughtToFront = 0;
    ASSERT_TRUE(first.Listen([&] { ++broughtToFront; }));
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    const std::string image = DataFileImage(u"Theirs", 2, 0, DayOf(10));
    WriteAll(Path("zm.dat"), image);
    TRecordedOpens fileSystem;

    TEarlyStartup early = BeginStartup(fileSystem);
    ASSERT_NE(early.instance, nullptr);
    EXPECT_FALSE(early.instance->IsLocked());
    EXPECT_EQ(early.preload, nullptr);
    // Refused at the lock's place, after the splash window, as before.
    bool readingNotified = false;
    EXPECT_FALSE(InitApplication(TestWindowServices(fileSystem), ui_, std::move(early), [&] {
                     readingNotified = true;
                 }).proceed);
    EXPECT_FALSE(readingNotified);
    EXPECT_EQ(ui_.labels, (std::vector<std::string>{"Initializing application..."}));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].text.find("already running"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return broughtToFront == 1; })) << broughtToFront;
    EXPECT_TRUE(fileSystem.OpenersOf(Path("zm.dat")).empty());
    EXPECT_EQ(ReadAll(Path("zm.dat")), image);
    EXPECT_EQ(StoreCount(ObjectType::kCustomer), 0);
}

TEST_F(Startup, AnotherCopyOnTheFolderRefusesThisOneAndComesToTheFront) {
    TSingleInstance first(QString::fromStdString(folder_.Folder().string()));
    ASSERT_TRUE(first.TryLock());
    int broughtToFront = 0;
    ASSERT_TRUE(first.Listen([&] { ++broughtToFront; }));

    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    TStartupState state =
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem()));
    EXPECT_FALSE(state.proceed);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbInformation);
    EXPECT_NE(boxes_.shown[0].text.find("already running"), std::string::npos);
    EXPECT_FALSE(ui_.splashShown);
    ASSERT_TRUE(WaitUntil([&] { return broughtToFront == 1; })) << broughtToFront;
    // Nothing was loaded or written.
    EXPECT_FALSE(std::filesystem::exists(Path("zm.dat")));
}

// No copy runs, but the lock file cannot be made (here a folder stands in
// its place, as a read-only or another user's folder refuses it): the user
// is told what is wrong with the folder, not that a copy is running.
TEST_F(Startup, AFolderThatCannotHoldTheLockFileIsReportedWithTheSystemsReason) {
    std::filesystem::create_directory(Path("zelmora.lock"));
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    const std::string image = DataFileImage(u"Ours", 2, 0, DayOf(10));
    WriteAll(Path("zm.dat"), image);

    TStartupState state =
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem()));
    EXPECT_FALSE(state.proceed);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, translation::kMbError);
    const std::string folder = folder_.Folder().string() + "/";
    EXPECT_EQ(boxes_.shown[0].text,
              "Zelmora cannot use the data folder " + folder + ": the lock file " +
                  folder_.Folder().string() +
                  "/zelmora.lock cannot be created or locked (Is a directory). This is not "
                  "another copy of the program at work, and the data could not be saved there "
                  "either. The program will now close; nothing has been changed.");
    EXPECT_FALSE(state.instance->IsLocked());
    EXPECT_EQ(state.instance->LockError(), EISDIR);
    EXPECT_EQ(ReadAll(Path("zm.dat")), image);
    EXPECT_EQ(StoreCount(ObjectType::kCustomer), 0);
}

// A data folder that cannot hold the user's files is said first, precisely,
// in the desktop's language, before the language is asked; nothing is made.
TEST_F(Startup, AnUnusableDataFolderIsToldBeforeTheLanguageIsAsked) {
    WriteAll(Path("file"), "a file");
    struct TCase {
        std::string home;
        const char* desktop;  // LC_ALL
        std::string told;
    };
    const std::vector<TCase> cases = {
        {Path("file"), "C.UTF-8",
         "Zelmora cannot use the data folder " + Path("file") + ": it is a file, not a folder."},
        {Path("file") + "/zelmora", "en_GB.UTF-8",
         "Zelmora cannot use the data folder " + Path("file") +
             "/zelmora: it does not exist and cannot be created in " + Path("file") +
             " (Not a directory)."},
        {Path("file") + "/a/b", "pl_PL.UTF-8",
         "Zelmora nie może korzystać z folderu danych " + Path("file") +
             "/a/b: folder nie istnieje i nie można go utworzyć w " + Path("file") +
             " (Not a directory)."},
    };
    for (const TCase& given : cases) {
        SCOPED_TRACE(given.home);
        setenv("ZELMORA_HOME", given.home.c_str(), 1);
        setenv("LC_ALL", given.desktop, 1);
        boxes_.shown.clear();
        TScriptedUi ui;
        ui.answer = 1;
        const TStartupState state =
            InitApplication(TestWindowServices(), ui, BeginStartup(RealFileSystem()));
        EXPECT_FALSE(state.proceed);
        EXPECT_EQ(ui.chooserShown, 0);
        EXPECT_FALSE(ui.splashShown);
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0].flags, translation::kMbError);
        const std::string& text = boxes_.shown[0].text;
        EXPECT_EQ(text.substr(0, given.told.size()), given.told) << text;
        EXPECT_NE(text.find("ZELMORA_HOME"), std::string::npos) << text;
        EXPECT_EQ(text.find("another user"), std::string::npos) << text;
        EXPECT_EQ(ReadAll(Path("file")), "a file");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Folder()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(Startup, LockOfAProcessThatIsGoneIsTakenOver) {
    // The lock file a killed copy left: a process id that does not run.
    WriteAll(Path("zelmora.lock"),
             "2147483646\nzelmora\n" + QSysInfo::machineHostName().toStdString() + "\n");
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    TStartupState state =
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem()));
    EXPECT_TRUE(state.proceed);
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_TRUE(state.instance->IsLocked());
}

TEST_F(Startup, LockHeldByAnotherProcessRefusesUntilThatProcessIsKilled) {
    // Another process holds the folder's lock the way a running copy does;
    // once it is killed, its lock is gone with it and this copy takes over.
    QProcess holder;
    holder.start("python3", {"-c",
                             "import fcntl, sys, time\n"
                             "f = open(sys.argv[1], 'a')\n"
                             "fcntl.flock(f, fcntl.LOCK_EX)\n"
                             "print('held', flush=True)\n"
                             "time.sleep(60)\n",
                             QString::fromStdString(Path("zelmora.lock"))});
    ASSERT_TRUE(holder.waitForStarted(5000));
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");
    TSingleInstance second(QString::fromStdString(folder_.Folder().string()));
    EXPECT_FALSE(second.TryLock());
    EXPECT_FALSE(second.IsLocked());

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(second.TryLock());
    EXPECT_TRUE(second.IsLocked());
    // Nothing in the file decides who holds the lock: a third one is refused.
    TSingleInstance third(QString::fromStdString(folder_.Folder().string()));
    EXPECT_FALSE(third.TryLock());
}

TEST_F(Startup, LeftoversOfAKilledSaveAreRemoved) {
    WriteAll(Path("zm.ini"), "[LANGUAGES]\nGUILanguage=1\n");
    WriteAll(Path("zm.dat.tmp-Ab3dE6gH"), "half a file");
    std::filesystem::create_directory(Path("Autobackup"));
    WriteAll(Path("Autobackup/autobackup 2012-02-03 14.05.bck.tmp-12345678"), "half");
    WriteAll(Path("Autobackup/autobackup 2012-02-03 14.05.bck"), "whole");
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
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
    const TClockAt today(TestClock(), Date(2007, 4, 14));
    boxes_.answers = {translation::kIdNo};
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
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
    const TClockAt today(TestClock(), Date(2007, 4, 14));
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    EXPECT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(LastPostedRatesDate(), "2007-04-13");
    EXPECT_EQ(RateDateOf(u"USD"), "2007-04-13");
}

TEST_F(StartupRates, YesterdayOfTheFirstOfMarchInALeapYear) {
    UseServer(rates_.Address());
    const TClockAt today(TestClock(), Date(2012, 3, 1));
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    EXPECT_EQ(LastPostedRatesDate(), "2012-02-29");
}

TEST_F(StartupRates, AFailingServerIsReportedOnceAndTheStartGoesOn) {
    // A server that answers, but has no tables.
    TScratchFolder empty;
    testsupport::TLoopbackHttpServer server(empty.Folder().string());
    UseServer(server.Url(""));
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    // The prompt, then why the rates did not come.
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[1].flags, translation::kMbError);
    EXPECT_EQ(
        boxes_.shown[1].text.rfind(
            "The exchange rates could not be updated; the rates kept so far stay unchanged.", 0),
        0u)
        << boxes_.shown[1].text;
    EXPECT_NE(boxes_.shown[1].text.find("404"), std::string::npos) << boxes_.shown[1].text;
    EXPECT_EQ(LastPostedRatesDate(), DateToISOText(TestClock().Day() - 1));
    EXPECT_EQ(RateDateOf(u"USD"), kNoRateDate);
}

// A conversion of earlier data that records what the start-up asks of it.
class TRecordingConversion : public TEarlierDataConversion {
  public:
    bool ConversionNeeded(TFileSystem&, const std::string&) override { return needed; }
    void ResetProgressCounters() override { ++resets; }
    void SetProgressCallback(TProgress progress) override { FProgress = std::move(progress); }
    bool Run(TFileSystem&, const std::string& folder, Dbstorage::TDBStorage& storage) override {
        runFolder = folder;
        runStorage = &storage;
        if (FProgress) {
            FProgress(1, 4);
            FProgress(4, 4);
        }
        if (fail)
            throw std::runtime_error("the third document could not be stored");
        return !abandon;
    }
    std::u16string Report(const std::string& dataFile, bool& whole) const override {
        whole = true;
        return u"converted into " + std::u16string(dataFile.begin(), dataFile.end());
    }
    void MoveRemarks(TMySettings&, Dbstorage::TDBStorage& storage) override {
        ++remarksMoved;
        remarksStorage = &storage;
    }
    Dbstorage::TLegacyConverter* BackupConverter() override { return converter; }

    bool needed = true;
    bool abandon = false;
    bool fail = false;
    int resets = 0;
    int remarksMoved = 0;
    std::string runFolder;
    Dbstorage::TDBStorage* runStorage = nullptr;
    Dbstorage::TDBStorage* remarksStorage = nullptr;
    Dbstorage::TLegacyConverter* converter = nullptr;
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
        SetEarlierDataConversion(&conversion_);
    }
    void Answer(int answer) {
        RegisterWindow(kLegacyConversionPromptClass,
                       [answer] { return std::make_unique<TAnsweringPrompt>(answer); });
    }
    TRecordingConversion conversion_;
};

TEST_F(StartupConversion, ConvertRunsWithItsProgressOnTheSplashWindow) {
    Answer(kConversionConvert);
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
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
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    EXPECT_TRUE(conversion_.runFolder.empty());
    EXPECT_EQ(conversion_.remarksMoved, 1);

    Answer(kConversionExit);
    conversion_.remarksMoved = 0;
    TStartupState state;
    {
        TScriptedUi ui;
        state = InitApplication(TestWindowServices(), ui, BeginStartup(RealFileSystem()));
    }
    EXPECT_FALSE(state.proceed);
    EXPECT_TRUE(conversion_.runFolder.empty());
    EXPECT_EQ(conversion_.remarksMoved, 0);
}

TEST_F(StartupConversion, WithoutANeedTheDataFileLoadsAndRemarksStillMove) {
    conversion_.needed = false;
    ASSERT_TRUE(InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    EXPECT_TRUE(conversion_.runFolder.empty());
    EXPECT_EQ(conversion_.remarksMoved, 1);
}

// The conversion works on the storage the start-up was handed, and an
// earlier version's backup restored later in the run reaches the same
// converter through that storage, whether a conversion ran or not.
TEST_F(StartupConversion, TheHandedStorageIsConvertedIntoAndGetsTheBackupConverter) {
    struct TNoConverter : Dbstorage::TLegacyConverter {
        void RestoreOldBackup(TStream&, Dbstorage::TDBStorage&) override {}
    } converter;
    conversion_.converter = &converter;
    const TApplicationServices services = TestWindowServices();
    Dbstorage::TLegacyConverter* const before = services.Storage.SetLegacyConverter(nullptr);
    for (const bool needed : {true, false}) {
        SCOPED_TRACE(needed ? "converted" : "no conversion");
        services.Storage.SetLegacyConverter(nullptr);
        conversion_.needed = needed;
        conversion_.runStorage = nullptr;
        conversion_.remarksStorage = nullptr;
        Answer(kConversionConvert);
        ASSERT_TRUE(InitApplication(services, ui_, BeginStartup(RealFileSystem())).proceed);
        EXPECT_EQ(conversion_.runStorage, needed ? &services.Storage : nullptr);
        EXPECT_EQ(conversion_.remarksStorage, &services.Storage);
        EXPECT_EQ(services.Storage.LegacyConverter(), &converter);
    }
    services.Storage.SetLegacyConverter(before);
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
    EXPECT_FALSE(
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed);
    EXPECT_EQ(conversion_.remarksMoved, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("zm.dat")));
    // What every start leaves (the user document languages), and no more.
    const std::vector<std::string> before = listing();

    conversion_.abandon = false;
    conversion_.fail = true;
    {
        TScriptedUi ui;
        EXPECT_THROW(InitApplication(TestWindowServices(), ui, BeginStartup(RealFileSystem())),
                     std::runtime_error);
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

// Earlier files with one record that cannot be converted, or cut short, put
// through the start-up's real conversion in either interface language.
struct TDamagedEarlierCase {
    int language;                    // GUILanguage: 0 Polish, 1 English
    bool badDocument;                // else the second product's tax rate is NaN
    int answer;                      // to a question whether to skip a file
    std::vector<std::string> named;  // parts of the last box's text
    // The products file cut: to so many bytes, or (below 0) by so many at its
    // end; 0 leaves it whole.
    int cutProducts = 0;
    bool asked = false;  // whether a file is asked about (no record of it reads)
};

class StartupDamagedEarlierFile : public Startup,
                                  public ::testing::WithParamInterface<TDamagedEarlierCase> {
  protected:
    void SetUp() override {
        Startup::SetUp();
        WriteAll(Path("zm.ini"),
                 "[LANGUAGES]\nGUILanguage=" + std::to_string(GetParam().language) + "\n");
        SetEarlierDataConversion(&conversion_);
        RegisterWindow(kLegacyConversionPromptClass,
                       [] { return std::make_unique<TAnsweringPrompt>(kConversionConvert); });
        WriteEarlierFiles(GetParam().badDocument);
        if (const int cut = GetParam().cutProducts; cut != 0) {
            std::string& products = earlier_["products.dat"];
            products.resize(cut > 0 ? static_cast<size_t>(cut)
                                    : products.size() - static_cast<size_t>(-cut));
            WriteAll(Path("products.dat"), products);
        }
    }

    // Three products, two customers and two receipts (PA 1/2010, PA 2/2010).
    void WriteEarlierFiles(bool badDocument) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        TLegacy_ProductContainer products;
        for (int i = 1; i <= 3; ++i) {
            auto* product = new TLegacy_Product;
            product->Name = "Towar " + std::to_string(i);
            product->TaxRate = i == 2 && !badDocument ? nan : 23.0;
            products.Add(product);
        }
        products.SaveToFile(RealFileSystem(), Path("products.dat"));
        TLegacy_CustomerContainer customers;
        for (int i = 1; i <= 2; ++i) {
            auto* customer = new TLegacy_Entity;
            customer->Name = "Firma " + std::to_string(i);
            customers.Add(customer);
        }
        customers.SaveToFile(RealFileSystem(), Path("customers.dat"));
        TLegacy_InvoiceContainer documents;
        for (int i = 1; i <= 2; ++i) {
            auto* receipt = new TLegacy_Receipt;
            receipt->Number = "PA " + std::to_string(i) + "/2010";
            receipt->IssueDate = 40182 + i;  // 4 and 5 January 2010
            auto* line = new TLegacy_ReceiptRecord(&receipt->Records);
            line->Name = "Towar 1";
            line->Quantity.Value = i == 2 && badDocument ? nan : 1.0;
            receipt->Records.AddRecord(line);
            documents.Add(receipt);
        }
        documents.SaveToFile(RealFileSystem(), Path("invoices.dat"));
        for (const char* name : {"products.dat", "customers.dat", "invoices.dat"})
            earlier_[name] = ReadAll(Path(name));
    }

    Legacy::TLegacyConverter converter_{TestClock()};
    TLegacyDataConversion conversion_{converter_};
    std::map<std::string, std::string> earlier_;
};

// A record that cannot be converted no longer stops the conversion: every
// other record is converted and the closing box names it and why, with what
// was converted. Only a file of which nothing reads is asked about, Stop
// first; Stop leaves everything for the next start.
TEST_P(StartupDamagedEarlierFile, ConvertsEveryOtherRecordAndNamesTheOnesLeftOut) {
    const TDamagedEarlierCase& given = GetParam();
    boxes_.answers = {given.answer};
    const bool proceeds =
        InitApplication(TestWindowServices(), ui_, BeginStartup(RealFileSystem())).proceed;

    ASSERT_FALSE(boxes_.shown.empty());
    // The earlier files are never changed.
    for (const auto& [name, bytes] : earlier_)
        EXPECT_EQ(ReadAll(Path(name)), bytes) << name;
    if (given.asked) {
        const TRecordingBoxes::TShown& first = boxes_.shown[0];
        EXPECT_EQ(first.flags, translation::kMbYesNoWarning);
        // The question's buttons say what they do; the safe one (Stop) is
        // the one the real box makes its default.
        EXPECT_EQ(first.act, given.language == 0 ? "Pomiń ten plik" : "Skip this file");
        EXPECT_EQ(first.keep, given.language == 0 ? "Zatrzymaj" : "Stop");
    }
    const bool stopped = given.asked && given.answer != translation::kIdYes;
    EXPECT_EQ(proceeds, !stopped);
    if (stopped) {
        // Nothing written, nothing converted; the next start asks again.
        EXPECT_FALSE(std::filesystem::exists(Path("zm.dat")));
        EXPECT_EQ(StoreCount(ObjectType::kCustomer), 0);
        EXPECT_EQ(StoreCount(ObjectType::kReceipt), 0);
        EXPECT_EQ(boxes_.shown.size(), 1u);
        const std::string& asked = boxes_.shown[0].text;
        for (const std::string& part : given.named)
            EXPECT_NE(asked.find(part), std::string::npos) << part << " in: " << asked;
        return;
    }
    // The closing box: a warning, as something was left out.
    EXPECT_EQ(boxes_.shown.size(), given.asked ? 2u : 1u);
    const TRecordingBoxes::TShown& told = boxes_.shown.back();
    EXPECT_EQ(told.flags, translation::kMbWarning);
    for (const std::string& part : given.named)
        EXPECT_NE(told.text.find(part), std::string::npos) << part << " in: " << told.text;
    EXPECT_NE(told.text.find(Path("zm.dat")), std::string::npos) << told.text;
    EXPECT_EQ(StoreCount(ObjectType::kCustomersDirItem), 2);
    EXPECT_EQ(StoreCount(ObjectType::kReceipt), given.badDocument ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupDamagedEarlierFile,
    ::testing::Values(
        TDamagedEarlierCase{0,
                            false,
                            translation::kIdYes,
                            {"Do nowej bazy danych przeniesiono kontrahentów: 2, towarów i usług: "
                             "2, dokumentów: 2.",
                             "Nie przeniesiono (1):\n– products.dat, towar „Towar 2” (rekord nr "
                             "2): stawka VAT nie jest liczbą\n\nPliki wcześniejszej wersji "
                             "pozostały bez zmian"}},
        TDamagedEarlierCase{1,
                            false,
                            translation::kIdYes,
                            {"Taken over into the new database: customers: 2, products: 2, "
                             "documents: 2.",
                             "Left out (1):\n– products.dat, product \"Towar 2\" (record 2): the "
                             "tax rate is not a number\n\nThe earlier files stay in the data "
                             "folder unchanged."}},
        TDamagedEarlierCase{1,
                            true,
                            translation::kIdYes,
                            {"customers: 2, products: 3, documents: 1.",
                             "– invoices.dat, document 2 (number PA 2/2010): the quantity is not "
                             "a number"}},
        TDamagedEarlierCase{0,
                            true,
                            translation::kIdYes,
                            {"kontrahentów: 2, towarów i usług: 3, dokumentów: 1.",
                             "– invoices.dat, dokument nr 2 (numer PA 2/2010): ilość nie jest "
                             "liczbą"}},
        // The last product cut short: the two before it are converted.
        TDamagedEarlierCase{1,
                            true,
                            translation::kIdYes,
                            {"products: 2, documents: 1.",
                             "– products.dat, product 3: there the file is damaged or cut short "
                             "and it cannot be read"},
                            -3},
        // A file of which not a record reads is asked about, Stop first.
        TDamagedEarlierCase{1,
                            false,
                            translation::kIdNo,
                            {"products.dat (products database) has an invalid structure",
                             "Skip this file: the data of products.dat are left out"},
                            5,
                            true},
        TDamagedEarlierCase{1,
                            false,
                            translation::kIdYes,
                            {"The data of these files, which could not be read, were not taken "
                             "over: products.dat.",
                             "products: 0, documents: 2."},
                            5,
                            true},
        TDamagedEarlierCase{0,
                            false,
                            translation::kIdYes,
                            {"Nie przeniesiono danych z plików, których nie dało się odczytać: "
                             "products.dat."},
                            5,
                            true}));

TEST(ConversionPercentage, IsComputedWithoutOverflow) {
    EXPECT_EQ(ConversionPercentage(0, 10), 0u);
    EXPECT_EQ(ConversionPercentage(5, 10), 50u);
    EXPECT_EQ(ConversionPercentage(2, 3), 66u);
    EXPECT_EQ(ConversionPercentage(4000000000u, 4000000000u), 100u);
    EXPECT_EQ(ConversionPercentage(50000000u, 100000000u), 50u);
    EXPECT_EQ(ConversionPercentage(1, 0), 0u);
}

}  // namespace
