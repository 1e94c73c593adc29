/*
 * Moves one seller's data between the frame's controls and either the settings or a TCustomer.
 * Loading fills the account combo first, then the text fields, then refreshes the layout; storing
 * reads the controls back and always carries the account list into the settings. FRRPartHidden is
 * the shared state: it decides which identity controls are visible and whether their values are
 * stored. The combo's empty first entry puts each settings account one place further down in it,
 * so the two indexes differ by one. Changes to the combo reach the settings only through a save.
 */
#include "masterdata/seller_frame.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "masterdata/account_wnd.h"
#include "model/customer.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/text_input_limits.h"
#include "shell/toolkit/text_widths.h"
#include "shell/toolkit/typed_value_field.h"
#include "ui_seller_frame.h"

namespace {

// The two pictures of the RR part's toggle button: closed, open.
QIcon RRToggleIcon(const QWidget& widget, bool hidden) {
    return widget.style()->standardIcon(hidden ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp);
}

}  // namespace

// The order matters: the control pointers are filled before the signals are connected, because
// UpdateLayout, which both the combo's signal and the final toggle reach, dereferences them. No
// toggle handler can be set yet, so that first toggle notifies nobody.
TSellerFrame::TSellerFrame(TMySettings& settings, QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::SellerFrame>()), FSettings(settings) {
    FUi->setupUi(this);
    setObjectName("SellerFrame");
    EName = FUi->EName;
    MAddress = FUi->MAddress;
    ENIP = FUi->ENIP;
    EPhone = FUi->EPhone;
    EFax = FUi->EFax;
    EWebsite = FUi->EWebsite;
    EEmail = FUi->EEmail;
    SetValueField(ENIP, TValueKind::VatId);
    SetValueField(EEmail, TValueKind::Email);
    CBAccounts = FUi->CBAccounts;
    SBEdit = FUi->SBEdit;
    SBAdd = FUi->SBAdd;
    SBDelete = FUi->SBDelete;
    SBHideRR = FUi->SBHideRR;
    LRR = FUi->LRR;
    LIDNo = FUi->LIDNo;
    EIDNo = FUi->EIDNo;
    LIDIssuer = FUi->LIDIssuer;
    EIDIssuer = FUi->EIDIssuer;
    LIDDate = FUi->LIDDate;
    IDDateFrame = FUi->IDDateFrame;
    // The seller's data goes into the issuer of every document: its fields
    // stop at what the issuer's fields keep (the name and the address long
    // texts, the rest short ones) rather than be cut in each document.
    LimitTextInputs(this);
    // Comes after the general limit so that the longer one is what stays on the name.
    LimitTextInput(EName, TextLimits::kLongText);
    // Focus given to the frame goes to the first field.
    setFocusProxy(EName);

    connect(SBAdd, &QToolButton::clicked, this, [this] { Guarded([this] { SBAddClick(); }); });
    connect(SBEdit, &QToolButton::clicked, this, [this] { Guarded([this] { SBEditClick(); }); });
    connect(SBDelete, &QToolButton::clicked, this,
            [this] { Guarded([this] { SBDeleteClick(); }); });
    connect(SBHideRR, &QToolButton::clicked, this, [this] { Guarded([this] { ToggleRRPart(); }); });
    // Also fires while LoadAccounts clears and refills the combo, so UpdateLayout has to cope with
    // an index of -1 and a half-filled list.
    connect(CBAccounts, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { UpdateLayout(); }); });
    // An account of 26 digits in groups, with its country, is shown whole.
    CBAccounts->setMinimumWidth(ComboBoxWidthFor(*CBAccounts, LongestAccountSample()));

    // Shown, then toggled once: a new frame starts hidden.
    FRRPartHidden = false;
    ToggleRRPart();
}

// Defined here because FUi's deleter needs the complete Ui::SellerFrame, which the header only
// declares.
TSellerFrame::~TSellerFrame() = default;

void TSellerFrame::ToggleRRPart() {
    SetRRPartHidden(!FRRPartHidden);
}

// The handler runs last, so it can measure the frame with the new visibility. It is called even
// when the state does not change; TSellerWnd uses this to size itself around a part that is
// already hidden.
void TSellerFrame::SetRRPartHidden(bool hidden) {
    FRRPartHidden = hidden;
    UpdateLayout();
    if (OnRRPartToggled)
        OnRRPartToggled(*this);
}

// Derives everything from FRRPartHidden and the combo's selection, so it may be called at any time
// and repeatedly. LRR and the toggle button are not in the list and stay visible, which lets the
// user open the part again.
void TSellerFrame::UpdateLayout() {
    const bool shown = !FRRPartHidden;
    for (QWidget* control :
         std::initializer_list<QWidget*>{LIDNo, EIDNo, LIDIssuer, EIDIssuer, LIDDate, IDDateFrame})
        control->setVisible(shown);
    // The leading empty entry is "no account": nothing to edit or delete.
    const bool account = CBAccounts->currentIndex() >= 0 && !CBAccounts->currentText().isEmpty();
    SBEdit->setEnabled(account);
    SBDelete->setEnabled(account);
    SBHideRR->setIcon(RRToggleIcon(*this, FRRPartHidden));
    // Tells the parent's layout that the size hint changed with the visible controls.
    updateGeometry();
}

// The VAT ID goes first, and the e-mail address is looked at only once the VAT ID is accepted, so
// the user deals with one problem at a time.
bool TSellerFrame::Validate() {
    const QString text = QString::fromStdU16String(GLS_LngStrW(
        "SUBJECTFRAME", "SellerSuspectedNIPPrompt", ENIP->text().trimmed().toStdU16String()));
    return TypedValueAccepted(ENIP, text) && TypedValueReads(EEmail);
}

// Besides the text it clears a read-only state and any special colours of the field, so each load
// leaves the number editable and in the normal look.
void TSellerFrame::SetNIP(const QString& nip) {
    ENIP->setText(nip);
    ENIP->setReadOnly(false);
    ENIP->setPalette(QPalette());
}

void TSellerFrame::LoadAccounts() {
    const TMySettings& settings = FSettings;
    CBAccounts->clear();
    CBAccounts->addItem(QString());
    for (const std::string& account : settings.Accounts)
        CBAccounts->addItem(FromUtf8(account));
    const int defaultAccount = settings.DefaultAccount;
    // An index outside the list selects the empty entry. With three accounts, a DefaultAccount of
    // 1 selects combo entry 2, while -1 or 3 selects entry 0.
    const bool listed =
        defaultAccount >= 0 && static_cast<size_t>(defaultAccount) < settings.Accounts.size();
    CBAccounts->setCurrentIndex(listed ? defaultAccount + 1 : 0);
}

// The default account is followed by its text, not by its index, since deletions shift the
// indexes. With accounts A, B, C and default 2 (C), deleting B leaves A, C and the default becomes
// 1. Editing the default account's text counts as losing it, so the account shown then takes its
// place.
void TSellerFrame::SaveAccounts(bool makeDefault) {
    TMySettings& settings = FSettings;
    // Must be read before the list is replaced below, while the old default index still belongs to
    // the old list.
    const std::string previous = settings.GetSellerDefaultAccountString();
    const std::string current = CBAccounts->currentText().toStdString();

    // Empty and repeated entries would shift the indexes when the settings
    // file is read again (it skips them), so they are not stored.
    std::vector<std::string> accounts;
    // Starts at the leading empty entry, which the empty test drops. Of repeated accounts the
    // first keeps its place.
    for (int i = 0; i < CBAccounts->count(); ++i) {
        const std::string account = CBAccounts->itemText(i).toStdString();
        if (account.empty() ||
            std::find(accounts.begin(), accounts.end(), account) != accounts.end())
            continue;
        accounts.push_back(account);
    }
    settings.Accounts = accounts;

    // Position in the new, filtered list; -1 for an empty text or one that is not listed.
    const auto indexOf = [&accounts](const std::string& account) {
        if (account.empty())
            return -1;
        const auto found = std::find(accounts.begin(), accounts.end(), account);
        return found == accounts.end() ? -1 : static_cast<int>(found - accounts.begin());
    };
    if (!makeDefault && indexOf(previous) >= 0) {
        settings.DefaultAccount = indexOf(previous);
        return;
    }
    settings.DefaultAccount = indexOf(current);
}

void TSellerFrame::SetAddress(const QString& stored) {
    QString shown = stored;
    shown.replace("\r\n", "\n");
    MAddress->setPlainText(shown);
}

QString TSellerFrame::StoredAddress() const {
    QString stored = MAddress->toPlainText().trimmed();
    // Existing CR LF pairs are reduced to LF first; otherwise the next step would turn them into
    // CR CR LF.
    stored.replace("\r\n", "\n");
    stored.replace('\n', "\r\n");
    return stored;
}

// The identity fields are filled even while the RR part is hidden, so opening it later shows the
// stored values.
void TSellerFrame::LoadFromSettings() {
    const TMySettings& settings = FSettings;
    LoadAccounts();
    EName->setText(FromUtf8(settings.Name));
    SetAddress(FromUtf8(settings.Address));
    SetNIP(FromUtf8(settings.NIP));
    EPhone->setText(FromUtf8(settings.Phone));
    EFax->setText(FromUtf8(settings.Fax));
    EWebsite->setText(FromUtf8(settings.Website));
    EEmail->setText(FromUtf8(settings.Email));
    EIDNo->setText(FromUtf8(settings.IDNo));
    EIDIssuer->setText(FromUtf8(settings.IDIssuer));
    IDDateFrame->SetDate(settings.IDDate);
    UpdateLayout();
}

bool TSellerFrame::SaveToSettings(bool makeDefault) {
    SaveAccounts(makeDefault);
    TMySettings& settings = FSettings;
    settings.Name = TrimmedText(EName->text());
    settings.Address = StoredAddress().toStdString();
    settings.NIP = TrimmedText(ENIP->text());
    settings.Phone = TrimmedText(EPhone->text());
    settings.Fax = TrimmedText(EFax->text());
    settings.Email = TrimmedText(EEmail->text());
    settings.Website = TrimmedText(EWebsite->text());
    // While the part is hidden the stored identity data stay as they were; they are not cleared.
    if (!FRRPartHidden) {
        settings.IDNo = TrimmedText(EIDNo->text());
        settings.IDDate = IDDateFrame->GetDate();
        settings.IDIssuer = TrimmedText(EIDIssuer->text());
    }
    return true;
}

// LoadAccounts selects the settings' default account, so the party's own account has to be
// selected after it.
void TSellerFrame::LoadFromCustomer(const TCustomer& party) {
    LoadAccounts();
    EName->setText(FromUtf8(party.Name.GetUTF8Text()));
    SetAddress(FromUtf8(party.Address.GetUTF8Text()));
    SetNIP(FromUtf8(party.VatId.GetUTF8Text()));
    const QString account = FromUtf8(party.BankAccount.GetUTF8Text());
    if (account.isEmpty()) {
        // Replaces the default selected by LoadAccounts: a party without an account must not
        // appear to have one.
        CBAccounts->setCurrentIndex(0);
    } else {
        // The whole text is compared, so the same number with other spacing counts as a different
        // account and is appended.
        int found = CBAccounts->findText(account, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found < 0) {
            // The added entry is only in the combo for now; the next SaveAccounts puts it into the
            // settings' list too.
            CBAccounts->addItem(account);
            found = CBAccounts->count() - 1;
        }
        CBAccounts->setCurrentIndex(found);
    }
    EPhone->setText(FromUtf8(party.Phone.GetUTF8Text()));
    EFax->setText(FromUtf8(party.Fax.GetUTF8Text()));
    EWebsite->setText(FromUtf8(party.Website.GetUTF8Text()));
    EEmail->setText(FromUtf8(party.Email.GetUTF8Text()));
    EIDNo->setText(FromUtf8(party.IdNumber.GetUTF8Text()));
    EIDIssuer->setText(FromUtf8(party.IdIssuer.GetUTF8Text()));
    IDDateFrame->SetDate(party.IdDate.GetValue());
    UpdateLayout();
}

bool TSellerFrame::StoreToCustomer(TCustomer& party, bool makeDefault) {
    party.Name.SetUTF8Text(TrimmedText(EName->text()));
    party.Address.SetUTF8Text(StoredAddress().toStdString());
    party.VatId.SetUTF8Text(TrimmedText(ENIP->text()));
    party.BankAccount.SetUTF8Text(TrimmedText(CBAccounts->currentText()));
    party.Phone.SetUTF8Text(TrimmedText(EPhone->text()));
    party.Fax.SetUTF8Text(TrimmedText(EFax->text()));
    party.Email.SetUTF8Text(TrimmedText(EEmail->text()));
    party.Website.SetUTF8Text(TrimmedText(EWebsite->text()));
    if (!FRRPartHidden) {
        party.IdNumber.SetUTF8Text(TrimmedText(EIDNo->text()));
        party.IdIssuer.SetUTF8Text(TrimmedText(EIDIssuer->text()));
        party.IdDate = IDDateFrame->GetDate();
    }
    // Both branches store the account list, so accounts added, edited or deleted here are kept
    // even when the other data apply to this party alone. SaveToSettings calls SaveAccounts
    // itself.
    if (makeDefault)
        SaveToSettings(true);
    else
        SaveAccounts(false);
    return true;
}

void TSellerFrame::SBAddClick() {
    auto* window = KeptWindow<TAccountWnd>("TAccountWnd");
    // The window is kept between uses, so the account of its last use has to be cleared.
    window->SetAccount(QString());
    if (ExecOver(*window, this) != QDialog::Accepted)
        return;
    CBAccounts->addItem(window->GetAccount());
    // Selecting the new entry changes the index, and the combo's signal then enables the edit and
    // delete buttons.
    CBAccounts->setCurrentIndex(CBAccounts->count() - 1);
}

void TSellerFrame::SBEditClick() {
    const int selected = CBAccounts->currentIndex();
    // The empty entry stands for no account and must keep its text, whatever state the button is
    // in.
    if (selected < 0 || CBAccounts->currentText().isEmpty())
        return;
    auto* window = KeptWindow<TAccountWnd>("TAccountWnd");
    window->SetAccount(CBAccounts->itemText(selected));
    if (ExecOver(*window, this) != QDialog::Accepted)
        return;
    CBAccounts->setItemText(selected, window->GetAccount());
}

void TSellerFrame::SBDeleteClick() {
    const int selected = CBAccounts->currentIndex();
    if (selected < 0 || CBAccounts->currentText().isEmpty())
        return;
    CBAccounts->removeItem(selected);
    // Called directly so that the buttons follow the entry now selected without depending on the
    // combo's signal.
    UpdateLayout();
}
