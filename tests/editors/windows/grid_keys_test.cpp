// The item grid of every sales editor from the keyboard and the mouse:
// Shift+Tab goes back cell by cell as Tab goes forward, Tab past a line
// without a product leaves the grid and leaves no empty line behind, a
// click makes the clicked cell current (a read-only one too, which refuses
// typing where the user sees it).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/daily_report_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/rr_invoice_wnd.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_value.h"
#include "lists/grid/smart_list_view.h"
#include "model/daily_report.h"
#include "model/receipt.h"
#include "model/rr_invoice.h"
#include "platform/translation/lookup.h"
#include "sale_document_builders.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class GridKeys : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The grid's one-time navigation hint would take the focus.
        Settings().GridNavigationHint = false;
    }
    void TearDown() override {
        editor.reset();
        document.reset();
        EditorTest::TearDown();
    }

    template <class TEditor>
    void Open(std::unique_ptr<TBasicDataObject> object) {
        document = std::move(object);
        auto window = std::make_unique<TEditor>(TestWindowServices());
        window->GivenObject = document.get();
        window->StoredId = 0;
        window->SetMode(2);
        grid = window->ProductsGridFrame;
        editor = std::move(window);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }
    void OpenInvoice() { Open<TRegularInvoiceWnd>(NewInvoice(u"FV/1/12/2026")); }

    TSmartListView* List() const { return grid->List; }
    TSmartListItem* Row(int row) const { return List()->Items->GetItems(row); }
    int Rows() const { return List()->Items->GetCount(); }
    // "row:column" of the selected cell; "-" without one.
    std::string Current() const {
        TSmartListCell* cell = List()->Items->GetSelectedCell();
        if (cell == nullptr)
            return "-";
        return std::to_string(cell->GetItem()->GetIndex()) + ":" + std::to_string(cell->GetIndex());
    }
    QString Cell(int row, int column) const { return ValueToText(Row(row)->GetValues(column)); }
    // Presses the key on whatever has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // The first editable cell of the first row selected, the grid focused.
    void EnterGrid() {
        List()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (List()->Items->GetSelectedCell() == nullptr)
            List()->Items->Select(Row(0), grid->ColName);
        ASSERT_NE(List()->Items->GetSelectedCell(), nullptr);
    }
    // A click on the middle of the cell, as the mouse gives it.
    void ClickCell(int row, int column) {
        TSmartListCell* cell = Row(row)->GetCell(column);
        QWidget* bar = Row(row)->Bar();
        const QPoint at(cell->Left + cell->Column()->GetWidth() / 2, bar->height() / 2);
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    static std::string FocusedName() {
        QWidget* widget = QApplication::focusWidget();
        return widget != nullptr ? widget->objectName().toStdString() : "(none)";
    }

    std::unique_ptr<TBasicDataObject> document;
    std::unique_ptr<QWidget> editor;
    TProductsGridFrame* grid = nullptr;
};

TEST_F(GridKeys, ShiftTabGoesBackCellByCellAsTabGoesForward) {
    OpenInvoice();
    EnterGrid();
    List()->Items->Select(Row(0), grid->ColName);
    int editable = 0;
    for (int i = 0; i < Row(0)->GetCellCount(); ++i)
        editable += Row(0)->GetCell(i)->GetCanSelect() ? 1 : 0;
    ASSERT_GE(editable, 4);
    // Forward into the second line, noting each cell.
    const int presses = editable + 1;
    std::vector<std::string> forward{Current()};
    for (int i = 0; i < presses; ++i) {
        Press(Qt::Key_Tab);
        forward.push_back(Current());
    }
    ASSERT_EQ(forward.back().substr(0, 2), "1:") << "Tab reaches the second line";
    // Back the same way, cell by cell, also from a cell being edited.
    std::vector<std::string> backward{Current()};
    for (int i = 0; i < presses; ++i) {
        if (i == 3) {
            Press(Qt::Key_F2);
            ASSERT_TRUE(List()->Items->GetSelectedCell()->GetEditing());
        }
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        backward.push_back(Current());
    }
    EXPECT_EQ(std::vector<std::string>(backward.rbegin(), backward.rend()), forward);
    EXPECT_EQ(Current(), "0:" + std::to_string(grid->ColName));
    // Before the first cell Shift+Tab leaves the grid for the control
    // before it: the pick button beside the purchaser's VAT ID.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(List()->hasFocus());
    EXPECT_EQ(FocusedName(), "SBNIP");
}

TEST_F(GridKeys, WhatIsTypedAfterShiftTabLandsInTheCellShiftTabReached) {
    OpenInvoice();
    EnterGrid();
    TProduct& product =
        *static_cast<TRegInvoiceRecordBase*>(static_cast<TBasicDataObject*>(Row(0)->Data))
             ->GetProduct();
    const Money gross = product.GrossPrice.GetValue();
    List()->Items->Select(Row(0), grid->ColGrossPrice);
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
    TSmartListCell* reached = List()->Items->GetSelectedCell();
    ASSERT_NE(reached, nullptr);
    ASSERT_LT(reached->GetIndex(), grid->ColGrossPrice);
    const int column = reached->GetIndex();
    QTest::keyClicks(List(), "7");
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(0, column), "7");
    EXPECT_EQ(product.GrossPrice.GetValue(), gross);
}

// The four editors that share the item grid, by number.
class GridKeysByEditor : public GridKeys, public ::testing::WithParamInterface<int> {};

TEST_P(GridKeysByEditor, TabPastALineWithoutAProductLeavesTheGridAndNoEmptyLineStays) {
    switch (GetParam()) {
        case 0:
            OpenInvoice();
            break;
        case 1:
            Open<TReceiptWnd>(NewReceipt(u"PA/1/2026"));
            break;
        case 2:
            Open<TRRInvoiceWnd>(NewRRInvoice(u"RR/1/2026"));
            break;
        default:
            Open<TDailyReportWnd>(NewReport(u"RD/1/2026"));
            break;
    }
    EnterGrid();
    const int lines = Rows();
    ASSERT_GE(lines, 1);
    // Tab through every cell of every line: past the last line a new empty
    // line comes, and Tab walks it too.
    List()->Items->Select(Row(0), grid->ColName);
    int presses = 0;
    while (List()->hasFocus() && presses < 200) {
        Press(Qt::Key_Tab);
        ++presses;
    }
    ASSERT_LT(presses, 200) << "Tab never left the grid";
    // Past the new line without a product the focus went on to the
    // controls after the grid, and the empty line went.
    EXPECT_EQ(Rows(), lines);
    const std::string focused = FocusedName();
    EXPECT_TRUE(focused == "BAddEmpty" || focused == "CBFlagZeroRate") << focused;
    SaveScreenshot(editor.get(), QString("grid_keys_tab_out_%1").arg(GetParam()));

    // Ctrl+Tab leaves from any cell, and takes an added empty line along.
    grid->BAddEmpty->click();
    ASSERT_EQ(Rows(), lines + 1);
    EnterGrid();
    List()->Items->Select(Row(Rows() - 1), grid->ColName);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(List()->hasFocus());
    EXPECT_EQ(Rows(), lines);
}

std::string GridEditorName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"Vat", "Receipt", "RR", "DailyReport"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Editors, GridKeysByEditor, ::testing::Values(0, 1, 2, 3), GridEditorName);

TEST_F(GridKeys, TabOnANamedLastLineStillAddsALine) {
    OpenInvoice();
    EnterGrid();
    const int lines = Rows();
    List()->Items->Select(Row(lines - 1), grid->ColName);
    while (List()->Items->GetSelectedCell()->GetItem()->GetIndex() == lines - 1)
        Press(Qt::Key_Tab);
    EXPECT_EQ(Rows(), lines + 1);
    EXPECT_TRUE(List()->hasFocus());
    EXPECT_EQ(Current(), std::to_string(lines) + ":" + std::to_string(grid->ColName));
}

TEST_F(GridKeys, AClickMakesAReadOnlyCellCurrentAndTypingThereChangesNothing) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/12/2026");
    // A discount on the whole document: the lines' discount cells are
    // computed.
    invoice->GetInvoiceData()->DiscountType = kDiscountDocument;
    invoice->GetInvoiceData()->Discount = 0.1;
    Open<TRegularInvoiceWnd>(std::move(invoice));
    ASSERT_GE(grid->ColDiscount, 0);
    ASSERT_FALSE(Row(0)->GetCell(grid->ColDiscount)->GetEditable());
    auto* line = static_cast<TRegInvoiceRecordBase*>(static_cast<TBasicDataObject*>(Row(0)->Data));

    ClickCell(0, grid->ColQuantity);
    EXPECT_EQ(Current(), "0:" + std::to_string(grid->ColQuantity));
    QTest::keyClicks(QApplication::focusWidget(), "2");
    Press(Qt::Key_Return);
    ASSERT_EQ(line->GetQuantity()->Quantity.GetValue(), 2.0);
    const QString discount = Cell(0, grid->ColDiscount);

    ClickCell(0, grid->ColDiscount);
    EXPECT_EQ(Current(), "0:" + std::to_string(grid->ColDiscount));
    QTest::keyClicks(QApplication::focusWidget(), "10");
    QApplication::processEvents();
    EXPECT_EQ(line->GetQuantity()->Quantity.GetValue(), 2.0);
    EXPECT_EQ(Cell(0, grid->ColQuantity), "2");
    EXPECT_EQ(Cell(0, grid->ColDiscount), discount);
    EXPECT_FALSE(Row(0)->GetCell(grid->ColDiscount)->GetEditing());
    // The refusal is said beside the cell.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(),
              QString::fromStdU16String(GLS_LngStrW("PRODUCTSGRIDFRAME", "ReadOnlyCell")));
    SaveScreenshot(editor.get(), "grid_keys_read_only_cell");
    // Tab goes on from the read-only cell to the next editable one.
    Press(Qt::Key_Tab);
    TSmartListCell* next = List()->Items->GetSelectedCell();
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->GetIndex(), grid->ColDiscount);
    EXPECT_TRUE(next->GetEditable());
}

}  // namespace
