// A file that changes while it is read (cut, grown, written over in place:
// another program writing it, a copy still coming in) is refused, never
// taken as whole. This binary is linked with --wrap=read, so the library's
// read(2) goes through the wrapper below, which changes the file just
// before the read a test names, once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/files/regular_file.h"
#include "support/scratch_folder.h"

namespace {

// What happens to the file before the read numbered gChangeAtRead (from 1)
// of the next ReadRegularFile; used once.
int gReads = 0;
int gChangeAtRead = 0;
std::function<void()> gChange;

}  // namespace

extern "C" ssize_t __real_read(int fd, void* buffer, size_t count);

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t count) {
    if (gChange && ++gReads == gChangeAtRead) {
        const std::function<void()> change = std::move(gChange);
        gChange = nullptr;
        change();
    }
    return __real_read(fd, buffer, count);
}

namespace {

constexpr uint64_t kWholeFileBound = 1 << 20;

// A settings file as the program writes it, larger than one read of the
// reader (64 KiB), so that a cut can fall between two reads.
std::string SettingsText() {
    std::string text = "[LANGUAGES]\nGUILanguage=1\n[DOCUMENTS]\n";
    for (int n = 0; text.size() < 100000; ++n)
        text += "Remark" + std::to_string(n) + "=Zapłata przelewem w ciągu 14 dni\n";
    return text;
}

class ChangedWhileRead : public testing::Test {
  protected:
    void TearDown() override { gChange = nullptr; }
    std::string Path() const { return FFolder.Path("zm.ini"); }
    // The file holds `content`, changed a while ago (so that a change now
    // gives it another time of change, whatever the clock's steps).
    void Put(const std::string& content) const {
        TScratchFolder::Put(Path(), content);
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Path().c_str(), times, 0), 0);
    }
    // `change` runs before the read numbered `atRead` of the next read.
    static void ChangeBefore(int atRead, std::function<void()> change) {
        gReads = 0;
        gChangeAtRead = atRead;
        gChange = std::move(change);
    }
    void Truncate(size_t size) const {
        ASSERT_EQ(::truncate(Path().c_str(), static_cast<off_t>(size)), 0);
    }
    void Append(const std::string& more) const {
        const int fd = ::open(Path().c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
        ::close(fd);
    }
    void OverwriteStart(const std::string& bytes) const {
        const int fd = ::open(Path().c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    TScratchFolder FFolder;
};

TEST_F(ChangedWhileRead, AFileThatDoesNotChangeIsReadWhole) {
    const std::string settings = SettingsText();
    Put(settings);
    std::string bytes;
    files::TPathKind kind = files::TPathKind::Other;
    ASSERT_TRUE(files::ReadRegularFile(Path(), kWholeFileBound, bytes, kind));
    EXPECT_EQ(bytes, settings);
}

TEST_F(ChangedWhileRead, ACutGrownOrRewrittenFileIsRefused) {
    const std::string settings = SettingsText();
    struct TCase {
        const char* what;
        int atRead;
        std::function<void()> change;
    };
    const TCase cases[] = {
        {"cut in half before the first read", 1, [&] { Truncate(settings.size() / 2); }},
        {"cut in half between two reads", 2, [&] { Truncate(settings.size() / 2); }},
        {"cut past the part read already", 2, [&] { Truncate(70000); }},
        {"emptied before the first read", 1, [&] { Truncate(0); }},
        {"grown between two reads", 2, [&] { Append("Remark=more\n"); }},
        {"written over in place between two reads", 2, [&] { OverwriteStart("[CHANGED]\n"); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Put(settings);
        ChangeBefore(c.atRead, c.change);
        std::string bytes = "left from before";
        files::TPathKind kind = files::TPathKind::Other;
        errno = 0;
        EXPECT_FALSE(files::ReadRegularFile(Path(), kWholeFileBound, bytes, kind));
        EXPECT_FALSE(gChange) << "the file was not changed while it was read";
        EXPECT_EQ(kind, files::TPathKind::Regular);
        EXPECT_EQ(errno, files::kChangedWhileRead);
        EXPECT_TRUE(bytes.empty()) << bytes.size() << " bytes taken";
    }
}

}  // namespace
