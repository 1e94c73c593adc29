#pragma once

// TCalendarWnd: picks a date on a month calendar (section CALENDARWND). One
// process-wide instance (CalendarWnd()) serves every date field.
// Dates go in and out as TDateTime day numbers (day 0 is 30 December 1899);
// the time of day is dropped (DateTimeToQDate, date_formats.h).

#include <QDialog>

#include "framework/core/canonical_text.h"
#include "shell/toolkit/base_form.h"

class QCalendarWidget;
class QLineEdit;
class QPushButton;

class TCalendarWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TCalendarWnd(QWidget* parent = nullptr);

    virtual TDateTime GetDate() const;
    virtual void SetDate(TDateTime date);
    // Puts `date` into the calendar and shows the window modally over
    // `edit`'s window. On OK stores the picked date into `date`, writes it
    // into `edit` (when given) in the program's short date format and
    // answers true; otherwise answers false and changes nothing.
    virtual bool PickDateToEditField(TDateTime& date, QLineEdit* edit);

    QCalendarWidget* Calendar = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // Showing focuses OK.
    void showEvent(QShowEvent* event) override;
};

// The process-wide calendar window, made on first use.
TCalendarWnd* CalendarWnd();
