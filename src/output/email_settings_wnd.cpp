#include "output/email_settings_wnd.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "output/dialog_buttons.h"
#include "platform/translation/lookup.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/toolkit/message_boxes.h"

TEmailSettingsWnd::TEmailSettingsWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("EmailSettingsWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Ustawienia poczty e-mail");
    Page = new TSettingsPageEmail(services, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Page, 1);
    AddDialogButtons(this, layout, BSave, BCancel, "Zapisz", "BSave", false);
    // Room for the page's wrapped notes. Only the width is fixed here: the
    // height the page needs (the lines of a trusted certificate too) is
    // the layout's to set.
    setMinimumWidth(460);
    resize(500, 720);
    connect(BSave, &QPushButton::clicked, this, [this] { BSaveClick(); });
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
    if (MsgBox(GLS_LngStrW("EMAILSETTINGSWND", "SavePrompt"), kMbYesNo | kMbIconQuestion) == kIdNo)
        return;
    accept();
}

void TEmailSettingsWnd::showEvent(QShowEvent* event) {
    TemplatesTouched = false;
    QDialog::showEvent(event);
    FShown.Remember(this);
}

void TEmailSettingsWnd::done(int result) {
    if (!MayCloseWithoutSaving(*this, result, FShown, BSave))
        return;
    TemplatesTouched = Page->TemplatesTouched();
    QDialog::done(result);
}

TSMTPPasswordWnd::TSMTPPasswordWnd(QWidget* parent) : TCertificatePasswordWnd(parent) {
    setObjectName("SMTPPasswordWnd");
    setWindowTitle("Hasło do konta e-mail");
    // Its own words (the certificate prompt's differ); translated with the
    // window.
    LPassword->setText(QString::fromUtf8("Wprowadź hasło:"));
}
