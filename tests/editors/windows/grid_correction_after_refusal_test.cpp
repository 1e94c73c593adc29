// After the item grid refuses a value, or asks about one and the answer is
// to correct it, the cursor is still in that cell with the value typed
// selected: the correction typed at once replaces it there, and never lands
// in the cell Tab would have gone to.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/editors_registration.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_value.h"
#include "lists/grid/smart_list_view.h"
#include "model/regular_invoice.h"
#include "sale_document_builders.h"

namespace {

// Answers every box with Enter, its default (for a question: correct the
// value), as a user does who reads and goes on; notes the texts.
class TEnterOnBoxes {
  public:
    TEnterOnBoxes() {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            Texts.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        });
        FTimer.start();
    }
    std::vector<std::string> Texts;

  private:
    QTimer FTimer;
};

class GridCorrectionAfterRefusal : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterEditorWindows();
        Settings().GridNavigationHint = false;
        document = NewInvoice(u"FV/7/2026");
        auto window = std::make_unique<TRegularInvoiceWnd>();
        window->GivenObject = document.get();
        window->StoredId = 0;
        window->SetMode(2);
        grid = window->ProductsGridFrame;
        editor = std::move(window);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }
    void TearDown() override {
        editor.reset();
        document.reset();
        EditorTest::TearDown();
    }

    TSmartListItem* FirstRow() const { return grid->List->Items->GetItems(0); }
    TRegInvoiceRecord& Line() const {
        return *static_cast<TRegInvoiceRecord*>(
            static_cast<TRegularInvoice&>(*document).GetRecords()->GetActiveItem(0));
    }

    // Types `text` over the cell and presses Tab, as a user moving on does;
    // after the box, types `correction` at once and Enter, into whatever
    // has the focus. Returns the boxes' texts.
    std::vector<std::string> TypeThenCorrect(int column, const QString& text,
                                             const QString& correction) {
        grid->List->setFocus();
        grid->List->Items->Select(FirstRow(), column);
        QTest::keyClick(grid->List, Qt::Key_Return);
        auto* edit = qobject_cast<QLineEdit*>(FirstRow()->GetCell(column)->Editor());
        EXPECT_NE(edit, nullptr);
        if (edit == nullptr)
            return {};
        edit->selectAll();
        QTest::keyClicks(edit, text);
        TEnterOnBoxes boxes;
        QTest::keyClick(edit, Qt::Key_Tab);
        // The box was answered before Tab's key press came back; what the
        // user types now goes where the window's focus is.
        QApplication::setActiveWindow(editor.get());
        QWidget* focus = editor->focusWidget();
        EXPECT_NE(focus, nullptr);
        if (focus != nullptr) {
            QTest::keyClicks(focus, correction);
            QTest::keyClick(editor->focusWidget(), Qt::Key_Return);
        }
        QApplication::processEvents();
        return boxes.Texts;
    }

    std::unique_ptr<TBasicDataObject> document;
    std::unique_ptr<QWidget> editor;
    TProductsGridFrame* grid = nullptr;
};

TEST_F(GridCorrectionAfterRefusal, TheCorrectionTypedAtOnceLandsInTheRefusedCell) {
    TProduct& product = *Line().GetProduct();
    ASSERT_EQ(product.NetPrice.GetValue(), 1000000);
    ASSERT_EQ(product.TaxRate.GetValue(), 23.0);
    struct TCase {
        const char* what;
        int column;
        const char* typed;
        const char* correction;
    };
    const TCase cases[] = {
        // Refusals; the cell after the quantity is the net price's, after
        // the net price the rate's, after the rate the gross price's.
        {"a quantity that is no number", grid->ColQuantity, "abc", "7"},
        {"a price of five decimals", grid->ColNetPrice, "1,23456", "250"},
        {"a rate beyond 100 %", grid->ColRate, "1234", "8"},
        {"a negative rate", grid->ColRate, "-7", "5"},
        // A question answered "correct it" (the default).
        {"a rate none of the program's", grid->ColRate, "9,5", "23"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> boxes = TypeThenCorrect(c.column, c.typed, c.correction);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes.front().find(c.typed), std::string::npos) << boxes.front();
        if (c.column == grid->ColQuantity) {
            EXPECT_EQ(Line().GetQuantity()->Quantity.GetValue(), 7.0);
            EXPECT_EQ(product.NetPrice.GetValue(), 1000000);
        }
        if (c.column == grid->ColNetPrice) {
            EXPECT_EQ(product.NetPrice.GetValue(), 2500000);
            EXPECT_EQ(product.TaxRate.GetValue(), 23.0);
            EXPECT_EQ(product.GrossPrice.GetValue(), 3075000);
        }
        if (c.column == grid->ColRate) {
            EXPECT_EQ(product.TaxRate.GetValue(), std::stod(c.correction));
            // The gross price took nothing typed: the net price stays the base.
            EXPECT_EQ(product.CalcBy.GetValue(), kBasisNet);
            EXPECT_EQ(product.NetPrice.GetValue(), 2500000);
        }
    }
}

}  // namespace
