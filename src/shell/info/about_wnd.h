#pragma once

// The "Information" window: the program's name, build and makers, the web
// address (shown only when the application object has one; a click opens
// it on the desktop), and buttons for the help file, the licence agreement
// and closing.

#include <QDialog>
#include <QPixmap>
#include <memory>

#include "shell/toolkit/base_form.h"

namespace Ui {
class AboutWnd;
}
class QLabel;

class TAboutWnd : public QDialog, public TBaseForm {
  public:
    explicit TAboutWnd(QWidget* parent = nullptr);
    ~TAboutWnd() override;

    // Sets the texts that come from the application object rather than the
    // language file (called after every translation).
    void OnShellLoaded() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::unique_ptr<Ui::AboutWnd> FUi;
};

// The program's logo, 64 x 64, drawn here.
QPixmap ProgramLogo();
