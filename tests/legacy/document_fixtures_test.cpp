// The documents that make_legacy_fixtures.py writes from documents.txt, read
// in the layout of their version and compared with the hand-written tables
// (their parties, terms and lines included); each valid one written back in
// the newest layout gives the generator's bytes and reads back equal, and
// each cut short at any byte raises.

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <variant>

#include "framework/core/clock.h"
#include "legacy/legacy_corrections.h"
#include "legacy/legacy_currency.h"
#include "legacy/legacy_document.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_versions.h"
#include "legacy_currency_list.h"
#include "legacy_test_support.h"

namespace {

using TValue = std::variant<std::string, long long, double>;

// The values of a record, the records it holds and its lists.
struct TView {
    // The held alternative decides how the expected text is parsed later: strings compare as they
    // stand, integers go through std::stoll and doubles through TableDouble.
    std::map<std::string, TValue> Values;
    // These pointers, like those in Lists, are borrowed from the viewed object, which must
    // therefore outlive the view and stay unchanged while the view is in use.
    std::map<std::string, const TLegacy_BasicDataObject*> Records;
    std::map<std::string, std::vector<const TLegacy_BasicDataObject*>> Lists;
};

// Turns flags, enums and integers into one type, so that a TValue made from them holds the long
// long alternative. A true flag becomes 1 and matches the table text "1".
long long Int(long long value) {
    return value;
}

void AddEntity(TView& view, const TLegacy_Entity& e) {
    // This assignment replaces the whole map, so anything added to the view's values beforehand
    // would be lost. The keys must match the field names of the table exactly.
    view.Values = {{"Name", e.Name},
                   {"NIP", e.NIP},
                   {"Address", e.Address},
                   {"Phone", e.Phone},
                   {"Account", e.Account},
                   {"REGON", e.REGON},
                   {"KRS", e.KRS},
                   {"PESEL", e.PESEL},
                   {"IdNumber", e.IdNumber},
                   {"IdIssuer", e.IdIssuer},
                   {"IdDate", e.IdDate},
                   {"Category", Int(e.Category)},
                   {"ExtraText", e.ExtraText},
                   {"Remarks", e.Remarks},
                   {"Discount", e.Discount}};
}

// Adds to the values already present, so it must run after the callers' whole-map assignments and
// not before them.
void AddQuantity(TView& view, const TLegacy_ProductQuantity& q) {
    view.Values["Quantity"] = q.Value;
    view.Values["IsDecimal"] = Int(q.IsDecimal);
}

// The head shared by invoices and payment documents. It inserts key by key, so callers can add
// their own fields before or after it, as long as they use other names.
void AddHead(TView& view, const TLegacy_BasicDocument& d) {
    auto& v = view.Values;
    v["Kind"] = Int(d.DocumentType);
    v["Number"] = d.Number;
    v["IssueDate"] = d.IssueDate;
    v["PlaceOfIssue"] = d.PlaceOfIssue;
    v["Agreement"] = d.Agreement;
    v["PrintedBy"] = Int(d.PrintedBy);
    v["Duplicate"] = Int(d.Duplicate);
    v["DuplicateDate"] = d.DuplicateDate;
    v["Remarks"] = d.Remarks;
    // A document without a currency record appears as the text "(none)", which the table must then
    // hold; the test keeps the pointer from being followed when it is null.
    v["Currency"] = d.CurrencyRecord == nullptr ? "(none)" : d.CurrencyRecord->ISOCode;
    v["RecalcBetweenCurrencies"] = Int(d.RecalcBetweenCurrencies);
    v["ExchangeRate"] = Int(d.ExchangeRate);
    v["Denominator"] = Int(d.Denominator);
    v["UndefinedRecipient"] = Int(d.UndefinedRecipient);
    v["Language"] = Int(d.Language);
}

void AddInvoiceHead(TView& view, const TLegacy_BasicInvoice& d) {
    AddHead(view, d);
    auto& v = view.Values;
    v["Territoriality"] = Int(d.Territoriality);
    v["Discount"] = d.Discount;
    v["DiscountType"] = Int(d.DiscountType);
    v["CashInIndex"] = Int(d.CashInIndex);
    v["CashOutIndex"] = Int(d.CashOutIndex);
    v["RemittanceIndex"] = Int(d.RemittanceIndex);
    // Kept as a nested record, not flattened into the values, so that Expect can replace its
    // expected content by the defaults when the layout does not store the form.
    view.Records["OldForm"] = &d.OldRemittanceForm;
}

// Builds on the invoice head and adds the parties and terms as nested records. In the table these
// fields hold the names of other records, which Expect looks up.
void AddSale(TView& view, const TLegacy_SaleDocument& d) {
    AddInvoiceHead(view, d);
    view.Records["Seller"] = &d.Seller;
    view.Records["Purchaser"] = &d.Purchaser;
    view.Records["PaymentTerms"] = &d.PaymentTerms;
    auto& v = view.Values;
    v["DateOfSale"] = d.DateOfSale;
    v["ContinuousSale"] = Int(d.ContinuousSale);
    v["SaleFlag"] = Int(d.SaleFlag);
    v["DelayedOwnershipTransfer"] = Int(d.DelayedOwnershipTransfer);
    v["SaleMode1"] = Int(d.SaleMode1);
    v["SaleMode2"] = Int(d.SaleMode2);
}

// Used for both correction invoices and correction notes; what differs between the two is added by
// their branches in ViewOf.
void AddCorrection(TView& view, const TLegacy_CrtDocument& d) {
    AddInvoiceHead(view, d);
    view.Records["CorrectedSeller"] = &d.CorrectedSeller;
    view.Records["CorrectedPurchaser"] = &d.CorrectedPurchaser;
    view.Values["CorrectedNumber"] = d.CorrectedNumber;
    view.Values["CorrectedIssueDate"] = d.CorrectedIssueDate;
    view.Values["CorrectedSaleDate"] = d.CorrectedSaleDate;
    view.Values["CorrectedContinuousSale"] = Int(d.CorrectedContinuousSale);
}

// Collects the list's elements as base pointers, in list order, because Expect pairs them by
// position with the names in the table. The list keeps ownership, and an empty list gives an empty
// vector.
template <class TList>
std::vector<const TLegacy_BasicDataObject*> Items(const TList& list) {
    std::vector<const TLegacy_BasicDataObject*> items;
    for (int i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetPointer(i));
    return items;
}

void AddSimpleLine(TView& view, const TLegacy_SimplifiedDocumentRecord& r) {
    // Replaces the values map, so the quantity fields and, for a margin line, Symbol and TaxRate
    // have to be added after this.
    view.Values = {
        {"Name", r.Name}, {"Unit", r.Unit}, {"Price", Int(r.Price)}, {"Discount", r.Discount}};
    AddQuantity(view, r.Quantity);
}

// Picks the fields by the run-time class, and the first cast that succeeds wins. A derived class
// must therefore be tested ahead of its base, or its extra fields would be left out. A new record
// class needs a branch here, and its field names have to agree with the table.
TView ViewOf(const TLegacy_BasicDataObject& record) {
    TView view;
    if (const auto* e = dynamic_cast<const TLegacy_Entity*>(&record)) {
        AddEntity(view, *e);
    } else if (const auto* t = dynamic_cast<const TLegacy_PaymentTerms*>(&record)) {
        view.Values = {{"PaymentType", Int(t->PaymentType)},
                       {"PaymentDate", t->PaymentDate},
                       {"TermKind", Int(t->TermKind)},
                       {"TermCount", Int(t->TermCount)}};
    } else if (const auto* f = dynamic_cast<const TLegacy_OldRemittanceForm*>(&record)) {
        view.Values = {{"Amount", Int(f->Amount)},
                       {"Title", f->Title},
                       {"PaymentMode", Int(f->PaymentMode)},
                       {"FormPurpose", Int(f->FormPurpose)},
                       {"PrintWithParent", Int(f->PrintWithParent)}};
    } else if (const auto* l = dynamic_cast<const TLegacy_RegInvoiceRecord*>(&record)) {
        view.Values = {{"Name", l->Name},
                       {"Symbol", l->Symbol},
                       {"Unit", l->Unit},
                       {"NetPrice", Int(l->NetPrice)},
                       {"GrossPrice", Int(l->GrossPrice)},
                       {"TaxRate", l->TaxRate},
                       {"CalculationBase", Int(static_cast<int>(l->CalculationBase))},
                       {"Discount", l->Discount}};
        AddQuantity(view, l->Quantity);
    } else if (const auto* m = dynamic_cast<const TLegacy_MrgInvoiceRecord*>(&record)) {
        AddSimpleLine(view, *m);
        view.Values["Symbol"] = m->Symbol;
        view.Values["TaxRate"] = m->TaxRate;
    } else if (const auto* s = dynamic_cast<const TLegacy_SimplifiedDocumentRecord*>(&record)) {
        AddSimpleLine(view, *s);
    } else if (const auto* c = dynamic_cast<const TLegacy_CrtSubrecord*>(&record)) {
        view.Values = {{"Unit", c->Unit},
                       {"CalculationBase", Int(static_cast<int>(c->CalculationBase))},
                       {"NetPrice", Int(c->NetPrice)},
                       {"GrossPrice", Int(c->GrossPrice)},
                       {"TaxRate", c->TaxRate},
                       {"NetValue", Int(c->NetValue)},
                       {"TaxAmount", Int(c->TaxAmount)},
                       {"GrossValue", Int(c->GrossValue)},
                       {"Discount", c->Discount}};
        AddQuantity(view, c->Quantity);
    } else if (const auto* line = dynamic_cast<const TLegacy_CrtInvoiceRecord*>(&record)) {
        view.Values = {{"Name", line->Name}, {"Title", line->Title}};
        // Only the addresses are stored here; Expect calls ViewOf again for each side, so the two
        // halves are compared against their own table records.
        view.Records = {{"Before", &line->Before}, {"After", &line->After}};
    } else if (const auto* rr = dynamic_cast<const TLegacy_RRInvoice*>(&record)) {
        AddSale(view, *rr);
        view.Lists["Items"] = Items(rr->Records);
        view.Values["CompensateFund"] = Int(rr->CompensateFund);
        view.Values["Fund"] = Int(rr->Fund);
        view.Values["FundCompensationMethod"] = Int(rr->FundCompensationMethod);
        view.Values["FundNetPercent"] = rr->FundNetPercent;
        view.Values["FundPerUnitRate"] = Int(rr->FundPerUnitRate);
        view.Values["ApproximateFundAmount"] = Int(rr->ApproximateFundAmount);
    } else if (const auto* inv = dynamic_cast<const TLegacy_RegularInvoice*>(&record)) {
        AddSale(view, *inv);
        view.Lists["Items"] = Items(inv->Records);
    } else if (const auto* report = dynamic_cast<const TLegacy_DailyReport*>(&record)) {
        AddInvoiceHead(view, *report);
        view.Values["ReportDate"] = report->ReportDate;
        view.Values["ReportMode"] = Int(report->ReportMode);
        view.Records["Seller"] = &report->Seller;
        view.Lists["Items"] = Items(report->Records);
    } else if (const auto* margin = dynamic_cast<const TLegacy_MarginInvoice*>(&record)) {
        AddSale(view, *margin);
        view.Lists["Items"] = Items(margin->Records);
        view.Values["MarginFlag"] = Int(margin->MarginFlag);
    } else if (const auto* receipt = dynamic_cast<const TLegacy_Receipt*>(&record)) {
        AddSale(view, *receipt);
        view.Lists["Items"] = Items(receipt->Records);
    } else if (const auto* crt = dynamic_cast<const TLegacy_CrtInvoice*>(&record)) {
        AddCorrection(view, *crt);
        view.Values["CorrectionText"] = crt->CorrectionText;
        view.Lists["Items"] = Items(crt->Records);
    } else if (const auto* note = dynamic_cast<const TLegacy_CrtNote*>(&record)) {
        AddCorrection(view, *note);
        view.Records["Drawer"] = &note->Drawer;
        view.Records["Customer"] = &note->Customer;
        view.Values["IncorrectData"] = note->IncorrectData;
        view.Values["CorrectedData"] = note->CorrectedData;
    } else if (const auto* pay = dynamic_cast<const TLegacy_PaymentDocument*>(&record)) {
        AddHead(view, *pay);
        auto& v = view.Values;
        v["PrintWithParent"] = Int(pay->PrintWithParent);
        v["Remitter"] = pay->Remitter;
        v["RemitterFromParent"] = Int(pay->RemitterFromParent);
        v["Recipient"] = pay->Recipient;
        v["RecipientFromParent"] = Int(pay->RecipientFromParent);
        v["Amount"] = Int(pay->Amount);
        v["AmountFromParent"] = Int(pay->AmountFromParent);
        // A remittance form is viewed as a payment document plus these five fields, so other
        // payment documents leave this block out and their table entries must not list them.
        if (const auto* form = dynamic_cast<const TLegacy_RemittanceForm*>(pay)) {
            v["PaymentMode"] = Int(form->PaymentMode);
            v["RemittersAccount"] = form->RemittersAccount;
            v["RecipientsAccount"] = form->RecipientsAccount;
            v["TransactionType"] = Int(form->TransactionType);
            v["FormPurpose"] = Int(form->FormPurpose);
        }
    } else {
        // A non-fatal failure: the empty view is still returned, so Expect will usually report a
        // difference in the number of fields as well.
        ADD_FAILURE() << "no view of this record class";
    }
    return view;
}

// Reads either a plain decimal or "bits:" followed by the hexadecimal pattern of the double, which
// lets the table state a value exactly. For example, "bits:3FF0000000000000" gives 1.0, as does
// "1". Text without a number at its start gives 0.0.
double TableDouble(const std::string& text) {
    if (text.rfind("bits:", 0) == 0)
        return std::bit_cast<double>(std::strtoull(text.c_str() + 5, nullptr, 16));
    return std::strtod(text.c_str(), nullptr);
}

// Splits at commas, strips spaces from both ends and drops empty parts: "a, b,,c" gives a, b and
// c, and an empty text gives no names. Order and repeated names are kept.
std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> names;
    std::stringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
        // For a part made of spaces only, the search returns npos and this erases everything; the
        // next line then gets npos + 1, which is 0, and leaves the empty string as it is.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

// Holds the expected records by name and walks them next to the loaded objects. A document's table
// entry refers to its parties, terms and lines by name, so one entry can lead to a whole tree of
// comparisons.
class LegacyDocumentFixtures : public TLegacyLanguageTest {
  protected:
    void SetUp() override {
        TLegacyLanguageTest::SetUp();
        // Indexed by name because entries refer to each other by name. If two records share a
        // name, the later one replaces the earlier.
        for (const TExpectedRecord& record : ReadExpectedRecords("documents.txt"))
            FRecords[record.Name] = record;
        // A fatal failure in SetUp keeps the test body from running, so the loops below can't pass
        // merely because there was nothing to loop over.
        ASSERT_FALSE(FRecords.empty());
    }

    // Separates top-level documents from the parties, terms and lines kept in the same map, which
    // are reached only through the documents naming them. A document class not listed here is
    // skipped by both tests.
    static bool IsDocument(const std::string& cls) {
        return cls == "regular-invoice" || cls == "rr-invoice" || cls == "daily-report" ||
               cls == "margin-invoice" || cls == "receipt" || cls == "crt-invoice" ||
               cls == "crt-note" || cls == "cash-voucher" || cls == "remittance-form";
    }

    // Every value, record and list of `record` as the table `fields` says;
    // `withoutOldForm`: the embedded form was not stored and is the default.
    void Expect(const TLegacy_BasicDataObject& record,
                const std::map<std::string, std::string>& fields, const std::string& name,
                bool withoutOldForm) {
        const TView view = ViewOf(record);
        // The loops below start from the view, so they would not notice a table field that the
        // view lacks. Comparing the totals covers that direction.
        EXPECT_EQ(view.Values.size() + view.Records.size() + view.Lists.size(), fields.size())
            << name << ": the table and the record differ in their fields";
        for (const auto& [field, value] : view.Values) {
            const auto found = fields.find(field);
            if (found == fields.end()) {
                ADD_FAILURE() << name << ": the table lacks " << field;
                continue;
            }
            // The comparison is exact in all three cases, doubles included. Integer text is
            // parsed, so "007" would match the number 7 but not the string "7".
            if (const auto* text = std::get_if<std::string>(&value))
                EXPECT_EQ(*text, found->second) << name << "." << field;
            else if (const auto* number = std::get_if<long long>(&value))
                EXPECT_EQ(*number, std::stoll(found->second)) << name << "." << field;
            else
                EXPECT_EQ(std::get<double>(value), TableDouble(found->second))
                    << name << "." << field;
        }
        for (const auto& [field, child] : view.Records) {
            // A field absent from the table gives an empty name, which then fails at the lookup
            // assertion instead of throwing from at().
            std::string childName = fields.count(field) != 0 ? fields.at(field) : "";
            if (field == "OldForm" && withoutOldForm)
                childName = "-";
            // A "-" in the table, or a form that was not stored, means default content. The
            // expected table is then made from a freshly constructed form through the same ViewOf,
            // so the defaults are not written out twice.
            if (childName == "-") {
                const TLegacy_OldRemittanceForm defaults;
                Expect(*child, ViewTable(defaults), name + "." + field, false);
            } else {
                // Ends only this call of Expect; a caller further up goes on with its remaining
                // fields.
                ASSERT_EQ(FRecords.count(childName), 1u) << name << "." << field;
                // The flag is passed down unchanged, so that it holds for the whole tree under the
                // document.
                Expect(*child, FRecords.at(childName).Fields, name + "." + field, withoutOldForm);
            }
        }
        for (const auto& [field, items] : view.Lists) {
            const std::vector<std::string> names = Names(fields.at(field));
            // Must be fatal, since the loop indexes names by the positions of items.
            ASSERT_EQ(items.size(), names.size()) << name << "." << field;
            for (size_t i = 0; i < items.size(); ++i)
                Expect(*items[i], FRecords.at(names[i]).Fields, name + "." + names[i],
                       withoutOldForm);
        }
    }

    // The values of a record as table texts.
    static std::map<std::string, std::string> ViewTable(const TLegacy_BasicDataObject& record) {
        // Doubles, nested records and lists are left out. That suits the old remittance form,
        // whose view has only texts and integers; for a record with other fields the count check
        // in Expect would fail.
        std::map<std::string, std::string> table;
        for (const auto& [field, value] : ViewOf(record).Values) {
            if (const auto* text = std::get_if<std::string>(&value))
                table[field] = *text;
            else if (const auto* number = std::get_if<long long>(&value))
                table[field] = std::to_string(*number);
        }
        return table;
    }

    // The kind byte, then the document of that kind.
    std::unique_ptr<TLegacy_BasicDocument> Read(TMemoryStream& stream, const std::string& version) {
        // The kind byte is consumed here, so the document's own loading starts right after it. If
        // no document is created for the kind, nothing more is read and the caller gets null.
        std::unique_ptr<TLegacy_BasicDocument> document =
            Legacy_CreateDocument(Legacy_ReadByte(stream));
        if (document != nullptr) {
            // Set before loading, so that the list is already in place while the document is being
            // read. It belongs to the fixture and so outlives the documents, which are local to
            // the tests.
            document->CurrencyList = &FCurrencies;
            document->LoadFromStream(stream, version);
        }
        return document;
    }

    TTestCurrencyList FCurrencies;
    std::map<std::string, TExpectedRecord> FRecords;
};

TEST_F(LegacyDocumentFixtures, EachDocumentReadsAsTheTableSaysAndWritesTheNewestLayout) {
    int documents = 0;
    for (const auto& [name, expected] : FRecords) {
        if (!IsDocument(expected.Class))
            continue;
        // Counted before the check for invalid entries, so those count towards the minimum at the
        // end too.
        ++documents;
        SCOPED_TRACE(name);
        const std::string bytes = ReadBinaryFile(FixturePath(name + ".rec"));
        TMemoryStream stream(bytes);
        // An invalid entry is only expected to raise while being read; its fields are not
        // compared, and no newest-layout file is opened for it.
        if (expected.Invalid) {
            EXPECT_THROW(Read(stream, expected.Version), ELegacy_InvalidStreamFormat);
            continue;
        }
        std::unique_ptr<TLegacy_BasicDocument> document = Read(stream, expected.Version);
        ASSERT_NE(document, nullptr);
        // Equal fields alone would not show that loading stopped too early, so the stream must
        // also be used up.
        EXPECT_TRUE(Legacy_AtEnd(stream)) << "bytes left over";
        Expect(*document, expected.Fields, name, false);

        const std::string newest = ReadBinaryFile(FixturePath(name + ".newest"));
        TMemoryStream written;
        document->SaveToStream(written);
        // The expected file begins with the kind byte, as the reading below relies on, so
        // SaveToStream has to write that byte itself.
        EXPECT_EQ(written.Bytes(), newest);

        // Reads the generator's file, not the bytes just written, so a difference in writing does
        // not disturb this second check.
        TMemoryStream again(newest);
        std::unique_ptr<TLegacy_BasicDocument> reread =
            Read(again, std::string(kLegacyNewestVersion));
        ASSERT_NE(reread, nullptr);
        EXPECT_TRUE(Legacy_AtEnd(again));
        // The newest layout does not carry the embedded form, so OldForm is compared with the
        // defaults here even if the table names a record for it.
        Expect(*reread, expected.Fields, name + " (newest)", true);
    }
    // Guards against the loop passing because the table shrank or its class names stopped matching
    // IsDocument.
    EXPECT_GE(documents, 30);
}

TEST_F(LegacyDocumentFixtures, EveryDocumentCutShortRaises) {
    for (const auto& [name, expected] : FRecords) {
        // Invalid entries raise even at full length, so cutting them short would prove nothing.
        if (!IsDocument(expected.Class) || expected.Invalid)
            continue;
        for (const auto& [file, version] :
             {std::pair<std::string, std::string>{name + ".rec", expected.Version},
              {name + ".newest", std::string(kLegacyNewestVersion)}}) {
            const std::string bytes = ReadBinaryFile(FixturePath(file));
            // Runs from the empty stream, where reading the kind byte must already raise, up to
            // one byte short of the full length. The full length is left out because it reads
            // successfully. Each file is read once per byte, so large fixtures make this test
            // slow.
            for (size_t cut = 0; cut < bytes.size(); ++cut) {
                TMemoryStream stream(bytes.substr(0, cut));
                EXPECT_THROW(Read(stream, version), ELegacy_InvalidStreamFormat)
                    << file << " cut at " << cut;
            }
        }
    }
}

}  // namespace
