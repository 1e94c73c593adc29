#pragma once

// Object type codes: the class of every persistent object, and also the
// number of the store that keeps its objects in the data file. Codes 0 and 1
// and every code above 46 name no class; the four abstract document bases
// hold their code only until a concrete subclass sets its own, so no stored
// object keeps one of them.

#include <cstdint>

using TObjectTypeCode = uint16_t;

namespace ObjectType {

inline constexpr TObjectTypeCode kCustomer = 2;
inline constexpr TObjectTypeCode kProduct = 3;
inline constexpr TObjectTypeCode kCustomersDirItem = 4;
inline constexpr TObjectTypeCode kProductsDirItem = 5;
inline constexpr TObjectTypeCode kBasicDocumentData = 6;
inline constexpr TObjectTypeCode kBasicDocument = 7;  // abstract
inline constexpr TObjectTypeCode kBasicInvoiceData = 8;
inline constexpr TObjectTypeCode kBasicInvoice = 9;  // abstract
inline constexpr TObjectTypeCode kPaymentTerms = 10;
inline constexpr TObjectTypeCode kMemoDictItem = 11;
inline constexpr TObjectTypeCode kSaleDocumentData = 12;
inline constexpr TObjectTypeCode kSaleDocument = 13;  // abstract
inline constexpr TObjectTypeCode kRegInvoiceRecord = 14;
inline constexpr TObjectTypeCode kRegularInvoice = 15;
inline constexpr TObjectTypeCode kRegularInvoiceData = 16;
inline constexpr TObjectTypeCode kProductQuantity = 17;
inline constexpr TObjectTypeCode kCurrency = 18;
inline constexpr TObjectTypeCode kReceipt = 19;
inline constexpr TObjectTypeCode kReceiptData = 20;
inline constexpr TObjectTypeCode kReceiptRecord = 21;
inline constexpr TObjectTypeCode kMarginInvoice = 22;
inline constexpr TObjectTypeCode kMarginInvoiceData = 23;
inline constexpr TObjectTypeCode kMarginInvoiceRecord = 24;
inline constexpr TObjectTypeCode kDailyReport = 25;
inline constexpr TObjectTypeCode kDailyReportData = 26;
inline constexpr TObjectTypeCode kDailyRecord = 27;
inline constexpr TObjectTypeCode kCrtDocument = 28;  // abstract
inline constexpr TObjectTypeCode kCrtDocumentData = 29;
inline constexpr TObjectTypeCode kCrtNoteData = 30;
inline constexpr TObjectTypeCode kCrtNote = 31;
inline constexpr TObjectTypeCode kRRInvoice = 32;
inline constexpr TObjectTypeCode kRRInvoiceData = 33;
inline constexpr TObjectTypeCode kRRInvoiceRecord = 34;
inline constexpr TObjectTypeCode kPaymentDocument = 35;
inline constexpr TObjectTypeCode kPaymentDocumentData = 36;
inline constexpr TObjectTypeCode kRemittanceFormData = 37;
inline constexpr TObjectTypeCode kRemittanceForm = 38;
inline constexpr TObjectTypeCode kPaymentReceipt = 39;
inline constexpr TObjectTypeCode kSalesRegisterRecord = 40;
inline constexpr TObjectTypeCode kSalesRegister = 41;
inline constexpr TObjectTypeCode kCrtSubrecord = 42;
inline constexpr TObjectTypeCode kCrtInvoiceRecord = 43;
inline constexpr TObjectTypeCode kCrtInvoiceData = 44;
inline constexpr TObjectTypeCode kCrtInvoice = 45;
inline constexpr TObjectTypeCode kPayment = 46;

inline constexpr TObjectTypeCode kFirst = kCustomer;
inline constexpr TObjectTypeCode kLast = kPayment;

// True for the codes of the abstract document bases (7, 9, 13, 28).
constexpr bool IsAbstract(uint32_t code) {
    return code == kBasicDocument || code == kBasicInvoice || code == kSaleDocument ||
           code == kCrtDocument;
}

// True for a code that names a class that can have objects.
constexpr bool IsConcrete(uint32_t code) {
    return code >= kFirst && code <= kLast && !IsAbstract(code);
}

}  // namespace ObjectType
