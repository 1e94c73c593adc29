#include "shell/toolkit/date_frame.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "framework/core/clock.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/services_window.h"

TTDateFrame::TTDateFrame(const TClock& clock, QWidget* parent) : QWidget(parent), FClock(&clock) {
    MakeControls();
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
    connect(EDate, &QLineEdit::editingFinished, this, [this] {
        try {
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
    FDate = date;
    FDated = true;
    EDate->setText(date == 0.0 ? QString() : FormatShortDate(DateTimeToQDate(date)));
}

void TTDateFrame::SetEnabled(bool enabled) {
    setEnabled(enabled);
    EDate->setEnabled(enabled);
    BChange->setEnabled(enabled);
    BClear->setEnabled(enabled);
}

void TTDateFrame::SetClearVisible(bool visible) {
    FShowClear = visible;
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

void RefuseTypedDate(const QString& typed, QLineEdit* edit, TDateTime example) {
    // Back in the field to type the date again: the keys that follow the
    // box must not go to the control Tab was moving to.
    ErrorAboutField(QString::fromStdU16String(GLS_LngStrW("DATEFRAME", "ErrorNotADate"))
                        .arg(typed, FormatShortDate(DateTimeToQDate(example))),
                    edit);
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
    if (typed.isEmpty() && FShowClear) {
        SetDate(0.0);
        return;
    }
    const QDate date = ParseShortDate(typed);
    if (!date.isValid()) {
        // The date stays as it was; the box says what was refused and how a
        // date is written.
        EDate->setText(shown);
        RefuseTypedDate(typed, EDate, Clock().Day());
        return;
    }
    const TDateTime time = FDate - std::floor(FDate);
    SetDate(QDateToDateTime(date) + (FDate > 0.0 ? time : 0.0));
    if (OnChange)
        OnChange(*this);
}
