#pragma once

// The licence-agreement window: the program's LICENSE file, embedded at
// build time, shown unchanged in a read-only text field with a close
// button. It cannot be made smaller than it was made; the caption is the
// application's full name.

#include <QDialog>

#include "shell/toolkit/base_form.h"

class QPlainTextEdit;
class QPushButton;

class TLicenceWnd : public QDialog, public TBaseForm {
  public:
    explicit TLicenceWnd(QWidget* parent = nullptr);

    QPlainTextEdit* Memo() const { return FMemo; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPlainTextEdit* FMemo;
    QPushButton* FClose;
};

// The licence text as it was embedded (UTF-8); empty when it was not.
QString LicenceText();
