// The e-mail page.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

#include <vector>

#include "platform/files/file_bounds.h"
#include "platform/mail/trusted_certificate.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/setting_numbers.h"
#include "shell/settings_window/page_support.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/typed_number_field.h"
#include "shell/toolkit/typed_value_field.h"
#include "ui_settings_page_email.h"

namespace {

constexpr int kDefaultSmtpPort = 25;
constexpr int kSslSmtpPort = 465;

// The whole number of a combo box's field; `otherwise` for a text it
// refuses (checked before the value is taken, TypedNumberAccepted).
int FieldInt(const QComboBox* combo, int otherwise) {
    return static_cast<int>(FieldNumberOr(combo->lineEdit(), otherwise));
}

QString PageText(const char* key, const QString& arg) {
    return QString::fromStdString(GLS_LngStr("SETTINGSPAGEEMAIL", key, arg.toStdString()));
}

// A moment of a certificate's validity: UTC, as a certificate states it.
QString UtcText(int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss 'UTC'");
}

// The lines the page shows for a usable file: the first certificate in
// full (the fingerprint in two lines of 16 bytes, as it is read out and
// compared), and how many there are when more. The lines are not wrapped,
// so that the page always makes room for all of them.
QStringList Describe(const std::vector<mail::TCertificateInfo>& certificates) {
    const mail::TCertificateInfo& first = certificates.front();
    const QString fingerprint = QString::fromStdString(first.Sha256);
    const qsizetype half = fingerprint.size() / 2;  // the colon after byte 16
    QStringList lines;
    lines << PageText("CertificateSubject", QString::fromStdString(first.Subject))
          << PageText("CertificateIssuer", QString::fromStdString(first.Issuer))
          << PageText("CertificateFingerprint", fingerprint.left(half)) << fingerprint.mid(half + 1)
          << PageText("CertificateValidFrom", UtcText(first.NotBefore))
          << PageText("CertificateValidTo", UtcText(first.NotAfter));
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    if (now > first.NotAfter)
        lines << QString::fromStdString(GLS_LngStr("SETTINGSPAGEEMAIL", "CertificateExpired"));
    else if (now < first.NotBefore)
        lines << QString::fromStdString(GLS_LngStr("SETTINGSPAGEEMAIL", "CertificateNotYetValid"));
    if (certificates.size() > 1)
        lines << PageText("CertificateMore", QString::number(certificates.size()));
    return lines;
}

QString FaultText(const mail::ECertificateFile& error, const QString& path) {
    switch (error.Fault()) {
        case mail::TCertificateFileFault::Missing:
            return PageText("CertificateMissing", path);
        case mail::TCertificateFileFault::NotRegularFile:
            return QString::fromStdString(
                translation::NotRegularFileText(path.toStdString(), error.PathKind()));
        case mail::TCertificateFileFault::TooLarge:
            return QString::fromStdString(
                translation::TooLargeFileText(path.toStdString(), files::kCertificateFileMaxBytes));
        case mail::TCertificateFileFault::NotCertificate:
            return PageText("CertificateNotCertificate", path);
        case mail::TCertificateFileFault::Unreadable:
            break;
    }
    return PageText("CertificateUnreadable", path);
}

QString ChooseServerCertificateFile(QWidget* parent, const QString& start) {
    return QFileDialog::getOpenFileName(
        parent, QString(), start,
        JoinedFileFilters({TFileKind::ServerCertificate, TFileKind::All}));
}

}  // namespace

TSettingsPageEmail::TSettingsPageEmail(const TApplicationServices& services, QWidget* parent)
    : TSettingsFrame(services, parent),
      FUi(std::make_unique<Ui::SettingsPageEmail>()),
      FChooseFile(ChooseServerCertificateFile) {
    FUi->setupUi(this);
    SetNumberField(FUi->CBPort, kSmtpPortField);
    SetNumberField(FUi->CBDefaultFontSize, kEmailFontSizeField);
    // The sender and the reply address go into the messages' headers as
    // bare addresses.
    SetValueField(FUi->EFrom, TValueKind::Email);
    SetValueField(FUi->EReplyTo, TValueKind::Email);
    connect(FUi->SBTrustedCertificate, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { ChooseTrustedCertificate(); }); });
    // A typed path is read as it changes, as a chosen one is. The lines of
    // a certificate have their room from the start: a window laid out once
    // does not make room for a label that grows later.
    connect(FUi->ETrustedCertificate, &QLineEdit::textChanged, this,
            [this] { RunGuarded([this] { ShowTrustedCertificate(); }); });
    FUi->LTrustedCertificateInfo->setMinimumHeight(
        6 * FUi->LTrustedCertificateInfo->fontMetrics().lineSpacing() + 4);
    FUi->LTrustedCertificateInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ShowTrustedCertificate();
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
    // The port is the account's: while no account is configured it can be
    // neither corrected nor used, and a text it refuses keeps the stored
    // port (SaveSettings).
    if ((FUi->CBPort->isEnabled() && !TypedNumberAccepted(FUi->CBPort)) ||
        !TypedNumberAccepted(FUi->CBDefaultFontSize))
        return false;
    if (!FUi->CBConfigureSMTP->isChecked())
        return true;
    // The cursor goes to the first field left empty, whatever had it when
    // the save was pressed, so that what is typed next fills it.
    for (QLineEdit* field : {FUi->ELogin, FUi->EFrom, FUi->EHost}) {
        if (field->text().trimmed().isEmpty()) {
            ErrorAboutField(
                QString::fromStdU16String(GLS_LngStrW("SETTINGSPAGEEMAIL", "ErrorIncompleteSMTP")),
                field);
            return false;
        }
    }
    if (const QString fault = ShowTrustedCertificate(); !fault.isEmpty()) {
        ErrorAboutField(PageText("ErrorTrustedCertificate", fault), FUi->ETrustedCertificate);
        return false;
    }
    return true;
}

void TSettingsPageEmail::LoadSettings() {
    const TMySettings& settings = Services().Settings;
    FUi->CBConfigureSMTP->setChecked(settings.ConfigureSMTP);
    FUi->ELogin->setText(FromUtf8(settings.Login));
    FUi->EPassword->setText(FromUtf8(settings.Password));
    FUi->EFrom->setText(FromUtf8(settings.From));
    FUi->EReplyTo->setText(FromUtf8(settings.ReplyTo));
    FUi->EDescriptiveName->setText(FromUtf8(settings.DescriptiveName));
    FUi->EHost->setText(FromUtf8(settings.Host));
    ShowFieldNumber(FUi->CBPort->lineEdit(), settings.Port);
    FUi->CBUseSSL->setCurrentIndex(settings.UseSSL ? 1 : 0);
    FUi->ETrustedCertificate->setText(FromUtf8(settings.TrustedCertificateFile));
    FUi->CBPriority->setCurrentIndex(
        settings.Priority >= 1 && settings.Priority <= 3 ? settings.Priority - 1 : -1);
    FUi->CBDefaultFontFace->setCurrentIndex(
        FUi->CBDefaultFontFace->findText(FromUtf8(settings.DefaultFontFace)));
    ShowFieldNumber(FUi->CBDefaultFontSize->lineEdit(), settings.DefaultFontSize);
    FUi->CBReturnReceipt->setChecked(settings.ReturnReceipt);
    FTemplatesTouched = false;
    UpdateControls();
}

void TSettingsPageEmail::SaveSettings() {
    TMySettings& settings = Services().Settings;
    settings.ConfigureSMTP = FUi->CBConfigureSMTP->isChecked();
    settings.Login = TrimmedText(FUi->ELogin->text());
    settings.Password = TrimmedText(FUi->EPassword->text());
    settings.From = TrimmedText(FUi->EFrom->text());
    settings.ReplyTo = TrimmedText(FUi->EReplyTo->text());
    settings.DescriptiveName = TrimmedText(FUi->EDescriptiveName->text());
    settings.Host = TrimmedText(FUi->EHost->text());
    settings.Port = FieldInt(FUi->CBPort, settings.Port);
    if (const int index = FUi->CBUseSSL->currentIndex(); index >= 0)
        settings.UseSSL = index == 1;
    settings.TrustedCertificateFile = TrimmedText(FUi->ETrustedCertificate->text());
    if (const int index = FUi->CBPriority->currentIndex(); index >= 0)
        settings.Priority = index + 1;
    // A list without a selection keeps the stored face rather than an empty one.
    if (const QString face = FUi->CBDefaultFontFace->currentText(); !face.isEmpty())
        settings.DefaultFontFace = face.toStdString();
    settings.DefaultFontSize = FieldInt(FUi->CBDefaultFontSize, settings.DefaultFontSize);
    settings.ReturnReceipt = FUi->CBReturnReceipt->isChecked();
}

void TSettingsPageEmail::UpdateControls() {
    const bool account = FUi->CBConfigureSMTP->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{FUi->LLogin,
                                                            FUi->ELogin,
                                                            FUi->LPassword,
                                                            FUi->EPassword,
                                                            FUi->LPasswordNote,
                                                            FUi->LFrom,
                                                            FUi->EFrom,
                                                            FUi->LReplyTo,
                                                            FUi->EReplyTo,
                                                            FUi->LDescriptiveName,
                                                            FUi->EDescriptiveName,
                                                            FUi->LHost,
                                                            FUi->EHost,
                                                            FUi->LPort,
                                                            FUi->CBPort,
                                                            FUi->LUseSSL,
                                                            FUi->CBUseSSL,
                                                            FUi->LTrustedCertificate,
                                                            FUi->ETrustedCertificate,
                                                            FUi->SBTrustedCertificate,
                                                            FUi->LTrustedCertificateInfo})
        control->setEnabled(account);
}

void TSettingsPageEmail::EncryptionChosen(int index) {
    // A port the user typed stays: the port follows the encryption only
    // while it is empty or still the other choice's default.
    const int wanted = index == 1 ? kSslSmtpPort : kDefaultSmtpPort;
    const int other = index == 1 ? kDefaultSmtpPort : kSslSmtpPort;
    const QString typed = FUi->CBPort->currentText().trimmed();
    if (typed.isEmpty() || FieldInt(FUi->CBPort, 0) == other)
        FUi->CBPort->setCurrentText(QString::number(wanted));
}

void TSettingsPageEmail::OnTranslated() {
    // What the field is for, where it is empty; the page has no room for a
    // note of its own.
    FUi->ETrustedCertificate->setPlaceholderText(
        QString::fromStdString(GLS_LngStr("SETTINGSPAGEEMAIL", "TrustedCertificateHint")));
    ShowTrustedCertificate();
}

void TSettingsPageEmail::ChooseTrustedCertificate() {
    const QString chosen = FChooseFile(this, FUi->ETrustedCertificate->text().trimmed());
    if (!chosen.isEmpty())
        FUi->ETrustedCertificate->setText(chosen);
}

QString TSettingsPageEmail::ShowTrustedCertificate() {
    const QString path = FUi->ETrustedCertificate->text().trimmed();
    QLabel* info = FUi->LTrustedCertificateInfo;
    // A long name or path is shortened in its middle on the page, so that
    // the page keeps its width; the label's tip holds it whole.
    const QFontMetrics metrics = info->fontMetrics();
    QStringList lines;
    QStringList shown;
    QString fault;
    if (!path.isEmpty()) {
        try {
            lines = Describe(mail::ReadCertificateFile(path.toStdString()));
            shown = lines;
            // The names (subject and issuer) are the lines without a bound.
            for (int i = 0; i < 2; ++i)
                shown[i] = metrics.elidedText(lines[i], Qt::ElideMiddle, 380);
        } catch (const mail::ECertificateFile& e) {
            fault = FaultText(e, path);
            lines << fault;
            shown << FaultText(e, metrics.elidedText(path, Qt::ElideMiddle, 300));
        }
    }
    if (path.isEmpty())
        shown << QString::fromStdString(GLS_LngStr("SETTINGSPAGEEMAIL", "TrustedCertificateNone"));
    info->setText(shown.join('\n'));
    info->setToolTip(lines.join('\n'));
    info->setStyleSheet(fault.isEmpty() ? QString() : QStringLiteral("color: #b00000;"));
    return fault;
}

void TSettingsPageEmail::EditTemplates() {
    QWidget* window = OwnWindow("TMessageTemplatesWnd");
    auto* editor = dynamic_cast<TMessageTemplatesTarget*>(window);
    auto* dialog = qobject_cast<QDialog*>(window);
    if (editor == nullptr || dialog == nullptr)
        return;
    editor->SetFontFace(FUi->CBDefaultFontFace->currentText());
    editor->SetFontSize(FieldInt(FUi->CBDefaultFontSize, Services().Settings.DefaultFontSize));
    editor->LoadTemplates(*Services().Settings.MessageTemplates);
    if (ExecOver(*dialog, this) == QDialog::Accepted) {
        editor->StoreTemplates(*Services().Settings.MessageTemplates);
        FTemplatesTouched = true;
    }
}
