#pragma once

// TListAutoSearchFilterWnd narrows a list while the user types: a caption and
// a one-line box; after every keystroke the list keeps the rows whose text in
// the filter's column contains the typed text, ignoring case. Active exactly
// while the box is not empty (and the window is switched on). The pick
// windows host it in a TListAutoSearchFilterFrame and register it with their
// result frame as a text filter. GUI thread only.

#include <QLabel>
#include <QLineEdit>

#include "lists/list_filter.h"

class TListAutoSearchFilterWnd : public TListFilterBaseFrame {
    Q_OBJECT

  public:
    explicit TListAutoSearchFilterWnd(QWidget* parent = nullptr);
    ~TListAutoSearchFilterWnd() override;

    bool IsActive() const override { return Active && !Value.empty(); }
    // Switches the filter on or off; the box keeps its text, nothing is sent.
    void SetActive(bool active) override { Active = active; }
    bool TypesAhead() const override { return Active && !Locked; }
    int GetValueCount() const override { return 1; }
    // Index 0: the box's text lower-cased; other indexes: empty.
    WideString GetValue(int index) const override { return index == 0 ? Value : WideString(); }
    // Disables or enables the box and the caption.
    void SetLocked(bool locked) override;
    QString GetCaption() const override { return LDescription->text(); }
    // Sets the caption and makes room for it (ArrangeControls).
    void SetCaption(const QString& caption) override;
    // Puts the text into the box and sends one OnChange.
    void SetValue(const WideString& value) override;

    // The box starts 10 pixels (at 96 dots per inch) right of the caption and
    // takes the rest of the window's width.
    virtual void ArrangeControls();

    QLabel* LDescription = nullptr;
    QLineEdit* EValue = nullptr;
    bool Active = true;
    bool Busy = false;  // the window sets the box's text itself
    WideString Value;   // the box's text, lower-cased

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void EValueChange();
};

// Hosts one type-ahead window filling the frame; the focus given to the frame
// goes on to the window's box.
class TListAutoSearchFilterFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TListAutoSearchFilterFrame(QWidget* parent = nullptr);
    TListAutoSearchFilterWnd* GetFilterWnd() const { return FilterWnd; }

  private:
    TListAutoSearchFilterWnd* FilterWnd = nullptr;
};
