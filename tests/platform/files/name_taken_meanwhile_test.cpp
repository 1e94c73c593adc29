// A path is looked at before it is opened, and what the open finds is looked
// at again through its descriptor: another file may take the name between
// the two (a pipe, a folder, a larger file). These tests put one there at
// that very moment: this binary is linked with --wrap=open, so the library's
// open(2) goes through the wrapper below, which puts the stand-in in the
// file's place just before it opens, once, for the one path a test names.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "platform/files/regular_file.h"
#include "support/scratch_folder.h"

namespace {

// What happens to the named path just before it is opened; used once.
std::string gTakenPath;
std::function<void()> gTakeName;

}  // namespace

// The names the linker gives: the binary's own calls of open reach
// __wrap_open, and __real_open is the C library's.
extern "C" int __real_open(const char* path, int flags, ...);

extern "C" int __wrap_open(const char* path, int flags, ...) {
    unsigned mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, unsigned);
        va_end(arguments);
    }
    if (gTakeName && path != nullptr && gTakenPath == path) {
        const std::function<void()> take = std::move(gTakeName);
        gTakeName = nullptr;
        take();
    }
    return __real_open(path, flags, mode);
}

namespace {

using files::TPathKind;

constexpr uint64_t kBound = 10;

class NameTakenMeanwhile : public testing::Test {
  protected:
    void TearDown() override { gTakeName = nullptr; }
    std::string Path(const std::string& name = "ten.txt") const { return FFolder.Path(name); }

    // A file within the bound at the path, and `putStandIn` making what
    // takes its name when it is opened: the file goes and the stand-in is
    // renamed to its name.
    void TakenWhenOpened(const std::function<void(const std::string&)>& putStandIn) {
        std::filesystem::remove(Path());
        TScratchFolder::Put(Path(), std::string(kBound, 'a'));
        putStandIn(Path("stand-in"));
        gTakenPath = Path();
        gTakeName = [this] {
            ASSERT_EQ(::unlink(Path().c_str()), 0);
            ASSERT_EQ(::rename(Path("stand-in").c_str(), Path().c_str()), 0);
        };
    }

    TScratchFolder FFolder;
};

// What the open finds in place of the file looked at is refused as what it
// is; a regular file within the bound is read as the one opened.
TEST_F(NameTakenMeanwhile, WhatTookTheNameIsLookedAtAgainThroughTheOpenFile) {
    struct TCase {
        const char* what;
        std::function<void(const std::string&)> put;
        TPathKind kind;     // what the open found
        int refusalErrno;   // errno when it is refused
        std::string bytes;  // what is read when it is not
    };
    const TCase cases[] = {
        {"a named pipe",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         TPathKind::Fifo, 0, ""},
        {"a file past the bound",
         [](const std::string& path) { TScratchFolder::Put(path, std::string(kBound + 1, 'b')); },
         TPathKind::Regular, EFBIG, ""},
        {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); },
         TPathKind::Folder, 0, ""},
        {"another file within the bound",
         [](const std::string& path) { TScratchFolder::Put(path, std::string(kBound, 'c')); },
         TPathKind::Regular, 0, std::string(kBound, 'c')},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool opened = !c.bytes.empty();

        TakenWhenOpened(c.put);
        TPathKind kind = TPathKind::Other;
        errno = -1;
        const int fd = files::OpenRegularFileForReading(Path(), kind, kBound);
        // The name was taken between the look and the open.
        EXPECT_FALSE(gTakeName);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(fd >= 0, opened);
        if (fd >= 0) {
            struct stat status {};
            EXPECT_EQ(::fstat(fd, &status), 0);
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(static_cast<uint64_t>(status.st_size), kBound);
            ::close(fd);
        } else {
            EXPECT_EQ(errno, c.refusalErrno);
        }

        TakenWhenOpened(c.put);
        std::string bytes = "left from before";
        kind = TPathKind::Other;
        errno = -1;
        EXPECT_EQ(files::ReadRegularFile(Path(), kBound, bytes, kind), opened);
        EXPECT_FALSE(gTakeName);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(bytes, c.bytes);
        if (!opened) {
            EXPECT_EQ(errno, c.refusalErrno);
        }
    }
}

}  // namespace
