/*
 * Holds the details of one party of the old format, with its text helpers and its binary reading
 * and writing. SaveToStream and LoadFromStream walk the fields in one fixed order that is the file
 * layout, so a change in one needs the same change in the other. Later fields are read only when
 * the version check allows them.
 */
#include "legacy/legacy_entity.h"

#include "framework/core/ascii_text.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "legacy/legacy_corrections.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_money.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_text.h"
#include "legacy/legacy_versions.h"

std::string TLegacy_Entity::GetOneLineAddress() const {
    return Legacy::MakeSingleLine(Address);
}

std::string TLegacy_Entity::GetPaymentDocString() const {
    return TrimAsciiBlanks(Name + ", " + GetOneLineAddress());
}

// The check comes first, so a discount it rejects by throwing leaves the old one in place.
void TLegacy_Entity::SetDiscount(double value) {
    Legacy::VerifyDiscount(value);
    Discount = value;
}

void TLegacy_Entity::Clear() {
    for (std::string* text :
         {&Name, &NIP, &Address, &Phone, &Account, &REGON, &KRS, &PESEL, &IdNumber, &IdIssuer})
        text->clear();
    IdDate = kDefaultIdDate;
    Category = 2;
}

void TLegacy_Entity::Copy(const TLegacy_Entity& source) {
    Name = source.Name;
    NIP = source.NIP;
    Address = source.Address;
    Phone = source.Phone;
    Account = source.Account;
    REGON = source.REGON;
    KRS = source.KRS;
    PESEL = source.PESEL;
    IdNumber = source.IdNumber;
    IdIssuer = source.IdIssuer;
    IdDate = source.IdDate;
    Category = source.Category;
    Discount = source.Discount;
}

// A blank line is dropped and the break goes only between lines: "A", " " and "B" give "A\r\nB".
void TLegacy_Entity::AddLine(WideString& text, const WideString& line) {
    if (TrimBlanksW(line).empty())
        return;
    if (!text.empty())
        text += u"\r\n";
    text += line;
}

void TLegacy_Entity::SaveToStream(TStream& stream) const {
    for (const std::string* text :
         {&Name, &NIP, &Address, &Phone, &Account, &REGON, &KRS, &PESEL, &IdNumber, &IdIssuer})
        Legacy_WriteText(stream, *text);
    Legacy_WriteDouble(stream, IdDate);
    Legacy_WriteByte(stream, Category);
    Legacy_WriteText(stream, ExtraText);
    Legacy_WriteText(stream, Remarks);
    Legacy_WriteDouble(stream, Discount);
}

void TLegacy_Entity::LoadFromStream(TStream& stream, const std::string& version) {
    for (std::string* text :
         {&Name, &NIP, &Address, &Phone, &Account, &REGON, &KRS, &PESEL, &IdNumber, &IdIssuer})
        *text = Legacy_ReadText(stream);
    IdDate = Legacy_ReadDouble(stream);
    // The byte is checked before it is stored: 3 throws and Category keeps its value, though the
    // texts and IdDate are already replaced.
    const uint8_t category = Legacy_ReadByte(stream);
    if (category > 2)
        throw ELegacy_InvalidStreamFormat();
    Category = category;
    // Reading these from a file without them would consume bytes of the data that follows. When
    // skipped, the fields keep their previous values.
    if (Legacy_RequireFileVersion("FV1201QP06", version)) {
        ExtraText = Legacy_ReadText(stream);
        Remarks = Legacy_ReadText(stream);
    }
    if (Legacy_RequireFileVersion("FV161QPX07", version))
        Discount = Legacy_ReadDouble(stream);
}
