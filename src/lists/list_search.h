#pragma once

// The search bar above a result list (TListSearchFrame) and its engine
// (TListSearch, owned by the result frame). The user picks one of the list's
// shown text columns, types a phrase and finds the next row whose text in
// that column holds the phrase, ignoring case (Unicode simple case mapping).
// The search runs in display order from the top (Find) or after the first
// selected row (Next) and never wraps. A phrase is never a pattern: every
// character stands for itself; an empty phrase matches no row.
//
// Texts: section LISTSEARCHFRAME of the GUI language (LColumn, LPhrase, BFind,
// BNext, ErrorNoRecordsFound, ErrorNoMoreRecords). GUI thread only.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/wide_string.h"
#include "lists/field_id_set.h"

class TListSearchFrame;
class TSelectRecord;
class TSelectResult;
class TSelectResultFrame;

namespace Ui {
class ListSearchFrame;
}

class TListSearch {
  public:
    virtual ~TListSearch() = default;

    // Searches from shown position `start`: selects and focuses the first
    // matching row (TSelectResultFrame::SelectIndex) and gives the list the
    // keyboard focus. False when the list has no rows, the column is not in
    // the result or no row from `start` on matches.
    virtual bool SearchFrom(int start);
    // From the first row; false unless both the frame and the bar are set.
    virtual bool Find();
    // From the row after the first selected one; false unless both are set
    // and a row is selected.
    virtual bool Next();
    // The cell's shown text (display text, else value text) lower-cased
    // holds `phrase` (already lower-cased); an empty phrase never matches.
    virtual bool Matches(const TSelectRecord* record, int column, const WideString& phrase) const;

    TSelectResultFrame* Frame = nullptr;  // not owned
    TListSearchFrame* Bar = nullptr;      // not owned

  private:
    // One buffer each for every row searched.
    mutable WideString FShown;
    mutable WideString FLower;
};

class TListSearchFrame : public QWidget {
    Q_OBJECT

  public:
    struct TColumn {
        uint32_t FieldId = 0;
        WideString Caption;
    };

    explicit TListSearchFrame(QWidget* parent = nullptr);
    ~TListSearchFrame() override;

    // The text of EPhrase.
    virtual WideString GetPhrase() const;
    // Field id of the chosen column; 0 when none is chosen.
    virtual uint32_t GetSearchFieldId() const;
    // BNext is enabled exactly while Found is set.
    virtual void UpdateButtons();
    // Run the engine's Find / Next under the hourglass; when nothing is found
    // a warning says so (ErrorNoRecordsFound / ErrorNoMoreRecords).
    virtual void Find();
    virtual void Next();
    // Appends a column; the first one becomes chosen when none is.
    virtual void AddColumn(uint32_t fieldId, const WideString& caption);
    virtual bool HasColumn(uint32_t fieldId) const;
    // Clears Found and updates the buttons.
    virtual void ResetSearch();
    // Offers the result's short and long text columns that are not hidden
    // (each field id once, result order); the column chosen before stays
    // chosen when it is still offered.
    virtual void SetColumns(const TSelectResult& result, const TFieldIdSet& hidden);

    const std::vector<TColumn>& GetColumns() const { return Columns; }

    // Components (from list_search_frame.ui).
    class QLabel* LColumn = nullptr;
    class QLabel* LPhrase = nullptr;
    class QComboBox* CBColumn = nullptr;
    class QLineEdit* EPhrase = nullptr;
    class QToolButton* BFind = nullptr;
    class QToolButton* BNext = nullptr;

    TListSearch* Search = nullptr;  // the result frame's engine; not owned
    bool Found = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BFindClick();
    void BNextClick();

    std::unique_ptr<Ui::ListSearchFrame> FUi;
    std::vector<TColumn> Columns;
};
