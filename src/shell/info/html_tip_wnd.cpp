#include "shell/info/html_tip_wnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "platform/context/application_context.h"
#include "shell/info/bounded_text_browser.h"
#include "shell/toolkit/typed_ahead_keys.h"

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

THTMLTipWnd::THTMLTipWnd(const TSteadyClock& steady, QWidget* parent)
    : QDialog(parent), TBaseForm(this), FSteady(steady) {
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
    FitToPage();
}

void THTMLTipWnd::SetURL(const QUrl& url) {
    FUrl = url;
    FDontShow->setChecked(true);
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
    raise();
    if (FBeside)
        return;
    FClose->setFocus();
    activateWindow();
}

void THTMLTipWnd::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!FBeside)
        return;
    // No window frame around the note: its own edge sets it off the window
    // under it.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void THTMLTipWnd::closeEvent(QCloseEvent* event) {
    event->accept();
    done(Accepted);
}

void THTMLTipWnd::ShowBeside(QWidget* context, std::function<void(int result)> closed) {
    if (FBeside)
        done(Accepted);
    if (context == nullptr)
        context = QApplication::activeWindow();
    FContext = context != nullptr ? context->window() : nullptr;
    FClosed = std::move(closed);
    FFormerParent = parentWidget();
    FFormerFlags = windowFlags();
    FPaintedAt = 0;
    FBeside = true;
    // A tool tip's kind of window: the window system gives it no focus and
    // keeps it over its window; as that window's child the mouse reaches it
    // while that window is modal.
    setParent(FContext, Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    FFormerPolicies.clear();
    for (QWidget* part : Parts()) {
        FFormerPolicies.push_back(part->focusPolicy());
        part->setFocusPolicy(Qt::NoFocus);
    }
    FitToPage();
    PlaceBeside();
    qApp->installEventFilter(this);
    show();
}

void THTMLTipWnd::PlaceBeside() {
    const QScreen* where = FContext != nullptr && FContext->screen() != nullptr
                               ? FContext->screen()
                               : QGuiApplication::primaryScreen();
    const QRect room = where != nullptr ? where->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect place(QPoint(0, 0), size());
    if (FContext != nullptr) {
        const QRect over = FContext->frameGeometry();
        place.moveTopRight(QPoint(over.right() - 8, over.top() + 40));
    } else {
        place.moveCenter(room.center());
    }
    place.moveLeft(
        std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
    place.moveTop(
        std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height())));
    move(place.topLeft());
}

std::vector<QWidget*> THTMLTipWnd::Parts() const {
    return {FBrowser, FBrowser->viewport(), FDontShow, FClose};
}

bool THTMLTipWnd::Read() const {
    return FPaintedAt != 0 && FSteady.Ms() - FPaintedAt >= kTypingPauseMs;
}

bool THTMLTipWnd::eventFilter(QObject* watched, QEvent* event) {
    if (!FBeside)
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::Paint:
            if (FPaintedAt == 0 && widget != nullptr && widget->window() == this && isVisible())
                FPaintedAt = FSteady.Ms();
            break;
        case QEvent::Hide:
            // The window it belongs to went: so does the note.
            if (watched == FContext.data())
                done(Accepted);
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            // The key goes on where it was going; the note, read, goes.
            if (Read())
                done(Accepted);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (widget != nullptr && widget->window() != this && Read())
                done(Accepted);
            break;
        default:
            break;
    }
    return false;
}

void THTMLTipWnd::done(int) {
    // The box decides however the window closes.
    const int result = FDontShow->isChecked() ? Rejected : Accepted;
    QDialog::done(result);
    if (!FBeside)
        return;
    FBeside = false;
    qApp->removeEventFilter(this);
    // Back where the registry keeps it, as a window that takes the focus.
    setParent(FFormerParent, FFormerFlags);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    const std::vector<QWidget*> parts = Parts();
    for (size_t i = 0; i < parts.size() && i < FFormerPolicies.size(); ++i)
        parts[i]->setFocusPolicy(FFormerPolicies[i]);
    FContext = nullptr;
    if (std::function<void(int)> closed = std::exchange(FClosed, nullptr))
        closed(result);
}
