// Which obligatory items of a party each document lacks: the party items
// themselves, a missing party, and the rules of the VAT invoice, the RR
// invoice (farmer or not, tax id or PESEL), the internal invoice without a
// recipient, the daily report, the correction invoice and the correction
// note.

#include <gtest/gtest.h>

#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/party_items.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"

namespace {

// Serves as the widest mask a check can ask for, so the result shows each blank item at once; an
// item flag left out here would go untested by the table below.
constexpr uint32_t kAll =
    kItemName | kItemAddress | kItemVatId | kItemVatIdOrPesel | kItemIdNumber | kItemIdIssuer;

// Overwrites these four fields only: IdNumber, IdIssuer and Category keep what an earlier step
// gave them, while leaving out pesel clears a PESEL set before.
void Fill(TCustomer& party, const char16_t* name, const char16_t* address, const char16_t* vatId,
          const char16_t* pesel = u"") {
    party.Name = name;
    party.Address = address;
    party.VatId = vatId;
    party.Pesel = pesel;
}

TEST(PartyItems, EachBlankItemIsNamedAndOnlyTheRequiredOnes) {
    TCustomer party;
    EXPECT_EQ(MissingPartyItems(&party, kAll), kAll);
    // With no party at all, the answer is exactly the mask that was asked for.
    EXPECT_EQ(MissingPartyItems(nullptr, kItemName | kItemVatId), kItemName | kItemVatId);
    const struct {
        const char16_t* name;
        const char16_t* address;
        const char16_t* vatId;
        const char16_t* pesel;
        // The result expected for kAll. kItemVatIdOrPesel is set only when both numbers are blank,
        // so the third row, with a PESEL and a tax id of two spaces, lacks kItemVatId alone.
        // Spaces and line breaks count as blank.
        uint32_t missing;
    } table[] = {
        {u"Zenit", u"Długa 5", u"7251801126", u"", 0},
        {u"Zenit", u"Długa 5", u"", u"", kItemVatId | kItemVatIdOrPesel},
        {u"Zenit", u"Długa 5", u"  ", u"80010112345", kItemVatId},
        {u"", u"Długa 5", u"7251801126", u"", kItemName},
        {u"Zenit", u" \r\n ", u"", u"", kItemAddress | kItemVatId | kItemVatIdOrPesel},
        {u"", u"", u"", u"", kItemName | kItemAddress | kItemVatId | kItemVatIdOrPesel},
    };
    for (const auto& row : table) {
        Fill(party, row.name, row.address, row.vatId, row.pesel);
        // Filled before each check, so the identity document items never enter a row's expected
        // mask.
        party.IdNumber = u"ABC123456";
        party.IdIssuer = u"Wójt";
        EXPECT_EQ(MissingPartyItems(&party, kAll), row.missing);
        // A narrower mask just cuts the answer down: the last row gives kItemName, the fifth gives
        // 0.
        EXPECT_EQ(MissingPartyItems(&party, kItemName), row.missing & kItemName);
    }
    // The number is still there from the last pass of the loop, so only the issuer is reported.
    party.IdIssuer = u"";
    EXPECT_EQ(MissingPartyItems(&party, kItemIdNumber | kItemIdIssuer), kItemIdIssuer);
}

TEST(PartyItems, TheVatInvoiceWantsTheSellersTaxIdAndTheBuyersNameAndAddress) {
    TRegularInvoice invoice;
    invoice.GetData()->Kind = StoredKind(kDocVat);
    // CheckBlanks is compared as a whole below, so a blank outside the two parties would fail the
    // test.
    invoice.GetData()->Number = u"FV/1";
    Fill(*invoice.GetSupplier(), u"Zenit", u"Długa 5", u"");
    EXPECT_EQ(invoice.MissingSupplierItems(), kItemVatId);
    EXPECT_EQ(invoice.MissingPurchaserItems(), kItemName | kItemAddress);
    // CheckBlanks gives one bit per party, however many of its items are missing.
    EXPECT_EQ(invoice.CheckBlanks(), kBlankSupplier | kBlankPurchaser);
    Fill(*invoice.GetSupplier(), u"Zenit", u"Długa 5", u"7251801126");
    Fill(*invoice.GetPurchaser(), u"Lipa", u"", u"");
    EXPECT_EQ(invoice.MissingSupplierItems(), 0u);
    EXPECT_EQ(invoice.MissingPurchaserItems(), kItemAddress);
    EXPECT_EQ(invoice.CheckBlanks(), kBlankPurchaser);
    // An internal invoice without a recipient checks no buyer.
    invoice.GetData()->Kind = StoredKind(kDocInternal);
    // The buyer's address is still blank, so the zeros below come from the kind and this flag, not
    // from filled data.
    invoice.GetData()->UndefinedRecipient = true;
    EXPECT_EQ(invoice.MissingPurchaserItems(), 0u);
    EXPECT_EQ(invoice.CheckBlanks(), 0u);
}

TEST(PartyItems, TheRRInvoiceTakesAPeselForTheTaxIdAndAFarmersIdentityDocument) {
    TRRInvoice invoice;
    invoice.GetData()->Number = u"RR 1";
    TCustomer& farmer = *invoice.GetSupplier();
    Fill(farmer, u"Rolnik", u"Wieś 1", u"", u"80010112345");
    // The party's data stay the same while the category changes, which shows that the category
    // alone brings in the identity document.
    farmer.Category = kFarmerCategory;
    EXPECT_EQ(invoice.MissingSupplierItems(), kItemIdNumber | kItemIdIssuer);
    farmer.Category = 0u;
    EXPECT_EQ(invoice.MissingSupplierItems(), 0u);
    farmer.Pesel = u"";
    EXPECT_EQ(invoice.MissingSupplierItems(), kItemVatIdOrPesel);
    Fill(*invoice.GetPurchaser(), u"Skup", u"Miasto 2", u"");
    // The buyer's PESEL is blank too, yet the flag is kItemVatId: the PESEL alternative is the
    // supplier's only.
    EXPECT_EQ(invoice.MissingPurchaserItems(), kItemVatId);
    EXPECT_EQ(invoice.CheckBlanks(), kBlankSupplier | kBlankPurchaser);
}

TEST(PartyItems, DailyReportCorrectionInvoiceAndNoteNameTheirOwnParties) {
    TDailyReport report;
    report.GetData()->Number = u"DZS 1";
    Fill(*report.GetSupplier(), u"Zenit", u"", u"");
    EXPECT_EQ(report.MissingSupplierItems(), kItemAddress | kItemVatId);
    // The purchaser was never filled in, so zero means that the report asks nothing of one.
    EXPECT_EQ(report.MissingPurchaserItems(), 0u);

    TCrtInvoice correction;
    Fill(*correction.GetSupplier(), u"", u"Długa 5", u"");
    EXPECT_EQ(correction.MissingSupplierItems(), kItemName | kItemVatId);
    EXPECT_EQ(correction.MissingPurchaserItems(), kItemName | kItemAddress);
    // Only the supplier's bit is tested, as the correction was given no number or other data.
    EXPECT_NE(correction.CheckBlanks() & kBlankSupplier, 0u);

    TCrtNote note;
    Fill(*note.GetIssuer(), u"Lipa", u"Rynek 1", u"");
    Fill(*note.GetRecipient(), u"Zenit", u"Długa 5", u"7251801126");
    EXPECT_EQ(note.MissingIssuerItems(), kItemVatId);
    EXPECT_EQ(note.MissingRecipientItems(), 0u);
    // Masking with both party bits also proves the recipient's bit clear, whatever else the
    // unfilled note lacks.
    EXPECT_EQ(note.CheckBlanks() & (kBlankNoteIssuer | kBlankNoteRecipient), kBlankNoteIssuer);
}

}  // namespace
