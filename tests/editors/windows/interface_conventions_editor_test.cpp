// An invoice editor with the Polish or the English interface shows its dates,
// the month of a continuous sale and its amounts by that language's
// conventions, whatever the desktop's locale: this binary also runs under a
// C and a Polish desktop (see the folder's CMakeLists).

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <memory>
#include <string>

#include "editor_fixture.h"
#include "editors/date_frame_ex.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "lists/grid/smart_list_value.h"
#include "platform/translation/language_registry.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "support/interface_language.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// One interface language with the texts the editor must show under it. The texts are UTF-8
// literals, which is why the test compares them through QString::fromUtf8.
struct TEditorCase {
    int language;
    const char* name;
    const char* issueDate;
    const char* saleMonth;
    const char* netPrice;
    const char* netTotal;
};

// A day of 13 cannot pass for a month, so a swapped day and month would fail. The total is the
// changed price plus 200.00 for the rest of the document: 1513.33 + 200.00 = 1713.33.
const TEditorCase kEditorCases[] = {
    {translation::kLangPolish, "polish", "13.12.2026", "grudzień 2026", "1 513,33", "1 713,33"},
    {translation::kLangEnglish, "english", "13/12/2026", "December 2026", "1,513.33", "1,713.33"},
};

class InterfaceConventionsEditor : public EditorTest,
                                   public ::testing::WithParamInterface<TEditorCase> {};

TEST_P(InterfaceConventionsEditor, DatesMonthAndAmountsFollowTheInterfaceLanguage) {
    const TEditorCase& c = GetParam();
    SCOPED_TRACE(std::string(c.name) + " under the desktop locale " +
                 QLocale::system().name().toStdString());
    // Declared before the invoice and the editor, so the language outlives both: locals are
    // destroyed in reverse order.
    const TScopedInterfaceLanguage language(c.language);
    ASSERT_TRUE(language.Loaded());
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/12/2026");
    const TDateTime day = QDateToDateTime(QDate(2026, 12, 13));
    invoice->GetData()->IssueDate = day;
    invoice->GetSaleData()->SaleDate = day;
    auto* first = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetItem(0));
    // Amounts count ten-thousandths, so 15133300 is 1513.33. The price has to pass one thousand,
    // or no group separator would appear in the text.
    first->GetProduct()->NetPrice = 15133300;
    first->GetProduct()->ComputeOtherPrice();

    TRegularInvoiceWnd editor(TestWindowServices());
    // The editor receives a plain pointer and the test keeps ownership. The object and the zero id
    // of an unstored document are set before SetMode.
    editor.GivenObject = invoice.get();
    editor.StoredId = 0;
    editor.SetMode(2);
    editor.show();

    EXPECT_EQ(editor.IssueDateFrame->EDate->text(), QString::fromUtf8(c.issueDate));
    EXPECT_EQ(editor.DateOfSaleFrame->EDate->text(), QString::fromUtf8(c.issueDate));
    TProductsGridFrame& grid = *editor.ProductsGridFrame;
    // A negative column index must stop the test here, because the next check uses it to fetch a
    // cell.
    ASSERT_GE(grid.ColNetPrice, 0);
    EXPECT_EQ(ValueToText(grid.List->Items->GetItems(0)->GetValues(grid.ColNetPrice)),
              QString::fromUtf8(c.netPrice));
    EXPECT_TRUE(grid.LSummary->text().contains(QString::fromUtf8(c.netTotal)))
        << grid.LSummary->text().toStdString();
    SaveScreenshot(&editor, QString("interface_conventions_editor_") + c.name);

    // The same frame goes from a day to a whole month, so its text changes without the date being
    // set again.
    editor.DateOfSaleFrame->SetContinuous(true);
    EXPECT_EQ(editor.DateOfSaleFrame->EDate->text(), QString::fromUtf8(c.saleMonth));
}

// The language name becomes the suffix of the test's name, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, InterfaceConventionsEditor, ::testing::ValuesIn(kEditorCases),
                         [](const ::testing::TestParamInfo<TEditorCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
