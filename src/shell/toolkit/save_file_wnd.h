#pragma once

// TSaveFileWnd: asks for the path of a file to save, with the choice to open
// it afterwards. Its captions are fixed Polish texts (the language files
// have no section for it). Nothing in the program shows it yet; it is kept
// for the dialogs that will.

#include <QDialog>
#include <QString>

#include "shell/toolkit/base_form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TSaveFileWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TSaveFileWnd(QWidget* parent = nullptr);

    // The path trimmed of blanks.
    virtual QString GetPath() const;
    virtual void SetPath(const QString& path);
    virtual bool GetOpenAfterSave() const;
    // The save button is visible only while the trimmed path is not empty.
    virtual void UpdateSaveButton();

    QLineEdit* EPath = nullptr;
    QToolButton* SBPath = nullptr;
    QCheckBox* CBOpen = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // A path without a folder gets the current folder and "/" before it; the
    // caret goes to the end and the path takes the focus.
    void showEvent(QShowEvent* event) override;

  private:
    void SBPathClick();
};
