#pragma once

// TCurrencyFrame: a currency field: the read-only ISO code and a button that
// opens the currency pick window ("TCurrencySelectWnd" of the window
// registry). The document settings, the payment-document editors and the
// settings window's sale page embed it (the last through the frame
// registry). GUI thread only.

#include <QWidget>
#include <cstdint>
#include <functional>

#include "shell/settings_window/settings_frame_registry.h"

class QLineEdit;
class QToolButton;

class TCurrencyFrame : public QWidget, public TCurrencyFrameTarget {
    Q_OBJECT

  public:
    using TNotify = std::function<void(TCurrencyFrame&)>;

    // No currency, no change handler.
    explicit TCurrencyFrame(QWidget* parent = nullptr);

    // An id between 1 and the number of currencies is shown by its ISO code;
    // any other clears the frame (id 0, empty code). The currencies are
    // those of the database of the window the frame sits in
    // (ServicesOfWindow), which also opens the pick window. Throws what
    // loading the currency list throws, and std::logic_error for an id from 1
    // when no window above the frame holds services.
    void SetCurrencyId(int id) override;
    int GetCurrencyId() const override { return static_cast<int>(FCurrencyId); }
    // The frame, the code and the button together.
    virtual void SetEnabled(bool enabled);

    // Called after the user picked a currency in the pick window.
    TNotify OnChange;

    QLineEdit* EISO = nullptr;
    QToolButton* SBChange = nullptr;

  private:
    void SBChangeClick();

    uint32_t FCurrencyId = 0;
};
