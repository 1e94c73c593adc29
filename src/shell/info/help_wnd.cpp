/*
 * Finds the guide's page for the interface language and shows it in one kept window. ShowHelp is
 * the way in: it takes the path from HelpPagePath, checks the page's size and presence, loads it
 * and then chooses how to show the window. Once the page is open, the browser follows no link by
 * itself; LinkClicked decides where each click goes.
 */
#include "shell/info/help_wnd.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <exception>

#include "framework/core/my_application.h"
#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/lookup.h"
#include "shell/info/bounded_text_browser.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/services/error_reasons.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/window_registry.h"

namespace {

constexpr const char* kEnglishPage = "help_en.html";

QString HelpText(const char* key) {
    return QString::fromStdU16String(GLS_LngStrW("HELPWND", key));
}

}  // namespace

THelpWnd::THelpWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("HelpWnd");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    FBrowser = new TBoundedTextBrowser(this);
    FBrowser->setObjectName("Browser");
    // With both switches off the browser only reports a click through anchorClicked, so
    // LinkClicked is the one place that follows links.
    FBrowser->setOpenLinks(false);
    FBrowser->setOpenExternalLinks(false);
    connect(FBrowser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { LinkClicked(url); });
    FClose = new QPushButton(this);
    FClose->setObjectName("BClose");
    connect(FClose, &QPushButton::clicked, this, [this] { close(); });

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(FClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FBrowser, 1);
    layout->addLayout(bottom);
    setMinimumSize(480, 360);
    // The width grows with the screen's resolution but not below 760: at 96 dpi the formula gives
    // 720, so 760 is used, and at 144 dpi it gives 1080.
    resize(qMax(760, 900 * logicalDpiX() / 120), 640);
    OnShellLoaded();
}

void THelpWnd::OnShellLoaded() {
    setWindowTitle(HelpText("HelpWnd"));
    FClose->setText(HelpText("BClose"));
}

void THelpWnd::SetURL(const QUrl& url) {
    // The type is given outright, so that it need not be guessed from the file's name.
    FBrowser->setSource(url, QTextDocument::HtmlResource);
    FBrowser->moveCursor(QTextCursor::Start);
}

QUrl THelpWnd::GetURL() const {
    return FBrowser->source();
}

void THelpWnd::LinkClicked(const QUrl& target) {
    // Both addresses are compared without their fragments. On help_en.html a link to "#save"
    // resolves to the same page and scrolls to that anchor; a link to the page without a fragment
    // does nothing.
    const QUrl page = FBrowser->source().adjusted(QUrl::RemoveFragment);
    const QUrl resolved = FBrowser->source().resolved(target);
    if (resolved.adjusted(QUrl::RemoveFragment) == page) {
        if (resolved.hasFragment())
            FBrowser->scrollToAnchor(resolved.fragment());
        return;
    }
    if (IsOpenableLink(target))
        OpenUrlOnDesktop(target);
}

std::string HelpPagePath() {
    std::string name = GLS_LngStr("GENERAL", "HelpFile");
    // A file name only: a language file cannot send the window elsewhere.
    if (name.empty() || std::count(name.begin(), name.end(), '/') != 0 || name == "." ||
        name == "..")
        name = kEnglishPage;
    // "Help/" is joined on directly, so the application's directory has to end in a slash.
    const std::string folder = MyApp()->GetDirectory() + "Help/";
    // Only the language's own page is looked for here. The English page is returned even when it
    // is absent, and ShowHelp reports that.
    if (!QFileInfo(QString::fromStdString(folder + name)).isFile())
        name = kEnglishPage;
    return folder + name;
}

void ShowHelp() {
    // Button handlers call this, such as the one in the information window, and an exception must
    // not pass from them into Qt's event loop.
    try {
        const QString path = QString::fromStdString(HelpPagePath());
        auto* window = GetWindowAs<THelpWnd>("THelpWnd");
        // The browser reads the page whole.
        files::TPathKind kind = files::TPathKind::Regular;
        // Only a regular file over the bound is reported here; a missing page fails this test and
        // falls through to the next one. errno is read within the same condition, before a later
        // call can change it.
        if (!files::IsRegularFileWithin(path.toStdString(), files::kHelpPageMaxBytes, kind) &&
            kind == files::TPathKind::Regular && errno == EFBIG) {
            ErrorMsg(QString::fromStdString(
                translation::TooLargeFileText(path.toStdString(), files::kHelpPageMaxBytes)));
            return;
        }
        if (!QFileInfo(path).isFile() || window == nullptr) {
            ErrorMsg(GLS_LngStrW("GENERAL", "CannotFindHelpFile"));
            return;
        }
        window->SetURL(QUrl::fromLocalFile(path));
        // A window merely shown while a modal one is open would get no input, so it is run over
        // the modal one instead. If the guide is already visible it takes the ordinary path below.
        if (QWidget* modal = QApplication::activeModalWidget();
            modal != nullptr && !window->isVisible()) {
            ExecOver(*window, modal);
            return;
        }
        window->show();
        // For a guide that is already open show() changes nothing, so these two calls bring it
        // forward.
        window->raise();
        window->activateWindow();
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromStdString(ReasonOfError(e)));
    }
}
