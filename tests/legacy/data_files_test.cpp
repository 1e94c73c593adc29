// The earlier data files as whole containers and the earlier backup archive,
// read from the files make_legacy_fixtures.py writes from files.txt.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/file_system.h"
#include "framework/core/money.h"
#include "framework/core/stream.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_files.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_stream.h"
#include "legacy_test_support.h"
#include "support/scratch_folder.h"

namespace {

// The currency list of the fixtures' documents (złoty, euro, US dollar),
// handed to each list of documents a test reads.
class LegacyDataFilesTest : public ::testing::Test {
  protected:
    // Google Test builds a new fixture object for each test, so a substitute currency that one
    // test's documents add to the list does not reach the next test.
    void SetUp() override {
        FCurrencies.LoadFromFile(RealFileSystem(), FixturePath("currencies_fv160.dat"));
    }

    // The documents' CurrencyRecord fields point at records inside this list, so it has to outlive
    // the containers that are given its address. Containers local to a test body do end first,
    // because the fixture is destroyed after the body returns.
    TLegacy_CurrencyContainer FCurrencies;
};

// The cast is unchecked and the index is passed on as it is, so callers establish the count first.
// Tests that need a more derived class cast the result again, with dynamic_cast where the class
// itself is in question.
TLegacy_BasicDocument* DocumentAt(const TLegacy_InvoiceContainer& documents, int index) {
    return static_cast<TLegacy_BasicDocument*>(documents.GetPointer(index));
}

// Gives the serialized form as a string, so that two containers, or a container and a file on
// disk, can be compared byte for byte.
std::string Saved(const TLegacy_GlobalContainer& container) {
    TMemoryStream stream;
    container.SaveToStream(stream);
    return stream.Bytes();
}

// Joins the codes in list order with single spaces, so one comparison checks the count, the order
// and the codes together. An empty list gives an empty string.
std::string CurrencyCodes(const TLegacy_CurrencyContainer& currencies) {
    std::string codes;
    for (int i = 0; i < currencies.GetCount(); ++i)
        codes += (i > 0 ? " " : "") +
                 static_cast<TLegacy_CurrencyData*>(currencies.GetPointer(i))->ISOCode;
    return codes;
}

// The złoty comes from the container and not from the file, which is why the file's own records
// start at position 1. After loading, Version() gives the newest id whichever id the file carried.
TEST_F(LegacyDataFilesTest, CurrencyFilesPutTheBuiltInZlotyFirst) {
    // FV150QPX06 has no reserved bytes; FV160QPX07 has them (written as
    // 0xA5, so a reader that did not skip them would fail).
    for (const char* name : {"currencies_fv150.dat", "currencies_fv160.dat"}) {
        SCOPED_TRACE(name);
        TLegacy_CurrencyContainer currencies;
        currencies.LoadFromFile(RealFileSystem(), FixturePath(name));
        EXPECT_EQ(CurrencyCodes(currencies), "PLN EUR USD");
        EXPECT_EQ(currencies.Version(), "FV182VRK09");
        const auto* zloty = static_cast<TLegacy_CurrencyData*>(currencies.GetPointer(0));
        EXPECT_EQ(zloty->Name, "złoty");
        EXPECT_EQ(zloty->Sign, "zł");
        EXPECT_EQ(zloty->NameForm5up, "złotych");
        EXPECT_EQ(zloty->EnglishName, "zloty");
        EXPECT_EQ(zloty->Rate, 10000);
        const auto* usd = static_cast<TLegacy_CurrencyData*>(currencies.GetPointer(2));
        EXPECT_EQ(usd->Name, "dolar amerykański");
        EXPECT_EQ(usd->EnglishName, "US dollar");
        EXPECT_EQ(usd->Rate, 25000);
    }
}

// A failed load must not leave a half-read list behind. If the two records of the short file were
// kept after the built-in złoty, the count would be 3; the expected 15 is the whole default list.
TEST_F(LegacyDataFilesTest, FailedCurrencyLoadsLeaveTheDefaultList) {
    // A count of 3 with two records; an id outside the list; an empty stream.
    for (const char* name : {"currencies_short.dat", "currencies_bad_version.dat"}) {
        SCOPED_TRACE(name);
        TLegacy_CurrencyContainer currencies;
        EXPECT_THROW(currencies.LoadFromFile(RealFileSystem(), FixturePath(name)),
                     ELegacy_InvalidStreamFormat);
        EXPECT_EQ(currencies.GetCount(), 15);
        EXPECT_EQ(static_cast<TLegacy_CurrencyData*>(currencies.GetPointer(1))->ISOCode, "EUR");
    }
    TLegacy_CurrencyContainer currencies;
    // A stream without bytes raises here, while a 0-byte file given to LoadFromFile is accepted
    // and yields the default list. The two entry points differ on purpose in these tests, so keep
    // them apart when changing either.
    TMemoryStream empty;
    EXPECT_THROW(currencies.LoadFromStream(empty), ELegacy_InvalidStreamFormat);
    EXPECT_EQ(currencies.GetCount(), 15);
}

TEST_F(LegacyDataFilesTest, TheDefaultCurrencyList) {
    struct Row {
        const char* Name;
        const char* Sign;
        const char* ISO;
        const char* Form1;
        Money Rate;
        int32_t Denominator;
    };
    // The rows stand in list order, since row i is compared with record i and other tests reach
    // the euro and the dollar by positions 1 and 2. Adding a row means changing the count asserted
    // below and the loop bound too.
    const Row expected[] = {
        {"złoty", "zł", "PLN", "złoty", 10000, 1},
        {"euro", "€", "EUR", "euro", 36000, 1},
        {"dolar amerykański", "$", "USD", "dolar amerykański", 25000, 1},
        {"funt szterling", "", "GBP", "funt szterling", 56500, 1},
        {"frank szwajcarski", "", "CHF", "frank szwajcarski", 23000, 1},
        {"forint", "", "HUF", "forint", 15000, 100},
        {"korona czeska", "", "CZK", "korona czeska", 1500, 1},
        {"korona duńska", "", "DKK", "korona duńska", 5000, 1},
        {"korona estońska", "", "EEK", "korona estońska", 2500, 1},
        {"korona norweska", "", "NOK", "korona norweska", 5000, 1},
        {"korona szwedzka", "", "SEK", "korona szwedzka", 4000, 1},
        {"lew bułgarski", "", "BGN", "lew", 20000, 1},
        {"lit litewski", "", "LTL", "lit", 11000, 1},
        {"łat łotewski", "", "LVL", "łat", 55000, 1},
        {"lej rumuński", "", "RON", "lej", 12000, 1},
    };
    // A 0-byte currencies.dat gives the default list.
    const TScratchFolder folder("legacy_files_");
    TLegacy_CurrencyContainer currencies;
    currencies.LoadFromFile(RealFileSystem(), folder.Write("currencies.dat", ""));
    // Stops the test on a wrong count, because the loop would otherwise ask for records that are
    // not there.
    ASSERT_EQ(currencies.GetCount(), 15);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const auto* currency = static_cast<TLegacy_CurrencyData*>(currencies.GetPointer(i));
        EXPECT_EQ(currency->Name, expected[i].Name);
        EXPECT_EQ(currency->Sign, expected[i].Sign);
        EXPECT_EQ(currency->ISOCode, expected[i].ISO);
        EXPECT_EQ(currency->NameForm1, expected[i].Form1);
        // The default records carry no English name, not even the złoty, whereas the złoty put
        // before a file's records is named "zloty".
        EXPECT_EQ(currency->EnglishName, "");
        EXPECT_EQ(currency->Rate, expected[i].Rate);
        EXPECT_EQ(currency->Denominator, expected[i].Denominator);
    }
    // Polish nouns change with the number: 1 dolar, 2 dolary, 5 dolarów. Hence the separate forms
    // for one, for two to four, and for five and up.
    const auto* dollar = static_cast<TLegacy_CurrencyData*>(currencies.GetPointer(2));
    EXPECT_EQ(dollar->NameForm2to4, "dolary amerykańskie");
    EXPECT_EQ(dollar->NameForm5up, "dolarów amerykańskich");
    // The euro sign is byte 128 of the file's code page.
    EXPECT_EQ(Legacy_EncodeText(static_cast<TLegacy_CurrencyData*>(currencies.GetPointer(1))->Sign),
              "\x80");
}

// Unlike the currency list, which falls back to its defaults, these containers treat a 0-byte file
// as nothing to read and raise nothing.
TEST_F(LegacyDataFilesTest, EmptyFilesOfTheOtherKindsChangeNothing) {
    const TScratchFolder folder("legacy_files_");
    const std::string empty = folder.Write("empty.dat", "");
    TLegacy_ProductContainer products;
    products.LoadFromFile(RealFileSystem(), FixturePath("products_fv161.dat"));
    // The three products loaded just before are what makes this check tell: a load that cleared
    // the list first would leave 0.
    products.LoadFromFile(RealFileSystem(), empty);
    EXPECT_EQ(products.GetCount(), 3);
    TLegacy_CustomerContainer customers;
    customers.LoadFromFile(RealFileSystem(), empty);
    EXPECT_EQ(customers.GetCount(), 0);
    TLegacy_InvoiceContainer documents(&FCurrencies);
    documents.LoadFromFile(RealFileSystem(), empty);
    EXPECT_EQ(documents.GetCount(), 0);
}

TEST_F(LegacyDataFilesTest, ProductAndCustomerFilesOfTheirVersions) {
    TLegacy_ProductContainer products;
    products.LoadFromFile(RealFileSystem(), FixturePath("products_fv161.dat"));
    ASSERT_EQ(products.GetCount(), 3);

    TLegacy_CustomerContainer customers;
    customers.LoadFromFile(RealFileSystem(), FixturePath("customers_fv161.dat"));
    ASSERT_EQ(customers.GetCount(), 3);

    TLegacy_CustomerContainer older;
    older.LoadFromFile(RealFileSystem(), FixturePath("customers_fv120.dat"));
    ASSERT_EQ(older.GetCount(), 1);
    // Looking at a field as well as the count shows that the older record layout was read with its
    // contents in place.
    EXPECT_EQ(static_cast<TLegacy_Entity*>(older.GetPointer(0))->NIP, "526-000-12-46");
}

// The file stores links as positions in the document list, so they can be turned into pointers
// only when the documents they name exist. The test checks the resulting pointers by identity, not
// by equal contents.
TEST_F(LegacyDataFilesTest, InvoicesFileRestoresTheLinks) {
    TLegacy_InvoiceContainer documents(&FCurrencies);
    documents.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv180.dat"));
    ASSERT_EQ(documents.GetCount(), 6);
    EXPECT_EQ(documents.InvoiceCount(), 3);
    EXPECT_EQ(documents.PaymentDocumentCount(), 3);
    EXPECT_EQ(documents.Version(), "FV182VRK09");
    // Kind 2 is an invoice here; 11, 12 and 13 are the incoming voucher, the outgoing voucher and
    // the remittance form, as the links below show. That gives the three invoices and three
    // payment documents counted above.
    const std::vector<int> kinds = {2, 11, 12, 13, 2, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DocumentAt(documents, i)->DocumentType, kinds[static_cast<size_t>(i)]) << i;

    auto* invoice = static_cast<TLegacy_BasicInvoice*>(DocumentAt(documents, 0));
    auto* twin = static_cast<TLegacy_BasicInvoice*>(DocumentAt(documents, 4));
    // Both invoices name the incoming voucher: it is linked once, from the last.
    EXPECT_EQ(invoice->CashIn, nullptr);
    EXPECT_EQ(twin->CashIn, DocumentAt(documents, 1));
    EXPECT_EQ(invoice->CashOut, DocumentAt(documents, 2));
    EXPECT_EQ(invoice->Remittance, DocumentAt(documents, 3));
    // The document refers to the very record in the fixture's list, at position 1, and not to a
    // copy of it.
    EXPECT_EQ(invoice->CurrencyRecord, FCurrencies.GetPointer(1));

    // The counts follow removal and clearing.
    EXPECT_TRUE(documents.Delete(DocumentAt(documents, 5)));
    EXPECT_EQ(documents.InvoiceCount(), 2);
    EXPECT_TRUE(documents.Delete(DocumentAt(documents, 3)));
    EXPECT_EQ(documents.PaymentDocumentCount(), 2);
    // Removing a form has to clear the invoice's pointer to it, or the invoice would keep pointing
    // at a document that is gone.
    EXPECT_EQ(invoice->Remittance, nullptr);
    documents.Clear();
    EXPECT_EQ(documents.InvoiceCount() + documents.PaymentDocumentCount(), 0);
}

// Two lists of documents read side by side, as two conversions would, each
// against the currencies it was given: a code one list lacks adds its
// substitute there and nowhere else.
TEST_F(LegacyDataFilesTest, EachListOfDocumentsResolvesAgainstItsOwnCurrencies) {
    TLegacy_CurrencyContainer empty;
    // Taken before any documents are read, so that the comparison after the loads shows whether
    // reading added a substitute to this list.
    const int ours = FCurrencies.GetCount();
    TLegacy_InvoiceContainer first(&FCurrencies);
    TLegacy_InvoiceContainer second(&empty);
    first.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv180.dat"));
    second.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv180.dat"));
    // A second reading against the same list must find the same currency records again, which the
    // pointer comparison at the end of the loop checks.
    TLegacy_InvoiceContainer again(&FCurrencies);
    again.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv180.dat"));

    EXPECT_EQ(FCurrencies.GetCount(), ours);
    // This list lacked codes that the documents name, so reading them had to add at least one
    // record to it.
    EXPECT_GT(empty.GetCount(), 0);
    ASSERT_EQ(second.GetCount(), first.GetCount());
    for (int i = 0; i < first.GetCount(); ++i) {
        const TLegacy_CurrencyData* mine = DocumentAt(first, i)->CurrencyRecord;
        const TLegacy_CurrencyData* theirs = DocumentAt(second, i)->CurrencyRecord;
        ASSERT_NE(mine, nullptr) << i;
        ASSERT_NE(theirs, nullptr) << i;
        // An index of 0 or more means that the pointer belongs to that list. Together with the
        // next check it shows that neither set of documents borrowed a record from the other's
        // currencies.
        EXPECT_GE(FCurrencies.GetIndex(mine), 0) << i;
        EXPECT_GE(empty.GetIndex(theirs), 0) << i;
        EXPECT_EQ(theirs->ISOCode, mine->ISOCode) << i;
        EXPECT_EQ(DocumentAt(again, i)->CurrencyRecord, mine) << i;
    }

    // Without a list a document that names its currency cannot be read.
    TLegacy_InvoiceContainer none;
    // The exception is std::logic_error and not the stream format error, because the file is sound
    // and it is the caller who left out the list.
    EXPECT_THROW(none.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv180.dat")),
                 std::logic_error);
}

// Kinds 10 and 5 count as invoices just as kind 2 does, so all three documents are in
// InvoiceCount(). The link fields stay null after reading this earlier file.
TEST_F(LegacyDataFilesTest, OlderInvoicesFilesLinkNothing) {
    TLegacy_InvoiceContainer documents(&FCurrencies);
    documents.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv161.dat"));
    ASSERT_EQ(documents.GetCount(), 3);
    EXPECT_EQ(DocumentAt(documents, 0)->DocumentType, 2);
    EXPECT_EQ(DocumentAt(documents, 1)->DocumentType, 10);
    EXPECT_EQ(DocumentAt(documents, 2)->DocumentType, 5);
    EXPECT_EQ(documents.InvoiceCount(), 3);
    const auto* first = static_cast<TLegacy_BasicInvoice*>(DocumentAt(documents, 0));
    EXPECT_EQ(first->CashIn, nullptr);
    EXPECT_EQ(first->CashOut, nullptr);
    EXPECT_EQ(first->Remittance, nullptr);
}

TEST_F(LegacyDataFilesTest, EmbeddedRemittanceFormsBecomeStandAloneForms) {
    TLegacy_InvoiceContainer documents(&FCurrencies);
    documents.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv150.dat"));
    ASSERT_EQ(documents.GetCount(), 2);
    // Appends one form for each invoice without one, in invoice order. With two invoices at 0 and
    // 1 the forms land at 2 and 3, which is where the loop below looks for them.
    documents.TranslateRemittances();
    ASSERT_EQ(documents.GetCount(), 4);
    EXPECT_EQ(documents.PaymentDocumentCount(), 2);

    // Invoice is the position of the parent invoice. Amount matters only when AmountFromParent is
    // 0; the first row's 0 is never compared, as that form's amount is worked out from the
    // invoice.
    struct Expected {
        int Invoice;
        uint8_t AmountFromParent;
        Money Amount;
        uint8_t PaymentMode;
        uint8_t FormPurpose;
        uint8_t PrintWithParent;
        const char* Agreement;
    };
    // The first embedded amount was never set (-1.0000): the form takes the
    // invoice's amount.
    const Expected expected[] = {{0, 1, 0, 0, 1, 0, "Zapłata za fakturę"},
                                 {1, 0, 123400, 1, 0, 1, "Przelew"}};
    for (const Expected& row : expected) {
        SCOPED_TRACE(row.Invoice);
        auto* invoice = static_cast<TLegacy_BasicInvoice*>(DocumentAt(documents, row.Invoice));
        // The checked cast is deliberate: the class of the appended document is part of what is
        // tested, and a static_cast would accept a wrong one.
        auto* form = dynamic_cast<TLegacy_RemittanceForm*>(DocumentAt(documents, 2 + row.Invoice));
        ASSERT_NE(form, nullptr);
        // The link must hold in both directions, since the invoice reaches the form through
        // Remittance and the form reaches the invoice through Parent.
        EXPECT_EQ(invoice->Remittance, form);
        EXPECT_EQ(form->Parent, invoice);
        EXPECT_EQ(form->DocumentType, 13);
        EXPECT_EQ(form->AmountFromParent, row.AmountFromParent);
        // A form that follows its parent gives the payable amount without its sign. The second
        // form has AmountFromParent 0 and so gives its own 123400, whatever the invoice comes to.
        EXPECT_EQ(form->GetAmount(),
                  row.AmountFromParent == 1 ? std::abs(invoice->GetPayableAmount()) : row.Amount);
        EXPECT_EQ(form->PaymentMode, row.PaymentMode);
        EXPECT_EQ(form->FormPurpose, row.FormPurpose);
        EXPECT_EQ(form->PrintWithParent, row.PrintWithParent);
        EXPECT_EQ(form->Agreement, row.Agreement);
        EXPECT_EQ(form->IssueDate, invoice->IssueDate);
        EXPECT_EQ(form->CurrencyRecord, invoice->CurrencyRecord);
        EXPECT_EQ(form->RemitterFromParent, 1);
        EXPECT_EQ(form->RecipientFromParent, 1);
        EXPECT_EQ(form->GetRemitter(), "Jan Kowalski, Długa 7, 00-001 Warszawa");
    }
    // Guards the first row of the loop: if the invoice came to 0, a form whose amount was left at
    // 0 would pass the comparison as well.
    EXPECT_GT(
        std::abs(static_cast<TLegacy_BasicInvoice*>(DocumentAt(documents, 0))->GetPayableAmount()),
        0);
    // A second run finds every invoice with its form.
    documents.TranslateRemittances();
    EXPECT_EQ(documents.GetCount(), 4);

    // An invoice that already has a form gets none.
    TLegacy_InvoiceContainer linked(&FCurrencies);
    // Of the three invoices in this file only the one at 0 has a form, at position 3. The invoices
    // at 4 and 5 each get a new one, so the list grows from 6 to 8 and the forms stand at 6 and 7.
    linked.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv180.dat"));
    auto* invoice = static_cast<TLegacy_BasicInvoice*>(DocumentAt(linked, 0));
    TLegacy_AttachableDocument* form = invoice->Remittance;
    linked.TranslateRemittances();
    EXPECT_EQ(invoice->Remittance, form);
    ASSERT_EQ(linked.GetCount(), 8);
    EXPECT_EQ(static_cast<TLegacy_BasicInvoice*>(DocumentAt(linked, 4))->Remittance,
              DocumentAt(linked, 6));
    EXPECT_EQ(static_cast<TLegacy_BasicInvoice*>(DocumentAt(linked, 5))->Remittance,
              DocumentAt(linked, 7));
}

TEST_F(LegacyDataFilesTest, MalformedFilesRaise) {
    struct Case {
        const char* File;
        // Documents still in the container after the exception. The position faults keep both
        // records, because links are made once the records are read; a bad kind byte stops at its
        // own record, so kind 14 in the first record keeps none.
        int RecordsKept;
    };
    // A position past the last record or naming the wrong class; a voucher
    // linked to an invoice whose total is beyond money; kind bytes 0 and 14
    // (the records before the bad one stay; the links of a damaged file are
    // undone without computing anything when the container is freed).
    const Case cases[] = {{"invoices_index_far.dat", 2},
                          {"invoices_index_wrong_class.dat", 2},
                          {"invoices_total_beyond_money_twice.dat", 3},
                          {"invoices_kind_0.dat", 1},
                          {"invoices_kind_14.dat", 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.File);
        // Created anew in each pass, so that destroying a container left by a failed load is
        // exercised for each kind of damage.
        TLegacy_InvoiceContainer documents(&FCurrencies);
        EXPECT_THROW(documents.LoadFromFile(RealFileSystem(), FixturePath(test.File)),
                     ELegacy_InvalidStreamFormat);
        EXPECT_EQ(documents.GetCount(), test.RecordsKept);
    }
    // The id check belongs to product lists too: a header with an id outside the known ones is
    // refused before its records matter.
    TLegacy_ProductContainer products;
    EXPECT_THROW(products.LoadFromFile(RealFileSystem(), FixturePath("currencies_bad_version.dat")),
                 ELegacy_InvalidStreamFormat);
}

// The same files read as far as they read: every record before the damage
// is kept and the damage is placed; a link that cannot be made is left
// unmade and named, the invoice's other links made; the header of another
// structure still raises.
TEST_F(LegacyDataFilesTest, ReadableRecordsAreKeptAndTheDamageIsPlaced) {
    struct Case {
        const char* File;
        int RecordsKept;
        // Counted from 1, with 0 meaning that no record was unreadable. With one record kept
        // before the bad one this is 2; with none kept it is 1.
        int FirstUnread;
        // The number of records the header promises, which can exceed the number kept: the file
        // with kind 0 announces 2 and yields 1.
        int Announced;
        // Pairs of invoice position and target position, both counted from 0, unlike FirstUnread.
        // In {0, 9} the target lies past the two records; in {0, 1} it exists but is of the wrong
        // class.
        std::vector<std::pair<int, int>> BrokenLinks;
    };
    const Case cases[] = {
        {"invoices_index_far.dat", 2, 0, 2, {{0, 9}}},
        {"invoices_index_wrong_class.dat", 2, 0, 2, {{0, 1}}},
        // The second invoice would move the voucher off the first, whose
        // total is beyond money: neither keeps it.
        {"invoices_total_beyond_money_twice.dat", 3, 0, 3, {{2, 1}}},
        {"invoices_kind_0.dat", 1, 2, 2, {}},
        {"invoices_kind_14.dat", 0, 1, 1, {}},
        {"invoices_second_beyond_money.dat", 5, 0, 5, {{3, 9}}},
        {"invoices_fv180.dat", 6, 0, 6, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.File);
        TLegacy_InvoiceContainer documents(&FCurrencies);
        const TLegacyReadDamage damage =
            documents.LoadReadableFromFile(RealFileSystem(), FixturePath(test.File));
        EXPECT_EQ(documents.GetCount(), test.RecordsKept);
        EXPECT_EQ(damage.FirstUnread, test.FirstUnread);
        EXPECT_EQ(damage.Announced, test.Announced);
        // Reduced to pairs so that one vector comparison covers the number of broken links, their
        // order and both positions.
        std::vector<std::pair<int, int>> broken;
        for (const TLegacyBrokenLink& link : documents.BrokenLinks())
            broken.emplace_back(link.Invoice, link.Target);
        EXPECT_EQ(broken, test.BrokenLinks);
    }
    // Reading stops at the damage and does not resume after it: of three announced customers the
    // second is damaged, so one is kept and the third is not read either.
    TLegacy_CustomerContainer customers;
    const TLegacyReadDamage damage = customers.LoadReadableFromFile(
        RealFileSystem(), FixturePath("customers_second_damaged.dat"));
    EXPECT_EQ(customers.GetCount(), 1);
    EXPECT_EQ(damage.FirstUnread, 2);
    EXPECT_EQ(damage.Announced, 3);
    EXPECT_EQ(static_cast<TLegacy_Entity*>(customers.GetPointer(0))->Name, "Firma Handlowa");
    TLegacy_ProductContainer products;
    EXPECT_THROW(
        products.LoadReadableFromFile(RealFileSystem(), FixturePath("currencies_bad_version.dat")),
        ELegacy_InvalidStreamFormat);
}

TEST_F(LegacyDataFilesTest, ADamagedTotalSurfacesOnlyWhenAsked) {
    // A voucher takes its amount from an invoice whose total is beyond money:
    // asking raises, and freeing the container unlinks it without asking.
    auto documents = std::make_unique<TLegacy_InvoiceContainer>(&FCurrencies);
    // This load succeeds because linking the voucher once does not need the total. The file in
    // which two invoices claim the voucher does raise, since moving it off the first invoice asks
    // for an amount.
    documents->LoadFromFile(RealFileSystem(), FixturePath("invoices_total_beyond_money.dat"));
    ASSERT_EQ(documents->GetCount(), 2);
    auto* voucher = dynamic_cast<TLegacy_PaymentDocument*>(DocumentAt(*documents, 1));
    ASSERT_NE(voucher, nullptr);
    // The error comes from the calculation and not from the reading, hence EMathError and not the
    // stream format error.
    EXPECT_THROW(voucher->GetAmount(), EMathError);

    // A voucher freed while linked to that invoice leaves no link behind.
    auto* invoice = dynamic_cast<TLegacy_BasicInvoice*>(DocumentAt(*documents, 0));
    ASSERT_NE(invoice, nullptr);
    // This voucher is owned by the test and not by the container. Attach() links it through a
    // plain pointer and does not take it over, so the unique_ptr still decides when it is freed.
    auto outgoing = std::make_unique<TLegacy_PaymentReceipt>();
    outgoing->SetDocumentType(kLegacyCashOutKind);
    // Makes the voucher's amount depend on the total that cannot be computed, so that unlinking it
    // would raise if it asked for the amount.
    outgoing->AmountFromParent = 1;
    ASSERT_TRUE(invoice->Attach(outgoing.get()));
    // Destroying the voucher must clear the invoice's CashOut by itself; otherwise freeing the
    // container afterwards would follow a pointer to freed memory.
    outgoing.reset();
    EXPECT_EQ(invoice->CashOut, nullptr);
    // Freed explicitly as the last step under test. An exception leaving a destructor would
    // normally end the whole test program, not just fail this test.
    documents.reset();
}

// The files read are of several ages, so their own bytes are not compared with what is written.
// The check is that writing settles at once: the first output, read and written again, gives the
// same bytes.
TEST_F(LegacyDataFilesTest, WrittenFilesCarryTheNewestIdAndReadBackEqual) {
    const char* files[] = {"currencies_fv150.dat",      "currencies_fv160.dat",
                           "currencies_empty_list.dat", "products_fv161.dat",
                           "customers_fv161.dat",       "customers_fv120.dat",
                           "invoices_fv180.dat",        "invoices_fv161.dat"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string file = name;
        // Held through the base class so that the steps after the choice are the same for all
        // kinds. Both containers must be of the same kind, as the second reads what the first
        // wrote.
        std::unique_ptr<TLegacy_GlobalContainer> first;
        std::unique_ptr<TLegacy_GlobalContainer> second;
        // rfind with position 0 can match only at the start of the string, which makes this a
        // prefix test.
        if (file.rfind("currencies", 0) == 0) {
            first = std::make_unique<TLegacy_CurrencyContainer>();
            second = std::make_unique<TLegacy_CurrencyContainer>();
        } else if (file.rfind("products", 0) == 0) {
            first = std::make_unique<TLegacy_ProductContainer>();
            second = std::make_unique<TLegacy_ProductContainer>();
        } else if (file.rfind("customers", 0) == 0) {
            first = std::make_unique<TLegacy_CustomerContainer>();
            second = std::make_unique<TLegacy_CustomerContainer>();
        } else {
            first = std::make_unique<TLegacy_InvoiceContainer>(&FCurrencies);
            second = std::make_unique<TLegacy_InvoiceContainer>(&FCurrencies);
        }
        first->LoadFromFile(RealFileSystem(), FixturePath(name));
        const std::string written = Saved(*first);
        // The header takes 22 bytes: 2 for the id's length, 10 for the id, 2 for the record count
        // and 8 zero bytes. The assertion keeps the accesses below inside the string.
        ASSERT_GE(written.size(), 22u);
        // The length 2 is passed explicitly because the literal contains a zero byte, at which a
        // plain conversion to std::string would stop.
        EXPECT_EQ(written.substr(0, 12), std::string("\x0a\x00", 2) + "FV182VRK09");
        EXPECT_EQ(written.substr(14, 8), std::string(8, '\0'));
        // The built-in złoty is not written, so a currency list of 3 stores a count of 2. The
        // other containers store their full count.
        const int stored = first->GetCount() - (file.rfind("currencies", 0) == 0 ? 1 : 0);
        // The count is stored low byte first: bytes 3 and 0 give 3 + 0 * 256 = 3. The casts keep a
        // byte above 127 from turning negative where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(written[12]) |
                      (static_cast<unsigned char>(written[13]) << 8),
                  stored);
        TMemoryStream again(written);
        second->LoadFromStream(again);
        // Reading must end exactly at the end of the output. Bytes left over would mean that
        // writer and reader disagree about the layout even if the records look right.
        EXPECT_EQ(again.Position(), again.Size());
        EXPECT_EQ(second->GetCount(), first->GetCount());
        EXPECT_EQ(Saved(*second), written);
    }
}

TEST_F(LegacyDataFilesTest, LinksSurviveWritingAndCopying) {
    TLegacy_InvoiceContainer documents(&FCurrencies);
    documents.LoadFromFile(RealFileSystem(), FixturePath("invoices_fv180.dat"));
    const TScratchFolder folder("legacy_files_");
    // The path already holds other content, so the save has to replace a file and not just create
    // one; the byte comparison below would show anything left of the old text.
    const std::string path = folder.Write("invoices.dat", "an older file");
    documents.SaveToFile(RealFileSystem(), path);
    EXPECT_EQ(ReadBinaryFile(path), Saved(documents));

    TLegacy_InvoiceContainer reread(&FCurrencies);
    reread.LoadFromFile(RealFileSystem(), path);
    auto* invoice = static_cast<TLegacy_BasicInvoice*>(DocumentAt(reread, 0));
    EXPECT_EQ(invoice->CashOut, DocumentAt(reread, 2));
    EXPECT_EQ(invoice->Remittance, DocumentAt(reread, 3));
    EXPECT_EQ(static_cast<TLegacy_BasicInvoice*>(DocumentAt(reread, 4))->CashIn,
              DocumentAt(reread, 1));

    TLegacy_InvoiceContainer copy(&FCurrencies);
    // Copying has to rebuild the links between the new documents. The checks below look for
    // targets in the copy itself, since pointers carried over would lead into the source list.
    copy.Copy(reread);
    ASSERT_EQ(copy.GetCount(), 6);
    EXPECT_EQ(copy.InvoiceCount(), 3);
    auto* copied = static_cast<TLegacy_BasicInvoice*>(DocumentAt(copy, 0));
    EXPECT_NE(copied, invoice);
    EXPECT_EQ(copied->CashOut, DocumentAt(copy, 2));
    EXPECT_EQ(copied->Remittance, DocumentAt(copy, 3));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DocumentAt(copy, i)->Number, DocumentAt(reread, i)->Number);
}

TEST_F(LegacyDataFilesTest, ArchiveWithAllFourContainers) {
    TLegacy_BackupArchive archive;
    archive.LoadFromFile(RealFileSystem(), FixturePath("archive_all.bak"));
    ASSERT_NE(archive.Documents, nullptr);
    ASSERT_NE(archive.Currencies, nullptr);
    ASSERT_NE(archive.Products, nullptr);
    ASSERT_NE(archive.Customers, nullptr);
    // Exact comparison of the floating point time is sound here: .75, like the .5 used in the
    // round trip, has an exact binary representation.
    EXPECT_EQ(archive.BackupTime, 41000.75);
    EXPECT_EQ(CurrencyCodes(*archive.Currencies), "PLN EUR USD");
    EXPECT_EQ(archive.Documents->GetCount(), 6);
    EXPECT_EQ(archive.Products->GetCount(), 3);
    EXPECT_EQ(archive.Customers->GetCount(), 3);
    // The documents resolved their currencies against the archive's list.
    EXPECT_EQ(DocumentAt(*archive.Documents, 0)->CurrencyRecord, archive.Currencies->GetPointer(1));
}

TEST_F(LegacyDataFilesTest, ArchiveFlagsCountOnlyWhenOne) {
    // Documents 1 without currencies: neither is read and the products follow
    // the time directly; customers 2 counts as absent.
    TLegacy_BackupArchive archive;
    archive.LoadFromFile(RealFileSystem(), FixturePath("archive_documents_only.bak"));
    EXPECT_EQ(archive.Documents, nullptr);
    EXPECT_EQ(archive.Currencies, nullptr);
    EXPECT_EQ(archive.Customers, nullptr);
    ASSERT_NE(archive.Products, nullptr);
    // The right product count and time show that reading went on at the right place after the
    // containers that were passed over.
    EXPECT_EQ(archive.Products->GetCount(), 3);
    EXPECT_EQ(archive.BackupTime, 41001.0);

    EXPECT_THROW(archive.LoadFromFile(RealFileSystem(), FixturePath("archive_wrong_id.bak")),
                 ELegacy_InvalidStreamFormat);
    // A sound currency file on its own is still not an archive, so its header must be refused as
    // well.
    EXPECT_THROW(archive.LoadFromFile(RealFileSystem(), FixturePath("currencies_fv160.dat")),
                 ELegacy_InvalidStreamFormat);
}

TEST_F(LegacyDataFilesTest, ArchiveRoundTrip) {
    TLegacy_BackupArchive archive;
    archive.LoadFromFile(RealFileSystem(), FixturePath("archive_all.bak"));
    // Changed from the loaded value so that the check after rereading proves the field itself is
    // what gets written.
    archive.BackupTime = 45000.5;
    const TScratchFolder folder("legacy_files_");
    const std::string path = folder.Path("backup.bak");
    archive.SaveToFile(RealFileSystem(), path);
    const std::string written = ReadBinaryFile(path);
    // The first 19 bytes are a 2-byte length of 13, the 13 characters of the id and four flag
    // bytes, all 1 because the four containers are present.
    EXPECT_EQ(written.substr(0, 19),
              std::string("\x0d\x00", 2) + "FV150QPX06BCK" + std::string("\x01\x01\x01\x01", 4));

    TLegacy_BackupArchive reread;
    reread.LoadFromFile(RealFileSystem(), path);
    EXPECT_EQ(reread.BackupTime, 45000.5);
    EXPECT_EQ(reread.Documents->GetCount(), 6);
    EXPECT_EQ(CurrencyCodes(*reread.Currencies), "PLN EUR USD");
    TMemoryStream again;
    reread.SaveToStream(again);
    EXPECT_EQ(again.Bytes(), written);
}

TEST_F(LegacyDataFilesTest, RestoreHandsContainersOver) {
    TLegacy_BackupArchive archive;
    archive.LoadFromFile(RealFileSystem(), FixturePath("archive_all.bak"));
    ASSERT_NE(archive.Documents, nullptr);
    TLegacy_BackupTable target;
    // An existing container in the table is what asks for that kind to be restored. Its contents
    // do not matter, as the archive's container takes its place.
    target.Products = std::make_unique<TLegacy_ProductContainer>();
    // Remembered before the call because the archive gives the container up. Finding the same
    // address in the table shows a hand-over and not a copy.
    TLegacy_ProductContainer* archived = archive.Products.get();
    ASSERT_NE(archived, nullptr);
    archive.Restore(target);
    EXPECT_EQ(target.Products.get(), archived);
    EXPECT_EQ(archive.Products, nullptr);
    EXPECT_EQ(target.Documents, nullptr);  // the table held no documents
    // What the table did not ask for stays with the archive, so it can still be used from there.
    EXPECT_NE(archive.Documents, nullptr);
}

TEST_F(LegacyDataFilesTest, EveryCutOfAWholeFileRaises) {
    const char* files[] = {
        "currencies_fv150.dat", "currencies_fv160.dat", "products_fv161.dat",
        "customers_fv161.dat",  "invoices_fv180.dat",   "invoices_fv161.dat",
        "invoices_fv150.dat",   "archive_all.bak",      "archive_documents_only.bak"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBinaryFile(FixturePath(name));
        const bool archive = std::string(name).ends_with(".bak");
        // Runs through the lengths from 0 up to one byte short of the whole file, which itself
        // would load. Length 0 raises too, because the bytes go through LoadFromStream and not
        // through LoadFromFile.
        for (size_t length = 0; length < bytes.size(); ++length) {
            TMemoryStream stream(bytes.substr(0, length));
            if (archive) {
                // A new container for each cut keeps the remains of one failed load from affecting
                // the next. An exception of another type would fail the check too, and the
                // streamed length tells which cut it was.
                TLegacy_BackupArchive container;
                EXPECT_THROW(container.LoadFromStream(stream), ELegacy_InvalidStreamFormat)
                    << length;
            } else if (std::string(name).starts_with("currencies")) {
                TLegacy_CurrencyContainer container;
                EXPECT_THROW(container.LoadFromStream(stream), ELegacy_InvalidStreamFormat)
                    << length;
            } else if (std::string(name).starts_with("products")) {
                TLegacy_ProductContainer container;
                EXPECT_THROW(container.LoadFromStream(stream), ELegacy_InvalidStreamFormat)
                    << length;
            } else if (std::string(name).starts_with("customers")) {
                TLegacy_CustomerContainer container;
                EXPECT_THROW(container.LoadFromStream(stream), ELegacy_InvalidStreamFormat)
                    << length;
            } else {
                TLegacy_InvoiceContainer container(&FCurrencies);
                EXPECT_THROW(container.LoadFromStream(stream), ELegacy_InvalidStreamFormat)
                    << length;
            }
        }
    }
}

}  // namespace
