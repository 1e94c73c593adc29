#pragma once

// The two calendar windows of the grid's date editors: one for a date, one
// for a date with hours and minutes. Each exists once for a grid (made on
// first use, kept until the grid goes: TSmartListCalendars) and keeps its last
// date between picks. Their texts are fixed Polish texts; only the range errors of the time
// window come from the language (section SMARTLISTTIMECALENDARWND).

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "framework/core/canonical_text.h"
#include "shell/toolkit/base_form.h"

// Two arrow buttons that step a position within [Min, Max]; OnChanging may
// veto a step (AAllow enters true).
class TSmartListUpDown : public QWidget {
  public:
    explicit TSmartListUpDown(QWidget* parent = nullptr);
    int Min = 0;
    int Max = 100;
    int GetPosition() const { return FPosition; }
    // Stores the position (kept within Min..Max); raises nothing.
    void SetPosition(int position);
    std::function<void(int ANewValue, bool& AAllow)> OnChanging;
    QToolButton* UpButton;
    QToolButton* DownButton;

  private:
    void Step(int delta);
    int FPosition = 0;
};

class TSmartListCalendarWnd : public QDialog, public TBaseForm {
  public:
    explicit TSmartListCalendarWnd(QWidget* parent = nullptr);

    QCalendarWidget* Calendar;
    QPushButton* BOK;
    QPushButton* BCancel;

    // Shows the date modally; on OK `date` becomes the chosen date, the
    // panel shows " dd-MM-yyyy" of it, and it returns true. Cancel: false,
    // nothing changes.
    bool PickDateToEditField(TDateTime& date, QLabel* panel);

  protected:
    void showEvent(QShowEvent* event) override;
};

class TSmartListTimeCalendarWnd : public QDialog, public TBaseForm {
  public:
    explicit TSmartListTimeCalendarWnd(QWidget* parent = nullptr);

    QCalendarWidget* Calendar;
    QLineEdit* MHours;
    TSmartListUpDown* UDHours;
    QLineEdit* MMinutes;
    TSmartListUpDown* UDMinutes;
    QPushButton* BOK;
    QPushButton* BCancel;

    // Shows the date and time modally; on OK `dateTime` becomes the chosen
    // date plus hours and minutes, the panel shows " <short date> hh:mm",
    // and it returns true. Cancel: false, nothing changes.
    bool PickDateTimeToEditField(TDateTime& dateTime, QLabel* panel);
    void SetHours(int hours);
    void SetMinutes(int minutes);
    // The decimal text with a leading "0" below 10 (7 -> "07").
    static QString IntToStrEx(int value);
    // Reads the two fields (letters dropped, empty as 0); out of range shows
    // the language's error and keeps the window open, else closes with OK.
    void BOKClick();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The two calendar windows of one grid: each made on first use and kept,
// with the last date it showed, until the grid goes. A grid's date editors
// all open the grid's own.
class TSmartListCalendars {
  public:
    TSmartListCalendars() = default;
    ~TSmartListCalendars();
    TSmartListCalendars(const TSmartListCalendars&) = delete;
    TSmartListCalendars& operator=(const TSmartListCalendars&) = delete;

    TSmartListCalendarWnd* DateWindow();
    TSmartListTimeCalendarWnd* DateTimeWindow();

  private:
    QPointer<TSmartListCalendarWnd> FDate;
    QPointer<TSmartListTimeCalendarWnd> FDateTime;
};
