/*
 * Decides whether two contractors are the same and composes the text blocks that present one on a
 * printed document. Both blocks first ask the document which role the customer plays in it and
 * stay empty when it plays none. The contact block begins with the whole party block and then adds
 * lines chosen by the kind of document. IsSame and SamenessKeys describe the same comparison in
 * two forms, so a change to one needs the matching change to the other.
 */
#include "model/customer.h"

#include <algorithm>
#include <string>

#include "framework/core/ascii_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "model/base_document.h"
#include "model/money_arithmetic.h"
#include "model/tax_identifiers.h"
#include "platform/translation/lookup.h"

namespace {

constexpr char kCommons[] = "COMMONS";
constexpr char kFarmerSection[] = "VATRR";

std::string TrimAsciiBlanksOf(const TStringProperty& property) {
    return TrimAsciiBlanks(property.GetUTF8Text());
}

// Adds a line unless it is blank; lines are separated by CR LF.
void AppendBlockLine(WideString& block, const WideString& line) {
    // Blankness is judged on the trimmed text, but the line is added as it came, with its outer
    // blanks. The separator goes in only before a line that follows another, so no break is added
    // at either end of the block.
    if (TrimBlanksW(line).empty())
        return;
    if (!block.empty())
        block += u"\r\n";
    block += line;
}

WideString Text(const char* section, const char* key, const WideString& value) {
    return GLS_LngStrW(section, key, value);
}

// Which lines a party's contact block adds after the party block on a
// document of a kind: the phone, fax, e-mail and website; the farmer's
// identity lines (the recipient of an RR invoice, a farmer); the bank account.
struct TContactLines {
    bool Contacts = true;
    bool Farmer = false;
    bool BankAccount = true;
};

TContactLines ContactLinesOf(TDocumentKind kind) {
    // There is no default label, so a compiler that checks switches over enums can point at a
    // newly added kind. The return after the switch answers for values outside the cases.
    switch (kind) {
        case kDocVatRR:
            // The bank account keeps its default here, so an RR invoice still prints it while the
            // phone, fax, e-mail and website are left out.
            return {.Contacts = false, .Farmer = true};
        case kDocCorrectionNote:
            return {.BankAccount = false};
        case kDocVat:
        case kDocVatMp:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return {};
    }
    return {};
}

}  // namespace

TCustomer::TCustomer(TBasicDataObject* parent, int32_t linkColumn, bool transient)
    : TBasicDataObject(ObjectType::kCustomer, parent, linkColumn, transient) {
    // The handler receives a pointer to the new value and corrects it in place: 1.5 becomes 1 and
    // -0.2 becomes 0.
    Discount.SetOnChange([this](double* value) { ClampFraction(value); });
}

bool TCustomer::IsSame(const TBasicDataObject& other) const {
    const auto* customer = dynamic_cast<const TCustomer*>(&other);
    if (customer == nullptr)
        return false;
    const std::string vatId = TrimAsciiBlanksOf(VatId);
    const std::string otherVatId = TrimAsciiBlanksOf(customer->VatId);
    // When both sides have a VAT number it decides alone: two different numbers answer false even
    // if the PESEL and the name agree. With one of them blank the comparison moves on to the
    // PESEL, and from there to the name in the same way.
    if (!vatId.empty() && !otherVatId.empty())
        return CompareVatIds(vatId, otherVatId) == 0;
    const std::string pesel = TrimAsciiBlanksOf(Pesel);
    const std::string otherPesel = TrimAsciiBlanksOf(customer->Pesel);
    if (!pesel.empty() && !otherPesel.empty())
        return SamePesel(pesel, otherPesel);
    return Name.LowerText() == customer->Name.LowerText();
}

std::optional<std::vector<std::string>> TCustomer::SamenessKeys() const {
    // Each clause of IsSame that can say "the same" compares one of these.
    std::vector<std::string> keys;
    // A key is added for each identifier present, not just for the strongest, because the other
    // customer may lack a VAT number and then match by PESEL or name. A shared key therefore marks
    // only a possible match: two customers with equal names and different VAT numbers share the
    // "n" key, yet IsSame answers false.
    const std::string vatId = TrimAsciiBlanksOf(VatId);
    if (!vatId.empty())
        keys.push_back("v" + NormalizeTaxId(vatId));
    std::string pesel = TrimAsciiBlanksOf(Pesel);
    if (!pesel.empty()) {
        KeepDigits(pesel);
        keys.push_back("p" + pesel);
    }
    // The name key is added even for a blank name, so the list of keys is never empty.
    keys.push_back("n" + UnicodeToUTF8_2(Name.LowerText()));
    return keys;
}

void TCustomer::ClampFraction(double* value) {
    ::ClampFraction(*value);
}

int TCustomer::GetPartyRole(const TBasicDocument* document) const {
    return document != nullptr ? document->PartyRoleOf(*this) : kNotAParty;
}

WideString TCustomer::GetTaxIdText(const TBasicDocument*) const {
    return VatId.IsBlank() ? WideString() : VatId.GetText();
}

WideString TCustomer::GetPartyBlock(const TBasicDocument* document) const {
    // The role check also covers a null document, for which GetPartyRole answers kNotAParty, so
    // the later calls on the document need no test of their own.
    const int role = GetPartyRole(document);
    if (role == kNotAParty)
        return {};
    const bool drawer = role == kDrawerRole;
    WideString block;
    AppendBlockLine(block, Text(kCommons, drawer ? "DrawerName" : "RecipientName", Name.GetText()));
    AppendBlockLine(
        block, Text(kCommons, drawer ? "DrawerAddress" : "RecipientAddress", Address.GetText()));
    const WideString taxId = GetTaxIdText(document);
    // The emptiness test has to come before the text is looked up: a caption in the language's
    // text would make the line non-blank, and AppendBlockLine would then keep it.
    if (!taxId.empty())
        AppendBlockLine(block, Text(kCommons, drawer ? "DrawerVatID" : "RecipientVatID", taxId));
    // Document languages may add this line; the shipped ones keep the PESEL
    // for the RR contact lines only, so it is usually absent and left out.
    if (!Pesel.IsBlank() && document->GetKind() == kDocVatRR)
        AppendBlockLine(block, Text(kCommons, "RecipientPESEL", Pesel.GetText()));
    return block;
}

WideString TCustomer::GetContactBlock(const TBasicDocument* document) const {
    const int role = GetPartyRole(document);
    if (role == kNotAParty)
        return {};
    // The party block is already part of this result, so printing both blocks side by side would
    // repeat the name and address.
    WideString block = GetPartyBlock(document);
    const TContactLines lines = ContactLinesOf(document->GetKind());
    if (lines.Contacts) {
        // A phone and a fax share one line when both are given; otherwise the one that exists gets
        // its own text. These lines use the "Drawer" keys for a recipient as well.
        if (!Phone.IsBlank() && !Fax.IsBlank()) {
            const auto& args = GLS_StrArgsW(Phone.GetText(), Fax.GetText());
            AppendBlockLine(block, GLS_LngStrW(kCommons, "DrawerPhoneFax", args, 2));
        } else if (!Phone.IsBlank()) {
            AppendBlockLine(block, Text(kCommons, "DrawerPhone", Phone.GetText()));
        } else if (!Fax.IsBlank()) {
            AppendBlockLine(block, Text(kCommons, "DrawerFax", Fax.GetText()));
        }
        if (!Email.IsBlank())
            AppendBlockLine(block, Text(kCommons, "DrawerEmail", Email.GetText()));
        if (!Website.IsBlank())
            AppendBlockLine(block, Text(kCommons, "DrawerWebsite", Website.GetText()));
    }
    if (lines.Farmer && role == kRecipientRole && Category.GetValue() == kFarmerCategory) {
        if (!Pesel.IsBlank())
            AppendBlockLine(block, Text(kFarmerSection, "RecipientPESEL", Pesel.GetText()));
        AppendBlockLine(block, Text(kFarmerSection, "RecipientID", IdNumber.GetText()));
        // No date prints nothing, its caption included.
        WideString issued = Text(kFarmerSection, "RecipientIDIssuedBy", IdIssuer.GetText());
        if (IdDate.GetValue() != kNullDate) {
            // The date never stands on a line of its own, apart from the
            // word that introduces it: a long issuer wraps before both.
            WideString date =
                Text(kFarmerSection, "RecipientIDDate", DateToDocText(IdDate.GetValue(), false));
            std::replace(date.begin(), date.end(), u' ', u'\u00A0');
            // The joining space stays an ordinary one, which makes it the place where the line can
            // wrap, while the no-break spaces hold the date together.
            issued += u" " + date;
        }
        AppendBlockLine(block, issued);
    }
    if (!BankAccount.IsBlank() && lines.BankAccount)
        AppendBlockLine(block, Text(kCommons, "DrawerAccount", BankAccount.GetText()));
    return block;
}

WideString TCustomer::GetNameAndAddress() const {
    // A name "A" with an address of two lines "B" and "C" gives "A, B, C". The first comma goes in
    // whether or not both parts are filled, so HasNameAndAddress is the way to learn beforehand
    // that the result is complete.
    return TrimBlanksW(Name.GetText() + u", " + ReplaceLineBreaksW(Address.GetText(), u", "));
}

bool TCustomer::HasNameAndAddress() const {
    return !Name.IsBlank() && !Address.IsBlank();
}

TCustomersDirItem::TCustomersDirItem() : TBasicDataObject(ObjectType::kCustomersDirItem) {}

double PartyDiscount(const TCustomer* party) {
    return party != nullptr ? party->Discount.GetValue() : 0.0;
}
