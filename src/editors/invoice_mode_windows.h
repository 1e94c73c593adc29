#pragma once

// What explains the three calculation modes of an invoice (1 net only, 2
// gross only, 3 mixed): the selection frame (the modes side by side, each
// with a heading or radio button, an explanation and its schema picture),
// the borderless information window that shows the frame for reading, and
// the borderless chart window that shows one schema enlarged. The schema
// pictures are drawn by InvoiceModeChart. GUI thread only.

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <array>

#include "shell/toolkit/base_form.h"

// The colour that marks the chosen mode, in the windows and in their charts.
inline const QColor kModeHighlight(255, 128, 0);

class QRadioButton;
class QToolButton;

// Resource names of the schema pictures.
inline constexpr const char* kNetInvoiceChart = "NETINVOICECHART";
inline constexpr const char* kGrossInvoiceChart = "GROSSINVOICECHART";
inline constexpr const char* kMixedInvoiceChart = "MIXEDINVOICECHART";

// The schema picture of that name (600 x 386, texts from section
// INVOICEMODECHARTS of the GUI language); a null image for another name.
QImage InvoiceModeChart(const QString& name);

// Draws the frame of a picture: highlighted, a two-pixel frame in orange
// RGB(255,128,0) along its edge; else the outer pixel row black and the
// inset one white.
void DrawPictureFrame(QImage& picture, bool highlighted);

// A picture that highlights its frame while the mouse is over it and reports
// clicks.
class TChartPicture : public QLabel {
    Q_OBJECT

  public:
    explicit TChartPicture(QWidget* parent = nullptr);
    // Shows `picture` scaled to `size`, framed as not highlighted.
    void SetPicture(const QImage& picture, const QSize& size);
    void HighlightImage();
    void UnhighlightImage();
    bool IsHighlighted() const { return FHighlighted; }

  signals:
    void Clicked();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Show();
    QImage FPicture;
    bool FHighlighted = false;
};

// The three modes side by side (section INVOICEMODESELECTIONFRAME).
class TInvoiceModeSelectionFrame : public QWidget {
    Q_OBJECT

  public:
    // Selectable, no button checked.
    explicit TInvoiceModeSelectionFrame(QWidget* parent = nullptr);

    // Stores the flag, then UpdateSelectable.
    void SetSelectable(bool selectable);
    bool IsSelectable() const { return FSelectable; }
    // 1, 2 or 3 for the checked radio button of net, gross or mixed; 0 when
    // none is checked.
    int GetMode() const;
    // Selectable: the radio buttons show and the headings hide; else the
    // other way round.
    void UpdateSelectable();
    // Opens the chart window on the picture of `mode` (1..3) with its
    // caption, modally.
    void ShowChart(int mode);

    QRadioButton* RBNetInvoice;
    QRadioButton* RBGrossInvoice;
    QRadioButton* RBMixedInvoice;
    QLabel* LNetInvoice;
    QLabel* LGrossInvoice;
    QLabel* LMixedInvoice;
    QLabel* LNetInvoiceHint;
    QLabel* LGrossInvoiceHint;
    QLabel* LMixedInvoiceHint;
    TChartPicture* NetImage;
    TChartPicture* GrossImage;
    TChartPicture* MixedImage;
    QLabel* LLegal;

  private:
    bool FSelectable = true;
};

// The information window (section INVOICEMODEINFOWND): the selection frame
// without radio buttons, closed by its close button and Escape.
class TInvoiceModeInfoWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TInvoiceModeInfoWnd(QWidget* parent = nullptr);

    TInvoiceModeSelectionFrame* InvoiceModeSelectionFrame;
    QToolButton* SBClose;

  protected:
    // A two-pixel grey frame along the window's edge.
    void paintEvent(QPaintEvent* event) override;
};

// The chart window (section INVOICEMODECHARTWND): one schema picture with
// its caption; a click anywhere on it or Escape closes it.
class TInvoiceModeChartWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TInvoiceModeChartWnd(QWidget* parent = nullptr);

    void SetChartCaption(const QString& caption);
    // Loads the picture of that name (InvoiceModeChart) and draws on it the
    // orange two-pixel frame and a grey line over its last row.
    void SetChartImage(const QString& name);

    QLabel* Image;
    QLabel* LCaption;
    QLabel* LLegalNote;
    QToolButton* SBClose;

  protected:
    // Light grey with a two-pixel orange frame.
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The process-wide windows, made on first use through the window registry.
TInvoiceModeInfoWnd* InvoiceModeInfoWnd();
TInvoiceModeChartWnd* InvoiceModeChartWnd();
