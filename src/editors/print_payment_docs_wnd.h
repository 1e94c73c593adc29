#pragma once

// TPrintPaymentDocsWnd: the options the payment-document list asks for
// before it prints several documents: all visible rows or the selected ones,
// and whether remittance forms print on prepared forms. The second starts
// from SPECIALS/RemittancePrintOnForm of the settings of the services its
// maker handed it (the list's) and is never written back: it holds
// for that one printing. Texts: section PRINTPAYMENTDOCSWND. Kept by the
// window registry as "TPrintPaymentDocsWnd". GUI thread only.

#include <QDialog>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/services_window.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TPrintPaymentDocsWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // Its texts: section PRINTPAYMENTDOCSWND of the language file.
    static constexpr const char* kTextSection = "PRINTPAYMENTDOCSWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TPrintPaymentDocsWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // Runs modally for `opener`, whose window's services its printer button
    // reads meanwhile; the dialog's result.
    int RunFor(const QWidget& opener) {
        return FOpener.While(opener, [this, &opener] { return ExecOver(*this, &opener); });
    }

    // After the dialog closed: print on prepared forms, selected rows only.
    virtual bool GetPrintOnForm() const;
    virtual bool GetSelectedOnly() const;

    void OnShellLoaded() override;

    // Accepts (the print result) only when the printer's sheet is A4 or
    // larger; otherwise the paper message is shown and the dialog stays.
    void BPrintClick();
    void BPrinterClick();

    QGroupBox* GBRange = nullptr;
    QRadioButton* RBAll = nullptr;
    QRadioButton* RBSelected = nullptr;
    QGroupBox* GBRemittances = nullptr;
    QCheckBox* CBPrintOnForm = nullptr;
    QPushButton* BPrinter = nullptr;
    QPushButton* BPrint = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The services of the window the dialog runs for, else its own.
    const TApplicationServices& RunServices() const { return FOpener.Or(Services()); }

    TOpenerServices FOpener;
};
