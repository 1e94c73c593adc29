/*
 * Runs the dialogs that collect what a signed PDF needs: the certificate file with its signature
 * texts, and then the password. Callers enter through the two Run functions at the end, which
 * fetch a registered window, run it modally and copy its fields out only when it was accepted. The
 * certificate name is checked through the document output of the run whose services RunServices
 * finds, so the opener must be set by RunOver before the check can use the owner's services. The
 * extended window adds a round trip with the settings: it fills the edits at each showing and
 * writes them back on request. The windows outlive a showing, so their show events matter as much
 * as their constructors.
 */
#include "layout/digital_signature_wnd.h"

#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

#include "shell/services/document_output.h"
#include "shell/services/email_service.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/qt_texts.h"
#include "ui_digital_signature_wnd.h"

// --- TDigitalSignatureWnd ---

TDigitalSignatureWnd::TDigitalSignatureWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this), FUi(std::make_unique<Ui::DigitalSignatureWnd>()) {
    // Must come first: it creates the widgets, and the pointers copied below would otherwise hold
    // nothing usable.
    FUi->setupUi(this);
    setObjectName("DigitalSignatureWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    GBCertificateFile = FUi->GBCertificateFile;
    SBFile = FUi->SBFile;
    ECertificateFile = FUi->ECertificateFile;
    GBSignatureOptions = FUi->GBSignatureOptions;
    LSignatureReason = FUi->LSignatureReason;
    LSignatureLocation = FUi->LSignatureLocation;
    LSignatureContact = FUi->LSignatureContact;
    ESignatureReason = FUi->ESignatureReason;
    ESignatureLocation = FUi->ESignatureLocation;
    ESignatureContact = FUi->ESignatureContact;
    BNext = FUi->BNext;
    BCancel = FUi->BCancel;
    setMinimumWidth(380);

    // textChanged also fires for setText, so a name set by code updates BNext just as typing does.
    connect(ECertificateFile, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(SBFile, &QToolButton::clicked, this, [this] { Guarded([this] { SBFileClick(); }); });
    // A refused file leaves the dialog open, with the message already given by
    // CertificateFileAccepted.
    connect(BNext, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            if (CertificateFileAccepted())
                accept();
        });
    });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
}

// Defined here because the unique_ptr must see the complete Ui class to delete it, and the header
// only declares it.
TDigitalSignatureWnd::~TDigitalSignatureWnd() = default;

// Trimming happens on reading, so the field keeps what was typed: " a.p12 " is returned as
// "a.p12", and blanks alone count as empty.
QString TDigitalSignatureWnd::GetCertificateFile() const {
    return ECertificateFile->text().trimmed();
}
QString TDigitalSignatureWnd::GetSignatureReason() const {
    return ESignatureReason->text().trimmed();
}
QString TDigitalSignatureWnd::GetSignatureLocation() const {
    return ESignatureLocation->text().trimmed();
}
QString TDigitalSignatureWnd::GetSignatureContact() const {
    return ESignatureContact->text().trimmed();
}
void TDigitalSignatureWnd::SetCertificateFile(const QString& text) {
    ECertificateFile->setText(text);
}
void TDigitalSignatureWnd::SetSignatureReason(const QString& text) {
    ESignatureReason->setText(text);
}
void TDigitalSignatureWnd::SetSignatureLocation(const QString& text) {
    ESignatureLocation->setText(text);
}
void TDigitalSignatureWnd::SetSignatureContact(const QString& text) {
    ESignatureContact->setText(text);
}

void TDigitalSignatureWnd::UpdateButtons() {
    BNext->setEnabled(!GetCertificateFile().isEmpty());
}

// The opener's services win over those of the parent's window, because a kept window may run over
// an owner other than the parent it was made with. Callers must handle null.
const TApplicationServices* TDigitalSignatureWnd::RunServices() const {
    if (const TApplicationServices* services = FOpener.Services())
        return services;
    return parentWidget() != nullptr ? &ServicesOfWindow(*parentWidget()) : nullptr;
}

// With no services or no document output there is nobody to ask: the problem text stays empty and
// the name is accepted unchecked. An empty text is the sign of success.
bool TDigitalSignatureWnd::CertificateFileAccepted() {
    const TApplicationServices* services = RunServices();
    TDocumentOutput* output = services != nullptr ? services->Session.DocumentOutput() : nullptr;
    const std::string problem =
        output != nullptr ? output->SigningCertificateProblem(GetCertificateFile().toStdString())
                          : std::string();
    if (problem.empty())
        return true;
    ErrorAboutField(QString::fromStdString(problem), ECertificateFile);
    return false;
}

// The dialog runs inside While, so RunServices finds the owner's services during the whole modal
// loop. Without an owner it falls back to the parent's window.
int TDigitalSignatureWnd::RunOver(QWidget* owner) {
    if (owner == nullptr)
        return ExecOver(*this, nullptr);
    return FOpener.While(*owner, [this, owner] { return ExecOver(*this, owner); });
}

QPushButton* TDigitalSignatureWnd::StoreButton() const {
    return FUi->BStore;
}

void TDigitalSignatureWnd::showEvent(QShowEvent* event) {
    UpdateButtons();
    QDialog::showEvent(event);
}

void TDigitalSignatureWnd::SBFileClick() {
    QFileDialog dialog(this);
    dialog.setObjectName("OpenDlg");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(FileFilters({TFileKind::Certificate, TFileKind::All}));
    // The trimmed name is proposed, and an empty field leaves the dialog at its own starting
    // place.
    const QString proposed = GetCertificateFile();
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // Cancelling leaves the field as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ECertificateFile->setText(dialog.selectedFiles().front());
    UpdateButtons();
}

// --- TDigitalSignatureWndEx ---

TDigitalSignatureWndEx::TDigitalSignatureWndEx(QWidget* parent) : TDigitalSignatureWnd(parent) {
    // Replaces the object name that the base constructor has already set.
    setObjectName("DigitalSignatureWndEx");
    BStore = StoreButton();
    BStore->setVisible(true);
    connect(BStore, &QPushButton::clicked, this, [this] { Guarded([this] { BStoreClick(); }); });
}

// Loads the edits before the base handler, which then sets BNext from the loaded file name.
// Without services the edits keep their previous texts.
void TDigitalSignatureWndEx::showEvent(QShowEvent* event) {
    if (const TApplicationServices* services = RunServices()) {
        const TMySettings& settings = services->Settings;
        SetCertificateFile(FromUtf8(settings.CertificateFile));
        SetSignatureReason(FromUtf8(settings.SignatureReason));
        SetSignatureLocation(FromUtf8(settings.SignatureLocation));
        SetSignatureContact(FromUtf8(settings.SignatureContact));
    }
    TDigitalSignatureWnd::showEvent(event);
}

// An empty certificate field skips the check and is stored as empty; a refused one returns before
// any setting is touched, so the four values change together.
void TDigitalSignatureWndEx::BStoreClick() {
    // An empty field clears the memorised file.
    if (!GetCertificateFile().isEmpty() && !CertificateFileAccepted())
        return;
    const TApplicationServices* services = RunServices();
    // Reached without services when the field is empty or the check had no output to ask.
    if (services == nullptr)
        throw std::logic_error("the signature window memorises into no settings");
    TMySettings& settings = services->Settings;
    settings.CertificateFile = GetCertificateFile().toStdString();
    settings.SignatureReason = GetSignatureReason().toStdString();
    settings.SignatureLocation = GetSignatureLocation().toStdString();
    settings.SignatureContact = GetSignatureContact().toStdString();
}

// --- TCertificatePasswordWnd ---

TCertificatePasswordWnd::TCertificatePasswordWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this) {
    setObjectName("CertificatePasswordWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Hasło certyfikatu");
    LPassword = new QLabel("Podaj hasło:", this);
    LPassword->setObjectName("LPassword");
    EPassword = new QLineEdit(this);
    EPassword->setObjectName("EPassword");
    EPassword->setEchoMode(QLineEdit::Password);
    LPassword->setBuddy(EPassword);
    Bevel = new QFrame(this);
    Bevel->setObjectName("Bevel");
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    // Enter after the password answers OK (while there is a password).
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LPassword);
    layout->addWidget(EPassword);
    layout->addWidget(Bevel);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    connect(EPassword, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // Enter confirms only a password that is there; the buttons are no
    // default buttons, so it is handled here alone.
    connect(EPassword, &QLineEdit::returnPressed, this, [this] { EPasswordEnter(); });
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // No textChanged has fired yet, so this call gives BOK its first state, disabled.
    UpdateButtons();
}

QString TCertificatePasswordWnd::GetPassword() const {
    return EPassword->text();
}

// Blanks count here, unlike in the certificate field: a password of two spaces enables BOK.
void TCertificatePasswordWnd::UpdateButtons() {
    BOK->setEnabled(!EPassword->text().isEmpty());
}

// The password is cleared on showing, not on closing, because RunCertificatePasswordWnd reads it
// after the dialog has closed.
void TCertificatePasswordWnd::showEvent(QShowEvent* event) {
    EPassword->clear();
    // Clearing an already empty field emits no textChanged, so the button is set explicitly.
    UpdateButtons();
    EPassword->setFocus();
    QDialog::showEvent(event);
}

// returnPressed comes from the field whatever the state of BOK, so emptiness is tested again here.
void TCertificatePasswordWnd::EPasswordEnter() {
    if (!EPassword->text().isEmpty())
        accept();
}

// The fields are read after the modal run, which works because the window is kept. A null window
// counts as not confirmed, and then `options` stays untouched.
bool RunSignatureOptionsWnd(QWidget* owner, const std::string& windowClass,
                            TSignatureOptions& options) {
    auto* window = GetWindowAs<TDigitalSignatureWnd>(windowClass);
    if (window == nullptr || window->RunOver(owner) != QDialog::Accepted)
        return false;
    options.CertificateFile = window->GetCertificateFile().toStdString();
    options.Reason = window->GetSignatureReason().toStdString();
    options.Location = window->GetSignatureLocation().toStdString();
    options.Contact = window->GetSignatureContact().toStdString();
    return true;
}

bool RunCertificatePasswordWnd(QWidget* owner, std::string& password) {
    auto* window = GetWindowAs<TCertificatePasswordWnd>("TCertificatePasswordWnd");
    if (window == nullptr || ExecOver(*window, owner) != QDialog::Accepted)
        return false;
    password = window->GetPassword().toStdString();
    return true;
}
