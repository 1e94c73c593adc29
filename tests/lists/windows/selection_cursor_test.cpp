// In a result list the cursor is the selection: every key that moves the
// cursor selects the row it comes to (and nothing else), Enter opens the
// row the cursor is on, and after the rows change under it (a filter, a
// refresh) one row comes back selected and current, its own when it is
// still listed, else the one now at its place, with the sums row adding it
// up and Down going on from it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <string>
#include <vector>

#include "lists/list_auto_search_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "result_fixture.h"
#include "windows/gui_test_support.h"

namespace {

constexpr uint32_t kRowId = 1;
constexpr uint32_t kRowName = 2;
constexpr uint32_t kRowAmount = 3;
constexpr int kRowCount = 40;

class ListCursorTest : public ResultFrameTest {
  protected:
    // Rows 0..39: id i + 1, a name starting with the letter i % 26 ("a0",
    // "b1", ... "z25", "a26", ...), the amount i + 1 zloty.
    void ShowRows() {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < kRowCount; ++i)
            rows.push_back({std::to_string(i + 1),
                            std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i),
                            std::to_string(i + 1) + ".00"});
        Frame->IdField = kRowId;
        Frame->ShowSums = true;
        ShowTable({kRowId, kRowName, kRowAmount}, {3, 6, 5}, {u"id", u"name", u"amount"}, rows);
        Frame->OnOpen = [this](TSelectResultFrame& frame) {
            Opened.push_back(frame.GetSelCount() == 1 ? frame.GetSelectedRecord(0) : nullptr);
        };
        Frame->show();
        QApplication::setActiveWindow(Frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
        Frame->List->setFocus();
    }
    int Current() const {
        const QModelIndex current = Frame->List->currentIndex();
        return current.isValid() ? current.row() : -1;
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Frame->List, static_cast<Qt::Key>(key), modifiers);
    }
    // Enter opened exactly the row the cursor is on.
    void ExpectEnterOpensTheCursorRow(const std::string& where) {
        Opened.clear();
        const int current = Current();
        Press(Qt::Key_Return);
        ASSERT_EQ(Opened.size(), 1u) << where;
        ASSERT_GE(current, 0) << where;
        EXPECT_EQ(Opened.front(), Frame->GetRecord(current)) << where;
    }
    std::string SumText() const {
        for (const auto& cell : Frame->SumCells)
            if (cell->FieldId == kRowAmount)
                return cell->Panel->text().trimmed().toStdString();
        return "<no cell>";
    }
    std::vector<const TSelectRecord*> Opened;
};

TEST_F(ListCursorTest, EveryKeyThatMovesTheCursorSelectsTheRowItComesTo) {
    ShowRows();
    struct TMove {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int To;  // -1: anywhere but the row it left
    };
    const TMove moves[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, 21},
        {"Up", Qt::Key_Up, Qt::NoModifier, 19},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, -1},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, -1},
        {"Home", Qt::Key_Home, Qt::NoModifier, 20},
        {"End", Qt::Key_End, Qt::NoModifier, 20},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, kRowCount - 1},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, 21},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, 19},
        {"Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier, -1},
        {"Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier, -1},
        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, 20},
        // The first row after it whose name starts with the letter.
        {"typed k", Qt::Key_K, Qt::NoModifier, 36},
    };
    for (const TMove& move : moves) {
        SCOPED_TRACE(move.Name);
        Frame->SelectIndex(20);
        Press(move.Key, move.Modifiers);
        if (move.To >= 0)
            EXPECT_EQ(Current(), move.To);
        else
            EXPECT_NE(Current(), 20);
        EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{Current()});
        // The sums row adds up that row.
        EXPECT_EQ(SumText(), std::to_string(Current() + 1) + ",00");
        ExpectEnterOpensTheCursorRow(move.Name);
    }
}

TEST_F(ListCursorTest, ShiftExtendsAndEnterTakesTheCursorRowWhenItIsNotSelected) {
    ShowRows();
    Frame->SelectIndex(20);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Frame->GetSelectedIndexes(), (std::vector<int>{20, 21}));
    Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Frame->GetSelCount(), kRowCount - 20);
    EXPECT_EQ(Current(), kRowCount - 1);
    // A move without Shift selects its row alone again.
    Press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{kRowCount - 2});
    // Ctrl+Space takes the cursor's row out of the selection; Enter opens
    // it all the same, selecting it.
    Press(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Frame->GetSelCount(), 0);
    ExpectEnterOpensTheCursorRow("after Ctrl+Space");
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{kRowCount - 2});
}

TEST_F(ListCursorTest, AfterAFilterTheCursorRowStaysElseTheRowAtItsPlaceAndTheSumsFollow) {
    TListAutoSearchFilterWnd names;
    Frame->AddFilter(kRowName, FilterValueType::kText, &names, fmRequired);
    ShowRows();
    Frame->SelectIndex(20);  // "u20"
    // Still listed: the same row, now the third of c2, m12, u20 ... d29, g32.
    names.SetValue(u"2");
    ASSERT_EQ(Frame->GetRowCount(), 13);
    ASSERT_EQ(Frame->GetRecord(2), Frame->Query->Result->GetRecord(20));
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{2});
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(SumText(), "21,00");
    Press(Qt::Key_Down);
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{3});
    ExpectEnterOpensTheCursorRow("narrowed");
    // Its row filtered out: the row now at its place (b1, k10 ... t19,
    // v21, f31: "o14" at the sixth).
    names.SetValue(u"");
    Frame->SelectIndex(5);  // "f5"
    names.SetValue(u"1");
    ASSERT_EQ(Frame->GetRowCount(), 13);
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{5});
    EXPECT_EQ(Current(), 5);
    EXPECT_EQ(SumText(), "15,00");
    ExpectEnterOpensTheCursorRow("filtered out");
    Press(Qt::Key_Down);
    EXPECT_EQ(Current(), 6);
    // Fewer rows than its place: the last.
    Frame->SelectIndex(12);  // "f31"
    names.SetValue(u"19");
    ASSERT_EQ(Frame->GetRowCount(), 1);
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{0});
    EXPECT_EQ(SumText(), "20,00");
    // An emptied list sums nothing: the sums row goes.
    names.SetValue(u"none");
    EXPECT_EQ(Frame->GetRowCount(), 0);
    EXPECT_EQ(Frame->GetSelCount(), 0);
    EXPECT_FALSE(Frame->SumPanel->isVisible());
    // Back to every row: the cursor on the first.
    names.SetValue(u"");
    ASSERT_EQ(Frame->GetRowCount(), kRowCount);
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{0});
    EXPECT_TRUE(Frame->SumPanel->isVisible());
    EXPECT_EQ(SumText(), "1,00");
    Press(Qt::Key_Down);
    EXPECT_EQ(Current(), 1);
}

}  // namespace
