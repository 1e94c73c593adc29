#pragma once

// Keys typed right after the command that opens a window belong to that
// window. Under X11 the window system sends each key to the window that has
// the input focus when the key is pressed; a window just opened gets the
// focus only once the window manager gives it, some tens of milliseconds
// later. The keys pressed meanwhile go to the window behind it, which the
// new modal window already blocks, and the toolkit drops them: "Klient"
// typed at once after Space on "..." reached the pick window as "lient" or
// not at all.
//
// The relay holds those keys instead, and sends them again, in the order
// typed, to the window that gets the focus next (the new one), through the
// window system, so that they are read with the keyboard's layout and
// modifiers as any key is; keys typed while they are on their way wait
// behind them. Only keys that arrive while a modal window is opening, or
// for a window that has just closed (its focus not yet back with the window
// behind it), are held. GUI thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class QWidget;
class TSteadyClock;

// Installs the relay on the application (once; later calls do nothing). On
// a platform other than X11 nothing happens. `steady` (not owned, outliving
// the application) times how long keys are held. Call once the QApplication
// exists.
void InstallKeysForOpeningWindow(const TSteadyClock& steady);

// Marks `window` as one that stands in while the program starts (the splash
// between the language chooser and the main window): it holds the input
// focus so that no key typed meanwhile goes astray, and the keys that reach
// it are held as for an opening window and go to the next window that takes
// keys (the main window) once that has the focus. Nothing on a platform
// other than X11.
void KeepKeysForNextWindow(QWidget* window);

// Gives the input focus to the top-level `window` of the program, shown (or
// about to be: it waits until the window is on the screen, a second at
// most), directly rather than by asking the window manager: a hand-over
// between two windows of the program (the language chooser to the splash,
// the splash to the main window) that leaves no moment in which the focus
// is on no window of the program and a key typed then would go nowhere. On
// a platform other than X11 the window is activated as usual.
void TakeInputFocus(QWidget* window);

// The order of the held keys, apart from the window system. Times are
// milliseconds of one clock.
class TOpeningWindowKeys {
  public:
    // A key event as the window system sent it.
    using TRawKey = std::array<uint8_t, 32>;

    // Keys held longer than this are dropped, as they would have been.
    static constexpr int64_t kHoldLimitMs = 3000;
    // Keys on their way back for longer than this were lost (their window
    // went): the keys after them no longer wait.
    static constexpr int64_t kLostMs = 1000;

    struct TFate {
        // The caller handles the key no further.
        bool held = false;
        // Release now to the key's own window: it takes keys and the keys
        // held before this one go ahead of it.
        bool releaseNow = false;
    };

    // A key event arrived. `behind`: its window is blocked by a modal window
    // that is opening. `replayed`: it is one of the keys sent again, come
    // back; when `behind` (a key sent before it opened that window), it is
    // held again, ahead of the keys typed since, for the new window.
    // `standIn`: a window stands in while the program starts
    // (KeepKeysForNextWindow): a key held then waits for the next window
    // however long the start takes, not only kHoldLimitMs; nothing else
    // could have taken it.
    TFate Arrived(const TRawKey& key, bool behind, bool replayed, int64_t now,
                  bool standIn = false);
    // The keys to send now to the window that takes keys (the focus arrived
    // in it, or a key sent again came back), in the order typed, counted as
    // on their way. Empty while keys are still on their way.
    std::vector<TRawKey> Release(int64_t now);
    // Keys of the last Release that were not sent after all (their window
    // stopped taking keys before their turn came): held again, ahead of the
    // keys typed since, and no longer on their way (`standIn` as for
    // Arrived).
    void Requeue(const std::vector<TRawKey>& keys, int64_t now, bool standIn = false);
    // Drops the held keys that waited longer than kHoldLimitMs at `now`
    // (those held for a stand-in window wait on).
    void DropExpired(int64_t now);
    // One of the released keys was sent at `now`: the keys on their way are
    // lost only a while after the last was sent.
    void Sent(int64_t now) { FSentAt = now; }
    bool HasHeld() const { return !FHeld.empty(); }

  private:
    struct THeld {
        TRawKey key;
        int64_t at;
        // Typed before the keys of the last release that are still held.
        bool early = false;
        // Held while a window stood in for the next one: no time limit.
        bool standIn = false;
        bool Expired(int64_t now) const { return !standIn && now - at > kHoldLimitMs; }
    };
    void HoldEarly(const TRawKey& key, int64_t now, bool standIn);
    std::vector<THeld> FHeld;
    size_t FOnTheirWay = 0;
    int64_t FSentAt = 0;
};
