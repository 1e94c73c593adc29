#pragma once

// TUpdateCurrencyRatesWnd: asks for the day whose central-bank rate tables
// the currency rates are updated to (section UPDATECURRENCYRATESWND). Starts
// at yesterday; the one kept instance (window registry) keeps the last chosen
// day between showings. BProceed answers 1, BCancel and Esc 2. GUI thread
// only.

#include <QDialog>

#include "framework/core/canonical_text.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"

class QLabel;
class QPushButton;
class TTDateFrame;

class TUpdateCurrencyRatesWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // Starts at the day before the services' clock's day.
    explicit TUpdateCurrencyRatesWnd(const TApplicationServices& services,
                                     QWidget* parent = nullptr);

    // The day of DateFrame.
    virtual TDateTime GetDate() const;
    virtual void SetDate(TDateTime date);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TTDateFrame* DateFrame = nullptr;
    QPushButton* BProceed = nullptr;
    QPushButton* BCancel = nullptr;
};
