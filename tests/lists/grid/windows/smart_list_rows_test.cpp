// Rows, values and columns of the grid: moves and deletions with their vetoes,
// value stores and their events, sorting, the update bracket, columns added to
// and removed from filled rows, and the index checks.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <stdexcept>
#include <vector>

#include "grid_fixture.h"
#include "user_locale_numbers.h"

namespace {

// Reads the rows in list order, so comparing the result with a literal vector checks the number of
// rows and their order in one step.
std::vector<QString> FirstColumn(const TSmartListView* grid) {
    std::vector<QString> texts;
    for (int i = 0; i < grid->Items->GetCount(); ++i) {
        texts.push_back(ValueToText(grid->Items->GetItems(i)->GetValues(0)));
    }
    return texts;
}

// Up on the first row and Down on the last end before OnItemMove is called, which is why the
// recorder stays empty. Elsewhere the event gets 1 for Up and -1 for Down, with the answer already
// true, so a handler that leaves it alone permits the move.
TEST(SmartListRows, UpAndDownStopAtTheEndsAndAskFirst) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr);
    w.AddTextRows(3);
    std::vector<int> moves;
    bool allow = true;
    // The move is recorded before the answer is given, so an empty vector means the handler was
    // not called at all, not merely that it refused.
    w.Grid->OnItemMove = [&](TSmartListItems* sender, TSmartListItem*, int move, bool& answer) {
        EXPECT_EQ(sender, w.Grid->Items.get());
        EXPECT_TRUE(answer);
        moves.push_back(move);
        answer = allow;
    };
    w.Row(0)->Up();
    w.Row(2)->Down();
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(FirstColumn(w.Grid), (std::vector<QString>{"0:0", "1:0", "2:0"}));

    TSmartListItem* second = w.Row(1);
    // The pointer is kept because the item itself changes place: after Up it is found at index 0,
    // and after Down at index 1 again.
    second->Up();
    EXPECT_EQ(moves, std::vector<int>{1});
    EXPECT_EQ(w.Row(0), second);
    EXPECT_LT(second->GetTop(), w.Row(1)->GetTop());  // laid out again
    second->Down();
    EXPECT_EQ(moves, (std::vector<int>{1, -1}));
    EXPECT_EQ(w.Row(1), second);

    // Now the handler answers false. The row has a neighbour below, so only the veto can keep it
    // at index 1.
    allow = false;
    second->Down();
    EXPECT_EQ(w.Row(1), second);
}

// Storing an equal value is skipped only while the cell's editor has the focus. Without focus the
// same text counts as a change and raises OnValueChanged, so handlers must expect events that
// carry no new value.
TEST(SmartListRows, EqualValueUnderAFocusedEditorIsNotStoredAgain) {
    TGridWindow w(nmControls);
    w.AddColumn(dtStr);
    w.AddTextRows(1);
    int changes = 0;
    w.Grid->OnValueChanged = [&](TSmartListView* sender, TSmartListItem* item, int index) {
        EXPECT_EQ(sender, w.Grid);
        EXPECT_EQ(item, w.Row(0));
        EXPECT_EQ(index, 0);
        ++changes;
    };
    // Not focused: stored and reported again.
    w.Row(0)->SetValues(0, QString("0:0"));
    EXPECT_EQ(changes, 1);

    QLineEdit* editor = w.Editor(0, 0);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    // The cursor is the witness here: QLineEdit::setText moves it to the end, so rewriting "0:0"
    // would leave it at 3 instead of 1.
    editor->setCursorPosition(1);
    changes = 0;
    w.Row(0)->SetValues(0, QString("0:0"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(editor->cursorPosition(), 1);
    // A different value still reaches the focused editor.
    w.Row(0)->SetValues(0, QString("nowy"));
    // Only a lower bound: the test does not fix how many events one new value raises while the
    // editor is focused.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(editor->text(), "nowy");
}

// Delete asks OnItemDelete first, and a refusal must leave both the rows and the selection
// untouched. A permitted delete has to drop the selected cell and the selected item together,
// since both would otherwise refer to a row that is gone.
TEST(SmartListRows, DeletingTheSelectedRowClearsTheSelectionAndTellsSo) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr);
    w.AddTextRows(3);
    w.Row(1)->Select(0);
    ASSERT_EQ(w.Selected(), w.Cell(1, 0));
    int selectionChanges = 0;
    // Attached after Select, so the count covers only what the deletions cause.
    w.Grid->OnSelectionChanged = [&](TSmartListView*) { ++selectionChanges; };
    bool allow = false;
    w.Grid->OnItemDelete = [&](TSmartListItems*, TSmartListItem*, bool& answer) { answer = allow; };
    w.Row(1)->Delete();
    EXPECT_EQ(w.Grid->Items->GetCount(), 3);
    EXPECT_EQ(selectionChanges, 0);

    allow = true;
    w.Row(1)->Delete();
    EXPECT_EQ(w.Grid->Items->GetCount(), 2);
    EXPECT_EQ(w.Selected(), nullptr);
    EXPECT_EQ(w.Grid->Items->GetSelected(), nullptr);
    EXPECT_EQ(selectionChanges, 1);
    EXPECT_EQ(FirstColumn(w.Grid), (std::vector<QString>{"0:0", "2:0"}));
    // The rows below moved up.
    EXPECT_EQ(w.Row(1)->GetTop(), w.Row(0)->GetHeight());
}

// Two BeginUpdate calls are closed by a single EndUpdate. Code that opens a bracket inside another
// one therefore ends the outer one too, and whatever follows runs with painting on.
TEST(SmartListRows, UpdateBracketIsNotCounted) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr);
    w.Grid->BeginUpdate();
    w.Grid->BeginUpdate();
    EXPECT_TRUE(w.Grid->GetUpdating());
    w.Grid->EndUpdate();
    EXPECT_FALSE(w.Grid->GetUpdating());
    EXPECT_TRUE(w.Grid->BarBoard()->updatesEnabled());
}

// Rows hold one cell per column, so a column change has to be carried into rows that are already
// filled. A new column gives an empty value at the end, and a deleted one takes its value out and
// shifts the later ones left.
TEST(SmartListRows, ColumnsAddedAndDeletedReachEveryRow) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr);
    w.AddColumn(dtStr);
    w.AddColumn(dtStr);
    w.AddTextRows(2);
    TSmartListColumn* added = w.AddColumn(dtInt, 60);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(w.Row(r)->GetCellCount(), 4);
        EXPECT_TRUE(IsEmptyValue(w.Row(r)->GetValues(3)));
        EXPECT_EQ(w.Cell(r, 3)->Column(), added);
        // The three earlier columns take 240, 80 each, and the new one adds its 60, which makes
        // the bar 300 wide.
        EXPECT_EQ(w.Cell(r, 3)->Left, 240);
        EXPECT_EQ(w.Row(r)->Bar()->width(), 300);
    }
    w.Grid->Columns->GetColumns(1)->Delete();
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(w.Row(r)->GetCellCount(), 3);
        EXPECT_EQ(ValueToText(w.Row(r)->GetValues(0)), QString("%1:0").arg(r));
        // Index 1 now reads "0:2" and "1:2", the texts of the former third column, so the values
        // moved together with their columns.
        EXPECT_EQ(ValueToText(w.Row(r)->GetValues(1)), QString("%1:2").arg(r));
        EXPECT_EQ(w.Cell(r, 2)->Column(), added);
        // Two columns of 80 are left before the added one, so it moves from 240 to 160.
        EXPECT_EQ(w.Cell(r, 2)->Left, 160);
    }
    ASSERT_NE(w.Grid->Columns->Header(), nullptr);
    EXPECT_EQ(w.Grid->Columns->Header()->count(), 3);
    // Clearing the columns also removes the rows, which would have no cells left.
    w.Grid->Columns->Clear();
    EXPECT_EQ(w.Grid->Items->GetCount(), 0);
    EXPECT_EQ(w.Grid->Columns->GetCount(), 0);
    ASSERT_NE(w.Grid->Columns->Header(), nullptr);  // rebuilt
}

// The row stays and only its selected cell goes, yet the selection must be cleared and reported
// once, just as when the whole row is deleted.
TEST(SmartListRows, DeletingTheSelectedCellsColumnClearsTheSelection) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr);
    w.AddColumn(dtStr);
    w.AddTextRows(2);
    w.Row(1)->Select(1);
    int selectionChanges = 0;
    w.Grid->OnSelectionChanged = [&](TSmartListView*) { ++selectionChanges; };
    w.Grid->Columns->GetColumns(1)->Delete();
    EXPECT_EQ(w.Selected(), nullptr);
    EXPECT_EQ(selectionChanges, 1);
}

// With one row and one column, index 1 is the first one past the end. Reading, writing and
// reporting a value all check the index and throw instead of ignoring the call.
TEST(SmartListRows, IndexesOutsideTheListsThrow) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr);
    w.AddTextRows(1);
    EXPECT_THROW(w.Grid->Items->GetItems(1), std::out_of_range);
    EXPECT_THROW(w.Grid->Items->GetItems(-1), std::out_of_range);
    EXPECT_THROW(w.Grid->Columns->GetColumns(1), std::out_of_range);
    EXPECT_THROW(w.Row(0)->GetValues(1), std::out_of_range);
    EXPECT_THROW(w.Row(0)->SetValues(-1, int32_t{1}), std::out_of_range);
    // Here the value comes first and the index second, the reverse of SetValues.
    EXPECT_THROW(w.Row(0)->DoValueChanged(int32_t{1}, 5), std::out_of_range);
    EXPECT_THROW(w.Row(0)->GetCell(1), std::out_of_range);
}

// The two rows are not neighbours, so the middle one must keep its place while the outer ones
// trade both index and top.
TEST(SmartListRows, SwapExchangesPlacesAndPositions) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr);
    w.AddTextRows(3);
    TSmartListItem* first = w.Row(0);
    TSmartListItem* third = w.Row(2);
    const int firstTop = first->GetTop();
    w.Grid->Items->Swap(first, third);
    EXPECT_EQ(w.Row(0), third);
    EXPECT_EQ(w.Row(2), first);
    EXPECT_EQ(third->GetTop(), firstTop);
    EXPECT_GT(first->GetTop(), w.Row(1)->GetTop());
}

// Adding a column of this type sets it up as not editable, and its cells get no editor even in
// nmControls, where a dtStr cell has one.
TEST(SmartListRows, BitSetColumnsAreReadOnlyWithTheSharedDialog) {
    TGridWindow w(nmControls);
    TSmartListColumn* column = w.AddColumn(dtBitSet);
    EXPECT_FALSE(column->Editable);
    EXPECT_EQ(column->EditDialog, nullptr);  // no shared dialog was made
    EXPECT_EQ(column->EditButtonPicture, 3);
    column->Dictionary.Add(1, "a");
    column->Dictionary.Add(4, "c");
    TSmartListItem* item = w.Grid->Items->Add();
    // The dictionary keys act as bit masks: 5 is 1 + 4, so the texts of both entries are shown,
    // joined by a semicolon.
    item->SetValues(0, int32_t{5});
    EXPECT_EQ(w.Cell(0, 0)->BuildValueStr(), "a;c");
    EXPECT_EQ(w.Cell(0, 0)->Editor(), nullptr);
}

// With AutoArrange off, rows can be added in bulk and laid out by one explicit Arrange. Row i must
// then start at i times the row height, and the content must be as tall as all four rows.
TEST(SmartListRows, FillingWithAutoArrangeOffThenArrangeStacksTheRows) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr);
    w.Grid->AutoArrange = false;
    w.AddTextRows(4);
    w.Grid->AutoArrange = true;
    w.Grid->Arrange();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.Row(i)->GetTop(), i * w.Row(0)->GetHeight());
    }
    EXPECT_EQ(w.Grid->BarBoardContent()->height(), 4 * w.Row(0)->GetHeight());
}

}  // namespace
