/*
 * Lets the user edit a remarks text in a dictionary frame and take it over or drop it. The caller
 * sets kind and text before showing and reads the text back afterwards; the text and phrase
 * methods just forward to the frame. Showing records the starting state twice, once in the frame
 * for undoing and once in FShown for noticing changes, and done uses both.
 */
#include "shell/toolkit/remarks_wnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/toolkit/dictionary_memo_frame.h"
#include "shell/toolkit/text_input_limits.h"

TRemarksWnd::TRemarksWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("RemarksWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setWindowTitle("Uwagi");
    DictFrame = new TDictionaryMemoFrame(this);
    DictFrame->setObjectName("DictFrame");
    // Remarks go into a document's remarks, a long text.
    LimitTextInput(DictFrame->MText, TextLimits::kLongText);
    LSaved = new QLabel("Zapisane:", this);
    LSaved->setObjectName("LSaved");
    // Position 0 puts the label in front of what the frame has already placed in its phrase row.
    DictFrame->PhraseRow->insertWidget(0, LSaved);
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DictFrame, 1);
    layout->addLayout(buttons);
    resize(460, 300);
    setMinimumSize(360, 220);

    // Both slots end in the virtual done, as do Escape and the title bar's close button, so the
    // check there covers every one of these ways out.
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TRemarksWnd::SetText(const QString& text) {
    DictFrame->SetText(text);
}

QString TRemarksWnd::GetText() const {
    return DictFrame->GetText();
}

void TRemarksWnd::SetKind(int kind) {
    DictFrame->SetKind(kind);
}

int TRemarksWnd::GetKind() const {
    return DictFrame->GetKind();
}

void TRemarksWnd::SavePhrases() {
    DictFrame->SavePhrases();
}

void TRemarksWnd::LoadPhrases() {
    DictFrame->LoadPhrases();
}

void TRemarksWnd::showEvent(QShowEvent* event) {
    // Taken at showing, so a text given through SetText beforehand is part of what Cancel brings
    // back.
    DictFrame->TakeSnapshot();
    DictFrame->MText->setFocus();
    QDialog::showEvent(event);
    FShown.Remember(this);
}

void TRemarksWnd::done(int result) {
    // When the user chooses to stay, nothing has been restored yet and the typed text is kept.
    if (!MayCloseWithoutSaving(*this, result, FShown, BOK))
        return;
    // The window object outlives its closing, so the frame is put back before the caller can call
    // GetText on a cancelled edit.
    if (result != QDialog::Accepted)
        DictFrame->RestoreSnapshot();
    QDialog::done(result);
}
