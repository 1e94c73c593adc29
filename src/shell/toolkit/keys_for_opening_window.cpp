#include "shell/toolkit/keys_for_opening_window.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>

#include "framework/core/clock.h"
#include "shell/toolkit/typed_ahead_keys.h"

// --- The order of the held keys ---

TOpeningWindowKeys::TFate TOpeningWindowKeys::Arrived(const TRawKey& key, bool behind,
                                                      bool replayed, int64_t now, bool standIn) {
    if (FOnTheirWay > 0 && now - FSentAt > kLostMs)
        FOnTheirWay = 0;
    if (replayed && FOnTheirWay > 0) {
        --FOnTheirWay;
        if (!behind)
            return {};
        HoldEarly(key, now, standIn);
        return {true, false};
    }
    if (behind || FOnTheirWay > 0 || StillDeciding(now)) {
        FHeld.push_back({key, now, false, standIn});
        return {true, false};
    }
    if (!FHeld.empty()) {
        FHeld.push_back({key, now, false, standIn});
        return {true, true};
    }
    return {};
}

std::vector<TOpeningWindowKeys::TRawKey> TOpeningWindowKeys::Release(int64_t now) {
    std::vector<TRawKey> keys;
    if (FOnTheirWay > 0 && now - FSentAt > kLostMs)
        FOnTheirWay = 0;
    if (FOnTheirWay > 0 || StillDeciding(now))
        return keys;
    for (const THeld& held : FHeld) {
        if (!held.Expired(now))
            keys.push_back(held.key);
    }
    FHeld.clear();
    FOnTheirWay = keys.size();
    FSentAt = now;
    return keys;
}

void TOpeningWindowKeys::Deciding(int64_t now) {
    FDeciding = true;
    FDecidingSince = now;
}

bool TOpeningWindowKeys::StillDeciding(int64_t now) {
    if (FDeciding && now - FDecidingSince > kLostMs)
        FDeciding = false;
    return FDeciding;
}

void TOpeningWindowKeys::KeepForNextWindow() {
    for (THeld& held : FHeld)
        held.standIn = true;
}

void TOpeningWindowKeys::HoldEarly(const TRawKey& key, int64_t now, bool standIn) {
    // After the keys held early before it, ahead of those typed later.
    const auto at =
        std::find_if(FHeld.begin(), FHeld.end(), [](const THeld& held) { return !held.early; });
    FHeld.insert(at, THeld{key, now, true, standIn});
}

void TOpeningWindowKeys::DropExpired(int64_t now) {
    std::erase_if(FHeld, [now](const THeld& held) { return held.Expired(now); });
}

void TOpeningWindowKeys::Requeue(const std::vector<TRawKey>& keys, int64_t now, bool standIn) {
    for (const TRawKey& key : keys)
        HoldEarly(key, now, standIn);
    FOnTheirWay -= std::min(FOnTheirWay, keys.size());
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

constexpr char kKeepsKeys[] = "zelmoraKeepsKeysForNextWindow";

// Whether `window` only keeps keys for the window after it.
bool KeepsKeys(const QWindow* window) {
    return window != nullptr && window->property(kKeepsKeys).toBool();
}

// Whether a window that stands in while the program starts is shown.
bool StandInShown() {
    const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow* window) {
        return window->isVisible() && KeepsKeys(window);
    });
}

// Whether `window` takes keys: no modal window blocks it, and it keeps
// none for another.
bool TakesKeys(const QWindow* window) {
    if (window == nullptr || KeepsKeys(window))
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

// How far apart the relay looks again for the window that takes the held
// keys.
constexpr int kRecheckMs = 50;

class TKeyRelay : public QObject, public QAbstractNativeEventFilter {
  public:
    TKeyRelay(xcb_connection_t* connection, const TSteadyClock& steady)
        : FConnection(connection), FSteady(steady) {}

    // Notes when a modal window shows, and when the key sent last, or the
    // key let through last, reaches the program's windows: the next goes
    // only then, so that a key that opens or closes a window (Ctrl+F,
    // Return) has done so before the keys after it come. A key that is a
    // shortcut reaches them as its override only.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow() && widget->isModal())
                FOpenedAt = FSteady.Ms();
        } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                   event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (FAwaiting && key->nativeScanCode() == FAwaitedCode &&
                key->timestamp() == FAwaitedTime) {
                FAwaiting = false;
                // After this key is handled, with what it opened.
                QTimer::singleShot(0, this, [this] { SendNext(); });
            }
            if (FDecidingKey && key->nativeScanCode() == FDecidingCode &&
                key->timestamp() == FDecidingTime &&
                (event->type() == QEvent::KeyRelease) == FDecidingRelease) {
                FDecidingKey = false;
                const unsigned serial = FDecidingSerial;
                QTimer::singleShot(0, this, [this, serial] {
                    if (serial == FDecidingSerial)
                        Decide();
                });
            }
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
            TellHeld();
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
        const bool behind =
            gone || KeepsKeys(window) || (!TakesKeys(window) && now - FOpenedAt < kOpeningMs);
        TOpeningWindowKeys::TRawKey raw;
        std::memcpy(raw.data(), key, raw.size());
        const TOpeningWindowKeys::TFate fate =
            FKeys.Arrived(raw, behind, replayed, now, StandInShown());
        if (!fate.held && !gone && TakesKeys(window))
            LetThrough(*key, kind, now);
        if (fate.releaseNow) {
            Send(key->event);
        } else if (fate.held && (replayed || gone || KeepsKeys(window))) {
            // The focus may already be in the window the keys are for (it
            // came while the keys waited in the queue): no focus change is
            // left to send them on.
            SendToFocus();
        } else if (replayed) {
            // The last of them back: the keys typed meanwhile follow.
            Send(FTarget);
        }
        TellHeld();
        return fate.held;
    }

  private:
    // Tells a window that opens by itself whether typed keys are still on
    // their way: held, waiting to be sent, or sent and not back yet.
    void TellHeld() {
        const bool held = FKeys.HasHeld() || !FOutgoing.empty() || FAwaiting;
        if (held != FToldHeld) {
            FToldHeld = held;
            NoteKeysHeldOnTheirWay(held);
        }
    }

    // `key` goes on to its window, which handles it only once the toolkit
    // hands it on, after the rest of the batch it came in: the keys after
    // it are held until the window has decided.
    void LetThrough(const xcb_key_press_event_t& key, uint8_t kind, int64_t now) {
        FKeys.Deciding(now);
        FDecidingKey = true;
        FDecidingCode = key.detail;
        FDecidingTime = key.time;
        FDecidingRelease = kind == XCB_KEY_RELEASE;
        FDecidingWindow = key.event;
        const unsigned serial = ++FDecidingSerial;
        // A key the toolkit drops (its window was blocked meanwhile) is
        // waited for no longer than a key sent again that never came back.
        QTimer::singleShot(TOpeningWindowKeys::kLostMs, this, [this, serial] {
            if (FDecidingKey && serial == FDecidingSerial)
                Decide();
        });
    }

    // The window has handled the key let through: the keys held since go to
    // it again if it still takes keys, else (it closed, or opened another
    // window) to the window that has or gets the focus.
    void Decide() {
        FDecidingKey = false;
        FKeys.Decided();
        if (!FKeys.HasHeld())
            return;
        const QWindow* window = WindowOf(FDecidingWindow);
        if (KeepsKeys(window))
            FKeys.KeepForNextWindow();
        if (window != nullptr && window->isVisible() && TakesKeys(window))
            Send(FDecidingWindow);
        else
            SendToFocus();
        TellHeld();
    }

    // Sends the held keys, one after another, to `target`.
    void Send(xcb_window_t target) {
        const std::vector<TOpeningWindowKeys::TRawKey> keys = FKeys.Release(FSteady.Ms());
        if (keys.empty())
            return;
        FTarget = target;
        FOutgoing.insert(FOutgoing.end(), keys.begin(), keys.end());
        if (!FAwaiting)
            SendNext();
    }

    // The held keys to the window that has the focus, when it takes keys:
    // its focus may have come before they were held, and no focus change is
    // left to send them on. Looked at again a little later while keys are
    // held and none is on its way (the focus is still on its way).
    void SendToFocus() {
        // Only a window on the screen and active runs the commands of the
        // keys (Ctrl+F): one still coming up gets them at its focus.
        if (const QWindow* focus = QGuiApplication::focusWindow();
            focus != nullptr && focus->isExposed() && focus->isActive() && TakesKeys(focus))
            Send(static_cast<xcb_window_t>(focus->winId()));
        // Looked at again as long as keys are held (at most as long as they
        // may be held).
        FKeys.DropExpired(FSteady.Ms());
        if (FKeys.HasHeld() && FOutgoing.empty() && !FRecheck) {
            FRecheck = true;
            QTimer::singleShot(kRecheckMs, this, [this] {
                FRecheck = false;
                if (FKeys.HasHeld())
                    SendToFocus();
                TellHeld();
            });
        }
    }

    // The next released key, to the target while it takes keys; the rest
    // held again for the window that blocks it now.
    void SendNext() {
        SendNextKey();
        TellHeld();
    }
    void SendNextKey() {
        FAwaiting = false;
        if (FOutgoing.empty())
            return;
        const QWindow* target = WindowOf(FTarget);
        if (target == nullptr || !target->isVisible() || !TakesKeys(target)) {
            FKeys.Requeue(
                std::vector<TOpeningWindowKeys::TRawKey>(FOutgoing.begin(), FOutgoing.end()),
                FSteady.Ms(), StandInShown());
            FOutgoing.clear();
            SendToFocus();
            return;
        }
        xcb_key_press_event_t key;
        std::memcpy(&key, FOutgoing.front().data(), sizeof key);
        FOutgoing.pop_front();
        key.response_type &= 0x7f;
        key.event = FTarget;
        key.child = XCB_NONE;
        // With no event mask the event goes to the window's own client:
        // this program.
        xcb_send_event(FConnection, 0, FTarget, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&key));
        xcb_flush(FConnection);
        FKeys.Sent(FSteady.Ms());
        FAwaiting = true;
        FAwaitedCode = key.detail;
        FAwaitedTime = key.time;
        // A key the program drops on its way (a guard takes it) is waited
        // for no longer than this.
        QTimer::singleShot(100, this, [this] {
            if (FAwaiting)
                SendNext();
        });
    }

    xcb_connection_t* FConnection;
    const TSteadyClock& FSteady;
    TOpeningWindowKeys FKeys;
    xcb_window_t FTarget = XCB_NONE;
    // Released keys not sent yet, and the one sent last, awaited.
    std::deque<TOpeningWindowKeys::TRawKey> FOutgoing;
    bool FAwaiting = false;
    bool FRecheck = false;
    // What TellHeld told last.
    bool FToldHeld = false;
    uint32_t FAwaitedCode = 0;
    uint32_t FAwaitedTime = 0;
    // The key let through last, until its window has handled it.
    bool FDecidingKey = false;
    bool FDecidingRelease = false;
    uint32_t FDecidingCode = 0;
    uint32_t FDecidingTime = 0;
    xcb_window_t FDecidingWindow = XCB_NONE;
    unsigned FDecidingSerial = 0;
    int64_t FOpenedAt = std::numeric_limits<int64_t>::min() / 2;
};

}  // namespace
#endif

void KeepKeysForNextWindow([[maybe_unused]] QWidget* window) {
#if QT_CONFIG(xcb)
    // The mark goes on the window system's window, which the relay sees.
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setProperty(kKeepsKeys, true);
#endif
}

void TakeInputFocus(QWidget* window) {
#if QT_CONFIG(xcb)
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application != nullptr
                    ? application->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr) {
        window->winId();
        QWindow* handle = window->windowHandle();
        // The window system refuses the focus to a window not on the screen.
        QElapsedTimer waited;
        waited.start();
        while (handle != nullptr && !handle->isExposed() && waited.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (handle != nullptr && handle->isExposed()) {
            xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_POINTER_ROOT,
                                static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
            xcb_flush(x11->connection());
            return;
        }
    }
#endif
    window->activateWindow();
}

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
