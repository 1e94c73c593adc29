// A file the program cannot write is told by what really keeps it, of the
// file it really is, in the interface's language: a file marked immutable
// as immutable (not "read-only or another user's"); through a link, the file
// the link names and that file's folder, not the link's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/core/file_system.h"
#include "platform/files/atomic_file.h"
#include "platform/translation/shells.h"
#include "shell/services/error_reasons.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"

namespace {

// Sets or clears the immutable mark; false where this process may not.
bool SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// The reason the data file's save at `path` gives.
std::string SaveReason(const std::string& path) {
    try {
        WriteFileAtomically(RealFileSystem(), path, std::string_view("nowe"));
    } catch (const std::exception& error) {
        return ReasonOfError(error);
    }
    return "written";
}

class WriteRefusal : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const std::string& path : {Data(), Elsewhere()})
            SetImmutable(path, false);
    }
    // Loading a language replaces the texts of the one loaded before.
    static void LoadInterface(const char* file) {
        ASSERT_TRUE(GLS_LoadShell(std::string(ZELMORA_SOURCE_DIR) + "/resources/lang/" + file));
    }
    std::string Data() const { return folder_.Path("zm.dat"); }
    std::string Elsewhere() const { return elsewhere_.Folder().string(); }

    TScratchFolder folder_;
    TScratchFolder elsewhere_;
};

TEST_F(WriteRefusal, EachCauseIsToldOfTheRealFileInTheInterfacesLanguage) {
    const std::string target = elsewhere_.Path("zm.dat");
    TScratchFolder::Put(Data(), "dane");
    TScratchFolder::Put(target, "dane");
    const std::string link = folder_.Path("link.dat");
    std::filesystem::create_symlink(target, link);
    if (!SetImmutable(Data(), true))
        GTEST_SKIP() << "the file system or this user cannot mark files immutable";
    const struct {
        const char* file;
        std::string immutable;
        std::string folder;
        std::string details;
    } languages[] = {
        {"en.lng", "The file %s is marked immutable (or append-only)",
         "This user may not write in the folder of the file %s", "Technical details: "},
        {"pl.lng", "Plik %s ma atrybut „niezmienny”",
         "Ten użytkownik nie może zapisywać w katalogu pliku %s", "Szczegóły techniczne: "},
    };
    const auto with = [](std::string text, const std::string& path) {
        return text.replace(text.find("%s"), 2, path);
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.file);
        LoadInterface(language.file);
        // The data file itself marked immutable.
        std::string reason = SaveReason(Data());
        EXPECT_EQ(reason.rfind(with(language.immutable, Data()), 0), 0u) << reason;
        EXPECT_NE(reason.find(language.details), std::string::npos) << reason;
        EXPECT_EQ(reason.find("another user"), std::string::npos) << reason;
        EXPECT_EQ(WriteFailureSentence(Data(), EPERM).rfind(with(language.immutable, Data()), 0),
                  0u);
        // A link to a file marked so: the file it names.
        ASSERT_TRUE(SetImmutable(target, true));
        reason = SaveReason(link);
        EXPECT_EQ(reason.rfind(with(language.immutable, target), 0), 0u) << reason;
        EXPECT_EQ(WriteFailureSentence(link, EPERM).rfind(with(language.immutable, target), 0), 0u);
        ASSERT_TRUE(SetImmutable(target, false));
        // A link into a folder nothing may be written in (marked immutable:
        // the folder of a read-only disk or of another user, for root): the
        // folder of the file it names.
        ASSERT_TRUE(SetImmutable(Elsewhere(), true));
        reason = SaveReason(link);
        EXPECT_EQ(reason.rfind(with(language.folder, target), 0), 0u) << reason;
        EXPECT_EQ(WriteFailureSentence(link, EPERM).rfind(with(language.folder, target), 0), 0u);
        ASSERT_TRUE(SetImmutable(Elsewhere(), false));
        EXPECT_EQ(TScratchFolder::Content(target), "dane");
    }
    ASSERT_TRUE(SetImmutable(Data(), false));
    EXPECT_EQ(SaveReason(link), "written");
    EXPECT_EQ(TScratchFolder::Content(target), "nowe");
}

}  // namespace
