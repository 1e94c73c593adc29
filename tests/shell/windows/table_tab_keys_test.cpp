// A table that moves between its cells by Tab lets go at its ends: Tab at
// its last cell and Shift+Tab at its first go on to the next control, also
// from a cell being edited, which keeps what was typed. (The toolkit's own
// table goes round its cells for ever.) The aids are the program's
// application's, as in the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class TableTabKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName("Before");
        table = new QTableWidget(2, 2, &window);
        table->setObjectName("Table");
        table->setTabKeyNavigation(true);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                table->setItem(row, column,
                               new QTableWidgetItem(QString("%1%2").arg(row).arg(column)));
        after = new QLineEdit(&window);
        after->setObjectName("After");
        layout->addWidget(before);
        layout->addWidget(table);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QLineEdit* before = nullptr;
    QTableWidget* table = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(TableTabKeys, TabWalksTheCellsAndLeavesAtTheLast) {
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentCell(0, 0);
    const std::pair<int, int> cells[] = {{0, 1}, {1, 0}, {1, 1}};
    for (const auto& [row, column] : cells) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), table);
        EXPECT_EQ(table->currentRow(), row);
        EXPECT_EQ(table->currentColumn(), column);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Back in from the control after it, Shift+Tab walks back and leaves at
    // the first cell.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), table);
    table->setCurrentCell(0, 1);
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(table->currentColumn(), 0);
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(TableTabKeys, TabFromTheLastCellBeingEditedKeepsWhatWasTypedAndLeaves) {
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentCell(1, 1);
    table->editItem(table->item(1, 1));
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "nowy");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(table->item(1, 1)->text().toStdString(), "nowy");
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
}

}  // namespace
