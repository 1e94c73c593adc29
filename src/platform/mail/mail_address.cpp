/*
 * Checks and splits e-mail addresses. ParseMailbox refuses control characters, separates a display
 * name from the address and leaves the verdict on the address to IsValidMailbox; a mailbox is
 * returned only after that. Characters are compared with fixed ASCII sets, so bytes from 0x80 up
 * are refused in an address but may stand in a display name.
 */
#include "platform/mail/mail_address.h"

#include <cstring>

namespace mail {

namespace {

bool IsAtext(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The zero test is needed because strchr also finds the null that ends its string.
    return c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
}

bool IsLabelChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool IsValidMailbox(std::string_view address) {
    const size_t at = address.find('@');
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    if (local.empty() || local.size() > 64 || domain.empty() || domain.size() > 253)
        return false;
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        return false;
    for (const char c : local)
        if (c != '.' && !IsAtext(static_cast<unsigned char>(c)))
            return false;
    size_t labelStart = 0;
    // Runs one step past the end so that the last label is checked like the others: "a.b" closes
    // labels at 1 and 3. In "a." the last label is empty and the domain is refused.
    for (size_t i = 0; i <= domain.size(); ++i) {
        if (i == domain.size() || domain[i] == '.') {
            const std::string_view label = domain.substr(labelStart, i - labelStart);
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
                return false;
            labelStart = i + 1;
        } else if (!IsLabelChar(static_cast<unsigned char>(domain[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<TMailbox> ParseMailbox(std::string_view text) {
    // Runs on the untrimmed text, so a line break or tab at either end refuses the value instead
    // of being cut off.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
    text = Trim(text);
    TMailbox box;
    if (!text.empty() && text.back() == '>') {
        // Taking the first "<" leaves a second one in the address, where IsValidMailbox refuses
        // it.
        const size_t open = text.find('<');
        if (open == std::string_view::npos)
            return std::nullopt;
        std::string_view name = Trim(text.substr(0, open));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        if (name.find_first_of("<>\"") != std::string_view::npos)
            return std::nullopt;
        box.Name = std::string(name);
        box.Address = std::string(text.substr(open + 1, text.size() - open - 2));
    } else {
        box.Address = std::string(text);
    }
    if (!IsValidMailbox(box.Address))
        return std::nullopt;
    return box;
}

}  // namespace mail
