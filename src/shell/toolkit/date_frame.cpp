#include "shell/toolkit/date_frame.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/core/clock.h"
#include "framework/core/document_dates.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/typed_value_field.h"

TTDateFrame::TTDateFrame(const TClock& clock, QWidget* parent) : QWidget(parent), FClock(&clock) {
    MakeControls();
    SetValueFieldExample(EDate, clock.Day());
    SetDate(clock.Moment());
}

TTDateFrame::TTDateFrame(QWidget* parent) : QWidget(parent) {
    MakeControls();
}

const TClock& TTDateFrame::Clock() const {
    if (FClock == nullptr)
        FClock = &ServicesOfWindow(*this).Clock;
    return *FClock;
}

void TTDateFrame::TakeClockMomentUnlessDated() const {
    if (FDated)
        return;
    const TDateTime moment = Clock().Moment();
    SetValueFieldExample(EDate, Clock().Day());
    FDate = moment;
    FDated = true;
    EDate->setText(FormatShortDate(DateTimeToQDate(moment)));
}

TDateTime TTDateFrame::GetDate() const {
    TakeClockMomentUnlessDated();
    return FDate;
}

void TTDateFrame::showEvent(QShowEvent* event) {
    TakeClockMomentUnlessDated();
    QWidget::showEvent(event);
}

void TTDateFrame::MakeControls() {
    setObjectName("TDateFrame");
    EDate = new QLineEdit(this);
    EDate->setObjectName("EDate");
    SetValueField(EDate, TValueKind::Date, false);
    BChange = new QToolButton(this);
    BChange->setObjectName("BChange");
    BChange->setText("...");
    BClear = new QToolButton(this);
    BClear->setObjectName("BClear");
    BClear->setText("X");
    BClear->hide();
    const int height = EDate->sizeHint().height();
    BChange->setFixedSize(height, height);
    BClear->setFixedSize(height, height);
    setMinimumHeight(height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(120, height);

    connect(BChange, &QToolButton::clicked, this, [this] {
        try {
            BChangeClick();
        } catch (...) {
            ShowCurrentException();
        }
    });
    connect(BClear, &QToolButton::clicked, this, [this] { BClearClick(); });
    // A refusal may come before the edit ends (Return refuses the text
    // where it is typed): what is typed is refused showing the form with
    // the window's day from the first key on.
    connect(EDate, &QLineEdit::textEdited, this, [this] {
        try {
            SetValueFieldExample(EDate, Clock().Day());
        } catch (const std::logic_error&) {
        }
    });
    connect(EDate, &QLineEdit::editingFinished, this, [this] {
        try {
            // Left for a box or another window (Escape asking whether to
            // discard the changes): a text that is no date waits for the
            // save's refusal, one box at a time.
            if (FocusLeftForAnotherWindow(EDate) &&
                ReadValueField(EDate).Verdict == TValueVerdict::Refused)
                return;
            TakeTypedDate();
        } catch (...) {
            ShowCurrentException();
        }
    });
}

void TTDateFrame::SetFieldName(const QString& name) {
    const auto text = [&name](const char* key) {
        return QString::fromStdU16String(GLS_LngStrW("DATEFRAME", key, name.toStdU16String()));
    };
    EDate->setAccessibleName(name);
    BChange->setAccessibleName(text("BChangeName"));
    BChange->setToolTip(text("BChangeName"));
    BClear->setAccessibleName(text("BClearName"));
    BClear->setToolTip(text("BClearName"));
}

void TTDateFrame::SetDate(TDateTime date) {
    // A stored value that is no day a date field shows (not a number, out
    // of the calendar) is held as no date and shown empty; a field that must
    // hold a date then refuses to save until one is typed. The null date is
    // how an optional date is stored as none, and is kept as such, unless
    // this field's date is one its object cannot be without.
    FDate = IsShownDate(date) ? date : 0.0;
    FDated = true;
    SetValueFieldUnshown(EDate, FDate == 0.0 && (date != 0.0 || FNullRefused));
    EDate->setText(FDate == 0.0 ? QString() : FormatShortDate(DateTimeToQDate(FDate)));
}

void TTDateFrame::SetNullDateRefused(bool refused) {
    FNullRefused = refused;
}

void TTDateFrame::SetEnabled(bool enabled) {
    setEnabled(enabled);
    EDate->setEnabled(enabled);
    BChange->setEnabled(enabled);
    BClear->setEnabled(enabled);
}

void TTDateFrame::SetClearVisible(bool visible) {
    FShowClear = visible;
    // Only a date that can be cleared may be left empty.
    SetValueField(EDate, TValueKind::Date, visible);
    BClear->setVisible(visible);
    ArrangeControls();
}

void TTDateFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeControls();
}

void TTDateFrame::ArrangeControls() {
    const int h = height();
    int right = width();
    if (FShowClear) {
        right -= BClear->width();
        BClear->move(right, (h - BClear->height()) / 2);
    }
    right -= BChange->width();
    BChange->move(right, (h - BChange->height()) / 2);
    EDate->setGeometry(0, 0, std::max(0, right - 1), h);
}

void TTDateFrame::BChangeClick() {
    TDateTime date = GetDate() == 0.0 ? Clock().Moment() : FDate;
    if (!CalendarWnd()->PickDateToEditField(date, EDate))
        return;
    SetDate(date);
    if (OnChange)
        OnChange(*this);
}

void TTDateFrame::BClearClick() {
    SetDate(0.0);
}

void TTDateFrame::TakeTypedDate() {
    if (FTaking)
        return;
    TakeClockMomentUnlessDated();
    const QString shown = FDate == 0.0 ? QString() : FormatShortDate(DateTimeToQDate(FDate));
    const QString typed = EDate->text().trimmed();
    if (typed == shown)
        return;
    const QScopedValueRollback<bool> taking(FTaking, true);
    // A refused text stays as typed and selected, the cursor in the field;
    // the date is not changed, and every save refuses the text again.
    // The refusal shows a date written so: the day of the window's clock.
    // A frame of no window (made alone) shows the form with another day.
    try {
        SetValueFieldExample(EDate, Clock().Day());
    } catch (const std::logic_error&) {
    }
    if (!TypedValueReads(EDate))
        return;
    const TValueReading reading = ReadValueField(EDate);
    if (reading.Text.isEmpty()) {
        SetDate(0.0);
        return;
    }
    const TDateTime time = FDate - std::floor(FDate);
    SetDate(reading.Date + (FDate > 0.0 ? time : 0.0));
    if (OnChange)
        OnChange(*this);
}
