#pragma once

// The two small dialogs of the RR invoice editor, each kept for the whole
// run and working on the RR invoice its caller sets (not owned):
// - TRRAdvancedWnd ("Additional document settings"): who makes out the
//   invoice, the duplicate's date, the calculation mode and the copies of a
//   printout (section RRADVANCEDWND);
// - TFundsWnd ("Promotion funds"): whether and how the contribution to an
//   agricultural promotion fund is deducted from the amount paid to the
//   farmer (section FUNDSWND).
// GUI thread only.

#include <QDialog>
#include <memory>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/unsaved_changes.h"

namespace Ui {
class RRAdvancedWnd;
class FundsWnd;
}  // namespace Ui

class TMySettings;
class TRRInvoice;

class TRRAdvancedWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // The copy frame shows its copy count; the duplicate's date starts at
    // the moment of the clock of `services` (the RR editor's).
    explicit TRRAdvancedWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TRRAdvancedWnd() override;

    // The invoice LoadFromDocument and StoreToDocument work on.
    TRRInvoice* Invoice = nullptr;

    // The copy-caption variant 0..6 and the number of copies of a printout.
    int GetCopyHeaders() const;
    int GetCopyCount() const;
    // Issuer (97), duplicate date (99, shown only for a duplicate, 98) and
    // calculation mode (140) from the invoice; nothing without one.
    void LoadFromDocument();
    // The copy variant and count from the editor's settings' defaults.
    void LoadPrintDefaults(const TMySettings& settings);
    // Issuer and calculation mode into the invoice, and the duplicate date
    // for a duplicate only; a calculation mode outside 1..3 (nothing
    // selected) is not written. Nothing without an invoice.
    void StoreToDocument();

    std::unique_ptr<Ui::RRAdvancedWnd> FUi;

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK.
    void done(int result) override;

  private:
    TShownValues FShown;
};

class TFundsWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TFundsWnd(QWidget* parent = nullptr);
    ~TFundsWnd() override;

    // The invoice LoadFunds and StoreFunds work on.
    TRRInvoice* Invoice = nullptr;

    // Every control but the switch is enabled exactly when the switch is on.
    void EnableControls();
    // The milk fund (0) is paid per unit of measure, every other fund from
    // the net value: the method follows the chosen fund.
    void FundChanged();
    // Fields 712..717 of the invoice into the controls: the net rate shown
    // as a percent, both rates with four decimals at most in the user
    // locale. Nothing without an invoice.
    void LoadFunds();
    // The controls into fields 712..717: the typed percent's absolute value
    // rounded to four decimals, as a fraction; the typed rate per unit as
    // money, its absolute value. Nothing without an invoice.
    void StoreFunds();
    // True when the contribution the controls give, and the amount payable
    // after it, are amounts the program keeps (or none is deducted);
    // otherwise refuses in the rate's field, naming the limit and the
    // greatest rate the invoice's lines take, and answers false.
    bool FundAccepted();

    std::unique_ptr<Ui::FundsWnd> FUi;

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK.
    void done(int result) override;

  private:
    TShownValues FShown;
};
