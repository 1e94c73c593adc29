#pragma once

// The hint-page window: one local HTML page in a read-only browser, with the
// box "Do not show this tip again" (ticked by default) and a close button.
// The page itself never navigates away: a link whose target lies outside
// the page's own address is handed to the desktop, and only when it is an
// http, https or mailto address; any other target is ignored.
//
// exec() answers QDialog::Rejected (the "Cancel" of the hint service: do
// not show the page again) when the box is ticked at closing, and
// QDialog::Accepted otherwise, whatever way the window was closed.

#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;
class QTextBrowser;

#include "shell/toolkit/base_form.h"

class THTMLTipWnd : public QDialog, public TBaseForm {
  public:
    explicit THTMLTipWnd(QWidget* parent = nullptr);

    // Shows the page at `url` (a file URL), the window sized to the page;
    // the box is ticked again.
    void SetURL(const QUrl& url);
    // Tests read the page shown.
    QUrl GetURL() const;
    // The window's title while it shows: the page's own title, or the
    // program's short name for a page without one.
    QString PageTitle() const;

    QTextBrowser* Browser() const { return FBrowser; }
    QCheckBox* DontShowBox() const { return FDontShow; }

    void done(int result) override;

    // For a hint that comes up by itself while the user may be typing (the
    // focus entering the item grid): a printable key typed into the window,
    // the space too, closes it as unread (Accepted, whatever the box says)
    // instead of landing on its button or box, and goes on to `typingInto`'s
    // window, to its focused control, as do the keys that still reach the
    // closed window after it (keys typed on at once, on their way to it
    // before the focus went back). Null: keys stay with the window. Off
    // again at every SetURL.
    void SetTypingPassesThrough(QWidget* typingInto);

    bool eventFilter(QObject* watched, QEvent* event) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void LinkClicked(const QUrl& target);
    // The page's height at a readable width, within three quarters of the
    // screen.
    void FitToPage();

    QTextBrowser* FBrowser;
    QCheckBox* FDontShow;
    QPushButton* FClose;
    QUrl FUrl;
    // Where typed keys go on to, and whether they are going there already
    // (the window was closed by one).
    QPointer<QWidget> FTypingInto;
    bool FPassing = false;
};

// How a link is handed to the desktop; the default opens it with
// QDesktopServices. Tests install their own; returns the previous one.
using TOpenUrlFunction = std::function<bool(const QUrl& url)>;
TOpenUrlFunction SetOpenUrlFunction(TOpenUrlFunction open);
// Hands `url` to the installed function.
bool OpenUrlOnDesktop(const QUrl& url);
// Whether a link may leave the program: http, https and mailto only.
bool IsOpenableLink(const QUrl& url);
