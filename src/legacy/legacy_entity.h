#pragma once

// A party of the earlier data: a record of customers.dat, and the seller,
// purchaser, drawer or recipient copied into a document.

#include <cstdint>
#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/wide_string.h"
#include "legacy/legacy_basic_data_object.h"

class TLegacy_BasicDocument;

// Layout: Name, NIP, Address, Phone, Account, REGON, KRS, PESEL, IdNumber,
// IdIssuer (texts), IdDate (date), Category (byte 0, 1 or 2); from FV1201QP06
// on ExtraText and Remarks (texts); from FV161QPX07 on Discount (double).
class TLegacy_Entity : public TLegacy_Copyable<TLegacy_Entity> {
  public:
    // 1 January 2000.
    static constexpr TDateTime kDefaultIdDate = 36526.0;

    std::string Name;
    std::string NIP;
    // Lines separated by CR LF.
    std::string Address;
    std::string Phone;
    std::string Account;
    std::string REGON;
    std::string KRS;
    std::string PESEL;
    std::string IdNumber;
    std::string IdIssuer;
    TDateTime IdDate = kDefaultIdDate;
    // 0, 1 or 2.
    uint8_t Category = 2;
    std::string ExtraText;
    std::string Remarks;
    // A fraction from 0 to 1.
    double Discount = 0.0;

    // The address on one line: CR becomes ',' and LF a space.
    std::string GetOneLineAddress() const;
    // Name, ", " and the one-line address, without blanks and control
    // characters at both ends.
    std::string GetPaymentDocString() const;
    // Stores the value bounded to 0..1.
    void SetDiscount(double value);
    // Empties the ten texts from Name to IdIssuer, sets IdDate to 1 January
    // 2000 and Category to 2; ExtraText, Remarks and Discount stay.
    void Clear();
    // Every field but ExtraText and Remarks, which keep the receiver's values.
    void Copy(const TLegacy_Entity& source);

    // Appends `line` to `text` when `line`, trimmed, is not empty: after CR LF
    // when `text` is not empty. The untrimmed line is appended.
    static void AddLine(WideString& text, const WideString& line);

    void SaveToStream(TStream& stream) const override;
    // ELegacy_InvalidStreamFormat also for a category byte other than 0, 1 or 2.
    void LoadFromStream(TStream& stream, const std::string& version) override;
};
