/*
 * Builds a one-line prompt whose OK button follows the text: a change in the edit reaches
 * UpdateOK, which weighs GetValue against FAllowEmpty. A click on OK puts the same trimmed value
 * to Refusal, and only an empty answer accepts the dialog. Both steps call GetValue virtually, so
 * an override changes what is tested too.
 */
#include "shell/toolkit/value_wnd.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/toolkit/field_questions.h"

TValueWnd::TValueWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("ValueWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Wartość");
    EValue = new QLineEdit(this);
    EValue->setObjectName("EValue");
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EValue);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(EValue, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
    connect(BOK, &QPushButton::clicked, this, [this] {
        // Read at the click, so Refusal may be set after construction.
        const QString refusal = Refusal ? Refusal(GetValue()) : QString();
        if (refusal.isEmpty())
            accept();
        else
            ErrorAboutField(refusal, EValue);
    });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TValueWnd::GetValue() const {
    return EValue->text().trimmed();
}

void TValueWnd::SetValue(const QString& text) {
    EValue->setText(text);
}

void TValueWnd::UpdateOK() {
    BOK->setEnabled(FAllowEmpty || !GetValue().isEmpty());
}

void TValueWnd::SetAllowEmpty(bool allow) {
    FAllowEmpty = allow;
    UpdateOK();
}

// An edit whose text never changed has sent no textChanged, so a new window's OK gets its first
// state here.
void TValueWnd::showEvent(QShowEvent* event) {
    EValue->setFocus();
    UpdateOK();
    QDialog::showEvent(event);
}
