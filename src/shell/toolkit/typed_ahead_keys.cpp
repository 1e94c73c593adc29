#include "shell/toolkit/typed_ahead_keys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QInputEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "framework/core/clock.h"

namespace {

constexpr char kGuardedProperty[] = "zelmoraNoKeysTypedAhead";

// How many of the latest input events estimate the window system's clock.
constexpr size_t kClockSamples = 64;
// A time stamp this much older than the estimate says comes from another
// clock: the window system's time started over (its 32-bit milliseconds
// wrap), or the events come from another source. The estimate starts again.
constexpr int64_t kOtherClockMs = 30000;
// How often a key held back looks whether the pause after it has come.
constexpr int kHoldCheckMs = 50;

// The window system's time now, estimated from the time stamps of the input
// events it delivered: an event's stamp minus our clock when it arrived is
// the difference of the two clocks less the time the event waited, so the
// largest of the latest few is the closest to the difference.
class TWindowSystemClock {
  public:
    void Note(uint64_t stamp) {
        if (stamp == 0)
            return;
        const int64_t offset = static_cast<int64_t>(stamp) - SteadyMs();
        if (const std::optional<int64_t> best = Offset(); best && offset < *best - kOtherClockMs)
            FCount = 0;
        FOffsets[FNext] = offset;
        FNext = (FNext + 1) % kClockSamples;
        FCount = std::min(FCount + 1, kClockSamples);
    }
    // nullopt until an event with a time stamp arrived.
    std::optional<int64_t> Now() const {
        const std::optional<int64_t> offset = Offset();
        if (!offset)
            return std::nullopt;
        return SteadyMs() + *offset;
    }

  private:
    std::optional<int64_t> Offset() const {
        if (FCount == 0)
            return std::nullopt;
        // The latest FCount samples, ending just before FNext.
        int64_t best = FOffsets[(FNext + kClockSamples - 1) % kClockSamples];
        for (size_t i = 1; i < FCount; ++i)
            best = std::max(best, FOffsets[(FNext + kClockSamples - 1 - i) % kClockSamples]);
        return best;
    }
    std::array<int64_t, kClockSamples> FOffsets{};
    size_t FNext = 0;
    size_t FCount = 0;
};

class TTypedAheadGuard : public QObject {
  public:
    TTypedAheadGuard() {
        FHoldTimer.setSingleShot(true);
        connect(&FHoldTimer, &QTimer::timeout, this, [this] { HoldTimeout(); });
    }

    void Forget() {
        FClock = TWindowSystemClock();
        FBoxes.clear();
        FLastPress.reset();
        FLastSeen = TKeySeen();
        FLastKeyHere.reset();
        FHeld.reset();
        FHoldTimer.stop();
    }

    // Our own clock's time of the latest key press; nullopt before any.
    std::optional<int64_t> LastKeyHere() const { return FLastKeyHere; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride: {
                // The key held back, given now.
                if (FReplaying)
                    return false;
                auto* key = static_cast<QKeyEvent*>(event);
                FClock.Note(key->timestamp());
                if (event->type() == QEvent::KeyPress)
                    FLastKeyHere = SteadyMs();
                // A key reaches the window before its focused control; the
                // control decides.
                auto* widget = qobject_cast<QWidget*>(watched);
                if (widget == nullptr || key->timestamp() == 0)
                    return false;
                if (FHeld && HeldKeyDecided(*key))
                    return true;
                switch (Decide(widget->window(), *key)) {
                    case TDecision::Take:
                        return false;
                    case TDecision::Hold:
                        if (event->type() == QEvent::KeyPress)
                            Hold(widget, *key);
                        break;
                    case TDecision::Drop:
                        break;
                }
                // Taken as the control's own key: no shortcut runs for it,
                // and the key press that follows is dropped too.
                if (event->type() == QEvent::ShortcutOverride)
                    event->accept();
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
                FClock.Note(static_cast<QInputEvent*>(event)->timestamp());
                return false;
            case QEvent::Show:
                if (auto* widget = qobject_cast<QWidget*>(watched); IsGuarded(widget))
                    Shown(widget);
                return false;
            case QEvent::Paint:
                // What the user sees comes on the screen with the first
                // paint, a little after the show.
                if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr) {
                    if (const auto box = FBoxes.find(widget);
                        box != FBoxes.end() && !box->painted) {
                        box->painted = true;
                        box->paintedHere = SteadyMs();
                        if (const std::optional<int64_t> now = FClock.Now())
                            box->shown = std::max(box->shown, *now);
                    }
                }
                return false;
            case QEvent::Hide:
                if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr) {
                    FBoxes.remove(widget);
                    if (FHeld && FHeld->window == widget)
                        FHeld.reset();
                }
                return false;
            default:
                return false;
        }
    }

  private:
    enum class TDecision { Take, Drop, Hold };

    // The first key press of a session that reached its first window only
    // once a reading pause passed since the window was painted. Nothing
    // says when it was pressed: the keys of a run typed while the program
    // started arrive together when the program is busy, and the first of
    // them may have gone to another window while this one came up. It is
    // held until the keys after it tell: one that follows without a pause
    // makes it part of a run, typed ahead, and drops it; a pause gives it.
    struct THeldKey {
        QPointer<QWidget> receiver;
        QWidget* window = nullptr;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode = 0;
        quint32 virtualKey = 0;
        quint32 nativeModifiers = 0;
        QString text;
        uint64_t stamp = 0;
        int64_t arrivedHere = 0;
        bool released = false;
    };

    void Hold(QWidget* receiver, const QKeyEvent& key) {
        THeldKey held;
        held.receiver = receiver;
        held.window = receiver->window();
        held.key = key.key();
        held.modifiers = key.modifiers();
        held.scanCode = key.nativeScanCode();
        held.virtualKey = key.nativeVirtualKey();
        held.nativeModifiers = key.nativeModifiers();
        held.text = key.text();
        held.stamp = key.timestamp();
        held.arrivedHere = SteadyMs();
        FHeld = held;
        FHoldTimer.start(kHoldCheckMs);
    }

    // With a key held, what `key` decides: a press after it without a
    // pause drops it (the press is then judged as any other), a press
    // after a pause gives it first; its own release waits with it (true:
    // the release is taken care of).
    bool HeldKeyDecided(const QKeyEvent& key) {
        if (key.type() == QEvent::KeyRelease) {
            if (key.key() != FHeld->key || key.isAutoRepeat())
                return false;
            FHeld->released = true;
            return true;
        }
        if (key.type() != QEvent::KeyPress || key.isAutoRepeat() || key.timestamp() == FHeld->stamp)
            return false;
        const int64_t pause =
            static_cast<int64_t>(key.timestamp()) - static_cast<int64_t>(FHeld->stamp);
        if (pause > -kOtherClockMs && pause < kTypingPauseMs) {
            FHeld.reset();
            FHoldTimer.stop();
        } else {
            GiveHeldKey();
        }
        return false;
    }

    void HoldTimeout() {
        if (!FHeld)
            return;
        // Our own clock decides (tests drive it): a reading pause since
        // the key came, with no key after it.
        if (SteadyMs() - FHeld->arrivedHere < kTypingPauseMs) {
            FHoldTimer.start(kHoldCheckMs);
            return;
        }
        GiveHeldKey();
    }

    // Sends the held key to its control as the window system would have:
    // its shortcut first, then the press and, when it came, the release.
    void GiveHeldKey() {
        FHoldTimer.stop();
        const std::optional<THeldKey> held = std::exchange(FHeld, std::nullopt);
        if (!held || !held->receiver || !held->receiver->isVisible())
            return;
        if (const auto box = FBoxes.find(held->window); box != FBoxes.end()) {
            box->answering = true;
            box->pressed.insert(held->key);
        }
        FReplaying = true;
        const QPointer<QWidget> receiver = held->receiver;
        QKeyEvent press(QEvent::KeyPress, held->key, held->modifiers, held->scanCode,
                        held->virtualKey, held->nativeModifiers, held->text);
        press.setTimestamp(held->stamp);
        QApplication::sendEvent(receiver, &press);
        if (held->released && receiver) {
            QKeyEvent release(QEvent::KeyRelease, held->key, held->modifiers, held->scanCode,
                              held->virtualKey, held->nativeModifiers, held->text);
            release.setTimestamp(held->stamp);
            QApplication::sendEvent(receiver, &release);
        }
        FReplaying = false;
    }

    struct TBox {
        // The window system's time when the window was shown: keys pressed
        // before it were typed ahead.
        int64_t shown = 0;
        // Our own clock's time of the first paint. Before the first key or
        // click the window system's time is not known: the first window of
        // a session is judged by when its keys arrive instead.
        int64_t paintedHere = 0;
        bool clockKnown = true;
        bool painted = false;
        // A key press was taken: the user answers the window.
        bool answering = false;
        // The keys pressed since, whose repeats the window takes.
        QSet<int> pressed;
    };

    // A key event as the window system sent it; one event reaches several
    // receivers (the window, the control, its parents) and is decided once.
    struct TKeySeen {
        QEvent::Type type = QEvent::None;
        int key = 0;
        uint64_t stamp = 0;
        bool repeat = false;
        TDecision decision = TDecision::Take;
        bool operator==(const TKeySeen& other) const {
            return type == other.type && key == other.key && stamp == other.stamp &&
                   repeat == other.repeat;
        }
    };

    static bool IsGuarded(const QWidget* widget) {
        return widget != nullptr && widget->isWindow() &&
               (qobject_cast<const QMessageBox*>(widget) != nullptr ||
                widget->property(kGuardedProperty).toBool());
    }

    void Shown(QWidget* window) {
        const std::optional<int64_t> now = FClock.Now();
        if (!FBoxes.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { FBoxes.remove(window); });
        TBox box;
        box.shown = now.value_or(0);
        box.clockKnown = now.has_value();
        FBoxes.insert(window, box);
    }

    // Whether a key that came before the window system's clock was known
    // was pressed once the window was on the screen. Keys pressed while the
    // program started wait in the queue and arrive together as soon as the
    // window shows, before or just after its first paint (a slow start may
    // lie between the show and the paint); a key that arrives a reading
    // pause after the window was painted was pressed by someone who saw it.
    static bool ArrivedAfterReading(const TBox& box) {
        return box.painted && SteadyMs() - box.paintedHere >= kTypingPauseMs;
    }

    // Whether `window` takes `key`. Keys pressed before a guarded window
    // was shown are dropped, and so are the keys that follow them without
    // a pause: the user went on typing and has not read the window yet.
    // The first key after a pause answers, and every key after it; the
    // repeats of a key held down are taken when its press was.
    TDecision Decide(QWidget* window, const QKeyEvent& key) {
        TKeySeen seen{key.type(), key.key(), key.timestamp(), key.isAutoRepeat()};
        if (seen == FLastSeen)
            return FLastSeen.decision;
        const auto box = FBoxes.find(window);
        const int64_t stamp = static_cast<int64_t>(key.timestamp());
        const bool press = key.type() == QEvent::KeyPress && !key.isAutoRepeat();
        bool taken = true;
        bool hold = false;
        if (box != FBoxes.end()) {
            if (key.isAutoRepeat()) {
                taken = box->pressed.contains(key.key());
            } else {
                taken = box->clockKnown ? stamp >= box->shown : ArrivedAfterReading(*box);
                if (key.type() != QEvent::KeyRelease && !box->answering && FLastPress) {
                    const int64_t pause = stamp - *FLastPress;
                    // Much less than none: the stamps of another clock.
                    if (pause > -kOtherClockMs && pause < kTypingPauseMs)
                        taken = false;
                } else if (key.type() != QEvent::KeyRelease && !box->answering && box->clockKnown &&
                           stamp - box->shown < kTypingPauseMs) {
                    // The first key of the session: no key before it tells
                    // whether the user paused to read; the window's coming
                    // does. (The window system's clock is known from the
                    // pointer moving over the window.)
                    taken = false;
                } else if (key.type() != QEvent::KeyRelease && !box->answering && taken &&
                           !box->clockKnown) {
                    // The first key of the session, come late to the first
                    // window: the keys after it tell.
                    hold = true;
                }
                if (press && taken && !hold) {
                    box->answering = true;
                    box->pressed.insert(key.key());
                }
            }
        }
        if (press)
            FLastPress = stamp;
        seen.decision = hold ? TDecision::Hold : taken ? TDecision::Take : TDecision::Drop;
        // The shortcut check comes before the same key's press, and decides
        // nothing for it.
        if (key.type() != QEvent::ShortcutOverride)
            FLastSeen = seen;
        return seen.decision;
    }

    TWindowSystemClock FClock;
    QHash<QWidget*, TBox> FBoxes;
    // The window system's time of the latest key press.
    std::optional<int64_t> FLastPress;
    TKeySeen FLastSeen;
    std::optional<int64_t> FLastKeyHere;
    std::optional<THeldKey> FHeld;
    QTimer FHoldTimer;
    // Set while the held key is given: the guard lets it pass.
    bool FReplaying = false;
};

QPointer<TTypedAheadGuard>& InstalledGuard() {
    static QPointer<TTypedAheadGuard> guard;
    return guard;
}

}  // namespace

void InstallTypedAheadGuard() {
    QPointer<TTypedAheadGuard>& guard = InstalledGuard();
    if (guard || QCoreApplication::instance() == nullptr)
        return;
    guard = new TTypedAheadGuard;
    guard->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
}

void GuardAgainstKeysTypedAhead(QWidget* window, bool guarded) {
    window->setProperty(kGuardedProperty, guarded);
}

namespace {

// Waits, as a child of the window it opens for, until the user pauses, and
// then opens once. Checked again each time the pause may have come.
class TOpenWhenTypingPauses : public QObject {
  public:
    TOpenWhenTypingPauses(QWidget* context, std::function<void()> open)
        : QObject(context), FContext(context), FOpen(std::move(open)) {
        FTimer.setSingleShot(true);
        connect(&FTimer, &QTimer::timeout, this, [this] { Check(); });
        FTimer.start(0);
    }

  private:
    void Check() {
        const int64_t wait = Wait();
        if (wait > 0) {
            FTimer.start(static_cast<int>(std::min(wait, kTypingPauseMs)));
            return;
        }
        // Gone before it runs: the window it opens may start an event loop
        // in which the context goes, and this with it.
        std::function<void()> open = std::move(FOpen);
        deleteLater();
        open();
    }
    // Milliseconds still to wait; 0 or less when the window may open now.
    int64_t Wait() const {
        const QWidget* modal = QApplication::activeModalWidget();
        if (!FContext->isVisible() || QApplication::activePopupWidget() != nullptr ||
            (modal != nullptr && modal != FContext->window()))
            return kTypingPauseMs;
        const TTypedAheadGuard* guard = InstalledGuard();
        const std::optional<int64_t> last = guard != nullptr ? guard->LastKeyHere() : std::nullopt;
        if (!last)
            return 0;
        return *last + kTypingPauseMs - SteadyMs();
    }

    QWidget* FContext;
    std::function<void()> FOpen;
    QTimer FTimer;
};

}  // namespace

void OpenWhenTypingPauses(QWidget* context, std::function<void()> open) {
    new TOpenWhenTypingPauses(context, std::move(open));
}

void ForgetKeysTypedAhead() {
    if (TTypedAheadGuard* guard = InstalledGuard())
        guard->Forget();
}
