#include "shell/services/document_output.h"

#include <string.h>

#include <QPageLayout>
#include <QPrinter>
#include <cmath>

#include <utility>

#include "platform/context/application_context.h"

namespace {

std::shared_ptr<TDocumentOutput>& RegisteredDocumentOutput() {
    struct TPart {
        std::shared_ptr<TDocumentOutput> output{};
    };
    std::shared_ptr<TDocumentOutput>& output = ApplicationContext().Part<TPart>().output;
    return output;
}

}  // namespace

void TDocumentOutput::InitTableScriptParams(TTableScriptParams& params) {
    InitTableScriptDefaults(params);
    if (params.Kind != tsDocRender)
        return;
    const QRectF page = Printer()->pageLayout().paintRect(QPageLayout::Millimeter);
    if (page.width() > 0 && page.height() > 0) {
        params.PageWidthMm = static_cast<int32_t>(std::lround(page.width()));
        params.PageHeightMm = static_cast<int32_t>(std::lround(page.height()));
    }
}

bool TDocumentOutput::MakeTableScript(TTableScriptParams& /*params*/) {
    return false;
}

void TDocumentOutput::SetPdfPreviewPageSizeMm(int /*widthMm*/, int /*heightMm*/) {}

std::string TDocumentOutput::SigningCertificateProblem(const std::string& /*certificateFile*/) {
    return {};
}

void InitPDFParams(TPDFParams& params) {
    params = TPDFParams();
}

TDocumentOutput* DocumentOutput() {
    return RegisteredDocumentOutput().get();
}

std::shared_ptr<TDocumentOutput> SetDocumentOutput(std::shared_ptr<TDocumentOutput> output) {
    return std::exchange(RegisteredDocumentOutput(), std::move(output));
}

std::string& PDFCertificateFile() {
    struct TPart {
        std::string file{};
    };
    std::string& file = ApplicationContext().Part<TPart>().file;
    return file;
}

std::string& PDFCertificatePassword() {
    struct TPart {
        std::string password{};
    };
    std::string& password = ApplicationContext().Part<TPart>().password;
    return password;
}

void WipeSecret(std::string& secret) {
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
}
