/*
 * Supplies the signing tests with PDFs, certificates and the tools that judge the results. The
 * work goes through RunCommand, which hands a line to the shell, so paths pass through Quote
 * first. TestCertificates builds a small CA, its certificates and an NSS database once per
 * process, and CheckSignatures points pdfsig at that database so the CA counts as trusted. PDFs
 * come either from Qt through WriteQtPdf or from hand-written objects through BuildPdf. Set-up
 * failures are mostly thrown as exceptions, since these helpers return values and run outside any
 * one test.
 */
#include "signing_fixtures.h"

#include <sys/wait.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pdftest {

int RunCommand(const std::string& command, std::string* output, bool withErrors) {
    // The redirection is added at the end of the line, so in a pipeline or a list it applies to
    // the last command only.
    std::FILE* pipe = ::popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run: " + command);
    std::string text;
    char buf[4096];
    std::size_t n = 0;
    // Reads until the command closes its output. Closing the pipe earlier could end a command that
    // is still writing.
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        text.append(buf, n);
    const int status = ::pclose(pipe);
    if (output)
        *output = text;
    // -1 stands for a command ended by a signal. A program that is not installed gives the shell's
    // 127, so it also counts as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Inside single quotes the shell takes everything literally except the quote itself. That one is
// written as close, escaped quote, reopen: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that is missing or cannot be opened gives an empty string and no error, so it looks the
// same as an empty file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// Names in the folder itself, subfolders included but not entered. A set makes two snapshots
// comparable whatever order the system lists them in.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelmora-pdf-XXXXXX").string();
    // mkdtemp replaces the six X in place with a unique ending, so pattern holds the real path
    // only after the call.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ignored;
    // The overload with an error code is used because a destructor must not throw; a folder that
    // cannot be removed is left behind.
    std::filesystem::remove_all(path_, ignored);
}

namespace {

void Must(const std::string& command) {
    std::string output;
    if (RunCommand(command, &output) != 0)
        throw std::runtime_error("command failed: " + command + "\n" + output);
}

TTestCertificates MakeCertificates(const std::string& dir) {
    // Gives a path quoted for the shell. File calls and the configuration file below use the plain
    // path, where quotes would become part of the name.
    const auto f = [&](const char* name) { return Quote(dir + "/" + name); };
    const std::string pass = " -passout pass:" + Quote(kPassword);
    Must(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj '/CN=Zelmora Test CA' "
        "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign "
        "-keyout " +
        f("ca.key") + " -out " + f("ca.crt"));
    // Marks the signer as an end certificate allowed to sign. The file is used again for the
    // certificates with fixed dates.
    WriteBytes(dir + "/signer.ext",
               "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation\n");
    // The common name given here is the one the signer tests look for in pdfsig's report.
    Must("openssl req -newkey rsa:2048 -nodes -subj '/CN=Jan Kowalski/O=Firma Testowa' -keyout " +
         f("signer.key") + " -out " + f("signer.csr"));
    Must("openssl x509 -req -days 30 -in " + f("signer.csr") + " -CA " + f("ca.crt") + " -CAkey " +
         f("ca.key") + " -CAcreateserial -extfile " + f("signer.ext") + " -out " + f("signer.crt"));
    // Ends in "-out", so a file name must follow directly. The underscore is there because export
    // is a C++ keyword.
    const std::string export_ = "openssl pkcs12 -export -inkey " + f("signer.key") + " -in " +
                                f("signer.crt") + " -certfile " + f("ca.crt") + " -out ";
    Must(export_ + f("modern.p12") + pass);
    Must(export_ + f("legacy.p12") + " -legacy" + pass);
    Must(export_ + f("3des.p12") + " -certpbe PBE-SHA1-3DES -keypbe PBE-SHA1-3DES -macalg sha1" +
         pass);
    Must(export_ + f("polish.p12") + " -passout pass:" + Quote(kPolishPassword));
    Must(export_ + f("nopass.p12") + " -passout pass:");
    Must("openssl pkcs12 -export -nokeys -in " + f("signer.crt") + " -out " + f("nokey.p12") +
         pass);
    Must("openssl pkcs12 -export -nocerts -inkey " + f("signer.key") + " -out " + f("nocert.p12") +
         pass);
    // A certificate for a key agreement key: loads fine, but cannot sign.
    Must("openssl genpkey -algorithm X25519 -out " + f("x25519.key"));
    Must("openssl pkey -in " + f("x25519.key") + " -pubout -out " + f("x25519.pub"));
    // An X25519 key cannot sign a request of its own, so the signer's request supplies the name
    // and -force_pubkey puts the other public key in its place.
    Must("openssl x509 -req -days 30 -in " + f("signer.csr") + " -CA " + f("ca.crt") + " -CAkey " +
         f("ca.key") + " -force_pubkey " + f("x25519.pub") + " -out " + f("x25519.crt"));
    Must("openssl pkcs12 -export -inkey " + f("x25519.key") + " -in " + f("x25519.crt") + " -out " +
         f("x25519.p12") + pass);
    // Certificates of fixed dates, issued by the same CA: one long expired,
    // one not valid for years, one valid from long ago for long ahead. Each
    // date is at noon UTC, so it is the same day in any European time zone.
    std::filesystem::create_directory(dir + "/issued");
    // openssl ca wants its database file to exist, even when nothing has been issued yet.
    WriteBytes(dir + "/index.txt", "");
    // All three certificates below are issued from one request and share its subject, which
    // openssl ca refuses unless unique_subject is no. Random serials save keeping a serial file.
    WriteBytes(dir + "/ca.cnf", "[ca]\ndefault_ca = test_ca\n[test_ca]\ndatabase = " + dir +
                                    "/index.txt\nnew_certs_dir = " + dir +
                                    "/issued\nrand_serial = yes\nunique_subject = no\n"
                                    "default_md = sha256\npolicy = any\n[any]\n"
                                    "commonName = supplied\norganizationName = optional\n");
    // Uses "openssl ca" because it takes an exact start and end. The dates are written as year,
    // month, day, hour, minute, second with two-digit years, so 250301120000Z is noon UTC on 1
    // March 2025.
    const auto issue = [&](const char* name, const char* from, const char* until) {
        const std::string crt = std::string(name) + ".crt";
        Must("openssl ca -batch -notext -config " + f("ca.cnf") + " -cert " + f("ca.crt") +
             " -keyfile " + f("ca.key") + " -in " + f("signer.csr") + " -extfile " +
             f("signer.ext") + " -startdate " + from + " -enddate " + until + " -out " +
             f(crt.c_str()));
        Must("openssl pkcs12 -export -inkey " + f("signer.key") + " -in " + f(crt.c_str()) +
             " -certfile " + f("ca.crt") + " -out " + f((std::string(name) + ".p12").c_str()) +
             pass);
    };
    // The end of this certificate and the start of the next are repeated as numbers in the error
    // tests; change them together.
    issue("expired", "200101120000Z", "250301120000Z");
    issue("notyet", "400101120000Z", "450101120000Z");
    issue("longlived", "200101120000Z", "400101120000Z");
    std::filesystem::create_directory(dir + "/nss");
    Must("certutil -N -d sql:" + f("nss") + " --empty-password");
    // The trust flags make the CA a trusted issuer. Without this entry pdfsig could still call a
    // signature valid but not its certificate trusted.
    Must("certutil -A -d sql:" + f("nss") + " -n 'Zelmora Test CA' -t CT,C,C -i " + f("ca.crt"));

    TTestCertificates c;
    c.Folder = dir;
    c.CaCertificate = dir + "/ca.crt";
    c.Modern = dir + "/modern.p12";
    c.Legacy = dir + "/legacy.p12";
    c.TripleDes = dir + "/3des.p12";
    c.PolishPassword = dir + "/polish.p12";
    c.NoPassword = dir + "/nopass.p12";
    c.NoKey = dir + "/nokey.p12";
    c.NoCertificate = dir + "/nocert.p12";
    c.CannotSign = dir + "/x25519.p12";
    c.Expired = dir + "/expired.p12";
    c.NotYetValid = dir + "/notyet.p12";
    c.LongLived = dir + "/longlived.p12";
    c.NssDatabase = "sql:" + dir + "/nss";
    return c;
}

void EnsureGuiApplication() {
    // Qt allows one application object per process, so one that already exists is used as it is.
    if (QGuiApplication::instance())
        return;
    // Writing a PDF needs no screen; run the same when started by hand.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv as long as the application lives, so they must not be
    // locals that vanish on return.
    static int argc = 1;
    static char name[] = "zelmora-pdf-tests";
    static char* argv[] = {name, nullptr};
    // Kept for the whole process: Qt's font database lives in it.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace

const TTestCertificates& TestCertificates() {
    // Declared before the certificates so that the folder exists when they are made. As a static
    // it is removed at process exit, not after a single test.
    static TTempDir folder;
    // Made on the first call only. If a command fails, the exception leaves this uninitialised and
    // the next call tries again.
    static const TTestCertificates certificates = MakeCertificates(folder.Path());
    return certificates;
}

std::string BuildPdf(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the number in "1 0 obj", as the
        // table requires.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Entry 0 is the head of the free list and belongs to the count, so three objects give "0 4".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f\r\n";
    for (std::size_t offset : offsets) {
        char entry[32];
        // An entry must be exactly 20 bytes, since readers find the nth one by multiplying: 10
        // digits, a space, 5 digits, a space, a letter and two end-of-line characters make 20.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string CheckSignatures(const std::string& path) {
    std::string output;
    // The exit code is ignored, as the callers judge the text. The first call may also create the
    // certificates.
    RunCommand("pdfsig -nssdir " + Quote(TestCertificates().NssDatabase) + " " + Quote(path),
               &output);
    return output;
}

QJsonObject QpdfObjects(const std::string& path) {
    std::string output;
    // A warning from qpdf gives a non-zero code too and ends in an empty object, so the callers
    // then find no objects at all.
    if (RunCommand("qpdf --json --json-key=qpdf " + Quote(path), &output, false) != 0)
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(output));
    // The "qpdf" array holds a header first and the objects second, keyed like "obj:4 0 R".
    return doc.object().value("qpdf").toArray().at(1).toObject();
}

void WriteQtPdf(const std::string& path, int pageCount) {
    EnsureGuiApplication();
    QPdfWriter writer(QString::fromStdString(path));
    writer.setTitle(QStringLiteral("Faktura VAT FV 1/2024"));
    QPainter painter(&writer);
    for (int page = 1; page <= pageCount; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(
            200, 400, QString::fromUtf8("Faktura VAT nr FV %1/2024 — zażółć gęślą jaźń").arg(page));
    }
    // end() completes the document, so the file must not be read before it returns.
    if (!painter.end())
        throw std::runtime_error("Qt could not write " + path);
}

}  // namespace pdftest
