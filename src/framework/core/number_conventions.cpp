#include "framework/core/number_conventions.h"

#include <langinfo.h>
#include <locale.h>

namespace {

const TNumberConventions* gRegistered = nullptr;

// One item of the numeric category of the environment's locale, without
// touching the process locale.
std::string EnvironmentNumericItem(nl_item item, const char* fallback) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return fallback;
    const char* text = nl_langinfo_l(item, loc);
    std::string result = text != nullptr ? text : fallback;
    freelocale(loc);
    return result;
}

}  // namespace

std::string TSystemNumberConventions::LanguageText(const std::string& /*key*/) const {
    return std::string();
}

std::string TSystemNumberConventions::UserDecimalSeparator() const {
    std::string separator = EnvironmentNumericItem(RADIXCHAR, ".");
    return separator.empty() ? "." : separator;
}

std::string TSystemNumberConventions::UserThousandSeparator() const {
    return EnvironmentNumericItem(THOUSEP, "");
}

const TNumberConventions& NumberConventions() {
    static const TSystemNumberConventions system;
    return gRegistered != nullptr ? *gRegistered : system;
}

const TNumberConventions* SetNumberConventions(const TNumberConventions* conventions) {
    const TNumberConventions* previous = gRegistered;
    gRegistered = conventions;
    return previous;
}
