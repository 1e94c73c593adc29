// The month and quarter filters with a fixed day: the items made of the
// rows' dates or the host's range, "All" and the current month, month and
// quarter ends, keeping the choice across reloads, the switch between months
// and quarters, what notifies, and a result list narrowed by the choice.

#include "lists/list_month_filter_wnd.h"

#include <gtest/gtest.h>

#include <QTest>

#include "framework/core/clock.h"
#include "result_fixture.h"
#include "windows/gui_test_support.h"

namespace {

constexpr uint32_t kMonthListName = 2;
constexpr uint32_t kIssued = 3;

TDateTime Day(const std::string& text) {
    return ISOTextToDate(text);
}

std::vector<WideString> WideValues(const std::vector<std::string>& texts) {
    std::vector<WideString> values;
    for (const std::string& text : texts)
        values.push_back(UTF8ToUnicode_2(text));
    return values;
}

std::vector<std::string> Items(const TListMonthFilterWnd& window) {
    std::vector<std::string> items;
    for (int i = 0; i < window.CBMonths->count(); ++i)
        items.push_back(window.CBMonths->itemText(i).toStdString());
    return items;
}

std::string Range(const TListMonthFilterWnd& window) {
    return UnicodeToUTF8_2(window.GetValue(0)) + ".." + UnicodeToUTF8_2(window.GetValue(1));
}

std::string Chosen(const TListMonthFilterWnd& window) {
    return window.CBMonths->currentText().toStdString();
}

class MonthFilterTest : public ResultFrameTest {
  protected:
    void Count(TListFilterBaseFrame& window) {
        auto previous = window.OnChange;
        window.OnChange = [this, previous](QObject* sender) {
            ++Changes;
            if (previous)
                previous(sender);
        };
    }
    int Changes = 0;
};

TEST_F(MonthFilterTest, MonthsOfTheDatesInOrderWithTheirLastDays) {
    const TFixedClock today(Day("2024-06-15"));
    TListMonthFilterFrame host(today);
    EXPECT_EQ(host.size(), QSize(320, 72));
    TListMonthFilterWnd& window = *host.GetFilterWnd();
    Count(window);
    window.SetValues(
        WideValues({"2024-02-10", "2023-12-31", "2024-01-05", "", "2024-01-31", "junk"}));
    EXPECT_EQ(Items(window),
              (std::vector<std::string>{"December 2023", "January 2024", "February 2024"}));
    EXPECT_EQ(Chosen(window), "December 2023");
    EXPECT_EQ(Range(window), "2023-12-01..2023-12-31");
    window.CBMonths->setCurrentIndex(2);
    EXPECT_EQ(Range(window), "2024-02-01..2024-02-29");
    EXPECT_EQ(window.GetValue(2), u"");
    // A reload keeps the same month and year chosen.
    window.SetValues(WideValues({"2024-02-01", "2022-02-02"}));
    EXPECT_EQ(Items(window), (std::vector<std::string>{"February 2022", "February 2024"}));
    EXPECT_EQ(Chosen(window), "February 2024");
    // SetValue: a month without an element changes nothing and sends nothing.
    window.SetValue(u"2023-03-03");
    EXPECT_EQ(Chosen(window), "February 2024");
    EXPECT_EQ(Changes, 0);
    window.SetValue(u"2022-02-28");
    EXPECT_EQ(Chosen(window), "February 2022");
    EXPECT_EQ(Changes, 1);
    window.ClearSelection();
    EXPECT_EQ(Range(window), "..");
    EXPECT_EQ(Changes, 1);
    host.show();
    SaveScreenshot(&host, "list_month_filter_frame");
}

TEST_F(MonthFilterTest, AllAndTheCurrentMonthWhenIncluded) {
    const TFixedClock today(Day("2024-06-15"));
    TListMonthFilterWnd window(today);
    Count(window);
    window.SetIncludeAll(true);
    window.SetIncludeCurrent(true);
    EXPECT_EQ(Changes, 2);
    window.ClearValues();
    EXPECT_EQ(Items(window), (std::vector<std::string>{"All", "June 2024"}));
    EXPECT_EQ(Chosen(window), "All");
    EXPECT_EQ(Range(window), "..");  // no dates: the period that takes every row
    window.SelectCurrent();
    EXPECT_EQ(Chosen(window), "June 2024");
    EXPECT_EQ(Changes, 2);  // not active
    window.SetActive(true);
    EXPECT_EQ(Changes, 2);
    window.SelectCurrent();
    EXPECT_EQ(Changes, 3);
    // The host's range: every month from the first to the last.
    window.ValuesFromResult = false;
    window.RangeStart = Day("2023-11-15");
    window.RangeEnd = Day("2024-02-03");
    window.LoadValues(nullptr, kIssued);
    EXPECT_EQ(Items(window),
              (std::vector<std::string>{"All", "November 2023", "December 2023", "January 2024",
                                        "February 2024", "June 2024"}));
    EXPECT_EQ(Chosen(window), "June 2024");
    // A range whose start lies after its end gives no months.
    window.RangeStart = Day("2024-03-01");
    window.RangeEnd = Day("2024-01-01");
    window.LoadValues(nullptr, kIssued);
    EXPECT_EQ(Items(window), (std::vector<std::string>{"All", "June 2024"}));
}

TEST_F(MonthFilterTest, QuartersAndTheSwitchOfThePeriodType) {
    const TFixedClock today(Day("2024-11-20"));
    TListPeriodFilterExFrame host(today);
    EXPECT_EQ(host.size(), QSize(320, 61));
    TListPeriodFilterExWnd& window = *host.GetFilterWnd();
    EXPECT_TRUE(window.IsActive());
    window.SetActive(false);
    EXPECT_TRUE(window.IsActive());
    EXPECT_TRUE(window.SBCheck->isHidden());
    window.SetIncludeAll(true);
    window.SetIncludeCurrent(true);
    window.ValuesFromResult = false;
    window.RangeStart = Day("2024-01-10");
    window.RangeEnd = Day("2024-05-10");
    window.LoadValues(nullptr, kIssued);
    EXPECT_EQ(Items(window),
              (std::vector<std::string>{"All", "January 2024", "February 2024", "March 2024",
                                        "April 2024", "May 2024", "November 2024"}));
    // Both types are filled from a range.
    ASSERT_EQ(window.QuarterItems.size(), 4u);
    EXPECT_EQ(window.QuarterItems[3].Number, 4);
    EXPECT_EQ(DateToISOText(window.QuarterItems[3].Start), "2024-10-01");
    EXPECT_EQ(DateToISOText(window.QuarterItems[3].End), "2024-12-31");
    window.SelectCurrent();
    EXPECT_EQ(Chosen(window), "November 2024");

    int typeChanges = 0;
    window.OnPeriodTypeChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &window);
        ++typeChanges;
    };
    window.SetPeriodType(1);
    EXPECT_EQ(typeChanges, 1);
    EXPECT_TRUE(window.SBPeriodType->isChecked());
    EXPECT_EQ(window.PrevPeriodType, 0);
    // The month items stay until the next load; item 1 is chosen, read from
    // the quarters.
    EXPECT_EQ(Chosen(window), "January 2024");
    EXPECT_EQ(Range(window), "2024-01-01..2024-03-31");
    window.CBMonths->setCurrentIndex(6);  // beyond the quarters: no value
    EXPECT_EQ(Range(window), "..");
    window.SetPeriodType(1);
    EXPECT_EQ(typeChanges, 1);
    // The next load shows quarters and chooses the earliest after "All".
    window.LoadValues(nullptr, kIssued);
    EXPECT_EQ(Items(window), (std::vector<std::string>{"All", "1st quarter 2024",
                                                       "2nd quarter 2024", "4th quarter 2024"}));
    EXPECT_EQ(Chosen(window), "1st quarter 2024");
    window.SelectCurrent();
    EXPECT_EQ(Chosen(window), "4th quarter 2024");
    // While the type stays, reloads keep the chosen quarter.
    window.LoadValues(nullptr, kIssued);
    EXPECT_EQ(Chosen(window), "4th quarter 2024");
    window.SetValue(u"2024-04-30");
    EXPECT_EQ(Chosen(window), "2nd quarter 2024");
    // The button switches back to months.
    host.show();
    QTest::mouseClick(window.SBPeriodType, Qt::LeftButton);
    EXPECT_EQ(window.PeriodType, 0);
    EXPECT_EQ(typeChanges, 2);
    window.LoadValues(nullptr, kIssued);
    EXPECT_EQ(Chosen(window), "January 2024");
    SaveScreenshot(&host, "list_period_filter_ex_frame");
}

TEST_F(MonthFilterTest, QuartersFromTheRowsOnly) {
    const TFixedClock today(Day("2024-06-15"));
    TListPeriodFilterWnd window(today);
    window.SetPeriodType(1);
    window.SetValues(WideValues({"2024-11-20", "2024-03-31", "2023-12-01"}));
    EXPECT_EQ(Items(window), (std::vector<std::string>{"4th quarter 2023", "1st quarter 2024",
                                                       "4th quarter 2024"}));
    EXPECT_TRUE(window.MonthItems.empty());  // only the shown type from the rows
    window.CBMonths->setCurrentIndex(2);
    EXPECT_EQ(Range(window), "2024-10-01..2024-12-31");
    window.SetLocked(true);
    EXPECT_FALSE(window.SBPeriodType->isEnabled());
    EXPECT_FALSE(window.CBMonths->isEnabled());
}

// A chosen period that a reload finds no date in any more (its last
// document was re-dated) stays chosen and among the items, and nothing is
// sent: the list still shows that period's rows, so the filter shows that
// period. Once another period is chosen, the empty one goes at the next load.
TEST_F(MonthFilterTest, AChosenPeriodLeftWithoutDatesStaysChosen) {
    const TFixedClock today(Day("2024-06-15"));
    TListMonthFilterWnd monthsOnly(today);
    TListPeriodFilterWnd months(today);
    TListPeriodFilterWnd quarters(today);
    quarters.SetPeriodType(1);
    struct Case {
        TListMonthFilterWnd* window;
        std::vector<std::string> items;  // of both dates; the second is chosen
        std::string range;
    };
    const Case cases[] = {
        {&monthsOnly, {"November 2024", "January 2025"}, "2025-01-01..2025-01-31"},
        {&months, {"November 2024", "January 2025"}, "2025-01-01..2025-01-31"},
        {&quarters, {"4th quarter 2024", "1st quarter 2025"}, "2025-01-01..2025-03-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items[1]);
        TListMonthFilterWnd& window = *c.window;
        Count(window);
        window.SetValues(WideValues({"2024-11-20", "2025-01-10"}));
        ASSERT_EQ(Items(window), c.items);
        window.CBMonths->setCurrentIndex(1);
        const int changes = Changes;
        window.SetValues(WideValues({"2024-11-20", "2024-11-25"}));
        EXPECT_EQ(Items(window), c.items);
        EXPECT_EQ(Chosen(window), c.items[1]);
        EXPECT_EQ(Range(window), c.range);
        EXPECT_EQ(Changes, changes);
        window.CBMonths->setCurrentIndex(0);
        window.SetValues(WideValues({"2024-11-20"}));
        EXPECT_EQ(Items(window), std::vector<std::string>{c.items[0]});
        EXPECT_EQ(Chosen(window), c.items[0]);
    }
}

TEST_F(MonthFilterTest, TheChosenMonthNarrowsTheList) {
    const TFixedClock today(Day("2024-06-15"));
    TListPeriodFilterExFrame host(today);
    TListPeriodFilterExWnd* window = host.GetFilterWnd();
    window->SetIncludeAll(true);
    Frame->AddFilter(kIssued, FilterValueType::kDateRange, window, fmRequired);
    ShowTable({kMonthListName, kIssued}, {6, 8}, {u"No", u"Issued"},
              {{"a", "2024-05-31"}, {"b", "2024-06-01"}, {"c", "1899-12-30"}, {"d", "2024-06-30"}});
    Frame->show();
    host.show();
    EXPECT_EQ(window->GetCaption(), "Issued:");
    EXPECT_EQ(Items(*window), (std::vector<std::string>{"All", "May 2024", "June 2024"}));
    auto names = [this] { return ColumnTexts(ListColumn(kMonthListName)); };
    // The earliest month after "All" is chosen first.
    EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
    // "All": every row, the null date too; a text that is no date changes
    // nothing.
    window->CBMonths->setCurrentIndex(0);
    emit window->CBMonths->activated(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d"}));
    window->SetValue(u"");
    EXPECT_EQ(Chosen(*window), "All");
    window->CBMonths->setCurrentIndex(2);
    emit window->CBMonths->activated(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "d"}));
    window->SetValue(u"2024-05-01");
    EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
}

}  // namespace
