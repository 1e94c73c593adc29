#pragma once

// TDateFrameEx: the date of sale of a sale document with its continuous-sale
// switch. A continuous sale (deliveries over a whole month) shows only the
// month and year. The date is picked on the calendar window or typed into
// the text field in the short date format (a continuous sale takes the
// typed day's month); a text that is no date is refused with an error box,
// the text kept as typed.
// The editors read Date and Continuous directly and change them through
// SetDate and SetContinuous. GUI thread only.

#include <QLocale>
#include <QString>
#include <QWidget>

#include "framework/core/canonical_text.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/interface_locale.h"

class QLineEdit;
class QToolButton;
class TClock;

class TDateFrameEx : public QWidget, public TFieldFrame {
    Q_OBJECT

  public:
    // Date := the moment of `clock` (the clock of the window it sits in),
    // not continuous. The clock must outlive the frame.
    explicit TDateFrameEx(const TClock& clock, QWidget* parent = nullptr);

    // Names the field for screen readers after what it holds (its label's
    // text without the colon) and its buttons after what they do with it.
    void SetFieldName(const QString& name) override;
    // Stores the date and shows it; a value that is no shown date
    // (IsShownDate, document_dates.h) is stored as 0, shown empty and
    // refused on a save until a date is typed.
    void SetDate(TDateTime date);
    // Stores the flag, shows the date anew and sets the toggle button.
    void SetContinuous(bool continuous);
    // Opens the calendar on Date; OK stores the picked day and shows it.
    void PickDate();
    // The text field taken as the date (Enter, or the focus leaving it):
    // nothing while it shows the date; a typed date is stored and Changed
    // follows; anything else is refused (TValueKind::Date) and stays as
    // typed, selected, the date unchanged.
    void TakeTypedDate();

    // The date (with the time of day until one was picked) and the flag.
    TDateTime Date = 0.0;
    bool Continuous = false;

    QLineEdit* EDate;
    QToolButton* SBDateOfSale;
    QToolButton* SBContinuous;

  signals:
    // The user picked a date or switched the continuous sale.
    void Changed();

  private:
    void ShowDate();
    const TClock& FClock;
    // Set while a typed date is taken (the error box takes the focus).
    bool FTaking = false;
};

// A date as the frame shows it: for a continuous sale the standalone month
// name of `locale` and the four-digit year ("marzec 2012", "March 2012"),
// else the interface language's short date; empty for the null date.
QString DateToStrEx(TDateTime date, bool continuous, const QLocale& locale = InterfaceLocale());
