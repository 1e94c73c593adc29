/*
 * Puts the PDF buttons on the report file dialog and moves font, margin and page values between
 * the settings and the two dialogs those buttons open. Both buttons take the same path: load the
 * values from ReportSettings, run the dialog modally, store them back only when it ends with 1.
 * The load and store steps are virtual, so the sales dialog swaps in its own format values while
 * the button handlers stay in the base class.
 */
#include "lists/reports/pdf_report_wnd.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "lists/reports/pdf_export_params_wnd.h"
#include "lists/reports/print_report_format_wnd.h"
#include "shell/services/error_reasons.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/named_controls.h"

TPdfReportWnd::TPdfReportWnd(TPrintReportFormatWnd* format, TPdfExportParamsWnd* params,
                             QWidget* parent)
    : TFileReportWnd("pdf", {TFileKind::Pdf, TFileKind::All}, parent),
      FFormat(format),
      FParams(params) {
    setObjectName("PdfReportWnd");
    setWindowTitle(QString::fromUtf8("Zapisz raport jako PDF"));
    BParams = MakeButton(ButtonsPanel, "BParams", "Ustawienia...");
    BFormat = MakeButton(ButtonsPanel, "BFormat", "Format...");
    BPreview = MakeButton(ButtonsPanel, "BPreview", "Podgląd...");
    // Positions count the stretch: with BParams at 0 and BFormat at 1 the stretch moves to 2 and
    // BSave to 3, so BPreview inserted at 3 pushes BSave to 4.
    ButtonRow->insertWidget(0, BParams);
    ButtonRow->insertWidget(1, BFormat);
    ButtonRow->insertWidget(3, BPreview);  // after the stretch, before BSave
    // BSave's own connection (done(1)) runs after this one.
    connect(BSave, &QPushButton::clicked, this, [this] { PreviewRequested = 0; });
    connect(BPreview, &QPushButton::clicked, this, [this] {
        // Both buttons write the flag because the window is kept: a 1 from an earlier preview
        // would otherwise turn the next save into a preview.
        PreviewRequested = 1;
        done(1);
    });
    connect(BFormat, &QPushButton::clicked, this, [this] {
        // The virtual methods are called at click time, so a derived window's overrides run. They
        // dereference FFormat, which RunFormatDialog has checked for null before it calls them.
        RunFormatDialog(
            FFormat, [this] { LoadFormatWindow(); }, [this] { StoreFormatWindow(); });
    });
    connect(BParams, &QPushButton::clicked, this, [this] { BParamsClick(); });
}

void TPdfReportWnd::LoadFormatWindow() {
    LoadListReportFormat(*FFormat, ReportSettings());
}

void TPdfReportWnd::StoreFormatWindow() {
    StoreListReportFormat(*FFormat, ReportSettings());
}

// Not overridden by the sales and document dialogs, so all three load and store the same PDF page
// values.
void TPdfReportWnd::LoadParamsWindow() {
    const TMySettings& settings = ReportSettings();
    FParams->Landscape = settings.PdfReportLandscape;
    FParams->Resolution = settings.PdfReportResolution;
    FParams->PaperWidthMm = settings.PdfReportPaperWidth;
    FParams->PaperHeightMm = settings.PdfReportPaperHeight;
}

void TPdfReportWnd::StoreParamsWindow() {
    TMySettings& settings = ReportSettings();
    settings.PdfReportLandscape = FParams->Landscape;
    settings.PdfReportResolution = FParams->Resolution;
    settings.PdfReportPaperWidth = FParams->PaperWidthMm;
    settings.PdfReportPaperHeight = FParams->PaperHeightMm;
}

void TPdfReportWnd::BParamsClick() {
    try {
        // Must come before LoadParamsWindow, which dereferences FParams.
        if (FParams == nullptr)
            return;
        LoadParamsWindow();
        if (ExecOver(*FParams, this) == 1)
            StoreParamsWindow();
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromStdString(ReasonOfError(e)));
    }
}

TPdfSalesReportWnd::TPdfSalesReportWnd(TPrintReportFormatWnd* format, TPdfExportParamsWnd* params,
                                       QWidget* parent)
    : TPdfReportWnd(format, params, parent) {
    setObjectName("PdfSalesReportWnd");
}

void TPdfSalesReportWnd::LoadFormatWindow() {
    LoadSalesReportFormat(*FormatWnd(), ReportSettings());
}

void TPdfSalesReportWnd::StoreFormatWindow() {
    StoreSalesReportFormat(*FormatWnd(), ReportSettings());
}

TDocumentsPdfReportWnd::TDocumentsPdfReportWnd(TPrintReportFormatWnd* format,
                                               TPdfExportParamsWnd* params, QWidget* parent)
    : TPdfReportWnd(format, params, parent) {
    setObjectName("DocumentsPdfReportWnd");
    setWindowTitle(QString::fromUtf8("Zapisz raport PDF"));
    // AddSummary reads this box without a null check, so it has to be created here.
    CBSummary = AddSummaryCheckBox(*this);
}

bool TDocumentsPdfReportWnd::AddSummary() const {
    return CBSummary->isChecked();
}
