/*
 * Builds the correction note editor, carries the note's data between the document and the
 * controls, and checks it before it is accepted. SetDocument binds the note, LoadControls fills
 * the controls from it, and ValidateObject writes them back first and then, only when accepting,
 * asks about blanks and tax ids. The head and the recipient pass through the base's LoadHead and
 * StoreHead, while the corrected invoice's parties and the two texts are moved here. Since a load
 * rewrites the controls from the note, typed text has to be stored before any reload. The last
 * function registers both correction editors with the window registry.
 */
#include "editors/correction_note_wnd.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "editors/correction_invoice_wnd.h"
#include "editors/correction_ref_frame.h"
#include "editors/issuer_frame.h"
#include "editors/serial_no_frame.h"
#include "masterdata/customer_frame.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/typed_value_field.h"
#include "shell/toolkit/window_registry.h"

namespace {

// The object name matters beyond debugging: OnShellLoaded uses the names of groups and labels as
// keys for their captions, so a name given here must match a key of the text section.
template <typename TWidget>
TWidget* Make(QWidget* parent, const char* name) {
    auto* widget = new TWidget(parent);
    widget->setObjectName(name);
    return widget;
}

// A memo for a party's address or a note text: plain text, scrolling
// vertically.
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name) {
    auto* memo = Make<QPlainTextEdit>(parent, name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo instead of typing a tab character, so that the keyboard can get past it
    // to the next field.
    memo->setTabChangesFocus(true);
    return memo;
}

// The party's name, address and tax id into the three controls; empty
// without a party.
void ShowParty(const TCustomer* party, QLineEdit* name, QPlainTextEdit* address, QLineEdit* vatId) {
    name->setText(party != nullptr ? FromWide(party->Name.GetValue()) : QString());
    address->setPlainText(party != nullptr ? FromWide(party->Address.GetValue()) : QString());
    vatId->setText(party != nullptr ? FromWide(party->VatId.GetValue()) : QString());
}

// The reverse of ShowParty. The texts are trimmed, so a field holding only spaces is stored as
// empty. Without a party nothing is stored and the controls keep what they show.
void StoreParty(TCustomer* party, const QLineEdit* name, const QPlainTextEdit* address,
                const QLineEdit* vatId) {
    if (party == nullptr)
        return;
    party->Name = TrimmedWide(name->text());
    party->Address = TrimmedWide(address->toPlainText());
    party->VatId = TrimmedWide(vatId->text());
}

}  // namespace

TCrtNoteWnd::TCrtNoteWnd(const TApplicationServices& services, QWidget* parent)
    : TCrtDocumentWnd(services, parent) {
    setObjectName("CrtNoteWnd");
    setSizeGripEnabled(true);
    // 776 x 672 at 120 pixels per inch, widened for three columns of groups.
    resize(900, 640);
    TypeId = ObjectType::kCrtNote;
    BExtras->hide();

    GBNote = Make<QGroupBox>(Body, "GBNote");
    auto* head = new QGridLayout(GBNote);
    head->addWidget(LSerialNo, 0, 0);
    head->addWidget(SerialNoFrame, 0, 1);
    head->addWidget(LDateOfIssue, 1, 0);
    head->addWidget(IssueDateFrame, 1, 1);
    head->addWidget(LDuplicate, 2, 0);
    head->addWidget(DuplicateFrame, 2, 1);
    head->addWidget(BAdvanced, 3, 1);
    // Row 4 is empty and takes the spare height, which keeps the rows above it together at the top
    // of the group.
    head->setRowStretch(4, 1);

    // Made in the order Tab goes through them.
    GBRecipient = Make<QGroupBox>(Body, "GBRecipient");
    RecipientFrame = Make<TCustomerFrame>(GBRecipient, "RecipientFrame");
    RecipientFrame->SetPartyMode(0);
    (new QVBoxLayout(GBRecipient))->addWidget(RecipientFrame);

    GBIssuer = Make<QGroupBox>(Body, "GBIssuer");
    // IssuerFrame and CrtFrame are not created in this class itself: MakeIssuerFrame and
    // MakeCrtFrame have to run before the layouts below use the two pointers.
    MakeIssuerFrame();
    (new QVBoxLayout(GBIssuer))->addWidget(IssuerFrame);
    MakeCrtFrame();

    GBCorrectedInvoice = Make<QGroupBox>(Body, "GBCorrectedInvoice");
    auto* corrected = new QGridLayout(GBCorrectedInvoice);
    LCISellerName = Make<QLabel>(GBCorrectedInvoice, "LCISellerName");
    ECISellerName = Make<QLineEdit>(GBCorrectedInvoice, "ECISellerName");
    LCISellerAddress = Make<QLabel>(GBCorrectedInvoice, "LCISellerAddress");
    MCISellerAddress = MakeMemo(GBCorrectedInvoice, "MCISellerAddress");
    LCISellerNIP = Make<QLabel>(GBCorrectedInvoice, "LCISellerNIP");
    ECISellerNIP = Make<QLineEdit>(GBCorrectedInvoice, "ECISellerNIP");
    LCIPurchaserName = Make<QLabel>(GBCorrectedInvoice, "LCIPurchaserName");
    ECIPurchaserName = Make<QLineEdit>(GBCorrectedInvoice, "ECIPurchaserName");
    LCIPurchaserAddress = Make<QLabel>(GBCorrectedInvoice, "LCIPurchaserAddress");
    MCIPurchaserAddress = MakeMemo(GBCorrectedInvoice, "MCIPurchaserAddress");
    LCIPurchaserNIP = Make<QLabel>(GBCorrectedInvoice, "LCIPurchaserNIP");
    ECIPurchaserNIP = Make<QLineEdit>(GBCorrectedInvoice, "ECIPurchaserNIP");
    // The corrected invoice's parties' VAT IDs, as every VAT ID field.
    SetValueField(ECISellerNIP, TValueKind::VatId);
    SetValueField(ECIPurchaserNIP, TValueKind::VatId);
    for (QPlainTextEdit* memo : {MCISellerAddress, MCIPurchaserAddress})
        memo->setFixedHeight(52);
    corrected->addWidget(CrtFrame, 0, 0, 3, 1, Qt::AlignTop);
    // The table places both parties with one loop. Side 0, the seller, gets its labels in column 1
    // and its fields in column 2; side 1, the purchaser, gets columns 3 and 4, from 1 + 1 * 2 and
    // 2 + 1 * 2. Column 0 is left to CrtFrame, which spans the same three rows.
    const struct {
        QLabel* label;
        QWidget* control;
    } sides[2][3] = {{{LCISellerName, ECISellerName},
                      {LCISellerAddress, MCISellerAddress},
                      {LCISellerNIP, ECISellerNIP}},
                     {{LCIPurchaserName, ECIPurchaserName},
                      {LCIPurchaserAddress, MCIPurchaserAddress},
                      {LCIPurchaserNIP, ECIPurchaserNIP}}};
    for (int side = 0; side < 2; ++side) {
        for (int row = 0; row < 3; ++row) {
            // Row 1 holds the address memo, which is taller than one line, so its label is aligned
            // to the top instead of being centred beside it.
            corrected->addWidget(sides[side][row].label, row, 1 + side * 2,
                                 row == 1 ? Qt::AlignTop : Qt::Alignment());
            corrected->addWidget(sides[side][row].control, row, 2 + side * 2);
            // The buddy lets a shortcut letter in the label's text move the focus to the field.
            sides[side][row].label->setBuddy(sides[side][row].control);
        }
    }
    // Spare width is shared 3 : 2 : 2 between CrtFrame and the two field columns. The label
    // columns 1 and 3 have no stretch and keep to their texts.
    corrected->setColumnStretch(0, 3);
    corrected->setColumnStretch(2, 2);
    corrected->setColumnStretch(4, 2);

    GBCorrection = Make<QGroupBox>(Body, "GBCorrection");
    auto* texts = new QGridLayout(GBCorrection);
    LIncorrect = Make<QLabel>(GBCorrection, "LIncorrect");
    MIncorrect = MakeMemo(GBCorrection, "MIncorrect");
    LCorrected = Make<QLabel>(GBCorrection, "LCorrected");
    MCorrected = MakeMemo(GBCorrection, "MCorrected");
    LIncorrect->setBuddy(MIncorrect);
    LCorrected->setBuddy(MCorrected);
    texts->addWidget(LIncorrect, 0, 0);
    texts->addWidget(MIncorrect, 1, 0);
    texts->addWidget(LCorrected, 0, 1);
    texts->addWidget(MCorrected, 1, 1);

    auto* body = new QGridLayout(Body);
    body->setContentsMargins(8, 8, 8, 4);
    body->addWidget(GBNote, 0, 0);
    body->addWidget(GBRecipient, 0, 1);
    body->addWidget(GBIssuer, 0, 2);
    body->addWidget(GBCorrectedInvoice, 1, 0, 1, 3);
    body->addWidget(GBCorrection, 2, 0, 1, 3);
    for (int column = 0; column < 3; ++column)
        body->setColumnStretch(column, 1);
    // The row with the incorrect and corrected content takes the spare height, as these are the
    // texts that can grow long.
    body->setRowStretch(2, 1);

    ChainTabOrder({GBNote, GBRecipient, GBIssuer, GBCorrectedInvoice, GBCorrection, ActionPanel});

    // The pick arrives as a callback from the frame. Running it inside RunShowingErrors shows a
    // failure to the user instead of letting an exception pass into Qt's event handling.
    RecipientFrame->OnCustomerPicked = [this](TCustomerFrame&) {
        RunShowingErrors([this] { RecipientChanged(); });
    };
    // Comes last because it writes to groups and labels that exist only now. Called from a
    // constructor it reaches this class's version, not one of a derived class.
    OnShellLoaded();
}

// Each caption is looked up under the control's own object name: the group GBNote takes the text
// with the key GBNote. A control added to one of the lists therefore needs a key of the same name.
void TCrtNoteWnd::OnShellLoaded() {
    TCrtDocumentWnd::OnShellLoaded();
    for (QGroupBox* group : {GBNote, GBRecipient, GBIssuer, GBCorrectedInvoice, GBCorrection})
        group->setTitle(Text(group->objectName().toUtf8().constData()));
    for (QLabel* label :
         {LSerialNo, LDateOfIssue, LDuplicate, LCISellerName, LCISellerAddress, LCISellerNIP,
          LCIPurchaserName, LCIPurchaserAddress, LCIPurchaserNIP, LIncorrect, LCorrected})
        label->setText(Text(label->objectName().toUtf8().constData()));
    BAdvanced->setText(Text("BAdvanced"));
}

// --- Loading ---

bool TCrtNoteWnd::SetDocument(TBasicDataObject* object) {
    // The cast gives null for an object of another type, and both pointers then become null.
    // Document is the typed pointer used in this class and Correction the one inherited from the
    // base; they must name the same note, so they are set together.
    Document = dynamic_cast<TCrtNote*>(object);
    Correction = Document;
    return Document != nullptr;
}

void TCrtNoteWnd::LoadControls(bool first) {
    if (Document == nullptr) {
        Unbind();
        RecipientFrame->Customer = nullptr;
        return;
    }
    // Both flags follow `first`. The reload after a picked invoice passes false, which leaves the
    // note's number and the print options alone.
    LoadHead(first, first, *RecipientFrame, Document->GetRecipient());
    ShowParty(Document->GetSupplier(), ECISellerName, MCISellerAddress, ECISellerNIP);
    ShowParty(Document->GetPurchaser(), ECIPurchaserName, MCIPurchaserAddress, ECIPurchaserNIP);
    // A note without one of these properties empties the memo, since otherwise the text of the
    // note shown before would stay on screen.
    const TTextProperty* incorrect = Document->GetIncorrectContent();
    const TTextProperty* corrected = Document->GetCorrectedContent();
    MIncorrect->setPlainText(incorrect != nullptr ? FromWide(incorrect->GetValue()) : QString());
    MCorrected->setPlainText(corrected != nullptr ? FromWide(corrected->GetValue()) : QString());
    UpdateVisibility();
}

// The recipient frame holds a pointer to a customer that belongs to the note, so it is dropped
// together with Document and cannot be used after the note is gone.
void TCrtNoteWnd::Unbind() {
    TCrtDocumentWnd::Unbind();
    Document = nullptr;
    RecipientFrame->Customer = nullptr;
}

// --- Events ---

void TCrtNoteWnd::RecipientChanged() {
    if (Document == nullptr)
        return;
    // The frame's values must reach the recipient first, because ShowParty reads them back from
    // the document; in the other order the seller fields would show the previous recipient.
    RecipientFrame->StoreToCustomer();
    // Only the controls change here. The note's supplier receives these values with the next
    // ValidateObject, which stores the seller fields.
    ShowParty(Document->GetRecipient(), ECISellerName, MCISellerAddress, ECISellerNIP);
}

void TCrtNoteWnd::CorrectedInvoicePicked(int kind, uint32_t id) {
    if (Document == nullptr)
        return;
    // Loaded before anything of the note changes: a failure leaves the
    // note's reference as it was.
    std::unique_ptr<TBasicInvoice> invoice = LoadPickedInvoice(kind, id);
    // Without an invoice nothing has been touched yet, so the note and the controls stay as they
    // are.
    if (invoice == nullptr)
        return;
    // What the user typed meanwhile stays; the pick replaces only what it
    // brings.
    ValidateObject(false);
    // The order is store, fill, reload. Filling before the store would let the old controls
    // overwrite what the invoice brings, and reloading without the store would lose the text typed
    // so far.
    invoice->FillCorrectionReference(*Document, true);
    LoadControls(false);
}

// --- Validation and saving ---

bool TCrtNoteWnd::ValidateObject(bool accepting) {
    if (Document == nullptr)
        return false;
    // Storing comes before every check because CheckBlanks reads the note, not the controls. When
    // the user then declines a question, the typed values are already in the note.
    StoreHead(*RecipientFrame);
    StoreParty(Document->GetSupplier(), ECISellerName, MCISellerAddress, ECISellerNIP);
    StoreParty(Document->GetPurchaser(), ECIPurchaserName, MCIPurchaserAddress, ECIPurchaserNIP);
    if (TTextProperty* incorrect = Document->GetIncorrectContent())
        *incorrect = TrimmedWide(MIncorrect->toPlainText());
    if (TTextProperty* corrected = Document->GetCorrectedContent())
        *corrected = TrimmedWide(MCorrected->toPlainText());
    // Without `accepting` the method is a plain transfer that asks nothing, which is how
    // CorrectedInvoicePicked uses it.
    if (!accepting)
        return true;

    const uint32_t blanks = Document->CheckBlanks();
    // A missing number is refused outright, before any question; the other blanks go through
    // ConfirmOrRefuse below.
    if ((blanks & kBlankOwnNumber) != 0) {
        ErrorAboutField(Text("ErrorNoSerialNo"), NumberPlace());
        return false;
    }
    // The checks of the note's own parties name the items the party lacks.
    const struct {
        // One entry may cover several bits and still asks a single question, as the entry for the
        // corrected invoice does with its number, seller and purchaser.
        uint32_t bits;
        const char* prompt;
        const char* warning;
        // True when the texts are put together by PartyBlanksText from `items`; the other checks
        // use a fixed text and leave `items` at 0.
        bool party;
        uint32_t items;
    } checks[] = {
        {kBlankNoteIssuer, "IssuerBlanksPrompt", "IssuerBlanksWarn", true,
         Document->MissingIssuerItems()},
        {kBlankNoteRecipient, "AddresseeBlanksPrompt", "AddresseeBlanksWarn", true,
         Document->MissingRecipientItems()},
        {kBlankCorrectedNumber | kBlankCorrectedSeller | kBlankCorrectedPurchaser,
         "CrtInvoiceBlanksPrompt", "CrtInvoiceBlanksWarn", false, 0},
        {kBlankIncorrectContent, "NoIncorrectPrompt", "NoIncorrectWarn", false, 0},
        {kBlankCorrectedContent, "NoCorrectedPrompt", "NoCorrectedWarn", false, 0},
    };
    // The order of the table is the order of the questions. If the corrected number and the
    // incorrect content are both blank, the third entry asks first; declining it returns false,
    // and the fourth is reached only after the first was confirmed.
    for (const auto& check : checks) {
        const QString prompt = check.party
                                   ? PartyBlanksText(kTextSection, check.prompt, check.items)
                                   : Text(check.prompt);
        const QString warning = check.party
                                    ? PartyBlanksText(kTextSection, check.warning, check.items)
                                    : Text(check.warning);
        // The blanks are masked with this check's bits before BlankPlace sees them. Unmasked, a
        // question about the issuer could point to the recipient, whose bit BlankPlace tests
        // first.
        if (!ConfirmOrRefuse((blanks & check.bits) != 0, prompt, warning,
                             BlankPlace(blanks & check.bits, check.items)))
            return false;
    }
    // The tax ids are checked after all the blanks. A missing recipient counts as an empty tax id
    // here.
    const TCustomer* addressee = Document->GetRecipient();
    const QString vatId =
        addressee != nullptr ? FromWide(addressee->VatId.GetValue()).trimmed() : QString();
    if (!ConfirmVatId(vatId, Text("InvalidNIPPrompt"), RecipientFrame->ENIP))
        return false;
    // The corrected invoice's VAT IDs, asked about in their kind's words.
    for (QLineEdit* field : {ECISellerNIP, ECIPurchaserNIP})
        if (!ConfirmVatId(field->text().trimmed(), ReadValueField(field).Message, field))
            return false;
    return true;
}

// The first test that matches decides the place, so the caller passes the bits of one check only.
// For a corrected invoice with its number and seller's name filled but the seller's address blank,
// the number test is passed over and the seller loop stops at MCISellerAddress.
TFieldPlace TCrtNoteWnd::BlankPlace(uint32_t blanks, uint32_t items) const {
    if ((blanks & kBlankNoteRecipient) != 0)
        return TFieldPlace(RecipientFrame->FieldLacking(items));
    if ((blanks & kBlankNoteIssuer) != 0 && IssuerFrame != nullptr)
        return TFieldPlace(IssuerFrame->BEdit);
    if ((blanks & kBlankCorrectedNumber) != 0)
        return TFieldPlace(CrtFrame->ESerialNo);
    // The first of the corrected invoice's party fields left empty.
    const auto empty = [](QWidget* field) {
        // QLineEdit and QPlainTextEdit have no common way to read their text, so the cast finds
        // out which one it is. A widget of another type counts as filled.
        if (const auto* line = qobject_cast<const QLineEdit*>(field))
            return line->text().trimmed().isEmpty();
        if (const auto* text = qobject_cast<const QPlainTextEdit*>(field))
            return text->toPlainText().trimmed().isEmpty();
        return false;
    };
    if ((blanks & kBlankCorrectedSeller) != 0)
        for (QWidget* field :
             {static_cast<QWidget*>(ECISellerName), static_cast<QWidget*>(MCISellerAddress),
              static_cast<QWidget*>(ECISellerNIP)})
            if (empty(field))
                return TFieldPlace(field);
    // Only the name and the address are looked at for the purchaser. When both are filled, the
    // search goes on to the tests below.
    if ((blanks & kBlankCorrectedPurchaser) != 0)
        for (QWidget* field :
             {static_cast<QWidget*>(ECIPurchaserName), static_cast<QWidget*>(MCIPurchaserAddress)})
            if (empty(field))
                return TFieldPlace(field);
    if ((blanks & kBlankIncorrectContent) != 0)
        return TFieldPlace(MIncorrect);
    if ((blanks & kBlankCorrectedContent) != 0)
        return TFieldPlace(MCorrected);
    // No field matched, so the question is asked without a place to point to.
    return {};
}

void TCrtNoteWnd::AutoSaveToDictionaries() {
    if (Document != nullptr)
        SavePartyToDictionary(Document->GetRecipient(), {422u, 423u, 424u, 427u});
}

// The registry keeps these functions and runs them when a window is wanted. The invoice editor's
// function holds its own copy of the shared pointer, so the grid entries live as long as the
// registration; the note has no item grid and needs none.
void RegisterCorrectionEditors(const std::shared_ptr<TItemGridEntries>& gridEntries) {
    RegisterServicesWindow("TCrtNoteWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCrtNoteWnd>(services);
    });
    RegisterServicesWindow("TCrtInvoiceWnd", [gridEntries](const TApplicationServices& services) {
        return std::make_unique<TCrtInvoiceWnd>(services, nullptr, gridEntries);
    });
}
