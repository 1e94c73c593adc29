#include "shell/info/html_tip_wnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/core/my_application.h"
#include "platform/context/application_context.h"
#include "shell/info/bounded_text_browser.h"

namespace {

TOpenUrlFunction& OpenUrl() {
    struct TPart {
        TOpenUrlFunction open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    };
    TOpenUrlFunction& open = ApplicationContext().Part<TPart>().open;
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

    FBrowser = new TBoundedTextBrowser(this);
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
    for (QWidget* part : {static_cast<QWidget*>(this), static_cast<QWidget*>(FBrowser),
                          static_cast<QWidget*>(FBrowser->viewport()),
                          static_cast<QWidget*>(FDontShow), static_cast<QWidget*>(FClose)})
        part->installEventFilter(this);
    FitToPage();
}

void THTMLTipWnd::SetURL(const QUrl& url) {
    FUrl = url;
    FDontShow->setChecked(true);
    SetTypingPassesThrough(nullptr);
    FBrowser->setSource(url, QTextDocument::HtmlResource);
    FitToPage();
}

QString THTMLTipWnd::PageTitle() const {
    const QString title = FBrowser->documentTitle().trimmed();
    return title.isEmpty() ? QString::fromStdString(MyApp()->GetShortName()) : title;
}

void THTMLTipWnd::FitToPage() {
    // A hint is a few paragraphs: the window takes the page's height at a
    // readable width instead of a fixed size that leaves most of it blank,
    // and never more than most of the screen (the page scrolls then).
    const int width = 560 * logicalDpiX() / 96;
    QTextDocument* page = FBrowser->document();
    page->setTextWidth(width);
    const int frame = 2 * FBrowser->frameWidth() + 4;
    int height = static_cast<int>(page->size().height()) + frame;
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (where != nullptr)
        height = std::min(height, where->availableGeometry().height() * 3 / 4);
    // The layout sizes the window around a browser of that size; the
    // browser may shrink again when the user makes the window smaller.
    FBrowser->setMinimumSize(width + frame, height);
    if (QLayout* own = layout()) {
        own->invalidate();
        own->activate();
        resize(own->minimumSize());
    }
    FBrowser->setMinimumSize(200, 120);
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
    // The page's own heading says what the hint is about; the program's
    // name and version would say nothing.
    setWindowTitle(PageTitle());
    QDialog::showEvent(event);
    FClose->setFocus();
    raise();
    activateWindow();
}

void THTMLTipWnd::closeEvent(QCloseEvent* event) {
    event->accept();
    done(Accepted);
}

void THTMLTipWnd::SetTypingPassesThrough(QWidget* typingInto) {
    FTypingInto = typingInto;
    FPassing = false;
}

bool THTMLTipWnd::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (FTypingInto && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!FPassing && type == QEvent::KeyPress && isVisible()) {
            const QString text = key->text();
            const bool command = (key->modifiers() &
                                  (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
            if (!command && !text.isEmpty() && text.at(0).isPrint()) {
                FPassing = true;
                // Unread: the hint comes again another time.
                QDialog::done(Accepted);
            }
        }
        if (FPassing && !isVisible()) {
            // The control that had the focus in its window, or the control
            // the typing went into since (a cell's editor).
            QWidget* window = FTypingInto->window();
            QWidget* target =
                window->focusWidget() != nullptr ? window->focusWidget() : FTypingInto.data();
            if (QApplication::focusWidget() != target && window->isActiveWindow())
                target->setFocus(Qt::OtherFocusReason);
            QKeyEvent copy(type, key->key(), key->modifiers(), key->nativeScanCode(),
                           key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                           key->isAutoRepeat(), static_cast<quint16>(key->count()));
            copy.setTimestamp(key->timestamp());
            QApplication::sendEvent(target, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void THTMLTipWnd::done(int) {
    // The box decides however the window closes.
    QDialog::done(FDontShow->isChecked() ? Rejected : Accepted);
}
