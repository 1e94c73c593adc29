#pragma once

// The editors of date cells (TSmartListDateFrame) and date-time cells
// (TSmartListDateTimeFrame) in nmControls: the value as text beside a button
// that opens the calendar window of the grid (smart_list_calendar_wnd.h),
// which the frame is given, and hands the chosen value back through the
// change event.

#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "framework/core/canonical_text.h"

class TClock;
class TSmartListCalendars;

using TSmartListDateChange = std::function<void(QWidget* ASender, TDateTime ADate)>;

class TSmartListDateFrame : public QWidget {
  public:
    // `calendars` and `clock` (not owned) outlive the frame; the frame
    // starts at the clock's moment, and the calendar of an empty date opens
    // at the clock's day.
    TSmartListDateFrame(TSmartListCalendars& calendars, const TClock& clock,
                        QWidget* parent = nullptr);

    QLabel* DatePanel;
    QToolButton* SBDateOfSale;
    QToolButton* SBContinuous;
    TSmartListDateChange OnChange;

    TDateTime GetDate() const { return FDate; }
    // Stores the date, shows it and raises OnChange.
    void SetDate(TDateTime date);
    bool GetContinuous() const { return FContinuous; }
    // Continuous mode shows the month and year only.
    void SetContinuous(bool continuous);
    // "" for the null date; the month's own name and the year in continuous
    // mode ("grudzień 2026"); else the interface language's short date.
    QString FormatDate(TDateTime date) const;
    void SetAlignment(Qt::Alignment alignment);
    // Opens the calendar; a confirmed date raises OnChange.
    void SBDateOfSaleClick();
    void SBContinuousClick();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PlaceControls();

    TSmartListCalendars* FCalendars;
    const TClock& FClock;
    TDateTime FDate;
    bool FContinuous = false;
};

class TSmartListDateTimeFrame : public QWidget {
  public:
    // `calendars` and `clock` (not owned) outlive the frame; the frame
    // starts at the clock's moment, and the window of an empty value opens
    // at the clock's day, 00:00.
    TSmartListDateTimeFrame(TSmartListCalendars& calendars, const TClock& clock,
                            QWidget* parent = nullptr);

    QLabel* DatePanel;
    QToolButton* SBDate;
    TSmartListDateChange OnChange;

    TDateTime GetDate() const { return FDate; }
    // Stores the date-time, shows it and raises OnChange.
    void SetDate(TDateTime dateTime);
    // "" for the null date; otherwise " <short date> hh:mm".
    QString Format(TDateTime dateTime) const;
    void SetAlignment(Qt::Alignment alignment);
    // Opens the date-and-time window; a confirmed value raises OnChange.
    void SBDateClick();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    TSmartListCalendars* FCalendars;
    const TClock& FClock;
    TDateTime FDate;
};

// Width and height of the grid's small buttons at the screen's resolution:
// 22 pixels at 96 dpi, 27 at 120 dpi.
int SmartListButtonSize();
