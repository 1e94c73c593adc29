#include "shell/settings_window/settings_frame.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLayout>

#include "shell/settings_window/settings_frame_registry.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"

TSettingsFrame::TSettingsFrame(QWidget* parent) : QWidget(parent), TBaseForm(this) {}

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
    std::unique_ptr<QWidget> frame = CreateSettingsFrame(className);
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
}

QWidget* RegisteredWindowOrNull(const std::string& className) {
    return IsWindowRegistered(className) ? GetWindow(className) : nullptr;
}
