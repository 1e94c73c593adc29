// The e-mail page.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/translation/lookup.h"
#include "shell/dialog_support.h"
#include "shell/message_boxes.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/page_support.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/settings_window/settings_pages.h"
#include "ui_settings_page_email.h"

namespace {

constexpr int kDefaultSmtpPort = 25;
constexpr int kSslSmtpPort = 465;

// The integer a text reads as; 0 for anything that is not one.
int TextToInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

TSettingsPageEmail::TSettingsPageEmail(QWidget* parent)
    : TSettingsFrame(parent), FUi(std::make_unique<Ui::SettingsPageEmail>()) {
    FUi->setupUi(this);
    connect(FUi->CBConfigureSMTP, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    // Only the user's choice sets the port; loading the page does not.
    connect(FUi->CBUseSSL, &QComboBox::activated, this,
            [this](int index) { EncryptionChosen(index); });
    connect(FUi->BTemplates, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { EditTemplates(); }); });
    EnableWhenRegistered(FUi->BTemplates, "TMessageTemplatesWnd");
    UpdateControls();
    Translate();
}

TSettingsPageEmail::~TSettingsPageEmail() = default;

bool TSettingsPageEmail::Validate() {
    if (!FUi->CBConfigureSMTP->isChecked())
        return true;
    if (FUi->ELogin->text().trimmed().isEmpty() || FUi->EHost->text().trimmed().isEmpty() ||
        FUi->EFrom->text().trimmed().isEmpty()) {
        ErrorMsg(GLS_LngStrW("SETTINGSPAGEEMAIL", "ErrorIncompleteSMTP"));
        return false;
    }
    return true;
}

void TSettingsPageEmail::LoadSettings() {
    const TMySettings& settings = Settings();
    FUi->CBConfigureSMTP->setChecked(settings.ConfigureSMTP);
    FUi->ELogin->setText(FromUtf8(settings.Login));
    FUi->EPassword->setText(FromUtf8(settings.Password));
    FUi->EFrom->setText(FromUtf8(settings.From));
    FUi->EReplyTo->setText(FromUtf8(settings.ReplyTo));
    FUi->EDescriptiveName->setText(FromUtf8(settings.DescriptiveName));
    FUi->EHost->setText(FromUtf8(settings.Host));
    FUi->CBPort->setCurrentText(QString::number(settings.Port));
    FUi->CBUseSSL->setCurrentIndex(settings.UseSSL ? 1 : 0);
    FUi->CBPriority->setCurrentIndex(
        settings.Priority >= 1 && settings.Priority <= 3 ? settings.Priority - 1 : -1);
    FUi->CBDefaultFontFace->setCurrentIndex(
        FUi->CBDefaultFontFace->findText(FromUtf8(settings.DefaultFontFace)));
    FUi->CBDefaultFontSize->setCurrentText(QString::number(settings.DefaultFontSize));
    FUi->CBReturnReceipt->setChecked(settings.ReturnReceipt);
    FTemplatesTouched = false;
    UpdateControls();
}

void TSettingsPageEmail::SaveSettings() {
    TMySettings& settings = Settings();
    settings.ConfigureSMTP = FUi->CBConfigureSMTP->isChecked();
    settings.Login = TrimmedText(FUi->ELogin->text());
    settings.Password = TrimmedText(FUi->EPassword->text());
    settings.From = TrimmedText(FUi->EFrom->text());
    settings.ReplyTo = TrimmedText(FUi->EReplyTo->text());
    settings.DescriptiveName = TrimmedText(FUi->EDescriptiveName->text());
    settings.Host = TrimmedText(FUi->EHost->text());
    const int port = TextToInt(FUi->CBPort->currentText());
    settings.Port = port < 1 ? kDefaultSmtpPort : port;
    if (const int index = FUi->CBUseSSL->currentIndex(); index >= 0)
        settings.UseSSL = index == 1;
    if (const int index = FUi->CBPriority->currentIndex(); index >= 0)
        settings.Priority = index + 1;
    // A list without a selection keeps the stored face rather than an empty one.
    if (const QString face = FUi->CBDefaultFontFace->currentText(); !face.isEmpty())
        settings.DefaultFontFace = face.toStdString();
    if (const int size = TextToInt(FUi->CBDefaultFontSize->currentText()); size > 0)
        settings.DefaultFontSize = size;
    settings.ReturnReceipt = FUi->CBReturnReceipt->isChecked();
}

void TSettingsPageEmail::UpdateControls() {
    const bool account = FUi->CBConfigureSMTP->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             FUi->LLogin, FUi->ELogin, FUi->LPassword, FUi->EPassword, FUi->LPasswordNote,
             FUi->LFrom, FUi->EFrom, FUi->LReplyTo, FUi->EReplyTo, FUi->LDescriptiveName,
             FUi->EDescriptiveName, FUi->LHost, FUi->EHost, FUi->LPort, FUi->CBPort, FUi->LUseSSL,
             FUi->CBUseSSL})
        control->setEnabled(account);
}

void TSettingsPageEmail::EncryptionChosen(int index) {
    FUi->CBPort->setCurrentText(QString::number(index == 1 ? kSslSmtpPort : kDefaultSmtpPort));
}

void TSettingsPageEmail::EditTemplates() {
    QWidget* window = RegisteredWindowOrNull("TMessageTemplatesWnd");
    auto* editor = dynamic_cast<TMessageTemplatesTarget*>(window);
    auto* dialog = qobject_cast<QDialog*>(window);
    if (editor == nullptr || dialog == nullptr)
        return;
    editor->SetFontFace(FUi->CBDefaultFontFace->currentText());
    editor->SetFontSize(TextToInt(FUi->CBDefaultFontSize->currentText()));
    editor->LoadTemplates(*Settings().MessageTemplates);
    if (ExecOver(*dialog, this) == QDialog::Accepted) {
        editor->StoreTemplates(*Settings().MessageTemplates);
        FTemplatesTouched = true;
    }
}
