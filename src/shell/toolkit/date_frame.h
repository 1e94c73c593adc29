#pragma once

// TTDateFrame: the date field of editors and settings pages: an edit that
// shows the date in the program's short date format and takes one typed in
// it, a change button that picks a date on the calendar window, and an
// optional clear button. The date is a TDateTime; 0 means no date and shows
// an empty edit. Picking or typing a date calls the change notification;
// clearing does not. The edit takes dates (TValueKind::Date,
// typed_value_field.h; empty only with the clear button): a typed text that
// is no date, or a day outside the dates kept, is refused with an error box,
// the text left as typed and selected, the date unchanged; every save
// refuses it again. The date it starts with, and the
// day the calendar opens on for no date, come from the clock of the window
// it sits in, never the run's.

#include <QString>
#include <QWidget>
#include <functional>

#include "framework/core/canonical_text.h"
#include "shell/toolkit/focus_chain.h"

class QLineEdit;
class QShowEvent;
class QToolButton;
class TClock;

class TTDateFrame : public QWidget, public TFieldFrame {
    Q_OBJECT

  public:
    using TNotify = std::function<void(TTDateFrame&)>;

    // The current date and time of `clock`, no notification, clear button
    // hidden. The clock must outlive the frame.
    explicit TTDateFrame(const TClock& clock, QWidget* parent = nullptr);
    // The same for a frame a designer form makes, which hands only the
    // parent (and a settings page makes its frame before it has a window):
    // the clock is that of the window the frame sits in
    // (ServicesOfWindow), looked up when the frame is first shown or its
    // date first read, unless a date was stored before. Throws
    // std::logic_error then when no window above it holds services.
    explicit TTDateFrame(QWidget* parent);

    TDateTime GetDate() const;
    // Stores the date and shows it; 0, or a value that is no shown date
    // (IsShownDate, document_dates.h), is stored as 0 and shows an empty edit.
    // Without the clear button, a value that is no shown date and not 0 (or
    // 0 too, SetNullDateRefused) is refused on a save until a date is typed.
    virtual void SetDate(TDateTime date);
    // Whether a null date given to SetDate is refused like a value no field
    // shows: for a date its object cannot be without (a document's date of
    // issue), where 0 is no stored "none" but a date lost.
    void SetNullDateRefused(bool refused);
    // The frame, the edit and both buttons together.
    virtual void SetEnabled(bool enabled);
    virtual void SetClearVisible(bool visible);
    // Names the field for screen readers after what it holds (its label's
    // text without the colon) and its buttons after what they do with it.
    void SetFieldName(const QString& name) override;
    bool GetClearVisible() const { return FShowClear; }

    // Called after the user picked a date.
    TNotify OnChange;

    QLineEdit* EDate = nullptr;
    QToolButton* BChange = nullptr;
    QToolButton* BClear = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The edit's text taken as the date (Enter, or the focus leaving it):
    // nothing when it still shows the date; a valid date is stored with the
    // time of day it had and notified; an empty text clears the date when
    // the clear button is offered; anything else is refused and stays typed.
    // Not when the focus left for another window (a box, Escape's question).
    void TakeTypedDate();

  private:
    void BChangeClick();
    void BClearClick();
    // BClear at the right edge when visible, BChange left of it (or at the
    // right edge), EDate from the left edge to one pixel before BChange.
    void ArrangeControls();
    void MakeControls();
    const TClock& Clock() const;
    // A frame that stores no date yet takes its clock's moment.
    void TakeClockMomentUnlessDated() const;

    // Null until a designer-made frame first needs it.
    mutable const TClock* FClock = nullptr;
    mutable TDateTime FDate = 0.0;
    mutable bool FDated = false;
    bool FShowClear = false;
    bool FNullRefused = false;
    // Set while a typed date is taken: the error box takes the focus away
    // from the edit, which must not take the text a second time.
    bool FTaking = false;
};
