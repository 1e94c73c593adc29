// Customers: the record layout, sameness, the discount handler and the party
// and contact blocks printed in the document languages.

#include <gtest/gtest.h>

#include <cmath>

#include "model/customer.h"
#include "model/product.h"
#include "model_test_support.h"
#include "platform/textconv/unicode.h"
#include "utf8_text.h"

namespace {

using translation::kLangEnglish;
using translation::kLangPolish;

// The bytes fix the order of writing, which is not the numeric order of the fields: 424 comes
// before 423. Lengths count UTF-8 bytes, so the single letter ż has length 2 (C5BC), and the
// address a, CR, LF, b has length 4. Moving a field or changing the width of its length prefix
// breaks this string.
TEST(Customer, RecordHoldsTheFieldsInBuildOrder) {
    TCustomer customer;
    customer.Id = 7;
    customer.Name = u"Ala";
    customer.Address = u"a\r\nb";
    customer.VatId = u"PL1";
    customer.Pesel = u"9";
    customer.Discount = 0.25;
    customer.Remarks = u"ż";
    EXPECT_EQ(RecordHex(customer),
              "07000000"          // id
              "0300416C61"        // 422 name (2-byte length)
              "0400610D0A62"      // 424 address, line break kept
              "03504C31"          // 423 VAT ID (1-byte length)
              "00000000000000"    // 425..431 phone to KRS, empty
              "0139"              // 432 PESEL
              "0000"              // 433, 434 identity document
              "0000000000000000"  // 435 2000-01-01
              "01000000"          // 436 category 1
              "000000000000D03F"  // 437 discount 0.25
              "0200C5BC");        // 438 remarks
}

TEST(Customer, DirectoryEntryRecordIsTheCustomerId) {
    TCustomersDirItem entry;
    entry.Id = 1;
    // The two bytes differ so that the byte order shows: 0x0A0B is written as 0B0A0000.
    entry.CustomerId = 0x0A0B;
    EXPECT_EQ(RecordHex(entry),
              "01000000"
              "0B0A0000");
}

// The range is applied on assignment, so a reader of the field never has to check it. NaN needs
// its own row because it compares false with both bounds; it is stored as 0.
TEST(Customer, DiscountIsKeptWithinZeroAndOne) {
    const struct {
        double typed;
        double stored;
    } cases[] = {{-0.5, 0.0}, {1.5, 1.0}, {NAN, 0.0}, {0.3, 0.3}, {1.0, 1.0}};
    for (const auto& c : cases) {
        TCustomer customer;
        customer.Discount = c.typed;
        EXPECT_EQ(customer.Discount.GetValue(), c.stored) << c.typed;
    }
    // No party means no discount, so callers may pass null.
    EXPECT_EQ(PartyDiscount(nullptr), 0.0);
    TCustomer customer;
    customer.Discount = 0.15;
    EXPECT_EQ(PartyDiscount(&customer), 0.15);
}

// One pair of customers, A and B, with the three things compared and the expected answer.
struct TSamenessCase {
    const char16_t* vatA;
    const char16_t* peselA;
    const char16_t* nameA;
    const char16_t* vatB;
    const char16_t* peselB;
    const char16_t* nameB;
    bool same;
};

// The first thing that both sides have decides, and later ones are not asked: in the second row
// the names are equal, yet the VAT IDs differ and the answer is no. Hyphens and blanks in a VAT ID
// do not count, but a country prefix does, so PL5260001246 differs from 5260001246. A PESEL on one
// side only is passed over, and the names decide.
TEST(Customer, IsSameTriesVatIdsThenPeselsThenNames) {
    const TSamenessCase cases[] = {
        // VAT IDs decide when both have one, however they are written.
        {u"526-000-12-46", u"", u"A", u" 5260001246 ", u"", u"B", true},
        {u"5260001246", u"", u"A", u"5260001247", u"", u"A", false},
        {u"PL5260001246", u"", u"A", u"5260001246", u"", u"A", false},
        // One VAT ID missing: the PESELs, digits only.
        {u"5260001246", u"850101-12345", u"A", u"", u"85010112345", u"B", true},
        {u"", u"85010112345", u"A", u"", u"85010112346", u"A", false},
        // Nothing to compare but the names: case does not count, blanks do.
        {u"", u"", u"Firma Łąka", u"", u"", u"FIRMA ŁĄKA", true},
        {u"", u"", u"Firma", u"", u"85010112345", u"Firma", true},
        {u"", u"", u"Firma", u"", u"", u"Firma ", false},
    };
    for (const auto& c : cases) {
        TCustomer a;
        TCustomer b;
        a.VatId = c.vatA;
        a.Pesel = c.peselA;
        a.Name = c.nameA;
        b.VatId = c.vatB;
        b.Pesel = c.peselB;
        b.Name = c.nameB;
        EXPECT_EQ(a.IsSame(b), c.same) << Utf8(c.vatA) << " / " << Utf8(c.nameA);
        // Asked both ways round, since the answer must not depend on which customer is asked, even
        // where only one has a VAT ID or a PESEL.
        EXPECT_EQ(b.IsSame(a), c.same) << Utf8(c.vatA) << " / " << Utf8(c.nameA);
    }
    TCustomer customer;
    TProduct product;
    // An object of another class is never the same, even when both are empty.
    EXPECT_FALSE(customer.IsSame(product));
}

// Leading blanks go and each line break turns into a comma and a blank. The break at the end of
// the address leaves its comma behind, hence "Warszawa,".
TEST(Customer, NameAndAddressOnOneLine) {
    TCustomer customer;
    customer.Name = u"  Firma A";
    customer.Address = u"ul. Długa 1\r\n00-001 Warszawa\r\n";
    EXPECT_EQ(Utf8(customer.GetNameAndAddress()), "Firma A, ul. Długa 1, 00-001 Warszawa,");
    EXPECT_TRUE(customer.HasNameAndAddress());
    // An address of blanks and line breaks counts as missing, although the field is not empty.
    customer.Address = u" \r\n";
    EXPECT_FALSE(customer.HasNameAndAddress());
}

// A seller and a buyer on an invoice of the given kind.
class PartyBlocks : public ::testing::Test {
  protected:
    // The seller has all the contact fields and the buyer has the identity fields, so a test can
    // tell a line left out by the rules from one left out for lack of data. Tests change the kind
    // or a field and ask again.
    PartyBlocks() {
        invoice.Data().Kind = StoredKind(kDocVat);
        TCustomer& seller = *invoice.GetIssuer();
        seller.Name = u"Firma A";
        seller.Address = u"ul. Długa 1\r\n00-001 Warszawa";
        seller.VatId = u"526-000-12-46";
        seller.Phone = u"22 111";
        seller.Fax = u"22 222";
        seller.Email = u"a@b.pl";
        seller.Website = u"www.a.pl";
        seller.BankAccount = u"12 3456";
        TCustomer& buyer = *invoice.GetRecipient();
        buyer.Name = u"Jan Rolnik";
        buyer.Address = u"Wieś 5";
        buyer.Pesel = u"85010112345";
        buyer.IdNumber = u"ABC123";
        buyer.IdIssuer = u"Wójt";
    }

    // The language is set before the block is built, because the labels are taken from the
    // document language in force at that moment.
    std::string Contact(const TCustomer& party, int language) {
        UseDocumentLanguage(language);
        return Utf8(party.GetContactBlock(&invoice));
    }

    TTestSaleInvoice invoice;
};

TEST_F(PartyBlocks, SellerOfAVatInvoiceInPolishAndEnglish) {
    const TCustomer& seller = *invoice.GetIssuer();
    EXPECT_EQ(seller.GetPartyRole(&invoice), kDrawerRole);
    EXPECT_EQ(Contact(seller, kLangPolish),
              "Firma A\r\nul. Długa 1\r\n00-001 Warszawa\r\nNIP: 526-000-12-46\r\n"
              "tel./faks: 22 111 / 22 222\r\ne-mail: a@b.pl\r\nwww.a.pl\r\nnr konta: 12 3456");
    EXPECT_EQ(Contact(seller, kLangEnglish),
              "Firma A\r\nul. Długa 1\r\n00-001 Warszawa\r\nVAT ID: 526-000-12-46\r\n"
              "phone/fax: 22 111 / 22 222\r\ne-mail: a@b.pl\r\nwww.a.pl\r\n"
              "bank account: 12 3456");
    // The party block stops after the VAT ID; phone, e-mail, website and bank account belong to
    // the contact block only.
    UseDocumentLanguage(kLangEnglish);
    EXPECT_EQ(Utf8(seller.GetPartyBlock(&invoice)),
              "Firma A\r\nul. Długa 1\r\n00-001 Warszawa\r\nVAT ID: 526-000-12-46");
}

TEST_F(PartyBlocks, PhoneAndFaxLines) {
    const struct {
        const char16_t* phone;
        const char16_t* fax;
        const char* line;
    } cases[] = {
        {u"1", u"2", "phone/fax: 1 / 2"},
        {u"1", u" ", "phone: 1"},
        {u"", u"2", "fax: 2"},
    };
    // With the other optional fields empty, the block is the name and at most one more line, so
    // the whole text can be compared. The second case has a fax of one blank, which counts as no
    // fax and also changes the label.
    TCustomer& seller = *invoice.GetIssuer();
    seller.Email.Clear();
    seller.Website.Clear();
    seller.BankAccount.Clear();
    seller.VatId.Clear();
    seller.Address.Clear();
    for (const auto& c : cases) {
        seller.Phone = c.phone;
        seller.Fax = c.fax;
        EXPECT_EQ(Contact(seller, kLangEnglish), std::string("Firma A\r\n") + c.line);
    }
    // With both numbers gone the line disappears together with its line break; nothing trails
    // after the name.
    seller.Phone.Clear();
    seller.Fax.Clear();
    EXPECT_EQ(Contact(seller, kLangEnglish), "Firma A");
}

// On an RR invoice the roles are turned round: the issuer in the farmer category is the recipient,
// and the other party is the drawer. Blocks follow the role and the category, not the place in the
// invoice data.
TEST_F(PartyBlocks, FarmerSellingOnAnRrInvoiceFillsTheRecipientBlock) {
    invoice.Data().Kind = StoredKind(kDocVatRR);
    invoice.GetIssuer()->Category = kFarmerCategory;
    const TCustomer& farmer = *invoice.GetIssuer();
    const TCustomer& buyer = *invoice.GetRecipient();
    EXPECT_EQ(farmer.GetPartyRole(&invoice), kRecipientRole);
    EXPECT_EQ(buyer.GetPartyRole(&invoice), kDrawerRole);
    // No phone, fax, e-mail or website on an RR invoice; the identity lines
    // and the date in the language's own words and form.
    invoice.GetIssuer()->Pesel = u"85010112345";
    // The identity labels are printed even when their values are empty, while the date part is
    // dropped altogether.
    invoice.GetIssuer()->IdNumber = u"";
    EXPECT_EQ(Contact(farmer, kLangEnglish),
              "Firma A\r\nul. Długa 1\r\n00-001 Warszawa\r\nVAT ID: 526-000-12-46\r\n"
              "PESEL: 85010112345\r\nidentity card no: \r\nissued by: \r\n"
              "bank account: 12 3456");
    // A new customer's document date is none, and none prints nothing; a
    // picked date prints in the language's own form.
    EXPECT_EQ(TCustomer().IdDate.GetValue(), kNullDate);
    invoice.GetIssuer()->IdIssuer = u"Prezydent Miasta";
    // Day 36526 is 2000-01-01 in the day count the date fields use.
    invoice.GetIssuer()->IdDate = 36526.0;
    // The date keeps to the word before it (a no-break space).
    EXPECT_NE(Contact(farmer, kLangEnglish)
                  .find("issued by: Prezydent Miasta on:\xC2\xA0"
                        "01/01/2000"),
              std::string::npos);
    invoice.GetIssuer()->IdDate = kNullDate;
    invoice.GetIssuer()->IdIssuer = u"";
    // The fixture gave this buyer a PESEL and an identity document, yet no identity lines appear:
    // they are for the farmer.
    EXPECT_EQ(Contact(buyer, kLangPolish), "Jan Rolnik\r\nWieś 5");
    // With another category the same seller loses the identity lines, while the phone, e-mail and
    // website stay away because the invoice is still an RR one.
    invoice.GetIssuer()->Category = 2;
    EXPECT_EQ(Contact(farmer, kLangPolish),
              "Firma A\r\nul. Długa 1\r\n00-001 Warszawa\r\nNIP: 526-000-12-46\r\n"
              "nr konta: 12 3456");
}

TEST_F(PartyBlocks, BankAccountAlsoForTheRecipientButNeverOnACorrectionNote) {
    TCustomer& buyer = *invoice.GetRecipient();
    buyer.BankAccount = u"99 0000";
    EXPECT_EQ(Contact(buyer, kLangEnglish), "Jan Rolnik\r\nWieś 5\r\nbank account: 99 0000");
    // Only the kind changes between the two calls, so it alone removes the account line.
    invoice.Data().Kind = StoredKind(kDocCorrectionNote);
    EXPECT_EQ(Contact(buyer, kLangEnglish), "Jan Rolnik\r\nWieś 5");
}

// A customer who is not on the invoice has no role, and without a role both blocks are empty. A
// null document gives the same result even for the issuer of a real invoice.
TEST_F(PartyBlocks, NoBlocksForAStrangerOrWithoutADocument) {
    TCustomer stranger;
    stranger.Name = u"X";
    UseDocumentLanguage(kLangEnglish);
    EXPECT_EQ(stranger.GetPartyRole(&invoice), kNotAParty);
    EXPECT_TRUE(stranger.GetPartyBlock(&invoice).empty());
    EXPECT_TRUE(stranger.GetContactBlock(&invoice).empty());
    EXPECT_EQ(invoice.GetIssuer()->GetPartyRole(nullptr), kNotAParty);
    EXPECT_TRUE(invoice.GetIssuer()->GetContactBlock(nullptr).empty());
}

}  // namespace
