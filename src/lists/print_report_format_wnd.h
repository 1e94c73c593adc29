#pragma once

// The font and page-margin dialog of printed reports (sections
// PRINTREPORTFORMATWND and PRINTSALESREPORTFORMATWND). The opener loads the
// values in, shows it modally and reads them back after OK. GUI thread only.

#include <QDialog>
#include <QString>

#include "shell/base_form.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TPrintReportFormatWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TPrintReportFormatWnd(QWidget* parent = nullptr);

    // Selects the installed font of that name, ignoring case. A name no
    // installed font has is shown as an extra first entry and selected, so
    // GetFontName gives it back unchanged; an empty name selects nothing.
    virtual void SetFontName(const QString& name);
    // The selected font; empty when none is selected.
    virtual QString GetFontName() const;
    // Size 1..20 points, margins 0..100 mm; values outside are clamped.
    virtual void SetFontSize(int size);
    virtual int GetFontSize() const;
    virtual int GetMarginLeft() const;
    virtual void SetMarginLeft(int mm);
    virtual int GetMarginRight() const;
    virtual void SetMarginRight(int mm);
    virtual int GetMarginTop() const;
    virtual void SetMarginTop(int mm);
    virtual int GetMarginBottom() const;
    virtual void SetMarginBottom(int mm);
    // The list-report defaults: Arial, 9, 20 mm each.
    virtual void RestoreDefaults();

    QComboBox* CBFonts = nullptr;
    QSpinBox* EFontSize = nullptr;
    QSpinBox* EMarginLeft = nullptr;
    QSpinBox* EMarginTop = nullptr;
    QSpinBox* EMarginRight = nullptr;
    QSpinBox* EMarginBottom = nullptr;
    QPushButton* BDefault = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void SetValues(const QString& font, int size, int margin);

  private:
    // The extra first entry of a font that is not installed; empty when none.
    QString FExtraFont;
};

// The sales register's format dialog: defaults Arial, 8, 10 mm each.
class TPrintSalesReportFormatWnd : public TPrintReportFormatWnd {
    Q_OBJECT

  public:
    explicit TPrintSalesReportFormatWnd(QWidget* parent = nullptr);
    void RestoreDefaults() override;
};
