// The item grid's editing driven through the real widgets over the real
// request server: typing prices, quantities and rates, Enter on a price,
// adding by Tab, picking from the product pick window, deleting, moving
// (saved and loaded back), sorting, the customer's discount and the
// territoriality.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "database/run_database.h"
#include "editors/discount_wnd.h"
#include "editors/editors_registration.h"
#include "editors/invoice_remarks_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/rr_dialogs.h"
#include "framework/core/display_numbers.h"
#include "invoice_builder.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/pick/products_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/customer_product_registration.h"
#include "model/correction_invoice.h"
#include "model/currency.h"
#include "model/daily_report.h"
#include "model/margin_invoice.h"
#include "model/model_registration.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/window_registry.h"
#include "support/comma_locale.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "ui_funds_wnd.h"
#include "windows/gui_test_support.h"

namespace {

class GridEditing : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterModelClasses();
        RegisterEditorWindows();
        RegisterCustomerProductWindows();
        comma = std::make_unique<TCommaLocale>();
        // Alone in a window of the test's services, which its pick window
        // is made with.
        window = std::make_unique<TTestServicesWindow>();
        frame = std::make_unique<TProductsGridFrame>(window->Services().Settings,
                                                     window->Services().Database.Server(),
                                                     window->Services().Clock, window.get());
        window->resize(767, 300);
        frame->resize(767, 300);
        window->show();
    }
    void TearDown() override {
        frame.reset();
        window.reset();
        DestroyKeptWindows();
    }

    void Show(TBasicObjectList* list) {
        frame->SetObjectList(list);
        frame->Rebuild();
        QApplication::processEvents();
    }
    TSmartListItem* Row(int row) const { return frame->List->Items->GetItems(row); }
    int Rows() const { return frame->List->Items->GetCount(); }
    QString Cell(int row, int column) const { return ValueToText(Row(row)->GetValues(column)); }
    void Select(int row, int column) const { frame->List->Items->Select(Row(row), column); }

    // Selects the cell, starts editing with F2, types the text over the
    // cell's text and presses Enter, as a user does.
    void Type(int row, int column, const QString& text) {
        frame->List->setFocus();
        Select(row, column);
        QTest::keyClick(frame->List, Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(Row(row)->GetCell(column)->Editor());
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(Row(row)->GetCell(column)->GetEditing());
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Type, where the typed text is refused: the box is answered and its text
    // returned.
    std::string TypeExpectingBox(int row, int column, const QString& text) {
        std::string shown;
        WhenModalShows([&shown](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown = box->text().toStdString();
                box->accept();
            } else {
                modal->close();
            }
        });
        Type(row, column, text);
        return shown;
    }
    // After a refusal the cell edits the refused text again: Escape
    // abandons it, and the cell shows its value again.
    void Abandon(int row, int column) {
        TSmartListCell* cell = Row(row)->GetCell(column);
        ASSERT_TRUE(cell->GetEditing());
        QTest::keyClick(cell->Editor(), Qt::Key_Escape);
        ASSERT_FALSE(cell->GetEditing());
    }
    // Enter on a cell without typing: Enter starts editing, Enter ends it.
    void Enter(int row, int column) {
        frame->List->setFocus();
        Select(row, column);
        QTest::keyClick(frame->List, Qt::Key_Return);
        auto* edit = qobject_cast<QLineEdit*>(Row(row)->GetCell(column)->Editor());
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Clicks the button that must show a message box; the box is answered
    // and its text returned.
    QString ClickExpectingBox(QAbstractButton* button) {
        QString text;
        WhenModalShows([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                text = box->text();
                box->accept();
            } else {
                modal->close();
            }
        });
        button->click();
        return text;
    }
    static TProduct& ProductOfRow(const TSmartListItem* row) {
        auto* object = static_cast<TBasicDataObject*>(row->Data);
        if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(object))
            return *line->GetProduct();
        if (auto* line = dynamic_cast<TGrossPricedRecord*>(object))
            return *line->GetProduct();
        return *dynamic_cast<TCrtSubrecord*>(object)->GetProduct();
    }
    static uint32_t StoreProduct(const std::u16string& name, const std::string& net,
                                 const std::string& gross) {
        TProduct product;
        product.Name = name;
        product.Unit = u"kg";
        product.TaxRate = 23;
        product.NetPrice = Amount(net);
        product.GrossPrice = Amount(gross);
        product.CalcBy = kBasisNet;
        product.PriceDecimals = 2;
        return product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                          std::optional<int32_t>(0));
    }
    // A correction item of one product line, new.
    static TCrtInvoiceRecord& AddCorrection(TCrtInvoice& invoice, const std::u16string& name,
                                            double discount = 0.0) {
        auto* item = new TCrtInvoiceRecord();
        invoice.GetRecords()->AddItem(item);
        item->IsNew = true;
        item->Name = name;
        item->Title = u"price corrected";
        for (TCrtSubrecord* state : {item->GetBefore(), item->GetAfter()}) {
            TProduct& product = *state->GetProduct();
            product.Name = name;
            product.Unit = u"szt.";
            product.TaxRate = 23;
            product.NetPrice = Amount("10.00");
            product.CalcBy = kBasisNet;
            product.Discount = discount;
            product.ComputeOtherPrice();
            state->GetQuantity()->Quantity = 1.0;
            state->Recalculate();
        }
        return *item;
    }

    std::unique_ptr<TCommaLocale> comma;
    std::unique_ptr<TTestServicesWindow> window;
    std::unique_ptr<TProductsGridFrame> frame;
};

TEST_F(GridEditing, ATypedGrossPriceBecomesTheBaseAndEnterOnTheNetPriceTakesItBack) {
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcMixed);
    AddLine(invoice, {23, "100.00", "123.00", kBasisNet, 2.0});
    Show(invoice.GetRecords());
    TProduct& product = ProductOfRow(Row(0));
    int changes = 0;
    frame->OnObjectChanged = [&](TObjectsFrame&, TBasicDataObject* object, int) {
        EXPECT_EQ(object, Row(0)->Data);
        ++changes;
    };

    Type(0, frame->ColGrossPrice, "0,03");
    EXPECT_EQ(product.CalcBy.GetValue(), kBasisGross);
    EXPECT_EQ(product.GrossPrice.GetValue(), Amount("0.03"));
    EXPECT_EQ(product.NetPrice.GetValue(), Amount("0.02"));  // 0.0244
    EXPECT_EQ(Cell(0, frame->ColNetPrice), "0,02");
    EXPECT_EQ(Cell(0, frame->ColGrossValue), "0,06");
    EXPECT_TRUE(frame->IsPriceBaseCell(0, frame->ColGrossPrice));
    EXPECT_FALSE(frame->IsPriceBaseCell(0, frame->ColNetPrice));
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(frame->LSummary->text().contains("0,06"));

    // Enter on the net price, nothing typed: the net price is the base and
    // the gross price follows from it (0.02 x 1.23 = 0.0246).
    Enter(0, frame->ColNetPrice);
    EXPECT_EQ(product.CalcBy.GetValue(), kBasisNet);
    EXPECT_EQ(product.GrossPrice.GetValue(), Amount("0.02"));
    EXPECT_EQ(Cell(0, frame->ColGrossPrice), "0,02");
    EXPECT_EQ(Cell(0, frame->ColGrossValue), "0,05");  // 2 x 0.02 + 23 %
    EXPECT_TRUE(frame->IsPriceBaseCell(0, frame->ColNetPrice));
    SaveScreenshot(frame.get(), "products_grid_editing");
}

// The totals under the grid are kept line by line as rows are edited; after
// every edit, in each calculation mode, they are to the grosz what the
// printout adds up over every line, and the summary shows what it shows
// once every line is walked again.
TEST_F(GridEditing, TheSummaryAfterEveryEditIsWhatEveryLineAddsUpTo) {
    for (const TCalcMode mode : {kCalcNet, kCalcGross, kCalcMixed}) {
        SCOPED_TRACE(StoredCalcMode(mode));
        TRegularInvoice invoice;
        SetCalcMode(invoice, mode);
        AddLine(invoice, {23, "10.01", "12.31", kBasisNet, 1.0});
        AddLine(invoice, {23, "20.02", "24.62", kBasisNet, 1.0});
        AddLine(invoice, {8, "50.00", "54.00", kBasisGross, 2.0});
        AddLine(invoice, {kTaxExempt, "5.00", "5.00", kBasisNet, 3.0});
        Show(invoice.GetRecords());
        const int price = frame->ColNetPrice >= 0 ? frame->ColNetPrice : frame->ColGrossPrice;
        const auto expectTheLines = [&](const char* step) {
            SCOPED_TRACE(step);
            const std::vector<TRateTotals> rates = invoice.GetRecords()->ComputeRateTotals(false);
            const TProductsGridFrame::TTotals totals = frame->ComputeTotals();
            EXPECT_EQ(totals.Net, SumOverRates(rates, &TRateTotals::Net));
            EXPECT_EQ(totals.Tax, SumOverRates(rates, &TRateTotals::Tax));
            EXPECT_EQ(totals.Gross, SumOverRates(rates, &TRateTotals::Gross));
            const QString shown = frame->LSummary->text();
            frame->UpdateSummary();
            EXPECT_EQ(shown, frame->LSummary->text());
        };
        expectTheLines("shown");
        Type(0, price, "1234,56");
        expectTheLines("a price");
        Type(2, frame->ColQuantity, "3,333");
        expectTheLines("a quantity");
        Type(1, frame->ColRate, "8");
        expectTheLines("a rate to another of the invoice's");
        Type(0, frame->ColRate, "ex");
        expectTheLines("the last line of a rate to another");
        Type(3, frame->ColRate, "23");
        expectTheLines("a rate the invoice no longer had");
        Type(1, price, "0,07");
        expectTheLines("a second price");
        EXPECT_FALSE(TypeExpectingBox(2, frame->ColQuantity, "abc").empty());
        Abandon(2, frame->ColQuantity);
        expectTheLines("a refused quantity");
    }
}

TEST_F(GridEditing, TheTypedPriceDecidesItsDecimals) {
    const struct {
        TCalcMode mode;
        bool net;  // typed in the net price column, else the gross one
        const char* typed;
        int decimals;
        Money price;
        const char* shown;
    } cases[] = {
        {kCalcMixed, true, "12,3456", 4, 123456, "12,3456"},
        {kCalcMixed, true, "12,3", 2, 123000, "12,30"},
        {kCalcMixed, false, "12,3456", 4, 123456, "12,3456"},
        {kCalcMixed, false, "7,5", 2, 75000, "7,50"},
        {kCalcNet, true, "1,1235", 4, 11235, "1,1235"},
        {kCalcGross, false, "99", 2, 990000, "99,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TRegularInvoice invoice;
        SetCalcMode(invoice, c.mode);
        // The other price shows 2 decimals before the edit.
        AddLine(invoice, {23, "100.00", "123.00", c.net ? kBasisGross : kBasisNet});
        Show(invoice.GetRecords());
        const int column = c.net ? frame->ColNetPrice : frame->ColGrossPrice;
        Type(0, column, c.typed);
        const TProduct& product = ProductOfRow(Row(0));
        EXPECT_EQ(product.PriceDecimals.GetValue(), c.decimals);
        EXPECT_EQ(c.net ? product.NetPrice.GetValue() : product.GrossPrice.GetValue(), c.price);
        EXPECT_EQ(product.CalcBy.GetValue(), c.net ? kBasisNet : kBasisGross);
        EXPECT_EQ(Cell(0, column), c.shown);
    }
    // A price keeps four decimals: a fifth is refused, never rounded away.
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    AddLine(invoice, {23, "100.00", "123.00", kBasisNet});
    Show(invoice.GetRecords());
    const std::string refusal = TypeExpectingBox(0, frame->ColNetPrice, "1,12345");
    EXPECT_NE(refusal.find("type at most 4"), std::string::npos) << refusal;
    EXPECT_EQ(ProductOfRow(Row(0)).NetPrice.GetValue(), Amount("100.00"));
    EXPECT_EQ(Cell(0, frame->ColNetPrice), "1,12345");
    Abandon(0, frame->ColNetPrice);
    EXPECT_EQ(Cell(0, frame->ColNetPrice), "100,00");
}

// A price typed with either decimal mark keeps its scale under a point locale
// and a comma locale alike; one the rule cannot read is refused with a box,
// and the line keeps the price it had.
TEST_F(GridEditing, APriceTypedWithEitherMarkKeepsItsScale) {
    class TPointLocale : public TNumberConventions {
      public:
        std::string LanguageText(const std::string& key) const override {
            return GLS_LngStr("NUMBERS", key);
        }
        std::string UserDecimalSeparator() const override { return "."; }
        std::string UserThousandSeparator() const override { return ","; }
    } point;
    const struct {
        bool pointLocale;
        const char* typed;
        Money price;
        const char* shown;
    } cases[] = {
        {true, "249,99", 2499900, "249.99"},       {true, "249.99", 2499900, "249.99"},
        {true, "1 249,99", 12499900, "1,249.99"},  {false, "249.99", 2499900, "249,99"},
        {false, "1.249,99", 12499900, "1 249,99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TNumberConventions* previous = c.pointLocale ? SetNumberConventions(&point) : nullptr;
        TRegularInvoice invoice;
        SetCalcMode(invoice, kCalcNet);
        AddLine(invoice, {23, "100.00", "123.00", kBasisNet});
        Show(invoice.GetRecords());
        Type(0, frame->ColNetPrice, c.typed);
        EXPECT_EQ(ProductOfRow(Row(0)).NetPrice.GetValue(), c.price);
        EXPECT_EQ(Cell(0, frame->ColNetPrice), c.shown);
        if (c.pointLocale)
            SetNumberConventions(previous);
    }
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    AddLine(invoice, {23, "100.00", "123.00", kBasisNet});
    Show(invoice.GetRecords());
    // The reason, then the form a price takes.
    EXPECT_EQ(TypeExpectingBox(0, frame->ColNetPrice, "1.234,5.6"),
              "\"1.234,5.6\" has more than one decimal separator. The field takes a number from "
              "-99 999 999 999,9999 to 99 999 999 999,9999 with at most 4 decimal places.");
    EXPECT_EQ(ProductOfRow(Row(0)).NetPrice.GetValue(), Amount("100.00"));
    SaveScreenshot(frame.get(), "products_grid_refused_price");
    Abandon(0, frame->ColNetPrice);
    EXPECT_EQ(Cell(0, frame->ColNetPrice), "100,00");
}

TEST_F(GridEditing, QuantitiesAndRatesAreReadAndShownNormalised) {
    TRegularInvoice invoice;
    AddLine(invoice, {23, "100.00", "123.00"});
    Show(invoice.GetRecords());
    const TRegInvoiceRecordBase& line = *invoice.GetRecords()->GetRecord(0);
    const struct {
        const char* typed;
        double quantity;
        bool decimal;
        const char* shown;
    } quantities[] = {
        {"1:30", 1.5, false, "1:30"},
        {"1:75", 2.25, false, "2:15"},
        {"2,5", 2.5, true, "2,5"},
        {"1.25", 1.25, true, "1,25"},
    };
    for (const auto& q : quantities) {
        SCOPED_TRACE(q.typed);
        Type(0, frame->ColQuantity, q.typed);
        EXPECT_DOUBLE_EQ(line.GetQuantity()->Quantity.GetValue(), q.quantity);
        EXPECT_EQ(line.GetQuantity()->Decimal.GetValue(), q.decimal);
        EXPECT_EQ(Cell(0, frame->ColQuantity), q.shown);
    }
    // A quantity that does not read is refused: the box says so, and the
    // line keeps and shows the quantity it had.
    EXPECT_EQ(TypeExpectingBox(0, frame->ColQuantity, "abc").rfind("\"abc\" is not a number", 0),
              0u);
    EXPECT_DOUBLE_EQ(line.GetQuantity()->Quantity.GetValue(), 1.25);
    Abandon(0, frame->ColQuantity);
    EXPECT_EQ(Cell(0, frame->ColQuantity), "1,25");
    const struct {
        const char* typed;
        double rate;
        const char* shown;
    } rates[] = {{"ex", kTaxExempt, "exempt"}, {"8", 8.0, "8"}, {"5", 5.0, "5"}};
    for (const auto& r : rates) {
        SCOPED_TRACE(r.typed);
        Type(0, frame->ColRate, r.typed);
        EXPECT_EQ(line.GetProduct()->TaxRate.GetValue(), r.rate);
        EXPECT_EQ(Cell(0, frame->ColRate), r.shown);
    }
    // A rate change derives the other price from the unchanged net base.
    EXPECT_EQ(line.GetProduct()->GrossPrice.GetValue(), Amount("105.00"));
    EXPECT_EQ(Cell(0, frame->ColGrossPrice), "105,00");
}

TEST_F(GridEditing, ReceiptAndCorrectionRowsRecomputeWhatTheyShow) {
    TReceipt receipt;
    AddLineTo<TReceiptRecord>(*receipt.GetRecords(), {8, "10.00", "10.80", kBasisGross, 2.0});
    Show(receipt.GetRecords());
    Type(0, frame->ColGrossPrice, "5,4");
    const TProduct& item = ProductOfRow(Row(0));
    EXPECT_EQ(item.CalcBy.GetValue(), kBasisGross);
    EXPECT_EQ(item.NetPrice.GetValue(), Amount("5.00"));
    EXPECT_EQ(Cell(0, frame->ColGrossValue), "10,80");

    // A correction's after row computes its values; the before row keeps
    // what was typed.
    TCrtInvoice correction;
    SetCalcMode(correction, kCalcMixed);
    TCrtInvoiceRecord& line = AddCorrection(correction, u"Tablet");
    Show(correction.GetRecords());
    Type(1, frame->ColNetPrice, "8");
    EXPECT_EQ(line.GetAfter()->NetAmount.GetValue(), Amount("8.00"));
    EXPECT_EQ(line.GetAfter()->GrossAmount.GetValue(), Amount("9.84"));
    EXPECT_EQ(Cell(1, frame->ColGrossValue), "9,84");
    EXPECT_TRUE(frame->LSummary->text().contains("-2,00"));
    Type(0, frame->ColNetValue, "11,5");
    EXPECT_EQ(line.GetBefore()->NetAmount.GetValue(), Amount("11.50"));
    EXPECT_EQ(Cell(0, frame->ColNetValue), "11,50");
    // A typed value that does not read is refused with the box, never read
    // as 0: the before row keeps its values.
    const TCrtSubrecord& before = *line.GetBefore();
    const Money tax = before.TaxAmount.GetValue();
    EXPECT_EQ(TypeExpectingBox(0, frame->ColNetValue, "11,5 PLN")
                  .rfind("\"11,5 PLN\" is not a number", 0),
              0u);
    EXPECT_EQ(before.NetAmount.GetValue(), Amount("11.50"));
    Abandon(0, frame->ColNetValue);
    EXPECT_EQ(Cell(0, frame->ColNetValue), "11,50");
    const std::string valueForm =
        " The field takes a number from -99 999 999 999,99 to 99 999 999 999,99 with at most 2 "
        "decimal places.";
    EXPECT_EQ(TypeExpectingBox(0, frame->ColTaxValue, "2,3,4"),
              "\"2,3,4\" has more than one decimal separator." + valueForm);
    EXPECT_EQ(before.TaxAmount.GetValue(), tax);
    Abandon(0, frame->ColTaxValue);
    EXPECT_EQ(
        TypeExpectingBox(0, frame->ColGrossValue, "99 999 999 999 999 999"),
        "\"99 999 999 999 999 999\" is more than the greatest value this field takes." + valueForm);
    EXPECT_EQ(before.GrossAmount.GetValue(), Amount("12.30"));
    Abandon(0, frame->ColGrossValue);
    // The before row's hidden gross price is not wiped by its empty cell.
    EXPECT_EQ(line.GetBefore()->GetProduct()->GrossPrice.GetValue(), Amount("12.30"));
    Type(0, frame->ColName, "Tablet X");
    Type(1, frame->ColName, "wrong price");
    EXPECT_EQ(line.Name.GetValue(), u"Tablet X");
    EXPECT_EQ(line.Title.GetValue(), u"wrong price");
}

// A click that starts an edit, and the first click into an edit begun from
// the keyboard, leave the cell's text selected: what is typed then replaces
// the price, it is never put in front of it or appended to it (which would
// also switch the price to 4 decimals unseen).
TEST_F(GridEditing, ClickingIntoAPriceCellSelectsItsTextSoTypingReplacesIt) {
    TRegularInvoice invoice;
    SetCalcMode(invoice, kCalcNet);
    AddLine(invoice, {23, "0.00", "0.00", kBasisNet});
    Show(invoice.GetRecords());
    TProduct& product = ProductOfRow(Row(0));
    const int column = frame->ColNetPrice;
    TSmartListCell* cell = Row(0)->GetCell(column);
    TSmartListBar* bar = Row(0)->Bar();
    const QPoint center(cell->Left + cell->Column()->GetWidth() / 2, bar->height() / 2);
    auto edit = [&] { return qobject_cast<QLineEdit*>(cell->Editor()); };

    // Click, Enter, a click into the editor near its left edge, "10", Enter.
    frame->List->setFocus();
    QTest::mouseClick(bar, Qt::LeftButton, {}, center);
    ASSERT_FALSE(cell->GetEditing());
    QTest::keyClick(frame->List, Qt::Key_Return);
    ASSERT_TRUE(cell->GetEditing());
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(edit()->selectedText(), "0,00");
    QTest::mouseClick(edit(), Qt::LeftButton, {}, QPoint(3, edit()->height() / 2));
    QTest::keyClicks(edit(), "10");
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(Cell(0, column), "10,00");
    EXPECT_EQ(product.NetPrice.GetValue(), Amount("10.00"));

    // A click on the selected cell starts the edit; "25" replaces the price.
    QTest::mouseClick(bar, Qt::LeftButton, {}, center);
    ASSERT_TRUE(cell->GetEditing());
    QTest::keyClicks(edit(), "25");
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(Cell(0, column), "25,00");
    EXPECT_EQ(product.NetPrice.GetValue(), Amount("25.00"));
    EXPECT_EQ(product.PriceDecimals.GetValue(), 2);

    // A second click inside the same edit places the cursor as usual.
    QTest::mouseClick(bar, Qt::LeftButton, {}, center);
    ASSERT_TRUE(cell->GetEditing());
    QTest::mouseClick(edit(), Qt::LeftButton, {}, QPoint(3, edit()->height() / 2));
    QTest::mouseClick(edit(), Qt::LeftButton, {},
                      QPoint(edit()->width() - 2, edit()->height() / 2));
    EXPECT_TRUE(edit()->selectedText().isEmpty());
    QTest::keyClick(edit(), Qt::Key_Escape);
    EXPECT_EQ(Cell(0, column), "25,00");
}

// A discount over 100 % is refused with a box; a quantity made 0 or a
// price made negative on an ordinary invoice is asked about, and the
// default answer goes back to the value from before.
TEST_F(GridEditing, ADiscountOverAHundredIsRefusedAndAZeroQuantityOrNegativePriceAsked) {
    const struct {
        const char* what;
        bool discount;  // typed in the discount column, else quantity or price
        bool quantity;
        const char* typed;
        bool keep;  // the question answered Keep, else its default
        const char* shown;
    } cases[] = {
        {"discount 150", true, false, "150", false, "0"},
        {"discount 100", true, false, "100", false, "100"},
        {"quantity 0, default", false, true, "0", false, "1"},
        {"quantity 0, kept", false, true, "0", true, "0"},
        {"price -10, default", false, false, "-10", false, "10,00"},
        {"price -10, kept", false, false, "-10", true, "-10,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRegularInvoice invoice;
        SetCalcMode(invoice, kCalcNet);
        invoice.GetInvoiceData()->DiscountType = 3u;  // a discount per line
        AddLine(invoice, {23, "10.00", "12.30", kBasisNet});
        Show(invoice.GetRecords());
        ASSERT_GE(frame->ColDiscount, 0);
        const int column = c.discount   ? frame->ColDiscount
                           : c.quantity ? frame->ColQuantity
                                        : frame->ColNetPrice;
        std::string shown;
        bool defaultIsCorrect = false;
        const bool asked = std::string(c.what) != "discount 100";
        if (asked)
            WhenModalShows([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (box == nullptr) {
                    modal->close();
                    return;
                }
                shown = box->text().toStdString();
                QAbstractButton* keep = nullptr;
                for (QAbstractButton* button : box->buttons())
                    if (button->text() ==
                        QString::fromStdU16String(GLS_LngStrW("PRODUCTSGRIDFRAME", "BKeepValue")))
                        keep = button;
                defaultIsCorrect = box->defaultButton() != nullptr && box->defaultButton() != keep;
                if (c.keep && keep != nullptr)
                    keep->click();
                else if (box->defaultButton() != nullptr)
                    box->defaultButton()->click();
                else
                    box->accept();
            });
        Type(0, column, c.typed);
        QApplication::processEvents();
        // Refused, or to be corrected: the typed text stays in its cell for
        // the correction; Escape gives up on it.
        TSmartListCell* cell = Row(0)->GetCell(column);
        const bool again = c.discount ? asked : asked && !c.keep;
        ASSERT_EQ(cell->GetEditing(), again);
        if (again) {
            EXPECT_EQ(Cell(0, column), QString(c.typed));
            Abandon(0, column);
        }
        EXPECT_EQ(Cell(0, column), c.shown);
        EXPECT_EQ(!shown.empty(), asked) << shown;
        if (asked) {
            EXPECT_NE(shown.find(c.typed), std::string::npos) << shown;
        }
        if (asked && !c.discount) {
            EXPECT_TRUE(defaultIsCorrect);
        }
        const TProduct& product = ProductOfRow(Row(0));
        if (c.discount) {
            EXPECT_LE(product.Discount.GetValue(), 1.0);
        }
        EXPECT_GE(product.NetPrice.GetValue(), c.keep ? Amount("-10.00") : Amount("10.00"));
    }
}

// A fast typist's keys wait while the grid works on the quantity 0; the
// question that then opens takes none of the keys typed before it showed
// (the arrow would move its default to "keep 0" and Enter take it), only
// keys typed once it is on the screen.
TEST_F(GridEditing, KeysTypedAheadDoNotAnswerTheZeroQuantityQuestion) {
    const TDrivenTypingTime time;
    const struct {
        const char* what;
        std::vector<Qt::Key> fresh;  // typed once the question is read
        const char* shown;
    } cases[] = {
        {"Enter once the question is read: its default", {Qt::Key_Return}, "1"},
        {"the arrow and Enter once it is read: keep 0", {Qt::Key_Right, Qt::Key_Return}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRegularInvoice invoice;
        SetCalcMode(invoice, kCalcNet);
        AddLine(invoice, {23, "10.00", "12.30", kBasisNet});
        Show(invoice.GetRecords());
        const int column = frame->ColQuantity;
        frame->List->setFocus();
        Select(0, column);
        QTest::keyClick(frame->List, Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(Row(0)->GetCell(column)->Editor());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        SendTypedKey(edit, Qt::Key_0, TypingTime(), "0");
        // The program is busy for a while; the rest of "0, Enter, Right,
        // -10, Enter", typed 5 ms apart meanwhile, waits.
        LetTypingTimePass(60);
        uint64_t typed = TypingTime() - 30;
        QueueTypedKey(edit, Qt::Key_Return, typed += 5);
        QueueTypedKey(edit, Qt::Key_Right, typed += 5);
        QueueTypedKey(edit, Qt::Key_Minus, typed += 5, "-");
        QueueTypedKey(edit, Qt::Key_1, typed += 5, "1");
        QueueTypedKey(edit, Qt::Key_0, typed += 5, "0");
        QueueTypedKey(edit, Qt::Key_Return, typed += 5);
        LetTypingTimePass(5);
        bool open = false;
        bool leftOpen = false;
        std::string focused;
        const std::unique_ptr<QTimer> answering = OnNextModal([&](QWidget* modal) {
            QApplication::processEvents();
            open = modal->isVisible();
            if (!open)
                return;
            if (modal->focusWidget() != nullptr)
                focused = modal->focusWidget()->objectName().toStdString();
            SaveScreenshot(modal, "zero_quantity_question_after_typed_ahead");
            // Typed once the question was read.
            LetTypingTimePass(600);
            for (Qt::Key key : c.fresh) {
                LetTypingTimePass(50);
                if (modal->isVisible())
                    SendTypedKey(modal->focusWidget(), key, TypingTime());
            }
            leftOpen = modal->isVisible();
            if (leftOpen)
                qobject_cast<QDialog*>(modal)->reject();
        });
        // Queued behind the keys: they were all delivered.
        bool delivered = false;
        QMetaObject::invokeMethod(
            qApp, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(WaitUntil([&] { return delivered && !QApplication::activeModalWidget(); }));
        QApplication::processEvents();
        EXPECT_TRUE(open);
        EXPECT_FALSE(leftOpen);
        // The default, going back to correct the value.
        EXPECT_EQ(focused, "BKeep");
        // To be corrected, the 0 stays in its cell; Escape gives up on it.
        if (Row(0)->GetCell(column)->GetEditing())
            Abandon(0, column);
        EXPECT_EQ(Cell(0, column).toStdString(), c.shown);
    }
}

TEST_F(GridEditing, TabInTheLastCellAppendsAnInitialisedLine) {
    Settings().TaxRate = 23.0;
    Settings().TaxRateRR = 7.0;
    Settings().Unit = "szt.";
    struct Case {
        std::unique_ptr<TBasicInvoice> document;
        TBasicObjectList* list;
        double rate;
    };
    auto vat = std::make_unique<TRegularInvoice>();
    TBasicObjectList* vatList = vat->GetRecords();
    AddLine(*vat, {8, "10.00", "10.80"});
    auto rr = std::make_unique<TRRInvoice>();
    TBasicObjectList* rrList = rr->GetRecords();
    AddLineTo<TRRInvoiceRecord>(*rrList, {7, "10.00", "10.70"});
    Case cases[] = {{std::move(vat), vatList, 23.0}, {std::move(rr), rrList, 7.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Show(c.list);
        int added = 0;
        frame->OnObjectAdded = [&](TObjectsFrame&, TBasicDataObject*) { ++added; };
        frame->List->setFocus();
        Select(0, frame->ColGrossPrice);
        QTest::keyClick(frame->List, Qt::Key_Tab);
        ASSERT_EQ(Rows(), 2);
        EXPECT_EQ(added, 1);
        EXPECT_EQ(c.list->GetCount(), 2);
        EXPECT_TRUE(c.list->GetItem(1)->IsNew);
        const TProduct& product = ProductOfRow(Row(1));
        EXPECT_EQ(product.TaxRate.GetValue(), c.rate);
        EXPECT_EQ(product.Unit.GetValue(), u"szt.");
        EXPECT_EQ(Cell(1, frame->ColQuantity), "1");
        EXPECT_EQ(Cell(1, frame->ColUnit), "szt.");
        EXPECT_EQ(Cell(1, frame->ColRate), QString::number(c.rate));
        EXPECT_EQ(frame->List->Items->GetSelected(), Row(1));
        EXPECT_EQ(frame->List->Items->GetSelectedCell(), Row(1)->GetCell(0));
        frame->OnObjectAdded = nullptr;
    }
}

TEST_F(GridEditing, PickedProductsReplaceOnlyAnUntouchedFirstLine) {
    StoreProduct(u"Jabłka", "4.00", "4.92");
    StoreProduct(u"Gruszki", "5.00", "6.15");
    auto* pick = GetWindowAs<TProductsPickWnd>("TProductsPickWnd", TestWindowServices());
    ASSERT_NE(pick, nullptr);
    for (const bool touched : {false, true}) {
        SCOPED_TRACE(touched);
        TRegularInvoice invoice;
        Show(invoice.GetRecords());
        frame->BAddEmpty->click();  // a new document's empty line
        ASSERT_EQ(Rows(), 1);
        if (touched)
            Type(0, frame->ColQuantity, "2");
        WhenModalShows([&](QWidget* modal) {
            ASSERT_EQ(modal, pick);
            EXPECT_EQ(pick->DocumentKind, std::optional<TDocumentKind>(kDocVat));
            EXPECT_TRUE(pick->SelectResultFrame->GetMultiSelect());
            pick->SelectResultFrame->SelectAll();
            pick->BPick->click();
        });
        frame->BAddFromList->click();
        ASSERT_EQ(Rows(), touched ? 3 : 2);
        EXPECT_EQ(invoice.GetRecords()->GetActiveCount(), Rows());
        std::vector<std::u16string> names;
        for (int r = 0; r < Rows(); ++r)
            names.push_back(ProductOfRow(Row(r)).Name.GetValue());
        std::vector<std::u16string> expected = {u"Jabłka", u"Gruszki"};
        if (touched)
            expected.insert(expected.begin(), u"");
        // The pick window lists by name.
        std::sort(expected.begin() + (touched ? 1 : 0), expected.end());
        std::sort(names.begin() + (touched ? 1 : 0), names.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(Cell(Rows() - 1, frame->ColQuantity), "1");
        EXPECT_EQ(frame->List->Items->GetSelected(), Row(Rows() - 1));
        EXPECT_EQ(ProductOfRow(Row(Rows() - 1)).Unit.GetValue(), u"kg");
    }
    // Cancel adds nothing.
    TRegularInvoice invoice;
    AddLine(invoice, {23, "1.00", "1.23"});
    Show(invoice.GetRecords());
    WhenModalShows([&](QWidget*) { pick->BCancel->click(); });
    frame->BAddFromList->click();
    EXPECT_EQ(Rows(), 1);
}

TEST_F(GridEditing, AProductThatCannotBeLoadedStopsThePickAndKeepsWhatCameIn) {
    const std::map<uint32_t, std::u16string> names = {
        {StoreProduct(u"Jabłka", "4.00", "4.92"), u"Jabłka"},
        {StoreProduct(u"Gruszki", "5.00", "6.15"), u"Gruszki"}};
    auto* pick = GetWindowAs<TProductsPickWnd>("TProductsPickWnd", TestWindowServices());
    TRegularInvoice invoice;
    Show(invoice.GetRecords());
    frame->BAddEmpty->click();
    QString error;
    uint32_t first = 0;
    WhenModalShows([&](QWidget*) {
        pick->SelectResultFrame->SelectAll();
        ASSERT_EQ(pick->SelectResultFrame->GetSelCount(), 2);
        // The second product is gone while the window is open: the first
        // comes in, the second cannot be loaded.
        first = pick->SelectResultFrame->GetSelectedId(0);
        TProduct gone;
        gone.Id = pick->SelectResultFrame->GetSelectedId(1);
        gone.Delete(TestDatabase().Client());
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            error = box->text();
            box->accept();
        });
        pick->BPick->click();
    });
    frame->BAddFromList->click();
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(ProductOfRow(Row(0)).Name.GetValue(), names.at(first));
    EXPECT_EQ(invoice.GetRecords()->GetActiveCount(), 1);
    EXPECT_FALSE(frame->Updating);
    EXPECT_FALSE(frame->List->GetUpdating());
    // The grid goes on: a typed quantity is taken.
    Type(0, frame->ColQuantity, "3");
    EXPECT_EQ(ProductOfRow(Row(0)).Name.GetValue(), names.at(first));
    EXPECT_EQ(Cell(0, frame->ColQuantity), "3");
}

TEST_F(GridEditing, TheLastItemCannotBeDeletedAndAPairGoesTogether) {
    TRegularInvoice invoice;
    AddLine(invoice, {23, "1.00", "1.23"});
    Show(invoice.GetRecords());
    Select(0, frame->ColName);
    EXPECT_EQ(ClickExpectingBox(frame->BDelete), "There must be at least 1 product in the table.");
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(invoice.GetRecords()->GetActiveCount(), 1);

    TCrtInvoice single;
    AddCorrection(single, u"A");
    Show(single.GetRecords());
    Select(1, frame->ColQuantity);
    EXPECT_EQ(ClickExpectingBox(frame->BDelete), "There must be at least 1 product in the table.");
    EXPECT_EQ(Rows(), 2);

    // Either row of a pair takes the whole item; the row at the same place
    // is selected next.
    for (int row : {0, 1, 2, 3}) {
        SCOPED_TRACE(row);
        TCrtInvoice correction;
        TCrtInvoiceRecord& first = AddCorrection(correction, u"A");
        TCrtInvoiceRecord& second = AddCorrection(correction, u"B");
        // The first item is stored: it is marked deleted and stays.
        first.Id = 7;
        first.IsNew = false;
        Show(correction.GetRecords());
        int changed = 0;
        frame->OnListChanged = [&](TObjectsFrame&) { ++changed; };
        Select(row, frame->ColQuantity);
        frame->BDelete->click();
        ASSERT_EQ(Rows(), 2);
        EXPECT_EQ(changed, 1);
        const bool firstGone = row < 2;
        EXPECT_EQ(Row(0)->Data, firstGone ? second.GetBefore() : first.GetBefore());
        EXPECT_EQ(correction.GetRecords()->GetActiveCount(), 1);
        if (firstGone) {
            EXPECT_TRUE(first.IsDeleted);
            EXPECT_EQ(correction.GetRecords()->GetCount(), 2);
        } else {
            EXPECT_EQ(correction.GetRecords()->GetCount(), 1);
        }
        EXPECT_EQ(frame->List->Items->GetSelected(), Row(row % 2));
        frame->OnListChanged = nullptr;
    }

    // A veto keeps the item and both rows.
    TCrtInvoice vetoed;
    AddCorrection(vetoed, u"A");
    AddCorrection(vetoed, u"B");
    Show(vetoed.GetRecords());
    frame->OnDeleting = [](TObjectsFrame&, TBasicDataObject*, bool& allow) { allow = false; };
    Select(2, frame->ColQuantity);
    frame->BDelete->click();
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(vetoed.GetRecords()->GetActiveCount(), 2);
    frame->OnDeleting = nullptr;
}

TEST_F(GridEditing, AMovedItemKeepsItsIdAndTheValuesAreSavedExchanged) {
    TRegularInvoice stored;
    AddLine(stored, {23, "100.00", "123.00", kBasisNet, 2.0, u"Krzesło"}).IsNew = true;
    AddLine(stored, {8, "10.50", "11.34", kBasisNet, 5.0, u"Stół"}).IsNew = true;
    const uint32_t id =
        stored.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);

    TRegularInvoice loaded;
    loaded.Id = id;
    loaded.LoadFrom(client->RequiredServer(), 0);
    ASSERT_EQ(loaded.GetRecords()->GetCount(), 2);
    const uint32_t chairId = loaded.GetRecords()->GetItem(0)->Id;
    const uint32_t tableId = loaded.GetRecords()->GetItem(1)->Id;
    Show(loaded.GetRecords());
    Select(0, frame->ColQuantity);
    frame->BDown->click();
    EXPECT_EQ(Cell(0, frame->ColName), QString::fromUtf8("Stół"));
    EXPECT_EQ(Cell(1, frame->ColName), QString::fromUtf8("Krzesło"));
    EXPECT_EQ(frame->List->Items->GetSelectedCell(), Row(1)->GetCell(frame->ColQuantity));
    // What the editor does before saving: every column counts as changed.
    TSmartColsRange all = loaded.GetChangedColumns();
    all.Include(0);
    loaded.SetChangedColumns(all);
    loaded.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);

    TRegularInvoice again;
    again.Id = id;
    again.LoadFrom(client->RequiredServer(), 0);
    ASSERT_EQ(again.GetRecords()->GetCount(), 2);
    const auto* first = again.GetRecords()->GetRecord(0);
    const auto* second = again.GetRecords()->GetRecord(1);
    EXPECT_EQ(first->Id, chairId);
    EXPECT_EQ(second->Id, tableId);
    EXPECT_EQ(first->GetProduct()->Name.GetValue(), u"Stół");
    EXPECT_EQ(first->GetProduct()->NetPrice.GetValue(), Amount("10.50"));
    EXPECT_EQ(first->GetProduct()->TaxRate.GetValue(), 8.0);
    EXPECT_EQ(first->GetQuantity()->Quantity.GetValue(), 5.0);
    EXPECT_EQ(second->GetProduct()->Name.GetValue(), u"Krzesło");
    EXPECT_EQ(second->GetProduct()->NetPrice.GetValue(), Amount("100.00"));
    EXPECT_EQ(second->GetQuantity()->Quantity.GetValue(), 2.0);

    // Up from the first row, down from the last: nothing moves.
    Select(0, frame->ColQuantity);
    frame->BUp->click();
    Select(1, frame->ColQuantity);
    frame->BDown->click();
    EXPECT_EQ(Cell(0, frame->ColName), QString::fromUtf8("Stół"));
}

TEST_F(GridEditing, CorrectionPairsMoveTogether) {
    TCrtInvoice correction;
    TCrtInvoiceRecord& a = AddCorrection(correction, u"A");
    TCrtInvoiceRecord& b = AddCorrection(correction, u"B");
    Show(correction.GetRecords());
    Select(3, frame->ColQuantity);
    frame->BUp->click();
    EXPECT_EQ(a.Name.GetValue(), u"B");
    EXPECT_EQ(b.Name.GetValue(), u"A");
    EXPECT_EQ(Cell(0, frame->ColName), "B");
    EXPECT_EQ(Cell(2, frame->ColName), "A");
    EXPECT_EQ(Row(0)->Data, a.GetBefore());
    EXPECT_EQ(frame->List->Items->GetSelected(), Row(1));
}

// Makes the interface's locale, which sorting follows, Polish.
void UsePolishLocale() {
    TInterfaceConventions polish = InterfaceConventions();
    polish.Locale = QLocale(QLocale::Polish, QLocale::Poland);
    SetInterfaceConventions(polish);
}

TEST_F(GridEditing, SortingOrdersByTheLocaleKeepsTiesAndDeletedItems) {
    UsePolishLocale();
    TRegularInvoice invoice;
    AddLine(invoice, {23, "1.00", "1.23", kBasisNet, 1.0, u"b"});
    TRegInvoiceRecord& deleted = AddLine(invoice, {23, "1.00", "1.23", kBasisNet, 1.0, u"0 gone"});
    deleted.Id = 9;
    deleted.IsDeleted = true;
    AddLine(invoice, {23, "1.00", "1.23", kBasisNet, 2.0, u"a"});
    AddLine(invoice, {23, "1.00", "1.23", kBasisNet, 3.0, u"C"});
    AddLine(invoice, {23, "1.00", "1.23", kBasisNet, 4.0, u"a"});
    Show(invoice.GetRecords());
    ASSERT_EQ(Rows(), 4);
    Select(2, frame->ColQuantity);  // "C"
    void* current = Row(2)->Data;
    frame->BSort->click();
    std::vector<QString> names;
    std::vector<QString> quantities;
    for (int r = 0; r < Rows(); ++r) {
        names.push_back(Cell(r, frame->ColName));
        quantities.push_back(Cell(r, frame->ColQuantity));
    }
    EXPECT_EQ(names, (std::vector<QString>{"a", "a", "b", "C"}));
    EXPECT_EQ(quantities, (std::vector<QString>{"2", "4", "1", "3"}));
    // The deleted item kept its place and its values.
    EXPECT_EQ(invoice.GetRecords()->GetItem(1), &deleted);
    EXPECT_EQ(deleted.GetProduct()->Name.GetValue(), u"0 gone");
    // The selection followed "C" to the last row.
    EXPECT_EQ(frame->List->Items->GetSelectedCell(), Row(3)->GetCell(frame->ColQuantity));
    EXPECT_NE(Row(3)->Data, current);  // the values moved, the items did not

    TCrtInvoice correction;
    AddCorrection(correction, u"b");
    AddCorrection(correction, u"a");
    Show(correction.GetRecords());
    Select(1, frame->ColQuantity);  // the after row of "b"
    frame->BSort->click();
    EXPECT_EQ(Cell(0, frame->ColName), "a");
    EXPECT_EQ(Cell(2, frame->ColName), "b");
    EXPECT_EQ(frame->List->Items->GetSelected(), Row(3));
}

TEST_F(GridEditing, CustomerDiscountAndTerritorialityRewriteTheRows) {
    TCrtInvoice correction;
    correction.GetInvoiceData()->DiscountType = kDiscountCustomer;
    correction.GetRecipient()->Discount = 0.1;
    AddCorrection(correction, u"A", 0.05);
    AddCorrection(correction, u"B", 0.02);
    Show(correction.GetRecords());
    ASSERT_GE(frame->ColDiscount, 0);
    correction.GetRecipient()->Discount = 0.15;
    frame->RefreshDiscounts();
    std::vector<QString> discounts;
    for (int r = 0; r < Rows(); ++r)
        discounts.push_back(Cell(r, frame->ColDiscount));
    EXPECT_EQ(discounts, (std::vector<QString>{"5", "15", "2", "15"}));

    TRegularInvoice invoice;
    AddLine(invoice, {23, "100.00", "123.00"});
    AddLine(invoice, {8, "10.00", "10.80", kBasisGross});
    Show(invoice.GetRecords());
    invoice.GetInvoiceData()->Territoriality = 2u;
    frame->TerritorialityChanged();
    for (int r = 0; r < Rows(); ++r) {
        EXPECT_EQ(ProductOfRow(Row(r)).TaxRate.GetValue(), 0.0);
        EXPECT_EQ(Cell(r, frame->ColRate), "0");
    }
    EXPECT_EQ(Cell(0, frame->ColGrossPrice), "100,00");
    EXPECT_EQ(Cell(1, frame->ColNetPrice), "10,80");
    invoice.GetInvoiceData()->Territoriality = 0u;
    frame->TerritorialityChanged();
    EXPECT_EQ(ProductOfRow(Row(0)).TaxRate.GetValue(), 0.0);

    TMarginInvoice margin;
    AddLineTo<TMarginInvoiceRecord>(*margin.GetRecords(), {23, "80.00", "98.40", kBasisGross});
    margin.GetInvoiceData()->Territoriality = 2u;
    Show(margin.GetRecords());
    frame->TerritorialityChanged();
    EXPECT_EQ(ProductOfRow(Row(0)).TaxRate.GetValue(), 23.0);
    TReceipt receipt;
    AddLineTo<TReceiptRecord>(*receipt.GetRecords(), {8, "10.00", "10.80", kBasisGross});
    receipt.GetInvoiceData()->Territoriality = 2u;
    Show(receipt.GetRecords());
    frame->TerritorialityChanged();
    EXPECT_EQ(ProductOfRow(Row(0)).TaxRate.GetValue(), 8.0);
}

TEST_F(GridEditing, TheButtonsOpenTheDiscountRemarksAndFundsWindows) {
    // A per-item discount chosen: the discount column comes in, editable;
    // the correction's after states are computed again with it.
    TCrtInvoice correction;
    SetCalcMode(correction, kCalcNet);
    TCrtInvoiceRecord& line = AddCorrection(correction, u"A", 0.5);
    Show(correction.GetRecords());
    ASSERT_EQ(frame->ColDiscount, -1);
    auto* discounts = GetWindowAs<TDiscountWnd>("TDiscountWnd");
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, discounts);
        EXPECT_TRUE(discounts->RBCustomer->isEnabled());
        discounts->RBProducts->click();
        discounts->RBIndividualProducts->click();
        discounts->BOK->click();
    });
    frame->BDiscounts->click();
    EXPECT_EQ(correction.GetInvoiceData()->DiscountType.GetValue(), kDiscountProduct);
    ASSERT_GE(frame->ColDiscount, 0);
    EXPECT_TRUE(Row(1)->GetCell(frame->ColDiscount)->GetEditable());
    EXPECT_EQ(Cell(1, frame->ColDiscount), "50");
    EXPECT_EQ(line.GetAfter()->NetAmount.GetValue(), Amount("5.00"));

    // A daily report offers no customer's discount.
    TDailyReport daily;
    Show(daily.GetRecords());
    WhenModalShows([&](QWidget*) {
        EXPECT_FALSE(discounts->RBCustomer->isEnabled());
        discounts->BCancel->click();
    });
    frame->BDiscounts->click();

    // The remarks: OK writes them and the button says there are some.
    TRegularInvoice invoice;
    AddLine(invoice, {23, "1.00", "1.23"});
    Show(invoice.GetRecords());
    EXPECT_EQ(frame->BComment->text(), "Remarks");
    auto* remarks = GetWindowAs<TInvoiceRemarksWnd>("TInvoiceRemarksWnd", TestWindowServices());
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, remarks);
        remarks->SetText("Paid in cash");
        remarks->BOK->click();
    });
    frame->BComment->click();
    EXPECT_EQ(invoice.GetData()->Remarks.GetValue(), u"Paid in cash");
    EXPECT_EQ(frame->BComment->text(), "Remarks (...)");
    WhenModalShows([&](QWidget*) {
        remarks->SetText("Changed");
        remarks->BCancel->click();
    });
    frame->BComment->click();
    EXPECT_EQ(invoice.GetData()->Remarks.GetValue(), u"Paid in cash");

    // The funds of an RR invoice.
    TRRInvoice rr;
    AddLineTo<TRRInvoiceRecord>(*rr.GetRecords(), {7, "10.00", "10.70"});
    Show(rr.GetRecords());
    ASSERT_FALSE(frame->BFunds->isHidden());
    auto* funds = GetWindowAs<TFundsWnd>("TFundsWnd");
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, funds);
        funds->FUi->CBCompensate->setChecked(true);
        funds->FUi->BOK->click();
    });
    frame->BFunds->click();
    EXPECT_TRUE(rr.GetCompensateFund());
}

TEST_F(GridEditing, EscInTheGridDoesNotCloseItsWindowAndCtrlTabLeavesIt) {
    TMarginInvoice margin;
    AddLineTo<TMarginInvoiceRecord>(*margin.GetRecords(), {23, "80.00", "98.40", kBasisGross});
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    frame->setParent(&dialog);
    layout->addWidget(frame.get());
    dialog.resize(800, 320);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    Show(margin.GetRecords());
    frame->List->setFocus();
    Select(0, frame->ColQuantity);
    EXPECT_TRUE(frame->GridHasFocus());
    QTest::keyClick(frame->List, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(frame->List, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(frame->CBFlagZeroRate));
    // The zero-rate box writes the margin invoice's flag.
    frame->CBFlagZeroRate->click();
    EXPECT_EQ(margin.GetMarginData()->ZeroRateSummary.GetValue(),
              frame->CBFlagZeroRate->isChecked());
    // Without the zero-rate box Ctrl+Tab goes to the first button.
    TRegularInvoice invoice;
    AddLine(invoice, {23, "1.00", "1.23"});
    Show(invoice.GetRecords());
    frame->List->setFocus();
    Select(0, frame->ColQuantity);
    QTest::keyClick(frame->List, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(frame->BAddEmpty));
    frame->setParent(nullptr);
}

}  // namespace

// Every text column of the item grid takes what the line's field keeps, in
// UTF-8 bytes, and no more: a paste past it is refused whole, typing stops
// at it, and what the cell shows is what the line keeps (the save would
// otherwise cut the text at the field's size without a word). Walks each
// kind of grid and each of its text columns; the name of a correction's
// row is the item's name (before) or its title (after).
TEST_F(GridEditing, EveryTextColumnTakesWhatItsFieldKeepsAndNoMore) {
    TRegularInvoice vat;
    AddLine(vat, {23, "100.00", "123.00"});
    TReceipt receipt;
    AddLineTo<TReceiptRecord>(*receipt.GetRecords(), {8, "10.00", "10.80", kBasisGross});
    TMarginInvoice margin;
    AddLineTo<TMarginInvoiceRecord>(*margin.GetRecords(), {23, "80.00", "98.40", kBasisGross});
    TRRInvoice rr;
    AddLineTo<TRRInvoiceRecord>(*rr.GetRecords(), {7, "10.00", "10.70"});
    TCrtInvoice correction;
    const TCrtInvoiceRecord& corrected = AddCorrection(correction, u"Tablet");

    const auto name = [this](int row) { return ProductOfRow(Row(row)).Name.GetValue(); };
    const auto symbol = [this](int row) { return ProductOfRow(Row(row)).StatSymbol.GetValue(); };
    const auto unit = [this](int row) { return ProductOfRow(Row(row)).Unit.GetValue(); };
    const struct {
        const char* what;
        TBasicObjectList* list;
        int row;
        int TProductsGridFrame::*column;
        int bytes;
        std::function<std::u16string(int row)> stored;
    } cases[] = {
        {"VAT name", vat.GetRecords(), 0, &TProductsGridFrame::ColName, 65535, name},
        {"VAT symbol", vat.GetRecords(), 0, &TProductsGridFrame::ColSymbol, 255, symbol},
        {"VAT unit", vat.GetRecords(), 0, &TProductsGridFrame::ColUnit, 255, unit},
        {"receipt name", receipt.GetRecords(), 0, &TProductsGridFrame::ColName, 65535, name},
        {"receipt unit", receipt.GetRecords(), 0, &TProductsGridFrame::ColUnit, 255, unit},
        {"margin name", margin.GetRecords(), 0, &TProductsGridFrame::ColName, 65535, name},
        {"margin symbol", margin.GetRecords(), 0, &TProductsGridFrame::ColSymbol, 255, symbol},
        {"margin unit", margin.GetRecords(), 0, &TProductsGridFrame::ColUnit, 255, unit},
        {"RR description", rr.GetRecords(), 0, &TProductsGridFrame::ColSymbol, 255, symbol},
        {"RR unit", rr.GetRecords(), 0, &TProductsGridFrame::ColUnit, 255, unit},
        {"correction name", correction.GetRecords(), 0, &TProductsGridFrame::ColName, 65535,
         [&](int) { return corrected.Name.GetValue(); }},
        {"correction title", correction.GetRecords(), 1, &TProductsGridFrame::ColName, 65535,
         [&](int) { return corrected.Title.GetValue(); }},
        {"correction unit (before)", correction.GetRecords(), 0, &TProductsGridFrame::ColUnit, 255,
         unit},
        {"correction unit (after)", correction.GetRecords(), 1, &TProductsGridFrame::ColUnit, 255,
         unit},
    };
    // Texts of thousands of letters: a failure names their sizes in UTF-8
    // bytes and whether they are the same, never the texts themselves.
    const auto bytes = [](const QString& text) { return static_cast<int>(text.toUtf8().size()); };
    const auto typeLetter = [](QWidget* to, const QString& letter) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
        QApplication::sendEvent(to, &release);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.list);
        const int column = (*frame).*c.column;
        ASSERT_GE(column, 0);
        const QString before = QString::fromStdU16String(c.stored(c.row));
        frame->List->setFocus();
        Select(c.row, column);
        QTest::keyClick(frame->List, Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(Row(c.row)->GetCell(column)->Editor());
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(Row(c.row)->GetCell(column)->GetEditing());
        edit->selectAll();
        // A paste one byte past the field is refused whole: the cell keeps
        // its text and so does the line.
        edit->insert(QString(c.bytes + 1, QLatin1Char('x')));
        EXPECT_EQ(bytes(edit->text()), bytes(before));
        EXPECT_TRUE(edit->text() == before);
        // A paste one byte short is taken; a two-byte letter after it would
        // pass the field and is refused, a one-byte one fills it.
        edit->selectAll();
        const QString almost(c.bytes - 1, QLatin1Char('y'));
        edit->insert(almost);
        EXPECT_EQ(bytes(edit->text()), c.bytes - 1);
        typeLetter(edit, QStringLiteral("ż"));
        EXPECT_EQ(bytes(edit->text()), c.bytes - 1);
        typeLetter(edit, QStringLiteral("z"));
        const QString full = almost + QLatin1Char('z');
        EXPECT_EQ(bytes(edit->text()), c.bytes);
        EXPECT_TRUE(edit->text() == full);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(Cell(c.row, column) == full);
        const QString stored = QString::fromStdU16String(c.stored(c.row));
        EXPECT_EQ(bytes(stored), c.bytes);
        EXPECT_TRUE(stored == full);
    }
}
