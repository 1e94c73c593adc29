#pragma once

// Helpers of the window tests: answering modal windows that the code under
// test opens, and saving screenshots.

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/clock.h"

// Runs `action` on the next modal window that comes up (polled every 10 ms
// from the event loop, for at most ten seconds). Schedule it before the call
// that opens the window.
void WhenModalShows(std::function<void(QWidget*)> action);
// Drops every WhenModalShows action still waiting (those of the test's
// context go with it in any case).
void CancelModalActions();

// Runs `action` once on the next modal window that comes up while the
// returned timer lives (polled every 10 ms from the event loop): for a
// window that may never come, or may be gone before it is looked at.
std::unique_ptr<QTimer> OnNextModal(std::function<void(QWidget*)> action);

// The message box a test's own watcher is to answer now, taken by it (no
// other watcher gets it again): the shown modal box no watcher took yet,
// other than the save-changes question while the default answer has it
// (InstallDiscardChangesByDefault). Null when there is none. Every timer
// that answers boxes gets them here, so that two of them never race for
// one box.
QMessageBox* TakeBoxToAnswer();
// Clicks `answer` on `box`. A box without that button is not the one the
// test awaits: the test fails, naming the box's text and buttons, and the
// box gets its safe answer (Esc), so that the test goes on to its end. No
// box at all (null) fails the test too.
void ClickBoxButton(QMessageBox* box, QMessageBox::StandardButton answer);
// The same for a box the test does not expect at all.
void RefuseUnexpectedBox(QMessageBox* box);

// While it lives, notes the text of every message box that comes up (polled
// every 5 ms from the event loop, through TakeBoxToAnswer) and answers it
// once with `answer`.
class TMessageBoxWatch {
  public:
    explicit TMessageBoxWatch(std::function<void(QMessageBox*)> answer);
    // Answers every box with the button `answer` (ClickBoxButton).
    explicit TMessageBoxWatch(QMessageBox::StandardButton answer);
    TMessageBoxWatch(const TMessageBoxWatch&) = delete;
    TMessageBoxWatch& operator=(const TMessageBoxWatch&) = delete;
    // The boxes' texts, in the order they came.
    std::vector<std::string> Texts;

  private:
    QTimer FTimer;
};

// The question a window closed with changes not saved asks (Save, Discard
// changes, Cancel; the texts of section EDITORCLOSE) is answered Discard
// changes, what closing such a window
// did before it asked, which the tests that are not about the question rely
// on: from InstallDiscardChangesByDefault on (the shared main calls it),
// whenever no TOwnChangesAnswers lives. The count of questions it answered.
void InstallDiscardChangesByDefault();
int ChangesQuestionsDiscardedByDefault();
// While one lives, a test answers the save-changes question itself.
class TOwnChangesAnswers {
  public:
    TOwnChangesAnswers();
    ~TOwnChangesAnswers();
    TOwnChangesAnswers(const TOwnChangesAnswers&) = delete;
    TOwnChangesAnswers& operator=(const TOwnChangesAnswers&) = delete;
    static bool Any();
};

// Saves `widget->grab()` as <screenshot folder>/<name>.png; the path.
QString SaveScreenshot(QWidget* widget, const QString& name);

// The shown word-wrapped labels of `window` that are cut short (lower than
// their lines need at their width) or drawn over another control or past
// their parent, each with the height it has and needs; empty when none is.
std::string CutWrappedTexts(QWidget* window);

// Processes events until `condition` holds or `milliseconds` passed; whether
// it holds. The limit is only for a condition that never comes: generous,
// so that a loaded machine cannot reach it first.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 30000);

// The steady clock a window-test binary hands its application (gui_test_main:
// the typed-ahead guard and the keys of an opening window time pauses by
// it) and the windows that time pauses (the hint page): the system's, or
// while a TDrivenTypingTime is in scope, that one's driven clock.
class TTestSteadyClock final : public TSteadyClock {
  public:
    int64_t Ms() const override { return FDriven != nullptr ? FDriven->Ms() : FSystem.Ms(); }
    // Reads `driven` (null: the system's clock again) from now on; the
    // clock read before.
    TDrivenSteadyClock* Drive(TDrivenSteadyClock* driven) { return std::exchange(FDriven, driven); }
    TDrivenSteadyClock* Driven() const { return FDriven; }

  private:
    TSystemSteadyClock FSystem;
    TDrivenSteadyClock* FDriven = nullptr;
};
// The binary's steady clock, the one its application was made with.
TTestSteadyClock& TestSteadyClock();

// The window system's time now, for keys a test sends as if typed:
// milliseconds from a high start, as an X server's time stamps are, on the
// binary's steady clock (TestSteadyClock), so that the window system's time
// and the program's go on together, as they do.
uint64_t TypingTime();
// The user pauses `milliseconds`: moves the clock of the TDrivenTypingTime
// in scope on (the test fails when none is).
void LetTypingTimePass(int milliseconds);
// What a person reads a question for before answering it, at the least, in
// milliseconds.
inline constexpr int kReading = 600;
// The same for the first window of a session, whose keys the program can
// date only by when they arrive: it takes a second's reading.
inline constexpr int kReadingAFirstWindow = 1200;

// The binary's steady clock, and with it TypingTime, stopped for the
// scope: time passes only by LetTypingTimePass. A test of pauses between
// keys then checks the pauses it says, however long the machine takes to
// run it.
class TDrivenTypingTime {
  public:
    TDrivenTypingTime();
    ~TDrivenTypingTime();
    TDrivenTypingTime(const TDrivenTypingTime&) = delete;
    TDrivenTypingTime& operator=(const TDrivenTypingTime&) = delete;

    void Pass(int milliseconds) { FClock.Advance(milliseconds); }

  private:
    TDrivenSteadyClock FClock;
    TDrivenSteadyClock* FPrevious;
};

// Presses and releases `key` (its text `text`, with `modifiers` held) in
// `widget` now, with the time stamp `stamp`, as the window system delivers a
// key typed at that time: a shortcut of the key runs instead of the press.
void SendTypedKey(QWidget* widget, Qt::Key key, uint64_t stamp, const QString& text = {},
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The same key queued behind the events already queued, as keys typed while
// the program is busy wait: when the event loop gets to it, it goes to the
// focused control of the modal window then shown, or else to `typingInto`.
void QueueTypedKey(QWidget* typingInto, Qt::Key key, uint64_t stamp, const QString& text = {});
