#pragma once

// The PDF report dialogs: the list windows' TPdfReportWnd (section
// PDFREPORTWND), the sales register's TPdfSalesReportWnd (the sales-register
// format values and an amounts summary) and the document lists'
// TDocumentsPdfReportWnd (an amounts summary on request). Besides the file
// dialog's choices they open the format dialog (font, margins) and the page
// settings dialog, and the user confirms either by saving at once or by
// previewing first. The PDF page values of the settings SetReportSettings
// handed (TMySettings::PdfReportLandscape ...) are loaded into the page
// settings dialog and stored back after its OK. One kept
// instance each (window registry). GUI thread only.

#include <cstdint>

#include "lists/reports/export_report_wnd.h"

class TPdfExportParamsWnd;

class TPdfReportWnd : public TFileReportWnd, public TPdfReportDialog {
    Q_OBJECT

  public:
    // `format` is the font and margin dialog of BFormat, `params` the page
    // settings dialog of BParams; not owned, either may be null (its button
    // then does nothing).
    explicit TPdfReportWnd(TPrintReportFormatWnd* format = nullptr,
                           TPdfExportParamsWnd* params = nullptr, QWidget* parent = nullptr);

    // True when confirmed through BPreview.
    bool GetPreview() const override { return PreviewRequested == 1; }
    // The list-report format values into and out of the format dialog.
    virtual void LoadFormatWindow();
    virtual void StoreFormatWindow();
    // The PDF page values into and out of the page settings dialog.
    virtual void LoadParamsWindow();
    virtual void StoreParamsWindow();

    // 0 when confirmed through BSave, 1 through BPreview.
    uint8_t PreviewRequested = 0;

    QPushButton* BParams = nullptr;
    QPushButton* BPreview = nullptr;
    QPushButton* BFormat = nullptr;

  protected:
    TPrintReportFormatWnd* FormatWnd() const { return FFormat; }

  private:
    void BParamsClick();

    TPrintReportFormatWnd* FFormat;
    TPdfExportParamsWnd* FParams;
};

// The sales register's PDF dialog.
class TPdfSalesReportWnd : public TPdfReportWnd {
    Q_OBJECT

  public:
    explicit TPdfSalesReportWnd(TPrintReportFormatWnd* format = nullptr,
                                TPdfExportParamsWnd* params = nullptr, QWidget* parent = nullptr);
    bool AddSummary() const override { return true; }
    void LoadFormatWindow() override;
    void StoreFormatWindow() override;
};

// The document register's and payment-document list's PDF dialog: CBSummary
// in the range group asks for an amounts summary.
class TDocumentsPdfReportWnd : public TPdfReportWnd {
    Q_OBJECT

  public:
    explicit TDocumentsPdfReportWnd(TPrintReportFormatWnd* format = nullptr,
                                    TPdfExportParamsWnd* params = nullptr,
                                    QWidget* parent = nullptr);
    bool AddSummary() const override;

    QCheckBox* CBSummary = nullptr;
};
