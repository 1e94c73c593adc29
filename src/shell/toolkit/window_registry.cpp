/*
 * Maps each window class name to its factory and makes windows from that map on demand. GetWindow
 * (through Kept) and CreateRegisteredWindow both find the entry with EntryOf and build with Make,
 * so a kept window and a caller's own get the same naming, translation and OnShellLoaded. They
 * differ in ownership: Kept releases the window into the entry, and DestroyKeptWindows or the
 * map's owner deletes it later. A class has to be registered before it is asked for, otherwise
 * EntryOf throws.
 */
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
    // One of the two is set for a registered class.
    TWindowFactory factory;
    TServicesWindowFactory servicesFactory;
    // Does not own the widget, but turns null when the widget is destroyed elsewhere; Kept then
    // makes a new one, and the deletes here do nothing.
    QPointer<QWidget> kept;

    // False for an entry registered with an empty factory: it stays in the map but counts as
    // unregistered.
    bool Registered() const { return factory || servicesFactory; }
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

// The reference stays good while other classes are added, because a std::map does not move its
// entries; clearing the map ends it.
TEntry& EntryOf(const std::string& className) {
    auto found = Entries().find(className);
    if (found == Entries().end() || !found->second.Registered()) {
        throw EWindowNotRegistered(className);
    }
    return found->second;
}

std::unique_ptr<QWidget> Make(const std::string& className, const TEntry& entry,
                              const TApplicationServices* services) {
    std::unique_ptr<QWidget> window;
    if (entry.servicesFactory) {
        if (services == nullptr)
            throw EWindowNeedsServices(className);
        window = entry.servicesFactory(*services);
    } else {
        window = entry.factory();
    }
    if (!window) {
        throw EWindowNotRegistered(className);
    }
    // The name must be set before GLS_UpdateMe, which derives the text section from it and returns
    // at once when it is empty.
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

EWindowNeedsServices::EWindowNeedsServices(const std::string& className)
    : std::logic_error("The window " + className + " was asked for without the services.") {}

void RegisterWindow(const std::string& className, TWindowFactory factory) {
    TEntry& entry = Entries()[className];
    entry.factory = std::move(factory);
    // Make looks at servicesFactory first, so one left from an earlier registration would win over
    // the new factory.
    entry.servicesFactory = nullptr;
}

void RegisterServicesWindow(const std::string& className, TServicesWindowFactory factory) {
    TEntry& entry = Entries()[className];
    entry.servicesFactory = std::move(factory);
    entry.factory = nullptr;
}

bool IsWindowRegistered(const std::string& className) {
    auto found = Entries().find(className);
    return found != Entries().end() && found->second.Registered();
}

bool WindowReadsServices(const std::string& className) {
    auto found = Entries().find(className);
    return found != Entries().end() && static_cast<bool>(found->second.servicesFactory);
}

std::vector<std::string> RegisteredWindowClasses() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Entries())
        if (entry.Registered())
            names.push_back(name);
    return names;
}

namespace {

QWidget* Kept(const std::string& className, const TApplicationServices* services) {
    TEntry& entry = EntryOf(className);
    // Kept already or not: a maker that forgot to hand the services on is
    // told at once.
    if (services == nullptr && entry.servicesFactory)
        throw EWindowNeedsServices(className);
    if (entry.kept.isNull()) {
        // The static's initializer runs once per process, so the shutdown hook is handed over a
        // single time however many windows are kept.
        static const bool cleanUpRegistered = [] {
            AtGuiShutdown(DestroyKeptWindows);
            return true;
        }();
        (void)cleanUpRegistered;
        // When Make throws, kept stays null and the next request tries again.
        entry.kept = Make(className, entry, services).release();
    }
    return entry.kept.data();
}

}  // namespace

QWidget* GetWindow(const std::string& className) {
    return Kept(className, nullptr);
}

QWidget* GetWindow(const std::string& className, const TApplicationServices& services) {
    return Kept(className, &services);
}

// Looks only at kept, so a window made before its class was unregistered is still found.
QWidget* FindKeptWindow(const std::string& className) {
    auto found = Entries().find(className);
    return found != Entries().end() ? found->second.kept.data() : nullptr;
}

std::unique_ptr<QWidget> CreateRegisteredWindow(const std::string& className) {
    return Make(className, EntryOf(className), nullptr);
}

std::unique_ptr<QWidget> CreateRegisteredWindow(const std::string& className,
                                                const TApplicationServices& services) {
    return Make(className, EntryOf(className), &services);
}

std::string ComponentName(const std::string& className) {
    // A name of just "T" stays whole, since an empty objectName would leave the window
    // untranslated.
    return className.size() > 1 && className.front() == 'T' ? className.substr(1) : className;
}

void DestroyKeptWindows() {
    for (auto& [name, entry] : Entries()) {
        delete entry.kept.data();
        entry.kept.clear();
    }
}

void ResetWindowRegistry() {
    // Has to come before the clear, which drops the QPointers without deleting their windows.
    DestroyKeptWindows();
    Entries().clear();
}
