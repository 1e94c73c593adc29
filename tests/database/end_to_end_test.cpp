// Business objects through DatabaseClient() and the real request server over
// the real storage: a customer and an invoice with lines are created, loaded
// back equal, changed, listed by a catalogue query and deleted.
//
// The invoice here is a small test class (type 15) with the real document
// data part (with its issuer and recipient) and a list of lines (type 14)
// that loads through the catalogue's kind 6.

#include <gtest/gtest.h>

#include "app_server_fixture.h"
#include "database/query_catalogue.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "framework/objects/object_list.h"
#include "framework/objects/select_query.h"
#include "framework/objects/typed_properties.h"
#include "support/scoped_class_registrations.h"

namespace {

using Network::EDatabaseError;

constexpr int32_t kLinesKind = 6;
constexpr int32_t kInvoicesKind = 900;  // a test listing: number and line count
constexpr int32_t kCustomersKind = 901;
constexpr int32_t kOwnerColumn = 212;

class TTestLine : public TBasicDataObject {
  public:
    TTestLine() : TBasicDataObject(ObjectType::kRegInvoiceRecord) {}
    TUnsignedIntegerProperty Owner{this, 0, kOwnerColumn};
    TVarcharProperty Product{this, u"", 3932};
    TDoubleProperty Quantity{this, 0.0, 3933};
};

class TTestInvoice : public TBasicDataObject {
  public:
    explicit TTestInvoice(bool noParts = false) : TBasicDataObject(ObjectType::kRegularInvoice) {
        if (noParts)
            return;
        Data = new TBasicDocumentData(this, kDocumentDataLink);
        Lines = new TBasicObjectList(ObjectType::kRegInvoiceRecord, this, kOwnerColumn);
        Lines->GetSelectQuery()->SetQuery(kLinesKind);
    }
    TUnsignedIntegerProperty DataLink{this, 0, kDocumentDataLink};
    TTextProperty Note{this, u"", 3941};
    TBasicDocumentData* Data = nullptr;
    TBasicObjectList* Lines = nullptr;

    TTestLine& Line(int32_t i) const { return static_cast<TTestLine&>(*Lines->GetItem(i)); }
};

// Every property value of the object and of its parts, depth first.
std::vector<std::pair<int32_t, WideString>> Values(const TBasicDataObject& object) {
    std::vector<TBasicDataObject::TDBField> fields;
    object.GetFieldValues(fields);
    std::vector<std::pair<int32_t, WideString>> values;
    for (const auto& field : fields)
        values.emplace_back(field.Column, field.Value);
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        if (object.GetChildAt(i)->IsObjectList())
            continue;
        for (auto& value : Values(*object.GetChildAt(i)))
            values.push_back(std::move(value));
    }
    return values;
}

class EndToEndTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        classes.Register(ObjectType::kRegularInvoice,
                         [](bool noParts) { return std::make_unique<TTestInvoice>(noParts); });
        classes.Register(ObjectType::kRegInvoiceRecord,
                         [](bool) { return std::make_unique<TTestLine>(); });
        kinds.emplace_back(kInvoicesKind, storage->SetQueryKind(kInvoicesKind, ListInvoices));
        kinds.emplace_back(kCustomersKind, storage->SetQueryKind(kCustomersKind, ListCustomers));
    }
    void TearDown() override {
        for (auto& [kind, previous] : kinds)
            storage->SetQueryKind(kind, std::move(previous));
    }

    // Invoices through the shared document walk; those without lines are
    // left out, and parameter 0 names a number to skip before loading.
    static void ListInvoices(Dbstorage::TDBStorage& s, TQueryRequest& request) {
        s.AddColumn(request, 151, Dbstorage::ColumnType::kUnsigned, u"");
        s.AddColumn(request, 93, Dbstorage::ColumnType::kShortText,
                    Dbstorage::ColumnCaption("BASICDOCUMENTDATA_SERIAL_NO"));
        s.AddColumn(request, 3940, Dbstorage::ColumnType::kInteger, u"Lines");
        const std::string skipped = request.Params.empty() ? "" : request.Params[0];
        Dbstorage::TDocumentWalk walk;
        walk.StoreType = ObjectType::kRegularInvoice;
        walk.NewDocument = [] { return std::make_unique<TTestInvoice>(); };
        walk.HeadPasses = [&](const TBasicDataObject& head) {
            return head.GetProperty(3941)->GetUTF8Text() != skipped;
        };
        walk.Accepts = [](const TBasicDataObject& document) {
            return static_cast<const TTestInvoice&>(document).Lines->GetCount() > 0;
        };
        walk.AppendRows = [&](const TBasicDataObject& document) {
            const auto& invoice = static_cast<const TTestInvoice&>(document);
            request.ValueList.push_back(std::to_string(invoice.Id));
            request.ValueList.push_back(invoice.Data->Number.GetUTF8Text());
            request.ValueList.push_back(std::to_string(invoice.Lines->GetCount()));
        };
        Dbstorage::WalkDocuments(s, walk);
    }
    static void ListCustomers(Dbstorage::TDBStorage& s, TQueryRequest& request) {
        s.AddColumn(request, 421, Dbstorage::ColumnType::kUnsigned, u"");
        s.AddColumn(request, 422, Dbstorage::ColumnType::kLongText,
                    Dbstorage::ColumnCaption("CUSTOMER_NAME"));
        for (const TBasicDataObject* customer : s.GetStore(ObjectType::kCustomer)->Objects()) {
            request.ValueList.push_back(std::to_string(customer->Id));
            request.ValueList.push_back(customer->GetProperty(422)->GetUTF8Text());
        }
    }

    static std::vector<Lines> Rows(int32_t kind, const Lines& conditions = {}) {
        TSelectQuery query;
        query.SetQuery(kind);
        query.SetConditions(&conditions);
        query.Run();
        std::vector<Lines> rows;
        for (int32_t r = 0; r < query.Result->GetRecordCount(); ++r) {
            Lines& row = rows.emplace_back();
            for (int32_t c = 0; c < query.Result->GetColumnCount(); ++c)
                row.push_back(UnicodeToUTF8_2(query.Result->GetRecord(r)->GetField(c)->Value));
        }
        return rows;
    }

    TScopedClassRegistrations classes;
    std::vector<std::pair<int32_t, Dbstorage::TQueryKind>> kinds;
};

TEST_F(EndToEndTest, ACustomerIsCreatedLoadedSavedListedAndDeleted) {
    TCustomer customer;
    customer.Name = u"Przedsiębiorstwo \"Żuraw\" & Co";
    customer.Address = u"ul. Długa 5\r\n00-001 Warszawa";
    customer.VatId = u"5260250274";
    customer.Discount = 0.05;
    const uint32_t id = customer.CreateWithChildren(std::nullopt, 0);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(storage->Count(ObjectType::kCustomersDirItem), 1);

    TCustomer loaded;
    loaded.Id = id;
    loaded.Load(0);
    EXPECT_EQ(Values(loaded), Values(customer));

    loaded.Phone = u"+48 22 123 45 67";
    loaded.ChangedColumns.Include(425);
    loaded.SaveWithChildren(false, std::nullopt);
    TCustomer again;
    again.Id = id;
    again.Load(0);
    EXPECT_EQ(Values(again), Values(loaded));
    EXPECT_EQ(Rows(kCustomersKind), (std::vector<Lines>{{"1", "Przedsiębiorstwo \"Żuraw\" & Co"}}));

    // Refused as a duplicate of itself under another name: the VAT number.
    TCustomer twin;
    twin.Name = u"Inna nazwa";
    twin.VatId = u"5260250274";
    EXPECT_THROW(twin.CreateWithChildren(TDuplicateCheck{1, 1}, 0), EDatabaseError);
    EXPECT_EQ(DatabaseClient()->LastError(), 23);

    again.Delete();
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 0);
    try {
        again.Load(0);
        ADD_FAILURE() << "a deleted customer loaded";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Object does not exist.");
    }
}

TEST_F(EndToEndTest, AnInvoiceWithLinesIsCreatedLoadedListedAndDeletedWithItsParts) {
    TTestInvoice invoice;
    invoice.Note = u"first";
    invoice.Data->Number = u"FV 7/2024";
    invoice.Data->GetRecipient()->Name = u"Odbiorca";
    for (const char16_t* product : {u"krzesło", u"stół"}) {
        auto& line = static_cast<TTestLine&>(*invoice.Lines->AddNew());
        line.IsNew = true;
        line.Product = product;
        line.Quantity = 2.5;
    }
    const uint32_t id = invoice.CreateWithChildren(std::nullopt, std::nullopt);
    EXPECT_EQ(storage->Count(ObjectType::kBasicDocumentData), 1);
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 2);  // issuer and recipient
    EXPECT_EQ(storage->Count(ObjectType::kRegInvoiceRecord), 2);

    TTestInvoice loaded;
    loaded.Id = id;
    loaded.Load(0);
    EXPECT_EQ(Values(loaded), Values(invoice));
    ASSERT_EQ(loaded.Lines->GetCount(), 2);
    EXPECT_EQ(loaded.Line(1).Product.GetText(), u"stół");
    EXPECT_EQ(loaded.Line(1).Quantity.GetValue(), 2.5);
    EXPECT_EQ(loaded.Line(1).Owner.GetValue(), id);

    // A second invoice without lines, and one skipped before it is loaded.
    TTestInvoice empty;
    empty.Data->Number = u"FV 8/2024";
    empty.CreateWithChildren(std::nullopt, std::nullopt);
    TTestInvoice skipped;
    skipped.Note = u"skip";
    skipped.Data->Number = u"FV 9/2024";
    skipped.Lines->AddNew()->IsNew = true;
    skipped.CreateWithChildren(std::nullopt, std::nullopt);
    EXPECT_EQ(Rows(kInvoicesKind, {"skip"}), (std::vector<Lines>{{"1", "FV 7/2024", "2"}}));

    loaded.Delete();
    EXPECT_FALSE(storage->Exists(ObjectType::kRegularInvoice, id));
    EXPECT_EQ(storage->Count(ObjectType::kBasicDocumentData), 2);
    EXPECT_EQ(storage->Count(ObjectType::kCustomer), 4);
    EXPECT_EQ(storage->Count(ObjectType::kRegInvoiceRecord), 1);
    EXPECT_EQ(Rows(kInvoicesKind), (std::vector<Lines>{{"3", "FV 9/2024", "1"}}));
}

TEST_F(EndToEndTest, KindsRunInsideOtherKindsAndUnknownKindsFail) {
    TCustomer customer;
    customer.Name = u"Gamma";
    customer.CreateWithChildren(std::nullopt, std::nullopt);
    // A kind that runs the customers kind in the middle of its own rows.
    const Dbstorage::TQueryKind previous =
        storage->SetQueryKind(902, [](Dbstorage::TDBStorage& s, TQueryRequest& request) {
            s.AddColumn(request, 1, Dbstorage::ColumnType::kShortText, u"");
            request.ValueList.push_back("before");
            request.ValueList.push_back(Rows(kCustomersKind).at(0).at(1));
        });
    EXPECT_EQ(Rows(902), (std::vector<Lines>{{"before"}, {"Gamma"}}));
    storage->SetQueryKind(902, previous);
    EXPECT_THROW(Rows(902), EDatabaseError);
}

}  // namespace
