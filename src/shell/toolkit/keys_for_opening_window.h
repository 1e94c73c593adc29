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

class TSteadyClock;

// Installs the relay on the application (once; later calls do nothing). On
// a platform other than X11 nothing happens. `steady` (not owned, outliving
// the application) times how long keys are held. Call once the QApplication
// exists.
void InstallKeysForOpeningWindow(const TSteadyClock& steady);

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
    // back.
    TFate Arrived(const TRawKey& key, bool behind, bool replayed, int64_t now);
    // The keys to send now to the window that takes keys (the focus arrived
    // in it, or a key sent again came back), in the order typed, counted as
    // on their way. Empty while keys are still on their way.
    std::vector<TRawKey> Release(int64_t now);
    bool HasHeld() const { return !FHeld.empty(); }

  private:
    struct THeld {
        TRawKey key;
        int64_t at;
    };
    std::vector<THeld> FHeld;
    size_t FOnTheirWay = 0;
    int64_t FSentAt = 0;
};
