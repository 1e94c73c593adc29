#pragma once

// The user's guide: one HTML page per interface language in the Help folder
// beside the executable (read-only files of the program), shown in a window
// of the program so that no desktop browser is needed. The language file
// names the page (GENERAL/HelpFile); a language that names none shows the
// English page. Links inside the page move within it; http, https and
// mailto links go to the desktop; any other target is ignored. GUI thread
// only.

#include <QDialog>
#include <QUrl>
#include <string>

#include "shell/toolkit/base_form.h"

class QPushButton;
class QTextBrowser;

class THelpWnd : public QDialog, public TBaseForm {
  public:
    explicit THelpWnd(QWidget* parent = nullptr);

    // Shows the page at `url` (a file URL) from its top.
    void SetURL(const QUrl& url);
    // Tests read the page shown.
    QUrl GetURL() const;

    QTextBrowser* Browser() const { return FBrowser; }
    QPushButton* CloseButton() const { return FClose; }

    void OnShellLoaded() override;

  private:
    void LinkClicked(const QUrl& target);

    QTextBrowser* FBrowser;
    QPushButton* FClose;
};

// The guide's path for the active interface language: the Help folder
// followed by the file name the language gives (a bare file name only),
// else the English page's.
std::string HelpPagePath();

// Opens the guide of the active language in the kept THelpWnd: beside the
// program's windows, or over the open modal window when there is one. A
// missing page shows GENERAL/CannotFindHelpFile. Never throws.
void ShowHelp();
