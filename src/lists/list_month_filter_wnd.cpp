/*
 * Turns the date texts of a list column, or a host's date range, into month or quarter items in a
 * combo box and hands out the chosen one as its first and last day. LoadValues collects dates,
 * SetValues turns them into distinct periods, ShowItems writes the captions in the same order, and
 * Choose restores the earlier choice by number and year. The choice lives in the combo's index,
 * which points into the vector that ShownItems returns, so it must be read before that vector is
 * cleared. After a switch of type the combo keeps the old captions until the next SetValues, hence
 * the range checks on the index.
 */
#include "lists/list_month_filter_wnd.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/core/clock.h"
#include "framework/core/document_dates.h"
#include "lists/list_value_filter_wnd.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/window_translation.h"

namespace {

// December rolls over into January of the next year. Callers subtract one day to get a period's
// last day, which spares them month lengths and leap years: February 2024 gives 1 March, and one
// day less is 29 February.
TDateTime FirstOfNextMonth(int year, int month) {
    return month == 12 ? DateOf(year + 1, 1, 1) : DateOf(year, month + 1, 1);
}

// A calendar sheet: one column marked (months, off) or three (quarters, on).
QPixmap PeriodTypeGlyph(bool quarters, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, size - 3, size - 4);
    painter.fillRect(2, 3, size - 4, 3, QColor(200, 60, 60));
    // At the size of 18 used below a cell is 3 pixels, so the bars start at x = 3, 6, 9 and 12,
    // each 2 wide and 6 high. Below a size of 14 the bars have no width left.
    const int cell = (size - 6) / 4;
    for (int column = 0; column < 4; ++column) {
        const bool marked = quarters ? column < 3 : column == 0;
        painter.fillRect(3 + column * cell, 8, cell - 1, size - 12,
                         marked ? QColor(40, 110, 190) : QColor(215, 215, 215));
    }
    return pixmap;
}

}  // namespace

// --- TListMonthFilterWnd ---

TListMonthFilterWnd::TListMonthFilterWnd(const TClock& clock, QWidget* parent)
    : TListFilterBaseFrame(parent), FClock(clock) {
    setObjectName("ListMonthFilterWnd");
    // With ValuesFromResult off and no range set by the host, this default yields a single period,
    // the one holding today.
    RangeStart = FClock.Day();
    RangeEnd = RangeStart;
    LDescription = new QLabel("Opis filtra:", this);
    LDescription->setObjectName("LDescription");
    CBMonths = new QComboBox(this);
    CBMonths->setObjectName("CBMonths");
    CBMonths->setMaxVisibleItems(16);
    CBMonths->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SBCheck = MakeFilterCheckButton(this, 28);
    // The row is kept in a member because TListPeriodFilterWnd appends its own button to it.
    FRow = new QHBoxLayout;
    FRow->setSpacing(4);
    FRow->addWidget(CBMonths, 1);
    FRow->addWidget(SBCheck);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(LDescription);
    layout->addLayout(FRow);
    layout->addStretch();
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so rebuilding the
    // items or choosing one in code does not come through here.
    connect(CBMonths, &QComboBox::activated, this, [this] { CBMonthsSelect(); });
    connect(SBCheck, &QToolButton::clicked, this, [this] {
        try {
            Changed();
        } catch (...) {
            // An exception must not travel out of a slot into Qt's event loop, so it is shown
            // here.
            ShowCurrentException();
        }
    });
    GLS_UpdateMe(this);
}

TListMonthFilterWnd::~TListMonthFilterWnd() = default;

TListPeriodItem TListMonthFilterWnd::MonthOf(TDateTime date) {
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return {static_cast<int16_t>(month), static_cast<uint16_t>(year), DateOf(year, month, 1),
            FirstOfNextMonth(year, month) - 1};
}

TListPeriodItem TListMonthFilterWnd::QuarterOf(TDateTime date) {
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    // Integer division groups the months by three: November gives (11 - 1) / 3 + 1 = 4. The
    // quarter then starts in month 3 * 4 - 2 = 10 and ends the day before the month after 12
    // begins, on 31 December.
    const int quarter = (month - 1) / 3 + 1;
    return {static_cast<int16_t>(quarter), static_cast<uint16_t>(year),
            DateOf(year, 3 * quarter - 2, 1), FirstOfNextMonth(year, 3 * quarter) - 1};
}

// The pair 0 and 1899 identifies "All" in IndexOf, so a chosen "All" is found again after a
// rebuild just as a month is.
TListPeriodItem TListMonthFilterWnd::AllItem() {
    return {0, 1899, kAllPeriodFrom, kAllPeriodTo};
}

WideString TListMonthFilterWnd::GetValue(int index) const {
    const std::vector<TListPeriodItem>& items = ShownItems();
    // The index comes from the combo but the items from the vector. Right after a switch of type
    // the new type's vector may be empty or shorter than the combo, and the result is then an
    // empty text.
    const int chosen = CBMonths->currentIndex();
    if (chosen < 0 || chosen >= static_cast<int>(items.size()) || index < 0 || index > 1)
        return {};
    const TListPeriodItem& item = items[static_cast<size_t>(chosen)];
    if (item.Number == 0)
        return {};
    return AsciiToWide(DateToISOText(index == 0 ? item.Start : item.End));
}

void TListMonthFilterWnd::SetLocked(bool locked) {
    TListFilterBaseFrame::SetLocked(locked);
    LDescription->setEnabled(!locked);
    CBMonths->setEnabled(!locked);
    SBCheck->setEnabled(!locked);
}

void TListMonthFilterWnd::LoadValues(const TSelectResult* result, uint32_t fieldId) {
    std::vector<WideString> dates;
    if (ValuesFromResult) {
        GetDistinctValues(result, fieldId, dates);
    } else if (RangeStart != 0 && RangeEnd != 0 && RangeStart <= RangeEnd) {
        // One date per month is enough, as SetValues reduces it to its period. The days of both
        // ends are ignored: 15 November 2023 to 3 February 2024 gives the first of November,
        // December, January and February. A missing or reversed range leaves the dates empty.
        int year = 0, month = 0, day = 0, lastYear = 0, lastMonth = 0;
        DecodeDate(RangeStart, year, month, day);
        DecodeDate(RangeEnd, lastYear, lastMonth, day);
        while (year < lastYear || (year == lastYear && month <= lastMonth)) {
            dates.push_back(AsciiToWide(DateToISOText(DateOf(year, month, 1))));
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    SetValues(dates);
}

int TListMonthFilterWnd::IndexOf(const std::vector<TListPeriodItem>& items, int number, int year) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Number == number && items[i].Year == year)
            return static_cast<int>(i);
    }
    return -1;
}

// Leaves number and year untouched when it returns false. `items` must be the vector the combo was
// filled from, since the combo's index is applied to it directly.
bool TListMonthFilterWnd::ChosenOf(const std::vector<TListPeriodItem>& items, int& number,
                                   int& year) const {
    const int chosen = CBMonths->currentIndex();
    if (chosen < 0 || chosen >= static_cast<int>(items.size()))
        return false;
    number = items[static_cast<size_t>(chosen)].Number;
    year = items[static_cast<size_t>(chosen)].Year;
    return true;
}

void TListMonthFilterWnd::Choose(int index) {
    // Blocking the signals keeps a choice made in code silent; callers that want to notify call
    // Changed themselves. An index past the last item becomes -1, which is no choice.
    const QSignalBlocker blocker(CBMonths);
    CBMonths->setCurrentIndex(index < CBMonths->count() ? index : -1);
}

void TListMonthFilterWnd::ShowItems(const std::vector<TListPeriodItem>& items,
                                    const char* listKey) {
    // Filling an empty combo makes Qt select its first item, so the signals are blocked and
    // SetValues calls Choose afterwards to set the real choice.
    const QSignalBlocker blocker(CBMonths);
    QStringList captions;
    for (const TListPeriodItem& item : items) {
        QString caption = QString::fromStdString(
            GLS_GetListItem2(TListPeriodFilterWnd::kTextSection, listKey, item.Number));
        // The year tells apart equal months of different years; "All" has none.
        if (item.Number != 0)
            caption += QStringLiteral(" %1").arg(item.Year, 4, 10, QChar('0'));
        captions.append(caption);
    }
    CBMonths->clear();
    CBMonths->addItems(captions);
}

namespace {

// Adds the periods of the dates not yet among the items; texts that are not
// dates are skipped.
template <typename TPeriodOf>
void AddPeriods(std::vector<TListPeriodItem>& items, const std::vector<WideString>& dates,
                TPeriodOf periodOf) {
    for (const WideString& text : dates) {
        const TDateTime date = ISOTextToDate(WideToAscii(text));
        if (date == 0)
            continue;
        const TListPeriodItem item = periodOf(date);
        // Number and year together identify a period: 2024-03-05 and 2024-03-20 share one item,
        // while March 2023 gets its own.
        const bool known = std::any_of(items.begin(), items.end(), [&](const auto& other) {
            return other.Number == item.Number && other.Year == item.Year;
        });
        if (!known)
            items.push_back(item);
    }
    // "All" first, then the periods by their first day.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        // Comparing "is not All" before the first day keeps "All" in front whatever its Start is.
        return (a.Number != 0 ? 1 : 0) < (b.Number != 0 ? 1 : 0) ||
               ((a.Number != 0) == (b.Number != 0) && a.Start < b.Start);
    });
}

// The chosen period stays an item while it is chosen, though no date holds
// it any more (its last document was re-dated or removed): the list shows
// the rows of the period the user chose, so the filter must show that period,
// not silently put another one in its place.
void KeepChosenPeriod(std::vector<TListPeriodItem>& items, bool hadChoice, int number, int year,
                      bool quarters) {
    // "All" is not brought back here: it is an item only while IncludeAll is set, and otherwise
    // SetValues falls back to another item.
    if (!hadChoice || number == 0)
        return;
    const bool shown = std::any_of(items.begin(), items.end(), [&](const auto& item) {
        return item.Number == number && item.Year == year;
    });
    if (shown)
        return;
    // The period is rebuilt from its first day: quarter 3 becomes 1 July, from which QuarterOf
    // derives number 3 and both ends again.
    items.push_back(quarters ? TListMonthFilterWnd::QuarterOf(DateOf(year, 3 * number - 2, 1))
                             : TListMonthFilterWnd::MonthOf(DateOf(year, number, 1)));
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.Start < b.Start; });
}

}  // namespace

void TListMonthFilterWnd::SetValues(const std::vector<WideString>& dates) {
    int number = 0, year = 0;
    // Must come before MonthItems is cleared, because the combo's index has a meaning only with
    // the old items.
    const bool hadChoice = ChosenOf(MonthItems, number, year);
    std::vector<WideString> list = dates;
    // Today goes through AddPeriods like any other date, so it adds no second item when the column
    // already has that month.
    if (IncludeCurrent)
        list.push_back(AsciiToWide(DateToISOText(FClock.Day())));
    MonthItems.clear();
    if (IncludeAll)
        MonthItems.push_back(AllItem());
    AddPeriods(MonthItems, list, MonthOf);
    KeepChosenPeriod(MonthItems, hadChoice, number, year, false);
    ShowItems(MonthItems, "Months");
    // Without an earlier choice, also after ClearSelection, the first item is taken; an empty list
    // leaves -1. Nothing is notified.
    int index = hadChoice ? IndexOf(MonthItems, number, year) : -1;
    if (index < 0 && !MonthItems.empty())
        index = 0;
    Choose(index);
}

// Calls Changed even while the filter is off, unlike SelectCurrent and CBMonthsSelect, which check
// IsActive first.
void TListMonthFilterWnd::SetValue(const WideString& value) {
    const TListPeriodItem period = PeriodOf(ISOTextToDate(WideToAscii(value)));
    const int index = IndexOf(ShownItems(), period.Number, period.Year);
    if (index < 0)
        return;
    Choose(index);
    Changed();
}

void TListMonthFilterWnd::ClearSelection() {
    Choose(-1);
}

void TListMonthFilterWnd::SetIncludeCurrent(bool include) {
    IncludeCurrent = include;
    Changed();
}

void TListMonthFilterWnd::SetIncludeAll(bool include) {
    IncludeAll = include;
    Changed();
}

void TListMonthFilterWnd::SelectCurrent() {
    // PeriodOf is virtual, so this looks for today's quarter while quarters are shown.
    const TListPeriodItem period = PeriodOf(FClock.Day());
    const int index = IndexOf(ShownItems(), period.Number, period.Year);
    if (index < 0)
        return;
    Choose(index);
    if (IsActive())
        Changed();
}

bool TListMonthFilterWnd::ChoosePeriodOf(TDateTime date) {
    const TListPeriodItem period = PeriodOf(date);
    const int index = IndexOf(ShownItems(), period.Number, period.Year);
    if (index < 0)
        return false;
    Choose(index);
    return true;
}

void TListMonthFilterWnd::CBMonthsSelect() {
    try {
        if (IsActive())
            Changed();
    } catch (...) {
        ShowCurrentException();
    }
}

// --- TListPeriodFilterWnd ---

TListPeriodFilterWnd::TListPeriodFilterWnd(const TClock& clock, QWidget* parent)
    : TListMonthFilterWnd(clock, parent) {
    setObjectName("ListPeriodFilterWnd");
    SBPeriodType = new QToolButton(this);
    SBPeriodType->setObjectName("SBPeriodType");
    SBPeriodType->setCheckable(true);
    SBPeriodType->setFixedSize(28, 28);
    QIcon icon;
    icon.addPixmap(PeriodTypeGlyph(false, 18), QIcon::Normal, QIcon::Off);
    icon.addPixmap(PeriodTypeGlyph(true, 18), QIcon::Normal, QIcon::On);
    SBPeriodType->setIcon(icon);
    SBPeriodType->setIconSize(QSize(18, 18));
    SBPeriodType->setToolTip(
        QString::fromStdString(GLS_LngStr("LISTPERIODFILTERWND", "PeriodTypeHint")));
    FRow->addWidget(SBPeriodType);
    // Qt has already toggled the button when clicked arrives, so `down` is the new state. The
    // setChecked call in ApplyPeriodType does not emit clicked and cannot lead back here.
    connect(SBPeriodType, &QToolButton::clicked, this, [this](bool down) {
        try {
            ApplyPeriodType(down ? 1 : 0);
        } catch (...) {
            ShowCurrentException();
        }
    });
    // Repeated although the base constructor calls it too, since SBPeriodType did not exist then.
    GLS_UpdateMe(this);
}

void TListPeriodFilterWnd::SetLocked(bool locked) {
    TListMonthFilterWnd::SetLocked(locked);
    SBPeriodType->setEnabled(!locked);
}

void TListPeriodFilterWnd::SetValues(const std::vector<WideString>& dates) {
    int number = 0, year = 0;
    // After a switch of type the old number would be misread, as 4 is April among months but the
    // last quarter among quarters. The choice is therefore carried over only between rebuilds of
    // the same type.
    const bool hadChoice = PeriodType == PrevPeriodType && ChosenOf(ShownItems(), number, year);
    std::vector<WideString> list = dates;
    if (IncludeCurrent)
        list.push_back(AsciiToWide(DateToISOText(Clock().Day())));
    MonthItems.clear();
    QuarterItems.clear();
    // Values from a result fill just the shown type's vector and leave the other empty; a host's
    // range fills both.
    const bool months = !ValuesFromResult || PeriodType == 0;
    const bool quarters = !ValuesFromResult || PeriodType == 1;
    if (months) {
        if (IncludeAll)
            MonthItems.push_back(AllItem());
        AddPeriods(MonthItems, list, MonthOf);
    }
    if (quarters) {
        if (IncludeAll)
            QuarterItems.push_back(AllItem());
        AddPeriods(QuarterItems, list, QuarterOf);
    }
    KeepChosenPeriod(PeriodType == 1 ? QuarterItems : MonthItems, hadChoice, number, year,
                     PeriodType == 1);
    const std::vector<TListPeriodItem>& shown = ShownItems();
    ShowItems(shown, PeriodType == 1 ? "Quarters" : "Months");
    int index = hadChoice ? IndexOf(shown, number, year) : -1;
    // Prefers the earliest real period to "All", where the base class takes item 0.
    if (index < 0 && !shown.empty())
        index = IncludeAll && shown.size() > 1 ? 1 : 0;
    Choose(index);
    // Marks the switch as done, so that the next rebuild keeps the user's choice.
    PrevPeriodType = PeriodType;
}

void TListPeriodFilterWnd::SetPeriodType(uint8_t type) {
    if (type == PeriodType)
        return;
    ApplyPeriodType(type);
}

// Shared by the button and SetPeriodType. It does not rebuild the items; the host's
// OnPeriodTypeChange handler is told last, when type, button and choice are already set.
void TListPeriodFilterWnd::ApplyPeriodType(uint8_t type) {
    if (type != PeriodType) {
        PrevPeriodType = PeriodType;
        PeriodType = type;
    }
    SBPeriodType->setChecked(type == 1);
    // Counts the items still in the combo, which belong to the former type until SetValues runs.
    const int count = CBMonths->count();
    Choose(count == 0 ? -1 : (IncludeAll && count > 1 ? 1 : 0));
    if (OnPeriodTypeChange)
        OnPeriodTypeChange(this);
}

// --- TListPeriodFilterExWnd ---

TListPeriodFilterExWnd::TListPeriodFilterExWnd(const TClock& clock, QWidget* parent)
    : TListPeriodFilterWnd(clock, parent) {
    setObjectName("ListPeriodFilterExWnd");
    // IsActive is overridden to return true, so the hidden button's state has no influence and
    // each choice by the user notifies.
    SBCheck->hide();  // always on; the list takes its room
    GLS_UpdateMe(this);
}

// --- host frames ---

TListPeriodFilterExFrame::TListPeriodFilterExFrame(const TClock& clock, QWidget* parent)
    : QWidget(parent) {
    setObjectName("ListPeriodFilterExFrame");
    resize(320, 61);
    // The frame is the window's Qt parent and deletes it; FilterWnd is a plain pointer for access.
    FilterWnd = new TListPeriodFilterExWnd(clock, this);
    FillFrameWith(this, FilterWnd);
}

TListMonthFilterFrame::TListMonthFilterFrame(const TClock& clock, QWidget* parent)
    : QWidget(parent) {
    setObjectName("ListMonthFilterFrame");
    resize(320, 72);
    FilterWnd = new TListMonthFilterWnd(clock, this);
    FillFrameWith(this, FilterWnd);
}
