#pragma once

// Filter windows and column filters of the result list.
//
// TListFilterBaseFrame is the base of every filter window (filter-bar text and
// value filters, side-panel period filters, column-header multi-value
// filters): the operations a window offers, the flags that steer text matching
// and the change notification. TListFilter joins one window to one column of
// the list's result and decides, record by record, whether the record passes.
// GUI thread only.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/core/wide_string.h"
#include "lists/folded_texts.h"

class TListFilter;
class TMultifilterDict;
class TSelectRecord;
class TSelectResult;
class TSelectResultFrame;
struct TCodedTexts;

// How a filter combines with the frame's other filters: every required filter
// must match; at least one of the any-of group; exactly one of the
// exactly-one group.
enum TFilterMode : uint8_t { fmRequired = 0, fmAnyOf = 1, fmExactlyOne = 2 };

// Value types of a column filter.
namespace FilterValueType {
inline constexpr int32_t kText = 0;
inline constexpr int32_t kInteger = 1;
inline constexpr int32_t kNumber = 2;
inline constexpr int32_t kBoolean = 3;
inline constexpr int32_t kDate = 4;
inline constexpr int32_t kDateRange = 23;
}  // namespace FilterValueType

// A borderless filter window that a host frame or a column header embeds.
// The value operations are left to the windows; the defaults describe a
// window without values (inactive, nothing accepted, nothing excluded).
class TListFilterBaseFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TListFilterBaseFrame(QWidget* parent = nullptr);
    ~TListFilterBaseFrame() override;

    // Called by the windows when the user changes the filter (sender: the
    // window). The result frame installs its re-filtering here.
    std::function<void(QObject* sender)> OnChange;
    bool Locked = false;            // the window's controls are disabled
    bool SubstringMatch = false;    // a text value matches where it occurs in the text
    bool ExclusionTest = false;     // the window may be tested by its excluded values
    bool WholeValue = true;         // text values are compared whole
    uint8_t MatchPosition = 0;      // with SubstringMatch: 0 anywhere, 1 at the start, 2 at the end
    bool ValuesLowerCase = false;   // with SubstringMatch: values are lower case already
    TListFilter* Filter = nullptr;  // the column filter using this window; not owned
    TSelectResultFrame* Frame = nullptr;  // the result frame that filters with it; not owned

    // The filter narrows the list now.
    virtual bool IsActive() const { return false; }
    virtual void SetActive(bool) {}
    // The accepted values; dates as yyyy-mm-dd.
    virtual int GetValueCount() const { return 0; }
    virtual WideString GetValue(int) const { return {}; }
    // The excluded values (none in windows without exclusion lists).
    virtual int GetExcludedCount() const { return 0; }
    virtual WideString GetExcludedValue(int) const { return {}; }
    // Replaces `values` by the distinct texts of the field's column of the
    // result: one per group of texts that differ only in letter case, in the
    // order of the lower-cased texts. Raw value texts (trimmed) are used when
    // the window's filter compares other than text or the column holds dates
    // or times, and where a cell has no display text; else display texts.
    // Empty when the result lacks the column or is null.
    virtual void GetDistinctValues(const TSelectResult* result, uint32_t fieldId,
                                   std::vector<WideString>& values) const;
    // The texts GetDistinctValues gives, in its order, as views of the
    // result's cells (or of display texts made when read, kept until the
    // next call): valid only while the result is unchanged.
    std::vector<std::u16string_view> DistinctTexts(const TSelectResult* result,
                                                   uint32_t fieldId) const;
    // The rows that give those texts, in their order: of each group the
    // first row. `values` tells whether the choices are the stored values
    // (ChoicesAreValues). Empty when the result lacks the column or is null.
    std::vector<int32_t> DistinctRows(const TSelectResult* result, uint32_t fieldId,
                                      bool& values) const;
    // Rebuilds the dictionary (TMultifilterDict::Rebuild) from the texts
    // GetDistinctValues gives; a column of texts has each cell read once,
    // and the dictionary takes the texts as they were coded for the sort.
    void RebuildFromColumn(TMultifilterDict& dictionary, const TSelectResult* result,
                           uint32_t fieldId, bool defaultTicked) const;
    // For a column whose choices are texts: of each group of rows whose
    // texts (ChoiceText) are equal when lower-cased, the first row, in the
    // interface collator's order of the lower-cased texts. The text of
    // every row is read once and left coded in `texts`, text i that of row
    // i (empty for a row without the cell).
    static std::vector<uint32_t> DistinctTextRows(const TSelectResult& result, int32_t column,
                                                  TCodedTexts& texts);
    // Whether the column's choices are its stored values (dates, numbers
    // and the values of a filter that does not compare texts) rather than
    // the texts the list shows.
    bool ChoicesAreValues(const TSelectResult& result, int32_t column) const;
    // The text the row offers as a choice in the column: the text the list
    // shows, or the stored value trimmed when that is empty or `values` is
    // set; empty for a row without the cell. The view may lie in `made` or
    // `value`, and is valid while they and the result are unchanged.
    static std::u16string_view ChoiceText(const TSelectResult& result, int32_t column, int32_t row,
                                          bool values, WideString& made, WideString& value);
    // Whether the window narrows the list at every key typed into it and is
    // switched on: the frame then keeps its column's texts as the filter
    // compares them from the show on (TFoldedTexts), so that no key has to
    // read them.
    virtual bool TypesAhead() const { return false; }
    // Disables (true) or enables the window's controls and keeps Locked.
    virtual void SetLocked(bool locked) { Locked = locked; }
    virtual QString GetCaption() const { return {}; }
    virtual void SetCaption(const QString&) {}
    // Rebuilds the window's choices from the field's column of the result.
    // A window may defer the reading while the result is its frame's own.
    virtual void LoadValues(const TSelectResult*, uint32_t) {}
    // Chooses the value as the user would, and calls OnChange.
    virtual void SetValue(const WideString&) {}
    // Chooses nothing, without notification.
    virtual void ClearSelection() {}

    // Calls OnChange when one is assigned.
    void Changed();

  private:
    // Copies of texts kept together in large blocks that never move, so that
    // views of them stay valid while more are added.
    class TTextArena {
      public:
        std::u16string_view Keep(std::u16string_view text);

      private:
        static constexpr size_t kBlock = 1 << 18;
        std::vector<std::unique_ptr<char16_t[]>> FBlocks;
        size_t FSize = 0;
        size_t FUsed = 0;
    };
    // The texts DistinctTexts last answered that the result does not hold
    // as they are: display texts made, and texts widened, when read.
    mutable TTextArena FMadeTexts;
};

// The values of a filter window prepared for testing many records: lower-cased
// once, whole values in hash sets.
class TPreparedListFilter;

class TListFilter {
  public:
    virtual ~TListFilter() = default;

    // Whether the record passes this filter (see the .cpp for the rules by
    // value type). A record passes when Column is negative or there is no
    // window. Reads the window's values on every call; FillRows prepares them
    // once instead.
    virtual bool Matches(const TSelectRecord* record) const;

    TListFilterBaseFrame* Window = nullptr;
    int32_t ValueType = FilterValueType::kText;
    uint32_t FieldId = 0;
    int32_t Column = -1;  // the column's index in the current result; -1 none
    TFilterMode Mode = fmRequired;
};

class TPreparedListFilter {
  public:
    // Reads the filter's window values now; the filter must outlive this.
    explicit TPreparedListFilter(const TListFilter& filter);
    bool Matches(const TSelectRecord* record) const;
    // Whether the filter tests a record only by where its values occur in
    // the record's text (RecordText): a kept copy of those texts
    // (TFoldedTexts) then answers as Matches does, through MatchesFolded.
    bool TestsTextsOnly() const { return FTest == TTest::kAccepted && FSubstring; }
    // The record's lower-cased text as the filter compares it, in a buffer
    // reused for every record.
    const WideString& RecordText(const TSelectRecord* record) const;
    // With TestsTextsOnly: whether text `index` of the kept texts, the
    // RecordText of a record, passes. Fastest with the indexes ascending
    // from call to call: the texts are searched ahead of them.
    bool MatchesFolded(const TFoldedTexts& texts, size_t index) const;

  private:
    enum class TTest { kPassAll, kRange, kExcluded, kAccepted };
    bool Equals(const WideString& value, const WideString& recordText) const;
    bool InSet(const std::unordered_set<WideString>& set, const std::vector<WideString>& values,
               const WideString& recordText) const;

    const TListFilter& FFilter;
    TTest FTest = TTest::kPassAll;
    bool FUseDisplayText = false;
    bool FSubstring = false;
    double FFrom = 0;
    double FTo = 0;
    std::vector<WideString> FValues;           // lower-cased when compared as text
    std::unordered_set<WideString> FValueSet;  // whole text values
    mutable WideString FText;
    mutable WideString FMade;  // a display text made when read
    // The values coded for the kept texts MatchesFolded was last given,
    // each with the first text found holding it (Next) from the text the
    // search started at (From) on.
    struct TFoldedNeedle {
        TFoldedTexts::TNeedle Needle;
        size_t From = 0;
        size_t Next = 0;
        bool Searched = false;
    };
    mutable std::vector<TFoldedNeedle> FNeedles;
    mutable const TFoldedTexts* FNeedlesOf = nullptr;
};
