/*
 * Builds the two buttons as children of the dialog, which therefore owns them, and hands them back
 * through the reference parameters so that the caller can reach them later.
 */
#include "output/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void AddDialogButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton*& confirm,
                      QPushButton*& cancel, const QString& confirmText, const char* confirmName,
                      bool confirmAccepts) {
    confirm = new QPushButton(confirmText, dialog);
    confirm->setObjectName(confirmName);
    confirm->setDefault(true);
    cancel = new QPushButton("Anuluj", dialog);
    cancel->setObjectName("BCancel");
    auto* row = new QHBoxLayout;
    // The stretch takes the spare width in front of the buttons, which keeps them at the right
    // edge.
    row->addStretch();
    row->addWidget(confirm);
    row->addWidget(cancel);
    layout->addLayout(row);
    if (confirmAccepts)
        QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}
