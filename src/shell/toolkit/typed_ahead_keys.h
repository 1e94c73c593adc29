#pragma once

// Keys typed ahead never answer a question the user has not seen. A person
// typing fast goes on typing while the program works; when what they typed
// opens a question, the keys already on their way (an arrow, Enter, a
// button's letter) would answer it before it is on the screen.
//
// The guard compares the window system's time stamp of each key with the
// moment a question window was shown and painted: a key press (or its
// repeat or shortcut) made before that moment does not reach the window,
// nor does a key pressed without a pause after the key before it (the user
// is still typing and has not read the question yet), nor the repeats of a
// key held down since before. The first key after a pause answers, and so
// does every key after it. A window shown before the window system sent any
// key or click (the first window of a session) has no time to compare
// with: a key reaching it before a reading pause for a first question (a
// second) passed since its first paint was typed ahead, and so is the
// session's first key pressed less than a reading pause after a window
// came. Key events without a time stamp (0, as made by the program itself
// or by tests) always pass. GUI thread only.
//
// What the guard has seen (keys, clicks, windows, the window system's
// clock) is the session's: it lives in the current application context,
// so a fresh context starts as a session does, having seen nothing. Only
// the event filter itself is Qt's, one for the application.

#include <cstdint>
#include <functional>

class QWidget;
class TSteadyClock;

// Keys typed less than this many milliseconds apart are one run of typing:
// a window that opens during the run takes no key of it. A person reads a
// question for longer than this before answering it; while typing, they
// press the next key sooner.
inline constexpr int64_t kTypingPauseMs = 400;

// Installs the guard on the application (once; later calls do nothing; the
// program's TGuiApplication calls it when it is made, with the steady clock
// it was handed). From then on every message box (QMessageBox) is guarded,
// and every window marked with GuardAgainstKeysTypedAhead. `steady` (not
// owned) times the pauses between keys and outlives the application. Call
// once the QApplication exists.
void InstallTypedAheadGuard(const TSteadyClock& steady);

// Marks `window` (a question that is no message box) to take no key typed
// before it was shown, from its next show on; `guarded` false takes the
// mark off again (a kept window that is not always a question).
void GuardAgainstKeysTypedAhead(QWidget* window, bool guarded = true);

// Runs `open`, which brings up a window by itself (a hint page the first
// time the cursor reaches a place, not a window the user asked for), once
// the user has paused typing: the keys of one run of typing go on to the
// fields they were typed for instead of into a window that came up between
// two of them. It waits while keys keep coming, while a popup or another
// modal window than `context`'s own is up, while keys are held on their way
// (NoteKeysHeldOnTheirWay) and while `context` is hidden;
// nothing runs when `context` goes first. The pause is timed by the guard's
// steady clock; without the guard installed it waits for nothing but those
// windows.
void OpenWhenTypingPauses(QWidget* context, std::function<void()> open);

// Whether the program holds keys the window system delivered on their way
// to the window they were typed for (the key relay of an opening window,
// keys_for_opening_window.h, holds and sends them again). They were typed
// but have not reached a window yet: while they are held the user is taken
// to be typing, and a window that opens by itself waits (OpenWhenTypingPauses)
// until they reached their window and a pause followed. GUI thread only.
void NoteKeysHeldOnTheirWay(bool held);
