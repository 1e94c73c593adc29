#pragma once

// TSellerWnd: the seller's data of one document in a modal window (section
// SELLERWND, which includes the frame's SUBJECTFRAME): the seller frame and a
// check box that makes the data the default for new documents. The document
// editors open it for their issuer. Created once and reused; the window
// follows the frame's height when its RR part is shown or hidden. GUI thread
// only.

#include <QDialog>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/unsaved_changes.h"

class QCheckBox;
class QShowEvent;
class QPushButton;
class QWidget;
class TCustomer;
class TSellerFrame;

class TSellerWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // The services of the editor that first asks for it: the seller frame
    // offers the accounts of their settings, its date starts at their
    // clock's moment.
    explicit TSellerWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // The frame shows the party; CBMakeDefault is checked exactly when the
    // party has no name or no address.
    virtual void LoadFromCustomer(const TCustomer& party);
    // Stores into the party with CBMakeDefault as the make-default choice.
    virtual bool StoreToCustomer(TCustomer& party);
    // Stores into the party with the given choice.
    virtual bool StoreToCustomerEx(TCustomer& party, bool makeDefault);

    TSellerFrame* SellerFrame = nullptr;
    QWidget* Panel = nullptr;
    QCheckBox* CBMakeDefault = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK. OK keeps the
    // window open when the frame's check stops it (TSellerFrame::Validate).
    void done(int result) override;

  private:
    // The panel right under the frame, the window as high as both.
    void FitToFrame();
    TShownValues FShown;
};
