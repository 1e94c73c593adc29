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
#include "platform/context/application_context.h"

namespace {

constexpr char kGuardedProperty[] = "zelmoraNoKeysTypedAhead";

// How many of the latest input events estimate the window system's clock.
constexpr size_t kClockSamples = 64;
// A time stamp this much older than the estimate says comes from another
// clock: the window system's time started over (its 32-bit milliseconds
// wrap), or the events come from another source. The estimate starts again.
constexpr int64_t kOtherClockMs = 30000;
// The first window of a session has no time of the window system to judge
// its keys by, only when they arrive: the keys a user typed as it came (a
// run typed while the program started, or typed once its title showed) may
// arrive well after its first paint when the machine is busy, or when the
// first of them went to another window while it came up. A key arriving
// this long after the first paint was pressed by someone who read it: a
// person takes longer than this to read a first question, and keys typed as
// it came arrive sooner.
constexpr int64_t kFirstWindowReadingMs = 1000;

// The window system's time now, estimated from the time stamps of the input
// events it delivered: an event's stamp minus our clock when it arrived is
// the difference of the two clocks less the time the event waited, so the
// largest of the latest few is the closest to the difference.
class TWindowSystemClock {
  public:
    // `here`: our own steady clock's time as the event arrived.
    void Note(uint64_t stamp, int64_t here) {
        if (stamp == 0)
            return;
        const int64_t offset = static_cast<int64_t>(stamp) - here;
        if (const std::optional<int64_t> best = Offset(); best && offset < *best - kOtherClockMs)
            FCount = 0;
        FOffsets[FNext] = offset;
        FNext = (FNext + 1) % kClockSamples;
        FCount = std::min(FCount + 1, kClockSamples);
    }
    // At `here` on our own steady clock; nullopt until an event with a time
    // stamp arrived.
    std::optional<int64_t> Now(int64_t here) const {
        const std::optional<int64_t> offset = Offset();
        if (!offset)
            return std::nullopt;
        return here + *offset;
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

// What the guard has seen of a session: the keys, the clicks and the
// question windows shown. A session's own, kept in its application context:
// a new session (a test's fresh context) starts having seen nothing.
class TTypedAheadMemory : public QObject {
  public:
    // Our own clock's time of the latest key press; nullopt before any.
    std::optional<int64_t> LastKeyHere() const { return FLastKeyHere; }
    bool KeysHeld() const { return FKeysHeld; }
    // `here`: our own clock's time. The last held key reached its window
    // when they are no longer held: the pause starts then at the earliest.
    void KeysHeld(bool held, int64_t here) {
        if (FKeysHeld && !held)
            FLastKeyHere = std::max(FLastKeyHere.value_or(here), here);
        FKeysHeld = held;
    }

    // `steady`: the clock our own times are read from, the application's.
    bool Filter(QObject* watched, QEvent* event, const TSteadyClock& steady) {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride: {
                auto* key = static_cast<QKeyEvent*>(event);
                const int64_t here = steady.Ms();
                FClock.Note(key->timestamp(), here);
                if (event->type() == QEvent::KeyPress)
                    FLastKeyHere = here;
                // A key reaches the window before its focused control; the
                // control decides.
                auto* widget = qobject_cast<QWidget*>(watched);
                if (widget == nullptr || key->timestamp() == 0 ||
                    Takes(widget->window(), *key, here))
                    return false;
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
                FClock.Note(static_cast<QInputEvent*>(event)->timestamp(), steady.Ms());
                return false;
            case QEvent::Show:
                if (auto* widget = qobject_cast<QWidget*>(watched); IsGuarded(widget))
                    Shown(widget, steady.Ms());
                return false;
            case QEvent::Paint:
                // What the user sees comes on the screen with the first
                // paint, a little after the show.
                if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr) {
                    if (const auto box = FBoxes.find(widget);
                        box != FBoxes.end() && !box->painted) {
                        box->painted = true;
                        box->paintedHere = steady.Ms();
                        if (const std::optional<int64_t> now = FClock.Now(box->paintedHere))
                            box->shown = std::max(box->shown, *now);
                    }
                }
                return false;
            case QEvent::Hide:
                if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr)
                    FBoxes.remove(widget);
                return false;
            default:
                return false;
        }
    }

  private:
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
        bool taken = true;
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

    void Shown(QWidget* window, int64_t here) {
        const std::optional<int64_t> now = FClock.Now(here);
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
    // lie between the show and the paint), or some hundred milliseconds
    // later on a busy machine; a key that arrives a first window's reading
    // pause after the window was painted was pressed by someone who saw it.
    static bool ArrivedAfterReading(const TBox& box, int64_t here) {
        return box.painted && here - box.paintedHere >= kFirstWindowReadingMs;
    }

    // Whether `window` takes `key`. Keys pressed before a guarded window
    // was shown are dropped, and so are the keys that follow them without
    // a pause: the user went on typing and has not read the window yet.
    // The first key after a pause answers, and every key after it; the
    // repeats of a key held down are taken when its press was. `here`: our
    // own clock's time as the key arrived.
    bool Takes(QWidget* window, const QKeyEvent& key, int64_t here) {
        TKeySeen seen{key.type(), key.key(), key.timestamp(), key.isAutoRepeat()};
        if (seen == FLastSeen)
            return FLastSeen.taken;
        const auto box = FBoxes.find(window);
        const int64_t stamp = static_cast<int64_t>(key.timestamp());
        const bool press = key.type() == QEvent::KeyPress && !key.isAutoRepeat();
        if (box != FBoxes.end()) {
            if (key.isAutoRepeat()) {
                seen.taken = box->pressed.contains(key.key());
            } else {
                seen.taken =
                    box->clockKnown ? stamp >= box->shown : ArrivedAfterReading(*box, here);
                if (key.type() != QEvent::KeyRelease && !box->answering && FLastPress) {
                    const int64_t pause = stamp - *FLastPress;
                    // Much less than none: the stamps of another clock.
                    if (pause > -kOtherClockMs && pause < kTypingPauseMs)
                        seen.taken = false;
                } else if (key.type() != QEvent::KeyRelease && !box->answering && box->clockKnown &&
                           stamp - box->shown < kTypingPauseMs) {
                    // The first key of the session: no key before it tells
                    // whether the user paused to read; the window's coming
                    // does. (The window system's clock is known from the
                    // pointer moving over the window.)
                    seen.taken = false;
                }
                if (press && seen.taken) {
                    box->answering = true;
                    box->pressed.insert(key.key());
                }
            }
        }
        if (press)
            FLastPress = stamp;
        // The shortcut check comes before the same key's press, and decides
        // nothing for it.
        if (key.type() != QEvent::ShortcutOverride)
            FLastSeen = seen;
        return seen.taken;
    }

    TWindowSystemClock FClock;
    QHash<QWidget*, TBox> FBoxes;
    // The window system's time of the latest key press.
    std::optional<int64_t> FLastPress;
    TKeySeen FLastSeen;
    std::optional<int64_t> FLastKeyHere;
    bool FKeysHeld = false;
};

struct TTypedAheadPart {
    TTypedAheadMemory memory;
};

TTypedAheadMemory& Memory() {
    return ApplicationContext().Part<TTypedAheadPart>().memory;
}

// The event filter Qt runs for the whole application: it judges each event
// by the memory of the session current when the event comes, timed by the
// steady clock the application was handed.
class TTypedAheadGuard : public QObject {
  public:
    explicit TTypedAheadGuard(const TSteadyClock& steady) : FSteady(steady) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        return Memory().Filter(watched, event, FSteady);
    }
    const TSteadyClock& Steady() const { return FSteady; }

  private:
    const TSteadyClock& FSteady;
};

// The filter Qt holds for the process, as long as the application lives:
// one per QApplication, whichever session is current.
QPointer<TTypedAheadGuard>& InstalledGuard() {
    static QPointer<TTypedAheadGuard> guard;
    return guard;
}

}  // namespace

void InstallTypedAheadGuard(const TSteadyClock& steady) {
    QPointer<TTypedAheadGuard>& guard = InstalledGuard();
    if (guard || QCoreApplication::instance() == nullptr)
        return;
    guard = new TTypedAheadGuard(steady);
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
        // Keys typed and still on their way: the user is typing.
        if (Memory().KeysHeld())
            return kTypingPauseMs;
        const TTypedAheadGuard* guard = InstalledGuard();
        const std::optional<int64_t> last =
            guard != nullptr ? Memory().LastKeyHere() : std::nullopt;
        if (!last)
            return 0;
        return *last + kTypingPauseMs - guard->Steady().Ms();
    }

    QWidget* FContext;
    std::function<void()> FOpen;
    QTimer FTimer;
};

}  // namespace

void OpenWhenTypingPauses(QWidget* context, std::function<void()> open) {
    new TOpenWhenTypingPauses(context, std::move(open));
}

void NoteKeysHeldOnTheirWay(bool held) {
    const TTypedAheadGuard* guard = InstalledGuard();
    Memory().KeysHeld(held, guard != nullptr ? guard->Steady().Ms() : 0);
}
