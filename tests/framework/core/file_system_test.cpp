#include "framework/core/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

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
    WriteFileAtomically(target_, std::string("first\0bytes", 11));
    EXPECT_EQ(Content(target_), std::string("first\0bytes", 11));
    WriteFileAtomically(target_, "second");
    EXPECT_EQ(Content(target_), "second");
    WriteFileAtomically(target_, "");
    EXPECT_EQ(Content(target_), "");
    EXPECT_EQ(Files(), std::vector<std::string>{"zm.dat"});
}

TEST_F(FileSystemTest, AFailedStepBeforeTheRenameKeepsTheOldFileAndRemovesTheNewOne) {
    struct Case {
        TStep step;
        int error;
    };
    const Case cases[] = {{TStep::Create, EIO},
                          {TStep::Write, ENOSPC},
                          {TStep::Sync, EIO},
                          {TStep::Close, EIO},
                          {TStep::Rename, EIO}};
    for (const Case& c : cases) {
        Put(target_, "old content");
        TFaultyFileSystem faulty;
        faulty.FailAt = c.step;
        TScopedFileSystem installed(faulty);
        try {
            WriteFileAtomically(target_, "new content");
            ADD_FAILURE() << "no error at step " << static_cast<int>(c.step);
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Error(), c.error);
            EXPECT_NE(std::string(e.what()).find(folder_.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(Content(target_), "old content") << static_cast<int>(c.step);
        EXPECT_EQ(Files(), std::vector<std::string>{"zm.dat"}) << static_cast<int>(c.step);
    }
}

TEST_F(FileSystemTest, AFailedFolderSyncIsReportedAfterTheFileWasReplaced) {
    Put(target_, "old content");
    TFaultyFileSystem faulty;
    faulty.FailAt = TStep::SyncFolder;
    TScopedFileSystem installed(faulty);
    EXPECT_THROW(WriteFileAtomically(target_, "new content"), EFileError);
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
    TScopedFileSystem installed(failing);
    try {
        WriteFileAtomically(target_, "new content");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Error(), ENOSPC);
    }
    EXPECT_EQ(Content(target_), "old content");
}

TEST_F(FileSystemTest, RealFileSystemReportsMissingFilesAndFolders) {
    TFileSystem& real = RealFileSystem();
    try {
        real.ReadFile((folder_ / "missing.dat").string());
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Error(), ENOENT);
        EXPECT_EQ(e.Path(), (folder_ / "missing.dat").string());
    }
    EXPECT_NO_THROW(real.Remove((folder_ / "missing.dat").string()));
    EXPECT_THROW(WriteFileAtomically((folder_ / "no" / "zm.dat").string(), "x"), EFileError);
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
        const std::unique_ptr<TReadableFile> file = system.OpenForReading(target_);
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
    EXPECT_THROW(RealFileSystem().OpenForReading((folder_ / "missing.dat").string()), EFileError);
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
    EXPECT_EQ(real.ReadFile(first), "a");
    EXPECT_EQ(real.ReadFile(second), "");
}

TEST_F(FileSystemTest, ChunkedWritesOfTheTestFileSystemStillWriteEveryByte) {
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    TFaultyFileSystem chunked;
    chunked.ChunkSize = 4096;
    TScopedFileSystem installed(chunked);
    WriteFileAtomically(target_, bytes);
    EXPECT_EQ(FileSystem().ReadFile(target_), bytes);
}

TEST(FileSystemInstall, SetFileSystemReturnsThePreviousAndNullRestoresTheReal) {
    TFaultyFileSystem faulty;
    EXPECT_EQ(&FileSystem(), &RealFileSystem());
    {
        TScopedFileSystem installed(faulty);
        EXPECT_EQ(&FileSystem(), &faulty);
        EXPECT_EQ(SetFileSystem(nullptr), &faulty);
        EXPECT_EQ(&FileSystem(), &RealFileSystem());
        SetFileSystem(&faulty);
    }
    EXPECT_EQ(&FileSystem(), &RealFileSystem());
}

}  // namespace
