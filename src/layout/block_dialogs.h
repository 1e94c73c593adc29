#pragma once

// The settings dialogs of the designer's optional blocks: the footer
// (TAdFooterWnd), the recipient's signature field (TRecSignWnd) and the
// issuer's signature field with the facsimile (TIssSignWnd). Each is made
// for one use by its block: SetData, exec, and the record is read only after
// OK (result 1; Cancel and every other way of closing answer 2). The picture
// buttons open TImageParamsWnd and keep its answer in the dialog's record.
// GUI thread only.

#include <QDialog>

#include "layout/designer_records.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/unsaved_changes.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The common ending of the three: OK and Cancel answer 1 and 2.
class TBlockDialog : public QDialog, public TBaseForm {
  public:
    explicit TBlockDialog(QWidget* parent);
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK.
    void done(int result) override;

    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TShownValues FShownControls;
};

class TAdFooterWnd : public TBlockDialog {
  public:
    explicit TAdFooterWnd(QWidget* parent = nullptr);

    void SetData(const TDocItemFrameFooterSettings& data);
    // The record with the text and the three switches taken from the controls.
    TDocItemFrameFooterSettings GetData() const;
    void UpdateControls();
    void OnShellLoaded() override;

    QLabel* LFooter = nullptr;
    QPlainTextEdit* MFooter = nullptr;
    QCheckBox* CBPrintFooter = nullptr;
    QCheckBox* CBAsImage = nullptr;
    QCheckBox* CBSkipOnCopies = nullptr;
    QPushButton* BImage = nullptr;
    QPushButton* BDefault = nullptr;

  private:
    void EditImage();
    TDocItemFrameFooterSettings FData;
};

class TRecSignWnd : public TBlockDialog {
  public:
    explicit TRecSignWnd(QWidget* parent = nullptr);

    void SetData(bool printSignature);
    bool GetData() const;
    void OnShellLoaded() override;

    QCheckBox* CBPrintSignature = nullptr;
    QLabel* LRemark = nullptr;
};

class TIssSignWnd : public TBlockDialog {
  public:
    explicit TIssSignWnd(QWidget* parent = nullptr);

    void SetData(const TDocItemFrameIssSignSettings& data);
    // The record with the three switches taken from the controls.
    TDocItemFrameIssSignSettings GetData() const;
    void UpdateControls();
    void OnShellLoaded() override;

    QCheckBox* CBPrintSignature = nullptr;
    QCheckBox* CBPrintFacsimile = nullptr;
    QCheckBox* CBSkipOnCopies = nullptr;
    QPushButton* BFacsimile = nullptr;

  private:
    void EditImage();
    TDocItemFrameIssSignSettings FData;
};
