#pragma once

// TPrintPreviewWnd: shows a laid-out document one page at a time, with page
// navigation, zoom, the printer set-up and a Print button. PreviewDocument
// (render_jobs.h) lays the document out, hands the window the pages, their
// size and the title, and shows it modally: closing through BPrint answers 1
// (the caller then prints), every other way of closing answers 2.
//
// The shown page is drawn straight from the layout in the page widget's
// paintEvent, for the exposed area only, at the screen's dots per inch times
// the zoom: no bitmap of the whole page is ever made (one of an A4 page at
// 500 % would take about 90 MB at 96 dpi). The window keeps the layout only
// while it is shown. GUI thread only.
//
// TPdfPreviewWnd, for the PDF list reports, shows the page at the size that
// SetPageSizeMm gave it (the rendering's own size does not replace it); its
// printer button is hidden and its print button saves the file.

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "shell/toolkit/base_form.h"

namespace Ui {
class PrintPreviewWnd;
}
namespace pagemarkup {
struct TLayoutResult;
}

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class TPreviewPage;
class TPrintService;

// The answers of the preview window's modal run.
inline constexpr int kPreviewPrint = 1;
inline constexpr int kPreviewClosed = 2;

class TPrintPreviewWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    // The printer set-up and the Print button are those of `print`, which
    // must outlive the window.
    explicit TPrintPreviewWnd(const TPrintService& print, QWidget* parent = nullptr);
    ~TPrintPreviewWnd() override;

    // The print service whose printer the window sets up and prints on.
    const TPrintService& PrintService() const { return FPrint; }

    // The pages to show (not owned; they must outlive the window's modal
    // run); null forgets them. Goes back to page 1.
    void SetDocument(const pagemarkup::TLayoutResult* document);
    // The page size in screen pixels at 100 %.
    virtual void SetPage(int width, int height);
    // The title, UTF-8; the caption becomes "Print preview [title]".
    virtual void SetTitle(const std::string& title);

    // floor(page size x scale).
    virtual int GetPreviewWidth() const;
    virtual int GetPreviewHeight() const;
    virtual double GetMaxScale() const { return 5.0; }
    virtual double GetMinScale() const { return 0.25; }
    // Scaling is always possible here.
    virtual bool CanScale() const { return true; }
    // Moves the page's vertical scroll position by -delta.
    virtual void WheelScroll(int delta);
    // Applies the text of the zoom list: its digits only, read as a
    // percentage limited to the zoom range; no digits, or 0, change nothing.
    virtual void DoSelectScale();

    double Scale() const { return FScale; }
    int CurrentPage() const { return FCurrentPage; }
    int PageCount() const;
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }

    // Closes with 2 (Escape, the close box).
    void reject() override;

    QPushButton* BPrint = nullptr;
    QPushButton* BPrinter = nullptr;
    QToolButton* BFirst = nullptr;
    QToolButton* BPrevious = nullptr;
    QToolButton* BNext = nullptr;
    QToolButton* BLast = nullptr;
    QLabel* LPageNumber = nullptr;
    QComboBox* CBScale = nullptr;
    QToolButton* SBZoomOut = nullptr;
    QToolButton* SBZoomIn = nullptr;
    QToolButton* SBFit = nullptr;
    QPushButton* BClose = nullptr;
    QScrollArea* ScrollBox = nullptr;
    TPreviewPage* Image = nullptr;

    void OnShellLoaded() override;

  protected:
    // Whether the confirming button (BPrint) may be used: only with a
    // printer here.
    virtual bool CanConfirm() const;
    // The first show maximises the window; every show starts at page 1 and
    // 100 %.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowPage(int page);
    void SetScale(double scale);
    void PlaceImage();
    void UpdateControls();
    void Fit();
    void PrinterSetup();

    const TPrintService& FPrint;
    std::unique_ptr<Ui::PrintPreviewWnd> FUi;
    const pagemarkup::TLayoutResult* FDocument = nullptr;
    int FCurrentPage = 0;
    int FPageWidth = 0;
    int FPageHeight = 0;
    double FScale = 1.0;
    bool FListChoice = false;
    std::string FTitle;
    bool FFirstShow = true;
};

class TPdfPreviewWnd : public TPrintPreviewWnd {
    Q_OBJECT

  public:
    explicit TPdfPreviewWnd(const TPrintService& print, QWidget* parent = nullptr);

    // The page size in mm: the page becomes trunc(screen dpi x mm / 25.4)
    // pixels each way, and from now on SetPage keeps that size instead of
    // the pixels it is given.
    void SetPageSizeMm(int widthMm, int heightMm);
    void SetPage(int width, int height) override;
    // The base's texts, then BPrint reads as save (section PDFPREVIEWWND).
    void OnShellLoaded() override;

  protected:
    // Saving needs no printer.
    bool CanConfirm() const override { return true; }

  private:
    std::optional<int> FWidthPx, FHeightPx;
};

// The page widget inside the preview's scroll box: paints the current page
// of the document at the given pixels per mm, only where it is exposed.
class TPreviewPage : public QWidget {
    Q_OBJECT

  public:
    explicit TPreviewPage(QWidget* parent = nullptr);
    ~TPreviewPage() override;

    void SetDocument(const pagemarkup::TLayoutResult* document);
    void SetPage(int page, double pixelsPerMm);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct TPainterHolder;
    const pagemarkup::TLayoutResult* FDocument = nullptr;
    std::unique_ptr<TPainterHolder> FPainter;
    int FPage = 0;
    double FPixelsPerMm = 1.0;
};
