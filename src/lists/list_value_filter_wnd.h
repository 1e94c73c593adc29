#pragma once

// Filter windows of a list's filter bar that narrow the list to rows whose
// text in one column matches values the user chooses from that column's own
// distinct values, and the frames that host them on a list window's form:
//
// - TListFilterWnd: one value chosen in a drop-down list (or typed, in the
//   editable variant, where a row passes when its text contains the value)
//   and a toggle button switching the filter on and off;
// - TProductsFilterWnd: the same, offering each line of a multi-line value as
//   a choice of its own;
// - TListMultifilterWnd: any set of values ticked in the shared value picker,
//   shown in a read-only box, with the same toggle button.
//
// A list window registers the window with its result frame as a text filter
// (TSelectResultFrame::AddFilter); the frame then loads the choices after
// every query run, captions the window and tests rows while it is active.
// GUI thread only.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <optional>
#include <vector>

#include "lists/list_filter.h"
#include "lists/multifilter_dict.h"

// The on/off button of the filter windows: a checkable tool button whose
// glyph shows the state (a grey funnel off, a green funnel with a tick on;
// the disabled look is drawn from these).
QToolButton* MakeFilterCheckButton(QWidget* parent, int size);

class TListFilterWnd : public TListFilterBaseFrame {
    Q_OBJECT

  public:
    explicit TListFilterWnd(QWidget* parent = nullptr);
    ~TListFilterWnd() override;

    // The toggle button is down.
    bool IsActive() const override { return SBCheck->isChecked(); }
    // Puts the toggle button down or up; no notification.
    void SetActive(bool active) override { SBCheck->setChecked(active); }
    int GetValueCount() const override { return 1; }
    // Index 0: the list's text; other indexes: empty.
    WideString GetValue(int index) const override;
    // Disables or enables the list, the button and the caption.
    void SetLocked(bool locked) override;
    QString GetCaption() const override { return LDescription->text(); }
    void SetCaption(const QString& caption) override { LDescription->setText(caption); }
    // SetValues with the column's choices (ValuesOf). An editable window
    // whose frame shows `result` reads them only when they are first needed:
    // when the list drops down, a key or the wheel moves through it, the
    // typed text is accepted, or one of the operations below reads or
    // changes the items. Until then the list holds no item but the one an
    // active filter keeps chosen; the typed text and the filtering are the
    // same either way.
    void LoadValues(const TSelectResult* result, uint32_t fieldId) override;
    // Chooses the first item equal to the text (case-sensitive), appending the
    // text as an item when there is none; then OnChange.
    void SetValue(const WideString& value) override;
    // No item chosen; no notification.
    void ClearSelection() override;

    // Replaces the items. An active window keeps its chosen text (appended
    // when the new values lack it) without notification; an inactive
    // fixed-list window chooses the first item.
    virtual void SetValues(const std::vector<WideString>& values);
    // true: the user may type in the list and a row passes when its text
    // contains the list's text; false: a fixed list compared whole.
    virtual void SetEditable(bool editable);
    virtual bool IsEditable() const { return CBDictionary->isEditable(); }
    // The choices LoadValues offers for the field's column of the result.
    virtual std::vector<WideString> ValuesOf(const TSelectResult* result, uint32_t fieldId) const;
    // Fills the list with the choices LoadValues deferred, if any.
    void EnsureValues() const;

    QLabel* LDescription = nullptr;
    QComboBox* CBDictionary = nullptr;
    QToolButton* SBCheck = nullptr;
    bool Busy = false;  // the window changes the list's items or selection itself

  private:
    void CBDictionarySelect();
    void CBDictionaryChange();
    void SBCheckClick();
    void DeferValues(uint32_t fieldId);

    // The choices are still to be read from the frame's result (field
    // FDeferredField); FDeferredChosen is the text the filter keeps chosen.
    mutable bool FValuesDeferred = false;
    uint32_t FDeferredField = 0;
    std::optional<QString> FDeferredChosen;
};

class TProductsFilterWnd : public TListFilterWnd {
    Q_OBJECT

  public:
    explicit TProductsFilterWnd(QWidget* parent = nullptr);

    // Each line of every value becomes a choice; the choices sorted ignoring
    // case, texts that differ only in case given once (the first in order).
    void SetValues(const std::vector<WideString>& values) override;
    // The choices SetValues would make of the column's distinct values,
    // taken line by line from the rows without sorting the whole texts.
    std::vector<WideString> ValuesOf(const TSelectResult* result, uint32_t fieldId) const override;
    // The choices SetValues makes of the values.
    static std::vector<WideString> SplitLines(const std::vector<WideString>& values);
    static std::vector<WideString> SplitLines(const std::vector<std::u16string_view>& values);
};

class TListMultifilterWnd : public TListFilterBaseFrame {
    Q_OBJECT

  public:
    explicit TListMultifilterWnd(QWidget* parent = nullptr);
    ~TListMultifilterWnd() override;

    bool IsActive() const override { return SBCheck->isChecked(); }
    // Puts the toggle button down or up; no notification.
    void SetActive(bool active) override { SBCheck->setChecked(active); }
    // The ticked values (accepted) and the unticked ones (excluded) as of
    // the dictionary's last Apply. Values are deferred only while none is
    // ticked, so the ticked count needs no reading.
    int GetValueCount() const override { return FDictionary.GetTickedCount(); }
    WideString GetValue(int index) const override;
    int GetExcludedCount() const override { return Dictionary().GetUntickedCount(); }
    WideString GetExcludedValue(int index) const override;
    void SetLocked(bool locked) override;
    QString GetCaption() const override { return LDescription->text(); }
    void SetCaption(const QString& caption) override { LDescription->setText(caption); }
    // SetValues with the column's distinct values. While no value is ticked
    // and the result is the frame's own, the values are read from the
    // frame's result only when first wanted (the dictionary, the excluded
    // values, the picker, a value ticked): a column of names that all differ
    // costs far more than showing the rows.
    void LoadValues(const TSelectResult* result, uint32_t fieldId) override;
    // Ticks the value (adding it when missing), applies, shows it; OnChange.
    void SetValue(const WideString& value) override;
    // Unticks every value and applies; no notification.
    void ClearSelection() override;

    // Rebuilds the dictionary keeping the user's choice (new values unticked
    // in an empty dictionary), applies, shows it; no notification.
    virtual void SetValues(const std::vector<WideString>& values);
    // The box text: the first ticked value's text followed by " ...", or
    // empty when nothing is ticked.
    QString BoxText() const;

    QLabel* LDescription = nullptr;
    QLineEdit* EValues = nullptr;
    QToolButton* SBSelect = nullptr;
    QToolButton* SBCheck = nullptr;

    // The column's values and their ticks, read first when deferred.
    TMultifilterDict& Dictionary();
    const TMultifilterDict& Dictionary() const;

  private:
    void SBSelectClick();
    void UpdateBox() { EValues->setText(BoxText()); }
    void EnsureValues() const;

    // While FValuesDeferred, the dictionary is empty and stands for every
    // distinct value of the column FDeferredField of the frame's result,
    // unticked.
    mutable TMultifilterDict FDictionary;
    mutable bool FValuesDeferred = false;
    uint32_t FDeferredField = 0;
};

// Host frames: each creates its window, owned by the frame, filling it.
class TListFilterFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TListFilterFrame(QWidget* parent = nullptr);
    TListFilterWnd* GetFilterWnd() const { return FilterWnd; }

  private:
    TListFilterWnd* FilterWnd = nullptr;
};

class TProductsFilterFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TProductsFilterFrame(QWidget* parent = nullptr);
    TProductsFilterWnd* GetFilterWnd() const { return FilterWnd; }

  private:
    TProductsFilterWnd* FilterWnd = nullptr;
};

class TListMultifilterFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TListMultifilterFrame(QWidget* parent = nullptr);
    TListMultifilterWnd* GetFilterWnd() const { return FilterWnd; }
    TListMultifilterWnd* FilterWnd = nullptr;  // the list windows use it directly
};

// Puts `window` into `frame` so that it fills the frame's whole client area.
void FillFrameWith(QWidget* frame, QWidget* window);
