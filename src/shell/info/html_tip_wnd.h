#pragma once

// The hint-page window: one local HTML page in a read-only browser, with the
// box "Do not show this tip again" (ticked by default) and a close button.
// The page itself never navigates away: a link whose target lies outside
// the page's own address is handed to the desktop, and only when it is an
// http, https or mailto address; any other target is ignored.
//
// exec() answers QDialog::Rejected (the "Cancel" of the hint service: do
// not show the page again) when the box is ticked at closing, and
// QDialog::Accepted otherwise, whatever way the window was closed.
//
// A page the program brings up by itself is shown beside the work instead
// (ShowBeside): a note that never takes the focus, so that every key goes on
// to the window the user works in.

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QTimer;
class QPushButton;
class QTextBrowser;
class TSteadyClock;

#include "shell/toolkit/base_form.h"

class THTMLTipWnd : public QDialog, public TBaseForm {
  public:
    // `steady` (not owned, outliving the window) times the reading pause of
    // a page shown beside the work.
    explicit THTMLTipWnd(const TSteadyClock& steady, QWidget* parent = nullptr);

    // Shows the page at `url` (a file URL), the window sized to the page;
    // the box is ticked again.
    void SetURL(const QUrl& url);
    // Tests read the page shown.
    QUrl GetURL() const;
    // The window's title while it shows: the page's own title, or the
    // program's short name for a page without one.
    QString PageTitle() const;

    QTextBrowser* Browser() const { return FBrowser; }
    QCheckBox* DontShowBox() const { return FDontShow; }

    void done(int result) override;

    // Shows the page as a note over `context`'s window that never takes the
    // focus (nor does the window system give it any): every key, command
    // keys included, goes on to the window the user works in, as if the
    // note were not there; the mouse works its box, button and page. It
    // closes by its button, when `context`'s window hides, and at the user's
    // next key or click elsewhere in the program once a reading pause
    // passed since it came (sooner, the user was still typing and has not
    // seen it). However it closes, `closed` gets what the box says
    // (QDialog::Rejected: ticked, do not show the page again). A page shown
    // so already closes first, with its own answer. A null context shows it
    // over the active window. It stands where it covers nothing the user
    // types into (NotePlace), and steps aside (hides) while another window
    // of the program than `context`'s is the active one (a window the user
    // opened from it), coming back when `context`'s window is active again.
    void ShowBeside(QWidget* context, std::function<void(int result)> closed);
    // Whether a page is shown beside the work now.
    bool ShownBeside() const { return FBeside; }

    bool eventFilter(QObject* watched, QEvent* event) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void LinkClicked(const QUrl& target);
    // The page's height at a readable width, within three quarters of the
    // screen.
    void FitToPage();
    // Puts the note at NotePlace for its window, at the largest size that
    // covers no field of it.
    void PlaceBeside();
    // Hides the note while another window than its own is active; shows it
    // again when its own is.
    void FollowActiveWindow();
    // Whether the user has had the note before their eyes for a reading
    // pause.
    bool Read() const;
    // The controls whose focus the note takes away while it is shown.
    std::vector<QWidget*> Parts() const;

    const TSteadyClock& FSteady;
    QTextBrowser* FBrowser;
    QCheckBox* FDontShow;
    QPushButton* FClose;
    QUrl FUrl;
    // The window shown beside, its answer's receiver, and where the window
    // stood before.
    bool FBeside = false;
    QPointer<QWidget> FContext;
    std::function<void(int result)> FClosed;
    QPointer<QWidget> FFormerParent;
    Qt::WindowFlags FFormerFlags;
    std::vector<Qt::FocusPolicy> FFormerPolicies;
    // Our clock's time when the note was first painted; 0 before.
    int64_t FPaintedAt = 0;
    // Hidden while another window is active.
    bool FSteppedAside = false;
    // The note's size for its page, before it is made smaller to fit.
    QSize FPageSize;
    // Looks again whether the note's place still covers no field of its
    // window (a window that opened inside it, a page switched).
    QTimer* FPlaceCheck = nullptr;
    QMetaObject::Connection FActiveWatch;
};

// Where a note of `size` goes over `window` (a top-level window) within the
// screen area `room`: of the places that cover the least of the fields of
// `window` (TypedIntoAreas; none at all where that can be), the one nearest
// to the top right corner of the window, beside the window when there is
// room beside it. `covered`, when given, gets how much of the fields the
// place covers (in square pixels).
QRect NotePlace(const QWidget* window, const QSize& size, const QRect& room,
                int64_t* covered = nullptr);
// The fields of `window` NotePlace keeps clear, in screen coordinates: the
// controls of the window (not of windows inside it) that the user types
// into or moves in by keys and that are no buttons, tabs or sliders (edits,
// spin and combo boxes, text fields, lists, tables, the item grid and any
// other control that takes the focus), shown and enabled.
std::vector<QRect> TypedIntoAreas(const QWidget* window);

// How a link is handed to the desktop; the default opens it with
// QDesktopServices. Tests install their own; returns the previous one.
using TOpenUrlFunction = std::function<bool(const QUrl& url)>;
TOpenUrlFunction SetOpenUrlFunction(TOpenUrlFunction open);
// Hands `url` to the installed function.
bool OpenUrlOnDesktop(const QUrl& url);
// Whether a link may leave the program: http, https and mailto only.
bool IsOpenableLink(const QUrl& url);
