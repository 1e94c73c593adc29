#include "platform/pdf/pdf_signer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "signing_fixtures.h"

namespace {

using pdftest::TestCertificates;

TEST(PdfSigner, Smoke) {
    pdftest::TTempDir dir;
    pdftest::WriteQtPdf(dir.File("in.pdf"));
    pdf::TSignFileParams p;
    p.InputFile = dir.File("in.pdf");
    p.OutputFile = dir.File("out.pdf");
    p.FieldName = "Digital signature";
    p.CertificateFile = TestCertificates().Modern;
    p.CertificatePassword = pdftest::kPassword;
    p.Reason = "Wystawienie faktury (zażółć)";
    p.Location = "Kraków";
    p.ContactInfo = "biuro@firma.pl";
    EXPECT_EQ(pdf::SignFile(p), pdf::kSignOk);
    std::string out;
    pdftest::RunCommand("pdfsig -nssdir " + TestCertificates().NssDatabase + " " + p.OutputFile, &out);
    std::cout << out;
    pdftest::RunCommand("qpdf --check " + p.OutputFile, &out);
    std::cout << out;
    std::filesystem::copy_file(p.OutputFile, "/tmp/qp30/signed.pdf", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
