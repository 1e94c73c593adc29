// The CSV exchange window driven through its widgets over the real request
// server and storage: the operation forced by the table, the input checks,
// the column order set with the arrows, the exported file's bytes, a failed
// write, the obligatory-columns questions, and imports that fail to read
// their file, are refused for what the file holds, or succeed.

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <optional>

#include "database/csv_exchange.h"
#include "database/csv_exchange_catalogue.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/core/number_conventions.h"
#include "framework/objects/object_type_codes.h"
#include "output/csv_wnd.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "shell/services/replaced_data.h"
#include "shell/shell_application.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/file_opener.h"
#include "support/faulty_file_system.h"
#include "support/in_process_server.h"
#include "support/test_clock.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/output_window_fixture.h"

namespace {

using Dataexchange::TCsvExchangeItem;

// The same number serves as the row of CBDatabase and as the argument of the exchange's GetItem,
// so ChooseTable(kCustomersTable) and Customers() mean the same table while both keep one order.
constexpr int kCustomersTable = 0;

// Every test starts with a newly made window over the utility that CsvExchangeUtility() hands out.
// Tests change the widgets, press Execute and then look at the utility, the files in scratch_ and
// the customers in storage, so a window that shows the right thing but stores the wrong one is
// caught too.
class CsvWndTest : public OutputWindowTest {
  protected:
    // The utility is filled in before the window is made and long before it is shown, because the
    // window takes its first settings from there. Tests of refused runs rely on these values: they
    // expect the separator ';' and the columns 422 and 424 to be still in place afterwards.
    void SetUp() override {
        OutputWindowTest::SetUp();
        exchange_ = Dataexchange::CsvExchangeUtility();
        exchange_->FieldSeparator = ';';
        exchange_->DecimalSeparator = ',';
        exchange_->CodePage = Dataexchange::kUtf8CodePage;
        exchange_->HeadingRow = false;
        exchange_->FlattenMultiLineText = true;
        Customers().ClearColumns();
        Customers().AddColumn(422);
        Customers().AddColumn(424);
        MakeWindow(RealFileSystem());
        // Stands in for the program that would open the exported file: the path is recorded in
        // opened_ and true reports success, so no viewer starts during a test run.
        SetFileOpener([this](const QString& path) {
            opened_.push_back(path);
            return true;
        });
    }
    // The window goes before the base fixture takes down its part, the reverse of SetUp. wnd_ is
    // not cleared here, so nothing may use it after this point.
    void TearDown() override {
        window_.reset();
        OutputWindowTest::TearDown();
    }
    // (Re)makes the window with services writing through `files`.
    void MakeWindow(TFileSystem& files) {
        // Destroys the old window before the new one is created. The assignment below alone would
        // do it the other way round, and two exchange windows would exist for a moment.
        window_.reset();
        window_ = CreateRegisteredWindow("TCsvWndEx", TestWindowServices(files));
        // window_ owns the widget and wnd_ is a typed view of it that must never be deleted. The
        // cast gives null if the registered name yields another class; the assertion then leaves
        // this helper, not the calling test.
        wnd_ = dynamic_cast<TCsvWndEx*>(window_.get());
        ASSERT_NE(wnd_, nullptr);
        wnd_->SetExchangeUtility(exchange_);
    }

    // The item is handed out by reference, so ClearColumns and AddColumn through it change the
    // exchange that the window works on.
    TCsvExchangeItem& Customers() const { return *exchange_->GetItem(kCustomersTable); }

    // Finds a child by object name and type together, so a QToolButton asked for as a QPushButton
    // counts as missing. A miss is recorded with the name, but the callers use the pointer at
    // once: renaming a widget in the window means renaming it in these tests.
    template <typename T>
    T* Find(const char* name) const {
        T* widget = wnd_->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QListWidget* Columns() const { return Find<QListWidget>("ColumnsList"); }

    // Waits until the window system has really exposed the window, as focus and painting checks
    // need. Tests also call it after hide(), because showing the window again makes it reload its
    // fields from the exchange.
    void Show() {
        wnd_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd_));
    }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand. It is sent even when the index was already current, which makes the
    // window handle the choice again.
    void ChooseTable(int index) {
        QComboBox* tables = Find<QComboBox>("CBDatabase");
        tables->setCurrentIndex(index);
        emit tables->activated(index);
    }
    // Message boxes come up inside this click, and a modal box would hold the test until somebody
    // answers it. Whatever answers, a TBoxAnswerer or a timer, must therefore exist before the
    // call.
    void Execute() { QTest::mouseClick(Find<QPushButton>("BExecute"), Qt::LeftButton); }
    // An import goes on after Execute returns: its events until it ends.
    void WaitForImport() {
        // qWait runs the event loop, and that is what moves the import on; a plain sleep would
        // not. With no import running the loop ends at once, so the call also suits runs that were
        // refused. After 30 seconds the test fails instead of hanging.
        QElapsedTimer waited;
        waited.start();
        while (wnd_->ImportRunning() && waited.elapsed() < 30000)
            QTest::qWait(2);
        EXPECT_FALSE(wnd_->ImportRunning());
    }

    // Field ids of the rows, top to bottom, and of the checked ones.
    std::vector<uint32_t> RowIds(bool checkedOnly) const {
        // The field id lives in the row's Qt::UserRole data, so the result depends neither on the
        // language of the captions nor on where the arrows have moved a row.
        std::vector<uint32_t> ids;
        for (int i = 0; i < Columns()->count(); ++i) {
            const QListWidgetItem* row = Columns()->item(i);
            if (!checkedOnly || row->checkState() == Qt::Checked)
                ids.push_back(row->data(Qt::UserRole).toUInt());
        }
        return ids;
    }
    void CheckOnly(const std::vector<uint32_t>& ids) {
        // Rows keep their places; just the check marks change, so the order of `ids` has no
        // effect. An empty list unchecks every row, and an id that no row carries is passed over
        // without a word.
        for (int i = 0; i < Columns()->count(); ++i) {
            QListWidgetItem* row = Columns()->item(i);
            const bool wanted =
                std::find(ids.begin(), ids.end(), row->data(Qt::UserRole).toUInt()) != ids.end();
            row->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
        }
    }

    std::vector<std::string> CustomerNames() const {
        // Store 2 holds the customers, which is what makes the static_cast valid. Names come in
        // the order of the store, so comparing with a list also checks the order of imported rows.
        std::vector<std::string> names;
        for (const TBasicDataObject* object : storage->GetStore(2)->Objects())
            names.push_back(static_cast<const TCustomer*>(object)->Name.GetUTF8Text());
        return names;
    }

    // Borrowed from CsvExchangeUtility() and never deleted here; each window made by the fixture
    // is given this same pointer.
    Dataexchange::TCsvExchangeUtility* exchange_ = nullptr;
    // The window made anew with the test's services writing through
    // faulty_, a file system that fails where a test sets it to.
    void RemakeWindowWritingThroughFaulty() {
        // The window must be gone before emplace runs, because emplace destroys the previous
        // services in writing_ and the window may still refer to them.
        window_.reset();
        const TApplicationServices& test = TestWindowServices();
        // Everything but the file system is taken from the usual test services, so the remade
        // window sees the same storage, clock and database and differs in nothing but where its
        // writes go.
        writing_.emplace(test.Settings, test.Storage, test.Application, test.Clock, faulty_,
                         test.Database, test.Session);
        window_ = CreateRegisteredWindow("TCsvWndEx", writing_->Services());
        wnd_ = dynamic_cast<TCsvWndEx*>(window_.get());
        ASSERT_NE(wnd_, nullptr);
        wnd_->SetExchangeUtility(exchange_);
    }

    // The order of these members matters: they are destroyed from the bottom up, so the window
    // goes before the services it was given, and those before the file system they refer to.
    TFaultyFileSystem faulty_;
    std::optional<TWindowServices> writing_;
    std::unique_ptr<QWidget> window_;
    TCsvWndEx* wnd_ = nullptr;
    std::vector<QString> opened_;
};

TEST_F(CsvWndTest, TheTableDecidesTheOperationAndTheIssueDateRange) {
    Show();
    struct TCase {
        int table;
        bool operationEnabled;
        bool datesEnabled;
    };
    // Customers and products import too; the document tables and the
    // remittance forms only export, and only documents have issue dates.
    for (const TCase& c : {TCase{0, true, false}, TCase{1, true, false}, TCase{2, false, true},
                           TCase{11, false, true}, TCase{14, false, true}}) {
        // Import is chosen first, so the index 0 expected below for tables 2, 11 and 14 can come
        // only from the table forcing export, not from a value left by the previous case.
        Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
        ChooseTable(c.table);
        SCOPED_TRACE(c.table);
        EXPECT_EQ(Find<QComboBox>("CBOperationType")->isEnabled(), c.operationEnabled);
        if (!c.operationEnabled) {
            EXPECT_EQ(Find<QComboBox>("CBOperationType")->currentIndex(), 0);
        }
        EXPECT_EQ(wnd_->StartDateFrame->isEnabled(), c.datesEnabled);
        EXPECT_EQ(wnd_->EndDateFrame->isEnabled(), c.datesEnabled);
        EXPECT_EQ(wnd_->LIssueDateRange->isEnabled(), c.datesEnabled);
    }
    // Importing into customers: no dates, and the export-only boxes off.
    ChooseTable(0);
    // The loop ended on table 14, where the operation cannot be changed, so customers are chosen
    // first and import second.
    Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
    EXPECT_FALSE(wnd_->StartDateFrame->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("CBShowFile")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("CBFlattenMultiLineText")->isEnabled());
    // Ties the bare index 14 used in the cases above to the entry it is meant to be; a table
    // inserted before it would show up here.
    EXPECT_EQ(Find<QComboBox>("CBDatabase")->itemText(14), "Remittance forms");
    SaveScreenshot(wnd_, "csv_wnd");
}

TEST_F(CsvWndTest, TheThreeInputChecksStopWithTheirMessageAndFocus) {
    Show();
    ChooseTable(kCustomersTable);
    struct TCase {
        bool noColumn;
        bool emptyOther;
        QString file;
        const char* message;
        const char* focus;
    };
    // Each case spoils one input and leaves the other two good, so the message can come from one
    // check alone. A file name of three blanks counts as no name.
    for (const TCase& c :
         {TCase{true, false, "x.csv", "You must select at least 1 database column to process.",
                "ColumnsList"},
          TCase{false, true, "x.csv", "You must define a column (field) separator.", "EOther"},
          TCase{false, false, "   ", "You must select a file.", "EFile"}}) {
        SCOPED_TRACE(c.message);
        CheckOnly(c.noColumn ? std::vector<uint32_t>{} : std::vector<uint32_t>{422});
        Find<QRadioButton>(c.emptyOther ? "RBOther" : "RBComma")->setChecked(true);
        Find<QLineEdit>("EOther")->setText(c.emptyOther ? "" : "|");
        Find<QLineEdit>("EFile")->setText(c.file);
        // Focus is parked on a button that no case expects. Without it, focus left on the right
        // field by an earlier step could pass for the window's own doing.
        Find<QPushButton>("BClose")->setFocus();
        TBoxAnswerer boxes;
        Execute();
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Texts[0], c.message);
        EXPECT_EQ(boxes.Icons[0], QMessageBox::Critical);
        // focusWidget() is asked of the window, not of the application, so the check holds even
        // when the test window is not the active one on the desktop.
        ASSERT_NE(wnd_->focusWidget(), nullptr);
        EXPECT_EQ(wnd_->focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(scratch_.Files().empty());
    }
    // Nothing of the failed runs reached the exchange.
    EXPECT_EQ(exchange_->FieldSeparator, ';');
    EXPECT_EQ(Customers().ChosenColumns(), (std::vector<uint32_t>{422, 424}));
}

TEST_F(CsvWndTest, ExportWritesTheExchangesLinesInTheCodePageToTheTrimmedName) {
    AddCustomer(u"Łódź Handel", u"725-000-11-22");
    AddCustomer(u"Zenit; \"Hurt\"", u"");
    Show();
    ChooseTable(kCustomersTable);
    CheckOnly({422, 423});
    Find<QRadioButton>("RBSemicolon")->setChecked(true);
    // Entry 17 of the list is not the number the exchange stores: after the run CodePage is
    // expected to be 11. The list is sorted for the reader, and the window translates between the
    // two.
    Find<QComboBox>("CBCharset")->setCurrentIndex(17);  // Windows1250
    Find<QCheckBox>("CBHeadingRow")->setChecked(false);
    Find<QCheckBox>("CBShowFile")->setChecked(false);
    const std::string path = scratch_.Path("klienci.csv");
    // The blanks around the name must not become part of it: the content is read back below from
    // the path without them.
    Find<QLineEdit>("EFile")->setText("  " + QString::fromStdString(path) + " ");
    TBoxAnswerer boxes;
    Execute();
    ASSERT_EQ(boxes.Texts, std::vector<QString>{"Operation finished successfully."});

    EXPECT_EQ(exchange_->CodePage, 11);
    EXPECT_EQ(exchange_->FieldSeparator, ';');
    EXPECT_EQ(Customers().ChosenColumns(), (std::vector<uint32_t>{422, 423}));
    std::vector<std::string> lines;
    // The exchange is asked for the same lines directly, which shows that the window adds nothing
    // but a CR LF after each line. The literal that follows pins the bytes themselves, so a
    // mistake shared by both ways would still be noticed.
    Customers().Export(TestWindowServices().Database.Server(), lines);
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(TScratchFolder::Content(path), expected);
    // In Windows-1250 "Łódź" is A3 F3 64 9F. The literal is cut before the "d" because a hex
    // escape would take it in as another digit. The second name holds the separator and quotes, so
    // it is wrapped and its quotes are doubled; the empty tax id leaves nothing after the
    // semicolon.
    EXPECT_EQ(expected,
              "\xA3\xF3"
              "d\x9F Handel;725-000-11-22\r\n\"Zenit; \"\"Hurt\"\"\";\r\n");
    EXPECT_TRUE(opened_.empty());

    // With the box ticked the file is opened instead of the message; the
    // file exists now, so replacing it is asked first.
    Find<QCheckBox>("CBShowFile")->setChecked(true);
    Execute();
    // `boxes` goes on collecting from the first run, so two texts mean one success message then
    // and one question now. A success message after the second run would make it three.
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Texts[1], "File " + QString::fromStdString(path) +
                                  " already exists. Are you sure you want to overwrite it?");
    EXPECT_EQ(opened_, std::vector<QString>{QString::fromStdString(path)});
}

TEST_F(CsvWndTest, ExportSetsTheIssueDatesAndTheLineItemFlag) {
    Show();
    // Dates are day numbers with the time as a fraction. The end date carries half a day on
    // purpose: the condition must come out as 2026-01-31 with the time dropped.
    wnd_->StartDateFrame->SetDate(46023.0);  // 2026-01-01
    wnd_->EndDateFrame->SetDate(46053.5);    // 2026-01-31 12:00
    struct TCase {
        int table;
        uint32_t column;
        const char* flag;
    };
    // Quantity (214) asks for rows per line item of an invoice; the
    // products' own price columns never do.
    for (const TCase& c : {TCase{2, 214, "1"}, TCase{2, 93, "0"}, TCase{1, 466, "0"}}) {
        TCsvExchangeItem& item = *exchange_->GetItem(c.table);
        item.ClearColumns();
        item.AddColumn(c.column);
        // Called directly, without Execute, so no file or message box is involved. The three
        // conditions are start date, end date and line item flag, in that order, and table 1 gets
        // the dates as well although its date fields are disabled in the window.
        wnd_->SetExportConditions(item);
        EXPECT_EQ(item.Conditions(), (std::vector<std::string>{"2026-01-01", "2026-01-31", c.flag}))
            << c.table << " " << c.column;
    }
}

TEST_F(CsvWndTest, ArrowsMoveTheSelectedColumnForTheFollowingExportsOnly) {
    AddCustomer(u"Alfa", u"111");
    Show();
    ChooseTable(kCustomersTable);
    // After a table is chosen its first row is current, so there is nowhere to go up and the Up
    // arrow must be off while Down is on.
    EXPECT_EQ(RowIds(false).front(), 422u);
    EXPECT_FALSE(Find<QToolButton>("SBItemUp")->isEnabled());
    EXPECT_TRUE(Find<QToolButton>("SBItemDown")->isEnabled());
    CheckOnly({422, 423});
    Columns()->setCurrentRow(0);
    // The list starts as 422, 424, 423. The first click gives 424, 422, 423 and the second 424,
    // 423, 422; the second moves the same column only because the selection went along with it.
    QTest::mouseClick(Find<QToolButton>("SBItemDown"), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>("SBItemDown"), Qt::LeftButton);
    // Name went below address and VAT id; the selection followed it.
    const std::vector<uint32_t> rows = RowIds(false);
    EXPECT_EQ(std::vector<uint32_t>(rows.begin(), rows.begin() + 3),
              (std::vector<uint32_t>{424, 423, 422}));
    EXPECT_EQ(Columns()->currentRow(), 2);
    EXPECT_EQ(Columns()->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(Columns()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Find<QToolButton>("SBItemUp")->isEnabled());

    Find<QCheckBox>("CBShowFile")->setChecked(false);
    const std::string path = scratch_.Path("order.csv");
    Find<QLineEdit>("EFile")->setText(QString::fromStdString(path));
    TBoxAnswerer boxes;
    // The second run shows that exporting does not put the rows back in the table's order. The
    // address stays unchecked, so the rows 424, 423, 422 give the tax id first and the name
    // second: "111;Alfa".
    for (int run = 0; run < 2; ++run) {
        Execute();
        EXPECT_EQ(TScratchFolder::Content(path), "111;Alfa\r\n") << run;
    }
    EXPECT_EQ(Customers().ChosenColumns(), (std::vector<uint32_t>{423, 422}));

    // Shown again: the table's own order, the last choice checked.
    wnd_->hide();
    Show();
    // The exchange still holds 423 before 422, yet the list opens with 422 first: the chosen
    // columns bring back the check marks, while their order is not turned into an order of rows.
    EXPECT_EQ(RowIds(false).front(), 422u);
    EXPECT_EQ(RowIds(true), (std::vector<uint32_t>{422, 423}));
    EXPECT_EQ(Find<QComboBox>("CBDatabase")->currentIndex(), kCustomersTable);
}

TEST_F(CsvWndTest, AFailedWriteKeepsTheOldFileAndIsShown) {
    AddCustomer(u"Alfa", u"111");
    const std::string path = scratch_.Path("old.csv");
    TScratchFolder::Put(path, "old content\r\n");
    TFaultyFileSystem faulty;
    // Set before the window is made and left on for the whole test. The first run never gets as
    // far as writing, because the question is answered with No.
    faulty.FailAt = TFaultyFileSystem::TStep::Write;
    MakeWindow(faulty);
    Show();
    ChooseTable(kCustomersTable);
    Find<QCheckBox>("CBShowFile")->setChecked(false);
    Find<QLineEdit>("EFile")->setText(QString::fromStdString(path));
    {
        // No to replacing the file: nothing is written, nothing else said.
        TBoxAnswerer boxes;
        boxes.Answers = {QMessageBox::No};
        Execute();
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_TRUE(
            boxes.Texts[0].endsWith("already exists. Are you sure you want to overwrite it?"));
        EXPECT_EQ(TScratchFolder::Content(path), "old content\r\n");
    }
    TBoxAnswerer boxes;  // Yes, then the failure
    Execute();
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Icons[1], QMessageBox::Critical);
    EXPECT_TRUE(boxes.Texts[1].contains(QString::fromStdString(path)))
        << boxes.Texts[1].toStdString();
    // Both halves matter: the old bytes are intact, and old.csv is the only file beside the data
    // file, so the failed write left no partial file behind.
    EXPECT_EQ(TScratchFolder::Content(path), "old content\r\n");
    EXPECT_EQ(FilesBesideTheDataFile(), std::vector<std::string>{"old.csv"});
}

TEST_F(CsvWndTest, MissingObligatoryColumnsAreAskedForOneByOne) {
    struct TCase {
        std::deque<QMessageBox::StandardButton> answers;
        size_t questions;
        std::vector<uint32_t> checkedAfter;
    };
    // No to the second question ends at once with no row changed; Yes to all
    // three checks them and stops so the user sees the corrected list.
    for (const TCase& c :
         {TCase{{QMessageBox::Yes, QMessageBox::No}, 2, {425}},
          TCase{{QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes}, 3, {422, 424, 423, 425}}}) {
        // A server for each case keeps the requests apart, so the count of one below speaks of
        // this case alone. It is declared before `served`, which therefore lets go of it first.
        TInProcessServer server;
        server.Answer = [](const Network::TPostArray& request, Network::TReplyWriter& writer) {
            // Action 16 is the request for the obligatory columns, answered with field ids joined
            // by semicolons. Other requests would get a plain OK, and the count of requests shows
            // that none is sent.
            if (request.GetInteger("action") == 16)
                writer.WriteText("422;423;424");
            else
                writer.WriteOK();
        };
        // The window's database answers which columns are obligatory.
        const TClientServedBy served(TestWindowServices().Database.Client(), server);
        Show();
        ChooseTable(kCustomersTable);
        Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
        // None of the three obligatory columns is checked, so one question is due for each. The
        // one checked column, 425, is not obligatory and must stay checked in both cases.
        CheckOnly({425});
        // No such file exists, and still no box complains of it: these questions come before the
        // file is read, and both cases stop before that.
        Find<QLineEdit>("EFile")->setText(QString::fromStdString(scratch_.Path("in.csv")));
        TBoxAnswerer boxes;
        boxes.Answers = c.answers;
        Execute();
        ASSERT_EQ(boxes.Texts.size(), c.questions);
        for (const QString& text : boxes.Texts)
            EXPECT_TRUE(text.startsWith("The list of columns supposed to be imported"));
        // The ids come in the order of the rows, 422, 424, 423, 425, not in that of the server's
        // answer. In the first case the Yes already given to the first question must leave no mark
        // either.
        EXPECT_EQ(RowIds(true), c.checkedAfter);
        ASSERT_EQ(server.Requests.size(), 1u);
        EXPECT_EQ(server.Action(0), 16);
        EXPECT_EQ(server.Value(0, "objecttype"), "2");
        wnd_->hide();
    }
}

// A file that cannot be read is said, naming it, before any question about
// replacing the table: the user is never asked about data a missing file
// would not replace.
TEST_F(CsvWndTest, AnUnreadableFileIsReportedBeforeAnyQuestionAndTheCustomersStay) {
    AddCustomer(u"Alfa", u"111");
    AddCustomer(u"Beta", u"222");
    Show();
    ChooseTable(kCustomersTable);
    Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
    CheckOnly({422});
    // An unread file must not pass for an empty one.
    Find<QCheckBox>("CBHeadingRow")->setChecked(false);
    // A folder with the name of a CSV file exists but cannot be read as one, so a mere check for
    // existence would let it through. The missing file covers the other way to fail.
    std::filesystem::create_directories(scratch_.Path("folder.csv"));
    for (const char* name : {"missing.csv", "folder.csv"}) {
        SCOPED_TRACE(name);
        Find<QLineEdit>("EFile")->setText(QString::fromStdString(scratch_.Path(name)));
        TBoxAnswerer boxes;
        Execute();
        // A single box means that neither the question about replacing the table nor a closing
        // message was shown for a file that gave no content.
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_TRUE(boxes.Texts[0].startsWith("Couldn't read the source file. Error message: "))
            << boxes.Texts[0].toStdString();
        EXPECT_TRUE(boxes.Texts[0].contains(name)) << boxes.Texts[0].toStdString();
        EXPECT_EQ(CustomerNames(), (std::vector<std::string>{"Alfa", "Beta"}));
    }
}

TEST_F(CsvWndTest, ANoToTheImportQuestionChangesNothing) {
    AddCustomer(u"Alfa", u"111");
    const std::string path = scratch_.Path("in.csv");
    // The file is good and its one line counts as data, since the heading box is off. The answer
    // No is thus the one thing that can keep this row out.
    TScratchFolder::Put(path, "Nowa\r\n");
    Show();
    ChooseTable(kCustomersTable);
    Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
    CheckOnly({422});
    Find<QCheckBox>("CBHeadingRow")->setChecked(false);
    Find<QLineEdit>("EFile")->setText(QString::fromStdString(path));
    TBoxAnswerer boxes;
    boxes.Answers = {QMessageBox::No};
    Execute();
    // One text is the question itself: after a No the window says nothing more.
    EXPECT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(CustomerNames(), std::vector<std::string>{"Alfa"});
}

TEST_F(CsvWndTest, AGoodImportShowsItsCountAndRefreshesTheOpenCustomersList) {
    // The backup file takes its name from the clock, so the time is fixed: 45853 is the day and
    // 7.0 / 24 is seven hours, which gives "20250715 070000" in the name expected below.
    const TClockAt now(TestClock(), 45853.0 + 7.0 / 24);  // 2025-07-15 07:00
    AddCustomer(u"Alfa", u"111");
    OpenCountingList();
    const int queriesBefore = TCountingListWnd::Queries;
    const std::string path = scratch_.Path("in.csv");
    // Both tax ids have a fitting check digit, so no question about numbers is added to the two
    // boxes. For 1234567009 the weighted sum is 119, and 119 mod 11 is 9, its last digit. The
    // quoted name holds the separator and must still come in as one field.
    TScratchFolder::Put(path, "Name;NIP\r\nNowa Firma;5260250274\r\n\"Druga; Sp\";1234567009\r\n");
    Show();
    ChooseTable(kCustomersTable);
    Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
    CheckOnly({422, 423});
    Find<QRadioButton>("RBSemicolon")->setChecked(true);
    Find<QComboBox>("CBCharset")->setCurrentIndex(26);
    Find<QCheckBox>("CBHeadingRow")->setChecked(true);
    Find<QLineEdit>("EFile")->setText(QString::fromStdString(path));
    TBoxAnswerer boxes;
    Execute();
    WaitForImport();
    ASSERT_EQ(boxes.Texts.size(), 2u);
    // The question names the table, what it holds now and where it will be
    // kept; the closing message names where it is kept.
    const std::string copy = scratch_.Path("backup before import 20250715 070000.bck");
    EXPECT_EQ(boxes.Texts[0].toStdString(),
              "This operation will replace the table \"Customers\", which now holds 1 "
              "record(s), with content loaded from the selected CSV file. Improper settings or "
              "CSV file's content may lead to a situation in which imported data will be "
              "invalid. Before the table is replaced, the current data will be saved to the "
              "backup file " +
                  copy + ", from which they can be restored. Continue?");
    EXPECT_EQ(boxes.Texts[1].toStdString(),
              "Operation finished successfully. 2 new record(s) imported.\n\nThe data held "
              "before the import are kept in the backup file " +
                  copy + "; restore that file in the Backup window to go back to them.");
    EXPECT_EQ(CustomerNames(), (std::vector<std::string>{"Nowa Firma", "Druga; Sp"}));
    // The copy holds the table as it was.
    Dbstorage::TDBStorage kept;
    // The backup is read back as a storage of its own, apart from the live one. It must hold one
    // customer, Alfa, although the live table has two new ones by now.
    kept.LoadFromFile(RealFileSystem(), copy);
    ASSERT_EQ(ListedCount(kept, ObjectType::kCustomer), 1);
    // Exactly one new query: the open list has to refresh once for the whole import, not once for
    // each imported row.
    EXPECT_EQ(TCountingListWnd::Queries, queriesBefore + 1);
    // The import is in the data file, not only in memory.
    const std::string dataFile = MyApp()->GetDataDirectory() + MyApp()->GetDataFileName();
    ASSERT_TRUE(std::filesystem::exists(dataFile));
    const std::string bytes = TScratchFolder::Content(dataFile);
    EXPECT_NE(bytes.find("Druga; Sp"), std::string::npos);
}

// A NIP, PESEL or account number of the file whose check digits do not
// match is imported only when the user says so, after a question naming
// the cells; its default, No, imports nothing.
TEST_F(CsvWndTest, NumbersWhoseCheckDigitsFailAreAskedAboutByNameBeforeTheImport) {
    AddCustomer(u"Alfa", u"5260250274");
    const std::string path = scratch_.Path("in.csv");
    TScratchFolder::Put(path,
                        "Name;NIP;Konto\r\nNowa;123;61 1090 1014 0000 0712 1981 2874\r\n"
                        "Druga;5260250274;12345\r\n");
    Show();
    ChooseTable(kCustomersTable);
    Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
    CheckOnly({422, 423, 429});
    Find<QRadioButton>("RBSemicolon")->setChecked(true);
    Find<QComboBox>("CBCharset")->setCurrentIndex(26);
    Find<QCheckBox>("CBHeadingRow")->setChecked(true);
    Find<QLineEdit>("EFile")->setText(QString::fromStdString(path));
    // Columns of the file are matched by position with the checked rows. This makes sure the rows
    // stand as name, tax id, account, as the file does; otherwise the cells named in the question
    // would be others.
    const std::vector<uint32_t> order = RowIds(true);
    ASSERT_EQ(order, (std::vector<uint32_t>{422, 423, 429}));
    const std::string question =
        "Cells holding a number whose check digits do not match: 2. line 2, column 2: the NIP "
        "\"123\" (its check digit does not match); line 3, column 3: the account number "
        "\"12345\" (its check digits do not match). Import them as the file writes them "
        "anyway? No: nothing is imported, the table stays as it was.";
    {
        // Escape, or Return on the default, is No.
        TBoxAnswerer boxes;
        // Yes goes to the question about replacing the table, No to the one about the check
        // digits. The closing message takes no scripted answer.
        boxes.Answers = {QMessageBox::Yes, QMessageBox::No};
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        // Runs while the box is still on the screen, the only time its default button can be read.
        // The prefix keeps the other two boxes from overwriting the result.
        boxes.Shown = [&](const QString& text) {
            if (text.startsWith("Cells holding"))
                if (QMessageBox* box =
                        qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    shownDefault = box->standardButton(box->defaultButton());
        };
        Execute();
        WaitForImport();
        ASSERT_EQ(boxes.Texts.size(), 3u);
        EXPECT_EQ(boxes.Texts[1].toStdString(), question);
        EXPECT_EQ(shownDefault, QMessageBox::No);
        EXPECT_EQ(boxes.Texts[2].toStdString(),
                  "The import was stopped. Nothing was imported; the table was left as it was.");
        EXPECT_EQ(CustomerNames(), std::vector<std::string>{"Alfa"});
    }
    // With no answers given the box answerer agrees to both questions, so the same file and
    // settings now go through to the end.
    TBoxAnswerer boxes;
    Execute();
    WaitForImport();
    ASSERT_EQ(boxes.Texts.size(), 3u);
    EXPECT_EQ(boxes.Texts[1].toStdString(), question);
    EXPECT_TRUE(boxes.Texts[2].startsWith("Operation finished successfully. 2 new record(s)"));
    ASSERT_EQ(CustomerNames(), (std::vector<std::string>{"Nowa", "Druga"}));
    // The last customer in the store is the last row of the file. Its account must be the text as
    // written, neither emptied nor completed, because the user agreed to take it as it is.
    const auto* druga = static_cast<const TCustomer*>(storage->GetStore(2)->Objects().back());
    EXPECT_EQ(druga->BankAccount.GetUTF8Text(), "12345");
}

// Without a copy of the table it replaces an import replaces nothing: a
// copy that cannot be written is told, naming the file and the reason.
TEST_F(CsvWndTest, AnImportWhoseCopyCannotBeWrittenReplacesNothing) {
    AddCustomer(u"Alfa", u"111");
    const std::string path = scratch_.Path("in.csv");
    TScratchFolder::Put(path, "Nowa\r\n");
    faulty_.FailAt = TFaultyFileSystem::TStep::Write;
    RemakeWindowWritingThroughFaulty();
    Show();
    ChooseTable(kCustomersTable);
    Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
    CheckOnly({422});
    Find<QCheckBox>("CBHeadingRow")->setChecked(false);
    Find<QLineEdit>("EFile")->setText(QString::fromStdString(path));
    // Makes sure the remade window really writes through the failing file system; with another one
    // the copy would succeed and the rest of the test would examine the wrong case.
    ASSERT_EQ(&wnd_->Services().Files, &faulty_);
    TBoxAnswerer boxes;
    Execute();
    WaitForImport();
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Icons[1], QMessageBox::Critical);
    EXPECT_TRUE(boxes.Texts[1].startsWith(
        QString::fromStdString("The current data could not be saved to the file " +
                               scratch_.Path("backup before import "))))
        << boxes.Texts[1].toStdString();
    EXPECT_TRUE(boxes.Texts[1].contains("so nothing was imported and the table was left as it was"))
        << boxes.Texts[1].toStdString();
    EXPECT_EQ(CustomerNames(), std::vector<std::string>{"Alfa"});
}

// Files that would empty the table or change its text unseen are refused
// after the question, with a message that says why and where; the three
// customers stay.
TEST_F(CsvWndTest, FilesThatWouldLoseDataAreRefusedAndTheCustomersStay) {
    AddCustomer(u"Alfa", u"111");
    AddCustomer(u"Beta", u"222");
    AddCustomer(u"Gamma", u"333");
    const std::vector<std::string> names = {"Alfa", "Beta", "Gamma"};
    struct Case {
        const char* name;
        std::string bytes;
        bool heading;
        const char* message;
    };
    // The first three files differ in bytes but yield no data row, so they share a message. In the
    // fourth, B3 is a UTF-8 continuation byte with no lead byte before it. The fifth gives its
    // length explicitly, because a string made from the bare literal would end at the NUL.
    const std::vector<Case> cases = {
        {"empty", "", false, "The CSV file holds no data row"},
        {"heading only", "Nazwa\r\n", true, "The CSV file holds no data row"},
        {"blank lines only", "\r\n\n\r\n", false, "The CSV file holds no data row"},
        {"invalid UTF-8",
         "Nowa\r\nZ\xB3"
         "a\r\n",
         false, "Line 2 of the CSV file is not UTF-8 text (byte 2)."},
        {"a NUL byte", std::string("Nowa\r\nZ\0a\r\n", 10), false,
         "Line 2 of the CSV file holds a NUL byte (character code 0) at byte 2."},
    };
    Show();
    ChooseTable(kCustomersTable);
    Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
    CheckOnly({422});
    Find<QComboBox>("CBCharset")->setCurrentIndex(26);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch_.Path("in.csv");
        TScratchFolder::Put(path, c.bytes);
        Find<QCheckBox>("CBHeadingRow")->setChecked(c.heading);
        Find<QLineEdit>("EFile")->setText(QString::fromStdString(path));
        TBoxAnswerer boxes;
        Execute();
        WaitForImport();
        // Two boxes: the user agrees to replace the table first, and the refusal comes after that.
        // Here agreement alone must not cost the three customers.
        ASSERT_EQ(boxes.Texts.size(), 2u);
        EXPECT_TRUE(boxes.Texts[0].startsWith("This operation will replace"));
        EXPECT_TRUE(boxes.Texts[1].startsWith(QString::fromUtf8(c.message)))
            << boxes.Texts[1].toStdString();
        EXPECT_EQ(CustomerNames(), names);
    }
    // How the refusal looks: the box grabbed before it is answered.
    TScratchFolder::Put(scratch_.Path("in.csv"),
                        "Nowa\r\nZ\xB3"
                        "a\r\n");
    // A modal box runs its own event loop, in which this timer still fires. It takes the place of
    // a TBoxAnswerer because the box has to be photographed before it is closed.
    QTimer grabber;
    bool grabbed = false;
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr)
            return;
        // A Yes button marks the question about replacing the table, which is accepted so that the
        // import goes on. The box without one is the refusal to be grabbed.
        if (box->button(QMessageBox::Yes) != nullptr) {
            ClickBoxButton(box, QMessageBox::Yes);
            return;
        }
        SaveScreenshot(box, "csv_wnd_refused_import");
        grabbed = true;
        ClickBoxButton(box, QMessageBox::Ok);
    });
    grabber.start(5);
    Execute();
    WaitForImport();
    EXPECT_TRUE(grabbed);
}

TEST_F(CsvWndTest, CharacterSetsMapToTheirCodePagesAndUnknownOnesShowUtf8) {
    struct TCase {
        int codePage;
        int entry;
    };
    // Neither order follows the other: code page 15 is entry 2 and code page 3 is entry 25.
    // Numbers that name no known code page, here 0 and 99, fall back to entry 26, UTF-8.
    for (const TCase& c : {TCase{1, 0}, TCase{15, 2}, TCase{11, 17}, TCase{3, 25}, TCase{12, 26},
                           TCase{0, 26}, TCase{99, 26}}) {
        EXPECT_EQ(CsvCharsetEntry(c.codePage), c.entry) << c.codePage;
        // The way back is checked for known code pages alone. For 99 it cannot hold, as entry 26
        // leads to 12.
        if (c.codePage >= 1 && c.codePage <= 27) {
            EXPECT_EQ(CsvCharsetCodePage(c.entry), c.codePage);
        }
    }
    EXPECT_EQ(CsvCharsetCodePage(26), 12);
    // A combo box with nothing selected reports -1, and that too must end as UTF-8, not as an
    // index outside the table.
    EXPECT_EQ(CsvCharsetCodePage(-1), 12);
    exchange_->CodePage = 99;
    Show();
    EXPECT_EQ(Find<QComboBox>("CBCharset")->currentText(), "UTF-8 (multilingual)");
}

TEST_F(CsvWndTest, TheDateFormatIsShownAndStoredIgnoringCase) {
    // Set before Show, because showing the window is what loads the format into the list.
    exchange_->DateFormat = "yyyy.mm.dd";
    Show();
    EXPECT_EQ(Find<QComboBox>("CBDateFormat")->currentIndex(), 16);
    Find<QComboBox>("CBDateFormat")->setCurrentIndex(20);
    wnd_->StoreDateFormat();
    EXPECT_EQ(exchange_->DateFormat, "ddmmyy");
    // Opened again, the window shows the format it stored.
    wnd_->hide();
    // Moved to another entry while hidden, so the 20 found after Show must have come from the
    // exchange and not from the widget's memory.
    Find<QComboBox>("CBDateFormat")->setCurrentIndex(0);
    Show();
    EXPECT_EQ(Find<QComboBox>("CBDateFormat")->currentIndex(), 20);
    wnd_->hide();
    // A format that the list does not offer selects the first entry and does not leave the box
    // empty.
    exchange_->DateFormat = "unknown";
    Show();
    EXPECT_EQ(Find<QComboBox>("CBDateFormat")->currentIndex(), 0);
}

TEST_F(CsvWndTest, TheTablesColumnsAndCharacterSetsFollowALanguageSwitch) {
    Show();
    ChooseTable(kCustomersTable);
    QComboBox* tables = Find<QComboBox>("CBDatabase");
    const int chosen = tables->currentIndex();
    const QString englishColumn = Columns()->item(0)->text();
    EXPECT_EQ(tables->itemText(14), "Remittance forms");
    // The window stays open through the switch, so the texts checked later show that it refilled
    // its lists in place. The assertion sits inside the lambda and leaves only the lambda when a
    // language fails to load.
    const auto switchTo = [](int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        InstallShellApplication()->OnShellLoaded();
    };
    switchTo(translation::kLangPolish);
    EXPECT_EQ(tables->itemText(14), "Polecenia przelewu");
    // Refilling a combo box loses its selection, so the window has to put the chosen table back
    // after the texts have changed.
    EXPECT_EQ(tables->currentIndex(), chosen);
    EXPECT_NE(Columns()->item(0)->text(), englishColumn);
    EXPECT_EQ(Find<QComboBox>("CBCharset")->itemText(26), "UTF-8 (wielojęzyczne)");
    EXPECT_EQ(Find<QComboBox>("CBOperationType")->itemText(0), "eksport");
    SaveScreenshot(wnd_, "csv_wnd_polish");
    // Going back checks the return trip against the texts noted at the start, and leaves English
    // active when the test ends.
    switchTo(translation::kLangEnglish);
    EXPECT_EQ(tables->itemText(14), "Remittance forms");
    EXPECT_EQ(Columns()->item(0)->text(), englishColumn);
    EXPECT_EQ(Find<QComboBox>("CBCharset")->itemText(26), "UTF-8 (multilingual)");
}

TEST_F(CsvWndTest, AnOtherSeparatorTheCharacterSetCannotWriteAsOneByteIsRefused) {
    AddCustomer(u"Łódź Handel", u"725-000-11-22");
    Show();
    ChooseTable(kCustomersTable);
    CheckOnly({422, 423});
    Find<QRadioButton>("RBOther")->setChecked(true);
    // This one letter separates the encodings: two bytes in UTF-8, absent from ISO-8859-1, and the
    // single byte B9 in Windows-1250.
    Find<QLineEdit>("EOther")->setText(QString::fromUtf8("ą"));
    Find<QCheckBox>("CBShowFile")->setChecked(false);
    const std::string path = scratch_.Path("klienci.csv");
    Find<QLineEdit>("EFile")->setText(QString::fromStdString(path));
    const char* const refusal =
        "The chosen encoding cannot write the separator \"ą\" as one character. Choose another "
        "separator or another encoding (UTF-8, for one, writes as one character only letters "
        "without diacritics, digits and punctuation).";
    struct TCase {
        int charsetEntry;
        int operation;
        const char* message;
    };
    // UTF-8 writes "ą" in two bytes, ISO-8859-1 lacks it; an import reads
    // only an ASCII separator.
    for (const TCase& c :
         {TCase{26, 0, refusal}, TCase{0, 0, refusal},
          TCase{17, 1,
                "An import reads only a separator from the basic characters (ASCII): letters "
                "without diacritics, digits and punctuation. Choose another separator."}}) {
        SCOPED_TRACE(c.charsetEntry);
        Find<QComboBox>("CBCharset")->setCurrentIndex(c.charsetEntry);
        Find<QComboBox>("CBOperationType")->setCurrentIndex(c.operation);
        TBoxAnswerer boxes;
        Execute();
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Texts[0].toStdString(), c.message);
        EXPECT_EQ(wnd_->focusWidget()->objectName(), "EOther");
        EXPECT_TRUE(FilesBesideTheDataFile().empty());
        EXPECT_EQ(exchange_->FieldSeparator, ';');
    }
    // Windows1250 writes it as one byte: the file is separated by it.
    Find<QComboBox>("CBCharset")->setCurrentIndex(17);
    Find<QComboBox>("CBOperationType")->setCurrentIndex(0);
    TBoxAnswerer boxes;
    Execute();
    ASSERT_EQ(boxes.Texts, std::vector<QString>{"Operation finished successfully."});
    // The exchange keeps the separator as a byte in the chosen code page, not as a character. It
    // has meaning only together with CodePage, and that is why the window must decode it when it
    // is shown again.
    EXPECT_EQ(exchange_->FieldSeparator, '\xB9');
    EXPECT_EQ(TScratchFolder::Content(path),
              "\xA3\xF3"
              "d\x9F Handel\xB9"
              "725-000-11-22\r\n");
    // Shown again as the character, not as the byte's Latin-1 reading.
    wnd_->hide();
    // Cleared while hidden, so the letter must come back from the stored byte. Read as Latin-1, B9
    // would show as a superscript one.
    Find<QLineEdit>("EOther")->clear();
    Show();
    EXPECT_EQ(Find<QLineEdit>("EOther")->text(), QString::fromUtf8("ą"));
}

}  // namespace

namespace {

// Customers "Firma i" with tax ids 1000000000 + i, after a heading row.
// The `i`-th of many NIPs whose check digit fits, each other than the rest:
// nine digits of `i` and the check digit, those whose check would be 10
// with another first digit.
std::string NipOf(int i) {
    // The weights of the nine leading digits of a NIP; the sum of products modulo 11 is the tenth
    // digit. `i` must stay below 100000000, or it would run into the first digit and the numbers
    // could repeat.
    static constexpr int kWeights[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    for (int first : {1, 2}) {
        const std::string body = std::to_string(first * 100000000 + i);
        int sum = 0;
        for (size_t d = 0; d < body.size(); ++d)
            sum += (body[d] - '0') * kWeights[d];
        // A remainder of 10 fits no digit. For i = 16 the body 100000016 sums to 54, remainder 10;
        // with 2 in front the sum is 60, remainder 5, giving 2000000165.
        if (sum % 11 != 10)
            return body + static_cast<char>('0' + sum % 11);
    }
    // Not reached: changing the first digit from 1 to 2 adds 6 to the sum, so a remainder of 10
    // becomes 5 on the second pass.
    return {};
}

std::string GeneratedCustomers(int rows) {
    // The heading line means callers must tick CBHeadingRow. Names run from "Firma 0" to "Firma "
    // followed by rows - 1, which lets the end of the long import test recognise the first and
    // last row.
    std::string text = "Nazwa;NIP\r\n";
    for (int i = 0; i < rows; ++i)
        text += "\"Firma " + std::to_string(i) + "\";" + NipOf(i) + "\r\n";
    return text;
}

// The active language's number conventions, as the program wires them.
class TLanguageNumbers : public TNumberConventions {
  public:
    // Looked up anew at each call, so the same object serves both languages after a switch.
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return ","; }
    // The test expects "20,000" in the English label, so the grouping shown there has to follow
    // the language and not this blank.
    std::string UserThousandSeparator() const override { return " "; }
};

// The number of the progress label's text ("Rows read: 1,234 (...)").
qlonglong RowsShown(const QLabel* label) {
    const QString text = label->text();
    const int colon = text.indexOf(':');
    const int open = text.indexOf('(');
    // The label carries other texts too. Without a colon and a bracket after it the result is -1,
    // which is below any number of rows waited for, so the waits simply go on.
    if (colon < 0 || open < colon)
        return -1;
    QString digits;
    // Takes the digits between colon and bracket and drops whatever groups them, so "Rows read:
    // 1,234 (...)" gives 1234 whichever separator the language uses.
    for (QChar c : text.mid(colon + 1, open - colon - 1)) {
        if (c.isDigit())
            digits += c;
    }
    return digits.toLongLong();
}

}  // namespace

// A long import shows the rows read and the part of the file, keeps the
// window painting and the rest of its controls off, and Stop leaves the
// table as it was; an import left to run fills it. In both languages.
TEST_F(CsvWndTest, ALongImportShowsItsProgressAndStopLeavesTheTable) {
    AddCustomer(u"Alfa", u"111");
    AddCustomer(u"Beta", u"222");
    const std::vector<std::string> names = {"Alfa", "Beta"};
    const std::string path = scratch_.Path("many.csv");
    // Large enough that the import is still reading after the waits, the grab and the screenshot
    // below; a small file could finish before Stop is clicked.
    TScratchFolder::Put(path, GeneratedCustomers(200000));
    const auto switchTo = [](int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        InstallShellApplication()->OnShellLoaded();
    };
    const TLanguageNumbers numbers;
    // Installed before the import starts, because the progress label formats its numbers by these
    // conventions.
    SetNumberConventions(&numbers);
    Show();
    ChooseTable(kCustomersTable);
    Find<QComboBox>("CBOperationType")->setCurrentIndex(1);
    CheckOnly({422, 423});
    Find<QRadioButton>("RBSemicolon")->setChecked(true);
    Find<QComboBox>("CBCharset")->setCurrentIndex(26);
    Find<QCheckBox>("CBHeadingRow")->setChecked(true);
    Find<QLineEdit>("EFile")->setText(QString::fromStdString(path));
    QLabel* progress = Find<QLabel>("LImportProgress");
    QProgressBar* bar = Find<QProgressBar>("PBImport");
    QPushButton* stop = Find<QPushButton>("BStop");
    EXPECT_FALSE(stop->isVisible());

    struct TCase {
        int language;
        const char* screenshot;
        const char* rowsRead;
        const char* stopped;
    };
    const std::vector<TCase> cases = {
        {translation::kLangEnglish, "csv_wnd_import_progress", "Rows read: ",
         "The import was stopped. Nothing was imported; the table was left as it was."},
        {translation::kLangPolish, "csv_wnd_import_progress_polish", "Wczytane wiersze: ",
         "Import został zatrzymany. Niczego nie zaimportowano; tabela pozostała bez zmian."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.screenshot);
        switchTo(c.language);
        TBoxAnswerer boxes;
        Execute();
        // Execute has returned with the question answered while the import goes on, so progress is
        // seen only if the test keeps the events running.
        ASSERT_TRUE(wnd_->ImportRunning());
        EXPECT_TRUE(stop->isVisible());
        EXPECT_TRUE(stop->isEnabled());
        EXPECT_FALSE(Find<QPushButton>("BExecute")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>("BClose")->isEnabled());
        EXPECT_FALSE(Columns()->isEnabled());
        // The rows read grow while the window takes its events.
        ASSERT_TRUE(
            WaitUntil([&] { return RowsShown(progress) >= 2000 && bar->value() > 0; }, 30000))
            << progress->text().toStdString();
        // A single number could have been set once and left. Waiting for a larger one shows that
        // the label is kept up to date.
        const qlonglong shown = RowsShown(progress);
        ASSERT_TRUE(WaitUntil([&] { return RowsShown(progress) > shown; }, 30000));
        EXPECT_TRUE(progress->text().startsWith(c.rowsRead)) << progress->text().toStdString();
        EXPECT_LT(bar->value(), bar->maximum());
        // A paint request is served while the import goes on.
        bool painted = false;
        QImage frame;
        wnd_->update();
        ASSERT_TRUE(WaitUntil([&] {
            frame = wnd_->grab().toImage();
            painted = !frame.isNull();
            return painted;
        }));
        SaveScreenshot(wnd_, c.screenshot);
        // Tells a file that was too short for this machine apart from a Stop that does not work.
        ASSERT_TRUE(wnd_->ImportRunning()) << "the import ended before it could be stopped";
        QTest::mouseClick(stop, Qt::LeftButton);
        // Stop takes effect within the click, whereas the closing message arrives later through
        // the event loop. Hence a direct check here and a wait on the next line.
        EXPECT_FALSE(wnd_->ImportRunning());
        ASSERT_TRUE(WaitUntil([&] { return boxes.Texts.size() == 2; }));
        EXPECT_EQ(boxes.Texts[1], QString::fromUtf8(c.stopped));
        EXPECT_EQ(CustomerNames(), names);
        EXPECT_FALSE(stop->isVisible());
        EXPECT_FALSE(progress->isVisible());
        EXPECT_TRUE(Find<QPushButton>("BExecute")->isEnabled());
        EXPECT_TRUE(Columns()->isEnabled());
    }
    // The waits below compare the label with English texts, so the language must be back before
    // the next import.
    switchTo(translation::kLangEnglish);

    // Escape stops too, and leaves the window open.
    {
        TBoxAnswerer boxes;
        Execute();
        ASSERT_TRUE(wnd_->ImportRunning());
        // While an import runs the key belongs to the import: it ends the reading, and the window
        // must not close under it.
        QTest::keyClick(wnd_, Qt::Key_Escape);
        EXPECT_FALSE(wnd_->ImportRunning());
        ASSERT_TRUE(WaitUntil([&] { return boxes.Texts.size() == 2; }));
        EXPECT_TRUE(wnd_->isVisible());
        EXPECT_EQ(CustomerNames(), names);
    }

    // Left to run, a smaller file replaces the customers: once every row
    // was read the table is replaced in slices, which nothing stops.
    TScratchFolder::Put(path, GeneratedCustomers(20000));
    TBoxAnswerer boxes;
    Execute();
    // Ends on either outcome, saving begun or import over, and the assertion after it tells them
    // apart. Waiting for the label alone would sit out the full minute if the saving phase had
    // been missed.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !wnd_->ImportRunning() ||
                   progress->text().startsWith("Saving the imported rows: ");
        },
        60000));
    ASSERT_TRUE(wnd_->ImportRunning()) << "the rows were saved in one slice";
    // From here on the table is being replaced, and a stop halfway would leave it partly filled.
    // The button is therefore off, and Escape must be ignored as well.
    EXPECT_FALSE(stop->isEnabled());
    QTest::keyClick(wnd_, Qt::Key_Escape);
    EXPECT_TRUE(wnd_->ImportRunning());
    EXPECT_TRUE(progress->text().endsWith(" of 20,000")) << progress->text().toStdString();
    SaveScreenshot(wnd_, "csv_wnd_import_saving");
    WaitForImport();
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_TRUE(boxes.Texts[1].startsWith(
        "Operation finished successfully. 20000 new record(s) imported.\n\n"))
        << boxes.Texts[1].toStdString();
    // The count together with the first and last names shows that the slices were joined without a
    // gap at either end, and that Alfa and Beta are gone.
    const std::vector<std::string> imported = CustomerNames();
    ASSERT_EQ(imported.size(), 20000u);
    EXPECT_EQ(imported.front(), "Firma 0");
    EXPECT_EQ(imported.back(), "Firma 19999");
}
