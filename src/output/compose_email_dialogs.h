#pragma once

// The small dialogs of the message editor (TComposeEmailFrame) and its
// preview window. Each exists once and is reused; OK accepts, Cancel (also
// Esc) rejects. Texts: the section named after the class without its
// leading "T", in capitals.
//
// TPreviewEmailWnd shows the HTML of a message as the sender would write
// it. The message is the user's text and templates come from a file, so the
// preview never fetches anything and never navigates: a clicked link opens
// outside the program only for http, https and mailto, any other target is
// ignored. GUI thread only.

#include <QDialog>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/value_wnd.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// Asks for one of the five body fonts.
class TComposeEmailFontFaceWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TComposeEmailFontFaceWnd(QWidget* parent = nullptr);
    // The selected face.
    virtual QString GetFontFace() const;
    // Selects the entry of exactly that text; otherwise the selection stays.
    virtual void SetFontFace(const QString& face);

    QComboBox* CBFonts = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;
};

// Asks for a font size in points.
class TComposeEmailFontSizeWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TComposeEmailFontSizeWnd(QWidget* parent = nullptr);
    // The typed or chosen size; 0 when the text is not a number.
    virtual int GetFontSize() const;
    virtual void SetFontSize(int size);

    QComboBox* CBSize = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;
};

// The address of an image, of a link and of an e-mail link: one line each;
// an empty value is accepted.
class TComposeEmailImageWnd : public TValueWnd {
    Q_OBJECT

  public:
    explicit TComposeEmailImageWnd(QWidget* parent = nullptr);
};

class TComposeEmailLinkWnd : public TValueWnd {
    Q_OBJECT

  public:
    explicit TComposeEmailLinkWnd(QWidget* parent = nullptr);
};

class TComposeEmailMailLinkWnd : public TValueWnd {
    Q_OBJECT

  public:
    explicit TComposeEmailMailLinkWnd(QWidget* parent = nullptr);
};

// Shows HTML without loading anything it refers to: images and style sheets
// stay empty and nothing is read from files or the network.
class TPreviewBrowser : public QTextBrowser {
    Q_OBJECT

  public:
    explicit TPreviewBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class TPreviewEmailWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    // Opens a link outside the program.
    using TLinkOpener = std::function<void(const QUrl&)>;

    // A clicked link goes to `openLink`; none: the desktop's handler.
    explicit TPreviewEmailWnd(QWidget* parent = nullptr, TLinkOpener openLink = {});

    // Whether a clicked link may leave the program: http, https, mailto.
    static bool MayOpenLink(const QUrl& url);

    // The document shown at the next showing.
    QString Html;

    QWidget* TopPanel = nullptr;
    QLabel* LWarning = nullptr;
    QPushButton* BHideWarning = nullptr;
    TPreviewBrowser* Browser = nullptr;
    QPushButton* BClose = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void LinkClicked(const QUrl& url);

    TLinkOpener FOpenLink;
};
