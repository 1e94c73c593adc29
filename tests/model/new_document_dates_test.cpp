// The dates a new document starts with: none until its maker dates it, and
// then every date a new document defaults to is the day the maker was
// handed, in every kind of document and in every part of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/typed_properties.h"
#include "model/base_document.h"
#include "model/document_kind.h"
#include "model/model_registration.h"
#include "model/new_document_dates.h"
#include "model/payment_document.h"
#include "model_test_support.h"

namespace {

// Every date a new document starts at the day it is made: issue (94),
// duplicate (99), VAT (138), sale (182), explicit due date (164), a daily
// report's sale (622), the corrected document's issue and sale (643, 644)
// and a payment's date (1193).
const std::set<int32_t> kNewDocumentDateFields = {94, 99, 138, 164, 182, 622, 643, 644, 1193};

// Field id to value of every date of the object and its parts, a field that
// occurs in two parts (none does) keeping the last.
void CollectDates(const TBasicDataObject& object, std::map<int32_t, TDateTime>& dates) {
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i)
        if (const auto* date = dynamic_cast<const TDateProperty*>(object.GetPropertyAt(i)))
            dates[date->GetFieldId()] = date->GetValue();
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        const TBasicDataObject* child = object.GetChildAt(i);
        if (child != nullptr && !child->IsObjectList())
            CollectDates(*child, dates);
    }
}

struct TMadeObject {
    std::string Name;
    uint32_t TypeCode;
};

std::vector<TMadeObject> EveryDocumentAndThePayment() {
    std::vector<TMadeObject> made;
    for (const TDocumentKind kind : kAllDocumentKinds)
        made.push_back(
            {"kind " + std::to_string(static_cast<int>(kind)), DocumentKindToTypeId(kind)});
    made.push_back({"payment", ObjectType::kPayment});
    return made;
}

class NewDocumentDates : public ::testing::Test {
  protected:
    void SetUp() override { RegisterModelClasses(); }
};

TEST_F(NewDocumentDates, ABuiltDocumentHasNoDatesUntilItsMakerGivesThem) {
    const TDateTime day = k2024_01_31;
    std::set<int32_t> seen;
    for (const TMadeObject& made : EveryDocumentAndThePayment()) {
        SCOPED_TRACE(made.Name);
        const std::unique_ptr<TBasicDataObject> object = CreateDataObject(made.TypeCode, false);
        ASSERT_NE(object, nullptr);
        std::map<int32_t, TDateTime> dates;
        CollectDates(*object, dates);
        ASSERT_FALSE(dates.empty());
        // As the storage builds it before it reads the stored values in: a
        // date that was never stored is no day at all.
        for (const auto& [field, value] : dates)
            EXPECT_EQ(value, kNullDate) << "field " << field;

        SetNewDocumentDates(*object, day + 0.75);
        dates.clear();
        CollectDates(*object, dates);
        for (const auto& [field, value] : dates) {
            const bool dated = kNewDocumentDateFields.count(field) != 0;
            EXPECT_EQ(value, dated ? day : kNullDate) << "field " << field;
            if (dated)
                seen.insert(field);
        }
        if (made.TypeCode != ObjectType::kPayment) {
            EXPECT_EQ(dates.count(94), 1u);
            EXPECT_EQ(dates.count(99), 1u);
        }
    }
    // Every field of the list occurs in some kind: none is listed in vain.
    EXPECT_EQ(seen, kNewDocumentDateFields);
}

TEST_F(NewDocumentDates, PaymentDocumentsAddedToAnInvoiceAreDatedByTheirMaker) {
    const std::unique_ptr<TBasicDataObject> object =
        CreateDataObject(ObjectType::kRegularInvoice, false);
    auto& invoice = dynamic_cast<TBasicInvoice&>(*object);
    const TDateTime day = k2024_01_31;
    for (TBasicDocument* attached :
         {static_cast<TBasicDocument*>(invoice.AddKP(day)),
          static_cast<TBasicDocument*>(invoice.AddKW(day + 1)),
          static_cast<TBasicDocument*>(invoice.AddRemittanceForm(day + 2))}) {
        ASSERT_NE(attached, nullptr);
        const TDateTime expected = attached->GetKind() == kDocKP   ? day
                                   : attached->GetKind() == kDocKW ? day + 1
                                                                   : day + 2;
        EXPECT_EQ(attached->GetData()->IssueDate.GetValue(), expected);
        EXPECT_EQ(attached->GetData()->DuplicateDate.GetValue(), expected);
        EXPECT_TRUE(attached->IsNew);
    }
    // The invoice itself is not touched by what its lists get.
    EXPECT_EQ(invoice.GetData()->IssueDate.GetValue(), kNullDate);
}

}  // namespace
