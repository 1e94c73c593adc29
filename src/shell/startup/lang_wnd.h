#pragma once

// The GUI language chooser of the start-up, shown when the settings name no
// known GUI language. Its texts and caption are fixed in Polish and English,
// since no GUI language is loaded yet. It lists the GUI languages in registry
// order as "Name (Symbol)" and preselects the language of the code handed in
// (Polish for -1; the first when no language has that code). Closing it by
// any means (OK, Escape, the title-bar button) takes the selection: the
// chosen language is loaded into shell 0 and its code answered; the caller
// stores it in the settings.

#include <QDialog>
#include <functional>
#include <memory>

#include "shell/toolkit/base_form.h"

namespace Ui {
class LangWnd;
}

class TLangWnd : public QDialog, public TBaseForm {
  public:
    // `guiLanguage`: the GUILanguage setting (-1 when none was chosen).
    explicit TLangWnd(int guiLanguage, QWidget* parent = nullptr);
    ~TLangWnd() override;

    // The code chosen when the window closed; -1 before, or when the GUI
    // registry is empty.
    int GetChosenCode() const { return FChosen; }

    void done(int result) override;
    // Runs as the choice is made, before the window hides.
    std::function<void()> Closing;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::LangWnd> FUi;
    int FSetting;
    int FChosen = -1;
};

// Shows a chooser modally and answers the chosen code (see TLangWnd).
// `closing`, when given, runs as the choice is made, before the chooser
// leaves the screen: the window that follows comes up and takes the focus
// first, so that no key typed on goes to no window.
int ChooseGUILanguage(int guiLanguage, std::function<void()> closing = {});
