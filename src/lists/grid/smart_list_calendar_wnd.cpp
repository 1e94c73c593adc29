/*
 * Lets the user pick a date, or a date with hours and minutes, in a modal window and writes the
 * choice back to the caller's value and panel. A pick method loads the incoming value into the
 * controls, runs the window through ExecOver and touches the caller's data only after OK. In the
 * time window the up-down positions are what is read in the end, so a typed hour or minute counts
 * only once BOKClick has checked it and copied it there. The arrows work the other way round: a
 * step hands its new value to OnChanging, which rewrites the text field. TSmartListCalendars makes
 * both windows lazily and deletes them with itself.
 */
#include "lists/grid/smart_list_calendar_wnd.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QString>
#include <QVBoxLayout>

#include "framework/core/number_field.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_value.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_number_field.h"

namespace {

const QString kCaption = QStringLiteral("Wybierz datę...");

// The two buttons come back through the reference parameters, with nothing connected to them: each
// window wires its own OK and Cancel. The panel is a child of the parent and the buttons are
// children of the panel, so Qt deletes them along with the window.
QWidget* MakeButtonPanel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    ok = new QPushButton(QStringLiteral("OK"), panel);
    ok->setObjectName(QStringLiteral("BOK"));
    // Return in the hour and minute fields confirms the choice.
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Anuluj"), panel);
    cancel->setObjectName(QStringLiteral("BCancel"));
    layout->addWidget(ok);
    layout->addWidget(cancel);
    return panel;
}

void SetupToolWindow(QDialog* dialog, const QString& name) {
    dialog->setObjectName(name);
    // CustomizeWindowHint switches off the default title bar buttons, which leaves a title without
    // a close button. The window is then left by OK, Cancel or the Escape key, which QDialog turns
    // into a reject.
    dialog->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    dialog->setWindowTitle(kCaption);
    dialog->setBackgroundRole(QPalette::Base);
}

// The hour and the minute of a time.
constexpr TNumberField kHourField{0.0, 23.0, 0, TNumberUnit::Plain, TEmptyNumber::Refused};
// These bounds must agree with the Min and Max given to UDHours and UDMinutes. If a field accepted
// more than its up-down does, SetPosition would clamp the accepted number and another time would
// be returned.
constexpr TNumberField kMinuteField{0.0, 59.0, 0, TNumberUnit::Plain, TEmptyNumber::Refused};

// The "0" is a mere starting text; PickDateTimeToEditField writes both fields before the window is
// shown.
QLineEdit* MakeNumberField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(QStringLiteral("0"), parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignCenter);
    field->setMaximumWidth(40);
    return field;
}

}  // namespace

// ---------------------------------------------------------------------------

TSmartListUpDown::TSmartListUpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    UpButton = new QToolButton(this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setArrowType(Qt::UpArrow);
    UpButton->setFixedSize(16, 11);
    // The arrows take no focus, so clicking one leaves the cursor in the field the user was typing
    // in.
    UpButton->setFocusPolicy(Qt::NoFocus);
    DownButton = new QToolButton(this);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setArrowType(Qt::DownArrow);
    DownButton->setFixedSize(16, 11);
    DownButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(UpButton);
    layout->addWidget(DownButton);
    QObject::connect(UpButton, &QToolButton::clicked, this, [this] { Step(1); });
    QObject::connect(DownButton, &QToolButton::clicked, this, [this] { Step(-1); });
}

// Clamps against the current Min and Max, so the limits have to be set before the position: with
// 0..23 a position of 30 becomes 23.
void TSmartListUpDown::SetPosition(int position) {
    FPosition = std::clamp(position, Min, Max);
}

// A step past a limit ends at the limit and does not wrap round: at 59 with Max 59, one step up
// gives 59 again and returns before OnChanging is raised.
void TSmartListUpDown::Step(int delta) {
    const int next = std::clamp(FPosition + delta, Min, Max);
    if (next == FPosition) {
        return;
    }
    // The handler runs before the new position is stored, so inside it GetPosition still answers
    // the old one; it has to use the value it is passed. Without a handler the step is allowed.
    bool allow = true;
    if (OnChanging) {
        OnChanging(next, allow);
    }
    if (allow) {
        FPosition = next;
    }
}

// ---------------------------------------------------------------------------

TSmartListCalendarWnd::TSmartListCalendarWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    SetupToolWindow(this, QStringLiteral("SmartListCalendarWnd"));
    auto* layout = new QVBoxLayout(this);
    // The layout fixes the window at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    layout->addWidget(Calendar);
    layout->addWidget(MakeButtonPanel(this, BOK, BCancel));
    QObject::connect(BOK, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(BCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TSmartListCalendarWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With the focus on OK, Return accepts the shown date straight away. The base class handles
    // the event first, and the focus is then moved from wherever showing the dialog left it.
    BOK->setFocus(Qt::OtherFocusReason);
}

bool TSmartListCalendarWnd::PickDateToEditField(TDateTime& date, QLabel* panel) {
    const QDateTime moment = DateTimeToQDateTime(date);
    // A value that is no valid date leaves the calendar as it stands, that is, on the date
    // selected during the previous pick.
    if (moment.isValid()) {
        Calendar->setSelectedDate(moment.date());
    }
    if (ExecOver(*this, panel) != QDialog::Accepted) {
        return false;
    }
    // The time of day is dropped: whatever hour the value carried in, the chosen date comes back
    // at midnight.
    date = QDateTimeToDateTime(QDateTime(Calendar->selectedDate(), QTime(0, 0)));
    // The panel is optional for the text; a caller passing null still gets the date and the
    // result.
    if (panel != nullptr) {
        panel->setText(QChar(' ') +
                       Calendar->selectedDate().toString(QStringLiteral("dd-MM-yyyy")));
    }
    return true;
}

// ---------------------------------------------------------------------------

TSmartListTimeCalendarWnd::TSmartListTimeCalendarWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this) {
    SetupToolWindow(this, QStringLiteral("SmartListTimeCalendarWnd"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(Calendar);

    auto* timeRow = new QHBoxLayout;
    auto* label1 = new QLabel(QStringLiteral("Godzina:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    MHours = MakeNumberField(this, QStringLiteral("MHours"));
    SetNumberField(MHours, kHourField);
    UDHours = new TSmartListUpDown(this);
    UDHours->setObjectName(QStringLiteral("UDHours"));
    UDHours->Min = 0;
    UDHours->Max = 23;
    auto* label2 = new QLabel(QStringLiteral(":"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    MMinutes = MakeNumberField(this, QStringLiteral("MMinutes"));
    SetNumberField(MMinutes, kMinuteField);
    UDMinutes = new TSmartListUpDown(this);
    UDMinutes->setObjectName(QStringLiteral("UDMinutes"));
    UDMinutes->Min = 0;
    UDMinutes->Max = 59;
    timeRow->addStretch();
    timeRow->addWidget(label1);
    timeRow->addWidget(MHours);
    timeRow->addWidget(UDHours);
    timeRow->addWidget(label2);
    timeRow->addWidget(MMinutes);
    timeRow->addWidget(UDMinutes);
    timeRow->addStretch();
    layout->addLayout(timeRow);
    layout->addWidget(MakeButtonPanel(this, BOK, BCancel));

    // The hours field follows its up-down; the minutes keep two digits.
    UDHours->OnChanging = [this](int value, bool&) { MHours->setText(QString::number(value)); };
    // The handler ignores the veto argument, which enters as true, so the step goes through and
    // field and position stay equal. setText is used with the two digit form, so 5 appears as
    // "05".
    UDMinutes->OnChanging = [this](int value, bool&) { MMinutes->setText(IntToStrEx(value)); };
    // The filter lets eventFilter select the whole number when a field gains the focus.
    MHours->installEventFilter(this);
    MMinutes->installEventFilter(this);
    // Unlike the date window, OK does not accept directly: BOKClick may refuse the fields and
    // leave the window open.
    QObject::connect(BOK, &QPushButton::clicked, this, [this] { Guarded([this] { BOKClick(); }); });
    QObject::connect(BCancel, &QPushButton::clicked, this, [this] { reject(); });
}

QString TSmartListTimeCalendarWnd::IntToStrEx(int value) {
    const QString text = QString::number(value);
    return value <= 9 ? QChar('0') + text : text;
}

// SetPosition raises no OnChanging, so the text has to be written here as well. SetMinutes works
// the same way with a two digit text.
void TSmartListTimeCalendarWnd::SetHours(int hours) {
    UDHours->SetPosition(hours);
    ShowNumber(MHours, QString::number(hours).toStdString(), hours);
}

void TSmartListTimeCalendarWnd::SetMinutes(int minutes) {
    UDMinutes->SetPosition(minutes);
    ShowNumber(MMinutes, IntToStrEx(minutes).toStdString(), minutes);
}

void TSmartListTimeCalendarWnd::BOKClick() {
    // A time the day has not is refused where it was typed, never read
    // from the digits alone ("1e3" is no hour 13).
    if (!TypedNumberAccepted(MHours) || !TypedNumberAccepted(MMinutes))
        return;
    const int hours = static_cast<int>(FieldNumber(MHours));
    const int minutes = static_cast<int>(FieldNumber(MMinutes));
    // Copies the typed numbers into the up-downs, because PickDateTimeToEditField reads the
    // positions and not the fields. This must come before accept(), which ends the modal run.
    SetHours(hours);
    SetMinutes(minutes);
    accept();
}

void TSmartListTimeCalendarWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    BOK->setFocus(Qt::OtherFocusReason);
}

bool TSmartListTimeCalendarWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == MHours || watched == MMinutes)) {
        auto* field = static_cast<QLineEdit*>(watched);
        // The selection is queued, not made at once: when a mouse click brings the focus, the
        // press that follows would place the cursor and clear it again. The field is the context
        // object, so the call is dropped if the field is gone by then.
        QMetaObject::invokeMethod(
            field, [field] { field->selectAll(); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

bool TSmartListTimeCalendarWnd::PickDateTimeToEditField(TDateTime& dateTime, QLabel* panel) {
    const QDateTime moment = DateTimeToQDateTime(dateTime);
    if (moment.isValid()) {
        Calendar->setSelectedDate(moment.date());
        SetHours(moment.time().hour());
        SetMinutes(moment.time().minute());
    } else {
        // An invalid value resets the time to 00:00, while the calendar keeps its last selected
        // date.
        SetHours(0);
        SetMinutes(0);
    }
    if (ExecOver(*this, panel) != QDialog::Accepted) {
        return false;
    }
    // Hours and minutes are all the window holds, so seconds are lost even when nothing was
    // changed: 14:35:50 comes back as 14:35:00.
    const QTime time(UDHours->GetPosition(), UDMinutes->GetPosition());
    dateTime = QDateTimeToDateTime(QDateTime(Calendar->selectedDate(), time));
    if (panel != nullptr) {
        panel->setText(QChar(' ') + FormatShortDate(Calendar->selectedDate()) + QChar(' ') +
                       time.toString(QStringLiteral("hh:mm")));
    }
    return true;
}

// ---------------------------------------------------------------------------

TSmartListCalendars::~TSmartListCalendars() {
    // The windows are made without a parent, so no Qt parent deletes them. A QPointer turns null
    // if its window was destroyed earlier, and deleting null does nothing.
    delete FDate.data();
    delete FDateTime.data();
}

TSmartListCalendarWnd* TSmartListCalendars::DateWindow() {
    // The null test covers both the first use and a window destroyed in the meantime; in either
    // case a new one is made. The caller gets a borrowed pointer. DateTimeWindow works alike.
    if (FDate.isNull())
        FDate = new TSmartListCalendarWnd;
    return FDate.data();
}

TSmartListTimeCalendarWnd* TSmartListCalendars::DateTimeWindow() {
    if (FDateTime.isNull())
        FDateTime = new TSmartListTimeCalendarWnd;
    return FDateTime.data();
}
