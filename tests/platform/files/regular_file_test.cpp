// A file from outside is read as it was when it was opened: a file that
// grows while it is read (a log, a file still being copied in, one that a
// program keeps writing to) is read up to its size then, never on to where
// it has grown.

#include "platform/files/regular_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <thread>

#include "platform/files/file_bounds.h"
#include "support/scratch_folder.h"

namespace {

// A file that grows while it is read (a file still being copied in, a log)
// is refused rather than taken in part; one the writer had finished before
// the read began is read whole.
TEST(RegularFile, AFileThatGrowsWhileItIsReadIsRefusedNeverTakenInPart) {
    TScratchFolder scratch;
    const std::string path = scratch.Path("growing.csv");
    std::string bytes;
    for (int line = 0; bytes.size() < (8u << 20); ++line)
        bytes += "Firma " + std::to_string(line) + ";1234567890\r\n";
    TScratchFolder::Put(path, bytes);
    // Another program appends all the while (up to 64 MB).
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> appended{0};
    std::thread writer([&] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        const std::string more(1 << 16, 'x');
        while (!stop.load() && appended.load() < (64u << 20)) {
            out.write(more.data(), static_cast<std::streamsize>(more.size()));
            out.flush();
            appended += more.size();
        }
    });
    while (appended.load() == 0)
        std::this_thread::yield();
    std::string read = "left from before";
    files::TPathKind kind = files::TPathKind::Missing;
    errno = 0;
    const bool ok = files::ReadRegularFile(path, files::kCsvFileMaxBytes, read, kind);
    const int error = errno;
    stop = true;
    writer.join();
    EXPECT_EQ(kind, files::TPathKind::Regular);
    if (ok) {
        // Nothing came while it was read: the file as it was at one moment,
        // whole appends only.
        ASSERT_GE(read.size(), bytes.size());
        EXPECT_EQ(read.substr(0, bytes.size()), bytes);
        EXPECT_EQ(read.find_first_not_of('x', bytes.size()), std::string::npos);
        EXPECT_EQ((read.size() - bytes.size()) % (1 << 16), 0u);
    } else {
        EXPECT_EQ(error, files::kChangedWhileRead);
        EXPECT_TRUE(read.empty()) << read.size() << " bytes taken";
    }
}

TEST(RegularFile, AFileOpenedWithinItsBoundIsReadWithinIt) {
    TScratchFolder scratch;
    const std::string path = scratch.Path("small.txt");
    TScratchFolder::Put(path, std::string(1000, 'a'));
    std::string read;
    files::TPathKind kind = files::TPathKind::Missing;
    ASSERT_TRUE(files::ReadRegularFile(path, 1000, read, kind));
    EXPECT_EQ(read, std::string(1000, 'a'));
    EXPECT_FALSE(files::ReadRegularFile(path, 999, read, kind));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(read.empty());
}

}  // namespace
