#pragma once

// The browser of the help and hint pages: a page, or a picture it shows,
// that lies in a file is read through the one check of files from outside
// (files::ReadRegularFile): a regular file of at most the bound of help
// pages, read up to the size it had when it was opened. A named pipe put in
// the program's folder never holds the window, nor a page that grows while
// it is read its memory.

#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

class QWidget;

class TBoundedTextBrowser : public QTextBrowser {
  public:
    explicit TBoundedTextBrowser(QWidget* parent = nullptr) : QTextBrowser(parent) {}

  protected:
    // A local file's bytes, or nothing for one the check refuses; any other
    // resource as the browser loads it.
    QVariant loadResource(int type, const QUrl& name) override;
};
