#pragma once

// The small progress windows shown while the program works through a batch
// (sending an e-mail, saving or printing several documents): a status line,
// a progress bar of 0 to 100 and an abort button that only raises a flag.
// The code doing the work resets the window, shows it (not modally), updates
// message and position per step, lets the event loop run between steps, and
// stops when it finds the abort flag set.
//
// SetMessage and SetPosition may be called from any thread: a call from
// another thread is queued to the GUI thread, where the widgets are touched.
// The abort flag may be read from any thread. Everything else is GUI thread
// only.

#include <QDialog>
#include <QString>
#include <atomic>
#include <memory>

#include "shell/toolkit/base_form.h"

namespace Ui {
class ProgressWnd;
}

class QLabel;
class QProgressBar;
class QPushButton;

class TProgressWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TProgressWnd(QWidget* parent = nullptr);
    ~TProgressWnd() override;

    // Shows the text in the status line and repaints at once, so that it is
    // visible even while the caller keeps the event loop busy.
    virtual void SetMessage(const QString& text);
    virtual void SetPosition(int position);
    // Abort flag cleared, position 0, status line empty.
    virtual void Reset();

    // Set by the abort button; cleared only by Reset.
    bool Aborted() const { return FAborted.load(); }

    // Escape (and the window manager's close) does what the abort button
    // does and nothing more: the window stays until the batch that showed it
    // has stopped and hides it, so it never goes while the work still runs.
    void reject() override;

    QLabel* LStatus = nullptr;
    QProgressBar* PBProgress = nullptr;
    QPushButton* BAbort = nullptr;

  protected:
    // Showing puts the bar back to 0; the abort flag and the message stay.
    void showEvent(QShowEvent* event) override;

  private:
    void BAbortClick();

    std::unique_ptr<Ui::ProgressWnd> FUi;
    std::atomic<bool> FAborted{false};
};

// The progress window of sending an e-mail (section SENDEMAILPROGRESSWND).
class TSendEmailProgressWnd : public TProgressWnd {
    Q_OBJECT
  public:
    explicit TSendEmailProgressWnd(QWidget* parent = nullptr);
};

// The progress window of saving several documents (SAVEDOCSPROGRESSWND).
class TSaveDocsProgressWnd : public TProgressWnd {
    Q_OBJECT
  public:
    explicit TSaveDocsProgressWnd(QWidget* parent = nullptr);
};

// The progress window of printing several documents (PRINTDOCSPROGRESSWND).
class TPrintDocsProgressWnd : public TProgressWnd {
    Q_OBJECT
  public:
    explicit TPrintDocsProgressWnd(QWidget* parent = nullptr);
};
