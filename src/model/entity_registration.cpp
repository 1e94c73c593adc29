/*
 * Tells the object factory how to build the model's parties, products and base document data: each
 * call ties an object type to a lambda that returns a new object. A type becomes known through
 * this code only once the function that registers it has run.
 */
#include <memory>

#include "framework/objects/object_factory.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "model/payment_terms.h"
#include "model/product.h"

void RegisterPartyClasses() {
    RegisterDataObjectClass(ObjectType::kCustomer,
                            [](bool) { return std::make_unique<TCustomer>(); });
    RegisterDataObjectClass(ObjectType::kProduct,
                            [](bool) { return std::make_unique<TProduct>(); });
    RegisterDataObjectClass(ObjectType::kCustomersDirItem,
                            [](bool) { return std::make_unique<TCustomersDirItem>(); });
    RegisterDataObjectClass(ObjectType::kProductsDirItem,
                            [](bool) { return std::make_unique<TProductsDirItem>(); });
}

void RegisterDocumentBaseClasses() {
    // This maker alone passes its flag on, so the data can be built without its parts; the others
    // ignore it.
    RegisterDataObjectClass(ObjectType::kBasicDocumentData, [](bool noParts) {
        return std::make_unique<TBasicDocumentData>(nullptr, 0, noParts);
    });
    RegisterDataObjectClass(ObjectType::kBasicInvoiceData,
                            [](bool) { return std::make_unique<TBasicInvoiceData>(); });
    RegisterDataObjectClass(ObjectType::kPaymentTerms,
                            [](bool) { return std::make_unique<TPaymentTerms>(); });
}
