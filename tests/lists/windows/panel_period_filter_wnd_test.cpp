// The period tree with a fixed day: the special periods around month,
// quarter, year and week boundaries, month lengths in leap and common years,
// the years taken from the rows (and kept in line on later loads, the
// chosen node's year kept while it is chosen), what
// counts as active, which calls notify, and a result list narrowed by
// clicking the tree.

#include "lists/panel_period_filter_wnd.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "framework/core/clock.h"
#include "result_fixture.h"
#include "windows/gui_test_support.h"

namespace {

// A clock the test moves on to another day, as a run goes past midnight.
class TMovingClock final : public TClock {
  public:
    explicit TMovingClock(TDateTime day) : FDay(day) {}
    void MoveTo(TDateTime day) { FDay = day; }
    TDateTime Day() const override { return FDay; }
    TDateTime Moment() const override { return FDay; }

  private:
    TDateTime FDay;
};

constexpr uint32_t kPeriodListName = 2;
constexpr uint32_t kIssued = 3;

TDateTime Day(const std::string& text) {
    return ISOTextToDate(text);
}

// A result of one date column (field kIssued) with the rows' date texts.
std::unique_ptr<TSelectResult> Dates(const std::vector<std::string>& dates) {
    auto result = std::make_unique<TSelectResult>();
    result->ColumnIds = {kIssued};
    result->ColumnTypes = {static_cast<uint32_t>(Dbstorage::ColumnType::kDate)};
    result->ColumnAliases = {u"Issued"};
    for (const std::string& date : dates)
        result->AddRecord()->AddField(UTF8ToUnicode_2(date));
    return result;
}

std::vector<std::string> Children(const QTreeWidgetItem* node) {
    std::vector<std::string> texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts.push_back(node->child(i)->text(0).toStdString());
    return texts;
}

std::string Range(const TPanelPeriodFilterWnd& window) {
    return UnicodeToUTF8_2(window.GetValue(0)) + ".." + UnicodeToUTF8_2(window.GetValue(1));
}

class PeriodTreeTest : public ResultFrameTest {
  protected:
    int Changes = 0;
    void Count(TPanelPeriodFilterWnd& window) {
        auto previous = window.OnChange;
        window.OnChange = [this, previous](QObject* sender) {
            ++Changes;
            if (previous)
                previous(sender);
        };
    }
};

TEST_F(PeriodTreeTest, SpecialPeriodsCountFromTheFixedDay) {
    struct TCase {
        const char* Today;
        uint8_t Kind;
        const char* Range;
    };
    using W = TPanelPeriodFilterWnd;
    const TCase cases[] = {
        // a Sunday: the week runs from the Monday six days earlier
        {"2024-03-10", W::kCurrentWeek, "2024-03-04..2024-03-10"},
        {"2024-03-10", W::kPastWeek, "2024-02-26..2024-03-03"},
        {"2024-03-10", W::kToday, "2024-03-10..2024-03-10"},
        // a Monday
        {"2024-03-11", W::kCurrentWeek, "2024-03-11..2024-03-17"},
        // January: the previous month and quarter lie in the year before
        {"2024-01-15", W::kPastMonth, "2023-12-01..2023-12-31"},
        {"2024-01-15", W::kPastQuarter, "2023-10-01..2023-12-31"},
        {"2024-01-15", W::kCurrentQuarter, "2024-01-01..2024-03-31"},
        {"2024-01-15", W::kPastYear, "2023-01-01..2023-12-31"},
        {"2024-01-15", W::kCurrentYear, "2024-01-01..2024-12-31"},
        {"2024-01-01", W::kYesterday, "2023-12-31..2023-12-31"},
        {"2024-01-01", W::kPastWeek, "2023-12-25..2023-12-31"},
        // a leap day as yesterday and as the end of the previous month
        {"2024-03-01", W::kYesterday, "2024-02-29..2024-02-29"},
        {"2024-03-01", W::kPastMonth, "2024-02-01..2024-02-29"},
        {"2023-03-01", W::kPastMonth, "2023-02-01..2023-02-28"},
        // other quarters
        {"2023-05-31", W::kPastQuarter, "2023-01-01..2023-03-31"},
        {"2023-05-31", W::kCurrentQuarter, "2023-04-01..2023-06-30"},
        {"2023-05-31", W::kCurrentMonth, "2023-05-01..2023-05-31"},
        {"2023-08-15", W::kPastQuarter, "2023-04-01..2023-06-30"},
        {"2023-08-15", W::kCurrentQuarter, "2023-07-01..2023-09-30"},
        {"2024-12-31", W::kCurrentQuarter, "2024-10-01..2024-12-31"},
        {"2024-12-31", W::kPastQuarter, "2024-07-01..2024-09-30"},
        {"2024-12-31", W::kCurrentWeek, "2024-12-30..2025-01-05"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Today) + " kind " + std::to_string(c.Kind));
        const TFixedClock today(Day(c.Today));
        TPanelPeriodFilterWnd window(today);
        window.LoadValues(Dates({}).get(), kIssued);
        window.SelectKind(c.Kind);
        EXPECT_EQ(window.GetSelectedKind(), c.Kind);
        EXPECT_EQ(Range(window), c.Range);
        EXPECT_TRUE(window.IsActive());
    }
}

TEST_F(PeriodTreeTest, TreeHoldsTheRowsYearsWithMonthsAndQuarters) {
    const TFixedClock today(Day("2024-06-15"));
    TPanelPeriodFilterFrame host(today);
    TPanelPeriodFilterWnd& window = *host.GetFilterWnd();
    EXPECT_EQ(host.size(), QSize(320, 240));
    EXPECT_FALSE(window.Built);
    EXPECT_FALSE(window.IsActive());  // no nodes
    const auto rows = Dates({"2100-02-10", "2000-02-01", "2023-07-01", "", "1850-01-01"});
    window.LoadValues(rows.get(), kIssued);
    EXPECT_TRUE(window.Built);
    ASSERT_EQ(window.TreeView->topLevelItemCount(), 3);
    EXPECT_EQ(window.AllNode, window.TreeView->topLevelItem(0));
    EXPECT_EQ(window.YearNode, window.TreeView->topLevelItem(1));
    EXPECT_EQ(window.AllNode->text(0), "All");
    EXPECT_EQ(window.YearNode->text(0), "Year");
    // The empty date reads as the null date (1899); 1850 is left out; the
    // current year is there without a row.
    EXPECT_EQ(window.Years, (std::vector<uint16_t>{1899, 2000, 2023, 2024, 2100}));
    EXPECT_EQ(Children(window.YearNode),
              (std::vector<std::string>{"1899", "2000", "2023", "2024", "2100"}));
    EXPECT_EQ(
        Children(window.YearNode->child(3)),
        (std::vector<std::string>{"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December",
                                  "1st quarter", "2nd quarter", "3rd quarter", "4th quarter"}));
    EXPECT_TRUE(window.YearNode->isExpanded());
    EXPECT_TRUE(window.YearNode->child(3)->isExpanded());
    EXPECT_FALSE(window.YearNode->child(2)->isExpanded());
    const QTreeWidgetItem* special = window.TreeView->topLevelItem(2);
    EXPECT_EQ(Children(special),
              (std::vector<std::string>{"Previous year", "Previous quarter", "Previous month",
                                        "Previous week", "Recent year", "Recent quarter",
                                        "Recent month", "Recent week", "Yesterday", "Today"}));
    EXPECT_EQ(window.TodayNode, special->child(9));
    EXPECT_TRUE(special->isExpanded());

    // February's last day by year: 2000 leap, 2023 common, 2024 leap, 2100 common.
    const std::pair<int, const char*> februaries[] = {{1, "2000-02-01..2000-02-29"},
                                                      {2, "2023-02-01..2023-02-28"},
                                                      {3, "2024-02-01..2024-02-29"},
                                                      {4, "2100-02-01..2100-02-28"}};
    for (const auto& [year, range] : februaries) {
        window.TreeView->setCurrentItem(window.YearNode->child(year)->child(1));
        EXPECT_EQ(Range(window), range);
        EXPECT_EQ(window.GetSelectedKind(), TPanelPeriodFilterWnd::kMonthNode);
    }
    const std::pair<int, const char*> nodes[] = {
        {0, "2023-01-01..2023-12-31"},  // the year itself, below
        {12, "2023-01-01..2023-03-31"}, {13, "2023-04-01..2023-06-30"},
        {14, "2023-07-01..2023-09-30"}, {15, "2023-10-01..2023-12-31"},
        {3, "2023-04-01..2023-04-30"},  {11, "2023-12-01..2023-12-31"}};
    for (const auto& [child, range] : nodes) {
        QTreeWidgetItem* year = window.YearNode->child(2);
        window.TreeView->setCurrentItem(child == 0 ? year : year->child(child));
        EXPECT_EQ(Range(window), range);
    }
    SaveScreenshot(&host, "panel_period_filter_frame");
    EXPECT_EQ(window.GetValue(2), u"");
}

TEST_F(PeriodTreeTest, LaterLoadsOnlyAddAndRemoveYears) {
    TMovingClock clock(Day("2024-06-15"));
    TPanelPeriodFilterWnd window(clock);
    window.LoadValues(Dates({"2022-01-01", "2023-05-05"}).get(), kIssued);
    EXPECT_EQ(Children(window.YearNode), (std::vector<std::string>{"2022", "2023", "2024"}));
    window.TreeView->setCurrentItem(window.YearNode->child(1)->child(0));  // January 2023
    window.LoadValues(Dates({"2021-03-03", "2023-01-09"}).get(), kIssued);
    EXPECT_EQ(Children(window.YearNode), (std::vector<std::string>{"2021", "2023", "2024"}));
    EXPECT_EQ(Range(window), "2023-01-01..2023-01-31");  // the selection stays
    // A load with no row in the chosen node's year keeps that year, the node
    // chosen: the list shows that period's rows.
    window.LoadValues(Dates({"2021-03-03"}).get(), kIssued);
    EXPECT_EQ(Children(window.YearNode), (std::vector<std::string>{"2021", "2023", "2024"}));
    EXPECT_EQ(Range(window), "2023-01-01..2023-01-31");
    // Once another period is chosen, the empty year goes at the next load.
    window.TreeView->setCurrentItem(window.AllNode);
    // No row in the current year: its node stays.
    window.LoadValues(Dates({}).get(), kIssued);
    EXPECT_EQ(Children(window.YearNode), (std::vector<std::string>{"2024"}));
    EXPECT_EQ(window.YearNode->child(0)->childCount(), 16);
    // A column the result lacks leaves the tree alone.
    window.LoadValues(Dates({"2020-01-01"}).get(), kPeriodListName);
    EXPECT_EQ(Children(window.YearNode), (std::vector<std::string>{"2024"}));
    EXPECT_EQ(window.Years, (std::vector<uint16_t>{2024}));
    // Years from the host's range, the ends swapped.
    window.YearsFromResult = false;
    window.RangeStart = Day("2026-03-01");
    window.RangeEnd = Day("2022-12-31");
    window.LoadValues(nullptr, kIssued);
    EXPECT_EQ(Children(window.YearNode),
              (std::vector<std::string>{"2022", "2023", "2024", "2025", "2026"}));
    // ClearTree forgets everything; a new build counts the special periods anew.
    window.ClearTree();
    EXPECT_FALSE(window.Built);
    EXPECT_EQ(window.TreeView->topLevelItemCount(), 0);
    EXPECT_EQ(window.Periods.Count(), 0u);
    clock.MoveTo(Day("2024-06-16"));
    window.YearsFromResult = true;
    window.LoadValues(Dates({}).get(), kIssued);
    EXPECT_EQ(Children(window.YearNode), (std::vector<std::string>{"2024"}));
    window.SetActive(true);
    EXPECT_EQ(Range(window), "2024-06-16..2024-06-16");
}

TEST_F(PeriodTreeTest, ParentNodesAreActiveWithTheWholeRangeAndQuietCallsSendNothing) {
    const TFixedClock today(Day("2024-06-15"));
    TPanelPeriodFilterWnd window(today);
    window.LoadValues(Dates({}).get(), kIssued);
    Count(window);
    EXPECT_FALSE(window.IsActive());
    // "All" hands on no dates: the period that takes every row.
    EXPECT_EQ(Range(window), "..");
    for (int root : {1, 2}) {
        window.TreeView->setCurrentItem(window.TreeView->topLevelItem(root));
        EXPECT_TRUE(window.IsActive());
        EXPECT_EQ(window.GetSelectedKind(), 0);
        EXPECT_EQ(Range(window), "..");
    }
    EXPECT_EQ(Changes, 2);  // the user's selections notify
    window.SelectKind(0);
    EXPECT_EQ(window.TreeView->currentItem(), window.TreeView->topLevelItem(2));
    window.SetActive(true);
    EXPECT_EQ(window.TreeView->currentItem(), window.TodayNode);
    window.SetActive(false);
    EXPECT_EQ(window.TreeView->currentItem(), window.AllNode);
    window.ClearTree();
    window.LoadValues(Dates({}).get(), kIssued);
    EXPECT_EQ(Changes, 2);
    window.SelectKind(TPanelPeriodFilterWnd::kCurrentMonth);
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(Range(window), "2024-06-01..2024-06-30");
    // Of the kinds with several nodes the last one in tree order is selected.
    window.SelectKind(TPanelPeriodFilterWnd::kMonthNode);
    EXPECT_EQ(Range(window), "2024-12-01..2024-12-31");
}

TEST_F(PeriodTreeTest, ClickingANodeNarrowsTheList) {
    const TFixedClock today(Day("2024-06-15"));
    TPanelPeriodFilterFrame host(today);
    TPanelPeriodFilterWnd* window = host.GetFilterWnd();
    Frame->AddFilter(kIssued, FilterValueType::kDateRange, window, fmRequired);
    ShowTable({kPeriodListName, kIssued}, {6, 8}, {u"No", u"Issued"},
              {{"a", "2023-12-31"},
               {"b", "2024-01-01"},
               {"c", "2024-06-15"},
               {"d", "1899-12-30"},
               {"e", "2024-06-14"}});
    Frame->show();
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(Children(window->YearNode), (std::vector<std::string>{"1899", "2023", "2024"}));
    auto names = [this] { return ColumnTexts(ListColumn(kPeriodListName)); };
    EXPECT_EQ(names().size(), 5u);
    auto click = [window](QTreeWidgetItem* node) {
        window->TreeView->scrollToItem(node);
        const QRect rect = window->TreeView->visualItemRect(node);
        QTest::mouseClick(window->TreeView->viewport(), Qt::LeftButton, {}, rect.center());
    };
    click(window->TodayNode);
    EXPECT_EQ(names(), (std::vector<std::string>{"c"}));
    click(window->YearNode->child(2)->child(12));  // 1st quarter 2024
    EXPECT_EQ(names(), (std::vector<std::string>{"b"}));
    click(window->YearNode);  // "All": every row, the null date too
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    click(window->TreeView->topLevelItem(2)->child(7));  // recent week
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "e"}));
    SaveScreenshot(&host, "panel_period_filter_frame_week");
    click(window->AllNode);
    EXPECT_EQ(names().size(), 5u);
}

}  // namespace
