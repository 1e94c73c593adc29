/*
 * Shows the value of a date or date-time cell as a label beside a button that opens a calendar
 * window, and passes on what is picked. In both frames FDate is the value and the label only its
 * text, so a mode or format change rewrites the label from FDate. A value comes in through SetDate
 * or through a confirmed pick, and both paths end in OnChange when a handler is set. The label
 * itself is handed to the calendar window for a pick, and the click handlers write no text to it.
 */
#include "lists/grid/smart_list_date_frames.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "framework/core/clock.h"
#include "lists/grid/smart_list_calendar_wnd.h"
#include "lists/grid/smart_list_value.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/guarded.h"

namespace {

// The parent owns the label. Auto-fill is switched on because a QLabel otherwise leaves its
// background to the parent and the Base role would not be painted.
QLabel* MakeDatePanel(QWidget* parent) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(QStringLiteral("DatePanel"));
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    panel->setFont(font);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    panel->setPalette(palette);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
}

QToolButton* MakeToolButton(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setText(text);
    return button;
}

}  // namespace

// Scales 27 pixels at 120 dpi to the primary screen and rounds to the nearest pixel: 144 dpi gives
// 32.4, so 32. Without a screen 96 dpi is assumed.
int SmartListButtonSize() {
    double dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpi = screen->logicalDotsPerInchY();
    }
    return static_cast<int>(std::floor(dpi * 27.0 / 120.0 + 0.5));
}

// ---------------------------------------------------------------------------

TSmartListDateFrame::TSmartListDateFrame(TSmartListCalendars& calendars, const TClock& clock,
                                         QWidget* parent)
    : QWidget(parent), FCalendars(&calendars), FClock(clock), FDate(clock.Moment()) {
    setObjectName(QStringLiteral("SmartListDateFrame"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::TabFocus);
    // The frame is not visible yet, so Qt holds the resize event back until it is shown; the
    // children made below get their first places from SetContinuous instead.
    resize(181, 27);
    DatePanel = MakeDatePanel(this);
    SBDateOfSale = MakeToolButton(this, QStringLiteral("SBDateOfSale"), QStringLiteral("…"));
    SBDateOfSale->setToolTip(QStringLiteral("Kalendarz"));
    SBContinuous = MakeToolButton(this, QStringLiteral("SBContinuous"), QStringLiteral("M"));
    SBContinuous->setCheckable(true);
    QObject::connect(SBDateOfSale, &QToolButton::clicked, this,
                     [this] { Guarded([this] { SBDateOfSaleClick(); }); });
    QObject::connect(SBContinuous, &QToolButton::clicked, this,
                     [this] { Guarded([this] { SBContinuousClick(); }); });
    // Must stay last: it writes the label and places both buttons, so all three children have to
    // exist. It also gives the label its first text.
    SetContinuous(false);
}

QString TSmartListDateFrame::FormatDate(TDateTime date) const {
    const QDateTime moment = DateTimeToQDateTime(date);
    // Besides the null date this catches values that are not finite or lie more than 3,000,000
    // days from day zero; they show as blank too.
    if (!moment.isValid()) {
        return QString();
    }
    if (FContinuous) {
        return FormatMonthAndYear(moment.date());
    }
    return FormatShortDate(moment.date());
}

// The new date is not compared with the old one, so OnChange comes even when nothing changed. A
// handler that calls SetDate again has to stop the recursion itself.
void TSmartListDateFrame::SetDate(TDateTime date) {
    FDate = date;
    DatePanel->setText(FormatDate(date));
    if (OnChange) {
        OnChange(this, date);
    }
}

// Changes only how the date is shown; FDate stays and OnChange is not raised. setChecked does not
// emit clicked, so SBContinuousClick does not run from here.
void TSmartListDateFrame::SetContinuous(bool continuous) {
    FContinuous = continuous;
    DatePanel->setText(FormatDate(FDate));
    SBContinuous->hide();
    SBContinuous->setChecked(continuous);
    PlaceControls();
}

// The buttons are squares as high as the frame. At 181 by 27 the month mode gives the label 127
// pixels and puts the calendar button at 127; otherwise the label has 154 and the button sits at
// 154. There it shares its square with SBContinuous, which SetContinuous has hidden. The max keeps
// the label's width from going negative in a narrow frame.
void TSmartListDateFrame::PlaceControls() {
    const int side = height();
    const int continuousLeft = width() - side;
    if (FContinuous) {
        DatePanel->setGeometry(0, 0, std::max(0, continuousLeft - side), side);
        SBDateOfSale->setGeometry(continuousLeft - side, 0, side, side);
    } else {
        DatePanel->setGeometry(0, 0, std::max(0, continuousLeft), side);
        SBDateOfSale->setGeometry(continuousLeft, 0, side, side);
    }
    SBContinuous->setGeometry(continuousLeft, 0, side, side);
}

void TSmartListDateFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
}

void TSmartListDateFrame::SBContinuousClick() {
    // Qt toggles a checkable button before it emits clicked, so isChecked already gives the new
    // mode.
    FContinuous = SBContinuous->isChecked();
    DatePanel->setText(FormatDate(FDate));
}

void TSmartListDateFrame::SBDateOfSaleClick() {
    // An empty date is picked from the day of the window the grid is in.
    TDateTime date = FDate != kNullDate ? FDate : FClock.Day();
    // The pick works on a local copy, so FDate keeps its old value, the null date included, unless
    // the window confirms.
    if (FCalendars->DateWindow()->PickDateToEditField(date, DatePanel)) {
        FDate = date;
        if (OnChange) {
            OnChange(this, date);
        }
    }
    DatePanel->update();
    SBDateOfSale->update();
    SBContinuous->update();
}

// Callers pass the horizontal flag only; vertical centring is added here.
void TSmartListDateFrame::SetAlignment(Qt::Alignment alignment) {
    DatePanel->setAlignment(alignment | Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------

TSmartListDateTimeFrame::TSmartListDateTimeFrame(TSmartListCalendars& calendars,
                                                 const TClock& clock, QWidget* parent)
    : QWidget(parent), FCalendars(&calendars), FClock(clock), FDate(clock.Moment()) {
    setObjectName(QStringLiteral("SmartListDateTimeFrame"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::TabFocus);
    DatePanel = MakeDatePanel(this);
    SBDate = MakeToolButton(this, QStringLiteral("SBDate"), QStringLiteral("…"));
    SBDate->setToolTip(QStringLiteral("Kalendarz"));
    QObject::connect(SBDate, &QToolButton::clicked, this,
                     [this] { Guarded([this] { SBDateClick(); }); });
    resize(181, SmartListButtonSize());
}

// Seconds are left out of the text but stay in FDate: 1.75 shows as the short date of 1899-12-31
// and 18:00.
QString TSmartListDateTimeFrame::Format(TDateTime dateTime) const {
    const QDateTime moment = DateTimeToQDateTime(dateTime);
    if (!moment.isValid()) {
        return QString();
    }
    return QChar(' ') + FormatShortDate(moment.date()) + QChar(' ') +
           moment.time().toString(QStringLiteral("hh:mm"));
}

void TSmartListDateTimeFrame::SetDate(TDateTime dateTime) {
    FDate = dateTime;
    DatePanel->setText(Format(dateTime));
    if (OnChange) {
        OnChange(this, dateTime);
    }
}

void TSmartListDateTimeFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The side follows the screen's resolution, not the frame's height, so a taller frame leaves
    // space below. At 96 dpi and a width of 181 the button starts at 159 and the label is 158
    // wide, one pixel short of it.
    const int side = SmartListButtonSize();
    SBDate->setGeometry(width() - side, 0, side, side);
    DatePanel->setGeometry(0, 0, std::max(0, width() - side - 1), side);
}

void TSmartListDateTimeFrame::SBDateClick() {
    // The day stands in for an empty value only as the starting point of the pick; it is stored
    // only if confirmed.
    TDateTime value = FDate != kNullDate ? FDate : FClock.Day();
    if (FCalendars->DateTimeWindow()->PickDateTimeToEditField(value, DatePanel)) {
        FDate = value;
        if (OnChange) {
            OnChange(this, value);
        }
    }
    update();
}

void TSmartListDateTimeFrame::SetAlignment(Qt::Alignment alignment) {
    DatePanel->setAlignment(alignment | Qt::AlignVCenter);
}
