// Every reader of a file that comes from outside the program, given a sparse
// file one byte past the bound of its kind: it refuses the file unread (no
// more memory than a few pieces), and what the user is told names the file
// and says it is larger than the bound, in the interface's language. The
// readers that run at start-up (a document translation, the settings, the
// data file, an earlier version's files) say so and let the start-up go on.

#include <fcntl.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "database/csv_exchange.h"
#include "database/csv_exchange_catalogue.h"
#include "database/csv_file_import.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/file_system.h"
#include "layout/pdf_signing.h"
#include "layout/picture_faults.h"
#include "legacy/conversion_driver.h"
#include "legacy/legacy_files.h"
#include "output/emailer/emailer.h"
#include "platform/files/file_bounds.h"
#include "platform/imaging/picture.h"
#include "platform/mail/trusted_certificate.h"
#include "platform/pdf/signing_identity.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/shells.h"
#include "shell/info/help_wnd.h"
#include "shell/services/application_services.h"
#include "shell/services/error_reasons.h"
#include "shell/settings/ini_file.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_windows.h"
#include "shell/startup/legacy_data_conversion.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/progress_wnd.h"
#include "shell/toolkit/window_registry.h"
#include "support/allocation_meter.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/output_window_fixture.h"

namespace {

// Makes `path` a sparse file of `size` bytes: it claims them and holds none.
void MakeSparse(const std::string& path, uint64_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0) << path;
    ::close(fd);
}

// Answers every question of a conversion with No and keeps what it was told.
class TToldQuestions : public Legacy::TConversionQuestions {
  public:
    bool SkipUnreadableFile(const std::string& path, TLegacyFilePart part,
                            const std::exception& error) override {
        Told.push_back(
            QString::fromStdU16String(LegacyUnreadableFileText(path, part, error)).toStdString());
        return false;
    }
    bool CreateRemittanceForms() override { return false; }
    std::vector<std::string> Told;
};

// The text of the exception `read` throws; empty when it throws none.
std::string ThrownText(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& error) {
        return ReasonOfError(error);
    }
    return {};
}

// The texts of the message boxes `read` brings up.
std::string BoxTexts(const std::function<void()>& read) {
    TBoxAnswerer boxes;
    read();
    std::string texts;
    for (const QString& text : boxes.Texts)
        texts += text.toStdString() + "\n";
    return texts;
}

// A small PDF of the program's writer, for the signer to read before it
// reaches the certificate.
void WriteSmallPdf(const std::string& path) {
    QPdfWriter writer(QString::fromStdString(path));
    QPainter painter(&writer);
    painter.drawText(100, 100, "A");
}

class OutsideFileBounds : public OutputWindowTest {
  protected:
    // The settings the settings file's reader loads into.
    TMySettings settings_;
};

struct TReaderCase {
    const char* what;
    // The name the sparse file has in the scratch folder.
    const char* file;
    uint64_t maxBytes;
    // Reads the file at the path as the program does; what the user is told.
    std::function<std::string(const std::string& path)> read;
    // The text is the engine's own (English, for a log), not a message.
    bool technical = false;
};

TEST_F(OutsideFileBounds, EveryReaderRefusesASparseFilePastItsBoundUnreadAndSaysWhy) {
    const std::string pdf = scratch_.Path("small.pdf");
    WriteSmallPdf(pdf);
    const std::unique_ptr<QWidget> backup =
        CreateRegisteredWindow("TBackupWnd", TestWindowServices());
    ASSERT_NE(backup, nullptr);
    const auto sendWith = [](const std::function<void(Emailer::TEmailer&)>& fill) {
        Emailer::TEmailer emailer;
        emailer.From = "biuro@example.com";
        emailer.Recipient = "klient@example.com";
        emailer.Host = "127.0.0.1";
        emailer.Port = 1;
        fill(emailer);
        TProgressWnd progress;
        return ThrownText([&] { emailer.Send(progress); });
    };
    const std::vector<TReaderCase> cases = {
        {"document translation at start-up", "user1.dlng", files::kLanguageFileMaxBytes,
         [](const std::string& path) {
             const int shell = GLS_GetActiveShell();
             translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
             const std::string told =
                 BoxTexts([&] { translation::LoadDocLang(translation::kLangUser1, path); });
             // The start-up goes on with the reference texts in its place.
             EXPECT_NE(GLS_GetActiveShell(), shell);
             EXPECT_FALSE(GLS_LngStr("HEAD", "Symbol").empty());
             GLS_ActivateShell(shell);
             return told;
         }},
        {"language file", "user2.dlng", files::kLanguageFileMaxBytes,
         [](const std::string& path) {
             const int shell = GLS_GetActiveShell();
             GLS_ActivateShell(GLS_CreateNewShell());
             const bool loaded = GLS_LoadShell(path);
             GLS_ActivateShell(shell);
             return loaded ? std::string() : GLS_GetLastError();
         },
         true},
        {"e-mail attachment", "invoice.pdf", files::kAttachmentMaxBytes,
         [&](const std::string& path) {
             return sendWith([&](Emailer::TEmailer& e) { e.AttachmentPaths = {path}; });
         }},
        {"trusted certificate of the mail server", "server.pem", files::kCertificateFileMaxBytes,
         [&](const std::string& path) {
             EXPECT_THROW(mail::ReadCertificateFile(path), mail::ECertificateFile);
             return sendWith([&](Emailer::TEmailer& e) { e.TrustedCertificateFile = path; });
         }},
        {"PKCS#12 file", "signer.p12", files::kPkcs12FileMaxBytes,
         [&](const std::string& path) {
             pdf::TSigningIdentity identity;
             EXPECT_EQ(pdf::LoadPkcs12(path, "", identity), pdf::TIdentityResult::TooLarge);
             TPDFSignatureParams params;
             params.InputFile = pdf;
             params.OutputFile = pdf;
             params.FieldName = "Signature";
             params.CertificateFile = path;
             return ThrownText([&] { SignPDF(params); });
         }},
        {"PDF to sign", "big.pdf", files::kPdfToSignMaxBytes,
         [](const std::string& path) {
             TPDFSignatureParams params;
             params.InputFile = path;
             params.OutputFile = path + ".signed";
             params.FieldName = "Signature";
             params.CertificateFile = "none.p12";
             return ThrownText([&] { SignPDF(params); });
         }},
        {"logo picture", "logo.png", files::kPictureFileMaxBytes,
         [](const std::string& path) {
             const QString name = QString::fromStdString(path);
             EXPECT_TRUE(imaging::TPicture::FromFile(name).IsNull());
             EXPECT_FALSE(imaging::PictureFileSize(name).isValid());
             return QString::fromStdU16String(
                        PictureFaultText(name, imaging::DiagnosePicture(name)))
                 .toStdString();
         }},
        {"CSV file to import", "customers.csv", files::kCsvFileMaxBytes,
         [](const std::string& path) {
             Dataexchange::TCsvExchangeUtility utility;
             utility.FieldSeparator = ';';
             utility.HeadingRow = true;
             const Dataexchange::TCsvExchangeItem& model =
                 *Dataexchange::CsvExchangeUtility()->GetItem(0);
             Dataexchange::TCsvExchangeItem* item = utility.AddItem(model.StoreId);
             item->QueryKind = model.QueryKind;
             item->ExportableColumns = model.ExportableColumns;
             item->AddColumn(422);
             return ThrownText([&] {
                 Dataexchange::TCsvFileImport(RealFileSystem(), TestDatabase().Server(), *item,
                                              path, [] {});
             });
         }},
        {"data file", "zm.dat", files::kDataFileMaxBytes,
         [this](const std::string& path) {
             EXPECT_FALSE(storage->FileHoldsImage(RealFileSystem(), path));
             Dbstorage::TArchiveInformation information;
             EXPECT_THROW(storage->ReadHeaderFromFile(RealFileSystem(), path, information),
                          EFileError);
             return ThrownText([&] { storage->LoadFromFile(RealFileSystem(), path); });
         }},
        {"backup to restore", "backup.bck", files::kDataFileMaxBytes,
         [&backup](const std::string& path) {
             QWidget* window = backup.get();
             window->findChild<QTabWidget*>("PGC")->setCurrentIndex(1);
             auto* source = window->findChild<QLineEdit*>("ESourceFile");
             source->clear();
             QTest::keyClicks(source, QString::fromStdString(path));
             return BoxTexts([&] { window->findChild<QPushButton*>("BRestore")->click(); });
         }},
        {"earlier version's data file", "legacy/customers.dat", files::kLegacyDataFileMaxBytes,
         [this](const std::string& path) {
             Legacy::TLegacyConverter converter{TestClock()};
             TToldQuestions questions;
             EXPECT_EQ(converter.Convert(RealFileSystem(),
                                         std::filesystem::path(path).parent_path().string(),
                                         questions, *storage),
                       Legacy::TConversionResult::Abandoned);
             return questions.Told.empty() ? std::string() : questions.Told.front();
         }},
        {"settings file", "zm.ini", files::kSettingsFileMaxBytes,
         [this](const std::string& path) {
             SetSettings(&settings_);
             EXPECT_EQ(path, MyApp()->GetDataDirectory() + MyApp()->GetSettingsFileName());
             return BoxTexts([&] { EXPECT_FALSE(LoadSettings(TestWindowServices())); });
         }},
        {"page of the user's guide", "Help/help_en.html", files::kHelpPageMaxBytes,
         [](const std::string& path) {
             EXPECT_EQ(HelpPagePath(), path);
             return BoxTexts([] { ShowHelp(); });
         }},
    };
    RegisterShellWindows(TestSteadyClock());
    for (const TReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = scratch_.Path(c.file);
        MakeSparse(path, c.maxBytes + 1);
        std::string told;
        uint64_t peak = 0;
        {
            TAllocationMeter meter;
            told = c.read(path);
            peak = meter.PeakBytes();
        }
        const std::string reason = c.technical ? "larger than " + std::to_string(c.maxBytes)
                                               : translation::TooLargeFileText(path, c.maxBytes);
        EXPECT_NE(told.find(path), std::string::npos) << told;
        EXPECT_NE(told.find(reason), std::string::npos) << told;
        // A few pieces of a megabyte at most, never the file.
        EXPECT_LT(peak, 8 * files::kMiB);
        std::filesystem::remove(path);
    }
}

}  // namespace
