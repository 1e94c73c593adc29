// Payment terms: the record, due dates, the mode texts and the term in words.

#include <gtest/gtest.h>

#include <climits>

#include "framework/core/canonical_text.h"
#include "model/new_document_dates.h"
#include "model/payment_terms.h"
#include "model_test_support.h"
#include "platform/textconv/unicode.h"
#include "utf8_text.h"

namespace {

using translation::kLangEnglish;
using translation::kLangGerman;
using translation::kLangPolish;

// Keeps the tables readable by letting dates be written as ISO text.
TDateTime Date(const char* iso) {
    return ISOTextToDate(iso);
}

// A date is stored as an eight-byte double counting days: 2024-01-31 is day 45322, which gives the
// bytes 000000004021E640.
TEST(PaymentTerms, RecordHoldsTheFieldsInBuildOrder) {
    TPaymentTerms terms;
    SetNewDocumentDates(terms, k2024_01_31);
    terms.Id = 9;
    terms.Kind = kTermMonths;
    // The count is signed and stored in two's complement, so -2 becomes FEFFFFFF. The mode is left
    // alone and shows its default.
    terms.Count = -2;
    EXPECT_EQ(RecordHex(terms),
              "09000000"
              "03000000"          // 162 months
              "FEFFFFFF"          // 163 count -2
              "000000004021E640"  // 164 due today
              "07000000");        // 165 mode: none
}

// Months keep the day of issue and shorten it to the end of the target month: 31 January plus 1
// month is 28 or 29 February, plus 13 months 28 February 2025. Days and weeks are plain day
// counts, so 2 weeks equal 14 days.
TEST(PaymentTerms, DueDates) {
    const struct {
        const char* issued;
        uint32_t kind;
        // Negative counts work for days but not for months. Extremes such as INT_MIN weeks, whose
        // day count exceeds 32 bits, must end in the null date.
        int32_t count;
        // The last valid day is 9999-12-31: from 9999-12-01, 31 days or a month would pass it,
        // while 9999-11-30 plus a month still fits.
        const char* due;  // "" for the null date
    } cases[] = {
        {"2023-01-31", kTermMonths, 1, "2023-02-28"},
        {"2024-01-31", kTermMonths, 1, "2024-02-29"},
        {"2024-01-31", kTermMonths, 13, "2025-02-28"},
        {"2024-03-31", kTermMonths, 1, "2024-04-30"},
        {"2024-11-15", kTermMonths, 2, "2025-01-15"},
        {"2024-03-15", kTermMonths, 0, "2024-03-15"},
        {"2024-01-31", kTermDays, 14, "2024-02-14"},
        {"2024-01-31", kTermDays, -1, "2024-01-30"},
        {"2024-01-31", kTermWeeks, 2, "2024-02-14"},
        {"9999-11-30", kTermMonths, 1, "9999-12-30"},
        // No valid date: never an endless search.
        {"2024-01-31", kTermMonths, -1, ""},
        {"9999-12-01", kTermMonths, 1, ""},
        {"2024-01-31", kTermMonths, INT_MAX, ""},
        {"9999-12-01", kTermDays, 31, ""},
        {"2024-01-31", kTermWeeks, INT_MIN, ""},
        {"2024-01-31", 4, 1, ""},
    };
    for (const auto& c : cases) {
        TPaymentTerms terms;
        terms.Kind = c.kind;
        terms.Count = c.count;
        const TDateTime due = ComputeDueDate(terms, Date(c.issued));
        // The null date is turned into an empty text by hand, so it compares with the "" in the
        // table.
        EXPECT_EQ(due == kNullDate ? std::string() : DateToISOText(due), c.due)
            << c.issued << " kind " << c.kind << " count " << c.count;
    }
    // The kind is left at its default, under which the stored due date is returned as it is and
    // the issue date plays no part.
    TPaymentTerms explicitDate;
    explicitDate.DueDate = Date("2024-05-05");
    EXPECT_EQ(ComputeDueDate(explicitDate, Date("2024-01-01")), Date("2024-05-05"));
}

// A document shows a due date only while money is still to be paid, in cash or by transfer. The
// other modes, and a code outside the known ones such as 99, give the null date.
TEST(PaymentTerms, OnlyPayableModesHaveADocumentDueDate) {
    TTestSaleInvoice invoice;
    invoice.Data().IssueDate = Date("2024-01-31");
    invoice.Terms().Kind = kTermDays;
    invoice.Terms().Count = 7;
    const struct {
        uint32_t mode;
        bool hasDueDate;
    } cases[] = {{kPayCash, true},          {kPayTransfer, true},    {kPaidInCash, false},
                 {kPaidByTransfer, false},  {kPayCreditCard, false}, {kPayCashOnDelivery, false},
                 {kPayCompensation, false}, {kPaySkip, false},       {99, false}};
    for (const auto& c : cases) {
        invoice.Terms().Mode = c.mode;
        EXPECT_EQ(GetDocumentDueDate(&invoice), c.hasDueDate ? Date("2024-02-07") : kNullDate)
            << c.mode;
        // The calculation itself ignores the mode: 31 January plus 7 days is 7 February in each
        // round.
        EXPECT_EQ(ComputeDueDate(invoice), Date("2024-02-07"));
    }
    // Both a null invoice and a shallow one, which has no terms part, are accepted and mean "no
    // due date".
    EXPECT_EQ(GetDocumentDueDate(nullptr), kNullDate);
    TTestSaleInvoice shallow(true);
    EXPECT_EQ(GetDocumentDueDate(&shallow), kNullDate);
    EXPECT_EQ(ComputeDueDate(shallow), kNullDate);
}

// The language is shared state and not an argument, so it must be set before the text is fetched,
// and it stays set until the next call. Tests here choose their own language and do not rely on an
// earlier one.
TEST(PaymentTerms, ModeTextsOfTheDocumentLanguages) {
    UseDocumentLanguage(kLangEnglish);
    EXPECT_EQ(Utf8(PaymentModeText(kPayCash)), "Payable in cash");
    EXPECT_EQ(Utf8(PaymentModeText(kPayCompensation)), "Paid via compensation");
    EXPECT_EQ(Utf8(PaymentModeText(kPaySkip)), "");  // the documents have no such text
    // A code without a text gives an empty string, so callers can print the result unchecked.
    EXPECT_EQ(Utf8(PaymentModeText(8)), "");
    UseDocumentLanguage(kLangPolish);
    EXPECT_EQ(Utf8(PaymentModeText(kPayTransfer)), "Płatne przelewem");
}

// Polish needs three forms: 1 has its own, the small counts share a second (3 tygodnie, 4
// miesiące) and larger ones a third (5 tygodni). The choice looks at the whole count and not its
// last digit, so 22 takes the same form as 5 and 12. English and German need only singular and
// plural.
TEST(PaymentTerms, TermInWords) {
    const struct {
        int language;
        uint32_t kind;
        int32_t count;
        const char* text;
    } cases[] = {
        {kLangPolish, kTermDays, 1, "1 dzień"},
        {kLangPolish, kTermDays, 14, "14 dni"},
        {kLangPolish, kTermWeeks, 1, "1 tydzień"},
        {kLangPolish, kTermWeeks, 3, "3 tygodnie"},
        {kLangPolish, kTermWeeks, 5, "5 tygodni"},
        {kLangPolish, kTermWeeks, 12, "12 tygodni"},
        {kLangPolish, kTermWeeks, 22, "22 tygodni"},
        {kLangPolish, kTermWeeks, 0, "0 tygodnie"},
        {kLangPolish, kTermMonths, 1, "1 miesiąc"},
        {kLangPolish, kTermMonths, 4, "4 miesiące"},
        {kLangPolish, kTermMonths, 5, "5 miesięcy"},
        {kLangEnglish, kTermWeeks, 3, "3 weeks"},
        {kLangEnglish, kTermWeeks, 1, "1 week"},
        {kLangEnglish, kTermDays, 30, "30 days"},
        // Nought takes the plural, as any count but one does.
        {kLangEnglish, kTermMonths, 0, "0 months"},
        {kLangEnglish, kTermDays, 0, "0 days"},
        {kLangEnglish, kTermDays, 1, "1 day"},
        {kLangGerman, kTermDays, 0, "0 Tage"},
        {kLangGerman, kTermMonths, 1, "1 Monat"},
        {kLangGerman, kTermMonths, 2, "2 Monate"},
        {kLangGerman, kTermWeeks, 2, "2 Wochen"},
        {kLangGerman, kTermDays, 1, "1 Tag"},
        // The due date instead: explicit date, or a kind without a word.
        {kLangPolish, kTermDate, 3, "05-05-2024"},
        {kLangEnglish, kTermDate, 3, "05/05/2024"},
        {kLangEnglish, 4, 3, ""},
    };
    for (const auto& c : cases) {
        TTestSaleInvoice invoice;
        invoice.Data().IssueDate = Date("2024-01-31");
        // Set in every row but used only by kTermDate, where the count is ignored. Kind 4 has
        // neither a word nor a computable date, hence its empty text.
        invoice.Terms().DueDate = Date("2024-05-05");
        invoice.Terms().Kind = c.kind;
        invoice.Terms().Count = c.count;
        // Must come before the text is built; besides the words it selects the date layout, as in
        // 05-05-2024 against 05/05/2024.
        UseDocumentLanguage(c.language);
        EXPECT_EQ(Utf8(PaymentTermText(invoice, false)), c.text)
            << c.language << " kind " << c.kind << " count " << c.count;
    }
}

// Passing true asks for the date even though the term could be put in words. One month from 31
// January 2024 is 29 February, written with dashes in Polish and dots in German.
TEST(PaymentTerms, DateFormShowsTheDueDate) {
    TTestSaleInvoice invoice;
    invoice.Data().IssueDate = Date("2024-01-31");
    invoice.Terms().Kind = kTermMonths;
    invoice.Terms().Count = 1;
    UseDocumentLanguage(kLangPolish);
    EXPECT_EQ(Utf8(PaymentTermText(invoice, true)), "29-02-2024");
    UseDocumentLanguage(kLangGerman);
    EXPECT_EQ(Utf8(PaymentTermText(invoice, true)), "29.02.2024");
    // A negative month count has no due date, so the text is empty and not a formatted null date.
    invoice.Terms().Count = -1;
    EXPECT_EQ(Utf8(PaymentTermText(invoice, true)), "");
}

}  // namespace
