#pragma once

// The list-report dialogs a list window shows before it prints its list or
// saves it as an XHTML page or a spreadsheet-XML workbook. Each dialog class
// has one kept instance (window registry) shared by every list window; its
// choices stay from one showing to the next. The dialogs write nothing: the
// list window reads the choices after an accepted showing. GUI thread only.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "lists/field_id_set.h"
#include "lists/reports/list_report_dialogs.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/replace_file_question.h"
#include "shell/toolkit/services_window.h"

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class TMySettings;
class TPrintReportFormatWnd;

// The common base: the offered query result, the hidden columns, one check
// box per offered column and the shared title, range and column groups. The
// boxes are rebuilt only when the set of visible columns changed, so a list
// shown again keeps the user's choice.
class TExportReportBaseWnd : public QDialog, public TBaseForm, public virtual TListReportDialog {
    Q_OBJECT

  public:
    explicit TExportReportBaseWnd(QWidget* parent = nullptr);

    // TListReportDialog.
    void SetReportTitle(const QString& title) override { SetTitle(title); }
    void SetResult(const TSelectResult* result) override { FResult = result; }
    void SetHiddenColumns(const TFieldIdSet& hidden) override { FHidden = hidden; }
    void SetReportSettings(TMySettings& settings) override { FSettings = &settings; }
    // Shows the dialog modally over `owner`'s window (ExecOver); 1 when
    // confirmed, 2 when closed. What it does meanwhile for `owner` (its
    // printer) reads the services of `owner`'s window.
    int RunModal(QWidget* owner) override;
    QString GetReportTitle() const override { return GetTitle(); }
    bool GetSelectedOnly() const override;
    TFieldIdSet GetChosenColumns() const override { return GetCheckedColumns(); }
    int GetChosenCount() const override { return GetCheckedColumnCount(); }
    uint32_t GetChosenFieldId(int n) const override { return GetCheckedColumn(n); }
    bool GetOpenAfterSaving() const override { return GetOpenAfterSave(); }

    // Enables the dialog's confirm buttons from the current choices.
    virtual void UpdateButtons() = 0;
    // Destroys every column box.
    virtual void ClearColumnBoxes();
    // Rebuilds the boxes inside the container when a result is set and the
    // visible columns changed; else keeps them with their check marks. Box i
    // lies in row i div 2, column i mod 2.
    virtual void BuildColumnBoxes(QWidget* container);
    virtual QString GetTitle() const;
    virtual void SetTitle(const QString& title);
    // Field ids of the checked boxes.
    virtual TFieldIdSet GetCheckedColumns() const;
    // The target file, trimmed; the print dialogs have none and ignore it.
    virtual void SetFileName(const QString& name) = 0;
    virtual int GetCheckedColumnCount() const;
    // Field id of the n-th checked box in box order; 0 when fewer are checked.
    virtual uint32_t GetCheckedColumn(int n) const;
    // Whether the list window appends an amounts summary; false here.
    virtual bool AddSummary() const { return false; }
    // True when the set of offered (non-hidden) columns differs from the one
    // of the previous call, which it then remembers.
    virtual bool ColumnsChanged();
    virtual bool GetOpenAfterSave() const = 0;

    const std::vector<QCheckBox*>& ColumnBoxes() const { return FBoxes; }

    // 1 print, 2 preview; 0 until a print dialog is confirmed.
    uint8_t PrintMode = 0;

    QGroupBox* GBTitle = nullptr;
    QLineEdit* ETitle = nullptr;
    QGroupBox* GBRange = nullptr;
    QRadioButton* RBAll = nullptr;
    QRadioButton* RBSelected = nullptr;
    QGroupBox* GBColumns = nullptr;
    QWidget* ButtonsPanel = nullptr;

  protected:
    // Builds the boxes, re-evaluates the buttons and fits the height.
    void showEvent(QShowEvent* event) override;
    // The services of the window the dialog runs for, while it runs.
    const TApplicationServices* OpenerServices() const { return FOpener.Services(); }
    // The settings SetReportSettings handed; std::logic_error before any
    // were.
    TMySettings& ReportSettings() const;

  private:
    TOpenerServices FOpener;
    TMySettings* FSettings = nullptr;
    const TSelectResult* FResult = nullptr;
    TFieldIdSet FHidden;
    TFieldIdSet FLastVisible;
    std::vector<QCheckBox*> FBoxes;
};

// Prints or previews the list (section PRINTREPORTWND).
class TPrintReportWnd : public TExportReportBaseWnd, public TPrintReportDialog {
    Q_OBJECT

  public:
    // `format` is the font and margin dialog BFormat opens; not owned, may be
    // null (BFormat then disabled).
    explicit TPrintReportWnd(TPrintReportFormatWnd* format = nullptr, QWidget* parent = nullptr);

    int GetPrintAction() const override { return PrintMode; }
    std::string GetFileName() const override { return {}; }
    void SetFileName(const QString& /*name*/) override {}
    bool GetOpenAfterSave() const override { return false; }
    // BPrint and BPreview enabled exactly when a column is checked.
    void UpdateButtons() override;
    // The format values into and out of the format dialog.
    virtual void LoadFormatWindow();
    virtual void StoreFormatWindow();

    QPushButton* BPrinter = nullptr;
    QPushButton* BPrint = nullptr;
    QPushButton* BClose = nullptr;
    QPushButton* BPreview = nullptr;
    QPushButton* BFormat = nullptr;

  protected:
    TPrintReportFormatWnd* FormatWnd() const { return FFormat; }

  private:
    void BPrinterClick();
    void BFormatClick();

    TPrintReportFormatWnd* FFormat;
};

// Puts the amounts-summary check box CBSummary ("Include amounts summary
// (if possible)", unchecked) below the range choices of the dialog; the
// documents report dialogs answer AddSummary with it.
QCheckBox* AddSummaryCheckBox(TExportReportBaseWnd& dialog);

// The sales register's print dialog: the sales-register format values and an
// amounts summary (section PRINTSALESREPORTWND).
class TPrintSalesReportWnd : public TPrintReportWnd {
    Q_OBJECT

  public:
    explicit TPrintSalesReportWnd(TPrintReportFormatWnd* format = nullptr,
                                  QWidget* parent = nullptr);
    bool AddSummary() const override { return true; }
    void LoadFormatWindow() override;
    void StoreFormatWindow() override;
};

// Saves the list to a file chosen with SBFile (sections HTMLREPORTWND and
// XLSREPORTWND). BSave is re-evaluated on showing, on every change of EFile
// (typed or picked) and on every column-box click.
class TFileReportWnd : public TExportReportBaseWnd {
    Q_OBJECT

  public:
    // `suffix` without the dot; `filters` as for QFileDialog.
    TFileReportWnd(const QString& suffix, std::vector<TFileKind> filters,
                   QWidget* parent = nullptr);

    // EFile, trimmed, as UTF-8.
    std::string GetFileName() const override;
    void SetFileName(const QString& name) override;
    bool GetOpenAfterSave() const override;
    // BSave enabled exactly when a column is checked and a file is named.
    void UpdateButtons() override;
    // Whether BSave may close the dialog; a refusal has been shown. Every
    // choice passes here. BSave then asks before replacing an existing file
    // (unless the save dialog asked about it already); No keeps the dialog.
    virtual bool CheckBeforeSave() { return true; }
    // The save dialog SBFile opens, for the tests; null while none is open.
    QWidget* FileDialog() const { return FFileDialog; }

    QPushButton* BSave = nullptr;
    QPushButton* BClose = nullptr;
    QGroupBox* GBFile = nullptr;
    QToolButton* SBFile = nullptr;
    QLineEdit* EFile = nullptr;
    QCheckBox* CBShowSaved = nullptr;

  protected:
    // The row of buttons right of which BSave and BClose stand.
    QHBoxLayout* ButtonRow = nullptr;

  private:
    void SBFileClick();

    QString FSuffix;
    std::vector<TFileKind> FFilters;  // the file dialog's kinds, in order
    QWidget* FFileDialog = nullptr;
    // The file SBFile's dialog already asked about replacing.
    TConfirmedReplacement FConfirmed;
};

class THtmlReportWnd : public TFileReportWnd {
    Q_OBJECT

  public:
    explicit THtmlReportWnd(QWidget* parent = nullptr);
};

// The sales register's XHTML dialog: with an amounts summary.
class THtmlSalesReportWnd : public THtmlReportWnd {
    Q_OBJECT

  public:
    explicit THtmlSalesReportWnd(QWidget* parent = nullptr);
    bool AddSummary() const override { return true; }
};

class TXlsReportWnd : public TFileReportWnd {
    Q_OBJECT

  public:
    explicit TXlsReportWnd(QWidget* parent = nullptr);

    QLabel* LRemarks = nullptr;
};
