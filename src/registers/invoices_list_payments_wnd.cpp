/*
 * Edits the three payment-column settings in one dialog that is built once and filled again
 * whenever it is shown. showEvent loads the settings and remembers them as the unchanged state,
 * UpdateControls keeps the overdue controls in step with the first check box, and BOKClick writes
 * the values back. The ways out, OK, Cancel and Qt's own reject, meet in done(), which decides
 * whether the dialog may close.
 */
#include "registers/invoices_list_payments_wnd.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/settings/my_settings.h"
#include "shell/toolkit/number_spin_box.h"
#include "shell/toolkit/typed_number_field.h"

TInvoicesListPaymentsWnd::TInvoicesListPaymentsWnd(TMySettings& settings, QWidget* parent)
    : QDialog(parent), TBaseForm(this), FSettings(settings) {
    setObjectName("InvoicesListPaymentsWnd");
    setWindowTitle(QString::fromUtf8("Płatności"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    // The asterisk refers to the footnote in LPaymentInformation below; change the two texts
    // together.
    CBShowPaymentCol = new QCheckBox(QString::fromUtf8("Pokazuj informacje o płatnościach*"), this);
    CBShowPaymentCol->setObjectName("CBShowPaymentCol");
    layout->addWidget(CBShowPaymentCol);
    // The sentence runs on in the next row, through the day count to the label "dni:", so the
    // three have to read as one.
    CBHighlightOverdue =
        new QCheckBox(QString::fromUtf8("Wyróżniaj płatności przeterminowane o co najmniej"), this);
    CBHighlightOverdue->setObjectName("CBHighlightOverdue");
    layout->addWidget(CBHighlightOverdue);
    auto* days = new QHBoxLayout;
    days->setContentsMargins(20, 0, 0, 0);
    UDOverdue = new TNumberSpinBox(this);
    UDOverdue->setObjectName("UDOverdue");
    UDOverdue->setRange(0, 10000);
    // The count moves only through the arrows.
    UDOverdue->findChild<QLineEdit*>()->setReadOnly(true);
    QPalette palette = UDOverdue->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    UDOverdue->setPalette(palette);
    UDOverdue->setMinimumWidth(70);
    days->addWidget(UDOverdue);
    LOverdue = new QLabel(QString::fromUtf8("dni:"), this);
    LOverdue->setObjectName("LOverdue");
    days->addWidget(LOverdue);
    days->addStretch(1);
    layout->addLayout(days);
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bevel);
    LPaymentInformation = new QLabel(
        QString::fromUtf8("*) Pełna informacja o płatnościach jest wyświetlana tylko dla "
                          "dokumentów, dla których jest ona przechowywana (tj. gdy ta opcja "
                          "została włączona przez użytkownika lub automatycznie)"),
        this);
    LPaymentInformation->setObjectName("LPaymentInformation");
    LPaymentInformation->setWordWrap(true);
    layout->addWidget(LPaymentInformation);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    // clicked comes only from the user, not from setChecked, so showEvent has to call
    // UpdateControls itself after loading the boxes.
    connect(CBShowPaymentCol, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    connect(CBHighlightOverdue, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    setMinimumSize(488, 273);
    resize(488, 273);
}

void TInvoicesListPaymentsWnd::showEvent(QShowEvent* event) {
    const TMySettings& settings = FSettings;
    CBShowPaymentCol->setChecked(settings.ShowPaymentTerms);
    CBHighlightOverdue->setChecked(settings.HilightOverdue);
    // The spin box clamps to its range: a stored 20000 shows as 10000, and OK then stores 10000.
    UDOverdue->setValue(settings.PaymentOverdue);
    UpdateControls();
    QDialog::showEvent(event);
    // Taken after the fields are filled; taken earlier, the loading itself would look like a
    // change made by the user.
    FShown.Remember(this);
}

void TInvoicesListPaymentsWnd::done(int result) {
    // On a refusal QDialog::done is not reached, so the dialog stays open with the values entered.
    if (MayCloseWithoutSaving(*this, result, FShown, BOK))
        QDialog::done(result);
}

void TInvoicesListPaymentsWnd::UpdateControls() {
    // Disabling leaves the values in place: OK stores the highlight box and the day count even
    // while the payment columns are off.
    const bool enabled = CBShowPaymentCol->isChecked();
    CBHighlightOverdue->setEnabled(enabled);
    UDOverdue->setEnabled(enabled);
    LOverdue->setEnabled(enabled);
}

void TInvoicesListPaymentsWnd::BOKClick() {
    // Leaves before the first assignment, so a refused number changes none of the three settings.
    if (!NumberFieldsAccepted(this))
        return;
    TMySettings& settings = FSettings;
    settings.ShowPaymentTerms = CBShowPaymentCol->isChecked();
    settings.HilightOverdue = CBHighlightOverdue->isChecked();
    settings.PaymentOverdue = UDOverdue->value();
    done(QDialog::Accepted);
}
