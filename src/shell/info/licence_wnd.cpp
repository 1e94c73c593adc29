/*
 * Shows the embedded licence in a dialog. LicenceText turns the embedded bytes into a string, the
 * constructor puts it into a read-only field and fits the window to it, and showEvent gives that
 * field the focus.
 */
#include "shell/info/licence_wnd.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/core/my_application.h"
#include "resources/embedded_resource.h"

QString LicenceText() {
    const auto bytes = resources::EmbeddedResource("../LICENSE");
    if (!bytes)
        return {};
    return QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

TLicenceWnd::TLicenceWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("LicenceWnd");
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName("Memo");
    FMemo->setReadOnly(true);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping the licence keeps its own line breaks; a longer line scrolls sideways.
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FMemo->setPlainText(LicenceText());

    FClose = new QPushButton(this);
    FClose->setObjectName("BClose");
    FClose->setText("Close");
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(FClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FMemo, 1);
    layout->addLayout(bottom);

    // Wide enough for the licence's 80-column lines.
    const int width = FMemo->fontMetrics().horizontalAdvance(QString(80, 'M')) + 60;
    // Eighty widths of M plus 60 pixels: with an M of 8 pixels the window is 700 wide.
    resize(width, 560);
    setMinimumSize(size());
    setWindowTitle(QString::fromStdString(MyApp()->GetFullName()));
}

void TLicenceWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus goes to the text, not the button, so the arrow and page keys scroll at once.
    FMemo->setFocus();
}
