/*
 * Shows periods as a tree in which each node carries, under its user role, the address of a
 * TPeriod owned by Periods, so the current node alone answers for the chosen range and kind.
 * LoadValues gathers Years and hands over to BuildTree, which makes the whole tree once and later
 * only adds or drops year nodes. A change of the current node reaches Changed through
 * TreeViewChange, except while Suppress is set, as it is when the code itself moves the selection.
 * Nodes do not own their periods, so a node and its period have to go together.
 */
#include "lists/panel_period_filter_wnd.h"

#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/core/clock.h"
#include "framework/core/document_dates.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_result.h"
#include "lists/list_value_filter_wnd.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/gui_application.h"

namespace {

// AddYear passes month and quarter numbers here, so the index counts from 1, not from 0.
QString ListItem(const char* key, int index) {
    return QString::fromStdString(
        GLS_GetListItem2(TPanelPeriodFilterWnd::kTextSection, key, index));
}

// The last day of the month (years and months counted normally).
TDateTime MonthEnd(int year, int month) {
    // The day before the first of the next month, so leap years need no table: month 2 of 2024
    // gives 1 March 2024 minus 1, which is 29 February. December has to step into the next year
    // because there is no month 13.
    return month == 12 ? DateOf(year + 1, 1, 1) - 1 : DateOf(year, month + 1, 1) - 1;
}

// Monday 1 to Sunday 7; the day 0 (30 December 1899) was a Saturday.
int IsoWeekday(TDateTime date) {
    const auto day = static_cast<int64_t>(std::floor(date));
    // Day 0 gives 5 + 1 = 6, a Saturday, and day 2 gives 0 + 1 = 1, a Monday. Adding 7 and taking
    // the remainder again serves days before 0, since the remainder of a negative number is
    // negative in C++: day -6 gives -1, then 6, then 7, a Sunday.
    return static_cast<int>(((day + 5) % 7 + 7) % 7) + 1;
}

int YearOf(TDateTime date) {
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return year;
}

}  // namespace

TPanelPeriodFilterWnd::TPanelPeriodFilterWnd(const TClock& clock, QWidget* parent)
    : TListFilterBaseFrame(parent), FClock(clock) {
    setObjectName("PanelPeriodFilterWnd");
    // The container is the sole owner; the nodes hold bare addresses into it.
    Periods.SetOwnsItems(true);
    // Until a host sets another range, the years from RangeStart to RangeEnd are just the current
    // one.
    RangeStart = FClock.Day();
    RangeEnd = RangeStart;
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName("TreeView");
    TreeView->setColumnCount(1);
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selection stays visible without the focus.
    QPalette palette = TreeView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    TreeView->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView);
    // A right click selects the node too (Qt's views select on any button).
    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this] { TreeViewChange(); });
}

TPanelPeriodFilterWnd::~TPanelPeriodFilterWnd() {
    // The tree is a child widget, so Qt destroys it in the base destructor, when the members of
    // this class are already gone. Cutting the connection first keeps a late selection signal from
    // running the handler on a half-destroyed object.
    Suppress = true;
    TreeView->disconnect(this);
}

bool TPanelPeriodFilterWnd::IsActive() const {
    const QTreeWidgetItem* current = TreeView->currentItem();
    // "All" is recognised by its place as the first top-level node, so BuildTree must add it
    // before the others.
    return TreeView->topLevelItemCount() > 0 && current != nullptr &&
           current != TreeView->topLevelItem(0);
}

void TPanelPeriodFilterWnd::SetActive(bool active) {
    Suppress = true;
    // Before the first build both candidates are null and the call selects nothing.
    QTreeWidgetItem* node = active ? TodayNode : TreeView->topLevelItem(0);
    if (node != nullptr)
        TreeView->setCurrentItem(node);
    Suppress = false;
}

WideString TPanelPeriodFilterWnd::GetValue(int index) const {
    const TPeriod* period = PeriodOf(TreeView->currentItem());
    // "Year" and "Special" share the period of "All", so they give empty texts here too although
    // IsActive counts them as active.
    if (period == nullptr || index < 0 || index > 1 || IsAllPeriod(period->Start, period->End))
        return {};
    return AsciiToWide(DateToISOText(index == 0 ? period->Start : period->End));
}

const TPanelPeriodFilterWnd::TPeriod* TPanelPeriodFilterWnd::PeriodOf(
    const QTreeWidgetItem* node) const {
    if (node == nullptr)
        return nullptr;
    // The address is stored as an integer; a node without that data reads as 0 and so gives null.
    return reinterpret_cast<const TPeriod*>(node->data(0, Qt::UserRole).value<quintptr>());
}

void TPanelPeriodFilterWnd::LoadValues(const TSelectResult* result, uint32_t fieldId) {
    Years.clear();
    // The current year goes in before any source is read, so it is offered even when no document
    // falls in it; addYear then skips it as a duplicate.
    Years.push_back(static_cast<uint16_t>(YearOf(FClock.Day())));
    auto addYear = [this](int year) {
        // The upper bound keeps every added year at four digits, which AddYear relies on when it
        // orders captions as text, and within what uint16_t can hold.
        if (year >= 1899 && year <= 9999 &&
            std::find(Years.begin(), Years.end(), year) == Years.end())
            Years.push_back(static_cast<uint16_t>(year));
    };
    if (YearsFromResult) {
        const int32_t column = result != nullptr ? result->IndexOfColumn(fieldId) : -1;
        if (column < 0)
            return;
        for (int32_t row = 0; row < result->GetRecordCount(); ++row) {
            const TSelectField field = result->GetRecord(row)->GetField(column);
            addYear(YearOf(ISOTextToDate(field ? WideToAscii(field.ValueString()) : "")));
        }
    } else if (!OfferedYears.empty()) {
        for (const int year : OfferedYears)
            addYear(year);
    } else if (RangeStart != 0 && RangeEnd != 0) {
        int first = YearOf(RangeStart);
        int last = YearOf(RangeEnd);
        // A range given backwards still works: 2025 to 2023 offers 2023, 2024 and 2025.
        if (last < first)
            std::swap(first, last);
        for (int year = first; year <= last; ++year)
            addYear(year);
    }
    std::sort(Years.begin(), Years.end());
    BuildTree();
}

// Both ends are cut to whole days. The result belongs to Periods and lives until ForgetPeriodsOf
// or ClearTree releases it, so callers must not delete it.
TPanelPeriodFilterWnd::TPeriod* TPanelPeriodFilterWnd::NewPeriod(TDateTime start, TDateTime end,
                                                                 uint8_t kind) {
    auto* period = new TPeriod{std::floor(start), std::floor(end), kind};
    Periods.Add(period);
    return period;
}

// Appends the node as the last child, or at the top level for a null parent. Several nodes may be
// given the same period, as the three top-level ones are.
QTreeWidgetItem* TPanelPeriodFilterWnd::AddNode(QTreeWidgetItem* parent, const QString& caption,
                                                const TPeriod* period) {
    auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView);
    node->setText(0, caption);
    node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(period)));
    return node;
}

QTreeWidgetItem* TPanelPeriodFilterWnd::AddYear(QTreeWidgetItem* parent, uint16_t year) {
    const QString caption = QString::number(year);
    // Created without a parent, because a parent given here would append the node at the end
    // instead of letting it be placed among its siblings.
    auto* node = new QTreeWidgetItem;
    node->setText(0, caption);
    node->setData(0, Qt::UserRole,
                  QVariant::fromValue(reinterpret_cast<quintptr>(
                      NewPeriod(DateOf(year, 1, 1), DateOf(year, 12, 31), kYearNode))));
    // Stops at the first sibling with a later caption: with 2022 and 2024 present, 2023 passes the
    // first, stops at the second and is inserted at position 1. Comparing text equals comparing
    // numbers as long as all years have four digits.
    int position = 0;
    while (position < parent->childCount() && parent->child(position)->text(0) <= caption)
        ++position;
    parent->insertChild(position, node);
    for (int month = 1; month <= 12; ++month)
        AddNode(node, ListItem("Months", month),
                NewPeriod(DateOf(year, month, 1), MonthEnd(year, month), kMonthNode));
    // Quarter 2 starts in month 3 * 2 - 2 = 4 and ends with month 6, thus 1 April to 30 June.
    for (int quarter = 1; quarter <= 4; ++quarter)
        AddNode(
            node, ListItem("Quarters", quarter),
            NewPeriod(DateOf(year, 3 * quarter - 2, 1), MonthEnd(year, 3 * quarter), kQuarterNode));
    return node;
}

void TPanelPeriodFilterWnd::AddSpecialPeriods(QTreeWidgetItem* special) {
    // The day is read once, so all ten periods agree with each other even if midnight passes
    // during the build.
    const TDateTime today = std::floor(FClock.Day());
    int y = 0, m = 0, d = 0;
    DecodeDate(today, y, m, d);
    // Integer division maps months 1 to 3 to quarter 1 and months 10 to 12 to quarter 4.
    const int q = (m + 2) / 3;
    const int w = IsoWeekday(today);
    // Any day of last week will do to find that week's bounds. For Wednesday 15 January 2025 this
    // is 8 January, weekday 3, so the past week runs from 8 - 2 = 6 to 8 + 4 = 12 January, and the
    // current one from 13 to 19 January.
    const TDateTime weekAgo = today - 7;
    const int pastW = IsoWeekday(weekAgo);
    // The first quarter and January reach back into the year before: in January 2025 the past
    // quarter is October to December 2024 and the past month is December 2024.
    const int pastQuarterYear = q == 1 ? y - 1 : y;
    const int pastQuarter = q == 1 ? 4 : q - 1;
    const int pastMonthYear = m == 1 ? y - 1 : y;
    const int pastMonth = m == 1 ? 12 : m - 1;
    struct TSpecial {
        const char* Key;
        uint8_t Kind;
        TDateTime Start;
        TDateTime End;
    };
    const TSpecial specials[] = {
        {"PastYear", kPastYear, DateOf(y - 1, 1, 1), DateOf(y - 1, 12, 31)},
        {"PastQuarter", kPastQuarter, DateOf(pastQuarterYear, 3 * pastQuarter - 2, 1),
         MonthEnd(pastQuarterYear, 3 * pastQuarter)},
        {"PastMonth", kPastMonth, DateOf(pastMonthYear, pastMonth, 1),
         MonthEnd(pastMonthYear, pastMonth)},
        {"PastWeek", kPastWeek, weekAgo - (pastW - 1), weekAgo + (7 - pastW)},
        {"CurrentYear", kCurrentYear, DateOf(y, 1, 1), DateOf(y, 12, 31)},
        {"CurrentQuarter", kCurrentQuarter, DateOf(y, 3 * q - 2, 1), MonthEnd(y, 3 * q)},
        {"CurrentMonth", kCurrentMonth, DateOf(y, m, 1), MonthEnd(y, m)},
        {"CurrentWeek", kCurrentWeek, today - (w - 1), today + (7 - w)},
        {"Yesterday", kYesterday, today - 1, today - 1},
        {"Today", kToday, today, today},
    };
    for (const TSpecial& s : specials) {
        QTreeWidgetItem* node = AddNode(special, Text(s.Key), NewPeriod(s.Start, s.End, s.Kind));
        // Remembered so that SetActive can select it without a search.
        if (s.Kind == kToday)
            TodayNode = node;
    }
}

void TPanelPeriodFilterWnd::BuildTree() {
    if (!Built) {
        Built = true;
        // One period serves all three top-level nodes, which is why ForgetPeriodsOf must leave it
        // alone.
        FAllPeriod = NewPeriod(kAllPeriodFrom, kAllPeriodTo, kAll);
        // Making "All" current is part of the setup, not a choice of the user, so it must not
        // notify.
        Suppress = true;
        AllNode = AddNode(nullptr, Text("All"), FAllPeriod);
        TreeView->setCurrentItem(AllNode);
        Suppress = false;
        YearNode = AddNode(nullptr, Text("Year"), FAllPeriod);
        const int currentYear = YearOf(FClock.Day());
        QTreeWidgetItem* currentYearNode = nullptr;
        for (const uint16_t year : Years) {
            QTreeWidgetItem* node = AddYear(YearNode, year);
            if (year == currentYear)
                currentYearNode = node;
        }
        YearNode->setExpanded(true);
        if (currentYearNode != nullptr)
            currentYearNode->setExpanded(true);
        QTreeWidgetItem* special = AddNode(nullptr, Text("Special"), FAllPeriod);
        AddSpecialPeriods(special);
        special->setExpanded(true);
        return;
    }
    // Later builds only bring the year nodes in line with Years. The year of
    // the chosen node stays, though no document is left in it: the list shows
    // the rows of that period, so the tree must go on showing it chosen.
    QTreeWidgetItem* chosenYear = TreeView->currentItem();
    // Climbs from a month or quarter to its year node. From "All", "Year" or a special period the
    // climb ends at null, and no year is spared.
    while (chosenYear != nullptr && chosenYear->parent() != YearNode)
        chosenYear = chosenYear->parent();
    std::vector<uint16_t> shown;
    // Runs backwards because deleting a child shifts the indexes of those after it.
    for (int i = YearNode->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* node = YearNode->child(i);
        const TPeriod* period = PeriodOf(node);
        const int year = period != nullptr ? YearOf(period->Start) : 0;
        if (node == chosenYear || std::find(Years.begin(), Years.end(), year) != Years.end()) {
            shown.push_back(static_cast<uint16_t>(year));
            continue;
        }
        const bool wasSuppressed = Suppress;
        Suppress = true;
        // Must come before the delete, since the periods can only be found through the nodes.
        // Suppress is put back to its earlier value afterwards, not simply cleared.
        ForgetPeriodsOf(node);
        delete node;
        Suppress = wasSuppressed;
    }
    // Adds only what is missing: with 2022 and 2023 in the tree, 2022 not chosen and Years holding
    // 2023 and 2024, the loop above drops 2022 and this one adds 2024.
    for (const uint16_t year : Years) {
        if (std::find(shown.begin(), shown.end(), year) == shown.end())
            AddYear(YearNode, year);
    }
}

// Releases the periods of the whole subtree, children first. The nodes still hold the old
// addresses afterwards, so the caller has to delete them at once without reading a period from
// them.
void TPanelPeriodFilterWnd::ForgetPeriodsOf(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i)
        ForgetPeriodsOf(node->child(i));
    auto* period = const_cast<TPeriod*>(PeriodOf(node));
    if (period != nullptr && period != FAllPeriod)
        Periods.Delete(period);
}

uint8_t TPanelPeriodFilterWnd::GetSelectedKind() const {
    const TPeriod* period = PeriodOf(TreeView->currentItem());
    // 0 is also kAll, so a caller cannot tell a missing selection from "All" by this value.
    return period != nullptr ? period->Kind : 0;
}

void TPanelPeriodFilterWnd::SelectKind(uint8_t kind) {
    if (kind == kAll)
        return;
    Suppress = true;
    TreeView->clearSelection();
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(TreeView); *it != nullptr; ++it) {
        const TPeriod* period = PeriodOf(*it);
        // The search does not stop at the first match, so a kind that occurs many times yields its
        // last node: kMonthNode selects December of the latest year shown.
        if (period != nullptr && period->Kind == kind)
            found = *it;
    }
    if (found != nullptr)
        TreeView->setCurrentItem(found);
    Suppress = false;
    // Called directly because the move itself was suppressed. It notifies even if no node has the
    // kind or the node was already current, and an exception passes on to the caller.
    Changed();
}

void TPanelPeriodFilterWnd::ClearTree() {
    Suppress = true;
    Built = false;
    Years.clear();
    AllNode = TodayNode = YearNode = nullptr;
    TreeView->clear();
    // The periods go after the nodes, so no node is left holding the address of a released one.
    // FAllPeriod was among them and must be reset too.
    Periods.Clear();
    FAllPeriod = nullptr;
    Suppress = false;
}

void TPanelPeriodFilterWnd::TreeViewChange() {
    if (Suppress)
        return;
    // Qt does not support exceptions leaving a slot, so a failure in the notified code is shown
    // here.
    try {
        Changed();
    } catch (...) {
        ShowCurrentException();
    }
}

TPanelPeriodFilterFrame::TPanelPeriodFilterFrame(const TClock& clock, QWidget* parent)
    : QWidget(parent) {
    setObjectName("PanelPeriodFilterFrame");
    resize(320, 240);
    // The frame is the Qt parent and destroys the filter window with itself.
    FilterWnd = new TPanelPeriodFilterWnd(clock, this);
    FillFrameWith(this, FilterWnd);
}
