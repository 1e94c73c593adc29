#include "lists/list_header_multifilter_wnd.h"

#include <malloc.h>
#include <QPainter>

#include <algorithm>

#include "framework/objects/select_query.h"
#include "lists/list_multifilter_picker_wnd.h"
#include "lists/select_result_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/gui_application.h"

TListHeaderMultifilterWnd::TListHeaderMultifilterWnd(QWidget* parent)
    : TListFilterBaseFrame(parent) {
    setObjectName("ListHeaderMultifilterWnd");
    setFixedSize(16, 16);
    ExclusionTest = true;
    SpeedButton = new QToolButton(this);
    SpeedButton->setObjectName("SpeedButton");
    SpeedButton->setGeometry(0, 0, 16, 16);
    SpeedButton->setAutoRaise(true);
    SpeedButton->setFocusPolicy(Qt::NoFocus);
    SpeedButton->setIconSize(QSize(9, 10));
    connect(SpeedButton, &QToolButton::clicked, this, [this] { SpeedButtonClick(); });
    UpdateButton();
}

TListHeaderMultifilterWnd::~TListHeaderMultifilterWnd() = default;

namespace {

// The result the frame shows now; null without a frame or a query.
const TSelectResult* FrameResult(const TSelectResultFrame* frame) {
    return frame != nullptr && frame->Query != nullptr ? frame->Query->Result.get() : nullptr;
}

}  // namespace

TMultifilterDict& TListHeaderMultifilterWnd::Dictionary() {
    EnsureValues();
    return FDictionary;
}

const TMultifilterDict& TListHeaderMultifilterWnd::Dictionary() const {
    EnsureValues();
    return FDictionary;
}

WideString TListHeaderMultifilterWnd::GetValue(int index) const {
    return Dictionary().GetTickedValue(index);
}

WideString TListHeaderMultifilterWnd::GetExcludedValue(int index) const {
    return Dictionary().GetUntickedValue(index);
}

void TListHeaderMultifilterWnd::LoadValues(const TSelectResult* result, uint32_t fieldId) {
    // With every value ticked, rebuilding ticks every new value, so the
    // values can wait until they are wanted. The frame loads the window
    // again whenever its result changes; no pointer into it is kept.
    if (FValuesDeferred || FDictionary.AllTicked()) {
        if (Defer(result, fieldId))
            return;
    }
    FValuesDeferred = false;
    RebuildFromColumn(FDictionary, result, fieldId, true);
    FDictionary.Apply();
    UpdateButton();
}

bool TListHeaderMultifilterWnd::Defer(const TSelectResult* result, uint32_t fieldId) {
    if (Frame == nullptr || result == nullptr || result != FrameResult(Frame))
        return false;
    FDictionary.Clear();
    FValuesDeferred = true;
    FDeferredField = fieldId;
    UpdateButton();
    return true;
}

void TListHeaderMultifilterWnd::EnsureValues() const {
    if (!FValuesDeferred)
        return;
    FValuesDeferred = false;
    RebuildFromColumn(FDictionary, FrameResult(Frame), FDeferredField, true);
    FDictionary.Apply();
}

void TListHeaderMultifilterWnd::SetValue(const WideString& value) {
    Dictionary().TickValue(value);
    FDictionary.Apply();
    UpdateButton();
    Changed();
}

void TListHeaderMultifilterWnd::ClearSelection() {
    Dictionary().UntickAll();
    FDictionary.Apply();
    UpdateButton();
}

void TListHeaderMultifilterWnd::SetValues(const std::vector<WideString>& values) {
    // A deferred dictionary is empty and stands for every value ticked:
    // rebuilding ticks every new value either way.
    FValuesDeferred = false;
    FDictionary.Rebuild(values, true);
    FDictionary.Apply();
    UpdateButton();
}

void TListHeaderMultifilterWnd::RestoreState(const std::vector<WideString>& values,
                                             uint32_t rowCount, bool positive) {
    Dictionary().RestoreState(values, rowCount, positive, true);
    FDictionary.Apply();
    UpdateButton();
}

void TListHeaderMultifilterWnd::UpdateButton() {
    const int glyph = GetExcludedCount() != 0 ? 1 : 0;
    if (glyph == FGlyph)
        return;
    FGlyph = glyph;
    SpeedButton->setIcon(QIcon(Glyph(glyph)));
}

QPixmap TListHeaderMultifilterWnd::Glyph(int index) {
    // A funnel, 9 x 10 on a transparent background: outlined while nothing
    // is filtered out, filled red while something is. A plain triangle
    // would read as the header's sort arrow; the funnel's stem keeps it
    // apart from one.
    QPixmap pixmap(9, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QPolygon funnel(
        {QPoint(0, 1), QPoint(8, 1), QPoint(5, 4), QPoint(5, 9), QPoint(3, 8), QPoint(3, 4)});
    if (index == 0) {
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(QColor(160, 0, 0));
        painter.setBrush(QColor(220, 0, 0));
    }
    painter.drawPolygon(funnel);
    return pixmap;
}

void TListHeaderMultifilterWnd::SpeedButtonClick() {
    try {
        TListMultifilterPickerWnd* picker = TListMultifilterPickerWnd::Shared();
        picker->Fill(Dictionary());
        const QPoint anchor = SpeedButton->mapToGlobal(QPoint(0, SpeedButton->height()));
        picker->AnchorX = anchor.x();
        picker->AnchorY = anchor.y();
        picker->AnchorWidth = SpeedButton->width();
        picker->AnchorHeight = SpeedButton->height();
        const bool accepted = ExecOver(*picker, this) == QDialog::Accepted;
        // With every value ticked the values are read again when next
        // wanted: a column of a million names is not kept for nothing, and
        // the memory it took goes back to the system (the list trimmed what
        // it held when it closed, before the values were let go).
        if (FDictionary.AllTicked() && Filter != nullptr &&
            Defer(FrameResult(Frame), Filter->FieldId))
            malloc_trim(0);
        if (!accepted)
            return;
        FDictionary.Apply();
        UpdateButton();
        Changed();
    } catch (...) {
        ShowCurrentException();
    }
}
