#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

int OpenRegularFileForReading(const std::string& path, TPathKind& kind) {
    int error = 0;
    kind = KindOfPath(path, error);
    if (kind != TPathKind::Regular) {
        errno = error;
        return -1;
    }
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
    // Reads of a regular file never wait anyway; the flag goes so that
    // nothing downstream sees it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, TPathKind& kind) {
    bytes.clear();
    const int fd = OpenRegularFileForReading(path, kind);
    if (fd < 0)
        return false;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

}  // namespace files
