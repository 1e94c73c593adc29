#pragma once

// Number texts of the active language, as the program wires them at
// start-up, and the separators of a Polish user whatever the environment:
// comma and space.

#include <string>

#include "framework/core/number_conventions.h"
#include "platform/translation/lookup.h"

class TPolishSeparators : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return ","; }
    std::string UserThousandSeparator() const override { return " "; }
};

// Installs the Polish separators for the test: a member of its fixture, or
// made at the start of its body.
class TInstalledPolishSeparators {
  public:
    TInstalledPolishSeparators() { SetNumberConventions(&FSeparators); }
    TInstalledPolishSeparators(const TInstalledPolishSeparators&) = delete;
    TInstalledPolishSeparators& operator=(const TInstalledPolishSeparators&) = delete;

  private:
    TPolishSeparators FSeparators;
};
