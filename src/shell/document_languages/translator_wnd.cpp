/*
 * Builds one tab per registered document language and keeps unsaved edits from being lost when the
 * window closes. FFrames lists the frames in tab order, and showing, closing and a change of the
 * interface language all walk through it. Each way of closing the dialog ends in done(), which
 * lets the base class finish only after CanClose has dealt with the modified frames.
 */
#include "shell/document_languages/translator_wnd.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "shell/document_languages/doc_transl_frame.h"
#include "shell/info/hints.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/message_boxes.h"

TTranslatorWnd::TTranslatorWnd(TMySettings& settings, QWidget* parent)
    : QDialog(parent), TBaseForm(this), FSettings(settings) {
    setObjectName("TranslatorWnd");
    setWindowTitle("Tłumaczenia dokumentów");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 600);
    FTabs = new QTabWidget(this);
    FTabs->setObjectName("PGC");

    const translation::TLanguageContainer& languages = translation::DocLanguages();
    for (int i = 0; i < languages.Count(); ++i) {
        // Made without a parent: addTab gives the frame to the tab widget, which then owns it, and
        // FFrames only points to it.
        auto* frame = new TDocTranslFrm;
        frame->setObjectName(QString("DocTranslFrame%1").arg(i + 1));
        FTabs->addTab(frame, QString());
        // The frame keeps a pointer to the registry's record, so the registry's languages must
        // outlive this window.
        frame->SetLngRecord(languages.getPointer(i));
        frame->SetTabSheet(FTabs, frame);
        FFrames.push_back(frame);
    }
    FTabs->tabBar()->setExpanding(true);
    // Made after the pages, so that Tab goes through the page shown first.
    FClose = new QPushButton("Zamknij", this);
    FClose->setObjectName("BOK");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTabs, 1);
    layout->addLayout(buttons);
    // accept() leads to done(), so this button asks about unsaved edits just as the title bar's
    // close button does.
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TTranslatorWnd::OnShellLoaded() {
    for (TDocTranslFrm* frame : FFrames)
        frame->OnShellLoaded();
}

void TTranslatorWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each language's grid opens at its first value, wherever it was left.
    if (!event->spontaneous())
        for (TDocTranslFrm* frame : FFrames)
            frame->GoToFirstValue();
    // The flag is added to the present state, and also on events from the window system, which
    // leave the grids' cursors alone.
    setWindowState(windowState() | Qt::WindowMaximized);
    if (FFirstActivation) {
        // Cleared before the offer, so that another show event arriving while the hint is open
        // does not offer it again.
        FFirstActivation = false;
        OfferDocTranslHint(FSettings, this);
    }
}

void TTranslatorWnd::done(int result) {
    // Starts as false, so that an exception out of CanClose, for instance during a save, leaves
    // the window open.
    bool closing = false;
    RunGuarded([&] { closing = CanClose(); });
    if (closing)
        QDialog::done(result);
}

// Answers take effect one language at a time and are not taken back. With two modified languages,
// Yes for the first and Cancel for the second leaves the first written and the window open.
bool TTranslatorWnd::CanClose() {
    for (TDocTranslFrm* frame : FFrames) {
        if (!frame->IsModified())
            continue;
        // Brought to the front first, so that the user sees the edits the question is about.
        FTabs->setCurrentWidget(frame);
        const int answer = MsgBox(
            GLS_LngStrW("TRANSLATORWND", "SaveChangesPrompt", frame->GetTitle().toStdU16String()),
            kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdCancel)
            return false;
        if (answer == kIdNo) {
            frame->Discard();
            continue;
        }
        // A failed save stops the closing at this tab, and the languages after it are not asked
        // about.
        if (!frame->Save()) {
            ErrorMsg(
                GLS_LngStrW("TRANSLATORWND", "ErrorCantSave",
                            QString::fromStdString(frame->Record()->FileName).toStdU16String()));
            return false;
        }
    }
    return true;
}
