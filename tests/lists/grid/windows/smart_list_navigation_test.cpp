// The grid in nmGrid driven with real keys, clicks and wheel steps: moving the
// selection, starting, committing and cancelling in-place edits, Tab through
// the rows, the action buttons and painting. Screenshots of a selected cell,
// an edited cell and the action buttons go to the test output.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "framework/core/number_field.h"
#include "grid_fixture.h"
#include "lists/grid/smart_list_value.h"
#include "user_locale_numbers.h"
#include "windows/gui_test_support.h"

namespace {

// Glyphs for the action buttons: an up and a down arrow and a cross.
TSmartListImages MakeActionImages() {
    TSmartListImages images;
    for (int kind = 0; kind < 3; ++kind) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(kind == 2 ? QColor(170, 0, 0) : QColor(0, 0, 128));
        painter.setPen(Qt::NoPen);
        if (kind == 0) {
            painter.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 12), QPoint(2, 12)}));
        } else if (kind == 1) {
            painter.drawPolygon(QPolygon({QPoint(2, 4), QPoint(14, 4), QPoint(8, 14)}));
        } else {
            painter.setPen(QPen(QColor(170, 0, 0), 3));
            painter.drawLine(3, 3, 13, 13);
            painter.drawLine(13, 3, 3, 13);
        }
        images.push_back(QIcon(pixmap));
    }
    return images;
}

// A grid of the item grid's kind: a name, a read-only label, a price, a
// quantity and the action buttons.
struct TItemGrid : TGridWindow {
    TItemGrid() : TGridWindow(nmGrid, QSize(520, 200)) {
        AddColumn(dtStr, 150, "Nazwa");
        TSmartListColumn* label = AddColumn(dtStr, 60, "Opis");
        label->Editable = false;
        TSmartListColumn* price = AddColumn(dtCurr, 100, "Cena");
        price->SetAlignment(Qt::AlignRight);
        AddColumn(dtFloat, 70, "Ilość")->SetAlignment(Qt::AlignRight);
        AddColumn(dtActions, 80)->SetAlignment(Qt::AlignHCenter);
        Grid->Images = &Images;
    }

    void Fill(int rows) {
        for (int r = 0; r < rows; ++r) {
            TSmartListItem* item = Grid->Items->Add();
            item->SetValues(0, QString("Towar %1").arg(r + 1));
            item->SetValues(1, QString("szt."));
            item->SetValues(2, TSmartListCurrency{(r + 1) * 123450});
            item->SetValues(3, 1.0 + r);
        }
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    // The row and column of the selected cell, or (-1, -1).
    std::pair<int, int> At() const {
        const TSmartListCell* cell = Selected();
        if (cell == nullptr) {
            return {-1, -1};
        }
        return {cell->GetItem()->GetIndex(), cell->GetIndex()};
    }

    TSmartListImages Images = MakeActionImages();
};

using Pos = std::pair<int, int>;

TEST(SmartListNavigation, ArrowsHomeEndSkipReadOnlyAndActionColumns) {
    TItemGrid w;
    w.Fill(3);
    w.Grid->SetFocus();
    EXPECT_EQ(w.At(), Pos(0, 0));
    ASSERT_TRUE(w.Grid->hasFocus());
    w.Key(Qt::Key_Right);
    EXPECT_EQ(w.At(), Pos(0, 2));  // the label column is read-only
    w.Key(Qt::Key_Right);
    EXPECT_EQ(w.At(), Pos(0, 3));
    w.Key(Qt::Key_Right);  // the actions column is never selected
    EXPECT_EQ(w.At(), Pos(0, 3));
    w.Key(Qt::Key_Down);
    w.Key(Qt::Key_Down);
    EXPECT_EQ(w.At(), Pos(2, 3));
    w.Key(Qt::Key_Down);
    EXPECT_EQ(w.At(), Pos(2, 3));
    w.Key(Qt::Key_Home);
    EXPECT_EQ(w.At(), Pos(2, 0));
    w.Key(Qt::Key_Home);  // nothing editable to the left
    EXPECT_EQ(w.At(), Pos(2, 0));
    w.Key(Qt::Key_End);
    EXPECT_EQ(w.At(), Pos(2, 3));
    w.Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.At(), Pos(0, 0));
    w.Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.At(), Pos(2, 3));
    w.Key(Qt::Key_Up);
    EXPECT_EQ(w.At(), Pos(1, 3));
    w.Key(Qt::Key_Left);
    EXPECT_EQ(w.At(), Pos(1, 2));
}

TEST(SmartListNavigation, TabMovesThroughTheRowsAndOutAtTheEnd) {
    TItemGrid w;
    w.Fill(2);
    int tabOuts = 0;
    int ctrlTabs = 0;
    w.Grid->OnTabOut = [&](TSmartListView*) { ++tabOuts; };
    w.Grid->OnCtrlTab = [&](TSmartListView*) { ++ctrlTabs; };
    w.Grid->SetFocus();
    const Pos expected[] = {{0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}};
    for (const Pos& pos : expected) {
        w.Key(Qt::Key_Tab);
        EXPECT_EQ(w.At(), pos);
        EXPECT_TRUE(w.Grid->hasFocus());  // the focus stays in the grid
    }
    EXPECT_EQ(tabOuts, 0);
    w.Key(Qt::Key_Tab);
    EXPECT_EQ(tabOuts, 1);
    EXPECT_EQ(w.At(), Pos(1, 3));
    w.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(ctrlTabs, 1);
}

TEST(SmartListNavigation, ShiftTabGoesBackCellByCellAndOutAtTheStart) {
    TItemGrid w;
    w.Fill(2);
    int backOuts = 0;
    w.Grid->SetFocus();
    w.Row(1)->Select(3);
    // Back over the read-only label, into the row before, also from an edit.
    const Pos expected[] = {{1, 2}, {1, 0}, {0, 3}, {0, 2}, {0, 0}};
    for (const Pos& pos : expected) {
        if (pos == Pos(0, 3)) {
            w.Key(Qt::Key_F2);
            ASSERT_TRUE(w.Cell(1, 0)->GetEditing());
        }
        w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(w.At(), pos);
        EXPECT_TRUE(w.Grid->hasFocus());
    }
    EXPECT_FALSE(w.Cell(1, 0)->GetEditing());
    // Shift+Tab on the first cell: the host's handler, else the control
    // before the grid.
    w.Grid->OnBackTabOut = [&](TSmartListView*) { ++backOuts; };
    w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(backOuts, 1);
    EXPECT_EQ(w.At(), Pos(0, 0));
    w.Grid->OnBackTabOut = nullptr;
    w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(w.Grid->hasFocus());
    // Tab with Shift held goes back too.
    w.Grid->SetFocus();
    w.Row(0)->Select(3);
    w.Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(w.At(), Pos(0, 2));
}

TEST(SmartListNavigation, TheHostMayEndTheRowsAtARowsLastCell) {
    TItemGrid w;
    w.Fill(2);
    std::vector<int> asked;
    int tabOuts = 0;
    w.Grid->OnTabOut = [&](TSmartListView*) { ++tabOuts; };
    w.Grid->OnRowTabOut = [&](TSmartListView*, TSmartListItem* row) {
        asked.push_back(row->GetIndex());
        return row->GetIndex() == 1;
    };
    w.Grid->SetFocus();
    w.Row(0)->Select(3);
    w.Key(Qt::Key_Tab);
    EXPECT_EQ(w.At(), Pos(1, 0));  // the host let it go on
    w.Row(1)->Select(3);
    w.Key(Qt::Key_Tab);
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(tabOuts, 0);  // the host ended the rows
    EXPECT_EQ(w.At(), Pos(1, 3));
}

TEST(SmartListNavigation, TypingOnAReadOnlyCellIsRefusedAndChangesNothing) {
    TItemGrid w;
    w.Fill(2);
    std::vector<TSmartListCell*> refused;
    w.Grid->OnReadOnlyTyped = [&](TSmartListCell* cell) { refused.push_back(cell); };
    w.Grid->SetFocus();
    w.Row(0)->Select(3);
    QTest::mouseClick(w.Row(0)->Bar(), Qt::LeftButton, {}, w.CellCenter(0, 1));
    ASSERT_EQ(w.At(), Pos(0, 1));
    QTest::keyClicks(w.Grid, "10");
    EXPECT_EQ(refused, (std::vector<TSmartListCell*>{w.Cell(0, 1), w.Cell(0, 1)}));
    EXPECT_EQ(w.Row(0)->GetValues(1), TSmartListValue(QString("szt.")));
    EXPECT_EQ(w.Row(0)->GetValues(3), TSmartListValue(1.0));
    EXPECT_FALSE(w.Cell(0, 1)->GetEditing());
    EXPECT_FALSE(w.Cell(0, 3)->GetEditing());
    // Enter and F2 start no edit there either.
    w.Key(Qt::Key_Return);
    w.Key(Qt::Key_F2);
    EXPECT_FALSE(w.Cell(0, 1)->GetEditing());
    EXPECT_EQ(w.At(), Pos(0, 1));
}

TEST(SmartListNavigation, TabWhileEditingCommitsAndMovesOn) {
    TItemGrid w;
    w.Fill(2);
    w.Grid->SetFocus();
    w.Key(Qt::Key_F2);
    ASSERT_TRUE(w.Cell(0, 0)->GetEditing());
    QTest::keyClicks(w.Editor(0, 0), "X");
    w.Key(Qt::Key_Tab);
    EXPECT_FALSE(w.Cell(0, 0)->GetEditing());
    EXPECT_EQ(w.At(), Pos(0, 2));
    EXPECT_EQ(w.Row(0)->GetValues(0), TSmartListValue(QString("Towar 1X")));
}

TEST(SmartListNavigation, PageKeysMoveByWhatFitsInTheBoard) {
    TItemGrid w;
    w.Fill(12);
    const int rowHeight = w.Row(0)->GetHeight();
    // A board that holds five whole rows.
    const int chrome = w.Grid->height() - w.Grid->BarBoard()->viewport()->height();
    w.Grid->setFixedHeight(chrome + 5 * rowHeight + rowHeight / 2);
    QApplication::processEvents();
    ASSERT_EQ(w.Grid->GetItemsPerPage(), 5);
    w.Grid->SetFocus();
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_PageDown);
    EXPECT_EQ(w.At(), Pos(5, 2));
    EXPECT_TRUE(w.Row(5)->GetIsInView());
    w.Key(Qt::Key_PageDown);
    w.Key(Qt::Key_PageDown);
    EXPECT_EQ(w.At(), Pos(11, 2));  // stops at the last row
    EXPECT_TRUE(w.Row(11)->GetIsInView());
    w.Key(Qt::Key_PageUp);
    EXPECT_EQ(w.At(), Pos(6, 2));
    w.Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w.At(), Pos(0, 2));
    w.Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w.At(), Pos(11, 2));
}

// The rows whose bar is shown, and the rows that reach into the board's
// visible area.
std::vector<int> ShownRows(const TSmartListView& grid) {
    std::vector<int> shown;
    for (int i = 0; i < grid.Items->GetCount(); ++i)
        if (!grid.Items->GetItems(i)->Bar()->isHidden())
            shown.push_back(i);
    return shown;
}

// ... and the selected row.
std::vector<int> RowsInSight(const TSmartListView& grid) {
    std::vector<int> rows;
    const int top = grid.VerticalScroll();
    const int bottom = top + grid.BarBoard()->viewport()->height();
    for (int i = 0; i < grid.Items->GetCount(); ++i) {
        const TSmartListItem* row = grid.Items->GetItems(i);
        if (row == grid.Items->GetSelected() ||
            (row->GetTop() < bottom && row->GetTop() + row->GetHeight() > top))
            rows.push_back(i);
    }
    return rows;
}

TEST(SmartListNavigation, OnlyTheRowsInSightAndTheSelectedRowHaveTheirBarShown) {
    TItemGrid w;
    w.Fill(60);
    const int rowHeight = w.Row(0)->GetHeight();
    const int chrome = w.Grid->height() - w.Grid->BarBoard()->viewport()->height();
    w.Grid->setFixedHeight(chrome + 5 * rowHeight + rowHeight / 2);
    QApplication::processEvents();
    const std::vector<int> first = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(RowsInSight(*w.Grid), first);
    EXPECT_EQ(ShownRows(*w.Grid), first);

    // Every way the board scrolls brings the rows in sight with it.
    w.Grid->SetFocus();
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_PageDown);
    EXPECT_EQ(w.At(), Pos(5, 2));
    EXPECT_EQ(ShownRows(*w.Grid), RowsInSight(*w.Grid));
    w.Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(w.At().first, 59);
    EXPECT_EQ(ShownRows(*w.Grid), RowsInSight(*w.Grid));
    EXPECT_TRUE(w.Row(0)->Bar()->isHidden());
    EXPECT_FALSE(w.Row(59)->Bar()->isHidden());
    w.Key(Qt::Key_PageUp);
    EXPECT_EQ(ShownRows(*w.Grid), RowsInSight(*w.Grid));
    w.Grid->SetVerticalScroll(20 * rowHeight);
    EXPECT_EQ(ShownRows(*w.Grid), (std::vector<int>{20, 21, 22, 23, 24, 25, 54}));

    // A row selected out of sight shows at once, and edits there.
    w.Grid->Items->Select(w.Row(40), 0);
    EXPECT_FALSE(w.Row(40)->Bar()->isHidden());
    w.Key(Qt::Key_F2);
    ASSERT_TRUE(w.Cell(40, 0)->GetEditing());
    EXPECT_TRUE(w.Editor(40, 0)->isVisible());
    EXPECT_TRUE(w.Editor(40, 0)->hasFocus());
    QTest::keyClicks(w.Editor(40, 0), "X");
    w.Key(Qt::Key_Return);
    EXPECT_EQ(w.Row(40)->GetValues(0), TSmartListValue(QString("Towar 41X")));
    // The row it left hides once it is out of sight.
    w.Grid->Items->Select(w.Row(20), 0);
    EXPECT_TRUE(w.Row(40)->Bar()->isHidden());
    EXPECT_FALSE(w.Row(20)->Bar()->isHidden());

    // Rows moved, added and deleted.
    w.Grid->SetVerticalScroll(0);
    w.Grid->Items->Swap(w.Row(1), w.Row(50));
    EXPECT_EQ(ShownRows(*w.Grid), (std::vector<int>{0, 1, 2, 3, 4, 5, 20}));
    w.Grid->Items->Add();
    w.Grid->Items->Delete(w.Row(2));
    w.Grid->Items->Select(w.Row(0), 0);
    EXPECT_EQ(ShownRows(*w.Grid), RowsInSight(*w.Grid));
}

// The focus goes from a cell's editor to the grid at the end of every edit:
// that repaints the edited row and the grid's frame, not the grid's whole
// area (its scroll bar, the other rows).
TEST(SmartListNavigation, AnEditsEndRepaintsItsRowAndNotTheWholeGrid) {
    TItemGrid w;
    w.Fill(12);
    QApplication::processEvents();
    QScrollBar* scrollBar = w.Grid->BarBoard()->verticalScrollBar();
    ASSERT_TRUE(scrollBar->isVisible());
    w.Grid->SetFocus();
    w.Key(Qt::Key_Down);
    w.Key(Qt::Key_F2);
    ASSERT_TRUE(w.Cell(1, 0)->GetEditing());
    QTest::keyClicks(w.Editor(1, 0), "X");
    QApplication::processEvents();

    // The widgets of the grid painted, each with the region it painted.
    struct TPaints : QObject {
        QWidget* Grid = nullptr;
        std::vector<std::pair<const QObject*, QRegion>> Painted;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && widget != nullptr &&
                (widget == Grid || Grid->isAncestorOf(widget)))
                Painted.emplace_back(watched, static_cast<QPaintEvent*>(event)->region());
            return false;
        }
    } paints;
    paints.Grid = w.Grid;
    qApp->installEventFilter(&paints);
    w.Key(Qt::Key_Return);
    QApplication::processEvents();
    qApp->removeEventFilter(&paints);
    ASSERT_TRUE(w.Grid->hasFocus());
    bool rowPainted = false;
    for (const auto& [widget, region] : paints.Painted) {
        if (widget == w.Grid) {
            EXPECT_FALSE(region.intersects(w.Grid->contentsRect())) << "the grid's whole area";
        }
        EXPECT_NE(widget, scrollBar);
        for (int i = 0; i < w.Grid->Items->GetCount(); ++i) {
            if (widget == w.Row(i)->Bar()) {
                EXPECT_EQ(i, 1);
                rowPainted = true;
            }
        }
    }
    EXPECT_TRUE(rowPainted);
}

TEST(SmartListNavigation, TypingStartsEditingAndOneCharacterReplacesTheText) {
    TItemGrid w;
    w.Fill(2);
    std::vector<TSmartListCell*> started;
    std::vector<TSmartListCell*> ended;
    w.Grid->OnStartEditing = [&](TSmartListCell* cell) { started.push_back(cell); };
    w.Grid->OnEndEditing = [&](TSmartListCell* cell) { ended.push_back(cell); };
    w.Grid->SetFocus();
    QTest::keyClicks(w.Grid, "k");
    ASSERT_TRUE(w.Cell(0, 0)->GetEditing());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], w.Cell(0, 0));
    QLineEdit* editor = w.Editor(0, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->text(), "k");
    EXPECT_EQ(editor->cursorPosition(), 1);
    QTest::keyClicks(editor, "ot");
    EXPECT_EQ(w.Row(0)->GetValues(0), TSmartListValue(QString("kot")));
    w.Key(Qt::Key_Return);
    EXPECT_FALSE(w.Cell(0, 0)->GetEditing());
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_TRUE(w.Grid->hasFocus());
    EXPECT_EQ(w.Row(0)->GetValues(0), TSmartListValue(QString("kot")));

    // A space starts editing but keeps the text.
    w.Key(Qt::Key_Down);
    QTest::keyClick(w.Grid, Qt::Key_Space);
    ASSERT_TRUE(w.Cell(1, 0)->GetEditing());
    EXPECT_EQ(w.Editor(1, 0)->text(), "Towar 2");
}

TEST(SmartListNavigation, KeysTypedInTheEditorReachTheRowEventsWithTheirColumn) {
    TItemGrid w;
    w.Fill(2);
    std::vector<std::pair<int, QChar>> pressed;
    std::vector<std::pair<int, int>> down;
    w.Grid->OnRowKeyPress = [&](TSmartListView* sender, TSmartListItem* item, int index,
                                QChar& key) {
        EXPECT_EQ(sender, w.Grid);
        EXPECT_EQ(item, w.Row(1));
        pressed.emplace_back(index, key);
        if (key == QChar('x')) {
            key = QChar();  // swallowed
        }
    };
    w.Grid->OnRowKeyDown = [&](TSmartListView*, TSmartListItem*, int index, int& key,
                               Qt::KeyboardModifiers) { down.emplace_back(index, key); };
    w.Row(1)->Select(2);
    w.Grid->setFocus();
    w.Key(Qt::Key_F2);
    EXPECT_EQ(w.Grid->Items->GetEditedCell(), w.Cell(1, 2));
    QLineEdit* editor = w.Editor(1, 2);
    editor->clear();
    QTest::keyClicks(editor, "7x");
    EXPECT_EQ(editor->text(), "7");
    w.Key(Qt::Key_Return);
    EXPECT_EQ(w.Grid->Items->GetEditedCell(), nullptr);
    // Enter ended the edit first, and still names the column it was typed in.
    ASSERT_EQ(pressed.size(), 3u);
    EXPECT_EQ(pressed[0], std::make_pair(2, QChar('7')));
    EXPECT_EQ(pressed[2], std::make_pair(2, QChar('\r')));
    ASSERT_EQ(down.size(), 3u);
    EXPECT_EQ(down[2], std::make_pair(2, int{Qt::Key_Return}));
    EXPECT_EQ(ValueToMoney(w.Row(1)->GetValues(2)), 70000);
    // Keys on the grid itself are no row keys.
    w.Key(Qt::Key_Down);
    EXPECT_EQ(down.size(), 3u);
}

TEST(SmartListNavigation, AFailingHostHandlerIsShownAndTheGridGoesOn) {
    TItemGrid w;
    w.Fill(2);
    w.Grid->OnValueChanged = [](TSmartListView*, TSmartListItem*, int) {
        throw std::runtime_error("Nie można zapisać pozycji.");
    };
    QString shown;
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        ClickBoxButton(box, QMessageBox::Ok);
    });
    w.Grid->SetFocus();
    QTest::keyClicks(w.Grid, "z");
    EXPECT_EQ(shown, QString::fromUtf8("Nie można zapisać pozycji."));
    EXPECT_EQ(w.Row(0)->GetValues(0), TSmartListValue(QString("z")));
    w.Grid->OnValueChanged = nullptr;
    QApplication::setActiveWindow(w.Window.get());
    ASSERT_TRUE(w.Cell(0, 0)->GetEditing());
    QTest::keyClick(w.Editor(0, 0), Qt::Key_Return);
    EXPECT_FALSE(w.Cell(0, 0)->GetEditing());
    QTest::keyClick(w.Grid, Qt::Key_Down);
    EXPECT_EQ(w.At(), Pos(1, 0));
}

TEST(SmartListNavigation, EscRestoresAMoneyCellsValue) {
    TUserLocaleNumbers locale(",", " ");
    TItemGrid w;
    w.Fill(1);
    w.Row(0)->Select(2);
    w.Grid->setFocus();
    w.Key(Qt::Key_Enter);
    QLineEdit* editor = w.Editor(0, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "12,345");
    editor->selectAll();
    QTest::keyClicks(editor, "99,99");
    // Taken at every keystroke, as read by the column.
    EXPECT_EQ(ValueToMoney(w.Row(0)->GetValues(2)), 999900);
    // A third decimal is more than the column keeps: refused, never rounded.
    QTest::keyClicks(editor, "9");
    const TSmartListValue typed = w.Row(0)->GetValues(2);
    const auto* number = std::get_if<TSmartListNumber>(&typed);
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->Refused());
    EXPECT_EQ(number->Text, "99,999");
    int changes = 0;
    w.Grid->OnValueChanged = [&](TSmartListView*, TSmartListItem*, int) { ++changes; };
    w.Key(Qt::Key_Escape);
    EXPECT_FALSE(w.Cell(0, 2)->GetEditing());
    EXPECT_EQ(w.Row(0)->GetValues(2), TSmartListValue(TSmartListCurrency{123450}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(w.Window->isVisible());  // Esc did not reach the window
}

// Every number column reads what is typed by its description alone, once
// per text: what the text reads as, or why it is refused, is the cell's
// value while it stands there (never a rounded or earlier value); the end
// of the edit refuses it whole, the cell editing the refused text again,
// and Escape gives the value from before.
TEST(SmartListNavigation, NumberCellsReadByTheColumnsDescription) {
    TUserLocaleNumbers locale(",", " ");
    TItemGrid w;
    TSmartListColumn* rate = w.AddColumn(dtStr, 50);
    rate->NumberField = TNumberField{0.0, 100.0, 1, TNumberUnit::Percent, TEmptyNumber::Refused};
    w.Fill(1);
    struct TCase {
        int column;
        const char* typed;
        double number;        // what the text reads as
        const char* refusal;  // or the start of why it is refused
    };
    const TCase cases[] = {
        // dtFloat of two places, dtCurr of two: more places are refused.
        {3, "", 0.0, nullptr},
        {3, "1.23", 1.23, nullptr},
        {3, "1,236", 0.0, "\"1,236\" has more decimal places than this field keeps"},
        {3, "-", 0.0, "\"-\" is not a number."},
        {3, "--5", 0.0, "\"--5\" is not a number."},
        // Two places keep an amount: beyond one, the number is too large.
        {3, "1 000 000 000 000 000", 0.0, "\"1 000 000 000 000 000\" is too large."},
        {2, "", 0.0, nullptr},
        {2, "21 474 836,48", 21474836.48, nullptr},
        {2, "-", 0.0, "\"-\" is not a number."},
        {2, "21 474 836,48 PLN", 0.0, "\"21 474 836,48 PLN\" is not a number."},
        {2, "1 000 000 000 000 000", 0.0,
         "\"1 000 000 000 000 000\" is more than the greatest value"},
        // A column's own description: a percentage of one place, not empty.
        {5, "12,5 %", 12.5, nullptr},
        {5, "12,55", 0.0, "\"12,55\" has more decimal places"},
        {5, "", 0.0, "This field is empty."},
        {5, "101", 0.0, "\"101\" is more than the greatest value"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " [" + c.typed + "]");
        TSmartListCell* cell = w.Cell(0, c.column);
        w.Row(0)->SetValues(c.column, TSmartListCurrency{30000});
        const TSmartListValue before = w.Row(0)->GetValues(c.column);
        cell->Select();
        cell->StartEditing();
        ASSERT_TRUE(cell->GetEditing());
        QLineEdit* editor = w.Editor(0, c.column);
        editor->clear();
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        const TSmartListValue typed = w.Row(0)->GetValues(c.column);
        const auto* number = std::get_if<TSmartListNumber>(&typed);
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->Typed);
        EXPECT_EQ(number->Text, QString::fromUtf8(c.typed));
        if (c.refusal == nullptr) {
            EXPECT_FALSE(number->Refused()) << number->Refusal;
            EXPECT_EQ(ValueToDouble(typed), c.number);
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_FALSE(cell->GetEditing());
            EXPECT_EQ(ValueToDouble(w.Row(0)->GetValues(c.column)), c.number);
            continue;
        }
        EXPECT_EQ(number->Refusal.rfind(c.refusal, 0), 0u) << number->Refusal;
        std::string shown;
        WhenModalShows([&shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown = box->text().toStdString();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::keyClick(editor, Qt::Key_Return);
        // Refused whole, and told why; the cell edits the refused text
        // again, its value, for the correction; Escape, without another
        // box, gives the value from before the edit.
        EXPECT_EQ(shown, number->Refusal);
        ASSERT_TRUE(cell->GetEditing());
        EXPECT_EQ(w.Editor(0, c.column)->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(ValueToText(w.Row(0)->GetValues(c.column)), QString::fromUtf8(c.typed));
        QTest::keyClick(w.Editor(0, c.column), Qt::Key_Escape);
        EXPECT_FALSE(cell->GetEditing());
        EXPECT_EQ(w.Row(0)->GetValues(c.column), before);
    }
}

TEST(SmartListNavigation, EditorTypesStoreTheirKinds) {
    TUserLocaleNumbers locale(",", " ");
    TItemGrid w;
    TSmartListColumn* count = w.AddColumn(dtInt, 50);
    TSmartListColumn* flag = w.AddColumn(dtBool, 50);
    (void)count;
    (void)flag;
    w.Fill(1);
    w.Row(0)->SetValues(6, true);
    // nmGrid shows the standard text of a boolean, not TAK/NIE.
    EXPECT_EQ(w.Cell(0, 6)->BuildValueStr(), "True");
    struct TCase {
        int column;
        const char* typed;
        TSmartListValue stored;  // while the text stands in the editor
    };
    const TCase cases[] = {
        {5, "", int32_t{0}},        {5, "-5", int32_t{-5}},         {5, "1 234", int32_t{1234}},
        {6, "NIE", QString("NIE")}, {0, "Towar", QString("Towar")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + c.typed);
        TSmartListCell* cell = w.Cell(0, c.column);
        w.Row(0)->SetValues(c.column, int32_t{3});
        cell->Select();
        cell->StartEditing();
        ASSERT_TRUE(cell->GetEditing());
        QLineEdit* editor = w.Editor(0, c.column);
        editor->clear();
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        EXPECT_EQ(w.Row(0)->GetValues(c.column), c.stored);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(cell->GetEditing());
        EXPECT_EQ(w.Row(0)->GetValues(c.column), c.stored);
    }
}

// A dtInt cell refuses what is no whole number of 32 bits where it is
// typed, told why, the text kept for the correction; Escape gives back the
// value from before the edit. Nothing is read as some other number.
TEST(SmartListNavigation, AnIntegerCellRefusesWhatIsNoWholeNumberOf32Bits) {
    TUserLocaleNumbers locale(",", " ");
    TItemGrid w;
    w.AddColumn(dtInt, 50);
    w.Fill(1);
    for (const char* typed : {"1 234 szt.", "99999999999", "--5", "12,5"}) {
        SCOPED_TRACE(typed);
        TSmartListCell* cell = w.Cell(0, 5);
        w.Row(0)->SetValues(5, int32_t{3});
        cell->Select();
        cell->StartEditing();
        ASSERT_TRUE(cell->GetEditing());
        QLineEdit* editor = w.Editor(0, 5);
        editor->clear();
        QTest::keyClicks(editor, QString::fromUtf8(typed));
        const TSmartListValue value = w.Row(0)->GetValues(5);
        const auto* refusal = std::get_if<TSmartListNumber>(&value);
        ASSERT_NE(refusal, nullptr);
        EXPECT_TRUE(refusal->Refused());
        std::string shown;
        WhenModalShows([&shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown = box->text().toStdString();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(shown, refusal->Refusal);
        ASSERT_TRUE(cell->GetEditing());
        EXPECT_EQ(w.Editor(0, 5)->text(), QString::fromUtf8(typed));
        QTest::keyClick(w.Editor(0, 5), Qt::Key_Escape);
        EXPECT_FALSE(cell->GetEditing());
        EXPECT_EQ(w.Row(0)->GetValues(5), TSmartListValue(int32_t{3}));
    }
}

TEST(SmartListNavigation, ClicksSelectAndStartEditingAndLeavingEndsIt) {
    TItemGrid w;
    w.Fill(3);
    TSmartListBar* bar = w.Row(1)->Bar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, w.CellCenter(1, 2));
    EXPECT_EQ(w.At(), Pos(1, 2));
    EXPECT_TRUE(w.Grid->hasFocus());
    EXPECT_FALSE(w.Cell(1, 2)->GetEditing());
    // A click on a read-only cell makes it current, and starts no edit.
    QTest::mouseClick(bar, Qt::LeftButton, {}, w.CellCenter(1, 1));
    EXPECT_EQ(w.At(), Pos(1, 1));
    QTest::mouseClick(bar, Qt::LeftButton, {}, w.CellCenter(1, 1));
    EXPECT_FALSE(w.Cell(1, 1)->GetEditing());
    QTest::mouseClick(bar, Qt::LeftButton, {}, w.CellCenter(1, 2));
    EXPECT_EQ(w.At(), Pos(1, 2));
    EXPECT_FALSE(w.Cell(1, 2)->GetEditing());
    QTest::mouseClick(bar, Qt::LeftButton, {}, w.CellCenter(1, 2));
    EXPECT_TRUE(w.Cell(1, 2)->GetEditing());

    // Leaving the grid ends the edit without taking the focus back.
    w.Outside->setFocus();
    EXPECT_FALSE(w.Cell(1, 2)->GetEditing());
    EXPECT_TRUE(w.Outside->hasFocus());

    TSmartListBar* third = w.Row(2)->Bar();
    QTest::mouseDClick(third, Qt::LeftButton, {}, w.CellCenter(2, 0));
    EXPECT_EQ(w.At(), Pos(2, 0));
    EXPECT_TRUE(w.Cell(2, 0)->GetEditing());
    // Selecting another cell ends the edit.
    w.Row(0)->Select(0);
    EXPECT_FALSE(w.Cell(2, 0)->GetEditing());
}

// The pause between wheel steps is the window system's, read from the
// events' own time stamps: no clock of the program is asked.
TEST(SmartListNavigation, WheelStepsWithinFiftyMillisecondsAreDropped) {
    TItemGrid w;
    w.Fill(4);
    w.Grid->SetFocus();
    // Sent to a row's bar and to the grid's board, which both step.
    auto wheel = [&](int delta, uint64_t stamp, bool onBoard = false) {
        QWidget* target = onBoard ? w.Grid->BarBoard()->viewport() : w.Row(0)->Bar();
        const QPointF at(10, 5);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        event.setTimestamp(stamp);
        QApplication::sendEvent(target, &event);
    };
    struct TStep {
        int delta;
        uint64_t stamp;
        bool onBoard;
        Pos at;
    };
    const TStep steps[] = {
        {-120, 4000000000u, false, Pos(1, 0)},
        {-120, 4000000020u, false, Pos(1, 0)},  // too soon
        {-120, 4000000049u, true, Pos(1, 0)},   // still too soon
        {-120, 4000000060u, true, Pos(2, 0)},
        {120, 4000000120u, false, Pos(1, 0)},
        // The window system's clock started over: a pause, not too soon.
        {-120, 5, false, Pos(2, 0)},
        // Without a stamp (made by the program) every step moves.
        {-120, 0, false, Pos(3, 0)},
        {120, 0, false, Pos(2, 0)},
    };
    for (const TStep& step : steps) {
        wheel(step.delta, step.stamp, step.onBoard);
        EXPECT_EQ(w.At(), step.at) << "at " << step.stamp;
    }
}

TEST(SmartListNavigation, ActionButtonsMoveAndDeleteAfterTheQuestion) {
    TItemGrid w;
    w.Fill(3);
    w.Grid->ConfirmDelete = true;
    TSmartListCell* actions = w.Cell(0, 4);
    ASSERT_NE(actions->DownButton(), nullptr);
    ASSERT_NE(actions->UpButton(), nullptr);
    ASSERT_NE(actions->DeleteButton(), nullptr);
    // Three buttons centred in the 80-pixel column.
    const int size = actions->UpButton()->width();
    EXPECT_EQ(actions->UpButton()->x(), actions->Left + (80 - 3 * size) / 2);
    EXPECT_EQ(actions->DownButton()->x(), actions->UpButton()->x() + size);

    TSmartListItem* first = w.Row(0);
    QTest::mouseClick(actions->DownButton(), Qt::LeftButton);
    EXPECT_EQ(w.Row(1), first);

    QString asked;
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        ClickBoxButton(box, QMessageBox::No);
    });
    QTest::mouseClick(first->GetCell(4)->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(asked, QString::fromUtf8("Na pewno usunąć rekord?"));
    EXPECT_EQ(w.Grid->Items->GetCount(), 3);

    WhenModalShows([](QWidget* modal) {
        ClickBoxButton(qobject_cast<QMessageBox*>(modal), QMessageBox::Yes);
    });
    QTest::mouseClick(first->GetCell(4)->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(w.Grid->Items->GetCount(), 2);
    EXPECT_EQ(w.Grid->Items->GetItemIndex(first), -1);
    QApplication::processEvents();  // the deleted row's widgets go
}

TEST(SmartListNavigation, DrawHookWithoutDefaultDrawLeavesNoText) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr, 120);
    TSmartListItem* item = w.Grid->Items->Add();
    item->SetValues(0, QString("WWWWWWWW"));
    int calls = 0;
    w.Grid->OnDrawCell = [&](TSmartListView*, TSmartListItem* row, int column, const QString& text,
                             const QRect& rect, bool& defaultDraw) {
        EXPECT_FALSE(defaultDraw);
        EXPECT_EQ(row, item);
        EXPECT_EQ(column, 0);
        EXPECT_EQ(text, "WWWWWWWW");
        EXPECT_EQ(rect.width(), 120);
        ++calls;
    };
    const QImage blank = item->Bar()->grab().toImage();
    EXPECT_GT(calls, 0);
    const QColor base = item->Bar()->palette().color(QPalette::Base);
    const QColor line = item->Bar()->palette().color(QPalette::Button);
    for (int y = 0; y < blank.height() - 1; ++y) {
        for (int x = 0; x < 119; ++x) {
            ASSERT_EQ(blank.pixelColor(x, y), base) << x << "," << y;
        }
    }
    EXPECT_EQ(blank.pixelColor(10, blank.height() - 1), line);
    EXPECT_EQ(blank.pixelColor(119, 3), line);

    // A handler that asks for the default drawing gets the text, in its own
    // colour.
    w.Grid->OnDrawCell = [&](TSmartListView*, TSmartListItem* row, int, const QString&,
                             const QRect& rect, bool& defaultDraw) {
        row->GetCanvas()->BrushColor = QColor(255, 255, 200);
        row->GetCanvas()->FillRect(rect);
        row->GetCanvas()->FontColor = QColor(128, 0, 0);
        defaultDraw = true;
    };
    const QImage drawn = item->Bar()->grab().toImage();
    bool maroon = false;
    for (int y = 0; y < drawn.height() && !maroon; ++y) {
        for (int x = 0; x < 119 && !maroon; ++x) {
            maroon = drawn.pixelColor(x, y) == QColor(128, 0, 0);
        }
    }
    EXPECT_TRUE(maroon);
    EXPECT_EQ(drawn.pixelColor(1, 1), QColor(255, 255, 200));
}

TEST(SmartListNavigation, WithoutHeadersTheBoardStartsAtTheTop) {
    TGridWindow w(nmGrid);
    w.AddColumn(dtStr);
    const int withHeader = w.Grid->BarBoard()->y();
    w.Grid->SetShowColumnHeaders(false);
    EXPECT_EQ(w.Grid->Columns->Header(), nullptr);
    EXPECT_EQ(w.Grid->BarBoard()->y(), withHeader - 25);
    EXPECT_EQ(w.Grid->BarBoard()->y(), w.Grid->contentsRect().top());
}

TEST(SmartListNavigation, HeaderDragResizesTheColumnAndItsCells) {
    TItemGrid w;
    w.Fill(2);
    QHeaderView* header = w.Grid->Columns->Header();
    ASSERT_NE(header, nullptr);
    header->resizeSection(0, 200);  // as a drag of the section's edge does
    EXPECT_EQ(w.Grid->Columns->GetColumns(0)->GetWidth(), 200);
    EXPECT_EQ(w.Cell(1, 1)->Left, 200);
}

TEST(SmartListNavigation, Screenshots) {
    TUserLocaleNumbers locale(",", " ");
    TItemGrid w;
    w.Fill(4);
    w.Grid->SetFocus();
    w.Key(Qt::Key_Down);
    w.Key(Qt::Key_Right);
    EXPECT_EQ(w.At(), Pos(1, 2));
    const QString selected = SaveScreenshot(w.Window.get(), "grid_selected_cell");
    EXPECT_FALSE(QImage(selected).isNull());
    w.Key(Qt::Key_F2);
    QTest::keyClicks(w.Editor(1, 2), "0");
    const QString edited = SaveScreenshot(w.Window.get(), "grid_edited_cell");
    EXPECT_FALSE(QImage(edited).isNull());
}

}  // namespace
