#include "editors/date_frame_ex.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>
#include <QToolButton>

#include "editors/editor_icons.h"
#include "framework/core/clock.h"
#include "framework/core/document_dates.h"
#include "platform/translation/lookup.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_value_field.h"

QString DateToStrEx(TDateTime date, bool continuous, const QLocale& locale) {
    if (date == 0.0)
        return {};
    const QDate day = DateTimeToQDate(date);
    if (!continuous)
        return FormatShortDate(day);
    return locale.standaloneMonthName(day.month(), QLocale::LongFormat) + " " +
           QString::number(day.year());
}

void TDateFrameEx::SetFieldName(const QString& name) {
    const auto text = [&name](const char* key) {
        return QString::fromStdU16String(GLS_LngStrW("DATEFRAME", key, name.toStdU16String()));
    };
    EDate->setAccessibleName(name);
    SBDateOfSale->setAccessibleName(text("BChangeName"));
    SBDateOfSale->setToolTip(text("BChangeName"));
    SBContinuous->setAccessibleName(text("SBContinuousName"));
    SBContinuous->setToolTip(text("SBContinuousName"));
}

TDateFrameEx::TDateFrameEx(const TClock& clock, QWidget* parent) : QWidget(parent), FClock(clock) {
    setObjectName("DateFrameEx");
    EDate = new QLineEdit(this);
    EDate->setObjectName("EDate");
    SetValueField(EDate, TValueKind::Date, false);
    SetValueFieldExample(EDate, clock.Day());
    SBDateOfSale = new QToolButton(this);
    SBDateOfSale->setObjectName("SBDateOfSale");
    SBDateOfSale->setIcon(EditorIcon(TEditorIcon::Calendar));
    SBContinuous = new QToolButton(this);
    SBContinuous->setObjectName("SBContinuous");
    SBContinuous->setIcon(EditorIcon(TEditorIcon::Continuous));
    SBContinuous->setCheckable(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EDate, 1);
    layout->addWidget(SBDateOfSale);
    layout->addWidget(SBContinuous);
    setFocusProxy(EDate);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(SBDateOfSale, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { PickDate(); }); });
    connect(SBContinuous, &QToolButton::clicked, this, [this](bool down) {
        Continuous = down;
        ShowDate();
        emit Changed();
    });
    // Left for a box or another window (Escape asking whether to discard
    // the changes), a text that is no date waits for the save's refusal.
    connect(EDate, &QLineEdit::editingFinished, this, [this] {
        if (FocusLeftForAnotherWindow(EDate) &&
            ReadValueField(EDate).Verdict == TValueVerdict::Refused)
            return;
        RunGuarded([this] { TakeTypedDate(); });
    });
    SetDate(clock.Moment());
}

void TDateFrameEx::SetDate(TDateTime date) {
    // A stored value that is no day a date field shows is held as no date,
    // shown empty and refused on a save until a date is typed.
    Date = IsShownDate(date) ? date : 0.0;
    SetValueFieldUnshown(EDate, date != 0.0 && Date == 0.0);
    ShowDate();
}

void TDateFrameEx::SetContinuous(bool continuous) {
    Continuous = continuous;
    SBContinuous->setChecked(continuous);
    ShowDate();
}

void TDateFrameEx::PickDate() {
    TDateTime picked = Date;
    if (!CalendarWnd()->PickDateToEditField(picked, nullptr))
        return;
    SetDate(picked);
    emit Changed();
}

void TDateFrameEx::ShowDate() {
    EDate->setText(DateToStrEx(Date, Continuous));
}

void TDateFrameEx::TakeTypedDate() {
    const QString typed = EDate->text().trimmed();
    if (FTaking || typed == DateToStrEx(Date, Continuous))
        return;
    const QScopedValueRollback<bool> taking(FTaking, true);
    // A refused text stays as typed and selected, the cursor in the field;
    // the date is not changed, and every save refuses the text again.
    SetValueFieldExample(EDate, FClock.Day());
    if (!TypedValueReads(EDate))
        return;
    SetDate(ReadValueField(EDate).Date);
    emit Changed();
}
