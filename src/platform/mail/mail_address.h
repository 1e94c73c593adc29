#pragma once

// E-mail addresses as they go into SMTP commands and headers. Only plain
// `name@domain` mailboxes (ASCII) are accepted, optionally after a display
// name in the `Display Name <name@domain>` form, so that a value typed or
// stored elsewhere can never add a recipient, a header or an SMTP command.

#include <optional>
#include <string>
#include <string_view>

namespace mail {

struct TMailbox {
    std::string Name;     // display name, UTF-8; may be empty
    std::string Address;  // name@domain
};

// True when `address` is exactly one mailbox `local@domain`: local part of
// letters, digits and !#$%&'*+-/=?^_`{|}~ with single dots between them, a
// domain of letters, digits and hyphens in dot-separated labels; no blanks,
// no control characters.
bool IsValidMailbox(std::string_view address);

// Parses a bare mailbox or `Display Name <mailbox>` (the name may be in
// double quotes); nullopt when it is not exactly one valid mailbox or the
// name holds a control character, "<" or ">".
std::optional<TMailbox> ParseMailbox(std::string_view text);

}  // namespace mail
