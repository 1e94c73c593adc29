// The one check every file read from outside passes (regular_file.h), each
// way a path can be something else: what it names, found without opening
// it; a file past its bound refused unread with EFBIG, one at the bound
// read whole; a named pipe, a socket, a device or a folder never opened, so
// that nothing waits on it; and the system's texts of those errors in
// English.

#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <string>

#include "platform/files/system_error_text.h"
#include "support/scratch_folder.h"

namespace {

using files::TPathKind;

// A Unix socket bound at `path` for the life of the object.
class TBoundSocket {
  public:
    explicit TBoundSocket(const std::string& path) : FFd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        FBound = FFd >= 0 &&
                 ::bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~TBoundSocket() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TBoundSocket(const TBoundSocket&) = delete;
    TBoundSocket& operator=(const TBoundSocket&) = delete;
    bool Bound() const { return FBound; }

  private:
    int FFd;
    bool FBound = false;
};

class FileKinds : public testing::Test {
  protected:
    void SetUp() override {
        TScratchFolder::Put(Path("ten.txt"), std::string(10, 'x'));
        TScratchFolder::Put(Path("empty.txt"), "");
        ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
        ASSERT_EQ(::symlink(Path("ten.txt").c_str(), Path("link").c_str()), 0);
        ASSERT_EQ(::symlink(Path("gone.txt").c_str(), Path("dangling").c_str()), 0);
    }
    std::string Path(const std::string& name) const { return FFolder.Path(name); }

    TScratchFolder FFolder;
};

// What each path names, and what each reading function makes of it; none
// of them waits on the pipe, which nothing writes to.
TEST_F(FileKinds, EveryKindOfPathIsNamedAndOnlyARegularFileWithinItsBoundIsRead) {
    const TBoundSocket socket(Path("socket"));
    ASSERT_TRUE(socket.Bound());
    struct TCase {
        std::string path;
        TPathKind kind;
        int statError;     // what KindOfPath reports
        bool read;         // whether a file of at most 10 bytes is read
        int refusalErrno;  // errno when it is not
    };
    const TCase cases[] = {
        {Path("ten.txt"), TPathKind::Regular, 0, true, 0},
        {Path("empty.txt"), TPathKind::Regular, 0, true, 0},
        {Path("link"), TPathKind::Regular, 0, true, 0},
        {Path("missing.txt"), TPathKind::Missing, ENOENT, false, ENOENT},
        {Path("dangling"), TPathKind::Missing, ENOENT, false, ENOENT},
        {Path("ten.txt/below"), TPathKind::Missing, ENOTDIR, false, ENOTDIR},
        {FFolder.Folder().string(), TPathKind::Folder, 0, false, 0},
        {Path("pipe"), TPathKind::Fifo, 0, false, 0},
        {Path("socket"), TPathKind::Socket, 0, false, 0},
        {"/dev/null", TPathKind::Device, 0, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        int error = -1;
        EXPECT_EQ(files::KindOfPath(c.path, error), c.kind);
        EXPECT_EQ(error, c.statError);

        TPathKind kind = TPathKind::Other;
        errno = -1;
        EXPECT_EQ(files::IsRegularFileWithin(c.path, 10, kind), c.read);
        EXPECT_EQ(kind, c.kind);
        if (!c.read) {
            EXPECT_EQ(errno, c.refusalErrno);
        }

        kind = TPathKind::Other;
        errno = -1;
        const int fd = files::OpenRegularFileForReading(c.path, kind, 10);
        EXPECT_EQ(fd >= 0, c.read);
        EXPECT_EQ(kind, c.kind);
        if (fd >= 0) {
            // Open for reading only, closed on exec, and reads wait again as
            // usual.
            const int flags = ::fcntl(fd, F_GETFL);
            EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
            EXPECT_EQ(flags & O_NONBLOCK, 0);
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            ::close(fd);
        } else {
            EXPECT_EQ(errno, c.refusalErrno);
        }

        std::string bytes = "left from before";
        kind = TPathKind::Other;
        errno = -1;
        EXPECT_EQ(files::ReadRegularFile(c.path, 10, bytes, kind), c.read);
        EXPECT_EQ(kind, c.kind);
        if (c.read) {
            EXPECT_EQ(bytes.size(), c.path == Path("empty.txt") ? 0u : 10u);
        } else {
            EXPECT_EQ(errno, c.refusalErrno);
            EXPECT_EQ(bytes, "");
        }
    }
}

// The bound is the largest size taken: one byte more is refused with EFBIG
// before a byte is read, by every function that takes a bound.
TEST_F(FileKinds, AFileOneBytePastItsBoundIsRefusedUnreadWithEFBIG) {
    for (const uint64_t bound : {uint64_t{0}, uint64_t{9}, uint64_t{10}, uint64_t{11}}) {
        SCOPED_TRACE("bound " + std::to_string(bound));
        const bool within = bound >= 10;
        TPathKind kind = TPathKind::Other;
        errno = 0;
        EXPECT_EQ(files::IsRegularFileWithin(Path("ten.txt"), bound, kind), within);
        EXPECT_EQ(kind, TPathKind::Regular);
        EXPECT_EQ(errno, within ? 0 : EFBIG);

        kind = TPathKind::Other;
        errno = 0;
        const int fd = files::OpenRegularFileForReading(Path("ten.txt"), kind, bound);
        EXPECT_EQ(fd >= 0, within);
        EXPECT_EQ(kind, TPathKind::Regular);
        if (fd >= 0) {
            ::close(fd);
        } else {
            EXPECT_EQ(errno, EFBIG);
        }

        std::string bytes;
        kind = TPathKind::Other;
        errno = 0;
        EXPECT_EQ(files::ReadRegularFile(Path("ten.txt"), bound, bytes, kind), within);
        EXPECT_EQ(kind, TPathKind::Regular);
        EXPECT_EQ(bytes, within ? std::string(10, 'x') : "");
        if (!within) {
            EXPECT_EQ(errno, EFBIG);
        }
    }
    // A file far past its bound that is nothing but a hole is refused by its
    // size, never read into memory. 64 MiB, not more: were the checks
    // broken, the read would take the whole file into memory, and the test
    // must then fail, not exhaust the machine.
    const std::string sparse = Path("sparse.dat");
    TScratchFolder::Put(sparse, "");
    ASSERT_EQ(::truncate(sparse.c_str(), off_t{64} << 20), 0);
    std::string bytes;
    TPathKind kind = TPathKind::Other;
    EXPECT_FALSE(files::ReadRegularFile(sparse, uint64_t{1} << 20, bytes, kind));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(kind, TPathKind::Regular);
    EXPECT_LT(bytes.capacity(), 1024u);
}

// The texts are the C library's English ones whatever the locale, and an
// unknown number still gets a text.
TEST(SystemErrorText, IsEnglishWhateverTheLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
    EXPECT_EQ(files::SystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(files::SystemErrorText(EFBIG), "File too large");
    EXPECT_EQ(files::SystemErrorText(ENOSPC), "No space left on device");
    EXPECT_FALSE(files::SystemErrorText(99999).empty());
    std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
