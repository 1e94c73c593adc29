#pragma once

// The splash window of the start-up: frameless, 320 x 96, white, centred on
// the screen, the wait cursor over all of it. `Image` shows the program's
// picture (drawn here: its title and version) and `Label1` the stage of the
// start-up, centred. The start-up makes it for one use and destroys it. It
// holds the input focus while it is up, and the keys typed meanwhile go on
// to the window after it (KeepKeysForNextWindow).

#include <QString>
#include <QWidget>

#include "shell/toolkit/base_form.h"

class QLabel;

class TSplashWnd : public QWidget, public TBaseForm {
  public:
    explicit TSplashWnd(QWidget* parent = nullptr);

    // Shows the window and asks for the input focus for it.
    void ShowActive();

    // Shows `text` at once: the label is repainted and pending events (but
    // no user input) are processed, so the window paints while the start-up
    // runs.
    void SetLabel(const QString& text);
    // Tests read what the window shows.
    QString GetLabel() const;

  private:
    QLabel* Image;
    QLabel* Label1;
};
