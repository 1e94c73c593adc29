#include "shell/toolkit/keys_for_opening_window.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <limits>

#include "framework/core/clock.h"

// --- The order of the held keys ---

TOpeningWindowKeys::TFate TOpeningWindowKeys::Arrived(const TRawKey& key, bool behind,
                                                      bool replayed, int64_t now) {
    if (FOnTheirWay > 0 && now - FSentAt > kLostMs)
        FOnTheirWay = 0;
    if (replayed && FOnTheirWay > 0) {
        --FOnTheirWay;
        return {};
    }
    if (behind || FOnTheirWay > 0) {
        FHeld.push_back({key, now});
        return {true, false};
    }
    if (!FHeld.empty()) {
        FHeld.push_back({key, now});
        return {true, true};
    }
    return {};
}

std::vector<TOpeningWindowKeys::TRawKey> TOpeningWindowKeys::Release(int64_t now) {
    std::vector<TRawKey> keys;
    if (FOnTheirWay > 0 && now - FSentAt > kLostMs)
        FOnTheirWay = 0;
    if (FOnTheirWay > 0)
        return keys;
    for (const THeld& held : FHeld) {
        if (now - held.at <= kHoldLimitMs)
            keys.push_back(held.key);
    }
    FHeld.clear();
    FOnTheirWay = keys.size();
    FSentAt = now;
    return keys;
}

// --- The relay on the X11 connection ---

#if QT_CONFIG(xcb)
namespace {

static_assert(sizeof(xcb_key_press_event_t) == sizeof(TOpeningWindowKeys::TRawKey));

// How long after a modal window showed the keys sent to the windows it
// blocks are taken as typed for it.
constexpr int64_t kOpeningMs = 2000;

QWindow* WindowOf(xcb_window_t id) {
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() != nullptr && window->winId() == id)
            return window;
    }
    return nullptr;
}

// Whether `window` takes keys: no modal window blocks it.
bool TakesKeys(const QWindow* window) {
    if (window == nullptr)
        return false;
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal == nullptr)
        return true;
    for (const QWindow* w = window; w != nullptr;
         w = w->parent() != nullptr ? w->parent() : w->transientParent()) {
        if (w == modal)
            return true;
    }
    return false;
}

class TKeyRelay : public QObject, public QAbstractNativeEventFilter {
  public:
    TKeyRelay(xcb_connection_t* connection, const TSteadyClock& steady)
        : FConnection(connection), FSteady(steady) {}

    // Notes when a modal window shows.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow() && widget->isModal())
                FOpenedAt = FSteady.Ms();
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_FOCUS_IN) {
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (focus->detail != XCB_NOTIFY_DETAIL_POINTER && FKeys.HasHeld() &&
                TakesKeys(WindowOf(focus->event)))
                Send(focus->event);
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        const int64_t now = FSteady.Ms();
        const bool replayed = (event->response_type & 0x80) != 0 && key->event == FTarget;
        const QWindow* window = WindowOf(key->event);
        // A window just closed (a question answered) keeps the input focus
        // until the window manager moves it back: the keys typed on belong
        // to the window that gets it.
        const bool gone = window == nullptr || !window->isVisible();
        const bool behind = gone || (!TakesKeys(window) && now - FOpenedAt < kOpeningMs);
        TOpeningWindowKeys::TRawKey raw;
        std::memcpy(raw.data(), key, raw.size());
        const TOpeningWindowKeys::TFate fate = FKeys.Arrived(raw, behind, replayed, now);
        if (fate.releaseNow)
            Send(key->event);
        else if (replayed)
            // The last of them back: the keys typed meanwhile follow.
            Send(FTarget);
        return fate.held;
    }

  private:
    void Send(xcb_window_t target) {
        const std::vector<TOpeningWindowKeys::TRawKey> keys = FKeys.Release(FSteady.Ms());
        if (keys.empty())
            return;
        FTarget = target;
        for (const TOpeningWindowKeys::TRawKey& raw : keys) {
            xcb_key_press_event_t key;
            std::memcpy(&key, raw.data(), sizeof key);
            key.response_type &= 0x7f;
            key.event = target;
            key.child = XCB_NONE;
            // With no event mask the event goes to the window's own client:
            // this program.
            xcb_send_event(FConnection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&key));
        }
        xcb_flush(FConnection);
    }

    xcb_connection_t* FConnection;
    const TSteadyClock& FSteady;
    TOpeningWindowKeys FKeys;
    xcb_window_t FTarget = XCB_NONE;
    int64_t FOpenedAt = std::numeric_limits<int64_t>::min() / 2;
};

}  // namespace
#endif

void InstallKeysForOpeningWindow([[maybe_unused]] const TSteadyClock& steady) {
#if QT_CONFIG(xcb)
    static QPointer<TKeyRelay> relay;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (relay || application == nullptr)
        return;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    relay = new TKeyRelay(x11->connection(), steady);
    relay->setParent(application);
    application->installNativeEventFilter(relay);
    application->installEventFilter(relay);
#endif
}
