/*
 * Wraps the compose frame in a dialog that edits a private list of message templates. SetTemplates
 * copies the caller's list into WorkingTemplates and points the frame at that copy; GetTemplates
 * copies it back out when the caller asks. The font accessors read and write the frame's own
 * fields, so the dialog keeps no second value that could differ.
 */
#include "output/message_templates_wnd.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "output/compose_email_frame.h"
#include "output/dialog_buttons.h"

TNewMessageTemplateWnd::TNewMessageTemplateWnd(QWidget* parent) : TValueWnd(parent) {
    setObjectName("NewMessageTemplateWnd");
    setWindowTitle("Nowy szablon wiadomości");
}

TMessageTemplatesWnd::TMessageTemplatesWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("MessageTemplatesWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Szablony wiadomości e-mail");
    // The dialog is the frame's Qt parent and deletes it, so ComposeFrame is a plain pointer.
    ComposeFrame = new TComposeEmailFrame(this);
    ComposeFrame->SetTemplateMode(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ComposeFrame, 1);
    // OK asks about a modified template first.
    AddDialogButtons(this, layout, BOK, BCancel, "OK", "BOK", false);
    // Enter belongs to the subject and the body, never to OK.
    BOK->setDefault(false);
    resize(680, 460);
    setMinimumSize(560, 380);
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
}

TMessageTemplatesWnd::~TMessageTemplatesWnd() = default;

QString TMessageTemplatesWnd::GetFontFace() const {
    return ComposeFrame->FontFace;
}

void TMessageTemplatesWnd::SetFontFace(const QString& face) {
    ComposeFrame->FontFace = face;
}

int TMessageTemplatesWnd::GetFontSize() const {
    return ComposeFrame->FontSize;
}

void TMessageTemplatesWnd::SetFontSize(int size) {
    ComposeFrame->FontSize = size;
}

void TMessageTemplatesWnd::SetTemplates(const TMessageTemplates& templates) {
    ComposeFrame->SetTitle(QString());
    ComposeFrame->SetContent(QString());
    WorkingTemplates.Copy(templates);
    // The frame gets the address of the member, not of the argument, so what it edits is the
    // dialog's own list.
    ComposeFrame->SetTemplates(&WorkingTemplates);
}

void TMessageTemplatesWnd::GetTemplates(TMessageTemplates& templates) const {
    templates.Copy(WorkingTemplates);
}

void TMessageTemplatesWnd::BOKClick() {
    // When ConfirmLeave returns false the dialog simply stays open.
    if (ComposeFrame->ConfirmLeave())
        accept();
}
