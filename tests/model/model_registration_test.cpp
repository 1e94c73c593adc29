// The start-up registration: every concrete type code builds its own class,
// whole or without parts, and no other code builds anything.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <typeindex>
#include <typeinfo>

#include "framework/objects/memo_dict_item.h"
#include "framework/objects/object_factory.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/item_line.h"
#include "model/margin_invoice.h"
#include "model/model_registration.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/product.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "model/sales_register.h"

namespace {

using namespace ObjectType;

// One row of the table: a type code, the class that CreateDataObject must build for it, and the
// child counts expected with noParts false and true.
struct TClassCase {
    TObjectTypeCode Code;
    // A std::type_info can't be copied, so the row holds a std::type_index, which wraps it and
    // compares by value.
    std::type_index Class;
    // Children (parts and lists) built whole and without parts: the invoice
    // data keeps its three payment lists, the sales register its record list
    // and a correction invoice the parts of its bases in both cases.
    int32_t WholeChildren;
    // Zero in all but three rows: kBasicInvoiceData stays at 3, kSalesRegister stays at 1, and
    // kCrtInvoice goes from 4 to 3.
    int32_t ShallowChildren;
};

// A new concrete code needs a row here, or the loop that closes the first test fails for it. Row
// order doesn't matter, as the codes are gathered into a set.
const TClassCase kClasses[] = {
    {kCustomer, typeid(TCustomer), 0, 0},
    {kProduct, typeid(TProduct), 0, 0},
    {kCustomersDirItem, typeid(TCustomersDirItem), 0, 0},
    {kProductsDirItem, typeid(TProductsDirItem), 0, 0},
    {kBasicDocumentData, typeid(TBasicDocumentData), 2, 0},
    {kBasicInvoiceData, typeid(TBasicInvoiceData), 3, 3},
    {kPaymentTerms, typeid(TPaymentTerms), 0, 0},
    {kMemoDictItem, typeid(TMemoDictItem), 0, 0},
    {kSaleDocumentData, typeid(TSaleDocumentData), 1, 0},
    {kRegInvoiceRecord, typeid(TRegInvoiceRecord), 2, 0},
    {kRegularInvoice, typeid(TRegularInvoice), 4, 0},
    {kRegularInvoiceData, typeid(TRegularInvoiceData), 1, 0},
    {kProductQuantity, typeid(TProductQuantity), 0, 0},
    {kCurrency, typeid(TCurrency), 0, 0},
    {kReceipt, typeid(TReceipt), 4, 0},
    {kReceiptData, typeid(TReceiptData), 1, 0},
    {kReceiptRecord, typeid(TReceiptRecord), 2, 0},
    {kMarginInvoice, typeid(TMarginInvoice), 4, 0},
    {kMarginInvoiceData, typeid(TMarginInvoiceData), 1, 0},
    {kMarginInvoiceRecord, typeid(TMarginInvoiceRecord), 2, 0},
    {kDailyReport, typeid(TDailyReport), 3, 0},
    {kDailyReportData, typeid(TDailyReportData), 1, 0},
    {kDailyRecord, typeid(TDailyRecord), 2, 0},
    {kCrtDocumentData, typeid(TCrtDocumentData), 2, 0},
    {kCrtNoteData, typeid(TCrtNoteData), 0, 0},
    {kCrtNote, typeid(TCrtNote), 4, 0},
    {kRRInvoice, typeid(TRRInvoice), 4, 0},
    {kRRInvoiceData, typeid(TRRInvoiceData), 1, 0},
    {kRRInvoiceRecord, typeid(TRRInvoiceRecord), 2, 0},
    {kPaymentDocument, typeid(TPaymentDocument), 2, 0},
    {kPaymentDocumentData, typeid(TPaymentDocumentData), 0, 0},
    {kRemittanceFormData, typeid(TRemittanceFormData), 0, 0},
    {kRemittanceForm, typeid(TRemittanceForm), 3, 0},
    {kPaymentReceipt, typeid(TPaymentReceipt), 2, 0},
    {kSalesRegisterRecord, typeid(TSalesRegisterRecord), 0, 0},
    {kSalesRegister, typeid(TSalesRegister), 1, 1},
    {kCrtSubrecord, typeid(TCrtSubrecord), 2, 0},
    {kCrtInvoiceRecord, typeid(TCrtInvoiceRecord), 2, 0},
    {kCrtInvoiceData, typeid(TCrtInvoiceData), 1, 0},
    {kCrtInvoice, typeid(TCrtInvoice), 4, 3},
    {kPayment, typeid(TPayment), 0, 0},
};

// Checks both directions: each row builds what it states, and the codes from kFirst to kLast that
// have a row are exactly those IsConcrete accepts.
TEST(ModelRegistration, EveryConcreteCodeBuildsItsOwnClassWholeOrWithoutParts) {
    // Both tests make this call, so either can run alone under a filter. In a full run it happens
    // twice in one process, so registration must bear being repeated.
    RegisterModelClasses();
    std::set<uint32_t> covered;
    for (const TClassCase& c : kClasses) {
        SCOPED_TRACE("type " + std::to_string(c.Code));
        covered.insert(c.Code);
        for (const bool noParts : {false, true}) {
            const auto object = CreateDataObject(c.Code, noParts);
            // Must come before the checks below, which dereference the pointer. A null here ends
            // the whole test, so later rows go unchecked.
            ASSERT_NE(object, nullptr);
            // Dereferencing makes typeid report the class of the object actually built, not the
            // pointer's declared type, so a base class built in place of a derived one fails.
            EXPECT_EQ(std::type_index(typeid(*object)), c.Class);
            // Separate from the class check: an object of the right class could still carry
            // another code, for example one left by its base's constructor.
            EXPECT_EQ(object->TypeId, c.Code);
            EXPECT_EQ(object->Id, 0u);
            // For kRegularInvoice this expects 4 children when built whole and 0 without parts.
            EXPECT_EQ(object->GetChildCount(), noParts ? c.ShallowChildren : c.WholeChildren)
                << noParts;
        }
    }
    // The table names every concrete code once.
    for (uint32_t code = kFirst; code <= kLast; ++code)
        EXPECT_EQ(covered.count(code), IsConcrete(code) ? 1u : 0u) << code;
}

TEST(ModelRegistration, AbstractAndUnknownCodesBuildNothing) {
    RegisterModelClasses();
    // Besides the named codes, the list takes in zero and values up to the largest 32-bit one,
    // which a lookup indexed by code must bound before use.
    const uint32_t codes[] = {0,
                              1,
                              kBasicDocument,
                              kBasicInvoice,
                              kSaleDocument,
                              kCrtDocument,
                              47,
                              100,
                              0xFFFF,
                              std::numeric_limits<uint32_t>::max()};
    // An unknown code must give a null pointer, not an exception, with either value of the flag.
    for (const uint32_t code : codes)
        for (const bool noParts : {false, true})
            EXPECT_EQ(CreateDataObject(code, noParts), nullptr) << code << " " << noParts;
}

}  // namespace
