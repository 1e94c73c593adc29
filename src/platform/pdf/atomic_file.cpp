/*
 * Replaces a file so that its path leads to either the old content or the complete new content.
 * The bytes go to a temporary file beside the target, which gets its permissions, is flushed and
 * closed, and only then is renamed over the path. Failure up to and including the rename leaves
 * the target as it was and reports the step with its system error.
 */
#include "platform/pdf/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace pdf {

namespace {

// "/a/b.pdf" gives "/a", "/b.pdf" gives "/" and "b.pdf" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The umask cannot be read without changing it, which would race with other
// threads; Linux shows it in the process status instead.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return 022;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take fewer bytes than asked, so the loop drops what went out and continues
        // with the rest.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string Describe(const char* step, int err) {
    return std::string(step) + ": " + std::strerror(err);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::initializer_list<std::string_view> parts,
                         std::string& error) {
    const std::string folder = FolderOf(path);
    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The target's own folder is used because rename cannot cross file systems; mkstemp fills in
    // the X's in place.
    std::string temp = folder + "/." + base + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = Describe("create temporary file", errno);
        return false;
    }
    struct stat target {};
    // An existing target passes on its mode; a new file under umask 022 gets 0666 & ~022 = 0644.
    const mode_t mode =
        ::stat(path.c_str(), &target) == 0 ? (target.st_mode & 07777) : (0666 & ~CurrentUmask());
    bool ok = ::fchmod(fd, mode) == 0;
    const char* step = "set permissions";
    if (ok) {
        step = "write";
        for (std::string_view part : parts) {
            if (!(ok = WriteAll(fd, part)))
                break;
        }
    }
    if (ok) {
        step = "flush";
        ok = ::fsync(fd) == 0;
    }
    // Saved now because close may overwrite errno.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        step = "close";
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        step = "rename";
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = Describe(step, err);
        return false;
    }
    // The rename is durable only once the folder itself is on disk.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace pdf
