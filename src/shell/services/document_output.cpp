/*
 * Gives the default behaviour of an output that overrides only the pure virtual methods, with free
 * helpers for PDF parameters, the sheet and secrets.
 */
#include "shell/services/document_output.h"

#include <string.h>

#include <QPageLayout>
#include <QPrinter>
#include <cmath>

void TDocumentOutput::InitTableScriptParams(TTableScriptParams& params) {
    InitTableScriptDefaults(params);
    if (params.Kind != tsDocRender)
        return;
    const QRectF page = Printer()->pageLayout().paintRect(QPageLayout::Millimeter);
    // Unless both sides are positive the defaults stay; otherwise a width of 190.6 mm becomes 191.
    if (page.width() > 0 && page.height() > 0) {
        params.PageWidthMm = static_cast<int32_t>(std::lround(page.width()));
        params.PageHeightMm = static_cast<int32_t>(std::lround(page.height()));
    }
}

bool TDocumentOutput::HasPrinter() {
    return true;
}

const TPrinterPage& TDocumentOutput::Sheet() const {
    return A4Sheet();
}

const TPrinterPage& OutputSheet(const TDocumentOutput* output) {
    return output != nullptr ? output->Sheet() : A4Sheet();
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

void WipeSecret(std::string& secret) {
    // explicit_bzero is not optimised away as a plain memset may be. It has to come before
    // clear(), which makes size() 0 and would leave nothing to overwrite.
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
}
