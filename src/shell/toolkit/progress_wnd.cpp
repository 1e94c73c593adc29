/*
 * Shows the progress of a batch and records the wish to stop it. Messages and positions coming
 * from another thread are posted to the window's own thread and applied there, while the abort
 * button travels the other way through an atomic flag that the batch has to poll.
 */
#include "shell/toolkit/progress_wnd.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include "ui_progress_wnd.h"

TProgressWnd::TProgressWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this), FUi(std::make_unique<Ui::ProgressWnd>()) {
    FUi->setupUi(this);
    setObjectName("ProgressWnd");
    // A tool window without a system menu: only the abort button stops.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    LStatus = FUi->LStatus;
    PBProgress = FUi->PBProgress;
    BAbort = FUi->BAbort;
    connect(BAbort, &QPushButton::clicked, this, [this] { BAbortClick(); });
}

// Defined here, where Ui::ProgressWnd is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
TProgressWnd::~TProgressWnd() = default;

void TProgressWnd::SetMessage(const QString& text) {
    // The text is captured by value, so it outlives the caller's string. The queued call runs this
    // method again on the window's thread and then passes the check; it is dropped if the window
    // is destroyed first.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, text] { SetMessage(text); }, Qt::QueuedConnection);
        return;
    }
    LStatus->setText(text);
    if (isVisible())
        repaint();
}

void TProgressWnd::SetPosition(int position) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, position] { SetPosition(position); }, Qt::QueuedConnection);
        return;
    }
    PBProgress->setValue(position);
}

void TProgressWnd::Reset() {
    FAborted.store(false);
    SetPosition(0);
    SetMessage(QString());
}

void TProgressWnd::showEvent(QShowEvent* event) {
    // A position set before showing is lost, so set the first one afterwards.
    SetPosition(0);
    QDialog::showEvent(event);
}

void TProgressWnd::reject() {
    // QDialog::reject is deliberately not called, as it would hide the window. With the abort
    // button hidden or disabled, Escape does nothing.
    if (BAbort->isVisible() && BAbort->isEnabled())
        BAbortClick();
}

void TProgressWnd::BAbortClick() {
    FAborted.store(true);
}

TSendEmailProgressWnd::TSendEmailProgressWnd(QWidget* parent) : TProgressWnd(parent) {
    setObjectName("SendEmailProgressWnd");
    setWindowTitle("Wysyłanie e-maila");
}

TSaveDocsProgressWnd::TSaveDocsProgressWnd(QWidget* parent) : TProgressWnd(parent) {
    setObjectName("SaveDocsProgressWnd");
    setWindowTitle("Zapisywanie dokumentów");
}

TPrintDocsProgressWnd::TPrintDocsProgressWnd(QWidget* parent) : TProgressWnd(parent) {
    setObjectName("PrintDocsProgressWnd");
    setWindowTitle("Drukowanie dokumentów");
}
