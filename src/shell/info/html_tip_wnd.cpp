#include "shell/info/html_tip_wnd.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
    // Until a page gives its own (PageTitle, as it shows).
    setWindowTitle(QString::fromStdString(MyApp()->GetShortName()));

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
    FPlaceCheck = new QTimer(this);
    FPlaceCheck->setInterval(500);
    connect(FPlaceCheck, &QTimer::timeout, this, [this] {
        if (!FBeside || FSteppedAside || FContext == nullptr || !isVisible())
            return;
        int64_t covered = 0;
        for (const QRect& field : TypedIntoAreas(FContext))
            if (const QRect both = field.intersected(geometry()); !both.isEmpty())
                covered += int64_t{both.width()} * both.height();
        if (covered > 0)
            PlaceBeside();
    });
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
    FPageSize = size();
    FSteppedAside = false;
    PlaceBeside();
    qApp->installEventFilter(this);
    FActiveWatch =
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { FollowActiveWindow(); });
    FPlaceCheck->start();
    show();
    // Shown from a window that is not the active one (the active one opened
    // over it meanwhile): it waits until its own is active.
    FollowActiveWindow();
}

void THTMLTipWnd::PlaceBeside() {
    const QScreen* where = FContext != nullptr && FContext->screen() != nullptr
                               ? FContext->screen()
                               : QGuiApplication::primaryScreen();
    const QRect room = where != nullptr ? where->availableGeometry() : QRect(0, 0, 1024, 768);
    if (FContext == nullptr) {
        QRect place(QPoint(0, 0), size());
        place.moveCenter(room.center());
        move(place.topLeft());
        return;
    }
    // The page's own size first; then smaller (the page scrolls), as long as
    // a smaller note finds a place that covers no field; never smaller than
    // its box and button need.
    const QSize page = FPageSize.isValid() ? FPageSize : size();
    QSize least(200, 120);
    if (QLayout* own = layout()) {
        own->invalidate();
        own->activate();
        least = least.expandedTo(own->minimumSize());
    }
    const QSize smallest =
        QSize(std::min(page.width(), 320), std::min(page.height(), 160)).expandedTo(least);
    std::vector<QSize> sizes;
    for (const int percent : {100, 75, 50})
        for (const int widthPercent : {100, 75})
            sizes.push_back(QSize(page.width() * widthPercent / 100, page.height() * percent / 100)
                                .expandedTo(smallest));
    sizes.push_back(smallest);
    QRect chosen;
    for (const QSize& each : sizes) {
        int64_t covered = 0;
        chosen = NotePlace(FContext, each, room, &covered);
        if (covered == 0)
            break;
    }
    resize(chosen.size());
    move(chosen.topLeft());
}

void THTMLTipWnd::FollowActiveWindow() {
    if (!FBeside || FContext == nullptr)
        return;
    QWidget* active = QApplication::activeWindow();
    // Between two windows none is active; a menu or a note is no window the
    // user went to.
    if (active == nullptr || active == this || active->windowType() == Qt::Popup ||
        active->windowType() == Qt::ToolTip)
        return;
    const bool own = active == FContext.data();
    if (!own && !FSteppedAside) {
        FSteppedAside = true;
        hide();
    } else if (own && FSteppedAside) {
        FSteppedAside = false;
        PlaceBeside();
        show();
    }
}

std::vector<QRect> TypedIntoAreas(const QWidget* window) {
    std::vector<QRect> areas;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !widget->isVisible() || !widget->isEnabled())
            continue;
        // What takes keys and is no button, tab or slider: an edit, a box, a
        // list, a table, the item grid (a frame of its own that takes keys).
        const bool takesKeys = (widget->focusPolicy() & Qt::ClickFocus) != 0;
        const bool field = qobject_cast<const QLineEdit*>(widget) != nullptr ||
                           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
                           qobject_cast<const QComboBox*>(widget) != nullptr ||
                           qobject_cast<const QTextEdit*>(widget) != nullptr ||
                           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
                           qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
                           (takesKeys && qobject_cast<const QAbstractButton*>(widget) == nullptr &&
                            qobject_cast<const QTabBar*>(widget) == nullptr &&
                            qobject_cast<const QAbstractSlider*>(widget) == nullptr);
        if (field)
            areas.emplace_back(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    return areas;
}

QRect NotePlace(const QWidget* window, const QSize& size, const QRect& room, int64_t* covered) {
    const std::vector<QRect> fields = TypedIntoAreas(window);
    const auto coveredBy = [&fields](const QRect& place) {
        int64_t area = 0;
        for (const QRect& field : fields)
            if (const QRect both = field.intersected(place); !both.isEmpty())
                area += int64_t{both.width()} * both.height();
        return area;
    };
    const QRect over = window->frameGeometry();
    const QPoint preferred(over.right() - 8 - size.width(), over.top() + 40);
    const int lastLeft = std::max(room.left(), room.right() + 1 - size.width());
    const int lastTop = std::max(room.top(), room.bottom() + 1 - size.height());
    QRect best;
    int64_t bestCovered = 0;
    int64_t bestDistance = 0;
    const auto consider = [&](int left, int top, bool beside) {
        const QRect place(
            QPoint(std::clamp(left, room.left(), lastLeft), std::clamp(top, room.top(), lastTop)),
            size);
        const int64_t area = coveredBy(place);
        // Beside the window comes before anything over it.
        const int64_t distance =
            beside ? -1
                   : std::abs(place.left() - preferred.x()) + std::abs(place.top() - preferred.y());
        if (best.isNull() || area < bestCovered ||
            (area == bestCovered && distance < bestDistance)) {
            best = place;
            bestCovered = area;
            bestDistance = distance;
        }
    };
    // Beside the window, right or left, where the screen has room for it.
    if (over.right() + 8 + size.width() <= room.right() + 1)
        consider(over.right() + 8, over.top() + 40, true);
    if (over.left() - 8 - size.width() >= room.left())
        consider(over.left() - 8 - size.width(), over.top() + 40, true);
    // Over it: every place on a grid over the screen, the corner it prefers
    // and the screen's edges among them.
    constexpr int kStep = 12;
    for (int top = room.top();; top = std::min(top + kStep, lastTop)) {
        for (int left = room.left();; left = std::min(left + kStep, lastLeft)) {
            consider(left, top, false);
            if (left == lastLeft)
                break;
        }
        if (top == lastTop)
            break;
    }
    consider(preferred.x(), preferred.y(), false);
    if (covered != nullptr)
        *covered = bestCovered;
    return best;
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
        case QEvent::Move:
        case QEvent::Resize:
            if (watched == FContext.data() && !FSteppedAside)
                PlaceBeside();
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
    FSteppedAside = false;
    FPlaceCheck->stop();
    disconnect(FActiveWatch);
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
