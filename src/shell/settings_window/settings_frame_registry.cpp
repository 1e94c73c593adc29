/*
 * Maps frame class names to factories in a table held by the application context, so that
 * registering a class first lets later calls create a new frame of it by name.
 */
#include "shell/settings_window/settings_frame_registry.h"

#include <map>
#include <utility>

#include "platform/context/application_context.h"
#include "shell/toolkit/window_registry.h"

namespace {

std::map<std::string, TSettingsFrameFactory>& Factories() {
    struct TPart {
        std::map<std::string, TSettingsFrameFactory> factories{};
    };
    std::map<std::string, TSettingsFrameFactory>& factories =
        ApplicationContext().Part<TPart>().factories;
    return factories;
}

}  // namespace

void RegisterSettingsFrame(const std::string& className, TSettingsFrameFactory factory) {
    Factories()[className] = std::move(factory);
}

bool IsSettingsFrameRegistered(const std::string& className) {
    auto found = Factories().find(className);
    // An entry holding an empty function counts as unregistered, so CreateSettingsFrame answers
    // null for it instead of calling it.
    return found != Factories().end() && static_cast<bool>(found->second);
}

std::unique_ptr<QWidget> CreateSettingsFrame(const std::string& className,
                                             const TApplicationServices& services) {
    if (!IsSettingsFrameRegistered(className))
        return nullptr;
    // The lookup adds no entry here, as the check above found the name.
    std::unique_ptr<QWidget> frame = Factories()[className](services);
    if (frame && frame->objectName().isEmpty())
        frame->setObjectName(QString::fromStdString(ComponentName(className)));
    return frame;
}
