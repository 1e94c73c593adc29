/*
 * Delegates to one registrar per group of classes and names no type code itself, so only a new
 * group, not a new class in an existing one, needs a call here.
 */
#include "model/model_registration.h"

#include "framework/objects/dictionary.h"
#include "model/base_document.h"
#include "model/correction_invoice.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/payment_document.h"
#include "model/regular_invoice.h"
#include "model/retail_documents.h"

void RegisterModelClasses() {
    RegisterPartyClasses();
    RegisterDocumentBaseClasses();
    RegisterDictionaryClasses();
    RegisterSaleDocumentClasses();
    RegisterCurrencyClasses();
    RegisterRetailDocumentClasses();
    RegisterCorrectionClasses();
    RegisterPaymentClasses();
}
