/*
 * Shows a currency's code and lets the user change it through a kept pick window. A click passes
 * the current id to that window, and an accepted pick comes back through SetCurrencyId, the same
 * path the program uses, before OnChange is called.
 */
#include "masterdata/currency_frame.h"

#include "platform/translation/lookup.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "database/run_database.h"
#include "masterdata/currency_select_wnd.h"
#include "model/amount_text.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/services_window.h"

TCurrencyFrame::TCurrencyFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("CurrencyFrame");
    EISO = new QLineEdit("PLN", this);
    EISO->setObjectName("EISO");
    EISO->setReadOnly(true);
    EISO->setFocusPolicy(Qt::NoFocus);
    // The button face's colour: the code is not typed here.
    QPalette palette = EISO->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    EISO->setPalette(palette);
    EISO->setMaximumWidth(80);
    SBChange = new QToolButton(this);
    SBChange->setObjectName("SBChange");
    SBChange->setText("...");
    SBChange->setFocusPolicy(Qt::StrongFocus);
    SBChange->setAccessibleName(
        QString::fromStdString(GLS_LngStr("CURRENCYFRAME", "SBChangeName")));
    SBChange->setToolTip(SBChange->accessibleName());
    setFocusProxy(SBChange);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(EISO);
    layout->addWidget(SBChange);
    layout->addStretch();

    connect(SBChange, &QToolButton::clicked, this,
            [this] { Guarded([this] { SBChangeClick(); }); });
}

void TCurrencyFrame::SetCurrencyId(int id) {
    // The server is looked up only for an id from 1, so clearing with 0 works even where no window
    // above holds services.
    Network::TRequestServer* server =
        id >= 1 ? &ServicesOfWindow(*this).Database.Server() : nullptr;
    if (server != nullptr && id <= CurrencyCount(*server)) {
        FCurrencyId = static_cast<uint32_t>(id);
        EISO->setText(QString::fromStdString(CurrencyCaptionById(*server, id)));
    } else {
        FCurrencyId = 0;
        EISO->clear();
    }
}

void TCurrencyFrame::SetEnabled(bool enabled) {
    setEnabled(enabled);
    // Qt keeps a child that was disabled by name disabled when its parent is enabled again, so
    // after SetEnabled(false) only SetEnabled(true) brings both children back, not a plain
    // setEnabled(true).
    EISO->setEnabled(enabled);
    SBChange->setEnabled(enabled);
}

void TCurrencyFrame::SBChangeClick() {
    auto* window = KeptWindow<TCurrencySelectWnd>("TCurrencySelectWnd", ServicesOfWindow(*this));
    if (window->PickFor(*this, FCurrencyId) != QDialog::Accepted)
        return;
    // The id is set first, so the handler reads the new one. SetCurrencyId itself does not notify;
    // OnChange also runs when the same currency is picked again.
    SetCurrencyId(static_cast<int>(window->GetCurrencyId()));
    if (OnChange)
        OnChange(*this);
}
