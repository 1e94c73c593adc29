// The document pick window over stored sale documents: only the kinds the
// caller set, the query's parameters (the kinds always first), the number
// search and the period narrowing the rows, and Pick handing back the row.

#include "lists/pick/invoices_pick_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "database/document_fixture.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "lists/list_auto_search_filter_wnd.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/unicode.h"
#include "shell/toolkit/window_translation.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Runs the document pick window over stored sale documents and reads back both the rows it lists
// and the conditions its query was given. The fixture stores three documents dated today and one
// dated 2020-01-15, then builds the window; a test names the wanted kinds through Run, which
// queries and fills the list, and goes on to work the search box, the period combo or the buttons.
// Numbers returns what is listed in sorted order, so those checks do not depend on the list's own
// order, while the selection checks go by row index.
constexpr uint32_t kPickNumberField = 93;
// Columns are looked up by field id, so the tests hold wherever a column stands in the list.
constexpr uint32_t kKindField = 92;
constexpr uint32_t kIssueDateField = 94;

class InvoicesPickWndTest : public DocumentFixture {
  protected:
    // Three documents carry today's date because a run without an opening day covers the current
    // month; FV/OLD falls outside it and shows up only when the period is widened or moved. FV/1
    // and FV/OLD share kind 1, so the period alone tells them apart.
    void SetUp() override {
        DocumentFixture::SetUp();
        const std::string today = DateToISOText(Today());
        StoreKind(u"FV/1", 1, today.c_str());
        StoreKind(u"MP/1", 2, today.c_str());
        StoreKind(u"PF/1", 6, today.c_str());
        StoreKind(u"FV/OLD", 1, "2020-01-15");
        window = std::make_unique<TInvoicesPickWnd>(TestWindowServices());
        GLS_UpdateMe(window.get());
        window->OnShellLoaded();
    }
    // StoreInvoice takes the number and the issue date directly; the kind is set on the invoice's
    // data in the callback.
    void StoreKind(const char16_t* number, uint32_t kind, const char* issued) {
        StoreInvoice(number, issued,
                     [kind](TRegularInvoice& invoice) { invoice.GetData()->Kind = kind; });
    }
    // The numbers the list shows, sorted.
    std::vector<std::string> Numbers() const {
        std::vector<std::string> numbers;
        TSelectResultFrame& frame = *window->SelectResultFrame;
        // The row count and the records follow the rows left after the number search, so a row
        // hidden by the search is missing here too.
        for (int row = 0; row < frame.GetRowCount(); ++row)
            numbers.push_back(textconv::Utf16ToUtf8(
                frame.GetRecord(row)->FieldByColumn(kPickNumberField).ValueString()));
        // Plain byte order: FV/1, FV/OLD, MP/1, PF/1, since the digit 1 comes before the letter O.
        // Expected lists must be written in this order.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    // Clearing first makes the kinds replace those of an earlier run instead of adding to them.
    // The query has to run before its result can be shown.
    void Run(std::initializer_list<uint32_t> kinds) {
        window->DocumentKinds.Clear();
        for (uint32_t kind : kinds)
            window->DocumentKinds.Include(kind);
        window->RunQuery();
        window->ShowQueryResult();
    }
    // Chooses the period combo's item "All".
    void ChooseAllDates() {
        TListPeriodFilterExWnd* period = window->PeriodFilter->GetFilterWnd();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_GT(period->CBMonths->count(), 0);
        period->CBMonths->setCurrentIndex(0);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is
        // emitted by hand for the period filter to react.
        emit period->CBMonths->activated(0);
    }

    std::unique_ptr<TInvoicesPickWnd> window;
};

TEST_F(InvoicesPickWndTest, OnlyTheCallersKindsAreListed) {
    // Two runs on one window: the second, for kind 6, must list nothing left from kinds 1 and 2.
    Run({1, 2});
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"FV/1", "MP/1"}));
    // The set travels as one text with semicolons between the kinds, so 1 and 2 become "1;2".
    EXPECT_EQ(window->Query->GetConditions()[0], "1;2");
    Run({6});
    EXPECT_EQ(Numbers(), std::vector<std::string>{"PF/1"});
}

// An empty set means no limit by kind. It still takes its place as an empty first condition, which
// keeps the dates at positions 1 and 2.
TEST_F(InvoicesPickWndTest, TheKindsAreSentFirstEvenWhenThereAreNone) {
    Run({});
    const std::vector<std::string>& conditions = window->Query->GetConditions();
    // An assertion rather than an expectation, because the lines below index into the vector and
    // must not run on a shorter one.
    ASSERT_EQ(conditions.size(), 4u);
    EXPECT_EQ(conditions[0], "");
    EXPECT_EQ(conditions[3], "0");
    // The current month, as dates of the query.
    const TListPeriodItem month = TListMonthFilterWnd::MonthOf(Today());
    EXPECT_EQ(conditions[1], DateToISOText(month.Start));
    EXPECT_EQ(conditions[2], DateToISOText(month.End));
    // Kinds 1, 2 and 6 are listed together; FV/OLD is missing because of its date, not its kind.
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"FV/1", "MP/1", "PF/1"}));
    EXPECT_EQ(DocumentKindsText(window->DocumentKinds), "");
}

TEST_F(InvoicesPickWndTest, ThePeriodAndTheNumberSearchNarrowTheRows) {
    Run({1});
    EXPECT_EQ(Numbers(), std::vector<std::string>{"FV/1"});
    ChooseAllDates();
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"FV/1", "FV/OLD"}));
    // "All" hands the query no dates: every document, one without a date too.
    EXPECT_EQ(window->Query->GetConditions()[1], "");
    EXPECT_EQ(window->Query->GetConditions()[2], "");
    // The typed text matches inside the number and ignores case: "old" finds FV/OLD. The rows
    // narrow without another Run.
    QTest::keyClicks(window->SeqNoFilter->GetFilterWnd()->EValue, "old");
    EXPECT_EQ(Numbers(), std::vector<std::string>{"FV/OLD"});
    window->SeqNoFilter->GetFilterWnd()->EValue->clear();
    // Quarters instead of months ask the database again at once.
    TListPeriodFilterExWnd* period = window->PeriodFilter->GetFilterWnd();
    // A copy, so that it keeps the old conditions when the period change below replaces them.
    const std::vector<std::string> before = window->Query->GetConditions();
    period->SetPeriodType(1);
    EXPECT_NE(window->Query->GetConditions(), before);
}

TEST_F(InvoicesPickWndTest, PickNeedsARowAndHandsBackItsKindAndId) {
    Run({1, 2});
    // A run can leave a row selected, so the selection is cleared to reach the state in which Pick
    // is disabled.
    window->SelectResultFrame->ClearSelection();
    window->SelectResultFrame->SelectionChanged();
    EXPECT_FALSE(window->BPick->isEnabled());
    window->show();
    window->SelectResultFrame->SelectIndex(0);
    window->SelectResultFrame->SelectionChanged();
    ASSERT_TRUE(window->BPick->isEnabled());
    SaveScreenshot(window.get(), "invoices_pick_wnd");
    window->BPick->click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // The selection is still readable after Pick has closed the window, which is how the chosen
    // row reaches the caller.
    const TSelectRecord* row = window->SelectResultFrame->GetSelectedRecord(0);
    ASSERT_NE(row, nullptr);
    const uint32_t kind = row->FieldByColumn(kKindField).GetAsUnsigned();
    // Either kind will do: the test does not rely on which document the list puts first.
    EXPECT_TRUE(kind == 1 || kind == 2);
    EXPECT_NE(window->SelectResultFrame->GetSelectedId(0), 0u);
}

TEST_F(InvoicesPickWndTest, OpensWithItsFirstRowSelectedAndTheSearchBoxSteersAndPicks) {
    Run({1, 2});
    TSelectResultFrame& frame = *window->SelectResultFrame;
    ASSERT_EQ(frame.GetRowCount(), 2);
    std::vector<int> opened;
    bool pickEnabled = false;
    std::string focused;
    // The handler is set before exec, which does not return until the window closes. It only
    // records what it sees before pressing keys; the values are compared after exec.
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, window.get());
        // Keyboard focus is given to a widget of the active window, so the window must be active
        // before the focus is read.
        QApplication::setActiveWindow(modal);
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        focused = QApplication::focusWidget() != nullptr
                      ? QApplication::focusWidget()->objectName().toStdString()
                      : std::string();
        opened = frame.GetSelectedIndexes();
        pickEnabled = window->BPick->isEnabled();
        // The key goes to the focused search box, yet it moves the list's selection from row 0 to
        // row 1; Return there then picks that row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // If Return did not close the window, rejecting it lets exec return and the Accepted check
        // fail, instead of the test hanging.
        if (window->isVisible())
            window->reject();
    });
    ASSERT_EQ(window->exec(), QDialog::Accepted);
    EXPECT_EQ(focused, window->SeqNoFilter->GetFilterWnd()->EValue->objectName().toStdString());
    EXPECT_EQ(opened, std::vector<int>{0});
    EXPECT_TRUE(pickEnabled);
    EXPECT_EQ(frame.GetSelectedIndexes(), std::vector<int>{1});
    // Narrowed by the search, the first match is selected again.
    QTest::keyClicks(window->SeqNoFilter->GetFilterWnd()->EValue, "mp");
    ASSERT_EQ(Numbers(), std::vector<std::string>{"MP/1"});
    // Index 0 counts within the narrowed list, where MP/1 is the only row.
    EXPECT_EQ(frame.GetSelectedIndexes(), std::vector<int>{0});
}

// Long numbers are stored next to the short FV/1, so the number column has to fit its widest text.
TEST_F(InvoicesPickWndTest, TheNumberAndDateColumnsShowTheirValuesWhole) {
    const std::string today = DateToISOText(Today());
    StoreKind(u"FV/1/12/2026", 1, today.c_str());
    StoreKind(u"FV/1234/12/2026/KOR", 1, today.c_str());
    Run({1});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    TSelectResultFrame& frame = *window->SelectResultFrame;
    const QFontMetrics metrics(frame.List->font());
    const QHeaderView* header = frame.List->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const uint32_t field = frame.GetColumnFieldId(c);
        if (field != kPickNumberField && field != kIssueDateField)
            continue;
        for (int row = 0; row < frame.GetRowCount(); ++row) {
            // The text is taken as the list shows it, since that is what must fit, not the stored
            // value.
            const QString text = frame.FillItem(row).at(c);
            SCOPED_TRACE(text.toStdString());
            // Strictly less: a column exactly as wide as its text would leave no room around it.
            EXPECT_LT(metrics.horizontalAdvance(text), header->sectionSize(c));
        }
    }
    SaveScreenshot(window.get(), "invoices_pick_wnd_whole_numbers");
}

TEST_F(InvoicesPickWndTest, AmountsAreRightAlignedAndTextsLeft) {
    Run({1, 2});
    TSelectResultFrame& frame = *window->SelectResultFrame;
    const TSelectResult* result = frame.Query->Result.get();
    ASSERT_NE(result, nullptr);
    QAbstractItemModel* model = frame.List->model();
    int amounts = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        // The list's column and the result's column may differ in position, so the field id leads
        // from one to the other.
        const int type = static_cast<int>(
            result->GetColumnType(result->IndexOfColumn(frame.GetColumnFieldId(c))));
        const auto alignment =
            Qt::Alignment(model->data(model->index(0, c), Qt::TextAlignmentRole).toInt());
        SCOPED_TRACE(model->headerData(c, Qt::Horizontal).toString().toStdString());
        if (type == 5) {
            ++amounts;
            // Tested as a flag, because the alignment may carry a vertical part as well.
            EXPECT_TRUE(alignment & Qt::AlignRight);
        } else if (frame.GetColumnFieldId(c) == kPickNumberField) {
            EXPECT_TRUE(alignment & Qt::AlignLeft);
        }
    }
    // Net, VAT and gross.
    EXPECT_GE(amounts, 3);
}

// The window is kept for every caller: each run opens it afresh for its
// caller, on the month of the caller's day with nothing typed, whatever an
// earlier caller or the user left in it.
TEST_F(InvoicesPickWndTest, EachRunOpensOnTheCallersMonthWithNothingTyped) {
    // Both pointers are used across the runs below, since the window keeps its filter widgets from
    // one run to the next.
    TListPeriodFilterExWnd* period = window->PeriodFilter->GetFilterWnd();
    QLineEdit* number = window->SeqNoFilter->GetFilterWnd()->EValue;
    Run({1});
    ChooseAllDates();
    QTest::keyClicks(number, "old");
    period->SetPeriodType(1);
    // At this point a typed number, a widened period and the quarter setting are all in place, and
    // the next run has to drop the three of them.
    ASSERT_EQ(Numbers(), std::vector<std::string>{"FV/OLD"});

    // A caller looking for a document of January 2020.
    window->OpeningDay = ISOTextToDate("2020-01-15");
    Run({1});
    EXPECT_EQ(number->text(), "");
    EXPECT_EQ(period->PeriodType, 0);
    // The opening day only selects its month: 2020-01-15 gives the range from 1 to 31 January.
    EXPECT_EQ(window->Query->GetConditions()[1], "2020-01-01");
    EXPECT_EQ(window->Query->GetConditions()[2], "2020-01-31");
    EXPECT_EQ(Numbers(), std::vector<std::string>{"FV/OLD"});
    // A month without documents, outside the stored ones, is offered too.
    window->OpeningDay = ISOTextToDate("2019-06-03");
    Run({1});
    EXPECT_EQ(window->Query->GetConditions()[1], "2019-06-01");
    EXPECT_TRUE(Numbers().empty());
    // Without a day: the current month.
    window->OpeningDay = kNullDate;
    Run({1});
    const TListPeriodItem month = TListMonthFilterWnd::MonthOf(Today());
    EXPECT_EQ(window->Query->GetConditions()[1], DateToISOText(month.Start));
    EXPECT_EQ(Numbers(), std::vector<std::string>{"FV/1"});
}

// The sums row adds up the selected rows of what is listed: a number that
// empties the list leaves no sum of a row no longer shown.
TEST_F(InvoicesPickWndTest, TheSumsFollowWhatIsListed) {
    Run({1, 2});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TSelectResultFrame& frame = *window->SelectResultFrame;
    ASSERT_EQ(frame.GetSelectedIndexes(), std::vector<int>{0});
    ASSERT_FALSE(frame.SumCells.empty());
    EXPECT_TRUE(frame.SumPanel->isVisible());
    EXPECT_NE(frame.SumCells.front()->Panel->text().trimmed(), "-");
    QLineEdit* number = window->SeqNoFilter->GetFilterWnd()->EValue;
    // Neither FV/1 nor MP/1 contains "none", so the list empties, and the sums row and Pick must
    // go with it.
    QTest::keyClicks(number, "none");
    EXPECT_EQ(frame.GetRowCount(), 0);
    EXPECT_FALSE(frame.SumPanel->isVisible());
    EXPECT_FALSE(window->BPick->isEnabled());
    number->clear();
    ASSERT_EQ(frame.GetRowCount(), 2);
    EXPECT_TRUE(frame.SumPanel->isVisible());
    // Clearing the search selects the first row anew, which brings back both the sums and Pick.
    EXPECT_EQ(frame.GetSelectedIndexes(), std::vector<int>{0});
    EXPECT_TRUE(window->BPick->isEnabled());
}

TEST_F(InvoicesPickWndTest, CancelReturnsWithoutAChoice) {
    Run({1});
    window->show();
    window->BCancel->click();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(window->windowTitle(), "Saved documents");
}

}  // namespace
