#pragma once

// TAdvancedInvoiceWnd: the modal dialog "Additional document settings" of
// the sales-document editors (section ADVANCEDINVOICEWND): territoriality,
// the document currency and an optional recalculation into a second
// currency with its exchange rate and mode, the printing language, the copy
// captions and count, the VAT date and the calculation mode. It shows what
// applies to the document's kind. One instance is kept for the whole run
// ("TAdvancedInvoiceWnd" of the window registry); an editor binds it to its
// document (FDocument) and resets the copy options when it loads one.
//
// The copy options stay in the dialog; every other value is written into
// the document by StoreToDocument, which the editor calls after OK. GUI
// thread only; handlers show what they throw.

#include <QDialog>
#include <memory>
#include <optional>

#include "framework/core/canonical_text.h"
#include "model/derived_amounts.h"
#include "model/document_kind.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/unsaved_changes.h"

namespace Ui {
class AdvancedInvoiceWnd;
}
class QShowEvent;
class TBasicInvoice;
class TCurrency;
class TMySettings;

class TAdvancedInvoiceWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // The services of the editor that first asks for it: its VAT date starts
    // at their clock's moment, the rate window it opens is made with them.
    explicit TAdvancedInvoiceWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TAdvancedInvoiceWnd() override;

    // (recalculation currency 1 and base currency not 1) or (base 1 and the
    // recalculation currency neither 1 nor 0), as the frames show them.
    virtual bool CurrencyPairValid() const;
    // The currency of the pair that is not the home currency (id 1): the
    // base unless it is 0 or 1, else the recalculation currency; null when
    // that is 0 or 1 too or names no currency.
    virtual TCurrency* ForeignCurrency() const;
    // Either currency frame changed: UpdateControls, then for a valid pair
    // the rate fields from the foreign currency's entry in the currency
    // list.
    virtual void CurrencyChanged();
    // Enabling and visibility by the document kind, the currency pair and
    // the recalculation switch; the dialog's height follows.
    virtual void UpdateControls();
    // A correction invoice switched to mixed calculation recalculates each
    // amount separately; then UpdateControls.
    virtual void CalculationModeChanged();
    // The copy-caption variant (0..6) and the number of copies chosen.
    virtual int GetCopyVariant() const;
    virtual int GetCopyCount() const;
    // Every control from FDocument; nothing without one.
    virtual void LoadFromDocument();
    // The copy options of the editor's settings (DefaultPages, CopyCount).
    virtual void ResetCopyOptions(const TMySettings& settings);
    // Every edited value into FDocument, enabled or not. A denominator and
    // rate are read as typed (unreadable text gives 0); a calculation or
    // recalculation mode without a choice, and a language without one,
    // leave the document's value.
    virtual void StoreToDocument();

    // Refuses a recalculation between two foreign currencies
    // (CurrenciesTheSameError) and, for a valid pair with recalculation, a
    // denominator that is no whole number of at least 1 or a rate not above
    // 0 (ErrorInvalidRate); switches off a recalculation between PLN and
    // PLN; else closes with OK.
    void BOKClick();
    void SBDictionaryExchangeRateClick();
    void SBSearchExchangeRateClick();
    void SBRevertCurrenciesClick();

    // The bound document; not owned.
    TBasicInvoice* FDocument = nullptr;
    // The date of the exchange rate shown.
    TDateTime FRateDate = 0.0;
    // The picked foreign currency has no downloaded rate and the user has
    // given none yet: the rate field is empty and LNoRate says why.
    bool FNoRate = false;

    // The controls (Designer file advanced_invoice_wnd.ui).
    Ui::AdvancedInvoiceWnd& Controls() const { return *FUi; }

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK.
    void done(int result) override;

  private:
    // The second currency as the controls give it (the document's own
    // values where a field refuses what it holds).
    TConversionSettings TypedConversion() const;
    // The bound document's kind; none without a document.
    std::optional<TDocumentKind> Kind() const;
    // The rate fields and FRateDate from the foreign currency's entry; for
    // a currency without a downloaded rate the rate field stays empty (OK
    // then refuses) and LNoRate asks for one.
    void FillRateFromCurrencyList();

    std::unique_ptr<Ui::AdvancedInvoiceWnd> FUi;
    TShownValues FShown;
};

// The one additional-settings dialog the editors keep and share (made at its
// first use, with `services`, those of the editor asking).
TAdvancedInvoiceWnd* KeptAdvancedInvoiceWnd(const TApplicationServices& services);
