#pragma once

// The columns of the document lists' queries that the windows read: those
// every document query returns (sale and payment documents alike), then
// those of one list's queries. The language sections of the two lists.

#include <cstdint>

// Every document query.
constexpr uint32_t kObjectTypeField = 12;    // the stored object's type code
constexpr uint32_t kDocumentKindField = 92;  // 1-10 sale documents, 11-13 payment documents
constexpr uint32_t kDocumentNumberField = 93;
constexpr uint32_t kIssueDateField = 94;

// The register of sale documents.
constexpr const char* kInvoicesListSection = "INVOICESLISTWND";
constexpr uint32_t kSaleDocumentIdField = 151;
constexpr uint32_t kInvoiceCustomerField = 422;  // the customer's name

// The list of payment documents.
constexpr const char* kSlipsListSection = "SLIPSLISTWND";
constexpr uint32_t kParentDocumentField = 152;  // the sale document one is attached to; 0 none
constexpr uint32_t kPaymentDocumentIdField = 781;
