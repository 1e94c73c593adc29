#include "framework/core/number_conventions.h"

namespace {

const TNumberConventions* gRegistered = nullptr;

}  // namespace

std::string TPlainNumberConventions::LanguageText(const std::string& /*key*/) const {
    return std::string();
}

std::string TPlainNumberConventions::UserDecimalSeparator() const {
    return ".";
}

std::string TPlainNumberConventions::UserThousandSeparator() const {
    return std::string();
}

const TNumberConventions& NumberConventions() {
    static const TPlainNumberConventions plain;
    return gRegistered != nullptr ? *gRegistered : plain;
}

const TNumberConventions* SetNumberConventions(const TNumberConventions* conventions) {
    const TNumberConventions* previous = gRegistered;
    gRegistered = conventions;
    return previous;
}
