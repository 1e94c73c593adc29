// The keys that reach the window behind a window that is opening are held
// and handed, in the order typed, to the window that takes the focus.

#include "shell/toolkit/keys_for_opening_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TRawKey = TOpeningWindowKeys::TRawKey;

// A key event whose detail byte (the key code) is `code`.
TRawKey Key(char code) {
    TRawKey key{};
    key[0] = 2;
    key[1] = static_cast<uint8_t>(code);
    return key;
}

std::string Codes(const std::vector<TRawKey>& keys) {
    std::string codes;
    for (const TRawKey& key : keys)
        codes += static_cast<char>(key[1]);
    return codes;
}

TEST(OpeningWindowKeys, KeysBehindAnOpeningWindowAreHeldAndHandedToItInTheOrderTyped) {
    TOpeningWindowKeys keys;
    int64_t now = 1000;
    // Space opened the window; "Kli" went to the window behind it.
    for (const char code : std::string("Kli"))
        EXPECT_TRUE(keys.Arrived(Key(code), true, false, now += 12).held);
    // The focus arrives in the new window: all three go to it.
    EXPECT_EQ(Codes(keys.Release(now += 5)), "Kli");
    // "e" and "n", typed now into the new window, wait behind them.
    EXPECT_TRUE(keys.Arrived(Key('e'), false, false, now += 2).held);
    EXPECT_TRUE(keys.Arrived(Key('n'), false, false, now += 10).held);
    EXPECT_TRUE(keys.Release(now).empty());
    // The three come back and pass; after the last, the two follow.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(keys.Arrived(Key('x'), false, true, now += 1).held);
        if (i < 2) {
            EXPECT_TRUE(keys.Release(now).empty());
        }
    }
    EXPECT_EQ(Codes(keys.Release(now)), "en");
    EXPECT_FALSE(keys.Arrived(Key('e'), false, true, now += 1).held);
    EXPECT_FALSE(keys.Arrived(Key('n'), false, true, now += 1).held);
    // Nothing held, nothing on its way: keys pass.
    EXPECT_FALSE(keys.Arrived(Key('t'), false, false, now += 12).held);
    EXPECT_FALSE(keys.HasHeld());
}

TEST(OpeningWindowKeys, AKeyForAWindowThatTakesKeysSendsTheHeldOnesAheadOfIt) {
    // The window closed again before it got the focus: the key typed next,
    // to the window that takes keys again, goes after the held ones.
    TOpeningWindowKeys keys;
    EXPECT_TRUE(keys.Arrived(Key('a'), true, false, 100).held);
    const TOpeningWindowKeys::TFate fate = keys.Arrived(Key('b'), false, false, 112);
    EXPECT_TRUE(fate.held);
    EXPECT_TRUE(fate.releaseNow);
    EXPECT_EQ(Codes(keys.Release(112)), "ab");
}

TEST(OpeningWindowKeys, KeysHeldTooLongAreDroppedAndLostOnesHoldNothingBack) {
    TOpeningWindowKeys keys;
    EXPECT_TRUE(keys.Arrived(Key('a'), true, false, 0).held);
    EXPECT_TRUE(keys.Arrived(Key('b'), true, false, TOpeningWindowKeys::kHoldLimitMs).held);
    // 'a' waited longer than the limit: dropped, as it was before.
    const int64_t focus = TOpeningWindowKeys::kHoldLimitMs + 1;
    EXPECT_EQ(Codes(keys.Release(focus)), "b");
    // 'b' never came back (its window went): later keys do not wait for it.
    EXPECT_TRUE(keys.Arrived(Key('c'), false, false, focus + 10).held);
    EXPECT_TRUE(keys.Arrived(Key('d'), false, false, focus + TOpeningWindowKeys::kLostMs + 1).held);
    EXPECT_EQ(Codes(keys.Release(focus + TOpeningWindowKeys::kLostMs + 2)), "cd");
    // A key sent again and taken as lost passes as any key.
    EXPECT_FALSE(keys.Arrived(Key('c'), false, true, focus + 3 * TOpeningWindowKeys::kLostMs).held);
}

// Keys held while the program started go to the main window one after
// another; the first of them (Ctrl+F) opens a window there. A key sent
// before that window opened comes back behind it, and the keys not sent yet
// are held again: both wait for the new window, ahead of the keys typed
// since, in the order typed.
TEST(OpeningWindowKeys, KeysSentBeforeAWindowOneOfThemOpenedWaitForIt) {
    TOpeningWindowKeys keys;
    int64_t now = 100;
    for (const char code : std::string("FTab"))
        EXPECT_TRUE(keys.Arrived(Key(code), true, false, now += 12).held);
    EXPECT_EQ(Codes(keys.Release(now += 5)), "FTab");
    // 'F' comes back and opens the window; 'T', sent before it opened,
    // comes back behind it.
    EXPECT_FALSE(keys.Arrived(Key('F'), false, true, now += 1).held);
    EXPECT_TRUE(keys.Arrived(Key('T'), true, true, now += 1).held);
    // 'x', typed meanwhile, waits behind them.
    EXPECT_TRUE(keys.Arrived(Key('x'), false, false, now += 1).held);
    // "ab" were not sent: held again, after 'T' and before 'x'.
    keys.Requeue({Key('a'), Key('b')}, now += 1);
    EXPECT_EQ(Codes(keys.Release(now += 20)), "Tabx");
    for (const char code : std::string("Tabx"))
        EXPECT_FALSE(keys.Arrived(Key(code), false, true, now += 1).held);
    EXPECT_FALSE(keys.HasHeld());
}

// Keys waiting for a window that never takes them go once they waited
// longer than they may be held; the later ones stay.
TEST(OpeningWindowKeys, ExpiredKeysAreDroppedWhileTheyWait) {
    TOpeningWindowKeys keys;
    EXPECT_TRUE(keys.Arrived(Key('a'), true, false, 0).held);
    EXPECT_TRUE(keys.Arrived(Key('b'), true, false, 100).held);
    keys.DropExpired(TOpeningWindowKeys::kHoldLimitMs + 1);
    EXPECT_TRUE(keys.HasHeld());
    keys.DropExpired(TOpeningWindowKeys::kHoldLimitMs + 101);
    EXPECT_FALSE(keys.HasHeld());
}

// Keys typed while a window stands in for the main window (the splash of a
// start that takes long, a loaded machine) wait for the main window however
// long the start takes; a key held for an opening window beside them still
// goes when it waited too long.
TEST(OpeningWindowKeys, KeysHeldForAStandInWaitForTheNextWindowHoweverLong) {
    TOpeningWindowKeys keys;
    EXPECT_TRUE(keys.Arrived(Key('F'), true, false, 0, true).held);
    EXPECT_TRUE(keys.Arrived(Key('1'), true, false, 12, true).held);
    EXPECT_TRUE(keys.Arrived(Key('z'), true, false, 20).held);
    const int64_t later = 10 * TOpeningWindowKeys::kHoldLimitMs;
    keys.DropExpired(later);
    ASSERT_TRUE(keys.HasHeld());
    EXPECT_EQ(Codes(keys.Release(later)), "F1");
    // Sent back, not taken: held again for the stand-in's next window.
    keys.Requeue({Key('F'), Key('1')}, later, true);
    keys.DropExpired(later + 2 * TOpeningWindowKeys::kHoldLimitMs);
    EXPECT_EQ(Codes(keys.Release(later + 2 * TOpeningWindowKeys::kHoldLimitMs)), "F1");
}

}  // namespace
