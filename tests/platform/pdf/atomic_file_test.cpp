/*
 * Checks that a file is written whole or not at all, on real files in a temporary directory. Each
 * test looks at the returned flag, the error text, the permission bits and the names left in the
 * directory, so a stray temporary file fails it.
 */
#include "platform/pdf/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "signing_fixtures.h"

namespace {

using pdftest::TTempDir;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Drops the file type bits, so the result compares directly with a chmod value.
    return st.st_mode & 07777;
}

TEST(AtomicFile, ReplacesKeepingPermissions) {
    TTempDir dir;
    const std::string target = dir.File("faktura.pdf");
    pdftest::WriteBytes(target, "stara treść");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    std::string error;

    ASSERT_TRUE(pdf::WriteFileAtomically(target, {"nowa ", "", "treść"}, error)) << error;

    EXPECT_EQ(pdftest::ReadBytes(target), "nowa treść");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(pdftest::FilesIn(dir.Path()), std::set<std::string>{"faktura.pdf"});
}

TEST(AtomicFile, NewFileFollowsTheUmask) {
    TTempDir dir;
    const mode_t old = ::umask(027);
    std::string error;
    const bool ok = pdf::WriteFileAtomically(dir.File("nowy.pdf"), {"%PDF"}, error);
    ::umask(old);
    // The umask belongs to the whole process, so it is restored before this assertion can leave
    // the test.
    ASSERT_TRUE(ok) << error;
    // 0666 without the bits of 027 gives 0640.
    EXPECT_EQ(ModeOf(dir.File("nowy.pdf")), 0640u);
}

TEST(AtomicFile, FailureSaysWhereAndLeavesNothing) {
    TTempDir dir;
    std::string error;
    EXPECT_FALSE(pdf::WriteFileAtomically(dir.File("brak/out.pdf"), {"x"}, error));
    EXPECT_EQ(error, "create temporary file: No such file or directory");

    // A directory as target lets the write get as far as the rename, so the temporary file has to
    // be removed afterwards.
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
    EXPECT_FALSE(pdf::WriteFileAtomically(dir.File("folder"), {"x"}, error));
    EXPECT_EQ(error, "rename: Is a directory");
    EXPECT_EQ(pdftest::FilesIn(dir.Path()), std::set<std::string>{"folder"});
}

}  // namespace
