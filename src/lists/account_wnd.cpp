#include "lists/account_wnd.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAccountWnd::TAccountWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("AccountWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Numer konta bankowego");
    EAccount = new QLineEdit(this);
    EAccount->setObjectName("EAccount");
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
    layout->addWidget(EAccount);
    layout->addLayout(buttons);
    resize(403, 75);
    setMinimumWidth(300);

    connect(EAccount, &QLineEdit::textChanged, this, [this] { EAccountChange(); });
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TAccountWnd::GetAccount() const {
    return EAccount->text().trimmed();
}

void TAccountWnd::SetAccount(const QString& account) {
    EAccount->setText(account);
}

void TAccountWnd::showEvent(QShowEvent* event) {
    EAccount->setFocus();
    EAccountChange();
    QDialog::showEvent(event);
}

void TAccountWnd::EAccountChange() {
    BOK->setEnabled(!GetAccount().isEmpty());
}

void TAccountWnd::BOKClick() {
    if (!GetAccount().isEmpty())
        accept();
}
