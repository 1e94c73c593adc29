#include "shell/settings_window/settings_frame.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <vector>

#include "shell/settings_window/settings_frame_registry.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"

TSettingsFrame::TSettingsFrame(const TApplicationServices& services, QWidget* parent)
    : QWidget(parent), TBaseForm(this), TServicesWindow(services) {}

TSettingsFrame::~TSettingsFrame() = default;

QString TSettingsFrame::Caption() const {
    return windowTitle().isEmpty() ? objectName() : windowTitle();
}

void TSettingsFrame::Translate() {
    GLS_UpdateMe(this);
    for (const QPointer<QWidget>& frame : FFrames)
        if (frame)
            GLS_UpdateMe(frame);
    OnTranslated();
}

QWidget* TSettingsFrame::HostFrame(const std::string& className, QWidget* slot) {
    std::unique_ptr<QWidget> frame = CreateSettingsFrame(className, Services());
    if (!frame)
        return nullptr;
    QWidget* placed = frame.release();
    PlaceFrame(placed, slot);
    return placed;
}

void TSettingsFrame::PlaceFrame(QWidget* frame, QWidget* slot) {
    if (slot->layout() == nullptr) {
        auto* layout = new QHBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    slot->layout()->addWidget(frame);
    FFrames.emplace_back(frame);
    // A frame placed after the page was built joins the end of its Tab
    // order; Tab is to reach it where its slot stands, as the page reads.
    // The slot, which takes no focus itself, stands in the chain where it
    // was made: the frame's controls go right after it (Qt orders only
    // controls that take the focus, so it does for the moment).
    const std::vector<QWidget*> own = TabStopsOf(frame);
    if (own.empty())
        return;
    const Qt::FocusPolicy policy = slot->focusPolicy();
    slot->setFocusPolicy(Qt::TabFocus);
    QWidget* before = slot;
    for (QWidget* stop : own) {
        QWidget::setTabOrder(before, stop);
        before = stop;
    }
    slot->setFocusPolicy(policy);
}

QWidget* TSettingsFrame::OwnWindow(const std::string& className) {
    if (!IsWindowRegistered(className))
        return nullptr;
    std::unique_ptr<QWidget>& window = FWindows[className];
    if (!window)
        window = CreateRegisteredWindow(className, Services());
    return window.get();
}

int TSettingsFrame::ExecOwnDialog(const std::string& className) {
    auto* dialog = qobject_cast<QDialog*>(OwnWindow(className));
    return dialog != nullptr ? ExecOver(*dialog, this) : 0;
}
