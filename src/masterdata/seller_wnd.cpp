/*
 * Wraps a TSellerFrame in a dialog with a make-default check box and the OK and Cancel buttons.
 * The caller loads a party, runs the window and, after acceptance, calls one of the store methods;
 * closing by itself writes nothing to the party. The frame's toggle handler resizes the window
 * whenever the RR part opens or closes.
 */
#include "masterdata/seller_wnd.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "masterdata/seller_frame.h"
#include "model/customer.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"

TSellerWnd::TSellerWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("SellerWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Sprzedawca");
    SellerFrame = new TSellerFrame(Services().Settings, this);
    Panel = new QWidget(this);
    Panel->setObjectName("Panel");
    CBMakeDefault = new QCheckBox("Ustaw te dane jako domyślne dla nowych dokumentów", Panel);
    CBMakeDefault->setObjectName("CBMakeDefault");
    BOK = new QPushButton("OK", Panel);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", Panel);
    BCancel->setObjectName("BCancel");

    auto* panel = new QHBoxLayout(Panel);
    panel->setContentsMargins(6, 0, 6, 6);
    panel->addWidget(CBMakeDefault, 1);
    panel->addWidget(BOK);
    panel->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SellerFrame);
    layout->addWidget(Panel);
    // The window keeps to the layout's size hint and cannot be resized by hand, so its height
    // follows the frame's.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SellerFrame->setMinimumWidth(395);
    setTabOrder(SellerFrame->IDDateFrame, CBMakeDefault);

    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);

    SellerFrame->OnRRPartToggled = [this](TSellerFrame&) { FitToFrame(); };
    // The frame is hidden-part already after its construction; this repeated call is there to run
    // the handler just set, which fits the window.
    SellerFrame->SetRRPartHidden(true);
}

void TSellerWnd::FitToFrame() {
    // Recomputes the layout at once instead of at the next event, so that adjustSize works with
    // the frame's new height.
    layout()->activate();
    adjustSize();
}

void TSellerWnd::LoadFromCustomer(const TCustomer& party) {
    SellerFrame->LoadFromCustomer(party);
    CBMakeDefault->setChecked(party.Name.IsBlank() || party.Address.IsBlank());
}

bool TSellerWnd::StoreToCustomer(TCustomer& party) {
    return SellerFrame->StoreToCustomer(party, CBMakeDefault->isChecked());
}

bool TSellerWnd::StoreToCustomerEx(TCustomer& party, bool makeDefault) {
    return SellerFrame->StoreToCustomer(party, makeDefault);
}

void TSellerWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Taken at every showing, so the party must be loaded before the window is shown; values
    // loaded later would count as the user's changes.
    FShown.Remember(this);
}

// Accept, reject, Escape and the close box all arrive here. Returning without QDialog::done leaves
// the window open and its modal loop running.
void TSellerWnd::done(int result) {
    // OK takes the data only after the frame's check.
    if (result == QDialog::Accepted && !SellerFrame->Validate())
        return;
    if (MayCloseWithoutSaving(*this, result, FShown, BOK))
        QDialog::done(result);
}
