/*
 * Keeps a pointer to the number conventions in the application context and falls back to plain
 * ones while it is null. Registering replaces the pointer without taking ownership.
 */
#include "framework/core/number_conventions.h"
#include "platform/context/application_context.h"

namespace {

// The run's value: a part of the application context.
const TNumberConventions*& Registered() {
    struct TPart {
        const TNumberConventions* value = nullptr;
    };
    return ApplicationContext().Part<TPart>().value;
}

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
    // It holds no state, so one shared object serves every caller.
    static const TPlainNumberConventions plain;
    return Registered() != nullptr ? *Registered() : plain;
}

const TNumberConventions* SetNumberConventions(const TNumberConventions* conventions) {
    // The raw pointer, null included, so passing it back restores the plain conventions too.
    const TNumberConventions* previous = Registered();
    Registered() = conventions;
    return previous;
}
