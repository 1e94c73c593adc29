// The result list frame's column filters over results built by hand: the
// modes of combination, binding to each new result, header filters following
// the shown columns and placed in their header sections, the commands relayed
// to the filter windows, and the saved header-filter state.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>

#include "lists/list_auto_search_filter_wnd.h"
#include "lists/list_header_multifilter_wnd.h"
#include "result_fixture.h"

namespace {

constexpr uint32_t kId = 1;
constexpr uint32_t kFilteredName = 2;
constexpr uint32_t kFilteredCity = 3;
constexpr uint32_t kAmount = 4;

// A filter-bar window accepting a fixed list of values while active.
class TValueListFrame : public TListFilterBaseFrame {
  public:
    std::vector<WideString> Values;
    bool Active = true;
    bool LockedSeen = false;
    QString Caption;
    bool IsActive() const override { return Active; }
    void SetActive(bool active) override { Active = active; }
    int GetValueCount() const override { return static_cast<int>(Values.size()); }
    WideString GetValue(int i) const override { return Values.at(static_cast<size_t>(i)); }
    void SetCaption(const QString& caption) override { Caption = caption; }
    QString GetCaption() const override { return Caption; }
    void SetValue(const WideString& value) override {
        Values = {value};
        Changed();
    }
    void ClearSelection() override { Values.clear(); }
};

class ResultFrameFiltersTest : public ResultFrameTest {
  protected:
    void ShowPeople() {
        ShowTable({kId, kFilteredName, kFilteredCity, kAmount}, {3, 6, 6, 5},
                  {u"Id", u"Name", u"City", u"Amount"},
                  {{"1", "Anna", "Łódź", "10"},
                   {"2", "Bartek", "Kraków", "20"},
                   {"3", "Celina", "łódź", "30"},
                   {"4", "Dawid", "Gdańsk", "40"},
                   {"5", "Ewa", "", "50"}});
    }
    std::vector<std::string> Names() const { return ColumnTexts(ListColumn(kFilteredName)); }
    TListHeaderMultifilterWnd* HeaderWindow(uint32_t fieldId) const {
        TListFilter* filter = Frame->GetHeaderFilter(fieldId);
        return filter != nullptr ? qobject_cast<TListHeaderMultifilterWnd*>(filter->Window)
                                 : nullptr;
    }
    // Unticks the values in the column's header filter, as the picker does.
    void Untick(uint32_t fieldId, const std::vector<WideString>& values) {
        TListHeaderMultifilterWnd* window = HeaderWindow(fieldId);
        ASSERT_NE(window, nullptr);
        for (const WideString& value : values) {
            const int item = window->Dictionary().FindItem(value);
            ASSERT_GE(item, 0);
            window->Dictionary().SetTicked(item, false);
        }
        window->Dictionary().Apply();
        window->UpdateButton();
        window->Changed();
    }
};

TEST_F(ResultFrameFiltersTest, ModesCombineTheFiltersOfTheirGroups) {
    struct FilterSetup {
        uint32_t field;
        std::vector<WideString> values;
        TFilterMode mode;
        bool active;
    };
    struct Case {
        const char* name;
        std::vector<FilterSetup> filters;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"no filters", {}, {"Anna", "Bartek", "Celina", "Dawid", "Ewa"}},
        {"two required filters on different columns: both must match",
         {{kFilteredCity, {u"ŁÓDŹ"}, fmRequired, true},
          {kFilteredName, {u"celina", u"dawid"}, fmRequired, true}},
         {"Celina"}},
        {"an inactive filter is skipped",
         {{kFilteredCity, {u"Łódź"}, fmRequired, true},
          {kFilteredName, {u"Dawid"}, fmRequired, false}},
         {"Anna", "Celina"}},
        {"any-of: at least one",
         {{kFilteredCity, {u"Kraków"}, fmAnyOf, true}, {kFilteredName, {u"Anna"}, fmAnyOf, true}},
         {"Anna", "Bartek"}},
        {"exactly one: a record matching both is left out",
         {{kFilteredCity, {u"łódź"}, fmExactlyOne, true},
          {kFilteredName, {u"Anna", u"Ewa"}, fmExactlyOne, true}},
         {"Celina", "Ewa"}},
        {"required with any-of",
         {{kFilteredCity, {u"łódź"}, fmRequired, true},
          {kFilteredName, {u"Celina"}, fmAnyOf, true}},
         {"Celina"}},
        {"an active filter with no value passes nothing",
         {{kFilteredCity, {}, fmRequired, true}},
         {}},
        {"the empty value matches an empty cell",
         {{kFilteredCity, {u""}, fmRequired, true}},
         {"Ewa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TValueListFrame>> windows;
        for (const FilterSetup& setup : c.filters) {
            windows.push_back(std::make_unique<TValueListFrame>());
            windows.back()->Values = setup.values;
            windows.back()->Active = setup.active;
            Frame->AddFilter(setup.field, FilterValueType::kText, windows.back().get(), setup.mode);
        }
        ShowPeople();
        EXPECT_EQ(Names(), c.shown);
        windows.clear();  // a window that goes takes its filter with it
        EXPECT_EQ(Frame->Filters.Count(), 0);
    }
}

// Two type-ahead boxes narrow the sorted list together: both filled before
// one pass (each column's texts kept in the same pass), then each typed on,
// cleared and filled again.
TEST_F(ResultFrameFiltersTest, TwoTypeAheadBoxesNarrowTheSortedListTogether) {
    Frame->SortLocally = true;
    Frame->IdField = kId;
    TListAutoSearchFilterWnd name;
    TListAutoSearchFilterWnd city;
    Frame->AddFilter(kFilteredName, FilterValueType::kText, &name, fmRequired);
    Frame->AddFilter(kFilteredCity, FilterValueType::kText, &city, fmRequired);
    ShowPeople();
    Frame->SortByColumn(kFilteredName);
    {
        // Both boxes filled without a pass each.
        const QSignalBlocker nameQuiet(name.EValue);
        const QSignalBlocker cityQuiet(city.EValue);
        name.EValue->setText("a");
        city.EValue->setText("ł");
    }
    name.Value = u"a";
    city.Value = u"ł";
    Frame->Refilter();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Celina"}));
    struct Step {
        TListAutoSearchFilterWnd* box;
        QString text;
        std::vector<std::string> names;
    };
    const std::vector<Step> steps = {
        {&name, "an", {"Anna"}},
        {&city, "", {"Anna"}},
        {&name, "A", {"Anna", "Bartek", "Celina", "Dawid", "Ewa"}},
        {&city, "K", {"Bartek", "Dawid"}},
        {&city, "KÓ", {"Bartek"}},
        {&name, "", {"Bartek"}},
        {&city, "", {"Anna", "Bartek", "Celina", "Dawid", "Ewa"}},
        {&city, "ÓDŹ", {"Anna", "Celina"}},
    };
    for (const Step& step : steps) {
        step.box->EValue->setText(step.text);
        EXPECT_EQ(Names(), step.names)
            << (step.box == &name ? "name " : "city ") << step.text.toStdString();
    }
}

TEST_F(ResultFrameFiltersTest, AFilterAddedBeforeTheFirstRunIsBoundOnTheFirstShow) {
    TValueListFrame window;
    window.Values = {u"Gdańsk"};
    TListFilter* filter =
        Frame->AddFilter(kFilteredCity, FilterValueType::kText, &window, fmRequired);
    EXPECT_EQ(filter->Column, -1);
    EXPECT_EQ(window.Filter, filter);
    EXPECT_EQ(window.Frame, Frame.get());
    EXPECT_EQ(FilterOf(kFilteredCity), filter);
    EXPECT_EQ(FilterOf(kFilteredName), nullptr);
    ShowPeople();
    EXPECT_EQ(filter->Column, 2);
    EXPECT_EQ(window.Caption, "City:");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Dawid"}));
    // A change in the window re-filters the list through OnChange.
    window.SetValue(u"kraków");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bartek"}));
    // Relayed commands act on the windows only.
    Frame->SetFilterValue(kFilteredCity, u"Łódź", true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Celina"}));
    Frame->DeactivateFilters();
    EXPECT_FALSE(window.Active);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Celina"}));
    Frame->Refilter();
    EXPECT_EQ(Names().size(), 5u);
    Frame->EnableFilter(kFilteredCity, true);
    EXPECT_TRUE(window.Locked);
    Frame->EnableFilter(kFilteredCity, false);
    EXPECT_FALSE(window.Locked);
    Frame->ClearFilterValues();
    EXPECT_TRUE(window.Values.empty());
}

TEST_F(ResultFrameFiltersTest, HeaderFiltersFollowTheShownColumns) {
    Frame->HeaderFiltersEnabled = true;
    Frame->IdField = kId;
    Frame->HeaderFilterExcluded.Include(kAmount);
    TValueListFrame barWindow;
    barWindow.Active = false;
    Frame->AddFilter(kFilteredName, FilterValueType::kText, &barWindow, fmRequired);
    ShowPeople();
    // The id column is not shown and the amount column is excluded.
    EXPECT_EQ(Frame->GetHeaderFilterCount(), 2);
    EXPECT_EQ(Frame->GetHeaderFilterAt(0)->FieldId, kFilteredName);
    EXPECT_EQ(Frame->GetHeaderFilterAt(1)->FieldId, kFilteredCity);
    EXPECT_EQ(Frame->GetHeaderFilterAt(2), nullptr);
    EXPECT_FALSE(Frame->HasHeaderFilter(kId));
    EXPECT_FALSE(Frame->IsHeaderFilter(FilterOf(kFilteredName)));
    EXPECT_TRUE(Frame->IsHeaderFilter(Frame->GetHeaderFilter(kFilteredName)));
    // Every value ticked: inactive, every row passes, glyph 0.
    TListHeaderMultifilterWnd* city = HeaderWindow(kFilteredCity);
    ASSERT_NE(city, nullptr);
    EXPECT_FALSE(city->IsActive());
    EXPECT_EQ(city->GlyphIndex(), 0);
    EXPECT_EQ(city->GetCaption(), "City:");
    EXPECT_EQ(city->Dictionary().Count(), 4);  // Łódź and łódź are one value
    EXPECT_EQ(Names().size(), 5u);

    Untick(kFilteredCity, {u"łódź", u""});
    EXPECT_TRUE(city->IsActive());
    EXPECT_EQ(city->GlyphIndex(), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bartek", "Dawid"}));

    // Placed in its header section: 1 pixel from the left edge, centred.
    QHeaderView* header = Frame->List->horizontalHeader();
    Frame->show();
    QApplication::processEvents();
    const int cityColumn = ListColumn(kFilteredCity);
    EXPECT_EQ(city->parentWidget(), header);
    EXPECT_EQ(city->x(), header->sectionViewportPosition(cityColumn) + 1);
    EXPECT_EQ(city->y(), (header->height() - 16) / 2);
    EXPECT_TRUE(city->isVisible());
    header->resizeSection(ListColumn(kFilteredName),
                          header->sectionSize(ListColumn(kFilteredName)) + 37);
    EXPECT_EQ(city->x(), header->sectionViewportPosition(cityColumn) + 1);
    // The caption leaves room for the button; the result's caption is unchanged.
    const QString caption = Frame->List->model()->headerData(cityColumn, Qt::Horizontal).toString();
    EXPECT_TRUE(caption.startsWith("  "));
    EXPECT_EQ(caption.trimmed(), "City");

    // Hiding the column removes its header filter and with it the restriction.
    TFieldIdSet hidden;
    hidden.Include(kFilteredCity);
    Frame->HiddenColumns = hidden;
    ShowPeople();
    EXPECT_FALSE(Frame->HasHeaderFilter(kFilteredCity));
    EXPECT_EQ(Frame->GetHeaderFilterCount(), 1);
    EXPECT_EQ(Names().size(), 5u);
    // Disabling header filters removes all of them; the bar filter stays.
    Frame->HeaderFiltersEnabled = false;
    ShowPeople();
    EXPECT_EQ(Frame->GetHeaderFilterCount(), 0);
    EXPECT_EQ(FilterOf(kFilteredName)->Window, &barWindow);
}

// A header filter with every value ticked reads its values only when they
// are first wanted, from the result shown then; until then it lets every
// row pass, and what it answers is what reading at once would have given.
TEST_F(ResultFrameFiltersTest, AHeaderFilterReadsItsValuesFromTheShownResultWhenWanted) {
    Frame->HeaderFiltersEnabled = true;
    ShowPeople();
    ShowTable({kFilteredName, kFilteredCity}, {6, 6}, {u"Name", u"City"},
              {{"a", "Opole"}, {"b", "opole"}, {"c", ""}, {"d", "Zabrze"}});
    TListHeaderMultifilterWnd* city = HeaderWindow(kFilteredCity);
    ASSERT_NE(city, nullptr);
    EXPECT_FALSE(city->IsActive());
    EXPECT_EQ(city->GetExcludedCount(), 0);
    EXPECT_EQ(Names().size(), 4u);
    std::vector<WideString> expected;
    city->GetDistinctValues(Query.Result.get(), kFilteredCity, expected);
    ASSERT_EQ(city->GetValueCount(), 3);
    for (int i = 0; i < city->GetValueCount(); ++i)
        EXPECT_EQ(city->GetValue(i), expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(city->GetValue(0), u"");
    ASSERT_GE(city->Dictionary().FindItem(u""), 0);
    EXPECT_EQ(city->Dictionary().Text(city->Dictionary().FindItem(u"")), u"(pusty)");

    // Choosing one value ticks only it, as on a filter read at once.
    city->ClearSelection();
    city->SetValue(u"zabrze");
    EXPECT_EQ(Names(), (std::vector<std::string>{"d"}));
    // A choice of some values is kept across the next showing.
    ShowTable({kFilteredName, kFilteredCity}, {6, 6}, {u"Name", u"City"},
              {{"e", "Zabrze"}, {"f", "Opole"}, {"g", "Gdańsk"}});
    EXPECT_TRUE(city->IsActive());
    EXPECT_EQ(Names(), (std::vector<std::string>{"e"}));
}

}  // namespace
