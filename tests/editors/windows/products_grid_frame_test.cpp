// The item grid: binding, modes, columns and their widths, the cells of
// every kind of row, the summary, the buttons' state and the drawing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "editors/products_grid_frame.h"
#include "framework/core/clock.h"
#include "framework/core/display_numbers.h"
#include "invoice_builder.h"
#include "lists/grid/smart_list_cell.h"
#include "model/amount_text.h"
#include "model/correction_invoice.h"
#include "model/currency.h"
#include "model/margin_invoice.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "model_test_support.h"
#include "platform/imaging/picture.h"
#include "platform/textconv/unicode.h"
#include "shell/settings/my_settings.h"
#include "support/in_process_server.h"
#include "windows/gui_test_support.h"

namespace {

// The texts of the English language before any frame reads its captions.
struct TEnglishTexts {
    // Runs as the first member of the fixture, so the English texts are in place before the frame
    // member is constructed. A call in SetUp would come too late for captions read in the frame's
    // constructor.
    TEnglishTexts() { UseEnglishGuiTexts(); }
};

// Holds one grid frame on an in-process server with two currencies. A test builds a document on
// its stack or heap, binds that document's record list through Show, and reads back columns, cell
// values, button states or pixels. A document changed after Show needs another Rebuild,
// CurrencyChanged or UpdateControls before the frame is read again.
class ProductsGrid : public ::testing::Test {
  protected:
    // Runs after the members are constructed, so the frame exists already when the currencies are
    // added. They only have to be there before a test shows a document.
    void SetUp() override {
        UseEnglishGuiTexts();
        SetNumberConventions(&numbers);
        RegisterCurrencyClasses();
        // The whole table is assigned with no rows, and AddCurrency then appends to it. Assigning
        // it after the calls would throw their rows away.
        server.Tables[kCurrenciesQuery] = {{"321", "326"}, {"ID", "ISO code"}, {"3", "6"}, {}};
        AddCurrency(1, u"PLN", u"zł");
        AddCurrency(3, u"USD", u"");
        // A fixed size makes the column widths repeatable; the correction test compares their
        // total with the room inside the list.
        frame.resize(767, 225);
    }

    // Enters a currency twice under the same id: as a stored object, which the server then owns,
    // and as a row of the currency query with the code in UTF-8. Both have to agree for a list and
    // a single load to give the same currency.
    void AddCurrency(uint32_t id, const char16_t* iso, const char16_t* sign) {
        auto currency = std::make_unique<TCurrency>();
        currency->Id = id;
        currency->IsoCode = iso;
        currency->Sign = sign;
        server.Stored[{ObjectType::kCurrency, id}] = std::move(currency);
        server.Tables[kCurrenciesQuery].Rows.push_back(
            {std::to_string(id), textconv::Utf16ToUtf8(iso)});
    }

    // Changes the document alone. Call it before Show, or follow it with Rebuild, because the
    // columns are chosen at a rebuild.
    static void SetDiscountType(TBasicInvoice& invoice, uint32_t type) {
        invoice.GetInvoiceData()->DiscountType = type;
    }

    // Binds first and rebuilds second: Rebuild works on the list bound at that moment, and with
    // none bound it does nothing.
    void Show(TBasicObjectList* list) {
        frame.SetObjectList(list);
        frame.Rebuild();
    }

    // Captions come in column order, so an index into the result can be compared directly with the
    // frame's Col... roles.
    std::vector<QString> Captions() const {
        std::vector<QString> result;
        for (int i = 0; i < frame.List->Columns->GetCount(); ++i)
            result.push_back(frame.List->Columns->GetColumns(i)->GetCaption());
        return result;
    }

    // Reads the value held by the cell, not what is painted. The row counts grid rows, so in a
    // correction item n takes rows 2n and 2n + 1.
    QString CellText(int row, int column) const {
        return ValueToText(frame.List->Items->GetItems(row)->GetValues(column));
    }

    // Asks the cell itself. The column has an Editable flag of its own, and rows of one column can
    // differ, as the before and after rows of a correction do.
    bool CellEditable(int row, int column) const {
        return frame.List->Items->GetItems(row)->GetCell(column)->GetEditable();
    }

    // The start value 0.0 makes the sum a double; an int 0 would cut off the fractions at every
    // step.
    double RatioSum() const {
        const auto& ratios = frame.GetColumnRatios();
        return std::accumulate(ratios.begin(), ratios.end(), 0.0);
    }

    // A correction item with before and after states of one product line.
    static TCrtInvoiceRecord& AddCorrection(TCrtInvoice& invoice, const std::u16string& name,
                                            const std::string& beforeNet,
                                            const std::string& afterNet) {
        // The item enters the invoice's list first and is filled in place afterwards, so the
        // returned reference is the list's own element.
        auto* item = new TCrtInvoiceRecord();
        invoice.GetRecords()->AddItem(item);
        item->Name = name;
        // The title is the text that the after row shows in the name column, where the before row
        // shows the product's name.
        item->Title = u"price corrected";
        // Counts the two passes: 0 fills the before state with beforeNet, 1 the after state with
        // afterNet.
        int side = 0;
        for (TCrtSubrecord* state : {item->GetBefore(), item->GetAfter()}) {
            TProduct& product = *state->GetProduct();
            product.Name = name;
            product.Unit = u"szt.";
            product.TaxRate = 23;
            product.NetPrice = Amount(side == 0 ? beforeNet : afterNet);
            product.CalcBy = kBasisNet;
            // Needs the net price, the rate and the basis set above. With 23% a net 100.00 gives a
            // gross 123.00, and 90.00 gives 110.70.
            product.ComputeOtherPrice();
            state->GetQuantity()->Quantity = 1.0;
            // Comes last because the line's amounts depend on both the price and the quantity.
            state->Recalculate();
            ++side;
        }
        return *item;
    }

    // The order of these members matters: they are constructed from top to bottom, so texts,
    // number conventions, server, settings and clock exist before the frame that is built from
    // them. Destruction runs the other way and takes the frame first.
    TEnglishTexts texts;
    TActiveLanguageNumbers numbers;
    TInProcessServer server;
    // The settings and the clock the editor would hand the grid: the test's
    // own.
    TMySettings settings;
    // A fixed moment keeps the results independent of the day on which the tests run.
    const TFixedClock clock{46000.5};
    TProductsGridFrame frame{settings, server, clock};
};

// Follows one frame through several bindings: a later item list replaces the earlier one, a list
// of another type is ignored, and null lets go of the document.
TEST_F(ProductsGrid, BindsOnlyItemListsAndUnbindsWithNull) {
    TRegularInvoice invoice;
    TReceipt receipt;
    frame.SetObjectList(invoice.GetRecords());
    EXPECT_EQ(frame.Objects, invoice.GetRecords());
    // A list of another element type is no item list: the binding stays.
    TCurrenciesList currencies;
    frame.SetObjectList(&currencies);
    EXPECT_EQ(frame.Objects, invoice.GetRecords());
    // The new list belongs to another kind of document, so the rebuild below has to switch the
    // mode as well.
    frame.SetObjectList(receipt.GetRecords());
    EXPECT_EQ(frame.Objects, receipt.GetRecords());
    frame.Rebuild();
    EXPECT_EQ(frame.GetMode(), gmReceipt);
    EXPECT_EQ(frame.GetDocument(), &receipt);
    frame.SetObjectList(nullptr);
    EXPECT_EQ(frame.Objects, nullptr);
    EXPECT_EQ(frame.GetDocument(), nullptr);
    frame.Rebuild();  // nothing bound: nothing happens
    // These are the five receipt columns of the earlier rebuild. Unbinding and rebuilding without
    // a list leave the columns standing.
    EXPECT_EQ(frame.List->Columns->GetCount(), 5);
}

// Checks which columns appear: mixed mode has both prices, net mode the net price and net total,
// gross mode the gross price and gross total. A discount type other than off puts the discount
// column right after the quantity.
TEST_F(ProductsGrid, VatColumnsFollowCalculationModeAndDiscount) {
    const struct {
        TCalcMode mode;
        uint32_t discount;
        std::vector<QString> captions;
    } cases[] = {
        {kCalcMixed,
         kDiscountOff,
         {"Product", "Stat. ref.", "Meas.", "Q-ty", "Net price", "VAT%", "Gross price",
          "Total gross"}},
        {kCalcMixed,
         kDiscountDocument,
         {"Product", "Stat. ref.", "Meas.", "Q-ty", "Disc.%", "Net price", "VAT%", "Gross price",
          "Total gross"}},
        {kCalcNet,
         kDiscountOff,
         {"Product", "Stat. ref.", "Meas.", "Q-ty", "Net price", "VAT%", "Total net"}},
        {kCalcGross,
         kDiscountProduct,
         {"Product", "Stat. ref.", "Meas.", "Q-ty", "Disc.%", "Gross price", "VAT%",
          "Total gross"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " discount " << c.discount);
        TRegularInvoice invoice;
        // Mode and discount go in before Show, since the rebuild reads them to pick the columns.
        SetCalcMode(invoice, c.mode);
        SetDiscountType(invoice, c.discount);
        AddLine(invoice, {23, "100.00", "123.00"});
        Show(invoice.GetRecords());
        EXPECT_EQ(frame.GetMode(), gmVat);
        EXPECT_EQ(Captions(), c.captions);
        // Whatever set of columns is chosen, the ratios are scaled to fill the full width.
        EXPECT_NEAR(RatioSum(), 1.0, 1e-9);
        // The caption at each role's index is that role's.
        if (frame.ColNetPrice >= 0) {
            // A role without a column has a negative index, as the gross price has in net mode, so
            // it must be tested before it is used as an index.
            EXPECT_EQ(Captions()[frame.ColNetPrice], "Net price");
        }
        if (frame.ColGrossPrice >= 0) {
            EXPECT_EQ(Captions()[frame.ColGrossPrice], "Gross price");
        }
        // No guard is needed here: all four cases have a rate column.
        EXPECT_EQ(Captions()[frame.ColRate], "VAT%");
        EXPECT_EQ(frame.List->Items->GetCount(), 1);
    }
}

// With any of the three discount types the new column takes index 4 and pushes the net price from
// 4 to 5. Typing into it is allowed just for the discount per product.
TEST_F(ProductsGrid, DiscountMovesTheNetPriceAndIsEditableOnlyPerItem) {
    for (uint32_t type : {kDiscountCustomer, kDiscountDocument, kDiscountProduct}) {
        SCOPED_TRACE(type);
        TRegularInvoice invoice;
        SetDiscountType(invoice, type);
        // The document and the purchaser both carry 0.1, so either source reads 10. The line's own
        // 0.05 would read 5, which tells the per-product case from the other two.
        invoice.GetInvoiceData()->Discount = 0.1;
        invoice.GetRecipient()->Discount = 0.1;
        AddLine(invoice, {23, "100.00", "123.00"}).GetProduct()->Discount = 0.05;
        Show(invoice.GetRecords());
        EXPECT_EQ(frame.ColDiscount, 4);
        EXPECT_EQ(frame.ColNetPrice, 5);
        // The column's flag and the cell's flag are set separately, so both are checked.
        EXPECT_EQ(frame.List->Columns->GetColumns(4)->Editable, type == kDiscountProduct);
        EXPECT_EQ(CellEditable(0, 4), type == kDiscountProduct);
        EXPECT_EQ(CellText(0, 4), type == kDiscountProduct ? "5" : "10");
    }
}

// Uses two lines that differ in what needs special formatting: one with a four-decimal price and a
// quantity in hours, one with a decimal quantity and a rate that is not a percentage.
TEST_F(ProductsGrid, VatRowShowsPricesValuesRateAndQuantity) {
    TRegularInvoice invoice;
    TRegInvoiceRecord& line =
        AddLine(invoice, {23, "12.3456", "15.1851", kBasisNet, 1.5, u"Usługa", u"godz."});
    // Amounts are whole ten-thousandths, so 12.3456 is 123456; four decimals show it unrounded.
    line.GetProduct()->PriceDecimals = 4;
    line.GetProduct()->StatSymbol = u"62.01";
    // A quantity that is not decimal is shown as hours and minutes: 1.5 becomes 1:30.
    line.GetQuantity()->Decimal = false;
    // The rate -1 stands for a text instead of a percentage, and net and gross are equal.
    AddLine(invoice, {-1, "10.00", "10.00", kBasisNet, 2.5});
    Show(invoice.GetRecords());
    ASSERT_EQ(frame.List->Items->GetCount(), 2);
    EXPECT_EQ(CellText(0, frame.ColName), QString::fromUtf8("Usługa"));
    EXPECT_EQ(CellText(0, frame.ColSymbol), "62.01");
    EXPECT_EQ(CellText(0, frame.ColUnit), "godz.");
    EXPECT_EQ(CellText(0, frame.ColQuantity), "1:30");
    EXPECT_EQ(CellText(0, frame.ColNetPrice), QString::fromStdString(CurrencyToText(123456, 4)));
    EXPECT_EQ(CellText(0, frame.ColRate), "23");
    EXPECT_EQ(CellText(0, frame.ColGrossValue),
              QString::fromStdString(FormatCurrencyValue(line.GetGrossAmount(), 2, true)));
    EXPECT_EQ(CellText(1, frame.ColQuantity),
              QString::fromStdString(QuantityToText(2.5, true, true)));
    EXPECT_EQ(CellText(1, frame.ColRate), QString::fromStdString(TaxRateToText(-1, true, false)));
    // The comparison above would also pass if both sides were empty, so the text itself is
    // required.
    EXPECT_FALSE(CellText(1, frame.ColRate).isEmpty());
    // The gross total follows from price and quantity and cannot be typed in, while the price can.
    EXPECT_FALSE(CellEditable(0, frame.ColGrossValue));
    EXPECT_TRUE(CellEditable(0, frame.ColNetPrice));
}

// Shows an RR invoice and then an ordinary one in the same frame, so that what the first switched
// on must be switched off again.
TEST_F(ProductsGrid, RrInvoiceShowsDescriptionWiderSymbolRrSummaryAndFunds) {
    TRRInvoice invoice;
    invoice.GetData()->Currency = 1;
    ASSERT_EQ(invoice.GetKind(), kDocVatRR);
    AddLineTo<TRRInvoiceRecord>(*invoice.GetRecords(), {7, "100.00", "107.00"});
    Show(invoice.GetRecords());
    EXPECT_EQ(Captions()[1], "Description");
    const auto& ratios = frame.GetColumnRatios();
    // The raw ratios of the eight columns add up to 0.28 + 0.15 + 0.21 + 0.36 = 1.00, so dividing
    // by the sum leaves the first two at 0.28 and 0.15.
    const double sum = 0.28 + 0.15 + 0.07 * 3 + 0.12 * 3;
    EXPECT_NEAR(ratios[0], 0.28 / sum, 1e-9);
    EXPECT_NEAR(ratios[1], 0.15 / sum, 1e-9);
    // The RR summary has its own wording; the ordinary one begins with "Total net".
    EXPECT_TRUE(frame.LSummary->text().startsWith("Net: "));
    // The frame is never shown in this test, so isVisible would be false for any child. isHidden
    // tells whether the button itself was hidden.
    EXPECT_FALSE(frame.BFunds->isHidden());

    TRegularInvoice vat;
    AddLine(vat, {23, "100.00", "123.00"});
    Show(vat.GetRecords());
    EXPECT_TRUE(frame.BFunds->isHidden());
}

// Both kinds of document show a gross unit price, but they keep it under different roles:
// ColGrossPrice in a receipt, ColNetPrice in a margin invoice.
TEST_F(ProductsGrid, ReceiptAndMarginShowTheGrossUnitPrice) {
    TReceipt receipt;
    AddLineTo<TReceiptRecord>(*receipt.GetRecords(), {8, "10.00", "10.80", kBasisGross, 2.0});
    Show(receipt.GetRecords());
    EXPECT_EQ(frame.GetMode(), gmReceipt);
    EXPECT_EQ(Captions(),
              (std::vector<QString>{"Product", "Meas.", "Q-ty", "Unit price", "Total amount"}));
    // A receipt has neither rate nor symbol, and a role without a column is -1.
    EXPECT_EQ(frame.ColRate, -1);
    EXPECT_EQ(frame.ColSymbol, -1);
    EXPECT_EQ(CellText(0, frame.ColGrossPrice), QString::fromStdString(CurrencyToText(108000, 2)));
    // Two pieces at 10.80 make 21.60, which is 216000 ten-thousandths.
    EXPECT_EQ(CellText(0, frame.ColGrossValue),
              QString::fromStdString(FormatCurrencyValue(216000, 2, true)));

    TMarginInvoice margin;
    AddLineTo<TMarginInvoiceRecord>(*margin.GetRecords(), {23, "80.00", "98.40", kBasisGross});
    Show(margin.GetRecords());
    EXPECT_EQ(frame.GetMode(), gmMargin);
    EXPECT_EQ(Captions(), (std::vector<QString>{"Product", "Stat. ref.", "Meas.", "Q-ty",
                                                "Unit price", "VAT%", "Total amount"}));
    // The column has the net price's role, yet its value is the gross 98.40, not the net 80.00.
    EXPECT_EQ(CellText(0, frame.ColNetPrice), QString::fromStdString(CurrencyToText(984000, 2)));
    EXPECT_FALSE(frame.CBFlagZeroRate->isHidden());
}

// Ratios that add up to one or more are kept as they are and may make the grid wider than the
// list; a smaller sum is scaled up to one.
TEST_F(ProductsGrid, CorrectionRatiosStayWhenTheyReachOneAndScaleOtherwise) {
    TCrtInvoice invoice;
    SetDiscountType(invoice, kDiscountDocument);
    AddCorrection(invoice, u"Tablet", "100.00", "90.00");
    Show(invoice.GetRecords());
    EXPECT_EQ(frame.GetMode(), gmCorrection);
    EXPECT_EQ(frame.List->Columns->GetCount(), 11);
    // Eleven columns reach 1.27. Scaling them down to 1 would squeeze the texts, and the width
    // check below relies on the excess.
    EXPECT_NEAR(RatioSum(), 1.27, 1e-9);
    EXPECT_EQ(Captions()[0], "Product/stat. ref.");
    EXPECT_EQ(Captions()[1], "");
    // The room for columns is the inside of the list less the width of a scroll bar.
    const int usable =
        frame.List->contentsRect().width() - frame.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_GT(frame.List->Columns->GetTotalWidth(), usable);

    SetCalcMode(invoice, kCalcNet);
    SetDiscountType(invoice, kDiscountOff);
    // The same list stays bound, so a rebuild is enough to take up the new mode and discount.
    frame.Rebuild();
    EXPECT_EQ(frame.List->Columns->GetCount(), 7);
    EXPECT_NEAR(RatioSum(), 1.0, 1e-9);
    // The seven remaining columns add up to 0.84, so the first one grows from 0.31 to about 0.369.
    EXPECT_NEAR(frame.GetColumnRatios()[0], 0.31 / 0.84, 1e-9);
}

// One correction item makes two rows, before and after, and what may be typed differs between them
// and with the calculation mode.
TEST_F(ProductsGrid, CorrectionRowsComeInPairsWithTheirOwnEditability) {
    TCrtInvoice invoice;
    SetDiscountType(invoice, kDiscountDocument);
    TCrtInvoiceRecord& item = AddCorrection(invoice, u"Tablet", "100.00", "90.00");
    Show(invoice.GetRecords());
    ASSERT_EQ(frame.List->Items->GetCount(), 2);
    // A row points at its own state of the item, not at the item, so an edit in the row reaches
    // the right side.
    EXPECT_EQ(frame.List->Items->GetItems(0)->Data, item.GetBefore());
    EXPECT_EQ(frame.List->Items->GetItems(1)->Data, item.GetAfter());
    EXPECT_EQ(CellText(0, frame.ColName), "Tablet");
    EXPECT_EQ(CellText(1, frame.ColName), "price corrected");
    EXPECT_EQ(CellText(0, frame.ColLabel), "before");
    EXPECT_EQ(CellText(1, frame.ColLabel), "after");
    // Mixed mode: the before row's gross price stays empty.
    EXPECT_EQ(CellText(0, frame.ColGrossPrice), "");
    // The corrected net 90.00 at 23% gives 110.70, that is 1107000.
    EXPECT_EQ(CellText(1, frame.ColGrossPrice), QString::fromStdString(CurrencyToText(1107000, 2)));
    EXPECT_FALSE(CellEditable(0, frame.ColGrossPrice));
    EXPECT_TRUE(CellEditable(1, frame.ColGrossPrice));
    // The discount and the three totals are open in the before row and closed in the after row,
    // the reverse of the gross price in mixed mode.
    EXPECT_TRUE(CellEditable(0, frame.ColDiscount));
    EXPECT_FALSE(CellEditable(1, frame.ColDiscount));
    for (int column : {frame.ColNetValue, frame.ColTaxValue, frame.ColGrossValue}) {
        EXPECT_TRUE(CellEditable(0, column));
        EXPECT_FALSE(CellEditable(1, column));
    }
    EXPECT_EQ(CellText(0, frame.ColNetValue),
              QString::fromStdString(FormatCurrencyValue(1000000, 2, true)));

    // In gross mode the before row needs its gross price too: 123.00 appears there and can be
    // edited.
    SetCalcMode(invoice, kCalcGross);
    frame.Rebuild();
    EXPECT_EQ(CellText(0, frame.ColGrossPrice), QString::fromStdString(CurrencyToText(1230000, 2)));
    EXPECT_TRUE(CellEditable(0, frame.ColGrossPrice));
}

// Walks through the three sources of the suffix: the currency's sign, its ISO code and nothing at
// all.
TEST_F(ProductsGrid, SummaryHasOneFigurePerLineWithTheCurrencySuffix) {
    TRegularInvoice invoice;
    invoice.GetData()->Currency = 1;
    AddLine(invoice, {23, "100.00", "123.00"});
    Show(invoice.GetRecords());
    const QString net = QString::fromStdString(FormatCurrencyValue(1000000, 2, true));
    const QString gross = QString::fromStdString(FormatCurrencyValue(1230000, 2, true));
    // The tax is the difference of the two totals: 123.00 - 100.00 = 23.00.
    const QString tax = QString::fromStdString(FormatCurrencyValue(230000, 2, true));
    EXPECT_EQ(frame.LSummary->text(), QString::fromUtf8("Total net: %1 zł\nTotal gross: %2 zł\n"
                                                        "Total VAT: %3 zł")
                                          .arg(net, gross, tax));

    invoice.GetData()->Currency = 3;  // a blank sign: the ISO code
    // The summary is refreshed without rebuilding the rows, so the figures stay and just the
    // suffix changes.
    frame.CurrencyChanged();
    EXPECT_EQ(
        frame.LSummary->text(),
        QString("Total net: %1 USD\nTotal gross: %2 USD\nTotal VAT: %3 USD").arg(net, gross, tax));

    invoice.GetData()->Currency = 77;  // not in the list: no suffix
    frame.CurrencyChanged();
    EXPECT_EQ(frame.LSummary->text(),
              QString("Total net: %1\nTotal gross: %2\nTotal VAT: %3").arg(net, gross, tax));
}

// The zero-rate line counts the items at 0% alone: of 100.00 + 30.00 = 130.00 it names 30.00.
TEST_F(ProductsGrid, MarginSummaryAddsTheZeroRateLineWhenChecked) {
    TMarginInvoice margin;
    margin.GetData()->Currency = 1;
    AddLineTo<TMarginInvoiceRecord>(*margin.GetRecords(), {23, "80.00", "100.00", kBasisGross});
    AddLineTo<TMarginInvoiceRecord>(*margin.GetRecords(), {0, "30.00", "30.00", kBasisGross});
    Show(margin.GetRecords());
    const QString total = QString::fromStdString(FormatCurrencyValue(1300000, 2, true));
    EXPECT_EQ(frame.LSummary->text(), QString::fromUtf8("Total amount: %1 zł").arg(total));
    // Ticking the box must refresh the summary by itself; no rebuild follows before the text is
    // read.
    frame.CBFlagZeroRate->setChecked(true);
    const QString zero = QString::fromStdString(FormatCurrencyValue(300000, 2, true));
    EXPECT_EQ(frame.LSummary->text(),
              QString::fromUtf8("Total amount: %1 zł\nincluding %2 zł at 0%").arg(total, zero));

    // The flag of the document checks the box at a rebuild.
    margin.GetMarginData()->ZeroRateSummary = false;
    frame.Rebuild();
    // The box was ticked above, so the document's flag wins over the state left in the control.
    EXPECT_FALSE(frame.CBFlagZeroRate->isChecked());
}

// Up and down are judged by the item, not the row. Three items fill rows 0-1, 2-3 and 4-5; the
// test selects rows and reads the buttons without pressing them.
TEST_F(ProductsGrid, CorrectionButtonsMoveWholePairs) {
    TCrtInvoice invoice;
    for (const char16_t* name : {u"A", u"B", u"C"})
        AddCorrection(invoice, name, "10.00", "9.00");
    Show(invoice.GetRecords());
    ASSERT_EQ(frame.List->Items->GetCount(), 6);
    EXPECT_TRUE(frame.BSort->isEnabled());
    EXPECT_FALSE(frame.BUp->isEnabled());  // no current row
    EXPECT_FALSE(frame.BDown->isEnabled());
    EXPECT_FALSE(frame.BDelete->isEnabled());
    // Row 1 has row 0 above it but belongs to the first item, so it cannot go up. Row 4 has row 5
    // below it but belongs to the last item, so it cannot go down.
    const struct {
        int row;
        bool up;
        bool down;
    } cases[] = {
        {1, false, true}, {2, true, true}, {3, true, true}, {4, true, false}, {5, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Makes the row current at its quantity cell; the buttons must follow at once.
        frame.List->Items->Select(frame.List->Items->GetItems(c.row), frame.ColQuantity);
        EXPECT_TRUE(frame.BDelete->isEnabled());
        EXPECT_EQ(frame.BUp->isEnabled(), c.up);
        EXPECT_EQ(frame.BDown->isEnabled(), c.down);
    }
}

// The dots after the caption tell the user that there are remarks to read.
TEST_F(ProductsGrid, RemarksCaptionFollowsTheDocumentsRemarks) {
    TRegularInvoice invoice;
    Show(invoice.GetRecords());
    EXPECT_EQ(frame.BComment->text(), "Remarks");
    EXPECT_EQ(frame.BAddEmpty->text(), "Add");
    EXPECT_EQ(frame.BDiscounts->text(), "Discount...");
    // The invoice has no lines, so there is nothing to sort.
    EXPECT_FALSE(frame.BSort->isEnabled());
    invoice.GetData()->Remarks = u"Paid in advance";
    // Button states and captions can be refreshed on their own after a change in the document.
    frame.UpdateControls();
    EXPECT_EQ(frame.BComment->text(), "Remarks (...)");
}

// Looks at real pixels: the background of even and odd rows, and the maroon text that marks the
// price from which a line is calculated.
TEST_F(ProductsGrid, DrawingShadesEverySecondRowAndMarksThePriceBase) {
    TRegularInvoice invoice;
    invoice.GetData()->Currency = 1;
    // Row 2 is the single gross-based line among net-based ones, and it is an even row, so shading
    // and price marking are tested independently.
    for (int i = 0; i < 5; ++i) {
        AddLine(invoice, {23, "100.00", "123.00", i == 2 ? kBasisGross : kBasisNet, 1.0 + i,
                          u"Product " + std::u16string(1, char16_t(u'A' + i))});
    }
    frame.show();
    Show(invoice.GetRecords());
    // Lets pending layout and paint events run, so the positions read below match the picture.
    QApplication::processEvents();
    const QImage image = frame.grab().toImage();
    SaveScreenshot(&frame, "products_grid_vat");

    const QPalette& palette = frame.List->palette();
    // Takes a point two pixels inside the cell's top left corner, clear of its edge and its text.
    // Widget positions are used as image pixels, which holds when the device pixel ratio is 1.
    auto cellPixel = [&](int row, int column) {
        TSmartListItem* item = frame.List->Items->GetItems(row);
        const QPoint origin = item->Bar()->mapTo(&frame, QPoint(0, 0));
        const int left = frame.List->Columns->GetColumns(column)->GetLeft();
        return image.pixelColor(origin + QPoint(left + 2, 2));
    };
    const QColor base = palette.color(QPalette::Base);
    const QColor button = palette.color(QPalette::Button);
    EXPECT_EQ(cellPixel(0, frame.ColName), base);
    EXPECT_EQ(cellPixel(1, frame.ColName), imaging::DarkenColor(base, 10));
    EXPECT_EQ(cellPixel(2, frame.ColName), base);
    // The total is a read-only cell and starts from the button colour instead of the base colour;
    // odd rows darken it by the same 10.
    EXPECT_EQ(cellPixel(0, frame.ColGrossValue), button);
    EXPECT_EQ(cellPixel(3, frame.ColGrossValue), imaging::DarkenColor(button, 10));

    // Maroon text: somewhere in the net price of a net-based row, and in the
    // gross price (not the net price) of the gross-based one.
    auto hasMaroon = [&](int row, int column) {
        TSmartListItem* item = frame.List->Items->GetItems(row);
        const QPoint origin = item->Bar()->mapTo(&frame, QPoint(0, 0));
        const int left = frame.List->Columns->GetColumns(column)->GetLeft();
        const int width = frame.List->Columns->GetColumns(column)->GetWidth();
        for (int x = left; x < left + width; ++x)
            for (int y = 0; y < item->GetHeight(); ++y)
                if (image.pixelColor(origin + QPoint(x, y)) == kMaroon)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasMaroon(0, frame.ColNetPrice));
    EXPECT_FALSE(hasMaroon(0, frame.ColGrossPrice));
    EXPECT_TRUE(hasMaroon(2, frame.ColGrossPrice));
    EXPECT_FALSE(hasMaroon(2, frame.ColNetPrice));
    // The frame's own answer must agree with what was painted.
    EXPECT_TRUE(frame.IsPriceBaseCell(2, frame.ColGrossPrice));
    EXPECT_FALSE(frame.IsPriceBaseCell(2, frame.ColNetPrice));
}

// An editor lets go of the lines when it closes, and the document is its
// caller's, which may free it at once: the grid keeps no row of its lines,
// and painting the grid afterwards reaches none of them.
TEST_F(ProductsGrid, LettingGoOfTheLinesLeavesNoRowOfThem) {
    // Held by a pointer so that the test can free the document while the frame lives on.
    auto invoice = std::make_unique<TRegularInvoice>();
    invoice->GetData()->Currency = 1;
    AddLine(*invoice, {23, "100.00", "123.00", kBasisNet, 1.0, u"Product A"});
    AddLine(*invoice, {23, "100.00", "123.00", kBasisGross, 2.0, u"Product B"});
    frame.show();
    Show(invoice->GetRecords());
    QApplication::processEvents();
    ASSERT_EQ(frame.List->Items->GetCount(), 2);
    // The rows do reach their lines at this point; otherwise the checks after the release would
    // prove nothing.
    ASSERT_TRUE(frame.IsPriceBaseCell(0, frame.ColNetPrice));

    frame.SetObjectList(nullptr);
    // The rows go with the unbinding itself, without a Rebuild, because the caller may free the
    // document right after it.
    EXPECT_EQ(frame.List->Items->GetCount(), 0);
    // A row that no longer exists is answered with false rather than looked up.
    EXPECT_FALSE(frame.IsPriceBaseCell(0, frame.ColNetPrice));
    EXPECT_FALSE(frame.IsPriceBaseCell(1, frame.ColGrossPrice));
    invoice.reset();
    // Grabbing paints the frame at once, so a row still pointing at a freed line would be used
    // here.
    const QImage painted = frame.grab().toImage();
    EXPECT_FALSE(painted.isNull());
    frame.hide();
}

}  // namespace
