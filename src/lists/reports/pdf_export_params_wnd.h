#pragma once

// TPdfExportParamsWnd: the page settings of PDF list reports (section
// PDFEXPORTPARAMSWND): orientation, one of seven paper sizes and 150, 300 or
// 600 dpi. The opener sets the four values, runs the dialog modally and reads
// them back after OK; Cancel leaves them as they were. GUI thread only.

#include <QDialog>
#include <array>

#include "shell/toolkit/base_form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TPdfExportParamsWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TPdfExportParamsWnd(QWidget* parent = nullptr);

    struct TPaper {
        const char* Name;
        int WidthMm;
        int HeightMm;
    };
    // The offered papers in CBFormat's order ("A2" .. "Letter"), portrait.
    static const std::array<TPaper, 7>& Papers();
    // The offered resolutions in CBResolution's order: 150, 300, 600.
    static const std::array<int, 3>& Resolutions();

    // Paper sizes in portrait sense; shown as the paper whose sizes both
    // match ("A4" when none does) and the resolution that matches (600 when
    // none does). OK stores the chosen ones.
    bool Landscape = false;
    int PaperWidthMm = 210;
    int PaperHeightMm = 297;
    int Resolution = 600;

    QGroupBox* GBPage = nullptr;
    QLabel* LLayout = nullptr;
    QRadioButton* RBPortrait = nullptr;
    QRadioButton* RBLandscape = nullptr;
    QLabel* LFormat = nullptr;
    QComboBox* CBFormat = nullptr;
    QGroupBox* GBResolution = nullptr;
    QComboBox* CBResolution = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // The controls from the four values.
    void showEvent(QShowEvent* event) override;

  private:
    void BOKClick();
};
