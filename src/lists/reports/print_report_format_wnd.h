#pragma once

// The font and page-margin dialog of printed reports (sections
// PRINTREPORTFORMATWND and PRINTSALESREPORTFORMATWND). The opener loads the
// values in, shows it modally and reads them back after OK. GUI thread only.

#include <QDialog>
#include <QString>
#include <functional>

#include "shell/toolkit/base_form.h"

class TMySettings;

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

// The list-report font and margins of the settings into the dialog, and
// back into the settings after OK; an empty font name (nothing selected)
// keeps the stored one, so no later report goes without a font.
void LoadListReportFormat(TPrintReportFormatWnd& format, const TMySettings& settings);
void StoreListReportFormat(const TPrintReportFormatWnd& format, TMySettings& settings);
// The same with the sales register's values.
void LoadSalesReportFormat(TPrintReportFormatWnd& format, const TMySettings& settings);
void StoreSalesReportFormat(const TPrintReportFormatWnd& format, TMySettings& settings);

// The format buttons' work: `load`, the dialog run modally, `store` after OK.
// Nothing when `format` is null; a failure is shown in a message box.
void RunFormatDialog(TPrintReportFormatWnd* format, const std::function<void()>& load,
                     const std::function<void()>& store);
