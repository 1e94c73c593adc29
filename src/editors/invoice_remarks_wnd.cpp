/*
 * Adapts the general remarks window to one phrase dictionary, choosing that dictionary before its
 * own texts replace the captions.
 */
#include "editors/invoice_remarks_wnd.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "platform/translation/lookup.h"
#include "shell/toolkit/dictionary_memo_frame.h"

TInvoiceRemarksWnd::TInvoiceRemarksWnd(const TApplicationServices& services, QWidget* parent)
    : TRemarksWnd(services, parent) {
    setObjectName("InvoiceRemarksWnd");
    SetKind(kInvoiceRemarksPhrases);
    resize(456, 329);
    OnShellLoaded();
}

void TInvoiceRemarksWnd::OnShellLoaded() {
    setWindowTitle(Text("InvoiceRemarksWnd"));
    LSaved->setText(Text("LSaved"));
    // Each button's object name doubles as its key in the language section, so renaming a button
    // also requires a matching key there.
    for (QToolButton* button : {DictFrame->SBRevert, DictFrame->SBSave, DictFrame->SBDelete}) {
        const QString text = Text(button->objectName().toUtf8().constData());
        button->setText(text);
        button->setToolTip(text);
    }
    BOK->setText(Text("BOK"));
    BCancel->setText(Text("BCancel"));
}
