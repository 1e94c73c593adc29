/*
 * A small modal form around one path field, which the user types into or fills through the browse
 * button. Every change of the field, from typing or from SetPath, runs UpdateSaveButton through
 * textChanged. The dialog writes no file itself: after an accepted run the caller reads GetPath
 * and GetOpenAfterSave.
 */
#include "shell/toolkit/save_file_wnd.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TSaveFileWnd::TSaveFileWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("SaveFileWnd");
    setWindowTitle("Zapisz plik...");
    EPath = new QLineEdit(this);
    EPath->setObjectName("EPath");
    SBPath = new QToolButton(this);
    SBPath->setObjectName("SBPath");
    SBPath->setText("...");
    CBOpen = new QCheckBox("Po zapisaniu otwórz w domyślnym programie", this);
    CBOpen->setObjectName("CBOpen");
    BSave = new QPushButton("Zapisz", this);
    BSave->setObjectName("BSave");
    BSave->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");

    auto* layout = new QGridLayout(this);
    layout->addWidget(EPath, 0, 0);
    layout->addWidget(SBPath, 0, 1);
    layout->addWidget(CBOpen, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    setMinimumWidth(420);

    connect(EPath, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
    connect(SBPath, &QToolButton::clicked, this, [this] { SBPathClick(); });
    connect(BSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The field starts empty and has sent no textChanged yet, so the button's first state is set
    // here.
    UpdateSaveButton();
}

QString TSaveFileWnd::GetPath() const {
    return EPath->text().trimmed();
}

void TSaveFileWnd::SetPath(const QString& path) {
    EPath->setText(path);
}

bool TSaveFileWnd::GetOpenAfterSave() const {
    return CBOpen->isChecked();
}

void TSaveFileWnd::UpdateSaveButton() {
    BSave->setVisible(!GetPath().isEmpty());
}

void TSaveFileWnd::showEvent(QShowEvent* event) {
    // Only a text without any "/" is completed: "a.txt" in /home/u becomes "/home/u/a.txt", while
    // "sub/a.txt" stays relative. An empty field becomes the folder with a closing "/", which also
    // makes the save button visible.
    if (!EPath->text().contains('/'))
        EPath->setText(QDir::currentPath() + '/' + EPath->text());
    EPath->setCursorPosition(static_cast<int>(EPath->text().size()));
    EPath->setFocus();
    QDialog::showEvent(event);
}

void TSaveFileWnd::SBPathClick() {
    QString start = GetPath();
    // Closing slashes are dropped, so "/tmp/" starts the picker at "/tmp"; the length check keeps
    // the root "/" intact.
    while (start.size() > 1 && start.endsWith('/'))
        start.chop(1);
    QFileDialog dialog(this, windowTitle(), start);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Picking a file here only fills the path field; nothing is written yet.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SetPath(dialog.selectedFiles().first());
}
