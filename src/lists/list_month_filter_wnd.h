#pragma once

// Filter windows that narrow a document list to one calendar month or quarter
// chosen in a drop-down list, handing the choice on as its first and last day
// (both inclusive, "yyyy-mm-dd"):
// - TListMonthFilterWnd: "All" (when included), then one item per month of the
//   list's rows (or of the host's range), and an on/off button;
// - TListPeriodFilterWnd: adds a button switching between months and quarters;
// - TListPeriodFilterExWnd: always on, its on/off button hidden.
// Hosts register them as date-range filters on a date column. GUI thread only.

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/canonical_text.h"
#include "lists/list_filter.h"

class QHBoxLayout;
class TClock;

// One month or quarter of the list; Number 0 is the element "All", handed on
// as two empty texts: the period that takes every document, one without a
// date too (WithinPeriod, document_dates.h).
struct TListPeriodItem {
    int16_t Number = 0;  // month 1..12 or quarter 1..4; 0 for "All"
    uint16_t Year = 1899;
    TDateTime Start = 0;  // first day
    TDateTime End = 0;    // last day, inclusive
};

class TListMonthFilterWnd : public TListFilterBaseFrame {
    Q_OBJECT

  public:
    using TMonth = TListPeriodItem;

    // Today's period is that of `clock`'s day, read each time it is asked.
    explicit TListMonthFilterWnd(const TClock& clock, QWidget* parent = nullptr);
    ~TListMonthFilterWnd() override;

    bool IsActive() const override { return SBCheck->isChecked(); }
    // Puts the on/off button down or up; no notification.
    void SetActive(bool active) override { SBCheck->setChecked(active); }
    int GetValueCount() const override { return 2; }
    // Index 0: the chosen element's first day, 1: its last day; empty without
    // a chosen item (or one beyond the shown type's elements) and for "All".
    WideString GetValue(int index) const override;
    void SetLocked(bool locked) override;
    QString GetCaption() const override { return LDescription->text(); }
    void SetCaption(const QString& caption) override { LDescription->setText(caption); }
    // The months of the column's dates, or of RangeStart..RangeEnd when
    // ValuesFromResult is false; then SetValues.
    void LoadValues(const TSelectResult* result, uint32_t fieldId) override;
    // Chooses the element holding the date ("yyyy-mm-dd") and notifies; a date
    // without an element changes nothing.
    void SetValue(const WideString& value) override;
    // No item chosen; no notification.
    void ClearSelection() override;

    // Rebuilds the elements from the date texts (plus "All" and the current
    // month when included), keeping the chosen month and year.
    virtual void SetValues(const std::vector<WideString>& dates);
    // Store the flag and notify; the items change at the next SetValues.
    virtual void SetIncludeCurrent(bool include);
    virtual void SetIncludeAll(bool include);
    // Chooses the current period's element and notifies when active.
    virtual void SelectCurrent();
    // Chooses the element of the date's period among those shown, without
    // notifying; false, nothing changed, when none holds it.
    bool ChoosePeriodOf(TDateTime date);
    // SetValues with no dates.
    virtual void ClearValues() { SetValues({}); }

    // The elements of the shown type, in the order of the items.
    virtual const std::vector<TListPeriodItem>& ShownItems() const { return MonthItems; }

    QLabel* LDescription = nullptr;
    QComboBox* CBMonths = nullptr;
    QToolButton* SBCheck = nullptr;
    std::vector<TMonth> MonthItems;
    bool ValuesFromResult = true;
    TDateTime RangeStart = 0;
    TDateTime RangeEnd = 0;
    bool IncludeCurrent = false;
    bool IncludeAll = false;

    // The element of the date's month (quarter: true, its quarter).
    static TListPeriodItem MonthOf(TDateTime date);
    static TListPeriodItem QuarterOf(TDateTime date);
    static TListPeriodItem AllItem();

  protected:
    // Replaces the items by the captions of the elements (list key "Months"
    // or "Quarters").
    void ShowItems(const std::vector<TListPeriodItem>& items, const char* listKey);
    // The index of the element with the number and year; -1 when none.
    static int IndexOf(const std::vector<TListPeriodItem>& items, int number, int year);
    // Chooses the item (no notification).
    void Choose(int index);
    // Number and year of the chosen element of `items`; false when none.
    bool ChosenOf(const std::vector<TListPeriodItem>& items, int& number, int& year) const;
    // The period of the date for the shown type.
    virtual TListPeriodItem PeriodOf(TDateTime date) const { return MonthOf(date); }
    const TClock& Clock() const { return FClock; }
    QHBoxLayout* FRow = nullptr;

  private:
    void CBMonthsSelect();
    const TClock& FClock;
};

class TListPeriodFilterWnd : public TListMonthFilterWnd {
    Q_OBJECT

  public:
    // The section of the language files that holds the texts of its code.
    static constexpr const char* kTextSection = "PERIODFILTERS";
    using TQuarter = TListPeriodItem;

    explicit TListPeriodFilterWnd(const TClock& clock, QWidget* parent = nullptr);

    void SetLocked(bool locked) override;
    void SetValues(const std::vector<WideString>& dates) override;
    // 0 months, 1 quarters. A new type chooses the earliest period after
    // "All" (or the first item) among the items still shown, and sends
    // OnPeriodTypeChange; the items follow at the next SetValues.
    virtual void SetPeriodType(uint8_t type);
    const std::vector<TListPeriodItem>& ShownItems() const override {
        return PeriodType == 1 ? QuarterItems : MonthItems;
    }

    QToolButton* SBPeriodType = nullptr;
    std::vector<TQuarter> QuarterItems;
    uint8_t PeriodType = 0;
    uint8_t PrevPeriodType = 0;
    std::function<void(QObject* sender)> OnPeriodTypeChange;

  protected:
    TListPeriodItem PeriodOf(TDateTime date) const override {
        return PeriodType == 1 ? QuarterOf(date) : MonthOf(date);
    }

  private:
    void ApplyPeriodType(uint8_t type);
};

class TListPeriodFilterExWnd : public TListPeriodFilterWnd {
    Q_OBJECT

  public:
    explicit TListPeriodFilterExWnd(const TClock& clock, QWidget* parent = nullptr);
    bool IsActive() const override { return true; }
    void SetActive(bool) override {}
};

class TListPeriodFilterExFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TListPeriodFilterExFrame(const TClock& clock, QWidget* parent = nullptr);
    TListPeriodFilterExWnd* GetFilterWnd() const { return FilterWnd; }

  private:
    TListPeriodFilterExWnd* FilterWnd = nullptr;
};

class TListMonthFilterFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TListMonthFilterFrame(const TClock& clock, QWidget* parent = nullptr);
    TListMonthFilterWnd* GetFilterWnd() const { return FilterWnd; }

  private:
    TListMonthFilterWnd* FilterWnd = nullptr;
};
