/*
 * Builds the dialog that asks for the range and the form option before several payment documents
 * are printed, and hands the answers out through two getters. The print button closes the dialog
 * only after the paper check has passed, while the printer button sets up the printer of the same
 * session output that this check reads. Cancel rejects without any check.
 */
#include "editors/print_payment_docs_wnd.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "editors/invoice_base_wnd.h"
#include "layout/invoice_script.h"
#include "platform/translation/lookup.h"
#include "shell/services/document_output.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/message_boxes.h"

TPrintPaymentDocsWnd::TPrintPaymentDocsWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("PrintPaymentDocsWnd");
    auto* layout = new QVBoxLayout(this);
    GBRange = new QGroupBox(this);
    GBRange->setObjectName("GBRange");
    auto* range = new QVBoxLayout(GBRange);
    // The two radio buttons share GBRange as parent, which makes them exclusive in Qt: RBSelected
    // being off means that all rows are wanted.
    RBAll = new QRadioButton(GBRange);
    RBAll->setObjectName("RBAll");
    RBSelected = new QRadioButton(GBRange);
    RBSelected->setObjectName("RBSelected");
    RBSelected->setChecked(true);
    range->addWidget(RBAll);
    range->addWidget(RBSelected);
    layout->addWidget(GBRange);
    GBRemittances = new QGroupBox(this);
    GBRemittances->setObjectName("GBRemittances");
    auto* remittances = new QVBoxLayout(GBRemittances);
    CBPrintOnForm = new QCheckBox(GBRemittances);
    CBPrintOnForm->setObjectName("CBPrintOnForm");
    remittances->addWidget(CBPrintOnForm);
    layout->addWidget(GBRemittances);
    auto* buttons = new QHBoxLayout;
    BPrinter = new QPushButton(this);
    BPrinter->setObjectName("BPrinter");
    BPrint = new QPushButton(this);
    BPrint->setObjectName("BPrint");
    BPrint->setDefault(true);
    BCancel = new QPushButton(this);
    BCancel->setObjectName("BCancel");
    buttons->addWidget(BPrinter);
    buttons->addStretch(1);
    buttons->addWidget(BPrint);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    connect(BPrint, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { BPrintClick(); }); });
    connect(BPrinter, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { BPrinterClick(); }); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after the last widget is made, since it sets texts through each of their
    // pointers.
    OnShellLoaded();
}

void TPrintPaymentDocsWnd::OnShellLoaded() {
    setWindowTitle(Text("PrintPaymentDocsWnd"));
    GBRange->setTitle(Text("GBRange"));
    RBAll->setText(Text("RBAll"));
    RBSelected->setText(Text("RBSelected"));
    GBRemittances->setTitle(Text("GBRemittances"));
    CBPrintOnForm->setText(Text("CBPrintOnForm"));
    BPrinter->setText(Text("BPrinter"));
    BPrint->setText(Text("BPrint"));
    BCancel->setText(Text("BCancel"));
}

void TPrintPaymentDocsWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show event puts the setting back, so a tick from an earlier run does not carry over.
    // The range choice is set only in the constructor and does stay between runs.
    CBPrintOnForm->setChecked(RunServices().Settings.RemittancePrintOnForm);
}

// Reads the control itself, which keeps its state after the dialog closes; ask before the next
// showing resets it.
bool TPrintPaymentDocsWnd::GetPrintOnForm() const {
    return CBPrintOnForm->isChecked();
}

bool TPrintPaymentDocsWnd::GetSelectedOnly() const {
    return RBSelected->isChecked();
}

void TPrintPaymentDocsWnd::BPrintClick() {
    if (TInvoiceScript::CheckSlipPaperSize(OutputSheet(RunServices().Session.DocumentOutput())))
        accept();
}

void TPrintPaymentDocsWnd::BPrinterClick() {
    TDocumentOutput* output = RunServices().Session.DocumentOutput();
    // Without an output there is no printer to hand to the print dialog, so this test must come
    // before Printer() is called.
    if (output == nullptr) {
        ErrorMsg(QString::fromStdU16String(GLS_LngStrW("OBJECTBASEWND", "ErrorNoOutput")));
        return;
    }
    // The dialog works directly on the output's own printer, so accepted choices stay there after
    // it closes and nothing is copied back; the result of exec is not needed.
    QPrintDialog dialog(output->Printer(), this);
    dialog.exec();
}
