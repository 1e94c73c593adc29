#include "shell/toolkit/window_registry.h"

#include <QPointer>
#include <map>
#include <utility>

#include "platform/context/application_context.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/window_translation.h"

namespace {

struct TEntry {
    TWindowFactory factory;
    QPointer<QWidget> kept;
};

std::map<std::string, TEntry>& Entries() {
    // The windows kept go with the registry's context (or with the
    // application, DestroyKeptWindows, whichever goes first).
    struct TPart {
        std::map<std::string, TEntry> entries{};
        ~TPart() {
            for (auto& [name, entry] : entries)
                delete entry.kept.data();
        }
    };
    return ApplicationContext().Part<TPart>().entries;
}

TEntry& EntryOf(const std::string& className) {
    auto found = Entries().find(className);
    if (found == Entries().end() || !found->second.factory) {
        throw EWindowNotRegistered(className);
    }
    return found->second;
}

std::unique_ptr<QWidget> Make(const std::string& className, const TEntry& entry) {
    std::unique_ptr<QWidget> window = entry.factory();
    if (!window) {
        throw EWindowNotRegistered(className);
    }
    if (window->objectName().isEmpty()) {
        window->setObjectName(QString::fromStdString(ComponentName(className)));
    }
    GLS_UpdateMe(window.get());
    if (auto* form = dynamic_cast<TBaseForm*>(window.get())) {
        form->OnShellLoaded();
    }
    return window;
}

}  // namespace

EWindowNotRegistered::EWindowNotRegistered(const std::string& className)
    : std::runtime_error("No window is registered under the name " + className + ".") {}

void RegisterWindow(const std::string& className, TWindowFactory factory) {
    Entries()[className].factory = std::move(factory);
}

bool IsWindowRegistered(const std::string& className) {
    auto found = Entries().find(className);
    return found != Entries().end() && static_cast<bool>(found->second.factory);
}

std::vector<std::string> RegisteredWindowClasses() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Entries())
        if (entry.factory)
            names.push_back(name);
    return names;
}

QWidget* GetWindow(const std::string& className) {
    TEntry& entry = EntryOf(className);
    if (entry.kept.isNull()) {
        static const bool cleanUpRegistered = [] {
            AtGuiShutdown(DestroyKeptWindows);
            return true;
        }();
        (void)cleanUpRegistered;
        entry.kept = Make(className, entry).release();
    }
    return entry.kept.data();
}

QWidget* FindKeptWindow(const std::string& className) {
    auto found = Entries().find(className);
    return found != Entries().end() ? found->second.kept.data() : nullptr;
}

std::unique_ptr<QWidget> CreateRegisteredWindow(const std::string& className) {
    return Make(className, EntryOf(className));
}

std::string ComponentName(const std::string& className) {
    return className.size() > 1 && className.front() == 'T' ? className.substr(1) : className;
}

void DestroyKeptWindows() {
    for (auto& [name, entry] : Entries()) {
        delete entry.kept.data();
        entry.kept.clear();
    }
}

void ResetWindowRegistry() {
    DestroyKeptWindows();
    Entries().clear();
}
