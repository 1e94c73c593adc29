/*
 * Answers what the program is called, which version it is and where its files live. MyApp picks
 * the installed object or else the default one, both kept in the application context. The
 * constructor fills the identity fields, and the getters build each answer from them, the build's
 * version macros, the environment and the file system. Getters call one another virtually, so a
 * derived class that overrides one also changes the answers built on it.
 */
#include "framework/core/my_application.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "framework/core/contact_addresses.h"
#include "platform/context/application_context.h"

#ifndef ZELMORA_PRODUCT_VERSION
#error "ZELMORA_PRODUCT_VERSION must be set by the build"
#endif
#ifndef ZELMORA_FILE_VERSION
#error "ZELMORA_FILE_VERSION must be set by the build"
#endif

namespace {

// The run's value: a part of the application context.
TMyApplication*& InstalledApplication() {
    // A local type is distinct from the TPart in DefaultApplication despite the shared name, so
    // the two select different parts of the context.
    struct TPart {
        TMyApplication* value = nullptr;
    };
    return ApplicationContext().Part<TPart>().value;
}

TMyApplication& DefaultApplication() {
    struct TPart {
        TMyApplication application{};
    };
    TMyApplication& application = ApplicationContext().Part<TPart>().application;
    return application;
}

// An empty folder becomes "/", so the result is never empty and callers may look at its first
// character.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// The running executable's folder; "/" when the link cannot be read.
std::string ExecutableFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return "/";
        }
        // readlink cuts a long path without an error, so a result that fills the buffer may be
        // incomplete. Only a shorter one is accepted; otherwise the buffer doubles, from 4096 to
        // 8192 and so on, and the link is read again.
        if (static_cast<size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(length));
            const size_t slash = path.rfind('/');
            return slash == std::string::npos ? "/" : path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Any failure of stat counts as absent, a folder that may not be searched included.
bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// An unset variable and an empty one give the same answer, so callers test only for empty.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid());
            entry != nullptr && entry->pw_dir != nullptr) {
            home = entry->pw_dir;
        }
    }
    return home;
}

// Creates every missing folder of `folder` (which ends in "/") with mode 0700;
// the umask takes no bits away from the folders made here.
void CreateFolderPath(const std::string& folder) {
    // The search starts past the root slash: "/a/b/" makes "/a", then "/a/b". Without the trailing
    // slash the last folder would not be made.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) == 0) {
            // Only a folder made here gets its mode set; one that already exists keeps its own.
            chmod(part.c_str(), 0700);
        } else if (errno != EEXIST) {
            // Nothing deeper can be made once a parent is missing, so the rest is given up without
            // an error.
            return;
        }
    }
}

}  // namespace

std::string TMyApplicationBase::GetDirectory() const {
    return ExecutableFolder();
}

std::string TMyApplicationBase::GetHintsDirectory() const {
    return GetDirectory() + "Hints/";
}

std::string TMyApplicationBase::GetDataDirectory() const {
    std::string folder = Environment("ZELMORA_HOME");
    if (folder.empty()) {
        const std::string program = GetDirectory();
        if (Exists(program + FSettingsFileName) || Exists(program + FDataFileName)) {
            return program;
        }
        const std::string xdg = Environment("XDG_DATA_HOME");
        // A relative path would depend on the working directory, so it is passed over for the home
        // folder.
        if (!xdg.empty() && xdg.front() == '/') {
            folder = WithSlash(xdg) + "zelmora";
        } else {
            folder = WithSlash(HomeFolder()) + ".local/share/zelmora";
        }
    }
    folder = WithSlash(folder);
    // A relative ZELMORA_HOME is answered as given, with its slash, but no folder is created for
    // it.
    if (folder.front() == '/' && !Exists(folder)) {
        CreateFolderPath(folder);
    }
    return folder;
}

std::string TMyApplicationBase::GetShortName() const {
    return FTitle + " " + GetVersion() + FEditionSuffix;
}

std::string TMyApplicationBase::GetFullName() const {
    return FTitle + " " + GetVersion() + " build " + GetBuild() + FEditionSuffix;
}

std::string TMyApplicationBase::ExtractVersionFromRes(const std::string& key) const {
    std::string_view name = key;
    if (!name.empty() && name.front() == '\\') {
        name.remove_prefix(1);
    }
    if (name == "ProductVersion") {
        return ZELMORA_PRODUCT_VERSION;
    }
    if (name == "FileVersion") {
        return ZELMORA_FILE_VERSION;
    }
    return {};
}

std::string TMyApplicationBase::GetVersion() const {
    return FVersion.empty() ? ExtractVersionFromRes("\\ProductVersion") : FVersion;
}

std::string TMyApplicationBase::GetFileVersion() const {
    return FFileVersion.empty() ? ExtractVersionFromRes("\\FileVersion") : FFileVersion;
}

std::string TMyApplicationBase::GetBuild() const {
    if (!FBuild.empty()) {
        return FBuild;
    }
    // Read from the version information and not through GetFileVersion, so setting FFileVersion
    // does not change the build.
    const std::string version = ExtractVersionFromRes("\\FileVersion");
    const size_t dot = version.rfind('.');
    return dot == std::string::npos ? version : version.substr(dot + 1);
}

std::string TMyApplicationBase::GetCopyright() const {
    return FCopyright.empty() ? ExtractVersionFromRes("\\LegalCopyright") : FCopyright;
}

TMyApplication::TMyApplication() {
    FTitle = "Zelmora";
    FEditionSuffix.clear();
    FSupportEmail = std::string(kSupportEmailAddress);
    FWebAddress = std::string(kWebAddress);
    FSettingsFileName = "zm.ini";
    FDataFileName = "zm.dat";
}

TMyApplication* MyApp() {
    return InstalledApplication() != nullptr ? InstalledApplication() : &DefaultApplication();
}

TMyApplication* SetMyApp(TMyApplication* application) {
    // Must be read before the slot is overwritten. With nothing installed this is the default
    // object, so the result is never null and can be passed back to restore the earlier state.
    TMyApplication* previous = MyApp();
    InstalledApplication() = application;
    return previous;
}
