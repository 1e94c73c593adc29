#include "legacy/legacy_identifiers.h"

#include "framework/core/ascii_text.h"
#include "model/tax_identifiers.h"

namespace Legacy {

namespace {

// The lower-cased EU prefix at the start of the text; "" when there is none.
std::string EuPrefix(const std::string& text) {
    if (text.size() < 2)
        return {};
    const std::string prefix = AsciiLowerCase(text.substr(0, 2));
    return IsEuVatPrefix(prefix) ? prefix : std::string();
}

int Sign(int comparison) {
    return comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
}

}  // namespace

void FilterNIP(std::string& text) {
    NormalizeTaxIdInPlace(text);
}

int CompareNIPs(std::string& a, std::string& b) {
    const std::string prefixA = EuPrefix(a);
    const std::string prefixB = EuPrefix(b);
    if (prefixA != prefixB)
        return Sign(prefixA.compare(prefixB));
    FilterNIP(a);
    FilterNIP(b);
    return Sign(a.compare(b));
}

}  // namespace Legacy
