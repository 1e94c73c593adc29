#pragma once

// The shell's application object: MyApp() plus the listener the translation
// engine tells around every load of a GUI language into shell 0. Before the
// load every live TBaseForm gets OnBeforeShellLoad; after it the language's
// conventions for dates and numbers are put in force (interface_locale.h),
// every window is translated (GLS_UpdateAll), every live TBaseForm gets
// OnShellLoaded, and Qt's own translation of the language is installed, so
// the standard context menus of edit fields and the standard buttons of
// message boxes speak it too. GUI thread only.

#include <string>

#include "framework/core/my_application.h"
#include "platform/translation/shells.h"

class TShellApplication : public TMyApplication, public translation::TShellLoadListener {
  public:
    void OnBeforeShellLoad() override;
    void OnShellLoaded() override;
};

// Makes a TShellApplication MyApp() and the translation's listener
// (GLS_SetAppObject), and installs the message boxes and the cursor hook
// (InstallMessageBoxesAndCursor). Call once the QApplication exists; the
// object lives until the process ends.
TShellApplication* InstallShellApplication();

// Installs Qt's translation ("qtbase_" + the symbol in lower case, from Qt's
// translations folder) for the language of that symbol ("PL", "EN"),
// replacing the one installed before; false when there is none, and Qt's
// own English texts are then used. Behind it, the print dialog's texts that
// Qt's catalogues lack, from the interface language (TPrintDialogTexts);
// an empty symbol removes both.
bool InstallQtTranslation(const std::string& symbol);
