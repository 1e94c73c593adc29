#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Runs `body` with the umask set to `mask`, then puts the old one back.
template <typename F>
void WithUmask(mode_t mask, F body) {
    const mode_t old = ::umask(mask);
    body();
    ::umask(old);
}

TEST(AtomicFile, ReplacesKeepingPermissions) {
    TScratchFolder dir;
    const std::string target = dir.Path("faktura.pdf");
    TScratchFolder::Put(target, "stara treść");
    for (mode_t mode : {0640, 0600, 0644, 0604}) {
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        std::string error;
        ASSERT_TRUE(files::WriteFileAtomically(target, {"nowa ", "", "treść"}, error)) << error;
        EXPECT_EQ(TScratchFolder::Content(target), "nowa treść");
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"faktura.pdf"});
    }
}

// A file its owner made read-only is not replaced, although the rename would
// go through in a writable folder (and as root anything would be written):
// the mode decides.
TEST(AtomicFile, AFileMadeReadOnlyIsNotReplaced) {
    TScratchFolder dir;
    const std::string target = dir.Path("faktura.pdf");
    for (mode_t mode : {0400, 0444, 0466}) {
        TScratchFolder::Put(target, "stara treść");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        EXPECT_EQ(files::WriteProtectionOf(target), files::TWriteProtection::ReadOnly);
        std::string error;
        errno = 0;
        EXPECT_FALSE(files::WriteFileAtomically(target, {"nowa treść"}, error));
        EXPECT_EQ(errno, EACCES);
        EXPECT_NE(error.find("read-only"), std::string::npos) << error;
        EXPECT_EQ(TScratchFolder::Content(target), "stara treść");
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"faktura.pdf"});
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    }
    EXPECT_EQ(files::WriteProtectionOf(dir.Path("brak.pdf")), files::TWriteProtection::None);
}

// Sets or clears the immutable and append-only marks of a file or folder;
// false where the system does not let this process.
bool SetMarks(const std::string& path, int marks) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = (flags & ~(FS_IMMUTABLE_FL | FS_APPEND_FL)) | marks;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// A file marked immutable or append-only, which not even root may replace,
// is told as such and left as it is; the marks are seen through a link.
TEST(AtomicFile, AnImmutableFileIsToldAsSuchAndNotReplaced) {
    TScratchFolder dir;
    const std::string target = dir.Path("zm.dat");
    const std::string link = dir.Path("link.dat");
    TScratchFolder::Put(target, "stare dane");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    for (const int marks : {FS_IMMUTABLE_FL, FS_APPEND_FL}) {
        if (!SetMarks(target, marks))
            GTEST_SKIP() << "the file system or this user cannot mark files immutable";
        EXPECT_TRUE(files::IsImmutable(target));
        EXPECT_EQ(files::WriteProtectionOf(target), files::TWriteProtection::Immutable);
        for (const std::string& path : {target, link}) {
            std::string error;
            errno = 0;
            EXPECT_FALSE(files::WriteFileAtomically(path, {"nowe dane"}, error));
            EXPECT_EQ(errno, EPERM);
            EXPECT_NE(error.find("immutable"), std::string::npos) << error;
        }
        ASSERT_TRUE(SetMarks(target, 0));
        EXPECT_EQ(TScratchFolder::Content(target), "stare dane");
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"link.dat", "zm.dat"}));
    }
    EXPECT_FALSE(files::IsImmutable(target));
    EXPECT_EQ(files::WriteProtectionOf(target), files::TWriteProtection::None);
}

TEST(AtomicFile, ANewFileIsPrivateWhateverTheUmask) {
    TScratchFolder dir;
    for (mode_t mask : {000, 022, 027}) {
        const std::string target = dir.Path("nowy" + std::to_string(mask) + ".pdf");
        bool ok = false;
        std::string error;
        WithUmask(mask, [&] { ok = files::WriteFileAtomically(target, {"%PDF"}, error); });
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(ModeOf(target), 0600u) << mask;
    }
}

// A file made for others (an export, a PDF) used to be created 0600 under
// every umask, so a colleague or a shared folder could not read it: it now
// gets what the umask allows, as any program's new file does. A file it
// replaces keeps its own permissions, and private files stay 0600.
TEST(AtomicFile, ANewSharedFileFollowsTheUmask) {
    TScratchFolder dir;
    for (mode_t mask : {000, 022, 027, 077}) {
        const std::string target = dir.Path("raport" + std::to_string(mask) + ".csv");
        bool ok = false;
        std::string error;
        mode_t shared = 0;
        WithUmask(mask, [&] {
            shared = files::SharedFilePermissions();
            ok = files::WriteFileAtomically(target, {"a;b"}, error, files::TNewFileAccess::Shared);
        });
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(shared, 0666u & ~mask) << mask;
        EXPECT_EQ(ModeOf(target), 0666u & ~mask) << mask;
        // Written again over itself, made private by the user meanwhile.
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        WithUmask(mask, [&] {
            ok = files::WriteFileAtomically(target, {"c;d"}, error, files::TNewFileAccess::Shared);
        });
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(ModeOf(target), 0600u) << mask;
        EXPECT_EQ(files::ReplacementPermissions(dir.Path("brak"), files::TNewFileAccess::Private),
                  0600u);
    }
}

TEST(AtomicFile, SetIdBitsOfTheReplacedFileAreNotCopied) {
    TScratchFolder dir;
    const std::string target = dir.Path("x.pdf");
    TScratchFolder::Put(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 06755), 0);
    std::string error;
    ASSERT_TRUE(files::WriteFileAtomically(target, {"new"}, error)) << error;
    EXPECT_EQ(ModeOf(target), 0755u);
}

TEST(AtomicFile, FailureSaysWhereAndLeavesNothing) {
    TScratchFolder dir;
    std::string error;
    EXPECT_FALSE(files::WriteFileAtomically(dir.Path("brak/out.pdf"), {"x"}, error));
    EXPECT_EQ(error, "create temporary file: No such file or directory");

    ASSERT_EQ(::mkdir(dir.Path("folder").c_str(), 0755), 0);
    EXPECT_FALSE(files::WriteFileAtomically(dir.Path("folder"), {"x"}, error));
    EXPECT_EQ(error, "rename: Is a directory");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"folder"});
}

// A user file in the data folder that links to a file elsewhere stays a
// link; the file it names gets the new bytes, and a failure its reason.
TEST(AtomicFile, AWriteOverALinkGoesToTheFileItNames) {
    TScratchFolder dir;
    ASSERT_EQ(::mkdir(dir.Path("elsewhere").c_str(), 0700), 0);
    const std::string file = dir.Path("elsewhere/user1.dlng");
    TScratchFolder::Put(file, "old");
    ASSERT_EQ(::symlink("elsewhere/user1.dlng", dir.Path("user1.dlng").c_str()), 0);
    std::string error;
    ASSERT_TRUE(files::WriteFileAtomically(dir.Path("user1.dlng"), {"new"}, error)) << error;
    std::string target;
    ASSERT_TRUE(files::FollowLinks(dir.Path("user1.dlng"), target));
    EXPECT_EQ(target, file);
    EXPECT_EQ(TScratchFolder::Content(file), "new");
    struct stat st {};
    ASSERT_EQ(::lstat(dir.Path("user1.dlng").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"elsewhere", "user1.dlng"}));

    ASSERT_EQ(::symlink("loop", dir.Path("loop").c_str()), 0);
    EXPECT_FALSE(files::WriteFileAtomically(dir.Path("loop"), {"x"}, error));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(error, "follow the link: Too many levels of symbolic links");
    ASSERT_EQ(::lstat(dir.Path("loop").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Makes the call named `failing` fail with `error`, the first time it is
// made after `after` successful ones; passes everything else on.
class TFailingCalls : public files::TFileCalls {
  public:
    TFailingCalls(std::string failing, int error, int after = 0)
        : FFailing(std::move(failing)), FError(error), FAfter(after) {}
    int Open(const char* path, int flags, mode_t mode) override {
        return Fails("open") ? -1 : files::TFileCalls::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        // Short writes, so that a write failing later meets a file already
        // partly written.
        return Fails("write") ? -1 : files::TFileCalls::Write(fd, data, std::min<size_t>(size, 2));
    }
    int Fsync(int fd) override { return Fails("fsync") ? -1 : files::TFileCalls::Fsync(fd); }
    int Rename(const char* from, const char* to) override {
        return Fails("rename") ? -1 : files::TFileCalls::Rename(from, to);
    }

  private:
    bool Fails(const char* call) {
        if (FFailing != call || FAfter-- != 0)
            return false;
        errno = FError;
        return true;
    }
    std::string FFailing;
    int FError;
    int FAfter;
};

TEST(AtomicFile, AFailingSystemCallKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const struct {
        const char* call;
        int error;
        int after;
        const char* message;
    } cases[] = {
        {"open", EACCES, 0, "create temporary file: Permission denied"},
        {"write", ENOSPC, 0, "write: No space left on device"},
        {"write", EIO, 3, "write: Input/output error"},
        {"fsync", EIO, 0, "flush: Input/output error"},
        {"rename", EROFS, 0, "rename: Read-only file system"},
    };
    for (const auto& test : cases) {
        TScratchFolder dir;
        const std::string target = dir.Path("faktura.pdf");
        TScratchFolder::Put(target, "stara treść");
        TFailingCalls calls(test.call, test.error, test.after);
        std::string error;
        const bool written = files::WriteFileAtomically(target, {"nowa ", "treść faktury"}, error,
                                                        files::TNewFileAccess::Private, calls);
        EXPECT_FALSE(written) << test.call;
        EXPECT_EQ(error, test.message);
        EXPECT_EQ(TScratchFolder::Content(target), "stara treść") << test.call;
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"faktura.pdf"}) << test.call;
    }
    // With the system's calls, short writes and all, the file is written.
    TScratchFolder dir;
    TFailingCalls shortWrites("none", 0);
    std::string error;
    EXPECT_TRUE(files::WriteFileAtomically(dir.Path("a.pdf"), {"abcde", "fgh"}, error,
                                           files::TNewFileAccess::Private, shortWrites))
        << error;
    EXPECT_EQ(TScratchFolder::Content(dir.Path("a.pdf")), "abcdefgh");
}

// Two writers side by side, one on a full disk and one on the system's
// calls: each write goes through the calls it was given, and the full disk
// refuses only its own.
TEST(AtomicFile, EachWriteGoesThroughTheCallsItIsGiven) {
    TScratchFolder dir;
    TFailingCalls fullDisk("write", ENOSPC);
    std::string error;
    EXPECT_TRUE(files::WriteFileAtomically(dir.Path("b.pdf"), {"druga"}, error)) << error;
    EXPECT_FALSE(files::WriteFileAtomically(dir.Path("a.pdf"), {"pierwsza"}, error,
                                            files::TNewFileAccess::Private, fullDisk));
    EXPECT_EQ(error, "write: No space left on device");
    EXPECT_TRUE(files::WriteFileAtomically(dir.Path("c.pdf"), {"trzecia"}, error)) << error;
    EXPECT_EQ(TScratchFolder::Content(dir.Path("b.pdf")), "druga");
    EXPECT_EQ(TScratchFolder::Content(dir.Path("c.pdf")), "trzecia");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"b.pdf", "c.pdf"}));

    // The same for a new unique file.
    TFailingCalls noDescriptors("open", EMFILE);
    std::string created;
    EXPECT_EQ(files::CreateUniqueFile(dir.Path("d.pdf.tmp-"), created, noDescriptors), -1);
    EXPECT_EQ(errno, EMFILE);
    const int fd = files::CreateUniqueFile(dir.Path("d.pdf.tmp-"), created);
    EXPECT_GE(fd, 0);
    ::close(fd);
}

TEST(AtomicFile, UniqueFilesAreNewPrivateAndCarryTheMarker) {
    TScratchFolder dir;
    const std::string prefix = files::TemporaryPrefix(dir.Path("zm.dat"));
    std::string first, second;
    int a = -1, b = -1;
    WithUmask(0, [&] {
        a = files::CreateUniqueFile(prefix, first);
        b = files::CreateUniqueFile(prefix, second);
    });
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ::close(a);
    ::close(b);
    EXPECT_NE(first, second);
    EXPECT_EQ(ModeOf(first), 0600u);
    const std::string name = first.substr(first.rfind('/') + 1);
    EXPECT_TRUE(files::IsTemporaryFileOf(name, "zm.dat")) << name;
    EXPECT_TRUE(files::IsTemporaryFile(name)) << name;

    std::string none;
    EXPECT_EQ(files::CreateUniqueFile(dir.Path("missing/x.tmp-"), none), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(AtomicFile, TemporaryNamesAreRecognisedExactly) {
    struct Case {
        const char* name;
        const char* target;
        bool ofTarget;
        bool ofAny;
    };
    const Case cases[] = {
        {"zm.dat.tmp-Ab3dE9xQ", "zm.dat", true, true},
        {"zm.dat.tmp-00000000", "zm.dat", true, true},
        {"zm.dat.tmp-Ab3dE9x", "zm.dat", false, false},    // one letter short
        {"zm.dat.tmp-Ab3dE9xQz", "zm.dat", false, false},  // one letter more
        {"zm.dat.tmp-Ab3dE9x-", "zm.dat", false, false},   // not a letter
        {"zm.dat.tmp-Ab3dE9x.", "zm.dat", false, false},
        {"zm.dat.TMP-Ab3dE9xQ", "zm.dat", false, false},  // another marker
        {"zm.dat", "zm.dat", false, false},
        {"zm.dat.bak", "zm.dat", false, false},
        {"xzm.dat.tmp-Ab3dE9xQ", "zm.dat", false, true},  // another target's
        {"zm.dat.tmp-Ab3dE9xQ", "zm.da", false, true},
        {".tmp-Ab3dE9xQ", "", false, false},  // no target at all
        {"a.tmp-Ab3dE9xQ", "a", true, true},
        {"zm.dat.tmp-Ab3dE9xQ.tmp-12345678", "zm.dat.tmp-Ab3dE9xQ", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::IsTemporaryFileOf(c.name, c.target), c.ofTarget)
            << c.name << " " << c.target;
        EXPECT_EQ(files::IsTemporaryFile(c.name), c.ofAny) << c.name;
    }
}

}  // namespace
