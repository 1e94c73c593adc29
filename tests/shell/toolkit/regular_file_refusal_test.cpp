// A named pipe given where the program reads a file on the user's word (the
// trusted certificate, a PKCS#12 file, a logo, a CSV file or backup through
// the file system, a language file) is refused before it is opened, at
// once, with the reason in the interface's language. Nothing writes to the
// pipes here: a read of one would wait forever.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <QString>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "framework/core/file_system.h"
#include "platform/files/file_bounds.h"
#include "platform/imaging/picture.h"
#include "platform/mail/trusted_certificate.h"
#include "platform/pdf/signing_identity.h"
#include "platform/translation/shells.h"
#include "shell/services/error_reasons.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"

namespace {

// Runs `read` on a thread of its own and says whether it ended; a read that
// waits on the pipe is left behind (the process ends with it) and the test
// fails instead of hanging. The limit is far beyond any loaded machine's
// delay: only a read that waits for the pipe's writer reaches it.
bool EndsAtOnce(std::function<void()> read) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([read = std::move(read), done] {
        read();
        done->set_value();
    }).detach();
    return ended.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

class RegularFileRefusal : public ::testing::Test {
  protected:
    void SetUp() override {
        fifo_ = folder_.Path("named pipe");
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    }

    // Loading a language replaces the texts of the one loaded before.
    static void LoadInterface(const char* file) {
        ASSERT_TRUE(GLS_LoadShell(std::string(ZELMORA_SOURCE_DIR) + "/resources/lang/" + file));
    }

    TScratchFolder folder_;
    std::string fifo_;
};

TEST_F(RegularFileRefusal, TheFileSystemRefusesAPipeWithTheReasonInBothLanguages) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        files::TPathKind kind = files::TPathKind::Regular;
        std::string reasonPl;
        std::string reasonEn;
        ASSERT_TRUE(EndsAtOnce([&] {
            try {
                if (whole)
                    RealFileSystem().ReadFile(fifo_, files::kDataFileMaxBytes);
                else
                    RealFileSystem().OpenForReading(fifo_, files::kDataFileMaxBytes);
            } catch (const EFileError& error) {
                kind = error.PathKind();
                LoadInterface("pl.lng");
                reasonPl = ReasonOfError(error);
                LoadInterface("en.lng");
                reasonEn = ReasonOfError(error);
            }
        }));
        EXPECT_EQ(kind, files::TPathKind::Fifo);
        EXPECT_EQ(
            reasonPl.rfind(fifo_ + " nie jest zwykłym plikiem, lecz potokiem nazwanym (FIFO). "
                                   "Program czyta tylko zwykłe pliki i nie otworzył go.",
                           0),
            0u)
            << reasonPl;
        EXPECT_EQ(reasonEn.rfind(fifo_ + " is not a regular file but a named pipe (FIFO). The "
                                         "program reads only regular files and did not open it.",
                                 0),
                  0u)
            << reasonEn;
    }
    // A folder is said as a folder, a missing file as missing.
    LoadInterface("en.lng");
    EXPECT_EQ(RegularFileProblem(folder_.Folder().string()),
              folder_.Folder().string() +
                  " is not a regular file but a folder. The program reads only regular files "
                  "and did not open it.");
    EXPECT_EQ(RegularFileProblem(folder_.Path("none")),
              "The file or folder " + folder_.Path("none") + " does not exist.");
    EXPECT_EQ(RegularFileProblem(fifo_).substr(0, fifo_.size() + 24),
              fifo_ + " is not a regular file b");
}

// The readers below the file system: each refuses the pipe at once and says
// it is no regular file, so its window can give the reason.
TEST_F(RegularFileRefusal, EveryReaderOfAUsersFileRefusesAPipe) {
    EXPECT_TRUE(EndsAtOnce([this] {
        try {
            mail::ReadCertificateFile(fifo_);
            ADD_FAILURE() << "a pipe read as a certificate";
        } catch (const mail::ECertificateFile& error) {
            EXPECT_EQ(error.Fault(), mail::TCertificateFileFault::NotRegularFile);
            EXPECT_EQ(error.PathKind(), files::TPathKind::Fifo);
        }
    })) << "trusted certificate";
    EXPECT_TRUE(EndsAtOnce([this] {
        pdf::TSigningIdentity identity;
        EXPECT_EQ(pdf::LoadPkcs12(fifo_, "secret", identity), pdf::TIdentityResult::NotRegularFile);
    })) << "PKCS#12";
    EXPECT_TRUE(EndsAtOnce([this] {
        const QString path = QString::fromStdString(fifo_);
        EXPECT_EQ(imaging::DiagnosePicture(path).Kind,
                  imaging::TPictureFault::TKind::NotRegularFile);
        EXPECT_TRUE(imaging::TPicture::FromFile(path).IsNull());
        EXPECT_FALSE(imaging::PictureFileSize(path).isValid());
    })) << "logo";
    EXPECT_TRUE(EndsAtOnce([this] { EXPECT_FALSE(GLS_LoadShell(fifo_)); })) << "language file";
}

}  // namespace
