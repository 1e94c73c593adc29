#include <benchmark/benchmark.h>

#include "platform/pdf/pdf_signer.h"
#include "signing_fixtures.h"

namespace {

// Signing one invoice page: reading the PDF, opening the certificate file,
// the update, the signature and the durable write (fsync included).
void BM_SignOnePagePdf(benchmark::State& state) {
    const pdftest::TTempDir dir;
    pdftest::WriteQtPdf(dir.File("faktura.pdf"));
    pdf::TSignFileParams p;
    p.InputFile = dir.File("faktura.pdf");
    p.OutputFile = dir.File("podpisana.pdf");
    p.FieldName = "Digital signature";
    p.CertificateFile = state.range(0) == 0 ? pdftest::TestCertificates().Modern
                                            : pdftest::TestCertificates().Legacy;
    p.CertificatePassword = pdftest::kPassword;
    p.Reason = "Wystawienie faktury";
    p.Location = "Kraków";
    for (auto _ : state) {
        if (pdf::SignFile(p) != pdf::kSignOk) {
            state.SkipWithError("signing failed");
            break;
        }
    }
}
BENCHMARK(BM_SignOnePagePdf)->Arg(0)->Arg(1)->ArgName("legacy")->Unit(benchmark::kMillisecond);

}  // namespace
