// What a document derives from its lines, beyond the lines and totals the
// grid checks itself: its amounts in the second currency and an RR
// invoice's fund contribution. A cell whose value takes them past the
// largest amount the program keeps is refused in the cell, naming the
// amounts and the limit; a document kept so by an earlier version is
// refused at its save, with the cursor on the button of the window where
// the rate or the fund is corrected, and nothing is stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/editors_registration.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/rr_invoice_wnd.h"
#include "framework/core/display_numbers.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_value.h"
#include "lists/grid/smart_list_view.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/derived_amounts.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "sale_document_builders.h"
#include "shell/settings/my_settings.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace derived_amounts_in_editors_test {
namespace {

constexpr Money kLargestPrice = Money{99'999'999'999} * kMoneyPerUnit;

class DerivedAmountsInEditors : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterEditorWindows();
        Settings().GridNavigationHint = false;
        AddCurrency(u"EUR", 1, 4.25);
        ReloadCurrencies(TestDatabase().Server());
    }

    // A VAT invoice in euro recalculated into złoty at `rate`, its first
    // line at the largest price, `quantity` times.
    std::unique_ptr<TRegularInvoice> EuroInvoice(double rate, double quantity) {
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/2026");
        TBasicDocumentData& data = *invoice->GetData();
        data.Currency = CurrencyIdByCaption(TestDatabase().Server(), "EUR");
        data.RecalcCurrency = 1u;
        data.Recalculate = true;
        data.ExchangeRate = rate;
        data.Denominator = 1;
        auto* line = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetRecord(0));
        line->GetProduct()->NetPrice = kLargestPrice;
        line->GetProduct()->ComputeOtherPrice();
        line->GetQuantity()->Quantity = quantity;
        return invoice;
    }

    // An RR invoice deducting `perUnit` a unit from its first line's
    // `quantity` units.
    static std::unique_ptr<TRRInvoice> FundInvoice(Money perUnit, double quantity) {
        std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/1/2026");
        TRRInvoiceData& fund = *invoice->GetRRData();
        fund.CompensateFund = true;
        fund.FundMethod = kFundPerUnit;
        fund.FundApproximate = false;
        fund.FundPerUnitRate = perUnit;
        invoice->GetRecords()->GetRecord(0)->GetQuantity()->Quantity = quantity;
        return invoice;
    }

    template <typename TWindow>
    void Show(TWindow& editor, TBasicDataObject& document) {
        editor.GivenObject = &document;
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.show();
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    }

    // Types `text` over the first row's quantity, Tab; the boxes' texts.
    static std::vector<std::string> TypeQuantity(TProductsGridFrame& grid, const QString& text) {
        return TypeInto(grid, grid.ColQuantity, text);
    }

    // Types `text` over the first row's cell of `column`, Tab; the boxes'
    // texts.
    static std::vector<std::string> TypeInto(TProductsGridFrame& grid, int column,
                                             const QString& text) {
        TSmartListView* list = grid.List;
        TSmartListItem* row = list->Items->GetItems(0);
        list->setFocus();
        list->Items->Select(row, column);
        QTest::keyClick(list, Qt::Key_Return);
        auto* edit = qobject_cast<QLineEdit*>(row->GetCell(column)->Editor());
        EXPECT_NE(edit, nullptr);
        if (edit == nullptr)
            return {};
        edit->selectAll();
        QTest::keyClicks(edit, text);
        TMessageBoxWatch boxes([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        QTest::keyClick(edit, Qt::Key_Tab);
        WaitUntil([&] { return !boxes.Texts.empty(); }, 1000);
        return boxes.Texts;
    }

    // Ctrl+S from the number field; the boxes' texts.
    static std::vector<std::string> SaveByKeys(QWidget& editor) {
        TBoxAnswers boxes;
        QTest::keyClick(editor.focusWidget() != nullptr ? editor.focusWidget() : &editor, Qt::Key_S,
                        Qt::ControlModifier);
        WaitUntil([&] { return !boxes.texts.empty(); }, 2000);
        return boxes.texts;
    }
};

TEST_F(DerivedAmountsInEditors, ACellThatTakesTheSecondCurrencyPastTheLimitIsRefusedInTheCell) {
    // 1000 such lines are 123 000 billion euro gross: 984 000 billion złoty at 8.
    std::unique_ptr<TRegularInvoice> invoice = EuroInvoice(8.0, 1.0);
    TRegularInvoiceWnd editor(TestWindowServices());
    Show(editor, *invoice);
    const std::vector<std::string> texts = TypeQuantity(*editor.ProductsGridFrame, "1000");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "With \"1000\" the document's amounts in PLN at the rate 8 would exceed the "
              "largest amount the program keeps, " +
                  LargestKeptAmountText() + ".");
    EXPECT_EQ(invoice->GetRecords()->GetRecord(0)->GetQuantity()->Quantity.GetValue(), 1.0);
    EXPECT_EQ(DocumentAmountsBeyond(*invoice), TAmountsBeyond::None);
    // A quantity the rate keeps within is taken.
    EXPECT_TRUE(TypeQuantity(*editor.ProductsGridFrame, "7").empty());
    EXPECT_EQ(invoice->GetRecords()->GetRecord(0)->GetQuantity()->Quantity.GetValue(), 7.0);
}

// The fund is the units times the rate, so a line whose price drops below
// the rate per unit would leave a negative amount payable.
TEST_F(DerivedAmountsInEditors, ACellThatTakesTheFundPastTheGrossIsRefusedInTheCell) {
    // 100 000 l of milk besides the other lines: 1,50 a unit is within.
    std::unique_ptr<TRRInvoice> invoice = FundInvoice(15000, 100000.0);
    const Money price = invoice->GetRecords()->GetRecord(0)->GetProduct()->NetPrice.GetValue();
    TRRInvoiceWnd editor(TestWindowServices());
    Show(editor, *invoice);
    // More units keep the fund within the gross.
    for (const char* units : {"999999999", "100000"}) {
        const std::vector<std::string> taken =
            TypeInto(*editor.ProductsGridFrame, editor.ProductsGridFrame->ColQuantity, units);
        EXPECT_TRUE(taken.empty()) << units << ": " << (taken.empty() ? "" : taken[0]);
    }
    const std::vector<std::string> texts =
        TypeInto(*editor.ProductsGridFrame, editor.ProductsGridFrame->ColNetPrice, "1");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("With \"1\" the promotion fund contribution (" +
                                 FormatCurrencyValue(invoice->GetFundAmount(), 2, true) +
                                 ") would be more than the invoice's gross total (",
                             0),
              0u)
        << texts[0];
    EXPECT_NE(texts[0].find("the amount payable after it cannot be negative."), std::string::npos)
        << texts[0];
    EXPECT_EQ(invoice->GetRecords()->GetRecord(0)->GetProduct()->NetPrice.GetValue(), price);
    EXPECT_GE(invoice->GetPayableAmount(), 0);
}

TEST_F(DerivedAmountsInEditors, ASaveOfAmountsKeptBeyondIsRefusedOnTheButtonOfTheirWindow) {
    {
        SCOPED_TRACE("the second currency");
        std::unique_ptr<TRegularInvoice> invoice = EuroInvoice(100000.0, 1000.0);
        TRegularInvoiceWnd editor(TestWindowServices());
        Show(editor, *invoice);
        const std::vector<std::string> texts = SaveByKeys(editor);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind("At the exchange rate 100000 the document's amounts in PLN "
                                 "would exceed the largest amount the program keeps, ",
                                 0),
                  0u)
            << texts[0];
        EXPECT_NE(texts[0].find("Correct the rate in the \"Additional document settings\" window "
                                "(the \"Advanced...\" button) or the lines' amounts."),
                  std::string::npos)
            << texts[0];
        EXPECT_EQ(editor.StoredId, 0u);
        EXPECT_TRUE(editor.isVisible());
        QApplication::setActiveWindow(&editor);
        EXPECT_EQ(editor.focusWidget(), editor.BAdvanced);
        SaveScreenshot(&editor, "derived_amounts_refused_save");
    }
    {
        SCOPED_TRACE("the fund");
        std::unique_ptr<TRRInvoice> invoice = FundInvoice(kLargestPrice + 9999, 999999999.0);
        TRRInvoiceWnd editor(TestWindowServices());
        Show(editor, *invoice);
        const std::vector<std::string> texts = SaveByKeys(editor);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(
            texts[0].rfind("The promotion fund contribution (more than " + LargestKeptAmountText() +
                               ") would be more than the invoice's gross total (",
                           0),
            0u)
            << texts[0];
        EXPECT_NE(texts[0].find("Correct the rate in the \"Promotion funds\" window"),
                  std::string::npos)
            << texts[0];
        EXPECT_EQ(editor.StoredId, 0u);
        QApplication::setActiveWindow(&editor);
        EXPECT_EQ(editor.focusWidget(), editor.ProductsGridFrame->BFunds);
    }
}

}  // namespace
}  // namespace derived_amounts_in_editors_test
