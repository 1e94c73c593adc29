/*
 * Builds the month calendar dialog and lends it to date fields. A pick goes one way: the caller's
 * date is put into the calendar, the dialog runs modally, and only an accepted result is written
 * back to the date and the edit field. Since one window serves all callers, each pick has to set
 * the date first.
 */
#include "shell/toolkit/calendar_wnd.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/dialog_support.h"

TCalendarWnd::TCalendarWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("CalendarWnd");
    setWindowTitle("Wybierz datę");
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName("Calendar");
    Calendar->setGridVisible(true);
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel");
    BOK = new QPushButton("OK", panel);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", panel);
    BCancel->setObjectName("BCancel");
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Calendar);
    layout->addWidget(panel);

    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a day picks it.
    connect(Calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

TDateTime TCalendarWnd::GetDate() const {
    return QDateToDateTime(Calendar->selectedDate());
}

void TCalendarWnd::SetDate(TDateTime date) {
    Calendar->setSelectedDate(DateTimeToQDate(date));
}

bool TCalendarWnd::PickDateToEditField(TDateTime& date, QLineEdit* edit) {
    // Replaces the day left selected by the previous use of the shared window.
    SetDate(date);
    if (ExecOver(*this, edit) != QDialog::Accepted)
        return false;
    // The result is a whole day: a time of day that came in with `date` is lost on OK, even when
    // the same day is picked.
    date = GetDate();
    if (edit != nullptr)
        edit->setText(FormatShortDate(DateTimeToQDate(date)));
    return true;
}

void TCalendarWnd::showEvent(QShowEvent* event) {
    // Done at each showing, because the kept window would otherwise keep the focus where the last
    // use left it.
    BOK->setFocus();
    QDialog::showEvent(event);
}

TCalendarWnd* CalendarWnd() {
    return KeptWindow<TCalendarWnd>("TCalendarWnd");
}
