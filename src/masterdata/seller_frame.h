#pragma once

// TSellerFrame: the seller's data (name, address, VAT ID, phone, fax, web
// site, e-mail, the bank accounts, and the identity-document data that an RR
// invoice printed by the supplier needs, in a part that can be shown or
// hidden). It copies the data between its controls and either the settings
// (section DEFAULT_SELLER) or a party object. The settings window's seller
// page hosts it through the frame registry; the seller window holds one.
// Texts: section SUBJECTFRAME (through the including window's section).
//
// The account combo always starts with an empty entry that stands for "no
// account". GUI thread only.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "shell/settings_window/settings_frame_registry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TCustomer;
class TTDateFrame;

namespace Ui {
class SellerFrame;
}
class TMySettings;

class TSellerFrame : public QWidget, public TSellerFrameTarget {
    Q_OBJECT

  public:
    using TNotify = std::function<void(TSellerFrame&)>;

    // Starts with the RR part hidden and no toggle handler. `settings`: the
    // settings whose seller it loads and stores (those of the window that
    // holds it); they outlive the frame.
    explicit TSellerFrame(TMySettings& settings, QWidget* parent = nullptr);
    ~TSellerFrame() override;

    bool RRPartHidden() const { return FRRPartHidden; }
    // Called after every show or hide of the RR part.
    TNotify OnRRPartToggled;

    // Flips the RR part, lays the frame out, tells OnRRPartToggled.
    virtual void ToggleRRPart();
    // Writes the combo's accounts into the settings' list and sets
    // DefaultAccount: without makeDefault the previous default account keeps
    // that role while it is still listed; otherwise (or when it is gone) the
    // account shown becomes the default (-1 for the empty entry). The list is
    // stored without empty and repeated entries.
    virtual void SaveAccounts(bool makeDefault);
    // The settings' accounts after the leading empty entry, the default one
    // selected (the empty entry when there is none).
    virtual void LoadAccounts();
    // The RR part's controls shown or hidden, the account buttons enabled
    // while an account is selected, the toggle button's picture.
    virtual void UpdateLayout();
    virtual void SetRRPartHidden(bool hidden);
    virtual void SetNIP(const QString& nip);
    // Writes the trimmed texts into the party (the identity-document fields
    // only while the RR part is shown); then with makeDefault also the whole
    // seller data into the settings, else only the account list. True.
    virtual bool StoreToCustomer(TCustomer& party, bool makeDefault);
    // Shows the party's data; its account is selected, appended first when
    // the list lacks it, the empty entry when it has none.
    virtual void LoadFromCustomer(const TCustomer& party);
    // SaveAccounts, then the trimmed texts into DEFAULT_SELLER (the
    // identity-document keys only while the RR part is shown). True.
    virtual bool SaveToSettings(bool makeDefault);
    void LoadFromSettings() override;
    // The settings page's store: the data become the default, the account
    // shown the default account.
    void SaveToSettings() override { SaveToSettings(true); }
    // A VAT ID that fails its checksum is asked about as a customer's is
    // (SellerSuspectedNIPPrompt); No, the default, leaves the cursor in it and
    // answers false; so does a typed e-mail address its kind refuses
    // (typed_value_field.h). True for an empty or valid one.
    bool Validate() override;

    QLineEdit* EName = nullptr;
    QPlainTextEdit* MAddress = nullptr;
    QLineEdit* ENIP = nullptr;
    QLineEdit* EPhone = nullptr;
    QLineEdit* EFax = nullptr;
    QLineEdit* EWebsite = nullptr;
    QLineEdit* EEmail = nullptr;
    QComboBox* CBAccounts = nullptr;
    QToolButton* SBEdit = nullptr;
    QToolButton* SBAdd = nullptr;
    QToolButton* SBDelete = nullptr;
    QToolButton* SBHideRR = nullptr;
    QLabel* LRR = nullptr;
    QLabel* LIDNo = nullptr;
    QLineEdit* EIDNo = nullptr;
    QLabel* LIDIssuer = nullptr;
    QLineEdit* EIDIssuer = nullptr;
    QLabel* LIDDate = nullptr;
    TTDateFrame* IDDateFrame = nullptr;

  private:
    void SBAddClick();
    void SBEditClick();
    void SBDeleteClick();
    // The address as the memo shows it (LF) and as it is stored (CR LF).
    void SetAddress(const QString& stored);
    QString StoredAddress() const;

    std::unique_ptr<Ui::SellerFrame> FUi;
    TMySettings& FSettings;
    bool FRRPartHidden = false;
};
