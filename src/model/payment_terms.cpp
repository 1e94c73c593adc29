/*
 * Turns stored payment terms into a due date or a printed phrase. The ComputeDueDate overloads
 * narrow a document to its terms and issue date, then to plain values, and the last one picks the
 * arithmetic by term kind. GetDocumentDueDate puts a payment mode check in front of that path,
 * while PaymentTermText has none and gives a text whatever the mode. Nothing is cached, so each
 * call reads the document and the active language afresh.
 */
#include "model/payment_terms.h"

#include <string>

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/objects/typed_properties.h"
#include "model/base_document.h"
#include "platform/translation/lookup.h"

namespace {

constexpr int kMonthsPerYear = 12;
constexpr int64_t kLastYear = 9999;

enum class TWordSet { None, Polish, English, German };

TWordSet ActiveWordSet() {
    // Trimming and lowering let an entry such as " PL " match. Any other text ends as None, which
    // makes PaymentTermText print the date.
    const std::string code =
        AsciiLowerCase(TrimAsciiBlanks(GLS_LngStr("Payments", "PaymentDateToWords")));
    if (code == "pl")
        return TWordSet::Polish;
    if (code == "en")
        return TWordSet::English;
    if (code == "de")
        return TWordSet::German;
    return TWordSet::None;
}

// Polish has three forms; only 1 and "below 5" are told apart, as printed
// documents have always done (22 takes the form of 5).
const char16_t* PolishWord(uint32_t kind, int32_t n) {
    // The words carry their own leading space because the caller appends them straight to the
    // number: 3 weeks give "3 tygodnie", 5 weeks "5 tygodni".
    switch (kind) {
        case kTermDays:
            return n == 1 ? u" dzień" : u" dni";
        case kTermWeeks:
            return n == 1 ? u" tydzień" : (n < 5 ? u" tygodnie" : u" tygodni");
        default:
            return n == 1 ? u" miesiąc" : (n < 5 ? u" miesiące" : u" miesięcy");
    }
}

const char16_t* GermanWord(uint32_t kind, int32_t n) {
    switch (kind) {
        case kTermDays:
            return n == 1 ? u" Tag" : u" Tage";
        case kTermWeeks:
            return n == 1 ? u" Woche" : u" Wochen";
        default:
            return n == 1 ? u" Monat" : u" Monate";
    }
}

WideString EnglishWord(uint32_t kind, int32_t n) {
    WideString word = kind == kTermDays ? u" day" : (kind == kTermWeeks ? u" week" : u" month");
    // "1 day", but "0 days" as "2 days".
    if (n != 1)
        word += u's';
    return word;
}

// A day count added to a date; the null date when it leaves the calendar.
TDateTime AddDays(TDateTime date, int64_t days) {
    TDateTime result = date + static_cast<double>(days);
    TDateProperty::TruncateToDate(result);
    return result;
}

TDateTime AddMonths(TDateTime date, int32_t count) {
    // The division and remainder below need a count of 0 or more; a negative remainder would give
    // a month below 1. AddDays has no such limit and takes negative counts.
    if (count < 0)
        return kNullDate;
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(date, year, month, day);
    // Months count from 0 here so that the remainder maps back cleanly: November plus 3 is 10 + 3
    // = 13, hence one year on and month 13 % 12 + 1 = 2, February. The 64-bit sum keeps a huge
    // count from overflowing.
    const int64_t months = static_cast<int64_t>(month - 1) + count;
    const int64_t newYear = year + months / kMonthsPerYear;
    if (newYear > kLastYear)
        return kNullDate;
    const int newMonth = static_cast<int>(months % kMonthsPerYear) + 1;
    TDateTime result = kNullDate;
    // The month's last day at most three days below the day asked for.
    for (int d = day; d >= 1; --d) {
        // The unchanged day is tried first, so the 15th stays the 15th and only a day missing from
        // the target month is lowered.
        if (TryEncodeDate(static_cast<int>(newYear), newMonth, d, result))
            return result;
    }
    return kNullDate;
}

}  // namespace

TPaymentTerms::TPaymentTerms(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kPaymentTerms, parent, linkColumn),
      DueDate(this, kNullDate, 164) {}

WideString PaymentModeText(uint32_t mode) {
    // The mode is the index, so the keys must stay in the order of TPaymentMode.
    static constexpr const char* kKeys[] = {"Cash",           "Transfer",   "PaidInCash",
                                            "PaidByTransfer", "CreditCard", "CashOnDelivery",
                                            "Compensation",   "Skip"};
    if (mode >= std::size(kKeys))
        return {};
    return GLS_LngStrW("PAYMENTS", kKeys[mode]);
}

TDateTime ComputeDueDate(const TPaymentTerms& terms, TDateTime issueDate) {
    return ComputeDueDate(terms.Kind.GetValue(), terms.Count.GetValue(), terms.DueDate.GetValue(),
                          issueDate);
}

bool ModeHasDueDate(uint32_t mode) {
    return mode == kPayCash || mode == kPayTransfer;
}

TDateTime ComputeDueDate(uint32_t kind, int32_t count, TDateTime dueDate, TDateTime issueDate) {
    switch (kind) {
        case kTermDate:
            return dueDate;
        case kTermDays:
            return AddDays(issueDate, count);
        case kTermWeeks:
            // Widened before multiplying: 400,000,000 weeks are 2,800,000,000 days, more than 32
            // bits hold.
            return AddDays(issueDate, static_cast<int64_t>(count) * 7);
        case kTermMonths:
            return AddMonths(issueDate, count);
        default:
            return kNullDate;
    }
}

TDateTime ComputeDueDate(const TBasicDocument& document) {
    const TPaymentTerms* terms = document.GetPaymentTerms();
    const TBasicDocumentData* data = document.GetData();
    // Without a data part even an explicit due date is not returned.
    if (terms == nullptr || data == nullptr)
        return kNullDate;
    return ComputeDueDate(*terms, data->IssueDate.GetValue());
}

TDateTime GetDocumentDueDate(const TBasicDocument* document) {
    if (document == nullptr)
        return kNullDate;
    const TPaymentTerms* terms = document->GetPaymentTerms();
    if (terms == nullptr)
        return kNullDate;
    // New terms start with kPaySkip, so they have no due date here until a mode is chosen.
    if (!ModeHasDueDate(terms->Mode.GetValue()))
        return kNullDate;
    return ComputeDueDate(*document);
}

WideString PaymentTermText(const TBasicDocument& document, bool dateForm) {
    const TPaymentTerms* terms = document.GetPaymentTerms();
    const TWordSet words = ActiveWordSet();
    // Missing terms count as an explicit date, so the next test returns before the terms are
    // dereferenced.
    const uint32_t kind = terms != nullptr ? terms->Kind.GetValue() : kTermDate;
    // Kinds above kTermMonths must leave here, since the word functions treat every kind but days
    // and weeks as months.
    if (kind == kTermDate || kind > kTermMonths || dateForm || words == TWordSet::None)
        return DateToDocText(ComputeDueDate(document), false);
    const int32_t n = terms->Count.GetValue();
    WideString text = AsciiToWide(IntToAnsiText(n));
    switch (words) {
        case TWordSet::Polish:
            return text + PolishWord(kind, n);
        case TWordSet::German:
            return text + GermanWord(kind, n);
        // Only English is left, as None has already returned the date.
        default:
            return text + EnglishWord(kind, n);
    }
}
