#pragma once

// TDiscountWnd ("Discounts"): how the items of a sales document are
// discounted: by the customer's discount, by one discount for all items, by
// a discount typed for each item, or not at all. The caller sets the allowed
// kinds and the document, loads, shows the window modally and stores only
// after OK: nothing reaches the document before. GUI thread only.

#include <QDialog>
#include <cstdint>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/unsaved_changes.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TBasicInvoice;

// Numbered like the document's discount type.
enum TDiscountKind : uint8_t { dkCustomer = 1, dkAllItems = 2, dkPerItem = 3 };

// A set of discount kinds: bit n for kind n.
using TDiscountKinds = uint8_t;
inline constexpr TDiscountKinds DiscountKindBit(TDiscountKind kind) {
    return static_cast<TDiscountKinds>(1u << kind);
}
inline constexpr TDiscountKinds kAllDiscountKinds =
    DiscountKindBit(dkCustomer) | DiscountKindBit(dkAllItems) | DiscountKindBit(dkPerItem);

class TDiscountWnd : public QDialog, public TBaseForm {
  public:
    // Its texts: section DISCOUNTWND of the language file.
    static constexpr const char* kTextSection = "DISCOUNTWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TDiscountWnd(QWidget* parent = nullptr);
    ~TDiscountWnd() override;

    QRadioButton* RBCustomer = nullptr;
    QLineEdit* ECustomer = nullptr;
    QRadioButton* RBProducts = nullptr;
    QWidget* Panel1 = nullptr;
    QRadioButton* RBIndividualProducts = nullptr;
    QRadioButton* RBProductsTotal = nullptr;
    QLineEdit* EProductsTotal = nullptr;
    QRadioButton* RBNoDiscounts = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

    // The document LoadFromDocument and StoreToDocument work on (not owned).
    TBasicInvoice* FDocument = nullptr;

    TDiscountKinds GetAllowedKinds() const { return FAllowedKinds; }
    // Enables the controls for the checked choice and the allowed kinds; an
    // edit of a kind not allowed shows "0".
    virtual void UpdateControls();
    // Stores the set, then UpdateControls.
    virtual void SetAllowedKinds(TDiscountKinds kinds);
    // The choice from the document's discount type (an unknown type leaves
    // the buttons), the recipient's discount (empty without a recipient)
    // and the common discount as percent texts. Nothing without a document.
    virtual void LoadFromDocument();
    // The discount type of the choice; with the customer's discount chosen
    // the recipient's discount, with one discount for all items the common
    // discount, from the typed percent (unreadable text 0, a negative one
    // its absolute value). Nothing without a document.
    virtual void StoreToDocument();

    void OnShellLoaded() override;

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK.
    void done(int result) override;

  private:
    TDiscountKinds FAllowedKinds = kAllDiscountKinds;
    bool Allowed(TDiscountKind kind) const { return (FAllowedKinds & DiscountKindBit(kind)) != 0; }
    TShownValues FShown;
};
