#pragma once

// The two questions of the conversion of earlier data, each made for one use
// through the window registry and shown modally:
//   TLegacyConversionPromptWnd (section LEGACYCONVERSIONPROMPTWND): convert
//   the earlier files, start with an empty database or leave the program.
//   TRemittancesUpdateWnd (section REMITTANCESUPDATEWND): make stand-alone
//   remittance forms of the forms earlier invoices embedded, or drop them.

#include <QDialog>

#include "shell/toolkit/base_form.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TLegacyConversionPromptWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TLegacyConversionPromptWnd(QWidget* parent = nullptr);

    // The choices' texts go to their wrapping captions.
    void OnShellLoaded() override;

    // Every way of closing comes here, the title bar and Escape included: the
    // result is the choice (1 convert, 2 skip, 3 exit, whatever `result`
    // says). Convert and skip close only after the user confirms them
    // (ConvertPrompt, SkipPrompt); a No keeps the window open.
    void done(int result) override;

    QLabel* LHeader = nullptr;
    QLabel* LText = nullptr;
    QRadioButton* RBConvert = nullptr;
    QRadioButton* RBSkip = nullptr;
    QRadioButton* RBExit = nullptr;
    QPushButton* BOK = nullptr;
};

class TRemittancesUpdateWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TRemittancesUpdateWnd(QWidget* parent = nullptr);

    void OnShellLoaded() override;

    // Whether RBCreate is chosen: the forms are to be created.
    virtual bool GetTranslateRemittances() const;
    // Closes only through BOK (result 1); the title bar and Escape do nothing.
    void done(int result) override;

    QLabel* LHeader = nullptr;
    QLabel* LText1 = nullptr;
    QRadioButton* RBCreate = nullptr;
    QRadioButton* RBSkip = nullptr;
    QLabel* LText2 = nullptr;
    QPushButton* BOK = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool FClosing = false;
};

// Registers both windows with the window registry.
void RegisterConversionPromptWindows();
