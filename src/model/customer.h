#pragma once

// A contractor: a customer of the directory, and also the snapshot of a party
// (issuer, recipient, seller, purchaser) that a document keeps of its own. It
// presents itself on a printed document as a party block (name, address, tax
// id) and a contact block, in the texts of the active document language.

#include <cstdint>

#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"

class TBasicDocument;

// Which block of a document a party fills.
enum TPartyRole : int {
    kNotAParty = 0,
    kDrawerRole = 1,     // keys beginning with "Drawer"
    kRecipientRole = 2,  // keys beginning with "Recipient"
};

// The contractor category whose identity data the RR invoice prints.
inline constexpr uint32_t kFarmerCategory = 1;

class TCustomer : public TBasicDataObject {
  public:
    // `transient` goes to the base; every caller passes false.
    TCustomer(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool transient = false);

    // The same VAT number when both have one; else the same PESEL digits when
    // both have one; else names equal ignoring case (not trimmed). False for
    // anything but a customer.
    bool IsSame(const TBasicDataObject& other) const override;
    // The cleaned VAT number when there is one, the PESEL digits when there
    // are any, and the lower-case name, each with its own prefix.
    std::optional<std::vector<std::string>> SamenessKeys() const override;

    // The discount change handler: below 0 or not a number 0, above 1 1.
    virtual void ClampFraction(double* value);
    // The block of `document` this customer fills (kNotAParty for a null
    // document); the document decides, by identity of its party objects.
    virtual int GetPartyRole(const TBasicDocument* document) const;
    // The VAT ID; empty when blank.
    virtual WideString GetTaxIdText(const TBasicDocument* document) const;
    // Name, address and VAT ID lines (CR LF between lines; blank lines left
    // out) in the active language's COMMONS texts; empty when not a party.
    virtual WideString GetPartyBlock(const TBasicDocument* document) const;
    // The party block, then phone / fax, e-mail, website, the farmer's
    // identity lines on an RR invoice, and the bank account (never on a
    // correction note); empty when not a party.
    virtual WideString GetContactBlock(const TBasicDocument* document) const;
    // "name, address" on one line, the address's line breaks made ", ",
    // trimmed.
    virtual WideString GetNameAndAddress() const;
    // Name and address both not blank.
    virtual bool HasNameAndAddress() const;

    TTextProperty Name{this, u"", 422};
    TTextProperty Address{this, u"", 424};
    TVarcharProperty VatId{this, u"", 423};
    TVarcharProperty Phone{this, u"", 425};
    TVarcharProperty Fax{this, u"", 426};
    TVarcharProperty Email{this, u"", 427};
    TVarcharProperty Website{this, u"", 428};
    TVarcharProperty BankAccount{this, u"", 429};
    TVarcharProperty Regon{this, u"", 430};
    TVarcharProperty Krs{this, u"", 431};
    TVarcharProperty Pesel{this, u"", 432};
    TVarcharProperty IdNumber{this, u"", 433};
    TVarcharProperty IdIssuer{this, u"", 434};
    // The identity document's date of issue; the null date (shown and printed
    // as nothing) until one is picked.
    TDateProperty IdDate{this, kNullDate, 435};
    TUnsignedIntegerProperty Category{this, kFarmerCategory, 436};
    TDoubleProperty Discount{this, 0.0, 437};
    TTextProperty Remarks{this, u"", 438};
};

// An entry of the customer directory: the id of a stored customer.
class TCustomersDirItem : public TBasicDataObject {
  public:
    TCustomersDirItem();

    TUnsignedIntegerProperty CustomerId{this, 0, 52};
};

// The discount of a party, 0 when there is none (a daily report names no
// recipient).
double PartyDiscount(const TCustomer* party);

// Makes the object factory build customers, products and both directory
// entries (type codes 2 to 5).
void RegisterPartyClasses();
