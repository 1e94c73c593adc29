#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace files {

namespace {

TPathKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return TPathKind::Regular;
    if (S_ISDIR(mode))
        return TPathKind::Folder;
    if (S_ISFIFO(mode))
        return TPathKind::Fifo;
    if (S_ISSOCK(mode))
        return TPathKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return TPathKind::Device;
    return TPathKind::Other;
}

}  // namespace

TPathKind KindOfPath(const std::string& path, int& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = errno;
        return TPathKind::Missing;
    }
    error = 0;
    return KindOfMode(status.st_mode);
}

bool IsRegularFileWithin(const std::string& path, uint64_t maxBytes, TPathKind& kind) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        kind = TPathKind::Missing;
        return false;
    }
    kind = KindOfMode(status.st_mode);
    if (kind != TPathKind::Regular) {
        errno = 0;
        return false;
    }
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        errno = EFBIG;
        return false;
    }
    return true;
}

int OpenRegularFileForReading(const std::string& path, TPathKind& kind, uint64_t maxBytes) {
    if (!IsRegularFileWithin(path, maxBytes, kind))
        return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int statError = errno;
        ::close(fd);
        errno = statError;
        return -1;
    }
    kind = KindOfMode(status.st_mode);
    if (kind != TPathKind::Regular) {
        ::close(fd);
        errno = 0;
        return -1;
    }
    // Another file may have taken the name since it was looked at.
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        ::close(fd);
        errno = EFBIG;
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag goes so that
    // nothing downstream sees it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes,
                     TPathKind& kind) {
    bytes.clear();
    const int fd = OpenRegularFileForReading(path, kind, maxBytes);
    if (fd < 0)
        return false;
    // The file is read up to the size it had when it was opened (which the
    // open held to the bound): a file that grows meanwhile, a log or a file
    // still being copied in, is never read past it.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    const uint64_t size = std::min<uint64_t>(static_cast<uint64_t>(status.st_size), maxBytes);
    // Room for the whole file at once: appending piece by piece would copy a
    // large file again at every doubling.
    bytes.reserve(static_cast<size_t>(size));
    char buffer[1 << 16];
    bool changed = false;
    while (bytes.size() < size) {
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(sizeof buffer, size - bytes.size()));
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            bytes = std::string();
            errno = error;
            return false;
        }
        // It shrank meanwhile: what is there is only part of it.
        if (got == 0) {
            changed = true;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    // A file cut, grown or written over while it was read gives a mix of
    // what it held and what it holds: its size or its time of change is
    // another now.
    struct stat after {};
    if (!changed && (::fstat(fd, &after) != 0 || after.st_size != status.st_size ||
                     after.st_mtim.tv_sec != status.st_mtim.tv_sec ||
                     after.st_mtim.tv_nsec != status.st_mtim.tv_nsec))
        changed = true;
    if (changed) {
        ::close(fd);
        bytes = std::string();
        errno = kChangedWhileRead;
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace files
