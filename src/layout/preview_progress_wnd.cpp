#include "layout/preview_progress_wnd.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/translation/lookup.h"

namespace {

constexpr const char* kProgressSection = "PREVIEWPROGRESSWND";

}  // namespace

TPreviewProgressWnd::TPreviewProgressWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("PreviewProgressWnd");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    LMessage = new QLabel(this);
    LMessage->setObjectName("LMessage");
    LMessage->setAlignment(Qt::AlignCenter);
    LMessage->setMinimumWidth(260);
    BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BCancel->setObjectName("BCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LMessage);
    layout->addWidget(BCancel, 0, Qt::AlignHCenter);
    connect(BCancel, &QPushButton::clicked, this, [this] { BCancelClick(); });
}

void TPreviewProgressWnd::SetForPreview() {
    SetTexts("PreviewCaption", "PreviewMessage");
}

void TPreviewProgressWnd::SetForPrinting() {
    SetTexts("PrintCaption", "PrintMessage");
}

void TPreviewProgressWnd::SetForPDF() {
    SetTexts("PDFCaption", "PDFMessage");
}

void TPreviewProgressWnd::SetTexts(const char* captionKey, const char* messageKey) {
    setWindowTitle(QString::fromStdU16String(GLS_LngStrW(kProgressSection, captionKey)));
    LMessage->setText(QString::fromStdU16String(GLS_LngStrW(kProgressSection, messageKey)));
}

void TPreviewProgressWnd::reject() {
    BCancelClick();
}

void TPreviewProgressWnd::showEvent(QShowEvent* event) {
    FContinue = true;
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    BCancel->setFocus();
}

void TPreviewProgressWnd::BCancelClick() {
    FContinue = false;
    hide();
}
