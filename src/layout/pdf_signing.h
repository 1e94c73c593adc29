#pragma once

// Signing the PDF files the program wrote, with the certificate file and
// password the user gives (shell/services/document_output.h keeps them for
// the rest of the run). Signing a file in place replaces it atomically; no
// temporary output is ever left behind.

#include <ctime>
#include <stdexcept>
#include <string>

#include "shell/services/document_output.h"

// A signing that failed; what() is the translated reason (section PRINTING).
class ESignPDFError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The translated text (UTF-8) of a signing result code: SignPDFError_2 ...
// SignPDFError_14, any other code SignPDFError_Undefined. The texts of an
// expired or not yet valid certificate name certificateLimit, the date the
// signing time crossed, as a local YYYY-MM-DD; those of the certificate file
// name `certificateFile`, those of the PDF file `pdfFile`.
std::string SignPDFErrorText(int code, std::time_t certificateLimit = 0,
                             const std::string& certificateFile = {},
                             const std::string& pdfFile = {});

// Empty when `certificateFile` is a PKCS#12 file, the kind signing takes
// (looked at without its password); else why it is none, naming it: a
// missing file, no regular file, one far too large, or a file of another
// kind (a certificate without its key, any other file).
std::string CertificateFileProblem(const std::string& certificateFile);

// Signs params.InputFile into params.OutputFile (which may be the same file).
// Throws ESignPDFError with the reason when signing fails. Never logs or
// keeps the passwords.
void SignPDF(const TPDFSignatureParams& params);
