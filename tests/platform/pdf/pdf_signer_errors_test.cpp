/*
 * Checks that pdf::SignFile refuses bad input with the right code and leaves the disk as it was.
 * Both tests walk a table, and each row gets a fresh folder with a good PDF and an old output
 * file. The row changes one thing, the folder's names are noted, the file is signed, and then the
 * code, the output and the names are compared. The first test spoils an input, a certificate or an
 * output path. The second moves the signing time around certificate dates and also checks the
 * limit handed back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/pdf/pdf_signer.h"
#include "platform/pdf/signing_identity.h"
#include "signing_fixtures.h"

namespace {

using pdftest::Quote;
using pdftest::TestCertificates;
using pdftest::TTempDir;

// ASSERT_EQ leaves only this function, so the lambda that called it goes on and may point
// InputFile at a file the command never made. The case then reports a second, misleading failure;
// the command output printed here is the one to read.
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
        // Runs after the good parameters are filled in, so it may change the files in the folder,
        // the parameters or both. A std::function is needed because some of the lambdas capture
        // certs.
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
             // InputFile already names in.pdf, so replacing the contents is enough and the
             // parameters stay as they are.
             pdftest::WriteBytes(d.File("in.pdf"), "Faktura VAT\n");
         }},
        {"empty input", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams&) {
             pdftest::WriteBytes(d.File("in.pdf"), "");
         }},
        {"truncated input", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams&) {
             // A PDF is read from its end, where startxref and the trailer stand. The first half
             // keeps a good header but loses both.
             const std::string pdf = pdftest::ReadBytes(d.File("in.pdf"));
             pdftest::WriteBytes(d.File("in.pdf"), pdf.substr(0, pdf.size() / 2));
         }},
        {"startxref pointing past the end", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams&) {
             std::string pdf = pdftest::ReadBytes(d.File("in.pdf"));
             // The last startxref is the one in force. Adding 10 skips the nine letters and the
             // line feed, so at is the first digit of the offset.
             const std::size_t at = pdf.rfind("startxref\n") + 10;
             // Only the digits up to the next line feed are replaced. They come after the objects
             // and the table, so the other offsets in the file stay right and this number is the
             // only damage.
             pdf.replace(at, pdf.find('\n', at) - at, "99999999");
             pdftest::WriteBytes(d.File("in.pdf"), pdf);
         }},
        {"cross-reference stream", pdf::kSignInputUnreadable,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             // Object streams can only be indexed by a cross-reference stream, so asking qpdf for
             // them yields a file without the classic table. It goes to a second name because qpdf
             // will not write over its own input.
             RunOrFail("qpdf --object-streams=generate " + Quote(d.File("in.pdf")) + " " +
                       Quote(d.File("xs.pdf")));
             p.InputFile = d.File("xs.pdf");
         }},
        {"encrypted input", pdf::kSignInputEncrypted,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             // The two words are the user and the owner password, and 256 is the key length. No
             // password is passed on to SignFile, which has to report the encryption itself.
             RunOrFail("qpdf --encrypt uzytkownik wlasciciel 256 -- " + Quote(d.File("in.pdf")) +
                       " " + Quote(d.File("enc.pdf")));
             p.InputFile = d.File("enc.pdf");
         }},
        {"encrypted input with cross-reference streams", pdf::kSignInputEncrypted,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             // This file has two grounds for refusal. Cross-reference streams alone give
             // kSignInputUnreadable, as in the case further up, so the expected code shows that
             // encryption must take precedence over them.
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
             // A well-formed PKCS#12 file that holds the private key alone, so it opens with the
             // usual password and fails only for want of a certificate.
             p.CertificateFile = certs.NoCertificate;
         }},
        {"wrong password", pdf::kSignCertificatePassword,
         [](const TTempDir&, pdf::TSignFileParams& p) { p.CertificatePassword = "tajne haslo"; }},
        {"wrong password for a legacy file", pdf::kSignCertificatePassword,
         [&](const TTempDir&, pdf::TSignFileParams& p) {
             // The legacy export is protected with other algorithms than the modern one, so a
             // wrong password must be told apart from a damaged file on that path too.
             p.CertificateFile = certs.Legacy;
             p.CertificatePassword = "";
         }},
        {"PEM certificate", pdf::kSignCertificateFormat,
         [&](const TTempDir&, pdf::TSignFileParams& p) {
             // The file holds a real certificate, but as PEM text and not as PKCS#12, so the code
             // must speak of the format and not of the password.
             p.CertificateFile = certs.CaCertificate;
         }},
        {"empty certificate file", pdf::kSignCertificateFormat,
         [](const TTempDir& d, pdf::TSignFileParams& p) {
             // Created inside the case's folder before the names are noted, so it does not count
             // as a leftover.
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
             // The folder exists before the names are noted and must still be there afterwards.
             // The check on out.pdf goes on as for the other cases, though nothing was aimed at
             // it.
             std::filesystem::create_directory(d.File("folder.pdf"));
             p.OutputFile = d.File("folder.pdf");
         }},
    };
    for (const auto& c : cases) {
        // A new folder for each case, because some cases overwrite in.pdf and would spoil the next
        // one.
        TTempDir dir;
        pdftest::WriteQtPdf(dir.File("in.pdf"));
        // Any text would do that a signer could not produce; finding it again proves the old
        // output was not touched.
        pdftest::WriteBytes(dir.File("out.pdf"), "poprzednia wersja");
        pdf::TSignFileParams p;
        p.InputFile = dir.File("in.pdf");
        p.OutputFile = dir.File("out.pdf");
        p.FieldName = "Digital signature";
        p.CertificateFile = certs.Modern;
        p.CertificatePassword = pdftest::kPassword;
        c.spoil(dir, p);
        // Must come after spoil, which may add files of its own such as xs.pdf or enc.pdf. Taken
        // earlier, the set would make those look like leftovers.
        const std::set<std::string> before = pdftest::FilesIn(dir.Path());

        EXPECT_EQ(pdf::SignFile(p), c.code) << c.name;

        // Reads out.pdf by name and not through p.OutputFile, since two cases send the output
        // elsewhere.
        EXPECT_EQ(pdftest::ReadBytes(dir.File("out.pdf")), "poprzednia wersja") << c.name;
        EXPECT_EQ(pdftest::FilesIn(dir.Path()), before) << c.name;
    }
}

// The certificate's dates are checked against the signing time the caller
// gives, to the second at both ends. The test signer's certificate is made at
// start-up for 30 days, so the times are set around its own dates.
TEST(PdfSignerErrors, SigningTimeMustLieWithinTheCertificateDates) {
    const auto& certs = TestCertificates();
    pdf::TSigningIdentity identity;
    // The dates read from this identity are the base of the table below, so the test stops here if
    // loading fails.
    ASSERT_EQ(pdf::LoadPkcs12(certs.Modern, pdftest::kPassword, identity),
              pdf::TIdentityResult::Ok);
    std::time_t notBefore = 0;
    std::time_t notAfter = 0;
    ASSERT_TRUE(pdf::CertificateValidity(identity, notBefore, notAfter));
    // The dates read are the ones openssl was asked for, not shifted by a time zone.
    constexpr std::time_t kDay = 24 * 60 * 60;
    // 30 * 86400 = 2592000 seconds, the span that "-days 30" asks for.
    EXPECT_EQ(notAfter - notBefore, 30 * kDay);
    EXPECT_LE(std::abs(notBefore - std::time(nullptr)), 2 * 60 * 60);

    // Fixed dates of the other test certificates, at noon UTC.
    constexpr std::time_t k20250301 = 1740830400;
    // Equal to the start date given to the certificate that is not yet valid, as the constant
    // above equals the end date of the expired one. If the dates in the fixtures change, these
    // numbers must follow.
    constexpr std::time_t k20400101 = 2209032000;
    const std::string& modern = certs.Modern;
    const struct {
        const char* name;
        // A reference is enough here: the strings belong to the object TestCertificates keeps for
        // the whole process.
        const std::string& certificate;
        std::time_t signingTime;  // 0: now
        int code;
        // On refusal this is the date that was broken: notAfter for an expired certificate,
        // notBefore for one not yet valid. For example, signing at notAfter + 1 must hand back
        // notAfter.
        std::time_t limit;  // what certificateLimit receives; 0: left alone
    } cases[] = {
        {"well within", modern, notBefore + kDay, pdf::kSignOk, 0},
        {"first second", modern, notBefore, pdf::kSignOk, 0},
        {"last second", modern, notAfter, pdf::kSignOk, 0},
        {"a second after the last", modern, notAfter + 1, pdf::kSignCertificateExpired, notAfter},
        {"long after", modern, notAfter + 400 * kDay, pdf::kSignCertificateExpired, notAfter},
        {"a second before the first", modern, notBefore - 1, pdf::kSignCertificateNotYetValid,
         notBefore},
        {"a day before", modern, notBefore - kDay, pdf::kSignCertificateNotYetValid, notBefore},
        {"expired now", certs.Expired, 0, pdf::kSignCertificateExpired, k20250301},
        {"expired, on its last second", certs.Expired, k20250301, pdf::kSignOk, 0},
        {"not yet valid now", certs.NotYetValid, 0, pdf::kSignCertificateNotYetValid, k20400101},
        {"not yet valid, on its first second", certs.NotYetValid, k20400101, pdf::kSignOk, 0},
        {"valid for long, now", certs.LongLived, 0, pdf::kSignOk, 0},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        pdftest::WriteQtPdf(dir.File("in.pdf"));
        const std::string input = pdftest::ReadBytes(dir.File("in.pdf"));
        pdftest::WriteBytes(dir.File("out.pdf"), "poprzednia wersja");
        pdf::TSignFileParams p;
        p.InputFile = dir.File("in.pdf");
        p.OutputFile = dir.File("out.pdf");
        p.FieldName = "Digital signature";
        p.CertificateFile = c.certificate;
        p.CertificatePassword = pdftest::kPassword;
        p.SigningTime = c.signingTime;
        const std::set<std::string> before = pdftest::FilesIn(dir.Path());
        // Starts at 0 so that a call which leaves it alone can be told from one that sets it.
        std::time_t limit = 0;

        EXPECT_EQ(pdf::SignFile(p, &limit), c.code) << c.name;

        EXPECT_EQ(limit, c.limit) << c.name;
        // Holds for success as well as refusal: out.pdf existed beforehand, so signing replaces a
        // file and adds no name.
        EXPECT_EQ(pdftest::FilesIn(dir.Path()), before) << c.name;
        EXPECT_EQ(pdftest::ReadBytes(dir.File("in.pdf")), input) << c.name;
        const std::string output = pdftest::ReadBytes(dir.File("out.pdf"));
        // After a refusal out.pdf still holds plain text, so the checks on a signed PDF below
        // would make no sense.
        if (c.code != pdf::kSignOk) {
            EXPECT_EQ(output, "poprzednia wersja") << c.name;
            continue;
        }
        // The signed file must begin with the input byte for byte, with the signature appended
        // behind it.
        EXPECT_EQ(output.compare(0, input.size(), input), 0) << c.name;
        const std::string report = pdftest::CheckSignatures(dir.File("out.pdf"));
        // Only the verdict on the signature is looked for; pdfsig reports on the certificate in a
        // separate line that is not checked here.
        EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos)
            << c.name << "\n"
            << report;
    }

    // Refused in place: the file is left as it was.
    TTempDir dir;
    pdftest::WriteQtPdf(dir.File("in.pdf"));
    const std::string input = pdftest::ReadBytes(dir.File("in.pdf"));
    pdf::TSignFileParams p;
    // With one path for both, a signer that opened its output before checking the dates would
    // destroy the input.
    p.InputFile = p.OutputFile = dir.File("in.pdf");
    p.FieldName = "Digital signature";
    p.CertificateFile = certs.Modern;
    p.CertificatePassword = pdftest::kPassword;
    p.SigningTime = notAfter + 1;
    EXPECT_EQ(pdf::SignFile(p), pdf::kSignCertificateExpired);
    EXPECT_EQ(pdftest::ReadBytes(dir.File("in.pdf")), input);
    EXPECT_EQ(pdftest::FilesIn(dir.Path()), std::set<std::string>{"in.pdf"});
}

}  // namespace
