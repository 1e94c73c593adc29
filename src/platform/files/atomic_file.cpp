#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/files/system_error_text.h"

namespace files {

namespace {

constexpr size_t kSuffixLength = 8;

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(TFileCalls& calls, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = calls.Write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string Describe(const char* step, int err) {
    return std::string(step) + ": " + SystemErrorText(err);
}

}  // namespace

int TFileCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

ssize_t TFileCalls::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int TFileCalls::Fsync(int fd) {
    return ::fsync(fd);
}

int TFileCalls::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}

TFileCalls& SystemFileCalls() {
    static TFileCalls system;
    return system;
}

std::string TemporaryPrefix(const std::string& target) {
    return target + std::string(kTemporaryMarker);
}

int CreateUniqueFile(const std::string& prefix, std::string& createdPath, TFileCalls& calls) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::mt19937 random(device());
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (size_t i = 0; i < kSuffixLength; ++i)
            name += kLetters[pick(random)];
        // Private from the first byte on (the umask can only take away); the
        // writer opens the file up afterwards when the replaced one was.
        const int fd = calls.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            createdPath = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool IsTemporaryFileOf(std::string_view name, std::string_view targetName) {
    if (targetName.empty() ||
        name.size() != targetName.size() + kTemporaryMarker.size() + kSuffixLength)
        return false;
    if (name.substr(0, targetName.size()) != targetName ||
        name.substr(targetName.size(), kTemporaryMarker.size()) != kTemporaryMarker)
        return false;
    for (char c : name.substr(name.size() - kSuffixLength))
        if (!IsLetterOrDigit(c))
            return false;
    return true;
}

bool IsTemporaryFile(std::string_view name) {
    if (name.size() <= kTemporaryMarker.size() + kSuffixLength)
        return false;
    const size_t targetLength = name.size() - kTemporaryMarker.size() - kSuffixLength;
    return IsTemporaryFileOf(name, name.substr(0, targetLength));
}

bool FollowLinks(const std::string& path, std::string& target) {
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            // Not a link, or nothing there yet: the write goes to this path
            // (and reports what keeps it from there).
            target = current;
            return true;
        }
        if (links == 40) {
            errno = ELOOP;
            return false;
        }
        std::string named(static_cast<size_t>(status.st_size > 0 ? status.st_size : 256), '\0');
        for (;;) {
            const ssize_t length = ::readlink(current.c_str(), named.data(), named.size());
            if (length < 0)
                return false;
            if (static_cast<size_t>(length) < named.size()) {
                named.resize(static_cast<size_t>(length));
                break;
            }
            // The link changed meanwhile and grew: read it again into more room.
            named.resize(named.size() * 2);
        }
        if (named.empty()) {
            errno = ENOENT;
            return false;
        }
        if (named.front() != '/') {
            const size_t slash = current.rfind('/');
            if (slash != std::string::npos)
                named = current.substr(0, slash + 1) + named;
        }
        current = std::move(named);
    }
}

mode_t SharedFilePermissions() {
    // The umask is read where the kernel shows it: setting it to read it
    // back would change it for a moment under every other thread.
    mode_t mask = 0;
    bool found = false;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                found = true;
                break;
            }
        }
        std::fclose(status);
    }
    if (!found) {
        mask = ::umask(077);
        ::umask(mask);
    }
    return 0666 & ~mask;
}

mode_t ReplacementPermissions(const std::string& target, TNewFileAccess access) {
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return access == TNewFileAccess::Shared ? SharedFilePermissions() : 0600;
    return status.st_mode & 0777;
}

void KeepGroupOf(const std::string& created, const std::string& target) {
    struct stat replaced {};
    struct stat made {};
    if (::stat(target.c_str(), &replaced) != 0 || ::stat(created.c_str(), &made) != 0 ||
        replaced.st_gid == made.st_gid)
        return;
    // Allowed when this user belongs to the group; where the system refuses,
    // the new file keeps this user's group and is written all the same.
    if (::chown(created.c_str(), static_cast<uid_t>(-1), replaced.st_gid) != 0)
        return;
}

bool IsImmutable(const std::string& target) {
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

TWriteProtection WriteProtectionOf(const std::string& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return TWriteProtection::None;
    // Not even root may change or replace it.
    if (S_ISREG(status.st_mode) && IsImmutable(target))
        return TWriteProtection::Immutable;
    // Its owner's own word, which binds root too: the user made it
    // read-only.
    const bool own = status.st_uid == ::geteuid();
    if ((own && (status.st_mode & S_IWUSR) == 0) || (status.st_mode & 0222) == 0)
        return TWriteProtection::ReadOnly;
    // Root passes every check; a file it replaced would become root's and be
    // taken from its owner.
    if (!own && ::geteuid() == 0)
        return TWriteProtection::OtherUser;
    // Else the system decides, as it would for a write: through the group
    // or for everyone, another user's file may be this user's to write. A
    // read-only disk is told by the write itself.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno == EROFS)
        return TWriteProtection::None;
    return own ? TWriteProtection::ReadOnly : TWriteProtection::OtherUser;
}

bool WriteFileAtomically(const std::string& linkOrPath,
                         std::initializer_list<std::string_view> parts, std::string& error,
                         TNewFileAccess access, TFileCalls& calls) {
    std::string path;
    if (!FollowLinks(linkOrPath, path)) {
        const int err = errno;
        error = Describe("follow the link", err);
        errno = err;
        return false;
    }
    if (const TWriteProtection protection = WriteProtectionOf(path);
        protection != TWriteProtection::None) {
        const int err = protection == TWriteProtection::Immutable ? EPERM : EACCES;
        error = Describe(protection == TWriteProtection::Immutable  ? "replace an immutable file"
                         : protection == TWriteProtection::ReadOnly ? "replace a read-only file"
                                                                    : "replace another user's file",
                         err);
        errno = err;
        return false;
    }
    std::string temp;
    const int fd = CreateUniqueFile(TemporaryPrefix(path), temp, calls);
    if (fd < 0) {
        const int err = errno;
        error = Describe("create temporary file", err);
        errno = err;
        return false;
    }
    KeepGroupOf(temp, path);
    bool ok = ::fchmod(fd, ReplacementPermissions(path, access)) == 0;
    const char* step = "set permissions";
    if (ok) {
        step = "write";
        for (std::string_view part : parts) {
            if (!(ok = WriteAll(calls, fd, part)))
                break;
        }
    }
    if (ok) {
        step = "flush";
        ok = calls.Fsync(fd) == 0;
    }
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        step = "close";
        err = errno;
    }
    if (ok && calls.Rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        step = "rename";
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = Describe(step, err);
        errno = err;
        return false;
    }
    // The rename is durable only once the folder itself is on disk.
    const int dir = calls.Open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir >= 0) {
        calls.Fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace files
