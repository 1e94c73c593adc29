// What a window shows, it reads back: every number of the item grid and of
// the dialogs with number fields, shown in the Polish or the English
// interface, is committed again untouched and must keep its value exactly,
// without a box. One table over the fields, the values and the languages;
// this binary also runs under a C and a Polish desktop (see the folder's
// CMakeLists). A person's ambiguous "1,000" is still refused.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/rr_dialogs.h"
#include "framework/core/display_numbers.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_value.h"
#include "model/rr_invoice.h"
#include "platform/translation/language_registry.h"
#include "shell/toolkit/typed_number_field.h"
#include "support/interface_language.h"
#include "support/window_services.h"
#include "ui_funds_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// Puts known values into an invoice line or a funds invoice, lets the window show them, sends them
// back untouched and compares the result with the start. In the grid test, StateOfLine takes a
// snapshot of the line before the editor sees it; the line is compared with it after loading,
// after each cell's commit and once more after SaveObject and LoadInvoice. TBoxAnswers gathers the
// texts of message boxes meanwhile, so a value that survives but raises a question still fails.
// The second test is the counterpart, with text typed by hand instead of left alone. Each test
// runs once per language of the list at the end.
struct TRoundTripLanguage {
    int language;
    const char* name;
};

// One line's values; each is shown in its cell and must come back exactly.
struct TRoundTripLine {
    const char* what;
    double quantity;
    bool decimalQuantity;  // false: hours and minutes ("1:30")
    Money netPrice;
    uint8_t priceDecimals;
    double rate;
    double discount;
};

// Each row aims at a different way of losing a value. 2.123456 has digits the cell does not show,
// so a commit that took the shown text literally would cut the quantity. 1.5 with decimalQuantity
// false appears as hours and minutes, and kTaxExempt is a rate given by a constant instead of a
// percentage. 9999999900 does not fit in 32 bits.
const TRoundTripLine kRoundTripLines[] = {
    {"a thousand", 1000.0, true, 10000000, 2, 23.0, 0.0},
    {"thousands with decimals", 1234.5678, true, 12345678, 4, 8.0, 0.125},
    {"a million", 1000000.0, true, 9999999900, 2, 5.0, 0.5},
    {"more decimals than shown", 2.123456, true, 12345, 4, 23.0, 0.0},
    {"hours and minutes", 1.5, false, 100, 2, kTaxExempt, 0.0},
    {"small", 0.001, true, 1, 4, 0.0, 0.01},
};

class NumberRoundTrip : public EditorTest,
                        public ::testing::WithParamInterface<TRoundTripLanguage> {
  protected:
    // The base set-up runs first and the hint is switched off after it, so nothing the base does
    // to the settings can turn it on again.
    void SetUp() override {
        EditorTest::SetUp();
        Settings().GridNavigationHint = false;
    }
};

// The values the cells stand for, compared exactly.
struct TRoundTripState {
    double quantity;
    bool decimal;
    Money net;
    Money gross;
    uint8_t decimals;
    double rate;
    double discount;
    // The defaulted comparison uses plain == on the doubles, with no tolerance, and takes in a
    // newly added field by itself. A new field must also be filled in StateOfLine, or it compares
    // equal whatever the line holds.
    bool operator==(const TRoundTripState&) const = default;
};

// Takes the base record type, so that the same function reads the line shown in the grid and the
// one loaded from the database. The values are matched to the fields of TRoundTripState by
// position: keep both in the same order, since swapping net and gross would still compile.
TRoundTripState StateOfLine(TRegInvoiceRecordBase& line) {
    const TProduct& product = *line.GetProduct();
    return {line.GetQuantity()->Quantity.GetValue(),
            line.GetQuantity()->Decimal.GetValue() != 0,
            product.NetPrice.GetValue(),
            product.GrossPrice.GetValue(),
            product.PriceDecimals.GetValue(),
            product.TaxRate.GetValue(),
            line.GetDiscount()};
}

// std::to_string prints doubles with six decimals, so two states that differ by less than that
// fail the comparison and yet read alike in the message.
std::string DescribeState(const TRoundTripState& s) {
    return "quantity " + std::to_string(s.quantity) + (s.decimal ? "" : " (h:mm)") + ", net " +
           std::to_string(s.net) + ", gross " + std::to_string(s.gross) + ", decimals " +
           std::to_string(s.decimals) + ", rate " + std::to_string(s.rate) + ", discount " +
           std::to_string(s.discount);
}

TEST_P(NumberRoundTrip, EveryNumberOfTheItemGridReadsBackAsShownAndIsSavedUnchanged) {
    const TRoundTripLanguage& language = GetParam();
    // A named local, so that it lives until the test ends. The check after it matters: with the
    // language not loaded, both runs could pass without testing what their names say.
    const TScopedInterfaceLanguage loaded(language.language);
    ASSERT_TRUE(loaded.Loaded());
    for (const TRoundTripLine& c : kRoundTripLines) {
        SCOPED_TRACE(std::string(language.name) + ", " + c.what + ", desktop locale " +
                     QLocale::system().name().toStdString());
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/12/2026");
        // Per-item discounts: the discount cell is typed in.
        invoice->GetInvoiceData()->DiscountType = kDiscountProduct;
        auto* line = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetItem(0));
        TProduct& product = *line->GetProduct();
        line->GetQuantity()->Quantity = c.quantity;
        line->GetQuantity()->Decimal = c.decimalQuantity;
        product.NetPrice = c.netPrice;
        product.PriceDecimals = c.priceDecimals;
        product.TaxRate = c.rate;
        // The gross price is not set by hand. This call comes after the net price, the decimals
        // and the rate are in place, and before the snapshot, so that the snapshot already holds
        // the computed gross.
        product.ComputeOtherPrice();
        line->SetDiscount(c.discount);
        const TRoundTripState before = StateOfLine(*line);

        auto editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
        // The invoice stays owned by the unique_ptr above and the editor gets only a plain
        // pointer. As the editor is declared later, it is destroyed first, also when an ASSERT
        // leaves the test early.
        editor->GivenObject = invoice.get();
        editor->StoredId = 0;
        editor->SetMode(2);
        editor->show();
        TProductsGridFrame& grid = *editor->ProductsGridFrame;
        TSmartListView* list = grid.List;
        // Read from the row itself, because the edits are judged by the record the grid holds.
        // Comparing it with the snapshot at once separates a value changed by loading from one
        // changed by a commit.
        auto* shown = static_cast<TRegInvoiceRecordBase*>(
            static_cast<TBasicDataObject*>(list->Items->GetItems(0)->Data));
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(StateOfLine(*shown), before);

        // The whole state is checked after every column, not just the edited value. Committing the
        // gross price untouched, for instance, must not recompute a slightly different net price.
        const std::vector<std::pair<const char*, int>> columns = {
            {"quantity", grid.ColQuantity},
            {"discount", grid.ColDiscount},
            {"net price", grid.ColNetPrice},
            {"rate", grid.ColRate},
            {"gross price", grid.ColGrossPrice}};
        TBoxAnswers boxes;
        for (const auto& [name, column] : columns) {
            SCOPED_TRACE(name);
            ASSERT_GE(column, 0);
            // The row is fetched anew for each column and again after the commit, so the shown
            // text is not read through a pointer taken before the edit.
            TSmartListItem* row = list->Items->GetItems(0);
            const QString text = ValueToText(row->GetValues(column));
            // Enter starts the edit, Enter commits the text as it stands.
            list->setFocus();
            list->Items->Select(row, column);
            QTest::keyClick(list, Qt::Key_Return);
            // The cast gives null when the cell has no editor or one of another kind; the check
            // after it stops the test before the pointer is used.
            auto* edit = qobject_cast<QLineEdit*>(row->GetCell(column)->Editor());
            ASSERT_NE(edit, nullptr);
            ASSERT_EQ(edit->text(), text);
            QTest::keyClick(edit, Qt::Key_Return);
            // Lets work queued by the commit run before the cell and the record are compared.
            QApplication::processEvents();
            EXPECT_EQ(ValueToText(list->Items->GetItems(0)->GetValues(column)), text);
            EXPECT_EQ(StateOfLine(*shown), before)
                << "after " << text.toStdString() << ": " << DescribeState(StateOfLine(*shown));
        }
        // The message after << is evaluated only when the check fails, and then the list has an
        // entry, so front() is never called on an empty list.
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        if (language.language == translation::kLangEnglish && c.quantity == 1000.0)
            SaveScreenshot(editor.get(), "number_round_trip_thousand_english");

        // Saving reads every row back once more and stores the same values.
        ASSERT_TRUE(editor->SaveObject(true));
        // Saving may ask other things, so boxes are allowed here. What must not appear in them is
        // the ambiguity message for the quantity exactly as its cell shows it.
        for (const std::string& text : boxes.texts)
            EXPECT_EQ(text.find(TypedNumberFaultText(
                          ValueToText(list->Items->GetItems(0)->GetValues(grid.ColQuantity))
                              .toStdString(),
                          TTypedNumberFault::Ambiguous)),
                      std::string::npos)
                << text;
        // StoredId was 0 before the save, so the id used here is the one the save has set.
        std::unique_ptr<TRegularInvoice> stored = LoadInvoice(editor->StoredId);
        ASSERT_NE(stored, nullptr);
        auto* storedLine = static_cast<TRegInvoiceRecordBase*>(stored->GetRecords()->GetItem(0));
        EXPECT_EQ(StateOfLine(*storedLine), before) << DescribeState(StateOfLine(*storedLine));
        editor.reset();
    }
}

TEST_P(NumberRoundTrip, APersonsAmbiguousThousandIsStillRefusedUnderAPointLocale) {
    const TRoundTripLanguage& language = GetParam();
    const TScopedInterfaceLanguage loaded(language.language);
    ASSERT_TRUE(loaded.Loaded());
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/12/2026");
    auto* line = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetItem(0));
    // 5 differs from both readings of "1,000", so a refused entry cannot be mistaken for one that
    // was taken.
    line->GetQuantity()->Quantity = 5.0;
    TRegularInvoiceWnd editor(TestWindowServices());
    editor.GivenObject = invoice.get();
    editor.StoredId = 0;
    editor.SetMode(2);
    editor.show();
    TSmartListView* list = editor.ProductsGridFrame->List;
    const int column = editor.ProductsGridFrame->ColQuantity;
    TSmartListItem* row = list->Items->GetItems(0);
    list->setFocus();
    list->Items->Select(row, column);
    QTest::keyClick(list, Qt::Key_Return);
    auto* edit = qobject_cast<QLineEdit*>(row->GetCell(column)->Editor());
    ASSERT_NE(edit, nullptr);
    // With everything selected, the typed characters replace the old quantity instead of joining
    // it.
    edit->selectAll();
    TBoxAnswers boxes;
    QTest::keyClicks(edit, "1,000");
    QTest::keyClick(edit, Qt::Key_Return);
    WaitUntil([] { return QApplication::activeModalWidget() == nullptr; });
    if (language.language == translation::kLangEnglish) {
        // A comma is this interface's thousands separator: typed by a
        // person, "1,000" may mean either, and nothing is taken.
        ASSERT_EQ(boxes.texts.size(), 1u);
        // The reason first, then the form the quantity takes.
        EXPECT_EQ(boxes.texts.front().rfind(
                      TypedNumberFaultText("1,000", TTypedNumberFault::Ambiguous), 0),
                  0u)
            << boxes.texts.front();
        // The Polish branch reads its 1.0 from this same record, which shows that an accepted edit
        // does reach it; 5.0 here therefore means that nothing was taken.
        EXPECT_EQ(line->GetQuantity()->Quantity.GetValue(), 5.0);
    } else {
        // In Polish the comma separates the decimals.
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(line->GetQuantity()->Quantity.GetValue(), 1.0);
    }
}

// The number fields of the dialogs, each written by the window and read back
// untouched through its OK.
TEST_P(NumberRoundTrip, TheDialogsNumberFieldsReadBackAsShown) {
    const TRoundTripLanguage& language = GetParam();
    const TScopedInterfaceLanguage loaded(language.language);
    ASSERT_TRUE(loaded.Loaded());
    struct TFundCase {
        double fraction;
        Money perUnit;
    };
    // Pairs small and many-digit fractions with rates per unit from 1 to 12345678, so both fields
    // meet their short and their long texts.
    const TFundCase cases[] = {{0.001, 10}, {0.123456, 10000000}, {0.5, 12345678}, {0.0001, 1}};
    for (const TFundCase& c : cases) {
        SCOPED_TRACE(std::string(language.name) + ", fund rate per unit " +
                     std::to_string(c.perUnit));
        TRRInvoice invoice;
        TRRInvoiceData& data = *invoice.GetRRData();
        data.CompensateFund = true;
        data.FundPercent = c.fraction;
        data.FundPerUnitRate = c.perUnit;
        TFundsWnd window;
        window.Invoice = &invoice;
        window.LoadFunds();
        TBoxAnswers boxes;
        // Each field is asked whether its text is accepted before StoreFunds writes anything, so a
        // refused text shows up apart from a value stored wrongly.
        EXPECT_TRUE(TypedNumberAccepted(window.FUi->ENetPercent));
        EXPECT_TRUE(TypedNumberAccepted(window.FUi->EPerUnitRate));
        window.StoreFunds();
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(invoice.GetFundPerUnitRate(), c.perUnit)
            << window.FUi->EPerUnitRate->text().toStdString();
        // The fraction is a double that went through decimal text, so a difference in the last few
        // bits is tolerated; the rate per unit above has to match exactly.
        EXPECT_DOUBLE_EQ(invoice.GetFundPercent(), c.fraction)
            << window.FUi->ENetPercent->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, NumberRoundTrip,
                         ::testing::Values(TRoundTripLanguage{translation::kLangPolish, "polish"},
                                           TRoundTripLanguage{translation::kLangEnglish,
                                                              "english"}),
                         [](const ::testing::TestParamInfo<TRoundTripLanguage>& info) {
                             // GoogleTest appends this to the test's name, so it has to be unique
                             // and made of letters, digits and underscores only.
                             return std::string(info.param.name);
                         });

}  // namespace
