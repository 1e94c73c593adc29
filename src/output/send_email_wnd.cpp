/*
 * Runs a dialog that gathers the values of one e-mail and closes as accepted only once they pass
 * its checks. The getters read the controls directly, so apart from the signing flag the widgets
 * themselves hold the state. A click on Send goes through the virtual BSendClick: the derived
 * window first looks for a configured account, then the base checks the entries and accepts.
 * UpdateControls decides which controls are enabled and runs again after a change that affects
 * them. The derived window finds its account through its chain of parent widgets, so the parent it
 * is shown over matters.
 */
#include "output/send_email_wnd.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include "output/compose_email_frame.h"
#include "output/email_settings_wnd.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/text_input_limits.h"
#include "shell/toolkit/typed_value_field.h"
#include "ui_send_email_wnd.h"

namespace {

QString Text(const char* section, const char* key) {
    return QString::fromStdU16String(GLS_LngStrW(section, key));
}

// The error box of a blank field, then the cursor in it.
void Refuse(const char* key, QWidget* control) {
    ErrorAboutField(Text("SENDEMAILWND", key), control);
}

}  // namespace

TSendEmailWnd::TSendEmailWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this), FUi(std::make_unique<Ui::SendEmailWnd>()) {
    FUi->setupUi(this);
    setObjectName("SendEmailWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // These pointers only alias widgets that setupUi created; Qt deletes them with the window, so
    // nothing here may delete them.
    ComposeFrame = FUi->ComposeFrame;
    EAddress = FUi->EAddress;
    // The address may become the buyer's e-mail, a short text.
    LimitTextInput(EAddress, TextLimits::kShortText);
    SetValueField(EAddress, TValueKind::Email, false);
    CBStoreAttachment = FUi->CBStoreAttachment;
    EAttachmentPath = FUi->EAttachmentPath;
    SBAttachmentPath = FUi->SBAttachmentPath;
    CBSign = FUi->CBSign;
    BSend = FUi->BSend;
    BCancel = FUi->BCancel;
    BSend->setDefault(true);
    connect(CBStoreAttachment, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(SBAttachmentPath, &QToolButton::clicked, this, [this] { SBAttachmentPathClick(); });
    // The lambda calls a virtual method at click time, so a TSendEmailWndEx gets its own
    // BSendClick although the connection is made while only the base part exists.
    connect(BSend, &QPushButton::clicked, this, [this] { BSendClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateControls();
}

// Defined here because destroying FUi needs the complete Ui::SendEmailWnd, which the header only
// declares.
TSendEmailWnd::~TSendEmailWnd() = default;

void TSendEmailWnd::SetRecipientAddress(const QString& text) {
    EAddress->setText(text);
}

// An address of blanks alone comes back empty, which CheckEntries treats as no recipient.
QString TSendEmailWnd::GetRecipientAddress() const {
    return EAddress->text().trimmed();
}

void TSendEmailWnd::SetSubject(const QString& text) {
    ComposeFrame->SetTitle(text);
}

QString TSendEmailWnd::GetSubject() const {
    return ComposeFrame->GetTitle();
}

void TSendEmailWnd::SetContent(const QString& text) {
    ComposeFrame->SetContent(text);
}

QString TSendEmailWnd::GetContent() const {
    return ComposeFrame->GetContent();
}

bool TSendEmailWnd::GetStoreAttachment() const {
    return CBStoreAttachment->isChecked();
}

QString TSendEmailWnd::GetAttachmentPath() const {
    return EAttachmentPath->text().trimmed();
}

void TSendEmailWnd::SetAttachmentPath(const QString& text) {
    EAttachmentPath->setText(text);
    EAttachmentPath->setCursorPosition(static_cast<int>(text.size()));
}

bool TSendEmailWnd::GetSign() const {
    // The flag is tested as well as the box, because code can tick a disabled box: with
    // SignEnabled false and CBSign ticked the answer is still false.
    return SignEnabled && CBSign->isChecked();
}

void TSendEmailWnd::SetSignEnabled(bool enabled) {
    SignEnabled = enabled;
    // The tick is lost for good: disabling and then enabling again leaves CBSign clear.
    if (!enabled)
        CBSign->setChecked(false);
    UpdateControls();
}

TMessageTemplates* TSendEmailWnd::GetTemplates() const {
    return ComposeFrame->Templates;
}

void TSendEmailWnd::SetTemplates(TMessageTemplates* templates) {
    ComposeFrame->SetTemplates(templates);
}

void TSendEmailWnd::UpdateControls() {
    CBSign->setEnabled(SignEnabled);
    // Disabling the path leaves its text in place, so ticking the box again brings it back. A
    // reader must therefore ask GetStoreAttachment before using GetAttachmentPath.
    const bool store = CBStoreAttachment->isChecked();
    EAttachmentPath->setEnabled(store);
    SBAttachmentPath->setEnabled(store);
}

QString TSendEmailWnd::GetFontFace() const {
    return ComposeFrame->FontFace;
}

void TSendEmailWnd::SetFontFace(const QString& face) {
    ComposeFrame->FontFace = face;
}

int TSendEmailWnd::GetFontSize() const {
    return ComposeFrame->FontSize;
}

void TSendEmailWnd::SetFontSize(int size) {
    ComposeFrame->FontSize = size;
}

void TSendEmailWnd::SelectTemplate(const TMessageTemplate* item) {
    ComposeFrame->SelectTemplate(item);
}

bool TSendEmailWnd::CheckEntries() {
    if (GetRecipientAddress().isEmpty()) {
        Refuse("ErrorNoRecipientAddress", EAddress);
        return false;
    }
    // An address the sender would refuse is refused here, before the
    // editor keeps it for the customer: by the e-mail fields' own reader,
    // also when it came from the customer unchanged.
    const TValueReading recipient = ReadTypedValue(TValueKind::Email, GetRecipientAddress());
    // Only the Refused verdict stops the sending; the message shown is the one the reader gave.
    if (recipient.Verdict == TValueVerdict::Refused) {
        ErrorAboutField(recipient.Message, EAddress);
        return false;
    }
    if (GetSubject().isEmpty()) {
        // The title field is found by its object name inside the frame; if ETitle were renamed
        // there, findChild would give null.
        Refuse("ErrorNoSubject", ComposeFrame->findChild<QLineEdit*>("ETitle"));
        return false;
    }
    // A blank path matters only when the PDF is to be kept; with the box clear it passes.
    if (GetStoreAttachment() && GetAttachmentPath().isEmpty()) {
        Refuse("ErrorNoAttachmentPath", EAttachmentPath);
        return false;
    }
    return true;
}

void TSendEmailWnd::BSendClick() {
    if (CheckEntries())
        accept();
}

void TSendEmailWnd::SBAttachmentPathClick() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The chooser only picks a path and writes nothing, so choosing an existing file changes
    // nothing yet.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setNameFilters(FileFilters({TFileKind::Pdf, TFileKind::All}));
    // Applies only to a name typed without a suffix: "report" becomes "report.pdf", while
    // "report.txt" stays.
    dialog.setDefaultSuffix("pdf");
    const QString proposed = GetAttachmentPath();
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // Cancelling leaves the path field as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SetAttachmentPath(dialog.selectedFiles().constFirst());
    UpdateControls();
}

void TSendEmailWnd::showEvent(QShowEvent* event) {
    UpdateControls();
    QDialog::showEvent(event);
}

TSendEmailWndEx::TSendEmailWndEx(QWidget* parent) : TSendEmailWnd(parent) {
    setObjectName("SendEmailWndEx");
    BSettings = new QPushButton("Ustawienia...", this);
    BSettings->setObjectName("BSettings");
    FUi->ButtonsLayout->insertWidget(0, BSettings);
    // The button is inserted first in the layout but comes after Cancel in the tab order.
    setTabOrder(BCancel, BSettings);
    connect(BSettings, &QPushButton::clicked, this,
            [this] { Guarded([this] { BSettingsClick(); }); });
}

// The search starts at this window and climbs until the first TServicesWindow, so the nearest one
// wins. The result belongs to that window's services and is looked up afresh on each call.
const TMySettings* TSendEmailWndEx::OwnerSettings() const {
    for (const QWidget* at = this; at != nullptr; at = at->parentWidget())
        if (const auto* holder = dynamic_cast<const TServicesWindow*>(at))
            return &holder->Services().Settings;
    return nullptr;
}

bool TSendEmailWndEx::ConfigurePrompt() {
    const TMySettings* settings = OwnerSettings();
    // Having no owner settings counts as nothing to warn about, just as BSendClick lets such a
    // window go on to the base checks.
    if (settings == nullptr || settings->ConfigureSMTP)
        return false;
    WarnMsg(Text("SENDEMAILWNDEX", "ConfigurePrompt"));
    return true;
}

void TSendEmailWndEx::BSendClick() {
    if (const TMySettings* settings = OwnerSettings();
        settings != nullptr && !settings->ConfigureSMTP) {
        ErrorMsg(Text("SENDEMAILWNDEX", "ConfigurePrompt"));
        return;
    }
    TSendEmailWnd::BSendClick();
}

void TSendEmailWndEx::BSettingsClick() {
    // The account is that of the services of the window this one was opened
    // over (an editor, a list).
    const TApplicationServices& services = ServicesOfWindow(*this);
    auto* settings = KeptWindow<TEmailSettingsWnd>("TEmailSettingsWnd", services);
    settings->LoadSettings();
    if (ExecOver(*settings, this) == QDialog::Accepted)
        settings->StoreSettings();
    // Tested outside the accepted branch, so templates edited there are listed again even when the
    // settings window was cancelled.
    if (settings->TemplatesTouched)
        SetTemplates(services.Settings.MessageTemplates.get());
    // Comes after StoreSettings, so the check sees the settings as they stand once the window has
    // closed.
    ConfigurePrompt();
}

void TSendEmailWndEx::showEvent(QShowEvent* event) {
    TSendEmailWnd::showEvent(event);
    // The zero timer fires once control is back in the event loop. Passing this as context drops
    // the call if the window is destroyed first, and isVisible covers one hidden meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Guarded([this] { ConfigurePrompt(); });
    });
}
