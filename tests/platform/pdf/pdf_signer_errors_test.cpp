#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "platform/pdf/pdf_signer.h"
#include "signing_fixtures.h"

namespace {

using pdftest::Quote;
using pdftest::TestCertificates;
using pdftest::TTempDir;

void RunOrFail(const std::string& command) {
    std::string output;
    ASSERT_EQ(pdftest::RunCommand(command, &output), 0) << command << "\n" << output;
}

// Each case spoils one input of an otherwise good signing. The output file
// exists beforehand and must come through every failure unchanged, with no
// temporary file left beside it.
TEST(PdfSignerErrors, EachFailureHasItsCode) {
    const auto& certs = TestCertificates();
    const struct {
        const char* name;
        int code;
        std::function<void(const TTempDir&, pdf::TSignFileParams&)> spoil;
    } cases[] = {
        {"blank field name", pdf::kSignFieldNameBlank,
         [](const TTempDir&, pdf::TSignFileParams& p) { p.FieldName = " \t "; }},
        {"empty field name", pdf::kSignFieldNameBlank,
         [](const TTempDir&, pdf::TSignFileParams& p) { p.FieldName.clear(); }},
        {"missing input", pdf::kSignInputNotFound,
         [](const TTempDir& d, pdf::TSignFileParams& p) { p.InputFile = d.File("brak.pdf"); }},
        {"input in a missing folder", pdf::kSignInputNotFound,
         [](const TTempDir& d, pdf::TSignFileParams& p) { p.InputFile = d.File("brak/in.pdf"); }},
        {"input is a folder", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams& p) { p.InputFile = d.Path(); }},
        {"input is text", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams&) {
             pdftest::WriteBytes(d.File("in.pdf"), "Faktura VAT\n");
         }},
        {"empty input", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams&) {
             pdftest::WriteBytes(d.File("in.pdf"), "");
         }},
        {"truncated input", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams&) {
             const std::string pdf = pdftest::ReadBytes(d.File("in.pdf"));
             pdftest::WriteBytes(d.File("in.pdf"), pdf.substr(0, pdf.size() / 2));
         }},
        {"startxref pointing past the end", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams&) {
             std::string pdf = pdftest::ReadBytes(d.File("in.pdf"));
             const std::size_t at = pdf.rfind("startxref\n") + 10;
             pdf.replace(at, pdf.find('\n', at) - at, "99999999");
             pdftest::WriteBytes(d.File("in.pdf"), pdf);
         }},
        {"cross-reference stream", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             RunOrFail("qpdf --object-streams=generate " + Quote(d.File("in.pdf")) + " " +
                       Quote(d.File("xs.pdf")));
             p.InputFile = d.File("xs.pdf");
         }},
        {"encrypted input", pdf::kSignInputEncrypted,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             RunOrFail("qpdf --encrypt uzytkownik wlasciciel 256 -- " + Quote(d.File("in.pdf")) +
                       " " + Quote(d.File("enc.pdf")));
             p.InputFile = d.File("enc.pdf");
         }},
        {"encrypted input with cross-reference streams", pdf::kSignInputEncrypted,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             RunOrFail(
                 "qpdf --object-streams=generate --encrypt '' wlasciciel 128 --use-aes=y -- " +
                 Quote(d.File("in.pdf")) + " " + Quote(d.File("enc.pdf")));
             p.InputFile = d.File("enc.pdf");
         }},
        {"missing certificate", pdf::kSignCertificateNotFound,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             p.CertificateFile = d.File("brak.p12");
         }},
        {"certificate without a certificate", pdf::kSignCertificateInvalid,
         [&](const TTempDir&, pdf::TSignFileParams& p) {
             p.CertificateFile = certs.NoCertificate;
         }},
        {"wrong password", pdf::kSignCertificatePassword,
         [](const TTempDir&, pdf::TSignFileParams& p) { p.CertificatePassword = "tajne haslo"; }},
        {"wrong password for a legacy file", pdf::kSignCertificatePassword,
         [&](const TTempDir&, pdf::TSignFileParams& p) {
             p.CertificateFile = certs.Legacy;
             p.CertificatePassword = "";
         }},
        {"PEM certificate", pdf::kSignCertificateFormat,
         [&](const TTempDir&, pdf::TSignFileParams& p) {
             p.CertificateFile = certs.CaCertificate;
         }},
        {"empty certificate file", pdf::kSignCertificateFormat,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             pdftest::WriteBytes(d.File("pusty.p12"), "");
             p.CertificateFile = d.File("pusty.p12");
         }},
        {"no private key", pdf::kSignNoPrivateKey,
         [&](const TTempDir&, pdf::TSignFileParams& p) { p.CertificateFile = certs.NoKey; }},
        {"key that cannot sign", pdf::kSignFailed,
         [&](const TTempDir&, pdf::TSignFileParams& p) { p.CertificateFile = certs.CannotSign; }},
        {"output folder missing", pdf::kSignOutputNotWritten,
         [](const TTempDir& d, pdf::TSignFileParams& p) { p.OutputFile = d.File("brak/out.pdf"); }},
        {"output is a folder", pdf::kSignOutputNotWritten,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             std::filesystem::create_directory(d.File("folder.pdf"));
             p.OutputFile = d.File("folder.pdf");
         }},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        pdftest::WriteQtPdf(dir.File("in.pdf"));
        pdftest::WriteBytes(dir.File("out.pdf"), "poprzednia wersja");
        pdf::TSignFileParams p;
        p.InputFile = dir.File("in.pdf");
        p.OutputFile = dir.File("out.pdf");
        p.FieldName = "Digital signature";
        p.CertificateFile = certs.Modern;
        p.CertificatePassword = pdftest::kPassword;
        c.spoil(dir, p);
        const std::set<std::string> before = pdftest::FilesIn(dir.Path());

        EXPECT_EQ(pdf::SignFile(p), c.code) << c.name;

        EXPECT_EQ(pdftest::ReadBytes(dir.File("out.pdf")), "poprzednia wersja") << c.name;
        EXPECT_EQ(pdftest::FilesIn(dir.Path()), before) << c.name;
    }
}

}  // namespace
