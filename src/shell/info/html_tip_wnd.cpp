#include "shell/info/html_tip_wnd.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "framework/core/my_application.h"

namespace {

TOpenUrlFunction& OpenUrl() {
    static TOpenUrlFunction open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return open;
}

}  // namespace

TOpenUrlFunction SetOpenUrlFunction(TOpenUrlFunction open) {
    if (!open)
        open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    std::swap(OpenUrl(), open);
    return open;
}

bool OpenUrlOnDesktop(const QUrl& url) {
    return OpenUrl()(url);
}

bool IsOpenableLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto");
}

THTMLTipWnd::THTMLTipWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("HTMLTipWnd");
    setMinimumSize(680, 480);

    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName("Browser");
    FBrowser->setOpenLinks(false);
    FBrowser->setOpenExternalLinks(false);
    FBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    connect(FBrowser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { LinkClicked(url); });

    FDontShow = new QCheckBox(this);
    FDontShow->setObjectName("CBDontShow");
    FDontShow->setText("Do not show this tip again");
    FDontShow->setChecked(true);
    FClose = new QPushButton(this);
    FClose->setObjectName("BClose");
    FClose->setText("OK");
    FClose->setDefault(true);
    connect(FClose, &QPushButton::clicked, this, [this] { close(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FDontShow);
    bottom->addStretch();
    bottom->addWidget(FClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FBrowser, 1);
    layout->addLayout(bottom);
    setTabOrder(FBrowser, FDontShow);
    setTabOrder(FDontShow, FClose);
    // 917 pixels at 120 dots per inch, scaled to the screen.
    resize(qMax(680, 917 * logicalDpiX() / 120), 520);
}

void THTMLTipWnd::SetURL(const QUrl& url) {
    FUrl = url;
    FDontShow->setChecked(true);
    FBrowser->setSource(url, QTextDocument::HtmlResource);
}

QUrl THTMLTipWnd::GetURL() const {
    return FBrowser->source();
}

void THTMLTipWnd::LinkClicked(const QUrl& target) {
    // An anchor of the page itself stays inside; everything else leaves the
    // page unchanged and goes to the desktop when it is a web or mail link.
    const QUrl resolved = FUrl.resolved(target);
    if (target.toString().startsWith('#') ||
        (resolved.adjusted(QUrl::RemoveFragment) == FUrl.adjusted(QUrl::RemoveFragment))) {
        if (!target.fragment().isEmpty())
            FBrowser->scrollToAnchor(target.fragment());
        return;
    }
    if (IsOpenableLink(resolved))
        OpenUrlOnDesktop(resolved);
}

void THTMLTipWnd::showEvent(QShowEvent* event) {
    setWindowTitle(QString::fromStdString(MyApp()->GetShortName()));
    QDialog::showEvent(event);
    FClose->setFocus();
    raise();
    activateWindow();
}

void THTMLTipWnd::closeEvent(QCloseEvent* event) {
    event->accept();
    done(Accepted);
}

void THTMLTipWnd::done(int) {
    // The box decides however the window closes.
    QDialog::done(FDontShow->isChecked() ? Rejected : Accepted);
}
