/*
 * Lets the user edit payment terms through a list of modes and, beside it, a maturity given as a
 * count with a unit or as a calendar date. Load copies the bound terms into the controls and Store
 * copies them back, while UpdateLayout works out from the mode and the maturity kind which
 * controls show. The date takes its own path: it reaches the terms when the calendar is confirmed,
 * not in Store. Without bound terms Load and Store do nothing, yet the controls still work.
 */
#include "editors/payment_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include "editors/editor_icons.h"
#include "editors/option_frames.h"
#include "model/payment_terms.h"
#include "platform/translation/lookup.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/number_spin_box.h"

namespace {

constexpr int kModeCount = 8;
constexpr int kMaxCount = 10000;

}  // namespace

TPaymentFrame::TPaymentFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("PaymentFrame");
    LPaymentType = new QLabel(Text("LPaymentType"), this);
    LPaymentType->setObjectName("LPaymentType");
    CBPaymentMode = new QComboBox(this);
    CBPaymentMode->setObjectName("CBPaymentMode");
    for (int i = 0; i < kModeCount; ++i)
        CBPaymentMode->addItem(
            QString::fromStdU16String(GLS_GetListItemW2("PAYMENTFRAME", "CBPaymentMode", i)));
    CBPaymentMode->setCurrentIndex(kPaySkip);
    LPaymentTiming = new QLabel(Text("LPaymentTiming"), this);
    LPaymentTiming->setObjectName("LPaymentTiming");
    EPaymentTimingCounter = new TNumberSpinBox(this);
    EPaymentTimingCounter->setObjectName("EPaymentTimingCounter");
    EPaymentTimingCounter->setRange(1, kMaxCount);
    PaymentTimingFrame = new TPaymentTimingFrame(this);
    PaymentTimingFrame->SetValue(kTermDays);
    SBPaymentMaturity = new QToolButton(this);
    SBPaymentMaturity->setObjectName("SBPaymentMaturity");
    SBPaymentMaturity->setIcon(EditorIcon(TEditorIcon::Calendar));
    // A combo box is named by its label, not by the mode it shows: when the
    // window's texts are set (NameFieldsAfterTheirLabels).
    LPaymentType->setBuddy(CBPaymentMode);
    LPaymentTiming->setBuddy(PaymentTimingFrame);

    // Labels above their controls; the maturity row holds the counter, the
    // kind and the calendar button, the hidden ones giving up their room.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(LPaymentType, 0, 0);
    grid->addWidget(CBPaymentMode, 1, 0);
    grid->addWidget(LPaymentTiming, 0, 1);
    auto* maturity = new QHBoxLayout;
    maturity->addWidget(EPaymentTimingCounter);
    maturity->addWidget(PaymentTimingFrame, 1);
    maturity->addWidget(SBPaymentMaturity);
    grid->addLayout(maturity, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    setFocusProxy(CBPaymentMode);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // activated comes only from a choice by the user, so SetPaymentMode and Load can move the
    // index without sending ModeChanged. For the same reason they don't reach this UpdateLayout,
    // and Load has to call it itself.
    connect(CBPaymentMode, &QComboBox::activated, this, [this] {
        RunGuarded([this] {
            UpdateLayout();
            emit ModeChanged();
        });
    });
    connect(PaymentTimingFrame, &TOptionComboFrame::Changed, this, [this] {
        RunGuarded([this] {
            UpdateLayout();
            emit MaturityChanged();
        });
    });
    connect(SBPaymentMaturity, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { PickMaturityDate(); }); });
    UpdateLayout();
}

void TPaymentFrame::UpdateLayout() {
    const int mode = GetPaymentMode();
    const bool open = mode == kPayCash || mode == kPayTransfer;
    // The counter and the calendar button exclude each other. Cash with a term in days shows the
    // label, the kind and the counter; cash with a date shows the button in place of the counter;
    // any mode but cash and transfer hides all four.
    const bool byDate = PaymentTimingFrame->GetValue() == kTermDate;
    LPaymentTiming->setVisible(open);
    PaymentTimingFrame->setVisible(open);
    EPaymentTimingCounter->setVisible(open && !byDate);
    SBPaymentMaturity->setVisible(open && byDate);
}

int TPaymentFrame::GetPaymentMode() const {
    const int index = CBPaymentMode->currentIndex();
    constexpr int kSkip = kPaySkip;
    // A list with no selection has index -1 and so counts as skip: with kPaySkip at 7, index 3
    // gives 3, while -1 and 7 both give 7.
    return index >= 0 && index < kSkip ? index : kSkip;
}

void TPaymentFrame::SetPaymentMode(int mode) {
    if (mode >= 0 && mode < kModeCount)
        CBPaymentMode->setCurrentIndex(mode);
}

void TPaymentFrame::Load() {
    if (PaymentTerms == nullptr)
        return;
    SetPaymentMode(static_cast<int>(PaymentTerms->Mode.GetValue()));
    // The spin box clamps to the range set in the constructor: a stored count of 0 shows as 1, and
    // the next Store writes that 1.
    EPaymentTimingCounter->setValue(PaymentTerms->Count.GetValue());
    PaymentTimingFrame->SetValue(static_cast<int>(PaymentTerms->Kind.GetValue()));
    PaymentTimingFrame->SetDate(PaymentTerms->DueDate.GetValue());
    UpdateLayout();
}

void TPaymentFrame::Store() {
    if (PaymentTerms == nullptr)
        return;
    PaymentTerms->Mode = static_cast<uint32_t>(GetPaymentMode());
    PaymentTerms->Count = EPaymentTimingCounter->value();
    PaymentTerms->Kind = static_cast<uint32_t>(PaymentTimingFrame->GetValue());
}

void TPaymentFrame::PickMaturityDate() {
    TDateTime date =
        PaymentTerms != nullptr ? PaymentTerms->DueDate.GetValue() : PaymentTimingFrame->GetDate();
    // Cancelling leaves here before the terms, the frame or the signal are touched.
    if (!CalendarWnd()->PickDateToEditField(date, nullptr))
        return;
    if (PaymentTerms != nullptr)
        PaymentTerms->DueDate = date;
    PaymentTimingFrame->SetDate(date);
    PaymentTimingFrame->SetValue(kTermDate);
    // Must follow SetValue, since it reads the kind to swap the counter for the button.
    UpdateLayout();
    emit MaturityChanged();
}
