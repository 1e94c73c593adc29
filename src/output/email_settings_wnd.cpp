#include "output/email_settings_wnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/translation/lookup.h"
#include "shell/message_boxes.h"
#include "shell/settings_window/settings_pages.h"

TEmailSettingsWnd::TEmailSettingsWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("EmailSettingsWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Ustawienia poczty e-mail");
    Page = new TSettingsPageEmail(this);
    BSave = new QPushButton("Zapisz", this);
    BSave->setObjectName("BSave");
    BSave->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");
    BCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Page, 1);
    layout->addLayout(buttons);
    // Room for the page's wrapped notes.
    setMinimumSize(460, 600);
    resize(500, 640);
    connect(BSave, &QPushButton::clicked, this, [this] { BSaveClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEmailSettingsWnd::LoadSettings() {
    Page->Translate();
    Page->LoadSettings();
}

void TEmailSettingsWnd::StoreSettings() {
    Page->SaveSettings();
}

void TEmailSettingsWnd::BSaveClick() {
    if (!Page->Validate())
        return;
    if (MsgBox(GLS_LngStrW("EMAILSETTINGSWND", "SavePrompt"), kMbYesNo | kMbIconQuestion) ==
        kIdNo)
        return;
    accept();
}

void TEmailSettingsWnd::showEvent(QShowEvent* event) {
    TemplatesTouched = false;
    QDialog::showEvent(event);
}

void TEmailSettingsWnd::done(int result) {
    TemplatesTouched = Page->TemplatesTouched();
    QDialog::done(result);
}

TSMTPPasswordWnd::TSMTPPasswordWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("SMTPPasswordWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Hasło do konta e-mail");
    // Not translated: the same words in every language.
    LPassword = new QLabel(QString::fromUtf8("Wprowadź hasło:"), this);
    LPassword->setObjectName("LPassword");
    EPassword = new QLineEdit(this);
    EPassword->setObjectName("EPassword");
    EPassword->setEchoMode(QLineEdit::Password);
    LPassword->setBuddy(EPassword);
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");
    BCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LPassword);
    layout->addWidget(EPassword);
    layout->addLayout(buttons);
    setMinimumWidth(300);
    connect(EPassword, &QLineEdit::textChanged, this, [this] { UpdateOKButton(); });
    // Enter in the edit confirms only a password that is not empty; the
    // default button would confirm even a disabled OK otherwise.
    connect(EPassword, &QLineEdit::returnPressed, this, [this] {
        if (!GetPassword().isEmpty())
            accept();
    });
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TSMTPPasswordWnd::GetPassword() const {
    return EPassword->text();
}

void TSMTPPasswordWnd::UpdateOKButton() {
    BOK->setEnabled(!EPassword->text().isEmpty());
}

void TSMTPPasswordWnd::showEvent(QShowEvent* event) {
    EPassword->clear();
    UpdateOKButton();
    EPassword->setFocus();
    QDialog::showEvent(event);
}
