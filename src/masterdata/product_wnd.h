#pragma once

// TProductWnd: the modal editor of one product or service of the product
// dictionary. It keeps the net and the gross price consistent with the tax
// rate: the price the user confirmed last (leaving its edit after a change,
// or Enter) becomes the base price and the other one is computed from it; a
// changed rate recomputes the price that is not the base. The base price's
// edit is maroon, the other navy.
//
// Saving stores the prices as the edits show them (absolute values; no
// recomputation), writes the product to the dictionary in mode 1 (replacing
// a product of the same name only when the user says so) and writes the data
// file. Callers set StoredId (0 for a new product), call SetMode(1) and run
// the window modally; Accepted means the product was stored. One instance,
// kept by the window registry ("TProductWnd"). Texts: section PRODUCTWND.
// GUI thread only.

#include <memory>

#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/services_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TProduct;

namespace Ui {
class ProductWnd;
}

class TProductWnd : public TObjectBaseWnd, public TServicesWindow {
    Q_OBJECT

  public:
    // The section of the language files that holds the texts of its code.
    static constexpr const char* kTextSection = "PRODUCTWND";
    // `services`: those of its maker, which OK writes the data file through.
    explicit TProductWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TProductWnd() override;

    // The base's mode, then the product (loaded in mode 1 for a stored id;
    // throws EDatabaseError when it is not stored; a new one takes the unit
    // and the tax rate of the settings) shown in the controls.
    void SetMode(int mode) override;
    // Checks the name, writes the controls into the product and, in mode 1,
    // stores it in the dictionary; then writes the data file (a failed write
    // only warns). False, with the window's values kept, when refused.
    bool SaveObject(bool accepting) override;
    void OnShellLoaded() override;

    // Maroon for the base price's edit, navy for the other.
    virtual void UpdatePriceColours();
    // Recomputes after `sender` (ENetPrice, EGrossPrice or CBTaxRate) was
    // confirmed: its text is normalised, the product takes the price (and
    // becomes based on it) or the rate, the other price is computed and
    // both are shown again. A cleared price makes the other one the base.
    // A text its field refuses is reported there and changes nothing; the
    // answer is false then. Throws EMathError for a price beyond the money range (the product
    // keeps the values set before).
    virtual bool RecalcPrices(QWidget* sender);

    TProduct* Product = nullptr;  // the current object; owned by the base

    // Components (from product_wnd.ui).
    QLineEdit* EName = nullptr;
    QLineEdit* ESymbol = nullptr;
    QComboBox* CBTaxRate = nullptr;
    QLineEdit* ENetPrice = nullptr;
    QLineEdit* EGrossPrice = nullptr;
    QComboBox* CBUnitType = nullptr;
    QLineEdit* EDiscount = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BCancel = nullptr;
    QLabel* LRemark = nullptr;

    // OK closes only after a successful save; every other result discards
    // the edit and closes. A failure is shown and keeps the window open.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    // Entering a price edit clears its modified flag; leaving it recomputes
    // when it was modified, leaving the rate always; Enter in any of the
    // three recomputes (and does not press the default button).
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // RecalcPrices from an event; what it throws is shown. False when a
    // number was refused or could not be computed.
    bool Recalc(QWidget* sender);
    // Both prices with the product's precision.
    void ShowPrices();
    // The price of the edit (one that reads) into the product, with the
    // places it was typed with.
    void TakePrice(const QLineEdit* edit);
    std::unique_ptr<Ui::ProductWnd> FUi;
};
