#pragma once

// TPanelPeriodFilterWnd narrows a document list to a period picked in a tree:
// everything, a year, a quarter or a month of a year in which the list has
// documents, or one of ten periods counted from today ("Special"). It hands
// the period on as its first and last day (both inclusive, "yyyy-mm-dd"),
// which a host uses as a date-range filter and as its query's period; "All"
// hands on two empty texts, the period that takes every document, one
// without a date too (WithinPeriod, document_dates.h). The
// special periods are counted at the first build; ClearTree and a new build
// count them again. GUI thread only.

#include <QTreeWidget>
#include <cstdint>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/common_container.h"
#include "lists/list_filter.h"
#include "shell/toolkit/base_form.h"

class TClock;

class TPanelPeriodFilterWnd : public TListFilterBaseFrame {
    Q_OBJECT

  public:
    // Its texts: section PERIODFILTERS of the language file.
    static constexpr const char* kTextSection = "PERIODFILTERS";
    static QString Text(const char* key) { return TBaseForm::SectionText(kTextSection, key); }

    // Kind codes of the periods; hosts compare them, so the numbers are fixed.
    enum : uint8_t {
        kAll = 0,  // "All" and the parent nodes "Year" and "Special"
        kCurrentYear = 1,
        kCurrentQuarter = 2,
        kCurrentMonth = 3,
        kCurrentWeek = 4,
        kToday = 5,
        kPastYear = 6,
        kPastQuarter = 7,
        kPastMonth = 8,
        kPastWeek = 9,
        kYesterday = 10,
        kYearNode = 11,
        kQuarterNode = 12,
        kMonthNode = 13,
    };
    struct TPeriod {
        TDateTime Start = 0;  // first day; both null for "All"
        TDateTime End = 0;    // last day, inclusive
        uint8_t Kind = kAll;
    };

    // The current periods are those of `clock`'s day, read each time the
    // tree is built or asked.
    explicit TPanelPeriodFilterWnd(const TClock& clock, QWidget* parent = nullptr);
    ~TPanelPeriodFilterWnd() override;

    // The tree has nodes and "All" is not selected ("Year" and "Special" count
    // as active, with the range of "All").
    bool IsActive() const override;
    // Selects "Today" (true) or "All" (false); no notification.
    void SetActive(bool active) override;
    int GetValueCount() const override { return 2; }
    // Index 0: the selected period's first day, 1: its last day, as
    // "yyyy-mm-dd"; empty for other indexes or without a selected node.
    WideString GetValue(int index) const override;
    // Collects the years (from the rows' dates in the field's column, or
    // OfferedYears when there are any, else from RangeStart to RangeEnd),
    // always with the current year, and builds or refreshes the tree. A field
    // that is not a column of the result leaves the tree alone.
    void LoadValues(const TSelectResult* result, uint32_t fieldId) override;

    // Adds a year node with its twelve months and four quarters under the
    // parent, among its siblings in the order of their captions.
    virtual QTreeWidgetItem* AddYear(QTreeWidgetItem* parent, uint16_t year);
    // Builds the tree the first time; later calls only add and remove year
    // nodes to match Years.
    virtual void BuildTree();
    // The selected node's kind; 0 without a selection.
    virtual uint8_t GetSelectedKind() const;
    // Selects the last node (in tree order) of the kind and notifies once;
    // kind 0 does nothing.
    virtual void SelectKind(uint8_t kind);
    // Deletes every node and forgets the build (and the years); no notification.
    virtual void ClearTree();

    // The period of a node; null for none.
    const TPeriod* PeriodOf(const QTreeWidgetItem* node) const;

    QTreeWidget* TreeView = nullptr;
    QTreeWidgetItem* AllNode = nullptr;
    QTreeWidgetItem* TodayNode = nullptr;
    QTreeWidgetItem* YearNode = nullptr;
    bool Built = false;
    std::vector<uint16_t> Years;  // ascending
    CommonContainer<TPeriod> Periods;
    bool YearsFromResult = true;
    TDateTime RangeStart = 0;
    TDateTime RangeEnd = 0;
    // Without YearsFromResult: the years that hold documents, which the tree
    // then offers in place of every year from RangeStart to RangeEnd.
    std::vector<int> OfferedYears;
    bool Suppress = false;  // selection changes of the tree do not notify

  private:
    TPeriod* NewPeriod(TDateTime start, TDateTime end, uint8_t kind);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& caption,
                             const TPeriod* period);
    void AddSpecialPeriods(QTreeWidgetItem* special);
    void ForgetPeriodsOf(QTreeWidgetItem* node);
    void TreeViewChange();
    const TClock& FClock;
    TPeriod* FAllPeriod = nullptr;
};

// Hosts one period tree filling the frame.
class TPanelPeriodFilterFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TPanelPeriodFilterFrame(const TClock& clock, QWidget* parent = nullptr);
    TPanelPeriodFilterWnd* GetFilterWnd() const { return FilterWnd; }

  private:
    TPanelPeriodFilterWnd* FilterWnd = nullptr;
};
