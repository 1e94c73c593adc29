// The typed item list template over a payment-like element class: its query
// kind, loading for an owner, and the typed access to its elements.

#include "framework/objects/items_list.h"
#include "framework/network/database_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_test_objects.h"

namespace {

using Lines = std::vector<std::string>;

// Field 1192 links a payment to its document. The amount is kept in ten-thousandths, so 12345
// stands for 1.2345.
class TTestPayment : public TBasicDataObject {
  public:
    TTestPayment() : TBasicDataObject(ObjectType::kPayment) {}
    TUnsignedIntegerProperty Document{this, 0, 1192};
    TCurrencyProperty Amount{this, 0, 1193};
};

// Another class that carries the payment type code.
class TOtherPayment : public TBasicDataObject {
  public:
    TOtherPayment() : TBasicDataObject(ObjectType::kPayment) {}
    TUnsignedIntegerProperty Document{this, 0, 1192};
};

using TTestPaymentsList = TItemsListBase<TTestPayment, ObjectType::kPayment, 51>;

// The part of a document that holds the payments.
class TTestInvoiceData : public TBasicDataObject {
  public:
    TTestInvoiceData() : TBasicDataObject(ObjectType::kBasicInvoiceData) {
        // The list is handed its owner as parent and the field that links elements to it. The
        // parent frees it, so the plain pointer needs no delete.
        Payments = new TTestPaymentsList(this, 1192);
    }
    TTestPaymentsList* Payments;
};

class ItemsListTest : public ::testing::Test {
  protected:
    // Stores payments 3 and 8 for document 7, with amounts equal to their ids, and a query table
    // that lists the same two ids.
    ItemsListTest() {
        server.Tables[51] = IdTable({"3", "8"}, "1191");
        for (uint32_t id : {3u, 8u}) {
            auto payment = std::make_unique<TTestPayment>();
            payment->Id = id;
            payment->Document = 7;
            payment->Amount = id * 10000;
            server.Stored[{ObjectType::kPayment, id}] = std::move(payment);
        }
    }

    TClassRegistered payments{ObjectType::kPayment,
                              [](bool) { return std::make_unique<TTestPayment>(); }};
    TInProcessServer server;
    // What the test's objects post through: the test's server answers.
    Network::TDatabaseClient client{&server};
};

TEST_F(ItemsListTest, LoadsTheOwnersElementsThroughItsQueryKind) {
    TTestInvoiceData data;
    data.Id = 7;
    EXPECT_EQ(data.Payments->TypeId, 46);
    EXPECT_EQ(data.Payments->GetSelectQuery()->QueryId, 51);
    EXPECT_EQ(data.Payments->LinkColumn, 1192);

    data.Payments->LoadFrom(server, 0);
    ASSERT_EQ(server.Queries.size(), 1u);
    EXPECT_EQ(server.Queries[0].Kind, 51);
    // The parameters are the owner's id and its type code: 7 was set above, and 8 is the code the
    // owner sends when it is created.
    EXPECT_EQ(server.Queries[0].Params, (Lines{"7", "8"}));
    ASSERT_EQ(data.Payments->GetCount(), 2);
    EXPECT_EQ(data.Payments->TypedItem(1)->Amount.GetUTF8Text(), "8");
    EXPECT_EQ(data.Payments->TypedFindById(3), data.Payments->GetItem(0));
    EXPECT_EQ(data.Payments->TypedFindById(5), nullptr);
    // A position past the end gives null, just as an unknown id does.
    EXPECT_EQ(data.Payments->TypedItem(2), nullptr);
}

TEST_F(ItemsListTest, TypedAccessSkipsDeletedElementsAndPlacesNewOnes) {
    TTestInvoiceData data;
    data.Id = 7;
    data.Payments->LoadFrom(server, 0);
    // Payment 3 is stored, so it is flagged and keeps its place in the list. Active position 0
    // therefore falls on payment 8.
    data.Payments->Remove(data.Payments->GetItem(0));
    EXPECT_EQ(data.Payments->TypedActiveItem(0)->Id, 8u);
    EXPECT_EQ(data.Payments->TypedActiveItem(1), nullptr);

    // Plain positions count the deleted payment. The list ends as first, second, 3 (deleted), 8,
    // last, so last is at index 4 but is active element 3.
    TTestPayment* first = data.Payments->TypedInsertNew(0);
    TTestPayment* last = data.Payments->TypedAddNew();
    TTestPayment* second = data.Payments->TypedInsertNew(1);
    ASSERT_TRUE(first && last && second);
    EXPECT_EQ(data.Payments->IndexOfItem(first), 0);
    EXPECT_EQ(data.Payments->IndexOfItem(second), 1);
    EXPECT_EQ(data.Payments->IndexOfItem(last), 4);
    EXPECT_EQ(data.Payments->TypedActiveItem(3), last);
}

TEST_F(ItemsListTest, AnElementOfAnotherClassIsAddedButAnswersNull) {
    TClassRegistered other{ObjectType::kPayment,
                           [](bool) { return std::make_unique<TOtherPayment>(); }};
    TTestPaymentsList list(nullptr, 0);
    // The null does not mean that nothing was added: both elements are in the list, as the count
    // shows, but they are not of the class the list is typed for.
    EXPECT_EQ(list.TypedAddNew(), nullptr);
    EXPECT_EQ(list.TypedAddNew(), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_NE(dynamic_cast<TOtherPayment*>(list.GetItem(0)), nullptr);
    EXPECT_EQ(list.TypedItem(0), nullptr);
}

TEST_F(ItemsListTest, NewElementsAreCreatedWithTheOwnersIdInTheLink) {
    TTestInvoiceData data;
    TTestPayment* payment = data.Payments->TypedAddNew();
    payment->IsNew = true;
    payment->Amount = 12345;
    // The owner is created first, because its new id, 1, has to go into field 1192 of the
    // payment's request. The same id is also written to the payment object.
    data.CreateWithChildren(client, std::nullopt, std::nullopt);
    const std::vector<Lines> expected = {
        {"action=4", "objecttype=8"},
        {"action=4", "objecttype=46", "1192=1", "1193=1.2345"},
    };
    EXPECT_EQ(server.Requests, expected);
    EXPECT_EQ(payment->Document.GetValue(), 1u);
}

}  // namespace
