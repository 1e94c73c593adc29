#pragma once

// What each kind of typed value that is no number takes: a date, a bank
// account number, a tax identifier (a NIP or an EU VAT number), a PESEL, an
// e-mail address. One reader per kind, CheckTypedValue, reads every such
// value wherever it comes from: a window's field (shell/toolkit/
// typed_value_field.h adds the refusal's box and the cursor) and a CSV
// import's cell (database/db_server.h names the cell's line and column).
// A date's form differs (a window reads the short date format, an import
// its own pattern): the caller gives the parts of the day as written, and
// the reader says whether that is a day of the calendar within the dates
// kept. Pure: no window, no language file. Never throws.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/canonical_text.h"

enum class TValueKind : uint8_t {
    Date,
    BankAccount,
    VatId,
    Pesel,
    Email,
};

// What the reader makes of a text.
enum class TValueVerdict : uint8_t {
    Kept,      // a value of the kind, or an empty text where none is allowed
    Refused,   // nothing the kind can keep
    Doubtful,  // the kind's form, its check failing: asked about
};

// Why a text is refused or doubtful.
enum class TValueFault : uint8_t {
    None,
    Empty,           // no value where the field needs one
    NotADate,        // not the date form, or no day of the calendar
    DateOutOfRange,  // a day before the earliest or after the latest kept
    CheckDigits,     // an account, NIP or PESEL whose check digits do not match
    NotAnEmail,      // not one mailbox "name@domain"
};

// The parts of a day as a text writes them; the reader checks that they
// make a day.
struct TTypedDay {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};
// Reads a text of a date's form into its parts; nullopt when the text is
// not of the form.
using TDateForm = std::function<std::optional<TTypedDay>(std::string_view)>;

// The earliest and the latest day a date takes: the first of January 1900
// and the last of December 9999 (before 1900 a day would fall on the null
// date or below it; the year has four digits). They are the days of
// kFirstShownDate and kLastShownDate, the ends of what a list shows; the
// model's tests hold the two to each other.
inline constexpr TTypedDay kEarliestTypedDay{1900, 1, 1};
inline constexpr TTypedDay kLatestTypedDay{9999, 12, 31};

struct TValueCheck {
    TValueVerdict Verdict = TValueVerdict::Kept;
    TValueFault Fault = TValueFault::None;
    // The value as kept: the text without the blanks around it; empty for
    // no value.
    std::string Text;
    // A date's day (kNullDate for an empty text).
    TDateTime Date = kNullDate;
};

// Reads `text` (UTF-8) as the kind takes it. A text of blanks only is no
// value: kept when `emptyAllowed`, else refused (Empty). A date is read by
// `dateForm` (required for the Date kind) and must be a day of the
// calendar from kEarliestTypedDay to kLatestTypedDay; an account is checked
// by IsValidBankAccount, a VAT id by IsValidVatId, a PESEL by IsValidPesel
// (doubtful when they fail); an e-mail address is one mailbox
// `name@domain` (mail::IsValidMailbox), else refused.
TValueCheck CheckTypedValue(TValueKind kind, std::string_view text, bool emptyAllowed = true,
                            const TDateForm& dateForm = {});

// A stored field whose values are of a kind.
struct TValueFieldKind {
    TValueKind Kind;
    bool EmptyAllowed;
};
// The kind of the stored field `fieldId` of the objects an import or a
// window fills (the customer's VAT id, PESEL, account, e-mail address and
// the issue date of the identity document); nullopt for a field of no such
// kind.
std::optional<TValueFieldKind> ValueKindOfField(uint32_t fieldId);
