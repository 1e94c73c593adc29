#pragma once

// TAccountWnd: edits one bank account number (section ACCOUNTWND). The text
// is taken as typed, trimmed, with no format or checksum test; OK is enabled
// and confirms only while the trimmed text is not empty. Created once and
// reused. GUI thread only.

#include <QDialog>
#include <QString>

#include "shell/base_form.h"

class QLineEdit;
class QPushButton;

class TAccountWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TAccountWnd(QWidget* parent = nullptr);

    // The text of EAccount, trimmed.
    QString GetAccount() const;
    void SetAccount(const QString& account);

    QLineEdit* EAccount = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // BOK follows the text shown before the window appears.
    void showEvent(QShowEvent* event) override;

  private:
    void EAccountChange();
    void BOKClick();
};
