// The item grid of every sales-document editor, opened for the first time at
// the editor's default size: its columns fill the width the rows are shown
// in, no caption is cut, and the grid does not scroll sideways. The same when
// the window grows or shrinks afterwards.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "editors/correction_invoice_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "model/correction_invoice.h"
#include "model/margin_invoice.h"
#include "model/receipt.h"
#include "platform/translation/language_registry.h"
#include "sale_document_builders.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "support/comma_locale.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class EditorGridWidth : public EditorTest {
  protected:
    static void UseLanguage(int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
    }

    // Shows the editor at its default size and checks its grid.
    static void ExpectGridFills(TInvoiceBaseWnd& editor, TProductsGridFrame& grid,
                                const QString& screenshot) {
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        QApplication::processEvents();
        ExpectColumnsFill(grid);
        // At its default size the window has room for the whole grid.
        EXPECT_FALSE(grid.List->BarBoard()->horizontalScrollBar()->isVisible());
        SaveScreenshot(&editor, screenshot);

        for (const QSize size : {editor.size() + QSize(300, 0), editor.size() - QSize(120, 0)}) {
            SCOPED_TRACE(size.width());
            editor.resize(size);
            QApplication::processEvents();
            ExpectColumnsFill(grid);
        }
    }

    // The columns fill the width the rows are shown in, none narrower than
    // its caption and its values need; only when those alone need more than
    // that width does the grid scroll sideways, each column then at its
    // least.
    static void ExpectColumnsFill(TProductsGridFrame& grid) {
        TSmartListView* list = grid.List;
        QHeaderView* header = list->Columns->Header();
        ASSERT_NE(header, nullptr);
        const int count = list->Columns->GetCount();
        ASSERT_GT(count, 4);
        int sum = 0;
        int needed = 0;
        for (int i = 0; i < count; ++i) {
            TSmartListColumn* column = list->Columns->GetColumns(i);
            sum += column->GetWidth();
            needed += std::max(grid.CaptionWidth(i), grid.ValuesWidth(i));
            EXPECT_EQ(header->sectionSize(i), column->GetWidth()) << i;
            if (!column->GetCaption().isEmpty()) {
                // The header's own measure of what its caption needs.
                EXPECT_GE(column->GetWidth(), header->sectionSizeHint(i))
                    << column->GetCaption().toStdString();
            }
            EXPECT_GE(column->GetWidth(), grid.ValuesWidth(i)) << i;
        }
        const int room = list->BarBoard()->viewport()->width();
        if (needed > room) {
            EXPECT_EQ(sum, needed);
            EXPECT_TRUE(list->BarBoard()->horizontalScrollBar()->isVisible());
            return;
        }
        EXPECT_EQ(sum, room);
        EXPECT_FALSE(list->BarBoard()->horizontalScrollBar()->isVisible());
        // The last caption, painted: the header's right end holds it whole.
        const QString last = list->Columns->GetColumns(count - 1)->GetCaption();
        EXPECT_LE(header->sectionViewportPosition(count - 1) + header->sectionSize(count - 1),
                  header->viewport()->width())
            << last.toStdString();
    }

    std::unique_ptr<TCrtInvoice> NewCorrection() {
        std::unique_ptr<TCrtInvoice> correction(
            static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
        correction->IsNew = true;
        TBasicDocumentData& data = *correction->GetData();
        data.Number = u"FK/1/2026";
        data.IssueDate = kToday;
        data.Currency = 1u;
        // Net, gross and both prices: the widest grid.
        correction->GetInvoiceData()->CalcMode = 3u;
        correction->GetInvoiceData()->VatDate = kToday - 5;
        FillSeller(*data.GetIssuer());
        data.GetRecipient()->Name = u"Sklep Pod Lipą";
        correction->GetCorrectedData()->Number = u"FV/9/2026";
        auto* line = static_cast<TCrtInvoiceRecord*>(correction->GetRecords()->AddNew());
        line->IsNew = true;
        InitCrtInvoiceRecord(Settings(), *line, nullptr, correction.get());
        return correction;
    }

    std::unique_ptr<TMarginInvoice> NewMargin() {
        auto invoice = std::unique_ptr<TMarginInvoice>(static_cast<TMarginInvoice*>(
            CreateDataObject(ObjectType::kMarginInvoice, false).release()));
        TBasicDocumentData& data = *invoice->GetData();
        data.Kind = 9u;
        data.Number = u"VM/1/2026";
        data.Currency = 1u;
        FillSeller(*data.GetIssuer());
        data.GetRecipient()->Name = u"Antykwariat Pod Lipą";
        auto* line = static_cast<TMarginInvoiceRecord*>(invoice->GetRecords()->AddNew());
        line->IsNew = true;
        line->GetProduct()->Name = u"Komoda";
        return invoice;
    }
};

TEST_F(EditorGridWidth, EveryEditorsGridFillsItsWidthTheFirstTimeInBothLanguages) {
    for (const int language : {translation::kLangPolish, translation::kLangEnglish}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        const QString suffix = language == translation::kLangPolish ? "_pl" : "_en";
        {
            SCOPED_TRACE("VAT invoice");
            std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/2026");
            TRegularInvoiceWnd editor(TestWindowServices());
            editor.GivenObject = invoice.get();
            editor.SetMode(2);
            ExpectGridFills(editor, *editor.ProductsGridFrame, "grid_width_vat" + suffix);
            editor.reject();
        }
        {
            SCOPED_TRACE("margin invoice");
            std::unique_ptr<TMarginInvoice> invoice = NewMargin();
            TMarginInvoiceWnd editor(TestWindowServices());
            editor.GivenObject = invoice.get();
            editor.SetMode(2);
            ExpectGridFills(editor, *editor.ProductsGridFrame, "grid_width_margin" + suffix);
            editor.reject();
        }
        {
            SCOPED_TRACE("correction");
            std::unique_ptr<TCrtInvoice> correction = NewCorrection();
            TCrtInvoiceWnd editor(TestWindowServices());
            editor.GivenObject = correction.get();
            editor.SetMode(2);
            ExpectGridFills(editor, *editor.ProductsGridFrame, "grid_width_correction" + suffix);
            editor.reject();
        }
        {
            SCOPED_TRACE("receipt");
            std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/1/2026");
            TReceiptWnd editor(TestWindowServices());
            editor.GivenObject = receipt.get();
            editor.SetMode(2);
            ExpectGridFills(editor, *editor.ProductsGridFrame, "grid_width_receipt" + suffix);
            editor.reject();
        }
    }
}

// Types `text` into the cell of the grid's first row (the after row of a
// correction's first line), as a user does: the cell edits, takes the text
// and Enter ends the edit.
void TypeIntoCell(TProductsGridFrame& grid, int row, int column, const QString& text) {
    TSmartListView* list = grid.List;
    TSmartListItem* item = list->Items->GetItems(row);
    list->setFocus();
    list->Items->Select(item, column);
    QTest::keyClick(list, Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(item->GetCell(column)->Editor());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->insert(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The cells of the grid that show their values cut: every column but the
// name's shows its widest value whole.
std::vector<std::string> CutValues(TProductsGridFrame& grid) {
    std::vector<std::string> cut;
    TSmartListView* list = grid.List;
    for (int row = 0; row < list->Items->GetCount(); ++row)
        for (int column = 0; column < list->Columns->GetCount(); ++column) {
            const TSmartListCell* cell = list->Items->GetItems(row)->GetCell(column);
            if (column == grid.ColName || cell == nullptr)
                continue;
            if (list->Columns->GetColumns(column)->GetWidth() < cell->WidthShowingWhole())
                cut.push_back(list->Columns->GetColumns(column)->GetCaption().toStdString() +
                              ": \"" + cell->BuildValueStr().toStdString() + "\"");
        }
    return cut;
}

// The largest quantity and the largest price a line takes, typed into a
// line of each editor's grid: every number column widens to show its value
// whole (the grid then scrolls sideways), none shows "999 999…".
TEST_F(EditorGridWidth, EveryColumnShowsItsLargestValueWhole) {
    TCommaLocale comma;
    const auto check = [](TInvoiceBaseWnd& editor, TProductsGridFrame& grid, int row,
                          const QString& screenshot) {
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        QApplication::processEvents();
        // The price the line is typed in: net where the grid has it.
        const TSmartListCell* net = grid.ColNetPrice >= 0
                                        ? grid.List->Items->GetItems(row)->GetCell(grid.ColNetPrice)
                                        : nullptr;
        const int price =
            net != nullptr && net->GetEditable() ? grid.ColNetPrice : grid.ColGrossPrice;
        const struct {
            const char* quantity;
            const char* price;
        } lines[] = {{"999999999,9999", "1"}, {"1", "99999999999,9999"}};
        for (const auto& line : lines) {
            SCOPED_TRACE(line.quantity);
            TypeIntoCell(grid, row, grid.ColQuantity, line.quantity);
            TypeIntoCell(grid, row, price, line.price);
            QApplication::processEvents();
            const std::vector<std::string> cut = CutValues(grid);
            EXPECT_TRUE(cut.empty()) << cut.size() << " cut, first " << cut.front();
        }
        SaveScreenshot(&editor, screenshot);
    };
    {
        SCOPED_TRACE("VAT invoice");
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/2026");
        TRegularInvoiceWnd editor(TestWindowServices());
        editor.GivenObject = invoice.get();
        editor.SetMode(2);
        check(editor, *editor.ProductsGridFrame, 0, "grid_largest_values_vat");
        editor.reject();
    }
    {
        SCOPED_TRACE("receipt");
        std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/1/2026");
        TReceiptWnd editor(TestWindowServices());
        editor.GivenObject = receipt.get();
        editor.SetMode(2);
        check(editor, *editor.ProductsGridFrame, 0, "grid_largest_values_receipt");
        editor.reject();
    }
    {
        SCOPED_TRACE("correction");
        std::unique_ptr<TCrtInvoice> correction = NewCorrection();
        TCrtInvoiceWnd editor(TestWindowServices());
        editor.GivenObject = correction.get();
        editor.SetMode(2);
        check(editor, *editor.ProductsGridFrame, 1, "grid_largest_values_correction");
        editor.reject();
    }
}

// Whether the line edit shows its whole text: its width less the style's
// frame and the edit's own two-pixel margins on each side.
bool ShowsWhole(const QLineEdit& edit) {
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    return edit.width() - 2 * frame - 2 * 2 >= edit.fontMetrics().horizontalAdvance(edit.text());
}

TEST_F(EditorGridWidth, ThePurchasersTaxIdBoxShowsAThirteenCharacterIdWhole) {
    for (const int language : {translation::kLangPolish, translation::kLangEnglish}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/3/2026");
        invoice->GetData()->GetRecipient()->VatId = u"740-001-45-44";
        TRegularInvoiceWnd editor(TestWindowServices());
        editor.GivenObject = invoice.get();
        editor.SetMode(2);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        QApplication::processEvents();
        const QLineEdit& box = *editor.PurchaserFrame->ENIP;
        EXPECT_EQ(box.text(), "740-001-45-44");
        EXPECT_TRUE(ShowsWhole(box)) << box.width();
        // The widest thirteen characters too.
        editor.PurchaserFrame->ENIP->setText("8888888888888");
        EXPECT_TRUE(ShowsWhole(box)) << box.width();
        if (language == translation::kLangPolish)
            SaveScreenshot(&editor, "tax_id_box_pl");
        editor.reject();

        std::unique_ptr<TCrtInvoice> correction = NewCorrection();
        correction->GetData()->GetRecipient()->VatId = u"740-001-45-44";
        TCrtInvoiceWnd crt(TestWindowServices());
        crt.GivenObject = correction.get();
        crt.SetMode(2);
        crt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&crt));
        QApplication::processEvents();
        EXPECT_EQ(crt.PurchaserFrame->ENIP->text(), "740-001-45-44");
        EXPECT_TRUE(ShowsWhole(*crt.PurchaserFrame->ENIP)) << crt.PurchaserFrame->ENIP->width();
        crt.reject();
    }
}

TEST_F(EditorGridWidth, AWidthTheUserDraggedIsKeptInProportionWhenTheWindowGrows) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/2/2026");
    TRegularInvoiceWnd editor(TestWindowServices());
    editor.GivenObject = invoice.get();
    editor.SetMode(2);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QApplication::processEvents();
    TProductsGridFrame& grid = *editor.ProductsGridFrame;
    QHeaderView* header = grid.List->Columns->Header();
    const int name = grid.ColName;
    const int unit = grid.ColUnit;
    // The user drags the name column narrower: the grid then leaves room on
    // the right until the window changes its size.
    const int dragged = header->sectionSize(name) - 100;
    header->resizeSection(name, dragged);
    ASSERT_EQ(grid.List->Columns->GetColumns(name)->GetWidth(), dragged);
    const double before = double(dragged) / grid.List->Columns->GetColumns(unit)->GetWidth();

    editor.resize(editor.width() + 200, editor.height());
    QApplication::processEvents();
    int sum = 0;
    for (int i = 0; i < grid.List->Columns->GetCount(); ++i)
        sum += grid.List->Columns->GetColumns(i)->GetWidth();
    EXPECT_EQ(sum, grid.List->BarBoard()->viewport()->width());
    const double after = double(grid.List->Columns->GetColumns(name)->GetWidth()) /
                         grid.List->Columns->GetColumns(unit)->GetWidth();
    EXPECT_NEAR(after, before, 0.05);
    editor.reject();
}

}  // namespace
