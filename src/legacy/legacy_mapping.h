#pragma once

// How the master-data records of the earlier data files become objects of the
// current object model: each operation fills the new object, made by the
// caller, through its properties' setters (which apply their own length and
// date rules), from the old record. Fields without a counterpart keep the new
// object's defaults.

#include <cstdint>
#include <functional>
#include <string>

#include "legacy/currency_id_lookup.h"
#include "legacy/legacy_document.h"
#include "legacy/legacy_entity.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_product.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/item_line.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/product.h"
#include "model/sale_document.h"

namespace Legacy {

// The current document kind of an old kind byte: 1 to 13 kept, except the
// correcting invoice (4 -> 5) and the correcting note (5 -> 4); 0 for any
// other byte.
uint32_t ConvertDocumentKind(uint8_t oldKind);

// 1 for an old printed-by byte of 1, else 0.
uint8_t ConvertPrintedBy(uint8_t oldValue);

// Name, tax id, address, phone, bank account, REGON, KRS, PESEL, the identity
// document's number, issuer and date, remarks and discount; the category with
// 1 and 2 exchanged (0 kept, any other value leaves the default). Fax, e-mail,
// web site stay empty; ExtraText is not carried over.
void ConvertCustomer(TCustomer& customer, const TLegacy_Entity& entity);

// Name, statistical symbol, unit, discount, both prices, the tax rate (with
// its exempt and not-applicable values) and the calculation base. A tax rate
// that is not a finite number raises ELegacy_InvalidStreamFormat.
void ConvertProduct(TProduct& product, const TLegacy_Product& old);

// The current price basis of an old calculation base: none, net, gross.
uint32_t ConvertCalculationBase(TLegacy_CalculationBase base);

// The decimal flag and the value; a value that is not a finite number raises
// ELegacy_InvalidStreamFormat.
void ConvertQuantity(TProductQuantity& quantity, const TLegacy_ProductQuantity& old);

// The document data part from the old head: kind (ConvertDocumentKind),
// number, issue date, place, agreement, printed by, duplicate and its date
// (dates without their time of day), remarks, the base currency (the id
// `currencyId` gives for the ISO code of the old currency record; 1, the
// złoty, when it gives none), recalculation (and the złoty as the
// recalculation currency when set), exchange rate (ten-thousandths as a
// number), denominator, undefined recipient, language, and the recalculation
// mode: 1 for correction notes and invoices, receipts and margin invoices,
// else 2. `currencyId` names the currency of the database the document is
// converted into, by its ISO code.
void ConvertDocumentData(TBasicDocument& document, const TLegacy_BasicDocument& old,
                         const TCurrencyIdLookup& currencyId);

// ConvertDocumentData, then the invoice data part: territoriality (0 to 2
// copied), discount, discount type (0 to 3 copied; for 1, "for the customer",
// the recipient snapshot receives the discount as well) and the VAT date,
// which is the issue date. Other codes leave the defaults.
void ConvertInvoiceData(TBasicInvoice& invoice, const TLegacy_BasicInvoice& old,
                        const TCurrencyIdLookup& currencyId);

// The issuer snapshot from Seller and the recipient snapshot from Purchaser
// (ConvertCustomer), then ConvertInvoiceData; the date of sale, continuous
// sale and delayed ownership transfer; the payment terms' kind (0 to 3
// copied), count, explicit date and payment mode (0 to 7 copied).
void ConvertSaleDocument(TSaleDocument& document, const TLegacy_SaleDocument& old,
                         const TCurrencyIdLookup& currencyId);

// ConvertSaleDocument with the parties given: `issuer` into the issuer
// snapshot and `recipient` into the recipient snapshot.
void ConvertSaleDocumentWithParties(TSaleDocument& document, const TLegacy_SaleDocument& old,
                                    const TLegacy_Entity& issuer, const TLegacy_Entity& recipient,
                                    const TCurrencyIdLookup& currencyId);

// Runs `step`; an EMathError it raises (an old amount the arithmetic cannot
// carry) leaves as ELegacy_BadAmount with the same message.
void CarryMathErrorsAsFormatErrors(const std::function<void()>& step);

// The value when it is a finite number; otherwise raises ELegacy_NotANumber
// naming `field`.
double RequireFiniteNumber(double value, TLegacyNumberField field);

// ConvertDocumentData; printing with the invoice; the remitter, recipient and
// amount as the old record yields them (its own, or taken from its invoice
// while linked) with the three from-the-invoice flags. An amount the old
// record cannot compute from a damaged invoice raises
// ELegacy_InvalidStreamFormat; so do ConvertRemittanceForm and
// ConvertPaymentReceipt.
void ConvertPaymentDocument(TPaymentDocument& document, const TLegacy_PaymentDocument& old,
                            const TCurrencyIdLookup& currencyId);

// ConvertPaymentDocument; the payment mode (0 and 1 copied), both accounts,
// the transaction type and the purpose (0 and 1 copied) as yielded.
void ConvertRemittanceForm(TRemittanceForm& form, const TLegacy_RemittanceForm& old,
                           const TCurrencyIdLookup& currencyId);

// ConvertPaymentDocument only.
void ConvertPaymentReceipt(TPaymentReceipt& receipt, const TLegacy_PaymentReceipt& old,
                           const TCurrencyIdLookup& currencyId);

}  // namespace Legacy
