#include "layout/margins_wnd.h"

#include <QPushButton>
#include <QSpinBox>

#include <cmath>

#include "shell/toolkit/typed_number_field.h"
#include "ui_margins_wnd.h"

namespace {

int Percent(double fraction) {
    return static_cast<int>(std::lround(fraction * 100.0));
}

}  // namespace

TMarginsWnd::TMarginsWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this), FUi(std::make_unique<Ui::MarginsWnd>()) {
    FUi->setupUi(this);
    setObjectName("MarginsWnd");
    setModal(true);
    connect(FUi->BDefault, &QPushButton::clicked, this, [this] { SetDefault(); });
    connect(FUi->BOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(FUi->BCancel, &QPushButton::clicked, this, [this] { done(2); });
    LoadData(TDocumentSpacing{});
}

TMarginsWnd::~TMarginsWnd() = default;

std::array<int, 6> TMarginsWnd::Values() const {
    return {FUi->EMarginTop->value(),   FUi->EMarginBottom->value(),    FUi->EMarginLeft->value(),
            FUi->EMarginRight->value(), FUi->EVerticalSpacing->value(), FUi->EInterline->value()};
}

void TMarginsWnd::SetValues(const std::array<int, 6>& values) {
    FUi->EMarginTop->setValue(values[0]);
    FUi->EMarginBottom->setValue(values[1]);
    FUi->EMarginLeft->setValue(values[2]);
    FUi->EMarginRight->setValue(values[3]);
    FUi->EVerticalSpacing->setValue(values[4]);
    FUi->EInterline->setValue(values[5]);
}

void TMarginsWnd::LoadData(const TDocumentSpacing& spacing) {
    SetValues({spacing.MarginTop, spacing.MarginBottom, spacing.MarginLeft, spacing.MarginRight,
               Percent(spacing.VerticalSpacing), Percent(spacing.Interline)});
}

void TMarginsWnd::SaveData(TDocumentSpacing& spacing) const {
    const std::array<int, 6> values = Values();
    spacing.MarginTop = values[0];
    spacing.MarginBottom = values[1];
    spacing.MarginLeft = values[2];
    spacing.MarginRight = values[3];
    spacing.VerticalSpacing = values[4] / 100.0;
    spacing.Interline = values[5] / 100.0;
}

void TMarginsWnd::SetDefault() {
    SetValues({15, 15, 15, 15, 200, 25});
}

void TMarginsWnd::showEvent(QShowEvent* event) {
    FShown = Values();
    QDialog::showEvent(event);
    FShownControls.Remember(this);
}

void TMarginsWnd::done(int result) {
    if (result == 1 && !NumberFieldsAccepted(this))
        return;
    if (!MayCloseWithoutSaving(*this, result, FShownControls, FUi->BOK))
        return;
    if (result != 1)
        SetValues(FShown);
    QDialog::done(result == 1 ? 1 : 2);
}
