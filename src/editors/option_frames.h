#pragma once

// The option combo frames: each a drop-down list whose items map to the
// stored codes of one option (territoriality, payment mode, discount type,
// promotion fund, document kind, RR issuer, numbering mode, payment timing,
// calculation mode, currency recalculation). The settings pages embed them
// through the settings frame registry, the editors' dialogs directly.
//
// The items come from the frame's language section (its objectName in upper
// case, key = the combo's objectName, a ";" list); a frame is made with the
// number of items its table has and with nothing selected. GetValue answers
// the code of the selected item, the frame's "none" code when nothing is
// selected; SetValue selects the item of a code and leaves the selection as
// it was for a code without an item. GUI thread only.

#include <QComboBox>
#include <QWidget>
#include <functional>
#include <vector>

#include "framework/core/canonical_text.h"
#include "shell/settings_window/settings_frame_registry.h"

class TOptionComboFrame : public QWidget, public TOptionComboTarget {
    Q_OBJECT

  public:
    // `name`: the frame's objectName ("TerritorialityFrame"); `comboName`:
    // its combo's ("CBTerritoriality"); `values[i]`: the code of item i;
    // `noneValue`: the code answered with nothing selected.
    TOptionComboFrame(const QString& name, const QString& comboName, std::vector<int> values,
                      int noneValue, QWidget* parent = nullptr);

    int GetValue() const override;
    void SetValue(int value) override;
    // The handler runs after every change of the selection, by the user or
    // by SetValue.
    void SetOnChange(std::function<void()> handler) override;
    bool GetEnabled() const override { return isEnabled(); }
    // Enables or disables the frame and every control in it.
    void SetEnabled(bool enabled) override { setEnabled(enabled); }

    // The item index of a code; -1 when no item has it.
    int IndexOfValue(int value) const;

    QComboBox* Combo() const { return FCombo; }

  signals:
    // The user picked an item (never raised by SetValue).
    void Changed();

  protected:
    // Sets the items' texts from `section` (key: the combo's objectName)
    // for a frame whose texts live in the section of the window that shows
    // it; the selection stays.
    void LoadItemsFrom(const char* section);

    QComboBox* FCombo;

  private:
    std::vector<int> FValues;
    int FNoneValue;
    std::function<void()> FOnChange;
};

// Territoriality: "local", "intra-Community", "export" = 0, 1, 2.
class TTerritorialityFrame : public TOptionComboFrame {
  public:
    explicit TTerritorialityFrame(QWidget* parent = nullptr);
};

// Payment mode 0..7 (item i is mode i); nothing selected answers 7 (skip).
class TPaymentModeFrame : public TOptionComboFrame {
  public:
    explicit TPaymentModeFrame(QWidget* parent = nullptr);
};

// Discount type: "for customer" 1, "on each product sold" 3, "on all
// products sold" 2, "turned off" 0.
class TDiscountTypeFrame : public TOptionComboFrame {
  public:
    explicit TDiscountTypeFrame(QWidget* parent = nullptr);
};

// Promotion fund of the settings: "do not compensate" 100, then funds 0..8.
class TVatRRFundFrame : public TOptionComboFrame {
  public:
    explicit TVatRRFundFrame(QWidget* parent = nullptr);

  protected:
    TVatRRFundFrame(const QString& name, std::vector<int> values, QWidget* parent);
};

// Promotion fund of an RR invoice: funds 0..8 only; nothing selected
// answers 100.
class TVatRRFundFrame2 : public TVatRRFundFrame {
  public:
    explicit TVatRRFundFrame2(QWidget* parent = nullptr);
};

// Default document kind: VAT 1, VAT MP 2, VAT RR 3, margin 9, receipt 7,
// daily report 10; nothing selected answers 0.
class TDocumentTypeFrame : public TOptionComboFrame {
  public:
    explicit TDocumentTypeFrame(QWidget* parent = nullptr);
};

// Who makes out an RR invoice: purchaser 0, supplier 1.
class TRRPrintedByFrame : public TOptionComboFrame {
  public:
    explicit TRRPrintedByFrame(QWidget* parent = nullptr);
};

// Numbering assistance: none 0, last number 1, automatic 2.
class TSerialNoModeFrame : public TOptionComboFrame {
  public:
    explicit TSerialNoModeFrame(QWidget* parent = nullptr);
};

// Payment maturity kind: date 0, days 1, weeks 2, months 3.
class TPaymentTimingFrame : public TOptionComboFrame {
  public:
    explicit TPaymentTimingFrame(QWidget* parent = nullptr);

    // Keeps `date` as the explicit due date; for a date other than the null
    // date the first item ("date") shows it in the short date format, also
    // after the items are translated anew. The selection stays as it was.
    void SetDate(TDateTime date);
    TDateTime GetDate() const { return FDate; }

  private:
    void ShowDate();
    TDateTime FDate = 0.0;
};

// Calculation mode: net only 1, gross only 2, mixed 3; nothing selected
// answers 7. The hint button beside the combo opens the information window.
class TInvoiceModeFrame : public TOptionComboFrame {
  public:
    explicit TInvoiceModeFrame(QWidget* parent = nullptr);

    // Shows the calculation-mode information window modally.
    void ShowInfo();

    class QToolButton* SBHint;
};

// Currency recalculation: each amount 1, from net 2, from gross 3; nothing
// selected answers 0.
class TCurrencyRecalcModeFrame : public TOptionComboFrame {
  public:
    explicit TCurrencyRecalcModeFrame(QWidget* parent = nullptr);
};

// Default transaction type of new remittance forms: "outgoing" 1,
// "incoming" 0. Items from SETTINGSPAGESLIPS.
class TRemittanceTypeFrame : public TOptionComboFrame {
  public:
    explicit TRemittanceTypeFrame(QWidget* parent = nullptr);
};

// Default purpose of new remittance forms: "customer" 0, "post/courier" 1.
// Items from SETTINGSPAGESLIPS.
class TRemittancePurposeFrame : public TOptionComboFrame {
  public:
    explicit TRemittancePurposeFrame(QWidget* parent = nullptr);
};

// Default payment mode of new remittance forms: "bank transfer" 1, "cash"
// 0. Items from SETTINGSPAGESLIPS.
class TRemittancePaymentModeFrame : public TOptionComboFrame {
  public:
    explicit TRemittancePaymentModeFrame(QWidget* parent = nullptr);
};

// The kind of payment documents a list shows: "All" 0, incoming cash
// vouchers 11, outgoing 12, remittance forms 13. Items from SLIPSLISTWND.
class TPaymentDocumentTypeFrame : public TOptionComboFrame {
  public:
    explicit TPaymentDocumentTypeFrame(QWidget* parent = nullptr);
};
