#include "output/message_templates_wnd.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "output/compose_email_frame.h"

TNewMessageTemplateWnd::TNewMessageTemplateWnd(QWidget* parent) : TValueWnd(parent) {
    setObjectName("NewMessageTemplateWnd");
    setWindowTitle("Nowy szablon wiadomości");
}

TMessageTemplatesWnd::TMessageTemplatesWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("MessageTemplatesWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Szablony wiadomości e-mail");
    ComposeFrame = new TComposeEmailFrame(this);
    ComposeFrame->SetTemplateMode(true);
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setAutoDefault(false);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");
    BCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ComposeFrame, 1);
    layout->addLayout(buttons);
    resize(680, 460);
    setMinimumSize(560, 380);
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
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
    ComposeFrame->SetTemplates(&WorkingTemplates);
}

void TMessageTemplatesWnd::GetTemplates(TMessageTemplates& templates) const {
    templates.Copy(WorkingTemplates);
}

void TMessageTemplatesWnd::BOKClick() {
    if (ComposeFrame->ConfirmLeave())
        accept();
}
