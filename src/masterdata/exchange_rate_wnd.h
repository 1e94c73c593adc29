#pragma once

// TExchangeRateWnd: the exchange rate of a foreign currency on a date
// (section EXCHANGERATEWND): typed, or fetched from the central bank's table
// of that date (or the last one published before it; the date then becomes
// that table's, and the window names the table). The caller sets the
// currency, the date and the rate, shows the window modally and, when it is
// accepted, reads RateDate and Rate. Created once and reused; it keeps the
// last values until the caller sets new ones. It writes nothing to the
// database. GUI thread only.

#include <QDialog>
#include <cstdint>

#include "framework/core/canonical_text.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/unsaved_changes.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TCurrency;
class TTDateFrame;

class TExchangeRateWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // The section of the language files that holds the texts of its code.
    static constexpr const char* kTextSection = "EXCHANGERATEWND";
    // The date field's calendar opens at the clock of `services` (those
    // of the window that first asks for it) while no date is set.
    explicit TExchangeRateWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // Taken only when not before 1 January 2000.
    virtual void SetDate(TDateTime date);
    // Taken only between 1 and the number of currencies.
    virtual void SetCurrencyId(int64_t id);
    // Taken only when above 0.
    virtual void SetRate(double rate);

    TDateTime RateDate() const { return FRateDate; }
    double Rate() const { return FRate; }
    uint32_t CurrencyId() const { return FCurrencyId; }

    // Without a valid currency id the window is not shown and the answer is
    // Rejected.
    int exec() override;

    QLineEdit* ERate = nullptr;
    QLabel* LRate = nullptr;
    QLabel* LNBP = nullptr;
    TTDateFrame* DateFrame = nullptr;
    QPushButton* BDownload = nullptr;
    QLabel* LNBP2 = nullptr;
    // The table of the rate last downloaded in this showing (its number and
    // date); empty until then.
    QLabel* LTable = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // The rate, the date and "PLN : <denominator> <ISO>" of the currency.
    void showEvent(QShowEvent* event) override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK.
    void done(int result) override;

  private:
    void BDownloadClick();
    void BOKClick();

    TCurrency* FCurrency = nullptr;
    TDateTime FRateDate = kNullDate;
    uint32_t FCurrencyId = 0;
    double FRate = 1.0;
    TShownValues FShownControls;
};
