/*
 * Checks that TempFileName creates the file it names inside the folder $TMPDIR points to, and
 * gives an empty name when that folder does not exist. The fixture gives each test a new folder
 * and afterwards restores the variable and deletes the folder with its files. The variable belongs
 * to the whole process, so these tests cannot share one with threads that read or change it.
 */
#include "framework/core/temp_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// Points $TMPDIR at a scratch folder for the length of a test.
class TempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied at once because the pointer from getenv may not stay valid after the
        // setenv below.
        if (const char* old = std::getenv("TMPDIR"))
            saved_ = old;
        std::string pattern = (fs::temp_directory_path() / "tmpXXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern must be writable and holds the real
        // path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        setenv("TMPDIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", saved_.c_str(), 1);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string saved_;
};

TEST_F(TempFolder, CreatesDistinctEmptyPrivateFiles) {
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        const std::string name = TempFileName("zm");
        ASSERT_FALSE(name.empty());
        const fs::path path(name);
        EXPECT_EQ(path.parent_path(), dir_);
        EXPECT_EQ(path.filename().string().rfind("zm", 0), 0u) << name;
        struct stat st {};
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 20u);

    const fs::path odd(TempFileName("../a/b"));
    EXPECT_EQ(odd.parent_path(), dir_) << "a prefix cannot leave the folder";
    EXPECT_EQ(fs::path(TempFileName("")).parent_path(), dir_);
}

TEST_F(TempFolder, AMissingFolderGivesAnEmptyName) {
    const std::string missing = (dir_ / "missing").string();
    setenv("TMPDIR", missing.c_str(), 1);
    EXPECT_EQ(TempFileName("zm"), "");
    // The failed call must not have created the missing folder either.
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
