#pragma once

// TCustomerFrame: the party panel of the customer window and of the document
// editors: name, address and VAT ID always; by the party mode also PESEL,
// bank account, identity document, discount and the check box of a supplier
// who is a natural person. It shows a TCustomer it does not own
// (LoadFromCustomer), writes the controls back (StoreToCustomer), checks the
// tax identifiers before a save (Validate) and fills itself from a customer
// picked in the customer pick window (PickCustomer).
//
// Party modes: 0 a document party (nothing beyond name, address and VAT ID);
// 1 the customer record (PESEL, account, identity document, discount);
// 2 the supplier of an RR invoice printed by the purchaser (account always,
// PESEL and identity document only for a natural person, the check box).
// "Person data apply" in mode 1, and in mode 2 for category 1.
//
// Texts: section CUSTOMERFRAME (which includes SUBJECTFRAME) through the
// including window's section. GUI thread only.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TCustomer;
class TTDateFrame;

namespace Ui {
class CustomerFrame;
}

class TCustomerFrame : public QWidget {
    Q_OBJECT

  public:
    // The section of the language files that holds the texts of its code.
    static constexpr const char* kTextSection = "CUSTOMERFRAME";
    // Pick buttons shown, no customer, party mode 1.
    explicit TCustomerFrame(QWidget* parent = nullptr);
    ~TCustomerFrame() override;

    // --- Fields ---
    bool ShowPickButtons = true;
    TCustomer* Customer = nullptr;  // not owned
    // After PickCustomer filled the frame.
    std::function<void(TCustomerFrame& sender)> OnCustomerPicked;
    uint8_t PartyMode = 1;

    // --- Operations ---
    virtual void SetPickButtonsVisible(bool visible);
    // Lets the user pick a stored customer in the customer pick window (its
    // filter on `fieldId`: 422 name, 423 VAT ID, 432 PESEL; single
    // selection). On OK the picked customer is loaded and its values (all of
    // them, links included) copied into Customer; the frame shows them and
    // OnCustomerPicked runs. Any other result changes nothing. Nothing
    // without a Customer. Throws EDatabaseError when the customer cannot be
    // loaded.
    virtual void PickCustomer(uint32_t fieldId);
    // Visibility and enabling of the controls for ShowPickButtons, PartyMode
    // and the customer's category.
    virtual void UpdateLayout();
    // Names the pick buttons for screen readers after what they pick, and
    // the document's date of issue after its label; the fields are named by
    // their labels (buddies). Call after the window's texts were set.
    void NameControls();
    virtual void SetPartyMode(uint8_t mode);
    // Shows Customer in the controls; nothing without one.
    virtual void LoadFromCustomer();
    // Writes the controls of the mode into Customer, texts trimmed; fields
    // the mode does not offer keep their values. Nothing without a Customer.
    virtual void StoreToCustomer();
    // False after an error box (blank name, a refused typed date) or a
    // question answered No (a VAT ID, an account where the mode keeps one,
    // or a PESEL where person data apply, whose check fails: the fields are
    // marked with their kinds, typed_value_field.h); the offending edit gets
    // the focus. True otherwise.
    virtual bool Validate();
    // The field of the first of the party items (kItem... bits of
    // model/party_items.h) in `items`: a question about what the party lacks
    // points there. Null for no item.
    QWidget* FieldLacking(uint32_t items) const;
    // Enables or disables every control; enabling keeps the controls the
    // mode disables disabled.
    virtual void SetEnabled(bool enabled);
    // Person data apply: mode 1, or mode 2 with category 1.
    bool PersonDataApply() const;

    // --- Components (from customer_frame.ui) ---
    QLineEdit* EName = nullptr;
    QPlainTextEdit* MAddress = nullptr;
    QLineEdit* ENIP = nullptr;
    QLineEdit* EPESEL = nullptr;
    QLineEdit* EAccount = nullptr;
    QLineEdit* EDiscount = nullptr;
    QLineEdit* EIDNo = nullptr;
    QLineEdit* EIDIssuer = nullptr;
    TTDateFrame* IDDateFrame = nullptr;
    QLabel* LName = nullptr;
    QLabel* LAddress = nullptr;
    QLabel* LNIP = nullptr;
    QLabel* LPESEL = nullptr;
    QLabel* LAccount = nullptr;
    QLabel* LDiscount = nullptr;
    QLabel* LIDNo = nullptr;
    QLabel* LIDIssuer = nullptr;
    QLabel* LIDDate = nullptr;
    QToolButton* SBName = nullptr;
    QToolButton* SBNIP = nullptr;
    QToolButton* SBPESEL = nullptr;
    QCheckBox* CBSupplierIsPerson = nullptr;

  protected:
    // A frame tabbed into as a whole hands the focus to the name.
    void focusInEvent(QFocusEvent* event) override;

  private:
    // The check box: category 1 when checked, 2 when not, written at once.
    void CBSupplierIsPersonClick();
    // Runs PickCustomer from a button; what it throws is shown.
    void PickFromButton(uint32_t fieldId);
    std::unique_ptr<Ui::CustomerFrame> FUi;
};
