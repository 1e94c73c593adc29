#pragma once

// TTDateFrame: the date field of editors and settings pages: a read-only
// edit that shows the date in the program's short date format, a change
// button that picks a date on the calendar window, and an optional clear
// button. The date is a TDateTime; 0 means no date and shows an empty edit.
// Picking a date calls the change notification; clearing does not.

#include <QWidget>
#include <functional>

#include "framework/core/canonical_text.h"

class QLineEdit;
class QToolButton;

class TTDateFrame : public QWidget {
    Q_OBJECT

  public:
    using TNotify = std::function<void(TTDateFrame&)>;

    // The current date and time, no notification, clear button hidden.
    explicit TTDateFrame(QWidget* parent = nullptr);

    TDateTime GetDate() const { return FDate; }
    // Stores the date and shows it (an empty edit for 0).
    virtual void SetDate(TDateTime date);
    // The frame, the edit and both buttons together.
    virtual void SetEnabled(bool enabled);
    virtual void SetClearVisible(bool visible);
    bool GetClearVisible() const { return FShowClear; }

    // Called after the user picked a date.
    TNotify OnChange;

    QLineEdit* EDate = nullptr;
    QToolButton* BChange = nullptr;
    QToolButton* BClear = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BChangeClick();
    void BClearClick();
    // BClear at the right edge when visible, BChange left of it (or at the
    // right edge), EDate from the left edge to one pixel before BChange.
    void ArrangeControls();

    TDateTime FDate = 0.0;
    bool FShowClear = false;
};
