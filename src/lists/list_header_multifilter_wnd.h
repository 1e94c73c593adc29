#pragma once

// The filter button in a list's column header: a borderless 16 x 16 filter
// window holding the column's distinct values with a tick each. Clicking it
// opens the shared value picker; after OK the list shows only the rows whose
// value in the column is ticked, and the button's glyph (a dark-grey outline
// triangle, a filled red one while values are unticked) shows the filtering.
// The result frame creates, places and owns these windows. GUI thread only.

#include <QToolButton>

#include "lists/list_filter.h"
#include "lists/multifilter_dict.h"

class TListHeaderMultifilterWnd : public TListFilterBaseFrame {
    Q_OBJECT

  public:
    explicit TListHeaderMultifilterWnd(QWidget* parent = nullptr);
    ~TListHeaderMultifilterWnd() override;

    // Active exactly while at least one value is unticked.
    bool IsActive() const override { return GetExcludedCount() != 0; }
    void SetActive(bool) override {}
    // The ticked values (accepted) and the unticked ones (excluded), as of
    // the dictionary's last Apply.
    int GetValueCount() const override { return Dictionary().GetTickedCount(); }
    WideString GetValue(int index) const override;
    // Values are deferred only while none is unticked, so the count needs no
    // reading.
    int GetExcludedCount() const override { return FDictionary.GetUntickedCount(); }
    WideString GetExcludedValue(int index) const override;
    void SetLocked(bool) override {}
    QString GetCaption() const override { return CaptionText; }
    void SetCaption(const QString& caption) override { CaptionText = caption; }
    // SetValues with the column's distinct values. While every value is
    // ticked and the result is the frame's own, the values are read from the
    // frame's result only when first wanted (the dictionary, the values, the
    // picker): a column of distinct numbers costs more than the rows.
    void LoadValues(const TSelectResult* result, uint32_t fieldId) override;
    // Ticks the value (adding it when missing), applies, and calls OnChange.
    void SetValue(const WideString& value) override;
    // Unticks every value and applies; no notification.
    void ClearSelection() override;

    // Rebuilds the dictionary from the values keeping the user's choice
    // (new values ticked in an empty dictionary), applies; no notification.
    virtual void SetValues(const std::vector<WideString>& values);
    // Shows the glyph of the current state (filtered while values are unticked).
    virtual void UpdateButton();
    // Applies a saved choice (TMultifilterDict::RestoreState); no notification.
    virtual void RestoreState(const std::vector<WideString>& values, uint32_t rowCount,
                              bool positive);

    // The button's glyph: 0 unfiltered, 1 filtered.
    int GlyphIndex() const { return FGlyph; }
    // The two 9 x 9 glyphs, drawn once.
    static QPixmap Glyph(int index);

    // Whether the dictionary holds the column's values now; false while
    // every value is ticked and they are left to be read when wanted.
    bool HoldsValues() const { return !FValuesDeferred; }

    // The column's values and their ticks, read first when deferred.
    TMultifilterDict& Dictionary();
    const TMultifilterDict& Dictionary() const;

    QToolButton* SpeedButton = nullptr;
    QString CaptionText;

  private:
    void SpeedButtonClick();
    void EnsureValues() const;
    // Empties the dictionary to stand for every distinct value of the field's
    // column, ticked, when the result is the frame's own; false otherwise.
    bool Defer(const TSelectResult* result, uint32_t fieldId);

    int FGlyph = -1;
    // While FValuesDeferred, the dictionary is empty and stands for every
    // distinct value of the column FDeferredField of the frame's result,
    // ticked.
    mutable TMultifilterDict FDictionary;
    mutable bool FValuesDeferred = false;
    uint32_t FDeferredField = 0;
};
