#pragma once

// The payment terms of a sale document (an explicit due date, or a number of
// days, weeks or months from the date of issue, and the payment mode), and the
// texts and dates made from them: the payment mode's words, the due date and
// the term in words of the active language.

#include <cstdint>

#include "framework/core/canonical_text.h"
#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"

class TBasicDocument;

// Term kinds (field 162).
enum TTermKind : uint32_t {
    kTermDate = 0,
    kTermDays = 1,
    kTermWeeks = 2,
    kTermMonths = 3,
};

// Payment modes (field 165).
enum TPaymentMode : uint32_t {
    kPayCash = 0,
    kPayTransfer = 1,
    kPaidInCash = 2,
    kPaidByTransfer = 3,
    kPayCreditCard = 4,
    kPayCashOnDelivery = 5,
    kPayCompensation = 6,
    kPaySkip = 7,
};

// How a printout states a term counted in days, weeks or months (field 144
// of the invoice data): as it was given ("14 dni") or as its due date. A
// document saved before it kept the form holds kTermFormNotKept.
enum TPaymentTermForm : uint32_t {
    kTermFormNotKept = 0,
    kTermFormAsGiven = 1,
    kTermFormDueDate = 2,
};

class TPaymentTerms : public TBasicDataObject {
  public:
    // The explicit due date starts null (SetNewDocumentDates).
    TPaymentTerms(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    TUnsignedIntegerProperty Kind{this, kTermDate, 162};
    TIntegerProperty Count{this, 1, 163};
    TDateProperty DueDate;
    TUnsignedIntegerProperty Mode{this, kPaySkip, 165};
};

// The mode's text in section PAYMENTS of the active language; empty for a
// mode without one (and for "skip" in the document languages).
WideString PaymentModeText(uint32_t mode);

// The due date of terms for a document issued on `issueDate`: the explicit
// date; the date plus the days or weeks; or the same day `count` months later,
// lowered to the month's last day (31 January + 1 month = 28 or 29
// February). The null date for any other kind, for a negative month count and
// for a result outside the years 1 to 9999.
TDateTime ComputeDueDate(const TPaymentTerms& terms, TDateTime issueDate);
// The same for terms of the kind (field 162), the count (163) and the
// explicit date (164).
TDateTime ComputeDueDate(uint32_t kind, int32_t count, TDateTime dueDate, TDateTime issueDate);
// Whether a document paid in the mode has a due date: cash and transfer.
bool ModeHasDueDate(uint32_t mode);
// The same for a document's own terms and date of issue; the null date for a
// document without terms or without a data part.
TDateTime ComputeDueDate(const TBasicDocument& document);
// The due date of a payable document: the null date for a null document and
// for modes other than cash and transfer (paid already, card, delivery,
// compensation, none); else ComputeDueDate.
TDateTime GetDocumentDueDate(const TBasicDocument* document);

// The term as printed: the count and its word ("14 dni", "3 weeks",
// "1 Monat") in the word set the active language's PaymentDateToWords
// (section Payments) picks: PL, EN or DE, any case. The due date as document
// text (empty for the null date) for explicit-date terms, with `dateForm`,
// when the language picks no word set, and for a kind that has no word.
WideString PaymentTermText(const TBasicDocument& document, bool dateForm);
