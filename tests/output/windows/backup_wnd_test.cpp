// The backup window driven through its widgets over the real storage: the
// default name and the backup button, backups that fail to write, plain and
// packed backups restored with their time, files refused as archives, a
// restore that is declined or cut short, the currencies after a restore,
// and a backup of the previous data format.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "database/legacy_converter.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/file_system.h"
#include "framework/core/stream.h"
#include "framework/core/zip_stream.h"
#include "framework/objects/memo_dict_item.h"
#include "legacy/conversion_driver.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/document_kind.h"
#include "model/product.h"
#include "model/regular_invoice.h"
#include "output/backup_wnd.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/shell_application.h"
#include "shell/toolkit/document_editors.h"
#include "support/faulty_file_system.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/test_paths.h"
#include "support/window_services.h"
#include "support/zip_bomb.h"
#include "windows/gui_test_support.h"
#include "windows/output_window_fixture.h"

namespace {

// 2012-03-07 12:00.
constexpr TDateTime kSaveTime = 40975.5;

// Whether `text` is the message of a restore that went through.
bool Restored(const QString& text) {
    return text.startsWith(
        "Program's database has been successfully restored. The data it held "
        "before the restore are kept in the backup file ");
}

// Bytes of a hex dump: "#" comments and blanks are skipped.
std::string FromHexDump(const std::string& dump) {
    std::string digits;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        for (char c : line.substr(0, line.find('#'))) {
            if (std::isxdigit(static_cast<unsigned char>(c)))
                digits += c;
        }
    }
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

// Makes `language` the interface's, as the settings window does.
void UseInterfaceLanguage(int language) {
    ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
    translation::ActivateGUILang(language);
    InstallShellApplication()->OnShellLoaded();
}

class BackupWndTest : public OutputWindowTest {
  protected:
    void SetUp() override {
        OutputWindowTest::SetUp();
        window_ = CreateRegisteredWindow("TBackupWnd", TestWindowServices());
        wnd_ = dynamic_cast<TBackupWnd*>(window_.get());
        ASSERT_NE(wnd_, nullptr);
    }
    void TearDown() override {
        window_.reset();
        OutputWindowTest::TearDown();
    }

    template <typename T>
    T* Find(const char* name) const {
        T* widget = wnd_->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Show() {
        wnd_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd_));
    }
    void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }

    // Writes a backup through the window at the fixed save time.
    void Backup(const std::string& path, bool compress) {
        Find<QLineEdit>("EDestinationFile")->setText(QString::fromStdString(path));
        Find<QCheckBox>("CBCompress")->setChecked(compress);
        TClockAt now(TestClock(), kSaveTime);
        TBoxAnswerer boxes;
        Click("BBackup");
        ASSERT_EQ(boxes.Texts,
                  std::vector<QString>{"The backup has been created and saved successfully."});
    }

    // A VAT invoice of that number and issue date, stored as an editor
    // stores it.
    void AddInvoice(const std::u16string& number, TDateTime issued) {
        TRegularInvoice invoice;
        invoice.GetData()->Kind = StoredKind(kDocVat);
        invoice.GetData()->Number = number;
        invoice.GetData()->IssueDate = issued;
        invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    // A product of the products list.
    void AddProduct(const std::u16string& name) {
        TProduct product;
        product.Name = name;
        storage->Insert(product);
        storage->AddToDirectory(product, 1);
    }

    std::vector<std::string> CustomerNames() const {
        std::vector<std::string> names;
        for (const TBasicDataObject* object : storage->GetStore(2)->Objects())
            names.push_back(static_cast<const TCustomer*>(object)->Name.GetUTF8Text());
        return names;
    }
    std::string DataFile() const {
        return MyApp()->GetDataDirectory() + MyApp()->GetDataFileName();
    }
    std::string Image() const {
        TMemoryStream image;
        storage->SaveToStream(image, false, kSaveTime);
        return image.Bytes();
    }

    // The window made anew with the test's services writing through
    // faulty_, a file system that fails where a test sets it to.
    void RemakeWindowWritingThroughFaulty() {
        window_.reset();
        const TApplicationServices& test = TestWindowServices();
        writing_.emplace(test.Settings, test.Storage, test.Application, test.Clock, faulty_,
                         test.Database, test.Session);
        window_ = CreateRegisteredWindow("TBackupWnd", writing_->Services());
        wnd_ = dynamic_cast<TBackupWnd*>(window_.get());
        ASSERT_NE(wnd_, nullptr);
    }

    TFaultyFileSystem faulty_;
    std::optional<TWindowServices> writing_;
    std::unique_ptr<QWidget> window_;
    TBackupWnd* wnd_ = nullptr;
};

TEST_F(BackupWndTest, EveryShowingProposesANewNameInTheDataFolderAndABlankNameDisablesBackup) {
    {
        TClockAt now(TestClock(), 46083.0 + 10.5 / 24.0);  // 2026-03-02 10:30
        Show();
    }
    QLineEdit* name = Find<QLineEdit>("EDestinationFile");
    // The caret goes to the end once the activation after the showing is over.
    EXPECT_TRUE(WaitUntil([&] { return !name->hasSelectedText(); }));
    EXPECT_EQ(name->text().toStdString(), scratch_.Path("backup 20260302 1030.bck"));
    EXPECT_EQ(name->cursorPosition(), name->text().size());
    EXPECT_FALSE(name->hasSelectedText());
    EXPECT_EQ(Find<QTabWidget>("PGC")->currentIndex(), 0);
    EXPECT_FALSE(Find<QPushButton>("BRestore")->isEnabled());
    EXPECT_EQ(Find<QLabel>("LArchiveDateTime")->text(), "Archive's date/time: ???");
    for (const auto& [text, enabled] :
         {std::pair<QString, bool>{"", false}, {"   ", false}, {" a.bck ", true}}) {
        name->setText(text);
        EXPECT_EQ(Find<QPushButton>("BBackup")->isEnabled(), enabled) << text.toStdString();
    }
    SaveScreenshot(wnd_, "backup_wnd");
    Find<QTabWidget>("PGC")->setCurrentIndex(1);
    SaveScreenshot(wnd_, "backup_wnd_restore");
}

// After a write into the data folder failed (a full disk), a backup there
// would fail as well: the window proposes the user's documents instead, or
// the home folder when there are none.
TEST_F(BackupWndTest, AfterAFailedWriteToTheDataFolderABackupIsProposedOutsideIt) {
    TScratchFolder home;
    qputenv("HOME", QByteArray::fromStdString(home.Folder().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.Path(".config")));
    AddCustomer(u"Alfa", u"111");
    {
        TFaultyFileSystem full;
        full.FailAt = TFaultyFileSystem::TStep::Write;
        EXPECT_FALSE(SaveData(TestWindowServices(full), true));
    }
    EXPECT_TRUE(TestSession().DataFolderWriteFailed());
    std::filesystem::create_directory(home.Path("Documents"));
    for (const bool documents : {true, false}) {
        SCOPED_TRACE(documents);
        if (!documents)
            std::filesystem::remove(home.Path("Documents"));
        {
            TClockAt now(TestClock(), 46083.0 + 10.5 / 24.0);  // 2026-03-02 10:30
            Show();
        }
        EXPECT_EQ(Find<QLineEdit>("EDestinationFile")->text().toStdString(),
                  (documents ? home.Path("Documents") : home.Folder().string()) +
                      "/backup 20260302 1030.bck");
        wnd_->hide();
    }
    SaveScreenshot(wnd_, "backup_wnd_after_failed_write");
}

TEST_F(BackupWndTest, AFailedWriteKeepsTheOldBackupAndIsShown) {
    AddCustomer(u"Alfa", u"111");
    const std::string path = scratch_.Path("old.bck");
    TScratchFolder::Put(path, "the old backup");
    faulty_.FailAt = TFaultyFileSystem::TStep::Write;
    RemakeWindowWritingThroughFaulty();
    Show();
    Find<QLineEdit>("EDestinationFile")->setText(QString::fromStdString(path));
    TBoxAnswerer boxes;  // Yes to replacing the file, then the failure
    Click("BBackup");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_TRUE(boxes.Texts[0].endsWith("already exists. Are you sure you want to overwrite it?"));
    EXPECT_EQ(boxes.Icons[1], QMessageBox::Critical);
    EXPECT_TRUE(boxes.Texts[1].contains(QString::fromStdString(path)));
    EXPECT_EQ(TScratchFolder::Content(path), "the old backup");
    EXPECT_EQ(FilesBesideTheDataFile(), std::vector<std::string>{"old.bck"});
}

// A backup over a file that exists asks first, naming the file; No and
// Enter (No is the default) write nothing, Yes replaces the file.
TEST_F(BackupWndTest, ABackupOverAnExistingFileAsksAndNoOrEnterKeepsIt) {
    AddCustomer(u"Alfa", u"111");
    const std::string path = scratch_.Path("old.bck");
    TScratchFolder::Put(path, "the old backup");
    Show();
    Find<QLineEdit>("EDestinationFile")->setText(QString::fromStdString(path));
    const QString question = "File " + QString::fromStdString(path) +
                             " already exists. Are you sure you want to "
                             "overwrite it?";
    {
        TBoxAnswerer boxes;
        boxes.Answers = {QMessageBox::No};
        Click("BBackup");
        EXPECT_EQ(boxes.Texts, std::vector<QString>{question});
        EXPECT_EQ(TScratchFolder::Content(path), "the old backup");
    }
    {
        QString defaultButton;
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            defaultButton = box->defaultButton()->text();
            SaveScreenshot(box, "backup_replace_question");
            QTest::keyClick(box, Qt::Key_Return);
        });
        Click("BBackup");
        EXPECT_EQ(defaultButton, "&No");
        EXPECT_EQ(TScratchFolder::Content(path), "the old backup");
    }
    TBoxAnswerer boxes;
    boxes.Answers = {QMessageBox::Yes, QMessageBox::Ok};
    Click("BBackup");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Texts[0], question);
    EXPECT_EQ(boxes.Texts[1], "The backup has been created and saved successfully.");
    EXPECT_NE(TScratchFolder::Content(path), "the old backup");
    EXPECT_EQ(FilesBesideTheDataFile(), std::vector<std::string>{"old.bck"});
}

TEST_F(BackupWndTest, PlainAndPackedBackupsRestoreWithTheSameTimeAndTheDataFileFollows) {
    AddCustomer(u"Alfa", u"111");
    const std::string saved = Image();
    OpenCountingList();
    Show();
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        const std::string path = scratch_.Path(compress ? "packed.bck" : "plain.bck");
        Backup(path, compress);
        EXPECT_EQ(TScratchFolder::Content(path).substr(0, 2) == "PK", compress);
        AddCustomer(u"Added later", u"");
        const int queries = TCountingListWnd::Queries;

        wnd_->SelectArchive(QString::fromStdString(path));
        EXPECT_EQ(Find<QLabel>("LArchiveDateTime")->text().toStdString(),
                  "Archive's date/time: 7 Mar 2012 12:00:00");
        EXPECT_TRUE(Find<QLabel>("LArchiveDateTime")->isEnabled());
        ASSERT_TRUE(Find<QPushButton>("BRestore")->isEnabled());
        TBoxAnswerer boxes;
        Click("BRestore");
        ASSERT_EQ(boxes.Texts.size(), 2u);
        EXPECT_TRUE(boxes.Texts[0].startsWith(
            "You are about to restore program's database from the archive saved on 7 Mar 2012 "
            "12:00:00. Everything the database holds now is replaced by it.\n\nNow the "
            "database holds documents: 0, customers: 2, products: 0. After the restore it will "
            "hold documents: 0, customers: 1, products: 0.\n\n"))
            << boxes.Texts[0].toStdString();
        EXPECT_TRUE(Restored(boxes.Texts[1])) << boxes.Texts[1].toStdString();
        EXPECT_EQ(CustomerNames(), std::vector<std::string>{"Alfa"});
        EXPECT_EQ(Image(), saved);
        EXPECT_EQ(TCountingListWnd::Queries, queries + 1);

        // The data file was written at once and holds the restored database.
        Dbstorage::TDBStorage reloaded;
        reloaded.LoadFromFile(RealFileSystem(), DataFile());
        TMemoryStream image;
        reloaded.SaveToStream(image, false, kSaveTime);
        EXPECT_EQ(image.Bytes(), saved);
    }
}

// The restore of a backup over newer data: the question gives what the
// database holds now and after, names the documents that go (not the one
// the backup holds too), says that the backup is older than the data, and
// where the data it replaces will be kept; Enter keeps everything. After
// Yes the replaced data are in that very file, which the closing message
// names, and restoring that file gives them back whole.
TEST_F(BackupWndTest, ARestoreOverNewerDataNamesWhatGoesAndKeepsWhatItReplaces) {
    const TDateTime backupTime = 45292.5;        // 2024-01-01 12:00
    const TDateTime laterTime = 45853.0 + 0.25;  // 2025-07-15 06:00
    AddInvoice(u"FV/1", 45291.0);                // 2023-12-31
    AddCustomer(u"Alfa", u"111");
    AddProduct(u"Towar A");
    const std::string older = Image();
    Show();
    const std::string path = scratch_.Path("old.bck");
    {
        TClockAt now(TestClock(), backupTime);
        Find<QLineEdit>("EDestinationFile")->setText(QString::fromStdString(path));
        TBoxAnswerer boxes;
        Click("BBackup");
    }
    AddInvoice(u"FV/2", 45851.0);  // 2025-07-13
    AddInvoice(u"FV/3", 45852.0);
    AddCustomer(u"Beta", u"222");
    AddCustomer(u"Gamma", u"333");
    AddProduct(u"Towar B");
    AddProduct(u"Towar C");
    {
        TClockAt now(TestClock(), laterTime);
        ASSERT_TRUE(SaveData(TestWindowServices(), true));
    }
    const std::string newer = Image();
    wnd_->SelectArchive(QString::fromStdString(path));

    const TDateTime restoreTime = laterTime + 1.0 / 24;  // 07:00
    const std::string copy = scratch_.Path("backup before restore 20250715 070000.bck");
    const std::string question =
        "You are about to restore program's database from the archive saved on 1 Jan 2024 "
        "12:00:00. Everything the database holds now is replaced by it.\n\n"
        "Now the database holds documents: 3, customers: 3, products: 3. After the restore it "
        "will hold documents: 1, customers: 1, products: 1.\n\n"
        "The archive is older than the current data: the program's data were last saved on 15 "
        "Jul 2025 06:00:00.\n\n"
        "These documents, which the archive does not hold, will disappear (2):\n"
        "– VAT invoice FV/2, 13 Jul 2025\n"
        "– VAT invoice FV/3, 14 Jul 2025\n\n"
        "Before the restore, the current data will be saved to the backup file " +
        copy +
        ", from which they can be restored.\n\n"
        "Are you sure you want to do this?";
    {
        // Enter answers No: nothing is written or replaced.
        TClockAt now(TestClock(), restoreTime);
        QString defaultButton;
        QString text;
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            defaultButton = box->defaultButton()->text();
            text = box->text();
            SaveScreenshot(box, "backup_restore_question");
            QTest::keyClick(box, Qt::Key_Return);
        });
        Click("BRestore");
        EXPECT_EQ(text.toStdString(), question);
        EXPECT_EQ(defaultButton, "&No");
        EXPECT_EQ(Image(), newer);
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
    {
        TClockAt now(TestClock(), restoreTime);
        TBoxAnswerer boxes;
        Click("BRestore");
        ASSERT_EQ(boxes.Texts.size(), 2u);
        EXPECT_EQ(boxes.Texts[0].toStdString(), question);
        EXPECT_EQ(boxes.Texts[1].toStdString(),
                  "Program's database has been successfully restored. The data it held before "
                  "the restore are kept in the backup file " +
                      copy + "; restore that file to go back to them.");
    }
    EXPECT_EQ(Image(), older);
    // The copy holds the data as they were, whole.
    Dbstorage::TDBStorage kept;
    kept.LoadFromFile(RealFileSystem(), copy);
    {
        TClockAt now(TestClock(), kSaveTime);
        TMemoryStream image;
        kept.SaveToStream(image, false, kSaveTime);
        EXPECT_EQ(image.Bytes(), newer);
    }
    // Restored through the window, it gives them back; the question now
    // names nothing that goes, and says nothing of age.
    wnd_->SelectArchive(QString::fromStdString(copy));
    TBoxAnswerer boxes;
    {
        TClockAt now(TestClock(), restoreTime + 1.0 / 24);
        Click("BRestore");
    }
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_FALSE(boxes.Texts[0].contains("will disappear")) << boxes.Texts[0].toStdString();
    EXPECT_FALSE(boxes.Texts[0].contains("older")) << boxes.Texts[0].toStdString();
    EXPECT_EQ(Image(), newer);
}

// Many documents that go are named up to a point, then counted; in Polish
// too. A backup that holds every document names none.
TEST_F(BackupWndTest, AQuestionNamesTheFirstDocumentsThatGoAndCountsTheRest) {
    Show();
    const std::string path = scratch_.Path("empty.bck");
    Backup(path, false);
    for (int i = 1; i <= 40; ++i)
        AddInvoice(u"FV/" + textconv::Utf8ToUtf16(std::to_string(i)), 45291.0);
    wnd_->SelectArchive(QString::fromStdString(path));
    {
        TBoxAnswerer boxes;
        boxes.Answers = {QMessageBox::No};
        Click("BRestore");
        ASSERT_EQ(boxes.Texts.size(), 1u);
        const QString& text = boxes.Texts[0];
        EXPECT_TRUE(text.contains("will disappear (40):\n– VAT invoice FV/1, 31 Dec 2023\n"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("– VAT invoice FV/14, 31 Dec 2023\n…and 26 more\n"))
            << text.toStdString();
        EXPECT_FALSE(text.contains("FV/15,")) << text.toStdString();
    }
    UseInterfaceLanguage(translation::kLangPolish);
    TBoxAnswerer boxes;
    boxes.Answers = {QMessageBox::No};
    Click("BRestore");
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_TRUE(
        boxes.Texts[0].contains("Znikną dokumenty, których archiwum nie zawiera (40):\n"
                                "– Faktura VAT FV/1, "))
        << boxes.Texts[0].toStdString();
    EXPECT_TRUE(boxes.Texts[0].contains("…i jeszcze 26\n")) << boxes.Texts[0].toStdString();
}

// Without a copy of what it replaces a restore replaces nothing: a copy
// that cannot be written is told, naming the file and the reason, and the
// database and the data file stay as they were.
TEST_F(BackupWndTest, ARestoreWhoseCopyCannotBeWrittenReplacesNothing) {
    AddCustomer(u"Alfa", u"111");
    Show();
    const std::string path = scratch_.Path("alfa.bck");
    Backup(path, false);
    AddCustomer(u"Beta", u"222");
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    const std::string before = Image();
    const std::string dataFile = TScratchFolder::Content(DataFile());
    faulty_.FailAt = TFaultyFileSystem::TStep::Write;
    RemakeWindowWritingThroughFaulty();
    Show();
    wnd_->SelectArchive(QString::fromStdString(path));
    TBoxAnswerer boxes;
    Click("BRestore");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Icons[1], QMessageBox::Critical);
    EXPECT_TRUE(boxes.Texts[1].startsWith(
        QString::fromStdString("The current data could not be saved to the file " +
                               scratch_.Path("backup before restore "))))
        << boxes.Texts[1].toStdString();
    EXPECT_TRUE(boxes.Texts[1].contains("so the database was not restored"))
        << boxes.Texts[1].toStdString();
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(TScratchFolder::Content(DataFile()), dataFile);
}

// The restored data are in the data file before the message says they are
// restored; when the data file cannot be written (a full disk), the message
// says so and never that the restore succeeded, the data file keeps the data
// from before and the program the restored ones.
TEST_F(BackupWndTest, TheDataFileHoldsTheRestoreBeforeItIsToldAndAFullDiskIsTold) {
    AddCustomer(u"Alfa", u"111");
    Show();
    const std::string path = scratch_.Path("alfa.bck");
    Backup(path, false);
    const std::string restored = Image();
    const auto dataFileImage = [this] {
        Dbstorage::TDBStorage reloaded;
        reloaded.LoadFromFile(RealFileSystem(), DataFile());
        TMemoryStream image;
        reloaded.SaveToStream(image, false, kSaveTime);
        return image.Bytes();
    };
    AddCustomer(u"Beta", u"222");
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    wnd_->SelectArchive(QString::fromStdString(path));
    {
        TBoxAnswerer boxes;
        std::vector<bool> held;
        boxes.Shown = [&](const QString&) { held.push_back(dataFileImage() == restored); };
        Click("BRestore");
        ASSERT_EQ(boxes.Texts.size(), 2u);
        EXPECT_TRUE(Restored(boxes.Texts[1])) << boxes.Texts[1].toStdString();
        // At the question the file holds the data from before, at the
        // message the restored ones.
        EXPECT_EQ(held, (std::vector<bool>{false, true}));
    }

    AddCustomer(u"Gamma", u"333");
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    const std::string before = TScratchFolder::Content(DataFile());
    // The copy of the data goes in; the data file after it does not.
    faulty_.FailAt = TFaultyFileSystem::TStep::Rename;
    faulty_.FailOnCall = 2;
    faulty_.Error = ENOSPC;
    RemakeWindowWritingThroughFaulty();
    Show();
    wnd_->SelectArchive(QString::fromStdString(path));
    TBoxAnswerer boxes;
    Click("BRestore");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    const std::string told = boxes.Texts[1].toStdString();
    EXPECT_FALSE(Restored(boxes.Texts[1])) << told;
    EXPECT_EQ(told.rfind("The data of the backup were restored in the program, but not in the "
                         "data file, which still holds the data from before the restore.",
                         0),
              0u)
        << told;
    EXPECT_NE(told.find("The data file " + DataFile() + " could not be written."),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("No space left on the disk"), std::string::npos) << told;
    EXPECT_EQ(boxes.Icons[1], QMessageBox::Warning);
    EXPECT_EQ(TScratchFolder::Content(DataFile()), before);
    EXPECT_EQ(Image(), restored);
}

// A path typed into the archive field is the archive: its time shows when
// the typing is done, Start restores it, and a name typed over a chosen one
// replaces the choice.
TEST_F(BackupWndTest, ATypedArchivePathIsReadAndRestored) {
    AddCustomer(u"Alfa", u"111");
    AddCustomer(u"Beta", u"222");
    Show();
    const std::string path = scratch_.Path("typed.bck");
    Backup(path, true);
    AddCustomer(u"Added later", u"");
    Find<QTabWidget>("PGC")->setCurrentIndex(1);
    QLineEdit* archive = Find<QLineEdit>("ESourceFile");
    wnd_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wnd_));
    archive->setFocus();
    QTest::keyClicks(archive, QString::fromStdString(path));
    EXPECT_EQ(archive->text().toStdString(), path);
    EXPECT_TRUE(Find<QPushButton>("BRestore")->isEnabled());
    QTest::keyClick(archive, Qt::Key_Tab);
    EXPECT_EQ(Find<QLabel>("LArchiveDateTime")->text().toStdString(),
              "Archive's date/time: 7 Mar 2012 12:00:00");
    SaveScreenshot(wnd_, "backup_wnd_typed_archive");
    {
        TBoxAnswerer boxes;
        boxes.Answers = {QMessageBox::No};
        Click("BRestore");
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_TRUE(boxes.Texts[0].contains("will hold documents: 0, customers: 2, products: 0"))
            << boxes.Texts[0].toStdString();
    }
    EXPECT_EQ(CustomerNames().size(), 3u);

    // Typing over it: the time is unknown until the typing is done; a name
    // that is no archive is refused by Start, without a question.
    archive->setFocus();
    QTest::keyClicks(archive, "x");
    EXPECT_EQ(Find<QLabel>("LArchiveDateTime")->text(), "Archive's date/time: ???");
    {
        TBoxAnswerer boxes;
        Click("BRestore");
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Texts[0].toStdString(), "Selected archive " + path +
                                                    "x has invalid internal structure; operation "
                                                    "aborted.");
    }
    archive->setFocus();
    QTest::keyClick(archive, Qt::Key_Backspace);
    TBoxAnswerer boxes;
    Click("BRestore");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_TRUE(Restored(boxes.Texts[1])) << boxes.Texts[1].toStdString();
    EXPECT_EQ(CustomerNames(), (std::vector<std::string>{"Alfa", "Beta"}));
}

// A database larger than a packed backup may hold (the limit lowered to
// just below this one's image) is not packed: the window says so and what
// to do, and writes nothing; unpacked it is written and restores.
TEST_F(BackupWndTest, ADatabaseTooLargeToPackIsToldAndBackedUpUnpacked) {
    AddCustomer(u"Alfa", u"111");
    // The run's storage packs what the window backs up.
    TestDatabase().Storage().SetMaxPackedContentSize(Image().size() - 1);
    Show();
    const std::string path = scratch_.Path("large.bck");
    Find<QLineEdit>("EDestinationFile")->setText(QString::fromStdString(path));
    Find<QCheckBox>("CBCompress")->setChecked(true);
    {
        TBoxAnswerer boxes;
        Click("BBackup");
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Icons[0], QMessageBox::Critical);
        EXPECT_TRUE(boxes.Texts[0].contains("more than a compressed backup can hold"))
            << boxes.Texts[0].toStdString();
        EXPECT_TRUE(boxes.Texts[0].contains("Clear \"Compress file (ZIP)\""))
            << boxes.Texts[0].toStdString();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    Backup(path, false);
    AddCustomer(u"Later", u"");
    wnd_->SelectArchive(QString::fromStdString(path));
    TBoxAnswerer boxes;
    Click("BRestore");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_TRUE(Restored(boxes.Texts[1])) << boxes.Texts[1].toStdString();
    EXPECT_EQ(CustomerNames(), std::vector<std::string>{"Alfa"});
}

TEST_F(BackupWndTest, AFileThatIsNoArchiveIsRefusedByNameAndTheChoiceStays) {
    Show();
    const std::string tiny = scratch_.Path("tiny.bck");
    TScratchFolder::Put(tiny, "0123456789");
    const std::string foreign = scratch_.Path("foreign.bck");
    TScratchFolder::Put(foreign, "NOT_OUR_BACKUP" + std::string(20, '\0'));
    for (const std::string& path : {tiny, foreign, scratch_.Path("missing.bck")}) {
        TBoxAnswerer boxes;
        wnd_->SelectArchive(QString::fromStdString(path));
        ASSERT_EQ(boxes.Texts.size(), 1u) << path;
        EXPECT_EQ(
            boxes.Texts[0].toStdString(),
            "Selected archive " + path + " has invalid internal structure; operation aborted.");
        EXPECT_FALSE(Find<QPushButton>("BRestore")->isEnabled());
        EXPECT_TRUE(Find<QLineEdit>("ESourceFile")->text().isEmpty());
    }
    // A good choice stays when a bad one follows it.
    const std::string good = scratch_.Path("good.bck");
    Backup(good, false);
    wnd_->SelectArchive(QString::fromStdString(good));
    TBoxAnswerer boxes;
    wnd_->SelectArchive(QString::fromStdString(tiny));
    EXPECT_EQ(boxes.Texts.size(), 1u);
    EXPECT_TRUE(Find<QPushButton>("BRestore")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>("ESourceFile")->text().toStdString(), good);
    EXPECT_EQ(wnd_->ArchiveTime(), kSaveTime);
}

// A backup written by a later version (its header's id, or the id of a
// store's block, one a later version writes; plain or packed) is not called
// damaged: the window names the file and the format and says that the
// program needs updating, when it is chosen and when it is restored, and
// the database stays as it was.
TEST_F(BackupWndTest, ABackupOfANewerFormatIsToldToNeedANewerProgram) {
    AddCustomer(u"Alfa", u"111");
    Show();
    const std::string path = scratch_.Path("newer.bck");
    Backup(path, false);
    const std::string image = TScratchFolder::Content(path);
    const std::string before = Image();
    struct TCase {
        size_t at;
        const char* id;
    };
    for (const TCase& c : {TCase{0, "FV192VRK11_BCK"}, TCase{30, "FV194VRK11"}}) {
        for (const bool packed : {false, true}) {
            SCOPED_TRACE(std::string(c.id) + (packed ? " packed" : " plain"));
            std::string newer = image;
            newer.replace(c.at, std::string_view(c.id).size(), c.id);
            if (packed) {
                TMemoryStream zipped(newer);
                ZipStream(zipped);
                newer = zipped.Bytes();
            }
            const std::string expected =
                "Selected archive " + path + " was written by a newer version of the program " +
                "(data format " + c.id +
                "), which this version cannot read. The archive is not damaged: to restore data "
                "from it, update the program to a newer version. Operation aborted; the current "
                "data were left as they were.";
            TScratchFolder::Put(path, newer);
            {
                TBoxAnswerer boxes;
                wnd_->SelectArchive(QString::fromStdString(path));
                ASSERT_EQ(boxes.Texts.size(), 1u);
                EXPECT_EQ(boxes.Texts[0].toStdString(), expected);
                EXPECT_EQ(boxes.Icons[0], QMessageBox::Critical);
            }
            // Chosen while it was readable, then replaced by the newer one.
            TScratchFolder::Put(path, image);
            wnd_->SelectArchive(QString::fromStdString(path));
            TScratchFolder::Put(path, newer);
            TBoxAnswerer boxes;
            Click("BRestore");
            ASSERT_EQ(boxes.Texts.size(), 1u);
            EXPECT_EQ(boxes.Texts[0].toStdString(), expected);
            EXPECT_EQ(Image(), before);
        }
    }
    UseInterfaceLanguage(translation::kLangPolish);
    TScratchFolder::Put(path, "FV192VRK11_BCK" + image.substr(14));
    TBoxAnswerer boxes;
    wnd_->SelectArchive(QString::fromStdString(path));
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_TRUE(boxes.Texts[0].startsWith(
        QString::fromStdString("Wybrane archiwum " + path +
                               " zapisała nowsza wersja programu (format danych "
                               "FV192VRK11_BCK)")))
        << boxes.Texts[0].toStdString();
}

TEST_F(BackupWndTest, ACutShortBackupOrANoChangesNeitherTheDatabaseNorTheDataFile) {
    AddCustomer(u"Alfa", u"111");
    Show();
    const std::string path = scratch_.Path("cut.bck");
    Backup(path, false);
    AddCustomer(u"Beta", u"222");
    // The data file holds the data as they are, as after every command; what
    // follows changes nothing, so nothing writes it again.
    ASSERT_TRUE(WriteChangedData(TestWindowServices()));
    const std::string before = Image();
    TScratchFolder::Put(DataFile(), "the data file");

    // Declined: nothing happens.
    wnd_->SelectArchive(QString::fromStdString(path));
    {
        TBoxAnswerer boxes;
        boxes.Answers = {QMessageBox::No};
        Click("BRestore");
        EXPECT_EQ(boxes.Texts.size(), 1u);
    }
    EXPECT_EQ(Image(), before);

    // Cut short after it was chosen: read whole before the question, and
    // refused without one.
    const std::string whole = TScratchFolder::Content(path);
    TScratchFolder::Put(path, whole.substr(0, whole.size() - 5));
    {
        TBoxAnswerer boxes;
        Click("BRestore");
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Texts[0].toStdString(), "Selected archive " + path +
                                                    " has invalid internal structure; operation "
                                                    "aborted.");
    }
    // Chosen cut short: refused at once, no time shown.
    {
        TBoxAnswerer chosen;
        Find<QLineEdit>("ESourceFile")->clear();
        wnd_->UpdateState();
        wnd_->SelectArchive(QString::fromStdString(path));
        ASSERT_EQ(chosen.Texts.size(), 1u);
        EXPECT_TRUE(chosen.Texts[0].startsWith("Selected archive"));
        EXPECT_EQ(Find<QLabel>("LArchiveDateTime")->text(), "Archive's date/time: ???");
        EXPECT_FALSE(Find<QPushButton>("BRestore")->isEnabled());
    }
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(CustomerNames(), (std::vector<std::string>{"Alfa", "Beta"}));
    EXPECT_EQ(TScratchFolder::Content(DataFile()), "the data file");
}

TEST_F(BackupWndTest, AfterARestoreTheCurrenciesShowTheRestoredRates) {
    storage->LoadDefaultCurrencies();
    auto* euro = static_cast<TCurrency*>(storage->GetStore(18)->Objects().at(1));
    euro->CurrentRate = 4.2512;
    Show();
    const std::string path = scratch_.Path("rates.bck");
    Backup(path, true);
    euro->CurrentRate = 9.0;
    ASSERT_EQ(GetCurrencies(TestDatabase().Server()).GetCurrency(1)->CurrentRate.GetValue(), 9.0);
    (void)GetCurrencyDictionary(TestDatabase().Server());

    wnd_->SelectArchive(QString::fromStdString(path));
    TBoxAnswerer boxes;
    Click("BRestore");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(GetCurrencies(TestDatabase().Server()).GetCurrency(1)->CurrentRate.GetValue(),
              4.2512);
}

TEST_F(BackupWndTest, ABackupOfThePreviousDataFormatRestores) {
    std::ifstream in(std::string(ZELMORA_SOURCE_DIR) +
                     "/tests/database/fixtures/data_file_fv190vrk11.hex");
    std::ostringstream dump;
    dump << in.rdbuf();
    const std::string path = scratch_.Path("previous.bck");
    TScratchFolder::Put(path, FromHexDump(dump.str()));
    AddCustomer(u"Replaced", u"");
    Show();
    wnd_->SelectArchive(QString::fromStdString(path));
    EXPECT_EQ(Find<QLabel>("LArchiveDateTime")->text().toStdString(),
              "Archive's date/time: 7 Mar 2012 12:00:00");
    TBoxAnswerer boxes;
    Click("BRestore");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_TRUE(Restored(boxes.Texts[1])) << boxes.Texts[1].toStdString();
    EXPECT_TRUE(CustomerNames().empty());
    std::vector<std::string> phrases;
    for (const TBasicDataObject* object : storage->GetStore(ObjectType::kMemoDictItem)->Objects())
        phrases.push_back(static_cast<const TMemoDictItem*>(object)->Phrase.GetUTF8Text());
    EXPECT_EQ(phrases, (std::vector<std::string>{"", "Płatne przelewem"}));
}

// A backup of the earlier version one of whose records cannot be converted
// restores everything else: the question names the record left out and
// why, by the part of the database it belongs to, in either language.
TEST_F(BackupWndTest, AnEarlierBackupWithARecordThatCannotBeConvertedNamesIt) {
    Legacy::TLegacyConverter converter{TestClock()};
    // The converter dies before the run's storage: it is taken back out.
    Dbstorage::TLegacyConverter* previous = TestDatabase().Storage().SetLegacyConverter(&converter);
    struct TRestore {
        Dbstorage::TLegacyConverter* previous;
        ~TRestore() { TestDatabase().Storage().SetLegacyConverter(previous); }
    } restore{previous};
    const std::string path = scratch_.Path("earlier.bck");
    TScratchFolder::Put(path, TScratchFolder::Content(std::string(ZELMORA_SOURCE_DIR) +
                                                      "/tests/legacy/fixtures/"
                                                      "archive_product_not_a_number.bak"));
    Show();
    wnd_->SelectArchive(QString::fromStdString(path));
    {
        TBoxAnswerer boxes;
        boxes.Answers = {QMessageBox::No};
        Click("BRestore");
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_TRUE(boxes.Texts[0].contains(
            "After the restore it will hold documents: 0, customers: 0, products: 2."))
            << boxes.Texts[0].toStdString();
        EXPECT_TRUE(boxes.Texts[0].contains(
            "These records of the earlier version's archive cannot be taken over and will be "
            "left out (1):\n– products database, product \"Bez stawki\" (record 2): the tax rate "
            "is not a number\n\n"))
            << boxes.Texts[0].toStdString();
    }
    {
        UseInterfaceLanguage(translation::kLangPolish);
        wnd_->SelectArchive(QString::fromStdString(path));
        TBoxAnswerer boxes;
        boxes.Answers = {QMessageBox::No};
        Click("BRestore");
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_TRUE(
            boxes.Texts[0].contains("(1):\n– baza towarów, towar „Bez stawki” (rekord nr 2): "
                                    "stawka VAT nie jest liczbą\n\n"))
            << boxes.Texts[0].toStdString();
        UseInterfaceLanguage(translation::kLangEnglish);
    }
    TBoxAnswerer boxes;
    Click("BRestore");
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_TRUE(Restored(boxes.Texts[1])) << boxes.Texts[1].toStdString();
    EXPECT_EQ(storage->GetStore(ObjectType::kProductsDirItem)->Count(), 2);
}

// A backup packed by a method the program does not unpack (bzip2, say) is
// refused by name and method, when it is chosen and when it replaced the
// chosen file before the restore; the database stays as it was.
TEST_F(BackupWndTest, AnArchivePackedByAnotherMethodIsRefusedNamingTheMethod) {
    AddCustomer(u"Alfa", u"111");
    Show();
    const std::string path = scratch_.Path("packed.bck");
    Backup(path, false);
    const std::string image = TScratchFolder::Content(path);
    const std::string bzip2 = zip_bomb::ZipOfEntry(12, image, image.size(), 0);
    const std::string lzma = zip_bomb::ZipOfEntry(14, image, image.size(), 0);
    const std::string before = Image();
    const auto message = [&path](const char* method) {
        return "Selected archive " + path +
               " is packed with a compression method the program cannot unpack (" + method +
               "); operation aborted.";
    };

    TScratchFolder::Put(path, bzip2);
    {
        TBoxAnswerer boxes;
        wnd_->SelectArchive(QString::fromStdString(path));
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Texts[0].toStdString(), message("bzip2"));
        EXPECT_FALSE(Find<QPushButton>("BRestore")->isEnabled());
    }
    TScratchFolder::Put(path, image);
    wnd_->SelectArchive(QString::fromStdString(path));
    ASSERT_TRUE(Find<QPushButton>("BRestore")->isEnabled());
    TScratchFolder::Put(path, lzma);
    TBoxAnswerer boxes;
    Click("BRestore");
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0].toStdString(), message("LZMA"));
    EXPECT_EQ(Image(), before);
    QApplication::processEvents();
}

// A backup of the earlier version damaged anywhere (cut short, a byte
// flipped) is refused with the message that names the file, when it is
// chosen or when it is restored, and the database stays as it was; one that
// still reads as an archive restores.
TEST_F(BackupWndTest, ADamagedBackupOfTheEarlierVersionIsRefusedByName) {
    Legacy::TLegacyConverter converter{TestClock()};
    // The converter dies before the run's storage: it is taken back out.
    Dbstorage::TLegacyConverter* previous = TestDatabase().Storage().SetLegacyConverter(&converter);
    const std::string good = TScratchFolder::Content(std::string(ZELMORA_SOURCE_DIR) +
                                                     "/tests/legacy/fixtures/archive_all.bak");
    Show();
    const std::string path = scratch_.Path("old.bck");
    const std::string invalid =
        "Selected archive " + path + " has invalid internal structure; operation aborted.";
    std::vector<std::pair<std::string, std::string>> damaged;
    for (size_t length = 1; length < good.size(); length += 211)
        damaged.emplace_back("cut to " + std::to_string(length), good.substr(0, length));
    for (size_t at = 0; at < good.size(); at += 89) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        damaged.emplace_back("byte " + std::to_string(at), std::move(bytes));
    }
    int refused = 0;
    for (const auto& [what, bytes] : damaged) {
        AddCustomer(u"Kept", u"");
        const std::vector<std::string> before = CustomerNames();
        TScratchFolder::Put(path, bytes);
        TBoxAnswerer boxes;
        wnd_->SelectArchive(QString::fromStdString(path));
        if (boxes.Texts.empty())
            Click("BRestore");
        ASSERT_FALSE(boxes.Texts.empty()) << what;
        const std::string last = boxes.Texts.back().toStdString();
        if (Restored(boxes.Texts.back()))
            continue;
        ++refused;
        EXPECT_EQ(last, invalid) << what;
        EXPECT_EQ(CustomerNames(), before) << what;
    }
    TestDatabase().Storage().SetLegacyConverter(previous);
    EXPECT_GT(refused, static_cast<int>(damaged.size() / 3));
}

}  // namespace
