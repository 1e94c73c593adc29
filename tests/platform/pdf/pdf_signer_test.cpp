/*
 * Signs PDFs with pdf::SignFile and has independent tools judge the result: pdfsig for the
 * signatures, qpdf for the structure. Most tests build a PDF in a temporary folder, take good
 * parameters from Params, change what they are about and sign. The signed file is then read as
 * pdfsig's report, as qpdf's JSON or as raw bytes. A rule that runs through several tests is that
 * the input stays an unchanged prefix of the output, so earlier signatures keep covering what they
 * signed.
 */
#include "platform/pdf/pdf_signer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "signing_fixtures.h"

namespace {

using pdftest::CheckSignatures;
using pdftest::QpdfObjects;
using pdftest::ReadBytes;
using pdftest::TestCertificates;
using pdftest::TTempDir;

const char* const kValid = "Signature Validation: Signature is Valid.";
const char* const kTrusted = "Certificate Validation: Certificate is Trusted.";

// Good parameters for a signing that should succeed; tests alter single fields afterwards. The
// reason holds parentheses and Polish letters, which would break a text written into the PDF as a
// plain literal string. SigningTime is not set here.
pdf::TSignFileParams Params(const std::string& input, const std::string& output) {
    pdf::TSignFileParams p;
    p.InputFile = input;
    p.OutputFile = output;
    p.FieldName = "Digital signature";
    p.CertificateFile = TestCertificates().Modern;
    p.CertificatePassword = pdftest::kPassword;
    p.Reason = "Wystawienie faktury (zażółć gęślą jaźń)";
    p.Location = "Kraków";
    p.ContactInfo = "biuro@firma.pl";
    return p;
}

// The values of every object of the given /Type, as qpdf decodes them.
std::vector<QJsonObject> ObjectsOfType(const QJsonObject& objects, const QString& type) {
    std::vector<QJsonObject> found;
    for (const QJsonValue& object : objects) {
        // qpdf wraps a plain object as {"value": ...} and a stream as {"stream": ...}. A missing
        // key gives an empty object in Qt, so streams fall through the comparison below without a
        // special case.
        const QJsonObject value = object.toObject().value("value").toObject();
        if (value.value("/Type").toString() == type)
            found.push_back(value);
    }
    return found;
}

// The annotations of the document's only page.
int AnnotationsOfOnlyPage(const QJsonObject& objects) {
    const std::vector<QJsonObject> pages = ObjectsOfType(objects, "/Page");
    // -1 can never equal an expected count, so a document with no page or several fails the
    // caller's comparison.
    if (pages.size() != 1)
        return -1;
    // A direct array comes out of qpdf as a JSON array, a reference as a string. "4 0 R" is looked
    // up under the key "obj:4 0 R".
    QJsonValue annots = pages[0].value("/Annots");
    if (annots.isString())  // an indirect array: "4 0 R"
        annots = objects.value("obj:" + annots.toString()).toObject().value("value");
    // A page without /Annots gives an undefined value, which turns into an empty array and a count
    // of 0.
    return static_cast<int>(annots.toArray().size());
}

// pdfsig finds the newest signature valid and its certificate trusted.
void ExpectValidAndTrusted(const std::string& path, const std::string& context = "") {
    const std::string report = CheckSignatures(path);
    // pdfsig lists the signatures in order, so searching from the last heading looks at the newest
    // one only. Without that start position, a valid older signature would hide a broken new one.
    const std::size_t last = report.rfind("Signature #");
    ASSERT_NE(last, std::string::npos) << context << report;
    EXPECT_NE(report.find(kValid, last), std::string::npos) << context << report;
    EXPECT_NE(report.find(kTrusted, last), std::string::npos) << context << report;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The basic case, checked from three sides: what pdfsig reports, which bytes changed, and what the
// signature dictionary holds.
TEST(PdfSigner, SignedQtPdfIsValidAndAppendsToTheOriginal) {
    TTempDir dir;
    pdftest::WriteQtPdf(dir.File("faktura.pdf"));
    const std::string original = ReadBytes(dir.File("faktura.pdf"));
    const pdf::TSignFileParams p = Params(dir.File("faktura.pdf"), dir.File("podpisana.pdf"));

    ASSERT_EQ(pdf::SignFile(p), pdf::kSignOk);

    ExpectValidAndTrusted(p.OutputFile);
    const std::string report = CheckSignatures(p.OutputFile);
    EXPECT_EQ(Count(report, "Signature #"), 1) << report;
    // pdfsig prints this only when the byte range reaches the end of the file, so nothing may be
    // written behind the signed part.
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
    EXPECT_NE(report.find("Signature Field Name: Digital signature"), std::string::npos);
    EXPECT_NE(report.find("Signing Hash Algorithm: SHA-256"), std::string::npos);
    EXPECT_NE(report.find("Signer Certificate Common Name: Jan Kowalski"), std::string::npos);
    // qpdf returns 0 only when it finds neither errors nor warnings, so even a table it could
    // repair fails here.
    EXPECT_EQ(pdftest::RunCommand("qpdf --check " + pdftest::Quote(p.OutputFile)), 0);

    const std::string signedBytes = ReadBytes(p.OutputFile);
    EXPECT_EQ(ReadBytes(p.InputFile), original);
    // Stops the test if nothing was appended; the prefix comparison below would pass for an
    // unchanged copy.
    ASSERT_GT(signedBytes.size(), original.size());
    EXPECT_EQ(signedBytes.compare(0, original.size(), original), 0);

    const std::vector<QJsonObject> sigs = ObjectsOfType(QpdfObjects(p.OutputFile), "/Sig");
    ASSERT_EQ(sigs.size(), 1u);
    // The "u:" is not part of the PDF. qpdf puts it before a text string in its JSON to mark it as
    // Unicode; names such as /Adobe.PPKLite come without it.
    EXPECT_EQ(sigs[0].value("/Reason").toString(),
              QString::fromUtf8("u:Wystawienie faktury (zażółć gęślą jaźń)"));
    EXPECT_EQ(sigs[0].value("/Location").toString(), QString::fromUtf8("u:Kraków"));
    EXPECT_EQ(sigs[0].value("/ContactInfo").toString(), "u:biuro@firma.pl");
    EXPECT_EQ(sigs[0].value("/Filter").toString(), "/Adobe.PPKLite");
    EXPECT_EQ(sigs[0].value("/SubFilter").toString(), "/adbe.pkcs7.detached");
}

// The exact bytes of the update: the byte range leaves out the placeholder and
// nothing else, the date carries the zone, empty texts are left out.
TEST(PdfSigner, UpdateLayout) {
    TTempDir dir;
    pdftest::WriteQtPdf(dir.File("in.pdf"));
    const std::string original = ReadBytes(dir.File("in.pdf"));
    pdf::TSignFileParams p = Params(dir.File("in.pdf"), dir.File("out.pdf"));
    p.ContactInfo.clear();
    // The signing time below lies in 2024, before the modern certificate begins, and SignFile
    // would refuse it. The long-lived one runs from 2020 to 2040.
    p.CertificateFile = pdftest::TestCertificates().LongLived;
    p.SigningTime = 1709247599;  // 2024-02-29 22:59:59 UTC
    const char* oldTz = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "Europe/Warsaw", 1);
    tzset();
    // The result is kept and asserted only after the zone is restored. An ASSERT here would leave
    // the function at once and let the later tests run in Warsaw time.
    const int result = pdf::SignFile(p);
    oldTz ? setenv("TZ", savedTz.c_str(), 1) : unsetenv("TZ");
    // The C library keeps its own copy of the zone, so changing the variable needs a tzset each
    // time.
    tzset();
    ASSERT_EQ(result, pdf::kSignOk);

    const std::string out = ReadBytes(p.OutputFile);
    // Only the appended update. Positions found in tail need original.size() added to become
    // positions in the file.
    const std::string tail = out.substr(original.size());
    const std::string head = "/ByteRange [";
    const std::size_t range = tail.find(head);
    ASSERT_NE(range, std::string::npos);
    // The numbers stand in a field 40 characters wide, filled up with spaces. Its fixed width lets
    // the values be written in without moving any byte they describe.
    const std::string numbers = tail.substr(range + head.size(), 40);
    EXPECT_EQ(tail.substr(range + head.size() + 40, 13), "] /Contents <");
    // The matches point into numbers, so that string has to be a named one that outlives them.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(numbers, m, std::regex(R"(0 (\d+) (\d+) (\d+) *)"))) << numbers;
    // The range reads "0 a b c": the first signed part runs from 0 for a bytes, the second starts
    // at b and runs for c bytes. The gap from a to b is left out.
    const std::size_t a = std::stoul(m[1]);
    const std::size_t b = std::stoul(m[2]);
    const std::size_t c = std::stoul(m[3]);
    // "] /Contents <" has 13 characters, so the opening bracket stands 12 after the end of the
    // 40-character field. The gap must begin exactly on it.
    EXPECT_EQ(a, original.size() + range + head.size() + 40 + 12);
    // 16384 bytes of signature take 32768 hex digits; the two angle brackets make it 32770.
    EXPECT_EQ(b - a, 2u * 16384 + 2);
    // The second part must end with the file, or trailing bytes would be unsigned.
    EXPECT_EQ(b + c, out.size());
    EXPECT_EQ(out[a], '<');
    EXPECT_EQ(out[b - 1], '>');
    // DER starts with a SEQUENCE; the unused rest of the placeholder stays zero.
    const std::string hex = out.substr(a + 1, b - a - 2);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(hex.substr(0, 2), "30");
    EXPECT_EQ(hex.substr(hex.size() - 64), std::string(64, '0'));
    // 22:59:59 UTC is 23:59:59 in Warsaw, which is one hour ahead in winter.
    EXPECT_NE(tail.find("/M (D:20240229235959+01'00')"), std::string::npos);
    EXPECT_NE(tail.find("/Location <FEFF004B00720061006B00F30077>"), std::string::npos);
    EXPECT_EQ(tail.find("/ContactInfo"), std::string::npos);
    // 132 is 128 + 4, the Locked and Print flags of an annotation. The empty rectangle makes the
    // signature invisible, and FEFF0044 opens the UTF-16 form of "Digital signature".
    EXPECT_TRUE(std::regex_search(
        tail,
        std::regex(
            R"(/Type /Annot /Subtype /Widget /FT /Sig /F 132 /Rect \[0 0 0 0\] /T <FEFF0044)")));
    // 1 + 2: the document holds signatures, and it may only be extended by appending.
    EXPECT_NE(tail.find("/SigFlags 3"), std::string::npos);
    // stoul skips the line feed after the nine letters and stops at the one after the digits. The
    // new trailer has to link back to this table, or the original objects could not be found.
    const std::size_t oldStartXref = std::stoul(original.substr(original.rfind("startxref") + 9));
    EXPECT_NE(tail.find("/Prev " + std::to_string(oldStartXref) + " >>"), std::string::npos);
    EXPECT_EQ(tail.substr(tail.size() - 7), "\n%%EOF\n");
}

// Certificates exported by older programs use RC2 or 3DES; passwords may hold
// Polish letters or be empty.
TEST(PdfSigner, EveryCertificateFormSigns) {
    const auto& certs = TestCertificates();
    const struct {
        const char* name;
        std::string file;
        std::string password;
    } cases[] = {
        {"legacy RC2", certs.Legacy, pdftest::kPassword},
        {"3DES", certs.TripleDes, pdftest::kPassword},
        {"Polish password", certs.PolishPassword, pdftest::kPolishPassword},
        {"empty password", certs.NoPassword, ""},
    };
    // One folder serves all cases: the input is only read, and each signing replaces out.pdf.
    TTempDir dir;
    pdftest::WriteQtPdf(dir.File("in.pdf"));
    for (const auto& c : cases) {
        pdf::TSignFileParams p = Params(dir.File("in.pdf"), dir.File("out.pdf"));
        p.CertificateFile = c.file;
        p.CertificatePassword = c.password;
        ASSERT_EQ(pdf::SignFile(p), pdf::kSignOk) << c.name;
        ExpectValidAndTrusted(p.OutputFile, c.name);
    }
}

TEST(PdfSigner, SignsInPlace) {
    TTempDir dir;
    pdftest::WriteQtPdf(dir.File("FV 1_2024.pdf"));
    // Read before signing, since input and output are one file here. The space in the name also
    // tests the quoting of the commands.
    const std::string original = ReadBytes(dir.File("FV 1_2024.pdf"));
    const pdf::TSignFileParams p = Params(dir.File("FV 1_2024.pdf"), dir.File("FV 1_2024.pdf"));

    ASSERT_EQ(pdf::SignFile(p), pdf::kSignOk);

    const std::string signedBytes = ReadBytes(p.OutputFile);
    EXPECT_EQ(signedBytes.compare(0, original.size(), original), 0);
    EXPECT_GT(signedBytes.size(), original.size());
    ExpectValidAndTrusted(p.OutputFile);
    EXPECT_EQ(pdftest::FilesIn(dir.Path()), std::set<std::string>{"FV 1_2024.pdf"});
}

// A second signature goes into a second field (a repeated name gets a
// number), and the first still covers what it signed.
TEST(PdfSigner, SecondSignatureOnATwoPageDocument) {
    TTempDir dir;
    pdftest::WriteQtPdf(dir.File("in.pdf"), 2);
    ASSERT_EQ(pdf::SignFile(Params(dir.File("in.pdf"), dir.File("once.pdf"))), pdf::kSignOk);
    pdf::TSignFileParams p = Params(dir.File("once.pdf"), dir.File("twice.pdf"));
    // The same signer in another container, so both signatures lead to the same certificate.
    p.CertificateFile = TestCertificates().Legacy;
    ASSERT_EQ(pdf::SignFile(p), pdf::kSignOk);

    const std::string report = CheckSignatures(p.OutputFile);
    // Counts across the whole report, because ExpectValidAndTrusted would look at the newest
    // signature only.
    EXPECT_EQ(Count(report, kValid), 2) << report;
    // Only the second signature reaches the end of the file. The first still covers its own
    // revision, which is now a part of it.
    EXPECT_EQ(Count(report, "Total document signed"), 1) << report;
    EXPECT_NE(report.find("Signature Field Name: Digital signature 2"), std::string::npos)
        << report;
    EXPECT_EQ(pdftest::RunCommand("qpdf --check " + pdftest::Quote(p.OutputFile)), 0);

    // Both widgets sit on the first page; the second page has none.
    std::string form;
    // Standard error is left out so that no warning gets mixed into the JSON text.
    pdftest::RunCommand("qpdf --json --json-key=acroform " + pdftest::Quote(p.OutputFile), &form,
                        false);
    EXPECT_EQ(Count(form, "\"pageposfrom1\": 1"), 2) << form;
    EXPECT_EQ(Count(form, "\"pageposfrom1\": 2"), 0) << form;
}

// Page trees and forms as other writers lay them out: an indirect annotation
// array that already holds a link, pages nested one level, a form written
// into the catalog, a file whose last line has no end of line.
TEST(PdfSigner, ExtendsOtherStructures) {
    // Left open on purpose: a case adds its own entries and the closing brackets.
    const std::string page =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> ";
    const struct {
        const char* name;
        // BuildPdf numbers these from 1 in the order given, so "4 0 R" means the fourth string.
        // The first has to be the catalog, which the trailer names as the root.
        std::vector<std::string> objects;
        // Counts the new signature widget with what was there before: a link and the widget make
        // 2.
        int annotations;  // on the first page after signing
        bool cutLastEndOfLine = false;
    } cases[] = {
        {"indirect annotation array",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
          page + "/Annots 4 0 R >>", "[5 0 R]",
          "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Border [0 0 0] >>"},
         2},
        {"nested page tree",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
          "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 >>",
          "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 595 842] /Resources << >> >>"},
         1},
        {"form inside the catalog",
         {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] /DA (/Helv 0 Tf 0 g) >> >>",
          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page + "/Annots [] >>"},
         1},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        std::string input = pdftest::BuildPdf(c.objects);
        if (c.cutLastEndOfLine)
            input.pop_back();
        pdftest::WriteBytes(dir.File("in.pdf"), input);
        ASSERT_EQ(pdf::SignFile(Params(dir.File("in.pdf"), dir.File("out.pdf"))), pdf::kSignOk)
            << c.name;
        std::string check;
        EXPECT_EQ(
            pdftest::RunCommand("qpdf --check " + pdftest::Quote(dir.File("out.pdf")), &check), 0)
            << c.name << check;
        ExpectValidAndTrusted(dir.File("out.pdf"), c.name);
        const std::string out = ReadBytes(dir.File("out.pdf"));
        // Holds for the indirect array too: it has to be extended by a newer version of the object
        // in the update, not by editing the old one.
        EXPECT_EQ(out.compare(0, input.size(), input), 0) << c.name;
        // The update starts on a line of its own.
        EXPECT_TRUE(out[input.size()] == '\n' || input.back() == '\n') << c.name;
        // Uses the objects as qpdf resolves them after the update, so a lost link or a widget
        // missing from the page changes the number.
        EXPECT_EQ(AnnotationsOfOnlyPage(QpdfObjects(dir.File("out.pdf"))), c.annotations) << c.name;
    }
}

}  // namespace
