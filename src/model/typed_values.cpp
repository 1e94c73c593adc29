/*
 * Turns a typed text into a verdict, a fault and the value to keep. Surrounding blanks go first
 * and an empty text is settled before the kind matters; then each kind goes to its own checker. A
 * date or e-mail address that fails is refused, whereas a failed account, VAT id or PESEL is only
 * doubtful, leaving the decision to the caller. A separate lookup maps stored field ids to the
 * kind and the empty rule that such a check takes.
 */
#include "model/typed_values.h"

#include <string>
#include <utility>

#include "model/bank_account.h"
#include "model/tax_identifiers.h"
#include "platform/mail/mail_address.h"

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

TValueCheck Faulty(TValueVerdict verdict, TValueFault fault, std::string text = {}) {
    TValueCheck check;
    check.Verdict = verdict;
    check.Fault = fault;
    check.Text = std::move(text);
    return check;
}

// A strict order: a day is not before itself, which makes both ends of the permitted range
// inclusive.
bool Before(const TTypedDay& a, const TTypedDay& b) {
    if (a.Year != b.Year)
        return a.Year < b.Year;
    if (a.Month != b.Month)
        return a.Month < b.Month;
    return a.Day < b.Day;
}

}  // namespace

TValueCheck CheckTypedValue(TValueKind kind, std::string_view text, bool emptyAllowed,
                            const TDateForm& dateForm) {
    // Only the view shrinks; the caller's text stays as it is. Emptiness is tested first because
    // front() needs a character.
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    if (text.empty()) {
        // The default result means kept, no fault, empty text and kNullDate.
        if (emptyAllowed)
            return {};
        return Faulty(TValueVerdict::Refused, TValueFault::Empty);
    }
    std::string typed(text);
    switch (kind) {
        case TValueKind::Date: {
            // Calling an empty std::function would throw, so a missing form is treated as a text
            // that is not a date.
            const std::optional<TTypedDay> day = dateForm ? dateForm(text) : std::nullopt;
            TDateTime date = kNullDate;
            // The parts are read only once the form has matched; encoding then rejects parts that
            // make no day.
            if (!day || !TryEncodeDate(day->Year, day->Month, day->Day, date))
                return Faulty(TValueVerdict::Refused, TValueFault::NotADate, std::move(typed));
            // 31 December 1899 is out of range, while 1 January 1900 and 31 December 9999 pass.
            if (Before(*day, kEarliestTypedDay) || Before(kLatestTypedDay, *day))
                return Faulty(TValueVerdict::Refused, TValueFault::DateOutOfRange,
                              std::move(typed));
            TValueCheck check;
            check.Text = std::move(typed);
            check.Date = date;
            return check;
        }
        case TValueKind::BankAccount:
            // The typed text travels with the doubtful verdict, so the caller can still keep it
            // after asking.
            if (!IsValidBankAccount(typed))
                return Faulty(TValueVerdict::Doubtful, TValueFault::CheckDigits, std::move(typed));
            break;
        case TValueKind::VatId:
            if (!IsValidVatId(typed))
                return Faulty(TValueVerdict::Doubtful, TValueFault::CheckDigits, std::move(typed));
            break;
        case TValueKind::Pesel:
            if (!IsValidPesel(typed))
                return Faulty(TValueVerdict::Doubtful, TValueFault::CheckDigits, std::move(typed));
            break;
        case TValueKind::Email:
            if (!mail::IsValidMailbox(typed))
                return Faulty(TValueVerdict::Refused, TValueFault::NotAnEmail, std::move(typed));
            break;
    }
    // The kinds other than a date end here when their check passes, with Date left at kNullDate.
    TValueCheck check;
    check.Text = std::move(typed);
    return check;
}

std::optional<TValueFieldKind> ValueKindOfField(uint32_t fieldId) {
    // The customer's fields (customer.h).
    switch (fieldId) {
        case 423:
            return TValueFieldKind{TValueKind::VatId, true};
        case 427:
            return TValueFieldKind{TValueKind::Email, true};
        case 429:
            return TValueFieldKind{TValueKind::BankAccount, true};
        case 432:
            return TValueFieldKind{TValueKind::Pesel, true};
        case 435:
            return TValueFieldKind{TValueKind::Date, true};
        // Any other id has no typed kind, which differs from a kind whose value may be empty.
        default:
            return std::nullopt;
    }
}
