// The list window base over the real customers query: action states,
// opening, adding, deleting (one request, the data file written), picking,
// both view modes under the window manager, widths, captions, the window
// with its own action list.

#include "lists/object_list_base_wnd.h"
#include "database/run_database.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "framework/core/file_system.h"
#include "list_window_fixture.h"
#include "lists/object_list_base_wnd_ex.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Four stored customers listed in a window that has already run its query. Tests that change the
// stores afterwards therefore see a list that was read before the change.
class ObjectListBaseWndTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        // The customers are stored before the query runs, and the query lists them in this order,
        // so ids[n] is the customer of row n until a test changes the list.
        ids = {StoreCustomer(u"Alfa", u"Długa 5"), StoreCustomer(u"Beta", u"Polna 3"),
               StoreCustomer(u"Gamma", u"Rynek 1"), StoreCustomer(u"Delta", u"Krótka 2")};
        window = std::make_unique<TCustomersTestListWnd>(&editor);
        window->RunQuery();
        window->ShowQueryResult();
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the window goes first, then what the base
        // fixture set up for it.
        window.reset();
        ListWindowTest::TearDown();
    }
    TSelectResultFrame& Frame() { return *window->Frame; }
    // Replaces the selection by row numbers. SelectionChanged is called once at the end, so the
    // window works out its action states for the complete set and not for each row added.
    void SelectRows(const std::vector<int>& rows) {
        Frame().ClearSelection();
        for (int row : rows)
            Frame().AddSelectedIndex(row);
        Frame().SelectionChanged();
    }
    // Changes a stored customer's name behind the list's back.
    void Rename(uint32_t id, const std::u16string& name) {
        TCustomer customer;
        customer.Id = id;
        // The stored record is loaded first, so that saving it again keeps the other fields. The
        // name's column is then marked as changed by hand, since the field is assigned directly.
        customer.LoadFrom(client->RequiredServer(), 1);
        customer.Name = name;
        customer.ChangedColumns.Include(kCustomerName);
        customer.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
    }

    std::vector<uint32_t> ids;
    // Declared before the window, which is given its address, so that it is destroyed after it.
    TCustomerEditor editor;
    std::unique_ptr<TCustomersTestListWnd> window;
};

TEST_F(ObjectListBaseWndTest, WithoutSelectionTheRowActionsAreDisabledAndDoNothing) {
    Frame().ClearSelection();
    Frame().SelectionChanged();
    EXPECT_FALSE(window->AOpen->isEnabled());
    EXPECT_FALSE(window->ADelete->isEnabled());
    EXPECT_FALSE(window->APick->isEnabled());
    // The methods are called directly, since triggering a disabled action does nothing in Qt. This
    // shows that each method itself stops on an empty selection: no editor, no question, and no
    // request with action 8, the one a delete sends.
    window->OpenSelected();
    window->DeleteSelected();
    window->PickSelected();
    EXPECT_TRUE(editor.modes.empty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(recorder->WithAction(8).empty());
    EXPECT_EQ(Frame().GetRowCount(), 4);
}

TEST_F(ObjectListBaseWndTest, ActionStatesFollowTheSelection) {
    struct Case {
        std::vector<int> rows;
        bool multi;
        bool open, remove, pick;
    };
    // Opening needs exactly one selected row and deleting at least one. Picking takes one row, or
    // several only in multi-select mode: rows 0 and 2 can be deleted in both modes but picked only
    // in the second.
    const Case cases[] = {
        {{0}, false, true, true, true},
        {{0, 2}, false, false, true, false},
        {{0, 2}, true, false, true, true},
        {{1}, true, true, true, true},
    };
    for (const Case& c : cases) {
        // The mode is set before the rows, so the SelectionChanged that ends SelectRows sees both
        // when the actions are worked out.
        Frame().SetMultiSelect(c.multi);
        SelectRows(c.rows);
        EXPECT_EQ(window->AOpen->isEnabled(), c.open) << c.rows.size() << c.multi;
        EXPECT_EQ(window->ADelete->isEnabled(), c.remove) << c.rows.size() << c.multi;
        EXPECT_EQ(window->APick->isEnabled(), c.pick) << c.rows.size() << c.multi;
    }
}

TEST_F(ObjectListBaseWndTest, AnsweringNoDeletesNothing) {
    // The data file holds the list as it is.
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    // The file was saved just before, so its content is a full reference: any write caused by the
    // refused delete that altered it would show in the comparison at the end.
    const std::string before = TScratchFolder::Content(DataFile());
    SelectRows({1});
    // The answer is prepared before the trigger, because the question is modal and trigger() does
    // not return until it has been answered.
    AnswerBox(QMessageBox::No);
    window->ADelete->trigger();
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0], "Are you sure you want to delete selected objects?");
    EXPECT_TRUE(recorder->WithAction(8).empty());
    EXPECT_EQ(Frame().GetRowCount(), 4);
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 4);
    EXPECT_EQ(TScratchFolder::Content(DataFile()), before);
}

TEST_F(ObjectListBaseWndTest, EnterOnTheDeleteQuestionKeepsTheRows) {
    // No is the default: a key pressed by habit deletes nothing.
    SelectRows({1});
    bool defaultIsNo = false;
    // Runs while trigger() waits in the question's modal loop. A failed ASSERT_NE leaves only this
    // lambda; defaultIsNo then stays false, and the check after the trigger fails the test as
    // well.
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    window->ADelete->trigger();
    EXPECT_TRUE(defaultIsNo);
    EXPECT_TRUE(recorder->WithAction(8).empty());
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 4);
}

TEST_F(ObjectListBaseWndTest, DeletingThreeRowsSendsOneRequestAndWritesTheDataFile) {
    Frame().SetMultiSelect(true);
    // Rows that are not all adjacent, with Gamma left out between them, so a delete that took a
    // range instead of the selected rows would be noticed.
    SelectRows({0, 1, 3});
    AnswerBox(QMessageBox::Yes);
    window->ADelete->trigger();
    EXPECT_EQ(shownBoxes.size(), 1u);
    EXPECT_TRUE(boxes.shown.empty());  // the data file was written without a warning
    const auto deletes = recorder->WithAction(8);
    ASSERT_EQ(deletes.size(), 1u);
    const std::vector<std::string>& request = deletes[0];
    EXPECT_NE(std::find(request.begin(), request.end(), "objecttype=2"), request.end());
    // One request carries all the ids in row order, joined by semicolons: customers 1, 2 and 4
    // would give the line "id=1;2;4".
    const std::string idLine = "id=" + std::to_string(ids[0]) + ";" + std::to_string(ids[1]) + ";" +
                               std::to_string(ids[3]);
    EXPECT_NE(std::find(request.begin(), request.end(), idLine), request.end())
        << testing::PrintToString(request);
    EXPECT_EQ(Names(Frame()), std::vector<std::string>{"Gamma"});
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 1);
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
    EXPECT_GT(std::filesystem::file_size(DataFile()), 0u);
}

TEST_F(ObjectListBaseWndTest, CancelInTheEditorNeitherRefreshesNorMovesTheSelection) {
    SelectRows({2});
    // The record's address is kept to compare later. Together with the missing Epsilon it shows
    // that the rows in the list are still the ones from before the editor was opened.
    const TSelectRecord* selected = Frame().GetSelectedRecord(0);
    // Only a new query would list a customer stored behind the list's back.
    StoreCustomer(u"Epsilon", u"Nowa 9");
    WhenModalShows([this](QWidget* modal) {
        EXPECT_EQ(modal, &editor);
        // The editor belongs to the list window only while it is open. The last check of the test
        // makes sure that a cancel also gives it up again.
        EXPECT_EQ(editor.parentWidget(), window.get());
        editor.reject();
    });
    window->AOpen->trigger();
    ASSERT_EQ(editor.modes, std::vector<int>{1});
    EXPECT_EQ(editor.ids, std::vector<uint32_t>{ids[2]});
    EXPECT_EQ(Frame().GetSelCount(), 1);
    EXPECT_EQ(Frame().GetSelectedRecord(0), selected);
    EXPECT_EQ(Names(Frame()), (std::vector<std::string>{"Alfa", "Beta", "Gamma", "Delta"}));
    EXPECT_NE(editor.parentWidget(), window.get());
}

// The list keeps the customers' ids, not copies of their texts: a customer
// renamed elsewhere shows the name it has now, and one deleted elsewhere
// shows nothing but its id until the list is read again.
TEST_F(ObjectListBaseWndTest, CellsAreReadFromTheCustomersAsTheyAreNow) {
    // One customer changes and one goes, both without the window being told. The row count stays
    // at four, and only the texts differ, because the cells are looked up at the moment they are
    // asked for.
    Rename(ids[2], u"Gamma renamed elsewhere");
    TBasicDataObject::DeleteObjects(TestDatabase().Client(), ObjectType::kCustomer, {ids[3]});
    EXPECT_EQ(Names(Frame()),
              (std::vector<std::string>{"Alfa", "Beta", "Gamma renamed elsewhere", ""}));
    // The deleted customer's row still has its record. Its id column answers from the id the list
    // holds, while the address, which would have to come from the customer, is empty.
    const TSelectRecord* deleted = Frame().GetRecord(3);
    WideString buffer;
    EXPECT_EQ(deleted->FieldByColumn(421).Value(buffer),
              textconv::Utf8ToUtf16(std::to_string(ids[3])));
    EXPECT_TRUE(deleted->FieldByColumn(424).Value(buffer).empty());
    // Only a new query drops the row of the deleted customer: four rows become three.
    window->RunQuery();
    window->ShowQueryResult();
    EXPECT_EQ(Names(Frame()),
              (std::vector<std::string>{"Alfa", "Beta", "Gamma renamed elsewhere"}));
}

// The list keeps ids: when the customers go from their store wholesale (a
// CSV import puts new ones in their place, a restore loads other ones) the
// old ids name other customers or none. The list used to paint every old
// row empty, keep the old count, export empty rows and answer a double
// click with "Object does not exist". It is read again when it is painted,
// and a command on its rows reads it again and stops, saying so.
TEST_F(ObjectListBaseWndTest, AListWhoseCustomersWereReplacedIsReadAgain) {
    // As a CSV import commits its rows.
    const auto replaceCustomers = [this](std::vector<std::u16string> names) {
        Dbstorage::TGlobalContainer rows(ObjectType::kCustomer, nullptr,
                                         storage->GetStore(ObjectType::kCustomer)->SinceId());
        for (const std::u16string& name : names) {
            auto customer = std::make_unique<TCustomer>();
            customer->Name = name;
            rows.InsertRecord(std::move(customer));
        }
        storage->BeginDirectoryReplacement(ObjectType::kCustomer, rows);
        storage->InsertDirectoryRows(ObjectType::kCustomer, rows, 0, rows.Count());
    };
    window->resize(800, 500);
    window->show();
    // The list is read again as a result of painting, so the window must really be on the screen
    // before the customers are replaced.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    replaceCustomers({u"Import 1", u"Import 2"});
    // repaint() paints at once. The short wait then runs the event loop, for whatever the painting
    // left to be done after it.
    Frame().List->viewport()->repaint();
    QTest::qWait(50);
    EXPECT_EQ(Names(Frame()), (std::vector<std::string>{"Import 1", "Import 2"}));
    SaveScreenshot(window.get(), "list_read_again_after_import");

    // Commands on rows of replaced customers: nothing opened, deleted or
    // written, the list read again and the user told.
    const std::string readAgain =
        "The data under this list were replaced (an import, a restore or another data file), so "
        "the list has been read again. Check it, then give the command again.";
    // Each command that works on rows, with a name for the trace. Adding and refreshing are not
    // among them, as they need no existing row.
    const std::vector<std::pair<const char*, QAction*>> commands = {
        {"open", window->AOpen},  {"delete", window->ADelete}, {"csv", window->ACsv},
        {"html", window->AHtml},  {"xls", window->AXls},       {"pdf", window->APdf},
        {"print", window->APrint}};
    int round = 0;
    for (const auto& [name, action] : commands) {
        SCOPED_TRACE(name);
        // The row is selected before the replacement, and nothing is painted in between. The
        // command therefore meets a selection that still points at a customer who is gone.
        SelectRows({0});
        // Each round stores one customer with a name of its own, from "Round A" for the first
        // command to "Round G" for the seventh, so a list left over from the round before cannot
        // pass.
        replaceCustomers({u"Round " + std::u16string(1, static_cast<char16_t>(u'A' + round))});
        ++round;
        // Emptied in each round, so that the count below covers this command's message alone.
        shownBoxes.clear();
        AnswerBox(QMessageBox::Ok);
        // Triggering a disabled action does nothing, so the action is enabled whatever its state.
        // What stops the command must be its own check of the rows.
        action->setEnabled(true);
        action->trigger();
        ASSERT_EQ(shownBoxes.size(), 1u);
        EXPECT_EQ(shownBoxes[0], readAgain);
        EXPECT_TRUE(editor.modes.empty());
        EXPECT_TRUE(recorder->WithAction(8).empty());
        // The cursor on the row now at its place, found by no old id.
        EXPECT_EQ(Frame().GetSelectedIndexes(), std::vector<int>{0});
        EXPECT_EQ(Frame().List->currentIndex().row(), 0);
        // The counter has already moved on, hence the minus one: after the first command round is
        // 1 and the name expected is "Round A".
        EXPECT_EQ(Names(Frame()),
                  std::vector<std::string>{"Round " + std::string(1, 'A' + round - 1)});
    }

    // A restore: another data file loaded in the stores' place.
    StoreCustomer(u"Zapisany", u"");
    const std::string saved = DataFile() + ".saved";
    // The saved file holds the customer of the last round and Zapisany. The stores then get a
    // different customer, so the names expected at the end can only come from loading this file.
    storage->SaveToFile(RealFileSystem(), saved, false, TestClock().Moment());
    replaceCustomers({u"Po imporcie"});
    Frame().List->viewport()->repaint();
    QTest::qWait(50);
    // The list must have left the saved names behind before the file is loaded; otherwise the last
    // check could pass without any reading again.
    ASSERT_EQ(Names(Frame()), std::vector<std::string>{"Po imporcie"});
    storage->LoadFromFile(RealFileSystem(), saved);
    Frame().List->viewport()->repaint();
    QTest::qWait(50);
    EXPECT_EQ(Names(Frame()), (std::vector<std::string>{"Round G", "Zapisany"}));
}

// F5 reads any list window again, as its menu's refresh command does.
TEST_F(ObjectListBaseWndTest, F5ReadsTheListAgain) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    StoreCustomer(u"Epsilon", u"Nowa 9");
    // Storing a customer does not by itself add a row, so the fifth name below is the work of the
    // key. The key goes to the table inside the frame, where the focus normally is.
    EXPECT_EQ(Frame().GetRowCount(), 4);
    QTest::keyClick(Frame().List, Qt::Key_F5);
    EXPECT_EQ(Names(Frame()),
              (std::vector<std::string>{"Alfa", "Beta", "Gamma", "Delta", "Epsilon"}));
}

TEST_F(ObjectListBaseWndTest, OkInTheEditorRerunsTheQueryAndKeepsTheRowSelected) {
    SelectRows({1});
    // The editor saves the new name and closes while the trigger waits. The list then has to find
    // the row by its id, since the customer's name is no longer the one that was selected.
    WhenModalShows([this](QWidget*) { editor.SaveAs(u"Beta S.A."); });
    window->AOpen->trigger();
    EXPECT_EQ(Names(Frame())[1], "Beta S.A.");
    ASSERT_EQ(Frame().GetSelCount(), 1);
    EXPECT_EQ(Frame().GetSelectedId(0), ids[1]);
}

TEST_F(ObjectListBaseWndTest, AnEmptyIdCellOpensNothing) {
    SelectRows({0});
    // The id cell is overwritten by hand, first with nothing and then with text that is no number.
    // Neither yields an id, so OpenSelected must stop before the editor is asked to load.
    Frame().GetSelectedRecord(0)->FieldByColumn(kCustomerId).SetValue(u"");
    window->OpenSelected();
    Frame().GetSelectedRecord(0)->FieldByColumn(kCustomerId).SetValue(u"abc");
    window->OpenSelected();
    EXPECT_TRUE(editor.modes.empty());
}

TEST_F(ObjectListBaseWndTest, TheAddedObjectBecomesTheSelection) {
    SelectRows({0});
    WhenModalShows([this](QWidget*) { editor.SaveAs(u"Epsilon"); });
    window->AAdd->trigger();
    // An id of 0 tells the editor that the object is new. The id it gets on saving is read from
    // StoredId, and the list selects the row with that id after running its query again.
    ASSERT_EQ(editor.ids, std::vector<uint32_t>{0});
    EXPECT_EQ(Frame().GetRowCount(), 5);
    ASSERT_EQ(Frame().GetSelCount(), 1);
    EXPECT_EQ(Frame().GetSelectedId(0), editor.StoredId);
    EXPECT_EQ(textconv::Utf16ToUtf8(
                  Frame().GetSelectedRecord(0)->FieldByColumn(kCustomerName).ValueString()),
              "Epsilon");
}

TEST_F(ObjectListBaseWndTest, AnEditorErrorReachesTheMessageBoxAndResetsTheParent) {
    SelectRows({0});
    // The row is selected first and the stores emptied afterwards, so the window starts the
    // opening with an id that looks valid. The failure must leave the editor unopened and no
    // longer a child of the window.
    storage->ClearAll();  // the customer is gone: loading it fails
    AnswerBox(QMessageBox::Ok);
    window->AOpen->trigger();
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_TRUE(editor.modes.empty());
    EXPECT_NE(editor.parentWidget(), window.get());
}

// The centre of the row's first cell in the viewport's coordinates, which is why the clicks are
// sent to the viewport and not to the list itself.
QPoint RowCentre(TSelectResultFrame& frame, int row) {
    return frame.List->visualRect(frame.List->model()->index(row, 0)).center();
}

TEST_F(ObjectListBaseWndTest, DoubleClickInAPickWindowPicks) {
    window->PickWindow = true;
    bool picked = false;
    WhenModalShows([&](QWidget*) {
        // The single click selects the row before the double click activates it.
        QTest::mouseClick(Frame().List->viewport(), Qt::LeftButton, {}, RowCentre(Frame(), 2));
        QTest::mouseDClick(Frame().List->viewport(), Qt::LeftButton, {}, RowCentre(Frame(), 2));
        picked = !window->isVisible();
        // If the double click did not pick, the window is closed here, so that exec() returns and
        // the test fails instead of waiting for ever.
        if (!picked)
            window->reject();
    });
    EXPECT_EQ(window->exec(), QDialog::Accepted);
    EXPECT_TRUE(picked);
    EXPECT_EQ(Frame().GetSelectedId(0), ids[2]);
    EXPECT_TRUE(editor.modes.empty());
}

TEST_F(ObjectListBaseWndTest, ActivationInAPickWindowWithPickDisabledDoesNothing) {
    window->PickWindow = true;
    window->show();
    SelectRows({1});
    // Disabled after the row is selected, because a selection change works the state out again and
    // would enable it. The activation is then given through OnOpen, as the frame would give it.
    window->APick->setEnabled(false);
    Frame().OnOpen(Frame());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(editor.modes.empty());
    // Not a pick window: the same activation opens the row.
    window->PickWindow = false;
    WhenModalShows([this](QWidget*) { editor.reject(); });
    Frame().OnOpen(Frame());
    // Exactly one id: the first activation, in the pick window, left no trace in the editor, and
    // only the second one reached it.
    EXPECT_EQ(editor.ids, std::vector<uint32_t>{ids[1]});
}

TEST_F(ObjectListBaseWndTest, CaptionsComeFromTheLanguageAndTheMinimumSizeScales) {
    window->OnShellLoaded();
    EXPECT_EQ(window->AOpen->text(), "Edit...");
    EXPECT_EQ(window->ADelete->text(), "Delete");
    EXPECT_EQ(window->ARefresh->text(), "Refresh view");
    EXPECT_EQ(window->ASelectAll->text(), "Select all");
    EXPECT_EQ(window->APrint->text(), "Print report...");
    EXPECT_EQ(window->AAddExternal->text(), "");
    const int dpi = window->logicalDpiY();
    // The least size is given for 120 dpi and scaled to the window's own: at 96 dpi 700 by 450
    // becomes 560 by 360.
    EXPECT_EQ(window->minimumWidth(), 700 * dpi / 120);
    EXPECT_EQ(window->minimumHeight(), 450 * dpi / 120);
    EXPECT_EQ(window->ADelete->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(window->ASelectAll->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
}

TEST_F(ObjectListBaseWndTest, WidthsAreAppliedOnceOnly) {
    const int columns = Frame().List->model()->columnCount();
    // With fewer than three columns the division below would have no columns to share the rest
    // among.
    ASSERT_GE(columns, 3);
    // The first two columns wide enough for their captions: their widths
    // keep the ratios' proportion whatever the narrow ones need.
    std::vector<double> ratios(columns, 0.4 / (columns - 2));
    ratios[0] = 0.2;
    ratios[1] = 0.4;
    Frame().SetWidthRatios(ratios);
    // Wider than the test's screen: a window opens inside its screen, but
    // never below its least size.
    window->setMinimumWidth(1600);
    window->resize(1600, window->height());
    window->show();
    QHeaderView* header = Frame().List->horizontalHeader();
    const int first = header->sectionSize(0);
    // The ratios 0.2 and 0.4 make the second column twice as wide as the first. Two pixels are
    // allowed for rounding to whole widths.
    EXPECT_NEAR(header->sectionSize(1), 2.0 * first, 2.0);
    // Stands for a user dragging the column. Neither activating the window nor hiding and showing
    // it may put the ratios back over that width.
    header->resizeSection(0, first + 40);
    window->MakeActive();
    window->hide();
    window->show();
    EXPECT_EQ(header->sectionSize(0), first + 40);
}

TEST_F(ObjectListBaseWndTest, MaximisingUpdatesTheSidePanel) {
    window->show();
    // Counts are compared as greater, not as exact numbers, because one change of the window's
    // state may lead to several updates. The events are processed first, so that the change has
    // arrived.
    const int before = window->Side()->updates;
    window->showMaximized();
    QApplication::processEvents();
    EXPECT_GT(window->Side()->updates, before);
    const int maximised = window->Side()->updates;
    window->showNormal();
    QApplication::processEvents();
    EXPECT_GT(window->Side()->updates, maximised);
}

TEST_F(ObjectListBaseWndTest, ShowPanelActionsFollowTheirCheckedState) {
    window->show();
    // Both actions start checked. A trigger first flips the check mark, and the panel then follows
    // the new state: search is hidden by the first trigger and shown by the second.
    window->AShowSearch->trigger();  // unchecks
    EXPECT_TRUE(window->Search->isHidden());
    window->AShowFilters->trigger();
    EXPECT_TRUE(window->Filters->isHidden());
    QApplication::processEvents();
    EXPECT_TRUE(window->Side()->SearchBar->isHidden());
    EXPECT_TRUE(window->Side()->FilterBar->isHidden());
    window->AShowSearch->trigger();
    EXPECT_FALSE(window->Search->isHidden());
    EXPECT_FALSE(window->Side()->SearchBar->isHidden());
}

TEST_F(ObjectListBaseWndTest, PopupMenuAtShowsTheMenuAtTheControlsCorner) {
    window->show();
    QWidget* control = window->findChildren<QToolButton*>().at(2);
    QMenu menu;
    menu.addAction("One");
    window->PopupMenuAt(control, &menu);
    ASSERT_TRUE(WaitUntil([&] { return menu.isVisible(); }));
    // The menu's top left corner lies on the control's own, compared in screen coordinates, since
    // a popup is a window of its own.
    EXPECT_EQ(menu.pos(), control->mapToGlobal(QPoint(0, 0)));
    menu.close();
}

// --- Under the window manager ---

class ManagedListTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        for (const char16_t* name : {u"Alfa", u"Beta", u"Gamma"})
            StoreCustomer(name, u"Rynek 1");
        SetXDI(&xdi);
        main.resize(1100, 700);
        area = new QMdiArea(&main);
        main.setCentralWidget(area);
        viewMenu = new QMenu("View", &main);
        xdi.SetMdiArea(area);
        xdi.SetViewMenu(viewMenu);
        // The manager knows windows by name only; this function makes one each time it needs a new
        // one, so a list destroyed by a change of mode can be opened again.
        RegisterWindow("TCustomersTestListWnd",
                       [] { return std::make_unique<TCustomersTestListWnd>(); });
        main.show();
    }
    void TearDown() override {
        // Changing the mode destroys the managed list, which is done here before the base fixture
        // takes down what the list works on.
        xdi.SetMode(0);
        ListWindowTest::TearDown();
    }
    // Null when the manager has no such window, which the tests use to see that a list is gone.
    // Ask again after each change of mode, as the old pointer is then no longer valid.
    TCustomersTestListWnd* Open() {
        return dynamic_cast<TCustomersTestListWnd*>(xdi.FindManagedWindow("TCustomersTestListWnd"));
    }

    TXDI xdi;
    QMainWindow main;
    QMdiArea* area = nullptr;
    QMenu* viewMenu = nullptr;
};

TEST_F(ManagedListTest, AdvancedViewMdiChildWithHeaderFiltersThenSimpleViewWithPanels) {
    // In mode 1 the list is a child of the MDI area and filters in its header, with its panels
    // hidden. In mode 0 it is a window of its own with the panels shown and no header filters.
    xdi.SetMode(1);
    xdi.ShowForm("TCustomersTestListWnd", TestWindowServices());
    TCustomersTestListWnd* list = Open();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Managed());
    EXPECT_TRUE(list->IsMdiChild());
    EXPECT_TRUE(list->Frame->HeaderFiltersEnabled);
    EXPECT_GT(list->Frame->GetHeaderFilterCount(), 0);
    EXPECT_TRUE(list->Filters->isHidden());
    EXPECT_TRUE(list->SidePanel->isHidden());
    EXPECT_EQ(list->Frame->GetRowCount(), 3);
    QApplication::processEvents();
    SaveScreenshot(&main, "list_window_advanced_view");

    xdi.SetMode(0);
    EXPECT_EQ(Open(), nullptr);  // destroyed with the switch
    bool checked = false;
    // In mode 0 ShowForm waits until the window is closed, so the checks run from inside its modal
    // loop. The flag proves afterwards that they ran at all.
    WhenModalShows([&](QWidget* modal) {
        TCustomersTestListWnd* simple = Open();
        ASSERT_EQ(modal, simple);
        EXPECT_FALSE(simple->IsMdiChild());
        EXPECT_TRUE(simple->isWindow());
        EXPECT_FALSE(simple->Frame->HeaderFiltersEnabled);
        EXPECT_EQ(simple->Frame->GetHeaderFilterCount(), 0);
        EXPECT_TRUE(simple->Filters->isVisible());
        EXPECT_TRUE(simple->SidePanel->isVisible());
        EXPECT_TRUE(simple->Side()->FilterBar->isVisible());
        EXPECT_TRUE(simple->windowFlags() & Qt::WindowMaximizeButtonHint);
        simple->Frame->SelectIndex(1);
        QApplication::processEvents();
        SaveScreenshot(simple, "list_window_simple_view");
        checked = true;
        simple->close();
    });
    xdi.ShowForm("TCustomersTestListWnd", TestWindowServices());
    EXPECT_TRUE(checked);
    // A closed window of the simple view stays, hidden, for the next opening.
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(Open()->isVisible());
}

TEST_F(ManagedListTest, ClosingAnMdiChildDestroysAndUnregistersIt) {
    xdi.SetMode(1);
    xdi.ShowForm("TCustomersTestListWnd", TestWindowServices());
    // A guarded pointer, which Qt sets to null when the window is destroyed; a plain one could not
    // tell that below.
    QPointer<TCustomersTestListWnd> list = Open();
    ASSERT_TRUE(list);
    ASSERT_EQ(viewMenu->actions().size(), 1);
    list->SetCaption("Our customers");
    EXPECT_EQ(list->windowTitle(), "Our customers");
    EXPECT_EQ(viewMenu->actions().at(0)->text(), "Our customers");
    // A dialog result closes nothing in the MDI area.
    list->reject();
    EXPECT_TRUE(list->isVisible());
    area->subWindowList().at(0)->close();
    // The window is destroyed some time after its frame is closed, so the test waits for it before
    // looking at the manager, the menu and the area.
    ASSERT_TRUE(WaitUntil([&] { return list.isNull(); }));
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(viewMenu->actions().isEmpty());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

// --- The window with its own action list ---

class TCustomersListWndEx : public TObjectListBaseWndEx {
  public:
    // What a list over this base has to provide: its result frame, handed over with
    // SetSelectResultFrame, the type of its objects, the query, and the column that holds each
    // row's id.
    TCustomersListWndEx() : TObjectListBaseWndEx(TestWindowServices()) {
        setObjectName("CustomersListWndEx");
        auto* layout = new QVBoxLayout(this);
        Frame = new TSelectResultFrame(this);
        Frame->setObjectName("SelectResultFrame");
        layout->addWidget(Frame);
        SetSelectResultFrame(Frame);
        ObjectType = ObjectType::kCustomer;
        Query->SetQuery(Dbstorage::QueryKind::kCustomers);
        Frame->IdField = kCustomerId;
    }
    TSelectResultFrame* Frame = nullptr;
};

class ObjectListBaseWndExTest : public ListWindowTest {};

TEST_F(ObjectListBaseWndExTest, AllSixteenActionsWithTheirDesignCaptions) {
    TCustomersListWndEx window;
    const std::pair<QAction*, const char*> expected[] = {
        {window.AAdd, "Dodaj..."},
        {window.AOpen, "Otwórz..."},
        {window.ADelete, "Usuń"},
        {window.ARefresh, "Odśwież"},
        {window.ACsv, "CSV..."},
        {window.AXls, "XLS..."},
        {window.APdf, "PDF..."},
        {window.AAddExternal, "Dodaj..."},
        {window.APick, "Wybierz"},
        {window.APrint, "Drukuj..."},
        {window.AHtml, "HTML..."},
        {window.AShowFilters, "Pokaż filtry"},
        {window.AShowSearch, "Pokaż panel wyszukiwania"},
        {window.ASelectAll, "Zaznacz wszystko"},
        {window.AClose, "Zamknij"},
        {window.ACancel, "Anuluj"},
    };
    for (const auto& [action, caption] : expected) {
        ASSERT_NE(action, nullptr) << caption;
        EXPECT_EQ(action->text(), QString::fromUtf8(caption));
        EXPECT_EQ(action->parent(), window.ActionList);
    }
    // Loading the shell's language changes the captions of the actions the window translates
    // itself; before it the design captions stand.
    window.OnShellLoaded();
    EXPECT_EQ(window.AAdd->text(), "Add...");
    EXPECT_EQ(window.AClose->text(), "Zamknij");  // translated with the window's controls
}

TEST_F(ObjectListBaseWndExTest, DelAndCtrlAAnswerInTheList) {
    for (const char16_t* name : {u"Alfa", u"Beta", u"Gamma"})
        StoreCustomer(name, u"Rynek 1");
    TCustomersListWndEx window;
    window.Frame->SetMultiSelect(true);
    window.RunQuery();
    window.ShowQueryResult();
    window.show();
    // Keyboard shortcuts answer only in the active window, so the window is made active and the
    // list given the focus before the keys are sent.
    QApplication::setActiveWindow(&window);
    window.Frame->List->setFocus();
    QTest::keyClick(window.Frame->List, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.Frame->GetSelCount(), 3);
    AnswerBox(QMessageBox::No);
    // With No prepared as the answer, the question alone shows that the key reached the delete
    // action.
    QTest::keyClick(window.Frame->List, Qt::Key_Delete);
    EXPECT_EQ(shownBoxes,
              std::vector<std::string>{"Are you sure you want to delete selected objects?"});
}

TEST_F(ObjectListBaseWndExTest, CancelClosesAModalWindowWithCancel) {
    TCustomersListWndEx window;
    WhenModalShows([&](QWidget*) {
        // exec() clears the result when it starts, so Accepted is set from inside the loop. The
        // Rejected returned below must then come from the cancel action and not from the initial
        // value.
        window.setResult(QDialog::Accepted);
        window.ACancel->trigger();
    });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    window.show();
    window.AClose->trigger();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
