#include "framework/core/file_system.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/file_bounds.h"
#include "support/faulty_file_system.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using TStep = TFaultyFileSystem::TStep;

class FileSystemTest : public ::testing::Test {
  protected:
    static std::string Content(const std::string& path) { return TScratchFolder::Content(path); }
    static void Put(const std::string& path, const std::string& bytes) {
        TScratchFolder::Put(path, bytes);
    }
    std::vector<std::string> Files() const { return scratch_.Files(); }

    TScratchFolder scratch_;
    const fs::path& folder_ = scratch_.Folder();
    const std::string target_ = scratch_.Path("zm.dat");
};

TEST_F(FileSystemTest, AtomicWriteCreatesOrReplacesTheFileAndLeavesNothingElse) {
    WriteFileAtomically(RealFileSystem(), target_, std::string("first\0bytes", 11));
    EXPECT_EQ(Content(target_), std::string("first\0bytes", 11));
    WriteFileAtomically(RealFileSystem(), target_, "second");
    EXPECT_EQ(Content(target_), "second");
    WriteFileAtomically(RealFileSystem(), target_, "");
    EXPECT_EQ(Content(target_), "");
    EXPECT_EQ(Files(), std::vector<std::string>{"zm.dat"});
}

TEST_F(FileSystemTest, AFailedStepBeforeTheRenameKeepsTheOldFileAndRemovesTheNewOne) {
    struct Case {
        TStep step;
        int error;
    };
    const Case cases[] = {{TStep::Create, EIO},   {TStep::SetPermissions, EIO},
                          {TStep::Write, ENOSPC}, {TStep::Sync, EIO},
                          {TStep::Close, EIO},    {TStep::Rename, EIO}};
    for (const Case& c : cases) {
        Put(target_, "old content");
        TFaultyFileSystem faulty;
        faulty.FailAt = c.step;
        try {
            WriteFileAtomically(faulty, target_, "new content");
            ADD_FAILURE() << "no error at step " << static_cast<int>(c.step);
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Error(), c.error);
            // The error names the file being saved, never the temporary one.
            EXPECT_EQ(e.Path(), target_) << e.what();
            EXPECT_EQ(std::string(e.what()).find(".tmp-"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Content(target_), "old content") << static_cast<int>(c.step);
        EXPECT_EQ(Files(), std::vector<std::string>{"zm.dat"}) << static_cast<int>(c.step);
    }
}

TEST_F(FileSystemTest, AFailedFolderSyncIsReportedAfterTheFileWasReplaced) {
    Put(target_, "old content");
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::SyncFolder;
    EXPECT_THROW(WriteFileAtomically(faulty, target_, "new content"), EFileError);
    EXPECT_EQ(Content(target_), "new content");
    EXPECT_EQ(Files(), std::vector<std::string>{"zm.dat"});
}

TEST_F(FileSystemTest, TheFailureToReportIsTheFirstOneEvenWhenCleaningUpFailsToo) {
    Put(target_, "old content");
    // A second fault while removing the temporary file must not hide the
    // first: derive a file system that also fails Remove.
    struct TAlsoFailsRemove : TFaultyFileSystem {
        void Remove(const std::string& path) override {
            throw EFileError("Cannot delete", path, EACCES);
        }
    } failing;
    failing.FailAt = TStep::Write;
    try {
        WriteFileAtomically(failing, target_, "new content");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Error(), ENOSPC);
    }
    EXPECT_EQ(Content(target_), "old content");
}

TEST_F(FileSystemTest, RealFileSystemReportsMissingFilesAndFolders) {
    TFileSystem& real = RealFileSystem();
    try {
        real.ReadFile((folder_ / "missing.dat").string(), files::kDataFileMaxBytes);
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Error(), ENOENT);
        EXPECT_EQ(e.Path(), (folder_ / "missing.dat").string());
    }
    EXPECT_NO_THROW(real.Remove((folder_ / "missing.dat").string()));
    EXPECT_THROW(WriteFileAtomically(RealFileSystem(), (folder_ / "no" / "zm.dat").string(), "x"),
                 EFileError);
    EXPECT_THROW(real.SyncFolder((folder_ / "no").string()), EFileError);
    EXPECT_TRUE(Files().empty());
}

// A file input stream must read exactly what a memory stream over the same
// bytes reads, whatever the order of seeks and reads: across its window,
// reads larger than the window, at and beyond the end.
TEST_F(FileSystemTest, AFileInputStreamReadsAsAMemoryStreamDoes) {
    std::string bytes(3 * (1 << 20) + 123, '\0');
    std::mt19937 random(7);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    Put(target_, bytes);

    struct TStep {
        uint64_t Seek;
        size_t Count;
    };
    const TStep steps[] = {
        {0, 4},                   // the head, as the ZIP test reads it
        {0, 22},                  // then the header
        {(1 << 20) - 3, 10},      // across the first window's end
        {5, (1 << 20) + 17},      // larger than the window
        {2 * (1 << 20) + 1, 1},   // far ahead
        {14, 4},                  // and back, as a peek does
        {bytes.size() - 5, 10},   // across the end
        {bytes.size(), 3},        // at the end
        {bytes.size() + 100, 3},  // beyond it
    };
    for (TFileSystem* files : {&RealFileSystem(), static_cast<TFileSystem*>(nullptr)}) {
        TFaultyFileSystem wrapped;  // reads through the whole-file default
        TFileSystem& system = files != nullptr ? *files : wrapped;
        const std::unique_ptr<TReadableFile> file =
            system.OpenForReading(target_, files::kDataFileMaxBytes);
        TFileInputStream stream(*file);
        TMemoryStream memory(bytes);
        EXPECT_EQ(stream.Size(), bytes.size());
        for (const TStep& step : steps) {
            stream.Seek(step.Seek);
            memory.Seek(step.Seek);
            std::string got(step.Count, '\0');
            std::string expected(step.Count, '\0');
            const size_t n = stream.Read(got.data(), got.size());
            ASSERT_EQ(n, memory.Read(expected.data(), expected.size())) << step.Seek;
            EXPECT_EQ(got.substr(0, n), expected.substr(0, n)) << step.Seek;
            EXPECT_EQ(stream.Position(), memory.Position()) << step.Seek;
        }
        // Read in small pieces from the start, the way records are read.
        stream.Seek(0);
        std::string whole;
        char piece[7];
        for (size_t n; (n = stream.Read(piece, sizeof piece)) > 0;)
            whole.append(piece, n);
        EXPECT_EQ(whole, bytes);
        EXPECT_THROW(stream.Write("x", 1), std::logic_error);
        EXPECT_THROW(stream.SetSize(0), std::logic_error);
    }
    EXPECT_EQ(Content(target_), bytes);
    EXPECT_THROW(RealFileSystem().OpenForReading((folder_ / "missing.dat").string(),
                                                 files::kDataFileMaxBytes),
                 EFileError);
}

// A file opened for reading ends where it ended then: what is appended to it
// afterwards is never read, by a piece or through a stream.
TEST_F(FileSystemTest, AFileOpenedForReadingEndsWhereItEndedWhenOpened) {
    const std::string bytes(3 * (1 << 20) + 5, 'a');
    Put(target_, bytes);
    const std::unique_ptr<TReadableFile> file =
        RealFileSystem().OpenForReading(target_, files::kDataFileMaxBytes);
    {
        std::ofstream out(target_, std::ios::binary | std::ios::app);
        out << std::string(1 << 20, 'b');
    }
    EXPECT_EQ(file->Size(), bytes.size());
    std::string piece(100, '\0');
    EXPECT_EQ(file->ReadAt(bytes.size() - 10, piece.data(), piece.size()), 10u);
    EXPECT_EQ(piece.substr(0, 10), std::string(10, 'a'));
    EXPECT_EQ(file->ReadAt(bytes.size(), piece.data(), piece.size()), 0u);
    EXPECT_EQ(file->ReadAt(bytes.size() + 10, piece.data(), piece.size()), 0u);
    // A read larger than the stream's window goes to the file directly.
    TFileInputStream stream(*file);
    std::string whole(bytes.size() + (1 << 20), '\0');
    EXPECT_EQ(stream.Read(whole.data(), whole.size()), bytes.size());
    EXPECT_EQ(whole.substr(0, bytes.size()), bytes);
    EXPECT_EQ(RealFileSystem().ReadFile(target_, files::kDataFileMaxBytes).size(),
              bytes.size() + (1 << 20));
}

TEST_F(FileSystemTest, UniqueFilesNeverReplaceEachOther) {
    TFileSystem& real = RealFileSystem();
    const std::string prefix = target_ + ".tmp-";
    std::string first;
    std::string second;
    auto a = real.CreateUniqueFile(prefix, first);
    auto b = real.CreateUniqueFile(prefix, second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with(prefix)) << first;
    a->Write("a");
    a->Close();
    a->Close();  // a second close does nothing
    EXPECT_THROW(a->Write("again"), EFileError);
    EXPECT_EQ(real.ReadFile(first, files::kDataFileMaxBytes), "a");
    EXPECT_EQ(real.ReadFile(second, files::kDataFileMaxBytes), "");
}

TEST_F(FileSystemTest, ChunkedWritesOfTheTestFileSystemStillWriteEveryByte) {
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    TFaultyFileSystem chunked;
    chunked.ChunkSize = 4096;
    WriteFileAtomically(chunked, target_, bytes);
    EXPECT_EQ(RealFileSystem().ReadFile(target_, files::kDataFileMaxBytes), bytes);
}

TEST_F(FileSystemTest, AFullDiskNamesTheFileBeingSaved) {
    TFaultyFileSystem full;
    full.FailAt = TStep::Write;
    try {
        WriteFileAtomically(full, target_, "new content");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        const std::string expected = "\"" + target_ + "\": " + std::strerror(ENOSPC);
        EXPECT_TRUE(std::string(e.what()).ends_with(expected)) << e.what();
    }
}

TEST_F(FileSystemTest, AnErrorOfAnotherFileWhileProducingKeepsItsOwnName) {
    const std::string other = scratch_.Path("other.dat");
    try {
        WriteFileAtomically(RealFileSystem(), target_, [&](TWritableFile&) {
            RealFileSystem().ReadFile(other, files::kDataFileMaxBytes);
        });
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Path(), other);
    }
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST_F(FileSystemTest, AReplacementKeepsThePermissionsOfTheFileItReplaces) {
    for (mode_t mode : {0600, 0640, 0644, 0604}) {
        Put(target_, "old");
        ASSERT_EQ(::chmod(target_.c_str(), mode), 0);
        WriteFileAtomically(RealFileSystem(), target_, "new");
        EXPECT_EQ(Content(target_), "new");
        EXPECT_EQ(ModeOf(target_), mode);
    }
}

// A file its owner made read-only is kept, whoever runs the program: the
// mode decides, not what the system would refuse.
TEST_F(FileSystemTest, AFileMadeReadOnlyIsNotReplaced) {
    for (mode_t mode : {0400, 0444}) {
        Put(target_, "old");
        ASSERT_EQ(::chmod(target_.c_str(), mode), 0);
        try {
            WriteFileAtomically(RealFileSystem(), target_, "new");
            ADD_FAILURE() << "written over";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Error(), EACCES);
            EXPECT_EQ(e.Protection(), files::TWriteProtection::ReadOnly);
            EXPECT_EQ(e.Path(), target_);
        }
        EXPECT_EQ(Content(target_), "old");
        EXPECT_EQ(ModeOf(target_), mode);
        ASSERT_EQ(::chmod(target_.c_str(), 0600), 0);
    }
}

TEST_F(FileSystemTest, ANewFileIsPrivateWhateverTheUmask) {
    const mode_t old = ::umask(0);
    WriteFileAtomically(RealFileSystem(), target_, "new");
    ::umask(old);
    EXPECT_EQ(ModeOf(target_), 0600u);
}

// What a save killed half-way leaves: runs a save in a child process that
// dies in the middle of writing.
void KilledSave(const std::string& target) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteFileAtomically(RealFileSystem(), target, [](TWritableFile& file) {
            file.Write(std::string(4096, 'x'));
            ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(FileSystemTest, TheLeftoverCleanerRemovesWhatKilledSavesLeftAndNothingElse) {
    const std::string other = scratch_.Path("other.dat");
    Put(target_, "the data");
    Put(other, "other data");
    KilledSave(target_);
    KilledSave(target_);
    KilledSave(other);
    ASSERT_EQ(Files().size(), 5u);
    // Names close to a leftover's, a folder and a link named like one: not ours.
    const std::vector<std::string> kept = {"zm.dat.tmp-notes",     "zm.dat.tmp-ABCDEFGHI",
                                           "zm.dat.tmp-ABCDEFG",   "zm.dat.tmp-ABCD.FGH",
                                           "xzm.dat.tmp-ABCDEFGH", "zm.dat.TMP-ABCDEFGH"};
    for (const std::string& name : kept)
        Put(scratch_.Path(name), "user's own");
    fs::create_directory(scratch_.Path("zm.dat.tmp-FOLDER00"));
    fs::create_symlink(other, scratch_.Path("zm.dat.tmp-LINK0000"));

    EXPECT_EQ(RemoveWriteLeftovers(RealFileSystem(), target_), 2);
    EXPECT_EQ(Content(target_), "the data");
    EXPECT_EQ(Content(other), "other data");
    std::vector<std::string> remaining = Files();
    EXPECT_EQ(remaining.size(), 2 + 1 + kept.size() + 2);
    for (const std::string& name : remaining)
        EXPECT_FALSE(files::IsTemporaryFileOf(name, "zm.dat") &&
                     !fs::is_directory(scratch_.Path(name)) && !fs::is_symlink(scratch_.Path(name)))
            << name;
    EXPECT_EQ(RemoveWriteLeftovers(RealFileSystem(), target_), 0);

    // The folder form takes the leftovers of every file: the other file's,
    // and the one named like a leftover of "xzm.dat"; names only close to a
    // leftover's stay.
    EXPECT_EQ(RemoveWriteLeftoversIn(RealFileSystem(), folder_.string()), 2);
    EXPECT_EQ(Files().size(), 2 + (kept.size() - 1) + 2);
    EXPECT_FALSE(fs::exists(scratch_.Path("xzm.dat.tmp-ABCDEFGH")));
    EXPECT_TRUE(fs::is_directory(scratch_.Path("zm.dat.tmp-FOLDER00")));
    EXPECT_EQ(Content(other), "other data");

    EXPECT_EQ(RemoveWriteLeftovers(RealFileSystem(), scratch_.Path("missing/zm.dat")), 0);
    EXPECT_EQ(RemoveWriteLeftoversIn(RealFileSystem(), scratch_.Path("missing")), 0);
}

TEST_F(FileSystemTest, TheLeftoverCleanerTriesEveryFileAndReportsAFailure) {
    KilledSave(target_);
    KilledSave(target_);
    struct TFailsRemove : TFaultyFileSystem {
        void Remove(const std::string& path) override {
            ++Calls;
            throw EFileError("Cannot delete", path, EACCES);
        }
        int Calls = 0;
    } failing;
    try {
        RemoveWriteLeftovers(failing, target_);
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Error(), EACCES);
    }
    EXPECT_EQ(failing.Calls, 2);
}

TEST_F(FileSystemTest, APrivateFolderIsMadeWithItsParentsAndAnExistingOneIsLeftAlone) {
    const std::string nested = scratch_.Path("a/b/zelmora");
    CreatePrivateFolder(nested);
    EXPECT_EQ(ModeOf(nested), 0700u);
    EXPECT_EQ(ModeOf(scratch_.Path("a")), 0700u);
    CreatePrivateFolder(nested);  // again: nothing to do

    const std::string portable = scratch_.Path("portable");
    fs::create_directory(portable);
    ::chmod(portable.c_str(), 0755);
    CreatePrivateFolder(portable);
    EXPECT_EQ(ModeOf(portable), 0755u);

    Put(scratch_.Path("file"), "x");
    EXPECT_THROW(CreatePrivateFolder(scratch_.Path("file")), EFileError);
    EXPECT_THROW(CreatePrivateFolder(scratch_.Path("file/sub")), EFileError);
}

// A data file kept elsewhere (another disk, a synced folder) and reached
// through a link in the data folder: every save goes to the file the link
// names, and the link stays a link.
TEST_F(FileSystemTest, AWriteOverALinkReplacesTheFileItNamesAndKeepsTheLink) {
    const fs::path elsewhere = folder_ / "synced";
    fs::create_directory(elsewhere);
    const fs::path data = folder_ / "data";
    fs::create_directory(data);
    struct Case {
        const char* name;
        // The link's text; "chain" links to a second link that names the file.
        std::string linkText;
        bool chain;
        bool fileExists;
    };
    const Case cases[] = {
        {"absolute", (elsewhere / "zm.dat").string(), false, true},
        {"relative", "../synced/zm.dat", false, true},
        {"chain of two", "zm2.dat", true, true},
        {"naming no file yet", (elsewhere / "zm.dat").string(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
        fs::remove(data / "zm.dat");
        fs::remove(data / "zm2.dat");
        const std::string file = (elsewhere / "zm.dat").string();
        if (c.fileExists) {
            Put(file, "old");
            ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        }
        fs::create_symlink(c.linkText, data / "zm.dat");
        if (c.chain)
            fs::create_symlink(file, data / "zm2.dat");
        const std::string link = (data / "zm.dat").string();
        EXPECT_EQ(fs::weakly_canonical(FollowLinks(link)), fs::weakly_canonical(file));

        WriteFileAtomically(RealFileSystem(), link, "new bytes");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), c.linkText);
        EXPECT_EQ(Content(file), "new bytes");
        EXPECT_EQ(Content(link), "new bytes");
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, c.fileExists ? 0640u : 0600u);
        // No temporary file left in either folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()),
                  c.chain ? 2 : 1);

        // A write whose step fails leaves the file named by the link as it was.
        TFaultyFileSystem faulty;
        faulty.FailAt = TStep::Write;
        { EXPECT_THROW(WriteFileAtomically(faulty, link, "lost"), EFileError); }
        EXPECT_EQ(Content(file), "new bytes");
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

TEST_F(FileSystemTest, ALinkThatLeadsRoundInACircleIsReportedAndNothingIsWritten) {
    fs::create_symlink("b", folder_ / "a");
    fs::create_symlink("a", folder_ / "b");
    try {
        WriteFileAtomically(RealFileSystem(), scratch_.Path("a"), "bytes");
        FAIL() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(error.Error(), ELOOP);
        EXPECT_EQ(error.Path(), scratch_.Path("a"));
    }
    EXPECT_TRUE(fs::is_symlink(folder_ / "a"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "b"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(FileSystemTest, TheLeftoversOfALinkedFileAreFoundBesideTheFileItNames) {
    const fs::path elsewhere = folder_ / "synced";
    fs::create_directory(elsewhere);
    Put((elsewhere / "zm.dat").string(), "data");
    Put((elsewhere / "zm.dat.tmp-AbCd1234").string(), "half");
    fs::create_symlink(elsewhere / "zm.dat", folder_ / "zm.dat");
    EXPECT_EQ(RemoveWriteLeftovers(RealFileSystem(), target_), 1);
    EXPECT_FALSE(fs::exists(elsewhere / "zm.dat.tmp-AbCd1234"));
    EXPECT_EQ(Content(target_), "data");
}

// A file its owner made read-only, or another user's, is not this user's to
// replace, although the folder would let a rename do it.
TEST_F(FileSystemTest, AReadOnlyFileOrAnotherUsersIsRefusedAndAWritableOneIsNot) {
    struct Case {
        const char* name;
        mode_t mode;
        bool otherOwner;
        bool refused;
    };
    const Case cases[] = {
        {"own, writable", 0600, false, false},
        {"own, read-only", 0444, false, true},
        {"own, writable by the group only", 0460, false, true},
        {"another user's, writable by all", 0666, true, true},
    };
    // Nothing there yet: the write makes it.
    EXPECT_NO_THROW(RequireWritableFile(target_));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(target_, "kept");
        ASSERT_EQ(::chmod(target_.c_str(), c.mode), 0);
        if (c.otherOwner && ::chown(target_.c_str(), ::geteuid() + 1, ::getegid()) != 0)
            GTEST_SKIP() << "cannot give a file to another user here";
        if (c.refused) {
            try {
                RequireWritableFile(target_);
                ADD_FAILURE() << "not refused";
            } catch (const EFileError& error) {
                EXPECT_EQ(error.Error(), EACCES);
                EXPECT_EQ(error.Path(), target_);
            }
        } else {
            EXPECT_NO_THROW(RequireWritableFile(target_));
        }
        // Through a link, the file it names counts.
        fs::create_symlink(target_, scratch_.Path("link"));
        if (c.refused)
            EXPECT_THROW(RequireWritableFile(scratch_.Path("link")), EFileError);
        else
            EXPECT_NO_THROW(RequireWritableFile(scratch_.Path("link")));
        fs::remove(scratch_.Path("link"));
        fs::remove(target_);
    }
}

// Runs `body` in a child process of another user (uid 4242) who belongs to
// group 4243 and no other; the child's exit status is `body`'s. Skipped
// where this process cannot change its user.
int AsAnotherUser(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t groups[] = {4243};
        if (::setgroups(1, groups) != 0 || ::setgid(4243) != 0 || ::setuid(4242) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The system decides whether another user's file is this user's to write:
// through the group it is, and it is replaced keeping its group; without
// the group's write permission it is not, and is told as another user's.
// A link into a folder this user may not write in is told of the folder of
// the file it names.
TEST_F(FileSystemTest, AnotherUsersFileIsWrittenWhereTheSystemAllowsIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to act as other users";
    const std::string shared = scratch_.Path("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), 4244, 4243), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0770), 0);
    ASSERT_EQ(::chmod(scratch_.Folder().c_str(), 0755), 0);
    const std::string data = shared + "/zm.dat";
    const struct {
        const char* name;
        mode_t mode;
        int outcome;  // 0 written, 1 refused as another user's
    } cases[] = {
        {"writable by the group", 0660, 0},
        {"readable by the group only", 0640, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(data, "theirs");
        ASSERT_EQ(::chown(data.c_str(), 4244, 4243), 0);
        ASSERT_EQ(::chmod(data.c_str(), c.mode), 0);
        const int outcome = AsAnotherUser([&] {
            try {
                WriteFileAtomically(RealFileSystem(), data, std::string_view("ours"));
                return 0;
            } catch (const EFileError& error) {
                return error.Protection() == files::TWriteProtection::OtherUser &&
                               error.Path() == data
                           ? 1
                           : 2;
            }
        });
        EXPECT_EQ(outcome, c.outcome);
        struct stat status {};
        ASSERT_EQ(::stat(data.c_str(), &status), 0);
        EXPECT_EQ(Content(data), c.outcome == 0 ? "ours" : "theirs");
        EXPECT_EQ(status.st_gid, 4243u);
        EXPECT_EQ(status.st_mode & 0777, c.mode);
    }
    // The data file a link (in a folder of this user's) into a folder this
    // user may only read.
    const std::string own = scratch_.Path("own");
    fs::create_directory(own);
    ASSERT_EQ(::chown(own.c_str(), 4242, 4243), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0750), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0660), 0);
    fs::create_symlink(data, own + "/zm.dat");
    EXPECT_EQ(AsAnotherUser([&] {
                  try {
                      WriteFileAtomically(RealFileSystem(), own + "/zm.dat",
                                          std::string_view("ours"));
                      return 0;
                  } catch (const EFileError& error) {
                      return error.InFolder() && error.Path() == data ? 1 : 2;
                  }
              }),
              1);
    EXPECT_EQ(Content(data), "theirs");
    fs::remove(own + "/zm.dat");
}

}  // namespace
