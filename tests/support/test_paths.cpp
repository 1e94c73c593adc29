/*
 * Joins paths at run time and keeps them in function-local statics, so callers may hold the
 * returned pointers. Source paths start from one compiled-in root. The screenshot folder follows
 * the running binary instead.
 */
#include "support/test_paths.h"

#include <unistd.h>

#include <climits>
#include <deque>
#include <mutex>
#include <string>

namespace zelmora_test {

const char* SourceDir() {
    // The only object file that holds the tree's absolute path.
    return ZELMORA_SOURCE_ROOT;
}

const char* InSourceDir(const char* relative) {
    static std::mutex guard;
    static std::deque<std::string> made;  // never moves what it holds
    const std::string path = std::string(SourceDir()) + "/" + relative;
    const std::lock_guard lock(guard);
    // A repeated path gets its earlier pointer, so the list grows only with distinct paths.
    for (const std::string& known : made) {
        if (known == path) {
            return known.c_str();
        }
    }
    return made.emplace_back(path).c_str();
}

const char* ScreenshotDir() {
    static const std::string folder = [] {
        char exe[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
        // readlink adds no terminating zero, so its length bounds the text; a failure ends as
        // "./screenshots".
        std::string path = length > 0 ? std::string(exe, static_cast<size_t>(length)) : ".";
        const size_t slash = path.rfind('/');
        path = slash == std::string::npos ? "." : path.substr(0, slash);
        return path + "/screenshots";
    }();
    return folder.c_str();
}

}  // namespace zelmora_test
