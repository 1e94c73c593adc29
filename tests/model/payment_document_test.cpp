// Payment documents: their records and parts, the values that follow the
// invoice they are attached to, freezing those values before a detach, the
// kind guards and the missing-data bits.

#include "model/payment_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "framework/core/stream.h"
#include "framework/objects/object_factory.h"
#include "model/document_digest.h"
#include "model/payment.h"
#include "model/sales_register.h"
#include "model_test_support.h"
#include "payable_invoice.h"

namespace {

// Money counts ten-thousandths, so 123.00 is 123 * 10000 = 1230000. In hex that is 12C4B0, which
// the record test below meets as the little-endian bytes B0 C4 12.
constexpr Money k123 = 1230000;  // 123.00

// Each test gets a fresh fixture and so a fresh invoice. The helpers add a document to that
// invoice and return a reference to it. The document reads its parties, amount and currency
// through its parent invoice, so a test can change the invoice afterwards and see the new values
// at once.
class PaymentDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterPaymentTestClasses(); }

    // A voucher attached to `invoice` with all three values following it.
    TPaymentReceipt& Voucher(TDocumentKind kind) {
        // Anything other than kDocKP yields a KW, so callers pass one of the two voucher kinds.
        TPaymentReceipt* voucher =
            kind == kDocKP ? invoice.AddKP(k2024_01_31) : invoice.AddKW(k2024_01_31);
        EXPECT_NE(voucher, nullptr);
        // Two flags are enough for all three values: AmountFromInvoice is already true on a new
        // data part, as the final 01 of the first record below shows.
        voucher->GetPaymentData()->RemitterFromInvoice = true;
        voucher->GetPaymentData()->RecipientFromInvoice = true;
        return *voucher;
    }

    // A form attached to `invoice`, prepared like a voucher. The two party flags also cover the
    // bank accounts, which is why no separate account flags are set here.
    TRemittanceForm& Form() {
        TRemittanceForm* form = invoice.AddRemittanceForm(k2024_01_31);
        EXPECT_NE(form, nullptr);
        form->GetPaymentData()->RemitterFromInvoice = true;
        form->GetPaymentData()->RecipientFromInvoice = true;
        return *form;
    }

    // Declared last but shared by both helpers and the test bodies: documents added in a loop pile
    // up in its lists and all follow its current Due and Balance.
    TTestPayableInvoice invoice;
};

// The bytes are compared literally because stored records depend on them: moving a field or
// changing its width breaks reading of data already written. Numbers are little-endian, and a text
// is its length followed by its characters.
TEST(PaymentDocumentRecords, EachClassWritesItsFieldsInBuildOrder) {
    TPaymentDocumentData data;
    data.Id = 3;
    data.Remitter = u"Jan";
    data.RemitterFromInvoice = true;
    data.Amount = k123;
    // Traced: Id 3 takes four bytes, "Jan" is the length 0300 plus 4A 61 6E, and the recipient
    // left empty is a bare length 0000. The amount takes eight bytes.
    EXPECT_EQ(RecordHex(data),
              "03000000"
              "0300"
              "4A616E"            // 762 remitter (2-byte length)
              "01"                // 763 follows the invoice
              "0000"              // 764 recipient
              "00"                // 765
              "B0C4120000000000"  // 766 amount 123.00
              "01");              // 767 the amount follows by default

    // Only the id and one account are set, so the rest pins the defaults: payment mode 1
    // (transfer), transaction type 0 (incoming) and purpose 0 (customer). Account texts use a
    // one-byte length, unlike the party names above.
    TRemittanceFormData form;
    form.Id = 4;
    form.RemitterAccount = u"12";
    EXPECT_EQ(RecordHex(form),
              "04000000"
              "01000000"    // 802 bank transfer
              "023132"      // 803 remitter's account (1-byte length)
              "00"          // 804
              "00000000"    // 805 incoming
              "00000000");  // 806 for the customer

    // The links get the distinct values 1 to 5, so two swapped columns would show up in the bytes.
    // The form's own two links follow the four fields it shares with every payment document.
    TRemittanceForm remittance;
    remittance.DataLink = 1;
    remittance.PaymentDataLink = 2;
    remittance.InvoiceReference = 3;
    remittance.RemittanceDataLink = 4;
    remittance.ListOwner = 5;
    EXPECT_EQ(RecordHex(remittance),
              "00000000"
              "01000000"
              "02000000"
              "03000000"
              "04000000"
              "05000000");

    // A receipt has no remittance part, so its list owner comes directly after the four shared
    // fields: five fields of four bytes, 20 bytes in all.
    TPaymentReceipt receipt;
    receipt.ListOwner = 6;
    EXPECT_EQ(RecordHex(receipt),
              "00000000"
              "00000000"
              "00000000"
              "00000000"
              "06000000");
    // The plain document stops at the shared fields: id, two part links and the invoice reference,
    // 16 bytes.
    TPaymentDocument plain;
    EXPECT_EQ(RecordHex(plain),
              "00000000"
              "00000000"
              "00000000"
              "00000000");
}

// Fields were appended at the end of the record, so an older format is a shorter prefix of the
// full one. Of the receipt's 20 bytes, a cut of 4 removes the list owner and a cut of 8 removes
// the invoice reference as well.
TEST(PaymentDocumentRecords, OlderFormatsLackTheInvoiceLinks) {
    TPaymentReceipt written;
    written.InvoiceReference = 7;
    written.ListOwner = 8;
    TMemoryStream full;
    written.WriteRecord(full);
    const std::string bytes = full.Bytes();
    const struct {
        const char* format;
        size_t cut;  // bytes the format does not have
        uint32_t reference;
    } cases[] = {{"FV192VRK11", 0, 7}, {"FV190VRK11", 4, 7}, {"FV190VRK10", 8, 0}};
    for (const auto& c : cases) {
        TMemoryStream older(bytes.substr(0, bytes.size() - c.cut));
        // Built without a parent and shallow, with both links at 0. A link the format lacks must
        // therefore still be 0 after reading.
        TPaymentReceipt read(nullptr, 0, true);
        read.ReadRecord(older, c.format);
        // Ending exactly at the end of the stream shows that the reader neither asked for the
        // absent fields nor left bytes behind, which would shift whatever record came next.
        EXPECT_EQ(older.Position(), older.Size()) << c.format;
        EXPECT_EQ(read.InvoiceReference.GetValue(), c.reference) << c.format;
        EXPECT_EQ(read.ListOwner.GetValue(), c.cut == 0 ? 8u : 0u) << c.format;
    }
}

// Creates each class by its type code, once complete and once shallow. A shallow object is what
// the storage fills itself, so parts built in advance would get in its way.
TEST_F(PaymentDocumentTest, FactoryBuildsEveryClassWithItsPartsUnlessShallow) {
    const struct {
        uint32_t code;
        const std::type_info& type;
        // Number of children of a complete object. A document has its basic data and payment data,
        // and a remittance form adds its own data as a third; the register's single child is its
        // list.
        int parts;
        // Compared only for classes derived from TBasicDocument; for the others the 0 is just a
        // filler.
        uint32_t kind;
    } cases[] = {
        {ObjectType::kPaymentDocument, typeid(TPaymentDocument), 2, 0},
        {ObjectType::kPaymentDocumentData, typeid(TPaymentDocumentData), 0, 0},
        {ObjectType::kRemittanceFormData, typeid(TRemittanceFormData), 0, 0},
        {ObjectType::kRemittanceForm, typeid(TRemittanceForm), 3, StoredKind(kDocRemittance)},
        {ObjectType::kPaymentReceipt, typeid(TPaymentReceipt), 2, StoredKind(kDocKP)},
        {ObjectType::kSalesRegisterRecord, typeid(TSalesRegisterRecord), 0, 0},
        {ObjectType::kSalesRegister, typeid(TSalesRegister), 1, 0},
        {ObjectType::kPayment, typeid(TPayment), 0, 0},
    };
    for (const auto& c : cases) {
        const auto full = CreateDataObject(c.code, false);
        ASSERT_NE(full, nullptr) << c.code;
        // typeid of a dereferenced polymorphic pointer gives the dynamic type, so a factory
        // returning a base class would fail here although the pointer type fits.
        EXPECT_EQ(typeid(*full), c.type) << c.code;
        EXPECT_EQ(full->TypeId, c.code);
        EXPECT_EQ(full->GetChildCount(), c.parts) << c.code;
        if (const auto* document = dynamic_cast<const TBasicDocument*>(full.get())) {
            EXPECT_EQ(StoredKind(document->GetKind()), c.kind) << c.code;
        }
        // Only documents leave their parts out; the register keeps its list.
        const auto shallow = CreateDataObject(c.code, true);
        const bool isDocument = dynamic_cast<const TBasicDocument*>(shallow.get()) != nullptr;
        EXPECT_EQ(shallow->GetChildCount(), isDocument ? 0 : c.parts) << c.code;
    }
    // Child order matches the order of the part links in the record: basic data, payment data,
    // remittance data.
    TRemittanceForm form;
    EXPECT_EQ(form.GetChildAt(0), form.GetData());
    EXPECT_EQ(form.GetChildAt(1), form.GetPaymentData());
    EXPECT_EQ(form.GetChildAt(2), form.GetRemittanceData());
    EXPECT_EQ(form.GetRemittanceData()->LinkColumn, kRemittanceDataLink);
}

// Parties depend on kind and balance together. For a positive balance the payer remits a KP and
// receives a KW; a negative balance swaps the two, and a zero balance names nobody. The sign of
// the amount depends on the kind alone, so a KP stays positive even when its parties are swapped.
TEST_F(PaymentDocumentTest, VoucherTakesPartiesAndSignFromKindAndBalance) {
    const struct {
        TDocumentKind kind;
        Money balance;
        const char16_t* remitter;
        const char16_t* recipient;
        Money signedAmount;
    } cases[] = {
        {kDocKP, k123, kPayerText, kPayeeText, k123},
        {kDocKW, k123, kPayeeText, kPayerText, -k123},
        {kDocKP, -k123, kPayeeText, kPayerText, k123},
        {kDocKW, -k123, kPayerText, kPayeeText, -k123},
        {kDocKP, 0, u"", u"", k123},
        {kDocKW, 0, u"", u"", -k123},
    };
    for (const auto& c : cases) {
        // Due and Balance are set separately to show their roles: the amount comes from Due and
        // the parties from Balance. Thus the rows with balance 0 still give 123.00.
        invoice.Due = -k123;  // the amount is the absolute amount due
        invoice.Balance = c.balance;
        TPaymentReceipt& voucher = Voucher(c.kind);
        EXPECT_EQ(voucher.GetParentInvoice(), &invoice);
        EXPECT_EQ(voucher.GetRemitterText(), c.remitter) << StoredKind(c.kind) << " " << c.balance;
        EXPECT_EQ(voucher.GetRecipientText(), c.recipient)
            << StoredKind(c.kind) << " " << c.balance;
        EXPECT_EQ(voucher.GetAmount(), k123);
        EXPECT_EQ(voucher.GetSignedAmount(), c.signedAmount);
        // The customer is the other side of the cash desk: whoever pays in on a KP, whoever is
        // paid on a KW.
        EXPECT_EQ(voucher.GetCustomerText(),
                  c.kind == kDocKP ? voucher.GetRemitterText() : voucher.GetRecipientText());
        // No currency was set on the voucher, so this 3 is the invoice's.
        EXPECT_EQ(voucher.GetCurrency(), 3u);
    }
}

// With a negative balance both kinds name kPayeeText as the customer, once as remitter of the KP
// and once as recipient of the KW. The digest must take that text, and leave the totals and sale
// date at their null values.
TEST_F(PaymentDocumentTest, AVouchersDigestNamesItsOtherPartyAndNoTotals) {
    invoice.Due = -k123;
    invoice.Balance = -k123;
    for (const TDocumentKind kind : {kDocKP, kDocKW}) {
        // Adds the kind to failure messages, since both rounds run the same assertions.
        SCOPED_TRACE(kind);
        TPaymentReceipt& voucher = Voucher(kind);
        voucher.GetData()->Number = u"KP 1";
        const TDocumentDigest digest = DigestOf(voucher);
        EXPECT_EQ(digest.Kind, kind);
        EXPECT_EQ(digest.Number, u"KP 1");
        EXPECT_FALSE(digest.Purchaser.empty());
        EXPECT_EQ(digest.Purchaser, voucher.GetCustomerText());
        EXPECT_EQ(digest.Totals.Gross, 0);
        EXPECT_EQ(digest.SaleDate, kNullDate);
    }
}

// With the flags cleared, an attached voucher shows what was set on it although the invoice owes
// something else: 50.00 against 123.00.
TEST_F(PaymentDocumentTest, WithoutTheFlagsAVoucherUsesItsOwnValues) {
    invoice.Owe(k123);
    TPaymentReceipt& voucher = Voucher(kDocKP);
    voucher.SetRemitterText(u"Own remitter");
    voucher.SetRecipientText(u"Own recipient");
    voucher.SetAmount(500000);
    voucher.SetCurrency(7);
    voucher.GetData()->ExchangeRate = 4.25;
    voucher.GetPaymentData()->RemitterFromInvoice = false;
    voucher.GetPaymentData()->RecipientFromInvoice = false;
    // This flag governs the currency as well as the amount, which is why the voucher now reports 7
    // and not the invoice's 3.
    voucher.GetPaymentData()->AmountFromInvoice = false;
    EXPECT_EQ(voucher.GetRemitterText(), u"Own remitter");
    EXPECT_EQ(voucher.GetRecipientText(), u"Own recipient");
    EXPECT_EQ(voucher.GetAmount(), 500000);
    EXPECT_EQ(voucher.GetCurrency(), 7u);

    // A detached voucher (or the storage's own copy) has no invoice to follow.
    TPaymentReceipt loose;
    // AmountFromInvoice is still true by default here. The flag has an effect only when there is a
    // parent invoice; otherwise the getters fall back to the stored value.
    loose.SetAmount(100);
    loose.SetCurrency(2);
    EXPECT_EQ(loose.GetParentInvoice(), nullptr);
    EXPECT_EQ(loose.GetAmount(), 100);
    EXPECT_EQ(loose.GetCurrency(), 2u);
    // A shallow voucher has no data parts to hold values. The setter does nothing, the getters
    // give 0 and an empty text, and storing reports false.
    TPaymentReceipt shallow(nullptr, 0, true);
    shallow.SetAmount(100);
    EXPECT_EQ(shallow.GetAmount(), 0);
    EXPECT_EQ(shallow.GetRemitterText(), u"");
    EXPECT_FALSE(shallow.StoreParentValues());
}

// The sign of the balance decides the direction: negative means the money goes out and the
// recipient is the customer, positive means it comes in and the remitter is the customer.
TEST_F(PaymentDocumentTest, RemittanceFormTakesItsDirectionFromTheBalance) {
    invoice.Owe(-k123);
    TRemittanceForm& form = Form();
    // Purpose and type are set against what the balance says, so the checks below show the
    // computed values winning over the stored ones.
    form.SetPurpose(kPurposePostOffice);
    form.SetTransactionType(kTransactionIncoming);
    EXPECT_EQ(form.GetRemitterText(), kPayerText);
    EXPECT_EQ(form.GetRecipientText(), kPayeeText);
    EXPECT_EQ(form.GetRemitterAccount(), u"11 2222");
    EXPECT_EQ(form.GetRecipientAccount(), u"99 8888");
    EXPECT_EQ(form.GetTransactionType(), kTransactionOutgoing);
    EXPECT_EQ(form.GetPurpose(), kPurposeCustomer);
    EXPECT_EQ(form.GetSignedAmount(), -k123);
    EXPECT_EQ(form.GetCustomerText(), kPayeeText);

    // Nothing is written to the form between the two halves. Post office reappears because the
    // getter had only hidden it: an outgoing form reports the customer purpose and leaves the
    // stored one alone.
    invoice.Owe(k123);
    EXPECT_EQ(form.GetTransactionType(), kTransactionIncoming);
    EXPECT_EQ(form.GetPurpose(), kPurposePostOffice);
    EXPECT_EQ(form.GetSignedAmount(), k123);
    EXPECT_EQ(form.GetCustomerText(), kPayerText);

    // Without the flags the stored values hold.
    form.GetPaymentData()->RemitterFromInvoice = false;
    // RecipientFromInvoice stays true, so the form now mixes sources: the remitter's account is
    // its own 55, while the recipient's still comes from the invoice.
    form.GetPaymentData()->AmountFromInvoice = false;
    form.SetRemitterAccount(u"55");
    form.SetTransactionType(kTransactionOutgoing);
    form.SetAmount(100);
    EXPECT_EQ(form.GetRemitterAccount(), u"55");
    EXPECT_EQ(form.GetRecipientAccount(), u"99 8888");
    // The stored type is outgoing, so the stored 100 turns into -100, and the post-office purpose
    // is hidden again.
    EXPECT_EQ(form.GetSignedAmount(), -100);
    EXPECT_EQ(form.GetPurpose(), kPurposeCustomer);
}

// StoreParentValues writes what the getters compute into the form's own fields, which lets the
// form outlive its link to the invoice. It has to run while the invoice is still the parent.
TEST_F(PaymentDocumentTest, StoringFreezesTheComputedValuesAndKeepsTheFlags) {
    invoice.Owe(-k123);
    TRemittanceForm& form = Form();
    // Stored as post office but frozen as customer, because the negative balance makes the form
    // outgoing. The payment mode is not derived from the invoice, so cash must survive unchanged.
    form.SetPurpose(kPurposePostOffice);
    form.SetPaymentMode(kPaymentModeCash);
    ASSERT_TRUE(form.StoreParentValues());

    // The raw fields are read here, since the getters would still compute from the invoice and
    // pass even if nothing had been stored.
    const TPaymentDocumentData& part = *form.GetPaymentData();
    EXPECT_EQ(part.Remitter.GetText(), kPayerText);
    EXPECT_EQ(part.Recipient.GetText(), kPayeeText);
    EXPECT_EQ(part.Amount.GetValue(), k123);
    EXPECT_EQ(form.GetData()->Currency.GetValue(), 3u);
    // Freezing copies values and leaves the flags set.
    EXPECT_EQ(part.RemitterFromInvoice.GetValue(), 1);
    EXPECT_EQ(part.AmountFromInvoice.GetValue(), 1);
    const TRemittanceFormData& remittance = *form.GetRemittanceData();
    EXPECT_EQ(remittance.PaymentMode.GetValue(), kPaymentModeCash);
    EXPECT_EQ(remittance.RemitterAccount.GetText(), u"11 2222");
    EXPECT_EQ(remittance.RecipientAccount.GetText(), u"99 8888");
    EXPECT_EQ(remittance.TransactionType.GetValue(), kTransactionOutgoing);
    EXPECT_EQ(remittance.Purpose.GetValue(), kPurposeCustomer);

    // Detached, the form shows what was frozen.
    ASSERT_TRUE(invoice.GetRemittanceForms()->DeleteItem(&form));
    // The parent link is what the getters use to reach the invoice, so clearing it makes them turn
    // to the stored fields even though the flags are still 1.
    form.SetParent(nullptr);
    // Once out of the list, the form has no owner left; this pointer destroys it at the end of the
    // test.
    const std::unique_ptr<TRemittanceForm> detached(&form);
    // A balance of 0 would change the amount and direction if the form still followed the invoice,
    // so the old values below can only be the frozen ones.
    invoice.Owe(0);
    EXPECT_EQ(form.GetRemitterText(), kPayerText);
    EXPECT_EQ(form.GetAmount(), k123);
    // The sign comes from the frozen outgoing type; the amount itself was stored as an absolute
    // value.
    EXPECT_EQ(form.GetSignedAmount(), -k123);
    EXPECT_EQ(form.GetCurrency(), 3u);
}

// Without a parent there is nothing to copy. The call reports false and must not overwrite stored
// values with empty ones, even where a flag says to follow the invoice.
TEST_F(PaymentDocumentTest, StoringWithoutAnInvoiceChangesNothing) {
    TRemittanceForm loose;
    loose.SetRemitterAccount(u"1");
    loose.GetPaymentData()->RemitterFromInvoice = true;
    EXPECT_FALSE(loose.StoreParentValues());
    EXPECT_EQ(loose.GetPaymentData()->Amount.GetValue(), 0);
    EXPECT_EQ(loose.GetRemittanceData()->RemitterAccount.GetText(), u"1");

    invoice.Owe(k123);
    // A KW with a positive balance: the payee remits and the payer receives, and that swapped pair
    // is what gets stored.
    TPaymentReceipt& voucher = Voucher(kDocKW);
    ASSERT_TRUE(voucher.StoreParentValues());
    EXPECT_EQ(voucher.GetPaymentData()->Remitter.GetText(), kPayeeText);
    EXPECT_EQ(voucher.GetPaymentData()->Recipient.GetText(), kPayerText);
}

// Assigning Kind passes through a check by the owning document. A form stays a remittance whatever
// it is given; a voucher accepts KP or KW and otherwise keeps the kind it has, which is KP on a
// new one.
TEST_F(PaymentDocumentTest, KindGuardsKeepTheKindOfTheClass) {
    const struct {
        uint32_t set;
        uint32_t formKind;
        uint32_t voucherKind;
    } cases[] = {
        {StoredKind(kDocKP), StoredKind(kDocRemittance), StoredKind(kDocKP)},
        {StoredKind(kDocKW), StoredKind(kDocRemittance), StoredKind(kDocKW)},
        {StoredKind(kDocRemittance), StoredKind(kDocRemittance), StoredKind(kDocKP)},
        {StoredKind(kDocVat), StoredKind(kDocRemittance), StoredKind(kDocKP)},
        {0, StoredKind(kDocRemittance), StoredKind(kDocKP)},
    };
    for (const auto& c : cases) {
        // New objects for each row, so that a refused kind falls back to the default and not to
        // what the previous row left.
        TRemittanceForm form;
        TPaymentReceipt voucher;
        form.GetData()->Kind = c.set;
        voucher.GetData()->Kind = c.set;
        EXPECT_EQ(StoredKind(form.GetKind()), c.formKind) << c.set;
        EXPECT_EQ(StoredKind(voucher.GetKind()), c.voucherKind) << c.set;
    }
    // A KW stays a KW when given a kind that is no voucher's.
    TPaymentReceipt voucher;
    // Separates "keeps its current kind" from "falls back to KP", which the table cannot do
    // because its vouchers all start as KP.
    voucher.GetData()->Kind = StoredKind(kDocKW);
    voucher.GetData()->Kind = StoredKind(kDocRemittance);
    EXPECT_EQ(voucher.GetKind(), kDocKW);
    // The storage's copies carry whatever kind they were stored with.
    TPaymentReceipt shallow(nullptr, 0, true);
    // The constructor attaches the part to the shallow voucher under the document data link, which
    // is how GetKind finds it below.
    auto* data = new TBasicDocumentData(&shallow, kDocumentDataLink, true);
    data->Kind = StoredKind(kDocRemittance);
    EXPECT_EQ(shallow.GetKind(), kDocRemittance);
}

// CheckBlanks returns one bit for each missing value, looking at the values the voucher shows. A
// balance of 0 therefore sets three bits at once: no amount and neither party. A negative balance
// only swaps the parties, so nothing is missing.
TEST_F(PaymentDocumentTest, VoucherBlanks) {
    const struct {
        const char16_t* number;
        Money balance;
        uint32_t bits;
    } cases[] = {
        {u"KP 1", k123, 0},
        {u" ", k123, kBlankOwnNumber},
        {u"KP 1", 0, kBlankAmount | kBlankRemitter | kBlankRecipient},
        {u"KP 1", -k123, 0},
    };
    for (const auto& c : cases) {
        invoice.Owe(c.balance);
        TPaymentReceipt& voucher = Voucher(kDocKP);
        voucher.GetData()->Number = c.number;
        EXPECT_EQ(voucher.CheckBlanks(), c.bits) << c.balance;
    }
    // Stored texts are trimmed before the test.
    TPaymentReceipt loose;
    // An amount of 1 is 0.0001, which is enough not to count as missing. The remitter holds
    // nothing but white space and trims to an empty text.
    loose.GetData()->Number = u"KP 2";
    loose.SetAmount(1);
    loose.SetRemitterText(u" \r\n");
    loose.SetRecipientText(u"x");
    EXPECT_EQ(loose.CheckBlanks(), kBlankRemitter);
}

// The remitter's account is demanded only for a bank transfer to the customer; cash or the post
// office lifts that. The recipient's account is demanded regardless. The post office also lifts
// the demand for a remitter name, provided the name is truly empty.
TEST_F(PaymentDocumentTest, RemittanceFormBlanks) {
    const struct {
        const char16_t* remitter;
        const char16_t* remitterAccount;
        const char16_t* recipientAccount;
        uint32_t purpose;
        uint32_t mode;
        uint32_t bits;
    } cases[] = {
        {u"A", u"1", u"2", kPurposeCustomer, kPaymentModeTransfer, 0},
        {u"A", u"", u"2", kPurposeCustomer, kPaymentModeTransfer, kBlankRemitterAccount},
        {u"A", u"", u"2", kPurposeCustomer, kPaymentModeCash, 0},
        {u"A", u"", u"2", kPurposePostOffice, kPaymentModeTransfer, 0},
        {u"A", u"1", u"", kPurposePostOffice, kPaymentModeCash, kBlankRecipientAccount},
        {u"", u"1", u"2", kPurposeCustomer, kPaymentModeTransfer, kBlankRemitter},
        {u"", u"1", u"2", kPurposePostOffice, kPaymentModeTransfer, 0},
        // Blank but not empty: the post-office exemption compares untrimmed.
        {u"  ", u"1", u"2", kPurposePostOffice, kPaymentModeTransfer, kBlankRemitter},
        // A blank account is not an empty one.
        {u"A", u" ", u" ", kPurposeCustomer, kPaymentModeTransfer, 0},
    };
    // Many rows differ in a single column, so failures are identified by row number, counted from
    // 1.
    int row = 0;
    for (const auto& c : cases) {
        ++row;
        TRemittanceForm form;  // no number: never demanded
        // The form has no invoice, and amount and recipient are the same in each row, so those two
        // bits can never appear and the table varies only what it lists.
        form.GetPaymentData()->AmountFromInvoice = false;
        form.SetAmount(k123);
        form.SetRecipientText(u"B");
        form.SetRemitterText(c.remitter);
        form.SetRemitterAccount(c.remitterAccount);
        form.SetRecipientAccount(c.recipientAccount);
        form.SetPurpose(c.purpose);
        form.SetPaymentMode(c.mode);
        EXPECT_EQ(form.CheckBlanks(), c.bits) << "row " << row;
    }
    // An outgoing form goes to the customer whatever its purpose says.
    TRemittanceForm outgoing;
    // Post office would excuse the empty remitter and its account, but an outgoing form counts as
    // one for the customer, so both are demanded. The mode is the default transfer, which brings
    // in the account bits: five in all.
    outgoing.GetPaymentData()->AmountFromInvoice = false;
    outgoing.SetAmount(0);
    outgoing.SetTransactionType(kTransactionOutgoing);
    outgoing.SetPurpose(kPurposePostOffice);
    EXPECT_EQ(outgoing.CheckBlanks(), kBlankAmount | kBlankRemitter | kBlankRecipient |
                                          kBlankRemitterAccount | kBlankRecipientAccount);
}

}  // namespace
